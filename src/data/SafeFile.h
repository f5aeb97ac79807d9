#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

// Replaces a file's content atomically: a temporary file in the same folder
// is written, flushed to disk and renamed over the old one, and the folder is
// synced. Any failure leaves the old content whole and throws the
// file-creation error.
class SafeFile {
public:
    explicit SafeFile(const QString &fileName);

    // Fails as opening the file for writing would (missing folder, read-only
    // or locked file); nothing is changed yet.
    void open();
    // The new content, in as many pieces as it comes; then commit() puts it
    // in place.
    void append(const char *data, qsizetype length);
    void commit();
    void commit(const QByteArray &content);

    static void write(const QString &fileName, const QByteArray &content);

private:
    [[noreturn]] void fail(const QString &message);

    QString m_fileName;
    QSaveFile m_file;
};
