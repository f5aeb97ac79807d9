#include "CsvFormat.h"

#include "AppError.h"
#include "AsciiFold.h"
#include "TextLines.h"

#include <QStringDecoder>

#include <array>
#include <cstring>

namespace Csv {

namespace {

// The four bytes that end an unquoted run: comma, double quote, CR and LF.
// A value holding any of them is written quoted, too.
constexpr std::array<bool, 256> makeSpecialTable()
{
    std::array<bool, 256> table{};
    table[static_cast<unsigned char>(',')] = true;
    table[static_cast<unsigned char>('"')] = true;
    table[static_cast<unsigned char>('\r')] = true;
    table[static_cast<unsigned char>('\n')] = true;
    return table;
}

constexpr auto kSpecial = makeSpecialTable();

inline bool isSpecial(char c)
{
    return kSpecial[static_cast<unsigned char>(c)];
}

// The first special byte in [p, end), or end.
inline const char *findSpecial(const char *p, const char *end)
{
    while (p < end && !isSpecial(*p))
        ++p;
    return p;
}

// Walks a buffer cell by cell. A cell without quotes is addressed where it
// lies in the input; a cell with quotes is decoded into the extra buffer,
// which is later appended to the input, so its offsets start at the input's size.
class Reader {
public:
    enum class End { Comma, LineEnd, Eof };

    Reader(const QByteArray &input, QByteArray &extra)
        : m_p(input.constData())
        , m_n(input.size())
        , m_out(extra)
    {
        if (TextLines::hasByteOrderMark(input))
            m_i = TextLines::kByteOrderMark.size();
    }

    // The bytes of a cell found by readCell.
    const char *data(qsizetype offset) const
    {
        return offset < m_n ? m_p + offset : m_out.constData() + (offset - m_n);
    }

    bool atEof() const { return m_i >= m_n; }
    bool atLineEnd() const { return m_i < m_n && (m_p[m_i] == '\r' || m_p[m_i] == '\n'); }

    End readCell(qsizetype &offset, qsizetype &length)
    {
        const qsizetype start = m_i;
        m_i = findSpecial(m_p + m_i, m_p + m_n) - m_p;
        if (m_i >= m_n || m_p[m_i] != '"') {
            offset = start;
            length = m_i - start;
            return finishCell();
        }
        // A cell that is one plain quoted section ("1,0256") lies in the
        // input as it is: no decoding needed.
        if (m_i == start) {
            const char *close = static_cast<const char *>(std::memchr(m_p + start + 1, '"', m_n - start - 1));
            if (close) {
                const qsizetype after = close - m_p + 1;
                const bool ends = after >= m_n || m_p[after] == ',' || m_p[after] == '\r' || m_p[after] == '\n';
                if (ends && !std::memchr(m_p + start + 1, '\r', close - m_p - start - 1)
                    && !std::memchr(m_p + start + 1, '\n', close - m_p - start - 1)) {
                    offset = start + 1;
                    length = close - m_p - start - 1;
                    m_i = after;
                    return finishCell();
                }
            }
        }

        const qsizetype decodedStart = m_out.size();
        offset = m_n + decodedStart;
        m_out.append(m_p + start, m_i - start);
        while (m_i < m_n) {
            const char c = m_p[m_i];
            if (c == '"') {
                readQuotedSection();
            } else if (c == ',' || c == '\r' || c == '\n') {
                break;
            } else {
                const qsizetype seg = m_i;
                m_i = findSpecial(m_p + m_i, m_p + m_n) - m_p;
                m_out.append(m_p + seg, m_i - seg);
            }
        }
        length = m_out.size() - decodedStart;
        return finishCell();
    }

private:
    void readQuotedSection()
    {
        ++m_i; // opening quote
        for (;;) {
            const qsizetype seg = m_i;
            while (m_i < m_n && m_p[m_i] != '"' && m_p[m_i] != '\r' && m_p[m_i] != '\n')
                ++m_i;
            m_out.append(m_p + seg, m_i - seg);
            if (m_i >= m_n)
                return; // never closed: runs to the end of the file
            if (m_p[m_i] == '"') {
                if (m_i + 1 < m_n && m_p[m_i + 1] == '"') {
                    m_out.append('"');
                    m_i += 2;
                    continue;
                }
                ++m_i;
                return;
            }
            m_i += (m_p[m_i] == '\r' && m_i + 1 < m_n && m_p[m_i + 1] == '\n') ? 2 : 1;
            m_out.append("\r\n", 2);
        }
    }

