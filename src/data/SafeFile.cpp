/*
 * Runs one replacement in stages: open() tests the target and starts the temporary file, append()
 * adds bytes, and commit() flushes, syncs and renames. A failure at a stage is thrown as an
 * AppError. write() does the whole pass for content already in memory.
 */
#include "data/SafeFile.h"

#include "data/AppError.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

SafeFile::SafeFile(const QString &fileName)
    : m_fileName(fileName)
    , m_file(fileName)
{
}

// Cancelling before the throw makes sure that no later commit() can put half-written content in
// place.
void SafeFile::fail(const QString &message)
{
    if (m_file.isOpen())
        m_file.cancelWriting();
    throw AppError::fileCreate(m_fileName, message);
}

void SafeFile::open()
{
    if (m_fileName.isEmpty())
        throw AppError::fileCreate(m_fileName, QStringLiteral("No file name given"));
    // Renaming over a file would succeed even where the user made it
    // read-only; keep the answer that opening it for writing gives.
    if (QFileInfo::exists(m_fileName)) {
        // Append matters here: WriteOnly alone would empty the old file before any new content
        // exists.
        QFile probe(m_fileName);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
            throw AppError::fileCreate(m_fileName, probe.errorString());
    }
    if (!m_file.open(QIODevice::WriteOnly))
        throw AppError::fileCreate(m_fileName, m_file.errorString());
}

void SafeFile::append(const char *data, qsizetype length)
{
    if (m_file.write(data, length) != length)
        fail(m_file.errorString());
}

void SafeFile::commit(const QByteArray &content)
{
    append(content.constData(), content.size());
    commit();
}

void SafeFile::commit()
{
    if (!m_file.flush())
        fail(m_file.errorString());
#ifdef Q_OS_UNIX
    // flush() hands the bytes to the system; fsync() gets them to disk before the rename points
    // the name at them.
    if (::fsync(m_file.handle()) != 0)
        fail(QStringLiteral("Could not flush the file to disk"));
#endif
    if (!m_file.commit())
        throw AppError::fileCreate(m_fileName, m_file.errorString());
#ifdef Q_OS_UNIX
    // The rename itself lives in the folder; without this a crash can lose it.
    const QByteArray folder = QFileInfo(m_fileName).absolutePath().toLocal8Bit();
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    // Failures here are ignored, since the new content is already in place.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

void SafeFile::write(const QString &fileName, const QByteArray &content)
{
    SafeFile file(fileName);
    file.open();
    file.commit(content);
}
