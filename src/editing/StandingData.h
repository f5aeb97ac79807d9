#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class CsvTable;

// The nine values a new bill takes over from the bill stored last, kept in a
// small text file beside the bill file (its name followed by "x").
class StandingData {
public:
    // The standing fields, in the order of the file's lines.
    static const QStringList &fields();

    // Where the standing data of a bill file lives. Always derived from the
    // bill table's own file name, so one file's data never lands beside another.
    static QString fileFor(const CsvTable &bills);

    // Each line as it stands, every one ended by CR LF, UTF-8 without a BOM.
    static QByteArray toBytes(const QStringList &lines);
    // Lines split at CR LF, LF or CR, a leading BOM skipped; a last line end
    // adds no empty line after it.
    static QStringList parse(const QByteArray &bytes);

    // Copies the standing fields of the current bill into savedata and
    // replaces the standing-data file with it.
    static void record(CsvTable &bills, QStringList &savedata);
    // Fills the standing fields of the bill being inserted from the file, when
    // there is one. The whole file is read before any field is written, so a
    // file that cannot be read leaves the new bill untouched.
    static void carryInto(CsvTable &bills, QStringList &savedata);
};
