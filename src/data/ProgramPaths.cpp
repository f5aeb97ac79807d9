#include "data/ProgramPaths.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

ProgramPaths::ProgramPaths(const QString &programFolder)
    : m_folder(QDir::fromNativeSeparators(programFolder))
{
    if (!m_folder.endsWith(u'/'))
        m_folder += u'/';
}

QString ProgramPaths::dialogFolder(const QString &documentsFolder, const QString &homeFolder) const
{
    const QString bills = QDir::cleanPath(QFileInfo(billFolder()).absoluteFilePath());
    const QStringList parts = bills.split(u'/', Qt::SkipEmptyParts);
    const bool hidden
        = std::any_of(parts.begin(), parts.end(), [](const QString &part) { return part.startsWith(u'.'); });
    if (!hidden)
        return billFolder();
    if (!documentsFolder.isEmpty() && QFileInfo(documentsFolder).isDir())
        return documentsFolder;
    return homeFolder;
}
