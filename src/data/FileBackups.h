#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Numbered, dated copies of a file in a "mentesek" folder beside it, so that
// one bad save, a slip of the hand or a broken program run can be undone:
// for "szamla.csv" a copy is
// "mentesek/szamla.csv.000042.2026-12-15T10-30-00.csv". The number orders
// the copies, the date (the clock's, which may go back) is for the reader.
// What a copy was kept before ("számítás előtt (3–300. számla)") is told in
// a small text file beside it, "<copy>.oka.txt": copies of earlier versions
// have none, and the name of every copy stays as it was.
class FileBackups {
public:
    // The newest copies always kept; of the older ones, the newest of each
    // of the last kDays days (by the date in its name, today included), so
    // a long sitting of saves cannot push yesterday's work out.
    static constexpr int kKept = 20;
    static constexpr int kDays = 30;

    static const QString kBeforeRestore;

    static QString folderFor(const QString &file);
    // The copies of file, newest first, as full paths.
    static QStringList list(const QString &file);

    // What copy was kept before; empty when it does not tell (a copy of an
    // earlier version).
    static QString reason(const QString &copy);

    // Copies file as it now stands into the folder, telling reason with it,
    // and removes the copies that are no longer kept (see kKept, kDays, by
    // the day of now); returns the copy's path. When the newest copy
    // already holds the same bytes no new one is made and that copy is
    // returned as it is, with its own reason. Throws the file-open error
    // when file cannot be read and the file-creation error when the copy
    // cannot be written.
    // A caller holding the file's bytes, and sure they still stand in it,
    // passes them as standing: the newest copy is then compared with them
    // instead of reading the file once more.
    static QString keep(const QString &file, const QDateTime &now = QDateTime::currentDateTime(),
        QByteArrayView standing = QByteArrayView(), const QString &reason = QString());

    // Puts a copy back as file: backup is a path, or a copy's bare name in
    // file's folder of copies. The file as it stood is kept first, with the
    // reason kBeforeRestore, and nothing is replaced when that fails. A copy
    // that opening would refuse (too large, not UTF-8, no header, a line
    // longer than the header), or whose header lacks one of requiredFields,
    // is refused with that reason and changes nothing. Copies no longer kept
    // are removed only once the file is written, and never backup itself.
    // Returns the copy made of the file as it stood.
    static QString restore(const QString &file, const QString &backup,
        const QDateTime &now = QDateTime::currentDateTime(), const QStringList &requiredFields = {});
};
