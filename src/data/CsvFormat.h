#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <vector>

// The CSV dialect of bill and discount files, on byte buffers.
//
// Cell texts are kept as UTF-8 bytes in one buffer and addressed by offset and
// length: a bill file of 100,000 bills has four million cells, and one heap
// string per cell costs several times the time and memory of the file itself.
namespace Csv {

inline constexpr quint16 kNoValue = 0xFFFF;
inline constexpr int kMaxFieldBytes = 255;

struct Cell
{
    quint32 offset = 0;
    quint16 length = kNoValue;

    bool hasValue() const { return length != kNoValue; }
};

using Row = std::vector<Cell>;

// What a file holds once read: field names and rows whose cells point into bytes.
struct Content
{
    QStringList fieldNames;
    QByteArray bytes;
    std::vector<Row> rows;
};

// Reads a whole file. Rows get exactly fieldNames.size() cells; cells beyond a
// short line hold no value; values are cut to 255 bytes at a character boundary.
// Throws AppError for the loading failures (no header, unnamed or repeated
// field, a line with more cells than the header). A leading UTF-8 byte-order
// mark is skipped.
Content parse(const QByteArray &fileBytes);

// Every line of a buffer split into cell values, with nothing cut: the plain
// reader, for anything that is not a table.
QList<QList<QByteArray>> readLines(const QByteArray &fileBytes);

// Appends one cell by the writing rules (line breaks to CR LF, quoting).
void appendCell(QByteArray &out, const char *data, qsizetype length);
inline void appendCell(QByteArray &out, const QByteArray &value)
{
    appendCell(out, value.constData(), value.size());
}

// Header line plus every row, each line ended by CR LF.
QByteArray serialize(const QStringList &fieldNames, const QByteArray &bytes, const std::vector<Row> &rows);

// Length of the longest prefix of at most maxBytes bytes that ends on a
// UTF-8 character boundary.
qsizetype cutUtf8(const char *data, qsizetype length, qsizetype maxBytes = kMaxFieldBytes);

// Field names compare with only the letters a-z folded to A-Z.
bool sameFieldName(const QString &a, const QString &b);

} // namespace Csv
