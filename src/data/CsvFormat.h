#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

// The CSV dialect of bill and discount files, on byte buffers.
//
// Cell texts are kept as UTF-8 bytes in one buffer and addressed by offset and
// length, and most rows as nothing but their line in that buffer: a bill file
// of 100,000 bills has four million cells, and even eight bytes a cell cost
// more time and memory than the file itself.
namespace Csv {

inline constexpr quint16 kNoValue = 0xFFFF;
inline constexpr int kMaxFieldBytes = 255;
// Offsets into a table's buffer are 32-bit, and the buffer takes the file and
// its decoded cells: a larger file is refused rather than read wrongly.
inline constexpr qint64 kMaxFileBytes = qint64(1) << 30;
// What reading a file without a header line fails with; a table that reads
// a file adds the file's name.
inline const QString kNoHeader = QStringLiteral("Missing (compatible) underlying dataset, can not open");

// A cell's place in a table's byte buffer.
struct Cell {
    quint32 offset = 0;
    quint16 length = kNoValue;

    bool hasValue() const { return length != kNoValue; }
};

// The cells of one row being edited or inserted.
using Row = std::vector<Cell>;

// A cell's bytes wherever they lie: valid until the table changes or reads
// a cell of another row.
struct CellView {
    const char *data = nullptr;
    qsizetype length = 0;

    bool hasValue() const { return data != nullptr; }
    QByteArray toByteArray() const { return data ? QByteArray(data, length) : QByteArray(); }
    QString toString() const { return data ? QString::fromUtf8(data, length) : QString(); }
};

// Takes the written bytes, piece by piece.
using Sink = std::function<void(const char *data, qsizetype length)>;

// The stored rows of a table over its byte buffer.
//
// A row read from a line that the writer would write back byte for byte is
// kept as that line: loading a file copies no cell and saving it copies the
// lines as they are. Such a row is split into cells only when one of them
// is read (a few split rows are kept, so a view painting its rows splits
// each once), and stored as cells once it is edited. Other rows (a short
// line, a value that is cut or would be quoted differently) are stored as
// cells from the start.
class RowStore {
public:
    explicit RowStore(int fieldCount = 0)
        : m_fieldCount(fieldCount)
    {
    }

    int fieldCount() const { return m_fieldCount; }
    int rowCount() const { return static_cast<int>(m_slots.size()); }
    bool empty() const { return m_slots.empty(); }

    // Whether row r is still the line it was read from.
    bool isLine(int r) const { return m_slots[static_cast<size_t>(r)].cells < 0; }
    // The value of a field of row r; bytes is the buffer the store's offsets
    // address.
    CellView cell(const QByteArray &bytes, int r, int field) const;
    // The values of several fields of row r at once (-1: no value), found
    // with one look at the row.
    void cells(const QByteArray &bytes, int r, const int *fields, qsizetype count, CellView *out) const;
    // The cells of row r, to edit; the values of a line that had to be
    // decoded (doubled quotes) are appended to bytes.
    Row copyRow(QByteArray &bytes, int r) const;

    // A line of bytes at offset, of length bytes without its line end,
    // which is CR LF when crlf is set.
    void appendLine(qsizetype offset, qsizetype length, bool crlf);
    // A new last row of cells.
    void appendCells(const Cell *cells);
    void insertRow(int r, const Row &cells);
    void setRow(int r, const Row &cells);
    // Row r as from holds it, for a store copied from from, whose byte
    // buffer begins with from's as it is now: its cells are freed for the
    // next row stored.
    void restoreRow(int r, const RowStore &from);
    void eraseRow(int r);
    void reserveRows(qsizetype rows) { m_slots.reserve(static_cast<size_t>(rows)); }
    void clear();

    // Every row, each ended by CR LF: lines kept whole straight from bytes,
    // the other rows by the writing rules.
    void write(const QByteArray &bytes, const Sink &sink) const;

private:
    struct Slot {
        quint32 offset;
        quint32 length : 31;
        quint32 crlf : 1;
        // The first of the row's cells in m_cells, or -1 for a kept line.
        qint32 cells;
    };
    // A kept line split into cells: offsets are from the line's start, or
    // with kDecoded set, into decoded.
    struct SplitLine {
        quint32 offset = 0xFFFFFFFF;
        std::vector<Cell> cells;
        QByteArray decoded;
    };
    static constexpr quint32 kDecoded = 0x80000000;
    static constexpr int kSplitLines = 64;

    const SplitLine &split(const QByteArray &bytes, const Slot &slot) const;
    Cell *cellsOf(const Slot &slot) { return m_cells.data() + slot.cells; }
    const Cell *cellsOf(const Slot &slot) const { return m_cells.data() + slot.cells; }
    qint32 newCells();

    int m_fieldCount;
    std::vector<Slot> m_slots;
    // Rows stored as cells, fieldCount() cells each; freed places are reused.
    std::vector<Cell> m_cells;
    std::vector<qint32> m_freeCells;
    mutable std::array<SplitLine, kSplitLines> m_split;
};

// What a file holds once read: field names and rows over bytes.
struct Content {
    QStringList fieldNames;
    QByteArray bytes;
    RowStore rows;
};

// Where a buffer read by parse stops being well-formed UTF-8.
struct Utf8Check {
    qsizetype firstInvalid = -1; // offset of the first byte that is not, as firstInvalidUtf8 gives it
    unsigned char byte = 0; // that byte
    qsizetype line = 0; // its line, from 1
};

// Reads a whole file. Rows get exactly fieldNames.size() cells; cells beyond a
// short line hold no value; values are cut to 255 bytes at a character boundary.
// Every line is checked as it is read, kept lines too.
// Throws AppError for the loading failures (no header, unnamed or repeated
// field, a line with more cells than the header). A leading UTF-8 byte-order
// mark is skipped.
// The buffer becomes the table's byte buffer, so lines and cells are never
// copied; give it spare capacity to take the decoded cells too.
// With utf8 given, the buffer's UTF-8 is checked in the same pass as its
// lines, and what was found is stored there, also when the read throws:
// the caller reports a text that is not UTF-8 before anything else.
Content parse(QByteArray fileBytes, Utf8Check *utf8 = nullptr);

// Every line of a buffer split into cell values, with nothing cut: the plain
// reader, for anything that is not a table.
QList<QList<QByteArray>> readLines(const QByteArray &fileBytes);

// Appends one cell by the writing rules (line breaks to CR LF, quoting).
void appendCell(QByteArray &out, const char *data, qsizetype length);
inline void appendCell(QByteArray &out, const QByteArray &value)
{
    appendCell(out, value.constData(), value.size());
}

// Header line plus every row, each line ended by CR LF, in pieces.
void write(const QStringList &fieldNames, const QByteArray &bytes, const RowStore &rows, const Sink &sink);
// The same in one buffer.
QByteArray serialize(const QStringList &fieldNames, const QByteArray &bytes, const RowStore &rows);

// Length of the longest prefix of at most maxBytes bytes that ends on a
// UTF-8 character boundary.
qsizetype cutUtf8(const char *data, qsizetype length, qsizetype maxBytes = kMaxFieldBytes);

// Offset of the first byte that does not belong to well-formed UTF-8
// (overlong forms, surrogates and code points past U+10FFFF included), or -1.
qsizetype firstInvalidUtf8(QByteArrayView bytes);

// Field names compare with only the letters a-z folded to A-Z.
bool sameFieldName(const QString &a, const QString &b);
// The key under which equal field names are one.
QString fieldNameKey(const QString &name);

} // namespace Csv
