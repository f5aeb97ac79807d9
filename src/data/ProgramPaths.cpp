#include "ProgramPaths.h"

#include <QDir>

ProgramPaths::ProgramPaths(const QString &programFolder)
    : m_folder(QDir::fromNativeSeparators(programFolder))
{
    if (!m_folder.endsWith(u'/'))
        m_folder += u'/';
}
