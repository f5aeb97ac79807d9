#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <vector>

// The CSV dialect of bill and discount files, on byte buffers.
//
// Cell texts are kept as UTF-8 bytes in one buffer and addressed by offset and
// length: a bill file of 100,000 bills has four million cells, and one heap
// string per cell costs several times the time and memory of the file itself.
namespace Csv {

inline constexpr quint16 kNoValue = 0xFFFF;
inline constexpr int kMaxFieldBytes = 255;

struct Cell {
    quint32 offset = 0;
    quint16 length = kNoValue;

    bool hasValue() const { return length != kNoValue; }
};

// The cells of one row being edited or inserted.
using Row = std::vector<Cell>;

// All stored rows in one flat array of cells, fieldCount() cells a row: one
// allocation for the whole table instead of one per row.
class RowStore {
public:
    explicit RowStore(int fieldCount = 0)
        : m_fieldCount(fieldCount)
    {
    }

    int fieldCount() const { return m_fieldCount; }
    int rowCount() const { return m_fieldCount == 0 ? 0 : static_cast<int>(m_cells.size() / m_fieldCount); }
    bool empty() const { return m_cells.empty(); }

    const Cell *row(int r) const { return m_cells.data() + static_cast<size_t>(r) * m_fieldCount; }
    const Cell &cell(int r, int field) const { return row(r)[field]; }
    Row copyRow(int r) const { return Row(row(r), row(r) + m_fieldCount); }

    // A new last row whose cells hold no value.
    Cell *appendRow()
    {
        m_cells.resize(m_cells.size() + static_cast<size_t>(m_fieldCount));
        return m_cells.data() + m_cells.size() - m_fieldCount;
    }
    void insertRow(int r, const Row &cells)
    {
        m_cells.insert(m_cells.begin() + static_cast<ptrdiff_t>(r) * m_fieldCount, cells.begin(), cells.end());
    }
    void setRow(int r, const Row &cells)
    {
        std::copy(cells.begin(), cells.end(), m_cells.begin() + static_cast<ptrdiff_t>(r) * m_fieldCount);
    }
    void eraseRow(int r)
    {
        const auto first = m_cells.begin() + static_cast<ptrdiff_t>(r) * m_fieldCount;
        m_cells.erase(first, first + m_fieldCount);
    }
    void reserveRows(qsizetype rows) { m_cells.reserve(static_cast<size_t>(rows) * m_fieldCount); }
    void clear() { m_cells.clear(); }

private:
    int m_fieldCount;
    std::vector<Cell> m_cells;
};

// What a file holds once read: field names and rows whose cells point into bytes.
struct Content {
    QStringList fieldNames;
    QByteArray bytes;
    RowStore rows;
};

// Reads a whole file. Rows get exactly fieldNames.size() cells; cells beyond a
// short line hold no value; values are cut to 255 bytes at a character boundary.
// Throws AppError for the loading failures (no header, unnamed or repeated
// field, a line with more cells than the header). A leading UTF-8 byte-order
// mark is skipped.
// The buffer becomes the table's byte buffer, so cells without quotes are
// never copied; give it spare capacity to take the decoded cells too.
Content parse(QByteArray fileBytes);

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
QByteArray serialize(const QStringList &fieldNames, const QByteArray &bytes, const RowStore &rows);

// Length of the longest prefix of at most maxBytes bytes that ends on a
// UTF-8 character boundary.
qsizetype cutUtf8(const char *data, qsizetype length, qsizetype maxBytes = kMaxFieldBytes);

// Offset of the first byte that does not belong to well-formed UTF-8
// (overlong forms, surrogates and code points past U+10FFFF included), or -1.
qsizetype firstInvalidUtf8(const QByteArray &bytes);

// Field names compare with only the letters a-z folded to A-Z.
bool sameFieldName(const QString &a, const QString &b);

} // namespace Csv
