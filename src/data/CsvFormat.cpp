#include "CsvFormat.h"

#include "AppError.h"

#include <array>

namespace Csv {

namespace {

constexpr std::array<bool, 256> makeDelimiterTable(bool withQuote)
{
    std::array<bool, 256> table{};
    table[static_cast<unsigned char>(',')] = true;
    table[static_cast<unsigned char>('\r')] = true;
    table[static_cast<unsigned char>('\n')] = true;
    table[static_cast<unsigned char>('"')] = withQuote;
    return table;
}

constexpr auto kStopsUnquoted = makeDelimiterTable(true);
constexpr auto kNeedsQuote = makeDelimiterTable(true);

inline bool isIn(const std::array<bool, 256> &table, char c)
{
    return table[static_cast<unsigned char>(c)];
}

// Walks a buffer cell by cell. Cells without quotes point into the input
// (whose bytes lead the output buffer at the same offsets); cells with quotes
// are decoded and appended to the output buffer.
class Reader
{
public:
    enum class End { Comma, LineEnd, Eof };

    Reader(const QByteArray &input, QByteArray &output)
        : m_p(input.constData())
        , m_n(input.size())
        , m_out(output)
    {
        m_out.reserve(m_n + m_n / 8 + 64);
        m_out.append(input);
        if (m_n >= 3 && m_p[0] == '\xEF' && m_p[1] == '\xBB' && m_p[2] == '\xBF')
            m_i = 3;
    }

    bool atEof() const { return m_i >= m_n; }
    bool atLineEnd() const { return m_i < m_n && (m_p[m_i] == '\r' || m_p[m_i] == '\n'); }

    End readCell(qsizetype &offset, qsizetype &length)
    {
        const qsizetype start = m_i;
        while (m_i < m_n && !isIn(kStopsUnquoted, m_p[m_i]))
            ++m_i;
        if (m_i >= m_n || m_p[m_i] != '"') {
            offset = start;
            length = m_i - start;
            return finishCell();
        }

        offset = m_out.size();
        m_out.append(m_p + start, m_i - start);
        while (m_i < m_n) {
            const char c = m_p[m_i];
            if (c == '"') {
                readQuotedSection();
            } else if (c == ',' || c == '\r' || c == '\n') {
                break;
            } else {
                const qsizetype seg = m_i;
                while (m_i < m_n && !isIn(kStopsUnquoted, m_p[m_i]))
                    ++m_i;
                m_out.append(m_p + seg, m_i - seg);
            }
        }
        length = m_out.size() - offset;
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
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'a' && x <= u'z')
            x -= 32;
        if (y >= u'a' && y <= u'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

Content parse(const QByteArray &fileBytes)
{
    Content content;
    Reader reader(fileBytes, content.bytes);
    if (reader.atEof() || reader.atLineEnd())
        throw tableError(QStringLiteral("Missing (compatible) underlying dataset, can not open"));

    qsizetype offset = 0;
    qsizetype length = 0;
    Reader::End end;
    do {
        end = reader.readCell(offset, length);
        const QString name = QString::fromUtf8(content.bytes.constData() + offset, length);
        if (name.isEmpty())
            throw tableError(QStringLiteral("Field needs a name"));
        for (const QString &other : std::as_const(content.fieldNames)) {
            if (sameFieldName(other, name))
                throw tableError(QStringLiteral("Duplicate field name \"%1\"").arg(name));
        }
        content.fieldNames.append(name);
    } while (end == Reader::End::Comma);

    const qsizetype fieldCount = content.fieldNames.size();
    content.rows.reserve(static_cast<size_t>(fileBytes.size() / (fieldCount * 4 + 2) + 1));
    while (!reader.atEof()) {
        Row row(static_cast<size_t>(fieldCount));
        qsizetype index = 0;
        do {
            end = reader.readCell(offset, length);
            if (index >= fieldCount)
                throw AppError(AppError::Kind::ListIndex, QStringLiteral("List index (%1) out of bounds").arg(index));
            Cell &cell = row[static_cast<size_t>(index)];
            cell.offset = static_cast<quint32>(offset);
            cell.length = static_cast<quint16>(cutUtf8(content.bytes.constData() + offset, length));
            ++index;
        } while (end == Reader::End::Comma);
        content.rows.push_back(std::move(row));
    }
    return content;
}

QList<QList<QByteArray>> readLines(const QByteArray &fileBytes)
{
    QByteArray bytes;
    Reader reader(fileBytes, bytes);
    QList<QList<QByteArray>> lines;
    qsizetype offset = 0;
    qsizetype length = 0;
    while (!reader.atEof()) {
        QList<QByteArray> cells;
        Reader::End end;
        do {
            end = reader.readCell(offset, length);
            cells.append(QByteArray(bytes.constData() + offset, length));
        } while (end == Reader::End::Comma);
        lines.append(cells);
    }
    return lines;
}

void appendCell(QByteArray &out, const char *data, qsizetype length)
{
    bool quote = length > 0
        && (data[0] == ' ' || data[0] == '\t' || data[length - 1] == ' ' || data[length - 1] == '\t');
    for (qsizetype i = 0; !quote && i < length; ++i)
        quote = isIn(kNeedsQuote, data[i]);
    if (!quote) {
        out.append(data, length);
        return;
    }
    out.append('"');
    qsizetype seg = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char c = data[i];
        if (c != '"' && c != '\r' && c != '\n')
            continue;
        out.append(data + seg, i - seg);
        if (c == '"') {
            out.append("\"\"", 2);
        } else {
            out.append("\r\n", 2);
            if (c == '\r' && i + 1 < length && data[i + 1] == '\n')
                ++i;
        }
        seg = i + 1;
    }
    out.append(data + seg, length - seg);
    out.append('"');
}

QByteArray serialize(const QStringList &fieldNames, const QByteArray &bytes, const std::vector<Row> &rows)
{
    QByteArray out;
    out.reserve(bytes.size() + static_cast<qsizetype>(rows.size()) * (fieldNames.size() + 2) + 1024);
    for (qsizetype i = 0; i < fieldNames.size(); ++i) {
        if (i > 0)
            out.append(',');
        appendCell(out, fieldNames.at(i).toUtf8());
    }
    out.append("\r\n", 2);
    const char *base = bytes.constData();
    for (const Row &row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                out.append(',');
            const Cell &cell = row[i];
            if (cell.hasValue())
                appendCell(out, base + cell.offset, cell.length);
        }
        out.append("\r\n", 2);
    }
    return out;
}

} // namespace Csv