    End finishCell()
    {
        if (m_i >= m_n)
            return End::Eof;
        if (m_p[m_i] == ',') {
            ++m_i;
            return End::Comma;
        }
        m_i += (m_p[m_i] == '\r' && m_i + 1 < m_n && m_p[m_i + 1] == '\n') ? 2 : 1;
        return End::LineEnd;
    }

    const char *m_p;
    qsizetype m_n;
    qsizetype m_i = 0;
    QByteArray &m_out;
};

// About as many rows as the file has line ends (files ending lines with a
// lone CR are rare; for them the rows just grow as they are read).
qsizetype countLines(const QByteArray &bytes)
{
    qsizetype lines = 1;
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    while ((p = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr) {
        ++lines;
        ++p;
    }
    return lines;
}

AppError tableError(const QString &text)
{
    return AppError(AppError::Kind::Table, text);
}

} // namespace

qsizetype cutUtf8(const char *data, qsizetype length, qsizetype maxBytes)
{
    if (length <= maxBytes)
        return length;
    qsizetype n = maxBytes;
    // data[n] is the first byte left out; while it continues a character, that
    // character would be split.
    while (n > 0 && (static_cast<unsigned char>(data[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

bool sameFieldName(const QString &a, const QString &b)
{
    return equalFoldingAtoZ(a, b);
}

Content parse(QByteArray fileBytes)
{
    Content content;
    QByteArray extra;
    Reader reader(fileBytes, extra);
    if (reader.atEof() || reader.atLineEnd())
        throw tableError(QStringLiteral("Missing (compatible) underlying dataset, can not open"));

    qsizetype offset = 0;
    qsizetype length = 0;
    Reader::End end;
    do {
        end = reader.readCell(offset, length);
        // A name that starts with a byte-order mark keeps it: the plain
        // decoder would drop one at every save.
        QStringDecoder decoder(
            QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString name = decoder(QByteArrayView(reader.data(offset), length));
        if (name.isEmpty())
            throw tableError(QStringLiteral("Field needs a name"));
        for (const QString &other : std::as_const(content.fieldNames)) {
            if (sameFieldName(other, name))
                throw tableError(QStringLiteral("Duplicate field name \"%1\"").arg(name));
        }
        content.fieldNames.append(name);
    } while (end == Reader::End::Comma);

    const int fieldCount = static_cast<int>(content.fieldNames.size());
    content.rows = RowStore(fieldCount);
    // Every row ends with a line break, so their count bounds the rows.
    content.rows.reserveRows(countLines(fileBytes));
    while (!reader.atEof()) {
        Cell *row = content.rows.appendRow();
        int index = 0;
        do {
            end = reader.readCell(offset, length);
            if (index >= fieldCount)
                throw AppError(AppError::Kind::ListIndex, QStringLiteral("List index (%1) out of bounds").arg(index));
            Cell &cell = row[index];
            cell.offset = static_cast<quint32>(offset);
            cell.length = static_cast<quint16>(cutUtf8(reader.data(offset), length));
            ++index;
        } while (end == Reader::End::Comma);
    }
    content.bytes = std::move(fileBytes);
    content.bytes.append(extra);
    return content;
}

QList<QList<QByteArray>> readLines(const QByteArray &fileBytes)
{
    QByteArray extra;
    Reader reader(fileBytes, extra);
    QList<QList<QByteArray>> lines;
    qsizetype offset = 0;
    qsizetype length = 0;
    while (!reader.atEof()) {
        QList<QByteArray> cells;
        Reader::End end;
        do {
            end = reader.readCell(offset, length);
            cells.append(QByteArray(reader.data(offset), length));
        } while (end == Reader::End::Comma);
        lines.append(cells);
    }
    return lines;
}

namespace {

char *writeQuoted(char *out, const char *data, qsizetype length)
{
    *out++ = '"';
    for (qsizetype i = 0; i < length; ++i) {
        const char c = data[i];
        if (c == '"') {
            *out++ = '"';
            *out++ = '"';
        } else if (c == '\r' || c == '\n') {
            *out++ = '\r';
            *out++ = '\n';
            if (c == '\r' && i + 1 < length && data[i + 1] == '\n')
                ++i;
        } else {
            *out++ = c;
        }
    }
    *out++ = '"';
    return out;
}

// Writes one cell at out and returns the end; out must have room for
// 2 * length + 2 bytes (every byte may double, plus the quotes).
inline char *writeCell(char *out, const char *data, qsizetype length)
{
    if (length == 0)
        return out;
    if (data[0] == ' ' || data[0] == '\t' || data[length - 1] == ' ' || data[length - 1] == '\t')
        return writeQuoted(out, data, length);
    if (findSpecial(data, data + length) != data + length)
        return writeQuoted(out, data, length);
    std::memcpy(out, data, static_cast<size_t>(length));
    return out + length;
}

} // namespace

void appendCell(QByteArray &out, const char *data, qsizetype length)
{
    const qsizetype start = out.size();
    out.resize(start + 2 * length + 2);
    char *end = writeCell(out.data() + start, data, length);
    out.resize(end - out.constData());
}

QByteArray serialize(const QStringList &fieldNames, const QByteArray &bytes, const RowStore &rows)
{
    QByteArray out;
    for (qsizetype i = 0; i < fieldNames.size(); ++i) {
        if (i > 0)
            out.append(',');
        appendCell(out, fieldNames.at(i).toUtf8());
    }
    out.append("\r\n", 2);

    // Filled through a plain pointer: a file of 100,000 bills has four
    // million cells.
    const int fieldCount = rows.fieldCount();
    const int rowCount = rows.rowCount();
    // Room is checked a row at a time against the largest row there can be
    // (every byte doubled and quoted), so one pass suffices and the buffer
    // grows only when a file is full of quotes and line breaks.
    const qsizetype largestRow = static_cast<qsizetype>(fieldCount) * (2 * kMaxFieldBytes + 3) + 2;
    qsizetype used = out.size();
    out.resize(used + bytes.size() + static_cast<qsizetype>(rowCount) * (fieldCount + 2) + largestRow);
    char *p = out.data() + used;
    const char *base = bytes.constData();
    for (int r = 0; r < rowCount; ++r) {
        if (out.size() - (p - out.constData()) < largestRow) {
            used = p - out.constData();
            out.resize(out.size() * 2 + largestRow);
            p = out.data() + used;
        }
        const Cell *row = rows.row(r);
        for (int i = 0; i < fieldCount; ++i) {
            if (i > 0)
                *p++ = ',';
            if (row[i].hasValue())
                p = writeCell(p, base + row[i].offset, row[i].length);
        }
        *p++ = '\r';
        *p++ = '\n';
    }
    out.resize(p - out.constData());
    return out;
}

qsizetype firstInvalidUtf8(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        // Bill files are nearly all ASCII: skip it eight bytes at a time.
        while (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, data + i, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= size)
            break;
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        if (i + length > size)
            return i;
        if (data[i + 1] < low || data[i + 1] > high)
            return i;
        for (int k = 2; k < length; ++k) {
            if ((data[i + k] & 0xC0) != 0x80)
                return i;
        }
        i += length;
    }
    return -1;
}

} // namespace Csv
