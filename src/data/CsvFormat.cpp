#include "CsvFormat.h"

#include "AppError.h"
#include "AsciiFold.h"
#include "TextLines.h"

#include <QStringDecoder>
#include <QtAlgorithms>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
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
    // How a cell was written: without quotes, as one quoted section holding
    // no quote or line break (both lie in the input as they are), or
    // otherwise (decoded into the extra buffer).
    enum class Form { Bare, Quoted, Decoded };

    Reader(const char *input, qsizetype size, QByteArray &extra)
        : m_p(input)
        , m_n(size)
        , m_out(extra)
    {
    }

    // A whole file, whose byte-order mark is no text.
    static Reader ofFile(const QByteArray &input, QByteArray &extra)
    {
        Reader reader(input.constData(), input.size(), extra);
        if (TextLines::hasByteOrderMark(input))
            reader.m_i = TextLines::kByteOrderMark.size();
        return reader;
    }

    // The bytes of a cell found by readCell.
    const char *data(qsizetype offset) const
    {
        return offset < m_n ? m_p + offset : m_out.constData() + (offset - m_n);
    }

    bool atEof() const { return m_i >= m_n; }
    bool atLineEnd() const { return m_i < m_n && (m_p[m_i] == '\r' || m_p[m_i] == '\n'); }
    // Where the next cell starts.
    qsizetype position() const { return m_i; }
    void seek(qsizetype position) { m_i = position; }
    // Where the cell read last ends, before its comma or line end.
    qsizetype cellEnd() const { return m_cellEnd; }
    const char *input() const { return m_p; }

    End readCell(qsizetype &offset, qsizetype &length, Form &form)
    {
        const qsizetype start = m_i;
        m_i = findSpecial(m_p + m_i, m_p + m_n) - m_p;
        if (m_i >= m_n || m_p[m_i] != '"') {
            offset = start;
            length = m_i - start;
            form = Form::Bare;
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
                    form = Form::Quoted;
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
        form = Form::Decoded;
        return finishCell();
    }

    End readCell(qsizetype &offset, qsizetype &length)
    {
        Form form;
        return readCell(offset, length, form);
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
        m_cellEnd = m_i;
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
    qsizetype m_cellEnd = 0;
    QByteArray &m_out;
};

// Finds the special bytes of a buffer 64 at a time: one bit a byte, so the
// ordinary bytes of a cell cost nothing one by one.
class SpecialScan {
public:
    SpecialScan(const char *data, qsizetype size)
        : m_p(data)
        , m_n(size)
    {
    }

    // The first special byte at or after position, or the buffer's size.
    Q_ALWAYS_INLINE qsizetype next(qsizetype position)
    {
        for (;;) {
            const qsizetype block = position & ~qsizetype(63);
            if (block >= m_n)
                return m_n;
            if (block != m_block)
                load(block);
            const quint64 bits = m_bits & (~quint64(0) << (position - block));
            if (bits)
                return block + qCountTrailingZeroBits(bits);
            position = block + 64;
        }
    }

private:
    Q_NEVER_INLINE void load(qsizetype block)
    {
        m_block = block;
        if (block + 64 <= m_n) {
            m_bits = bitsOf(m_p + block);
            return;
        }
        // The last piece, copied so nothing past the buffer is read.
        char tail[64] = {};
        std::memcpy(tail, m_p + block, static_cast<size_t>(m_n - block));
        m_bits = bitsOf(tail) & ((quint64(1) << (m_n - block)) - 1);
    }

    static quint64 bitsOf(const char *p)
    {
#ifdef __SSE2__
        quint64 bits = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
            const __m128i special = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
            bits |= quint64(static_cast<quint16>(_mm_movemask_epi8(special))) << (16 * i);
        }
        return bits;
#else
        quint64 bits = 0;
        for (int i = 0; i < 64; ++i)
            bits |= quint64(isSpecial(p[i])) << i;
        return bits;
#endif
    }

    const char *m_p;
    qsizetype m_n;
    qsizetype m_block = -1;
    quint64 m_bits = 0;
};

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The common line at a glance: bare cells and cells in one quoted section
// without quotes or line breaks inside, exactly fieldCount of them, each as
// the writer would write it. Sets the line's end and where the next one
// starts when it is such a line; anything else is left to the reader,
// which decides it cell by cell (and reports the errors).
struct LineGlance {
    qsizetype end = 0;
    qsizetype next = 0;
    bool crlf = false;
};

bool glanceAtLine(SpecialScan &scan, const char *p, qsizetype n, qsizetype start, int fieldCount, LineGlance &line)
{
    qsizetype cell = start;
    int cells = 0;
    for (;;) {
        qsizetype after;
        if (cell < n && p[cell] == '"') {
            bool comma = false;
            qsizetype close = scan.next(cell + 1);
            while (close < n && p[close] == ',') {
                comma = true;
                close = scan.next(close + 1);
            }
            if (close >= n || p[close] != '"')
                return false; // a line break inside, or never closed
            const qsizetype length = close - cell - 1;
            if (length == 0 || length > kMaxFieldBytes)
                return false;
            if (!comma && !isBlank(p[cell + 1]) && !isBlank(p[close - 1]))
                return false; // quotes the writer leaves out
            after = close + 1;
            if (after < n && p[after] != ',' && p[after] != '\r' && p[after] != '\n')
                return false; // a doubled quote, or more after the quotes
        } else {
            after = scan.next(cell);
            if (after < n && p[after] == '"')
                return false;
            const qsizetype length = after - cell;
            if (length > kMaxFieldBytes || (length > 0 && (isBlank(p[cell]) || isBlank(p[after - 1]))))
                return false;
        }
        if (++cells > fieldCount)
            return false;
        if (after < n && p[after] == ',') {
            cell = after + 1;
            continue;
        }
        if (cells != fieldCount)
            return false;
        line.end = after;
        line.crlf = after + 1 < n && p[after] == '\r' && p[after + 1] == '\n';
        line.next = after >= n ? n : after + (line.crlf ? 2 : 1);
        return true;
    }
}

AppError tableError(const QString &text)
{
    return AppError(AppError::Kind::Table, text);
}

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

// Whether the writer writes a value read in the given form (and not cut)
// back as exactly the bytes it was read from.
bool writtenAsRead(Reader::Form form, const char *value, qsizetype length, const char *raw, qsizetype rawLength)
{
    switch (form) {
    case Reader::Form::Bare:
        // No special byte in it; only blanks at an end would get quotes.
        return length == 0 || (!isBlank(value[0]) && !isBlank(value[length - 1]));
    case Reader::Form::Quoted:
        // No quote or line break in it: the quotes come back only where
        // a comma or a blank at an end calls for them.
        return length > 0
            && (isBlank(value[0]) || isBlank(value[length - 1]) || std::memchr(value, ',', static_cast<size_t>(length)));
    case Reader::Form::Decoded:
        break;
    }
    if (length > kMaxFieldBytes || rawLength > 2 * kMaxFieldBytes + 2)
        return false;
    char written[2 * kMaxFieldBytes + 2];
    const qsizetype size = writeCell(written, value, length) - written;
    return size == rawLength && std::memcmp(written, raw, static_cast<size_t>(size)) == 0;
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
    Reader reader = Reader::ofFile(fileBytes, extra);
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
    Row cells(static_cast<size_t>(fieldCount));
    const char *input = reader.input();
    SpecialScan scan(input, fileBytes.size());
    LineGlance glance;
    while (!reader.atEof()) {
        const qsizetype lineStart = reader.position();
        if (glanceAtLine(scan, input, fileBytes.size(), lineStart, fieldCount, glance)) {
            content.rows.appendLine(lineStart, glance.end - lineStart, glance.crlf);
            reader.seek(glance.next);
            continue;
        }
        const qsizetype decodedMark = extra.size();
        // Whether the line is what the writer would write for its cells.
        bool kept = true;
        int index = 0;
        do {
            const qsizetype cellStart = reader.position();
            Reader::Form form;
            end = reader.readCell(offset, length, form);
            if (index >= fieldCount)
                throw AppError(AppError::Kind::ListIndex, QStringLiteral("List index (%1) out of bounds").arg(index));
            const char *value = reader.data(offset);
            const qsizetype cut = cutUtf8(value, length);
            cells[static_cast<size_t>(index)] = Cell{static_cast<quint32>(offset), static_cast<quint16>(cut)};
            kept = kept && cut == length
                && writtenAsRead(form, value, length, input + cellStart, reader.cellEnd() - cellStart);
            ++index;
        } while (end == Reader::End::Comma);
        if (kept && index == fieldCount) {
            extra.truncate(decodedMark);
            content.rows.appendLine(lineStart, reader.cellEnd() - lineStart,
                end == Reader::End::LineEnd && reader.position() - reader.cellEnd() == 2);
        } else {
            std::fill(cells.begin() + index, cells.end(), Cell{});
            content.rows.appendCells(cells.data());
        }
    }
    content.bytes = std::move(fileBytes);
    content.bytes.append(extra);
    return content;
}

QList<QList<QByteArray>> readLines(const QByteArray &fileBytes)
{
    QByteArray extra;
    Reader reader = Reader::ofFile(fileBytes, extra);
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

// ---- RowStore ---------------------------------------------------------------

const RowStore::SplitLine &RowStore::split(const QByteArray &bytes, const Slot &slot) const
{
    SplitLine &line = m_split[(slot.offset * 0x9E3779B1u) >> 26];
    if (line.offset == slot.offset)
        return line;
    line.offset = slot.offset;
    line.cells.assign(static_cast<size_t>(m_fieldCount), Cell{});
    line.decoded.clear();
    Reader reader(bytes.constData() + slot.offset, slot.length, line.decoded);
    qsizetype offset = 0;
    qsizetype length = 0;
    // A kept line holds exactly the row's cells, none of them cut.
    for (int index = 0; index < m_fieldCount; ++index) {
        const Reader::End end = reader.readCell(offset, length);
        Cell &cell = line.cells[static_cast<size_t>(index)];
        cell.length = static_cast<quint16>(length);
        cell.offset = offset < slot.length || length == 0 ? static_cast<quint32>(std::min<qsizetype>(offset, slot.length))
                                                          : static_cast<quint32>(offset - slot.length) | kDecoded;
        if (end != Reader::End::Comma)
            break;
    }
    return line;
}

CellView RowStore::cell(const QByteArray &bytes, int r, int field) const
{
    const Slot &slot = m_slots[static_cast<size_t>(r)];
    if (slot.cells >= 0) {
        const Cell &cell = cellsOf(slot)[field];
        return cell.hasValue() ? CellView{bytes.constData() + cell.offset, cell.length} : CellView{};
    }
    const SplitLine &line = split(bytes, slot);
    const Cell &cell = line.cells[static_cast<size_t>(field)];
    if (!cell.hasValue())
        return {};
    if (cell.offset & kDecoded)
        return CellView{line.decoded.constData() + (cell.offset & ~kDecoded), cell.length};
    return CellView{bytes.constData() + slot.offset + cell.offset, cell.length};
}

Row RowStore::copyRow(QByteArray &bytes, int r) const
{
    const Slot &slot = m_slots[static_cast<size_t>(r)];
    if (slot.cells >= 0)
        return Row(cellsOf(slot), cellsOf(slot) + m_fieldCount);
    const SplitLine &line = split(bytes, slot);
    Row row(line.cells);
    for (Cell &cell : row) {
        if (!cell.hasValue())
            continue;
        if (cell.offset & kDecoded) {
            const qsizetype at = bytes.size();
            bytes.append(line.decoded.constData() + (cell.offset & ~kDecoded), cell.length);
            cell.offset = static_cast<quint32>(at);
        } else {
            cell.offset += slot.offset;
        }
    }
    return row;
}

void RowStore::appendLine(qsizetype offset, qsizetype length, bool crlf)
{
    m_slots.push_back(Slot{static_cast<quint32>(offset), static_cast<quint32>(length), crlf ? 1u : 0u, -1});
}

qint32 RowStore::newCells()
{
    if (!m_freeCells.empty()) {
        const qint32 at = m_freeCells.back();
        m_freeCells.pop_back();
        return at;
    }
    const auto at = static_cast<qint32>(m_cells.size());
    m_cells.resize(m_cells.size() + static_cast<size_t>(m_fieldCount));
    return at;
}

void RowStore::appendCells(const Cell *cells)
{
    const qint32 at = newCells();
    std::copy(cells, cells + m_fieldCount, m_cells.begin() + at);
    m_slots.push_back(Slot{0, 0, 0, at});
}

void RowStore::insertRow(int r, const Row &cells)
{
    const qint32 at = newCells();
    std::copy(cells.begin(), cells.end(), m_cells.begin() + at);
    m_slots.insert(m_slots.begin() + r, Slot{0, 0, 0, at});
}

void RowStore::setRow(int r, const Row &cells)
{
    Slot &slot = m_slots[static_cast<size_t>(r)];
    if (slot.cells < 0)
        slot.cells = newCells();
    std::copy(cells.begin(), cells.end(), m_cells.begin() + slot.cells);
}

void RowStore::eraseRow(int r)
{
    const Slot &slot = m_slots[static_cast<size_t>(r)];
    if (slot.cells >= 0)
        m_freeCells.push_back(slot.cells);
    m_slots.erase(m_slots.begin() + r);
}

void RowStore::clear()
{
    m_slots.clear();
    m_cells.clear();
    m_freeCells.clear();
    for (SplitLine &line : m_split)
        line = SplitLine{};
}

void RowStore::write(const QByteArray &bytes, const Sink &sink) const
{
    const char *base = bytes.constData();
    // Kept lines that follow one another in bytes, line ends included, go
    // out as one piece; everything else through a buffer. At most one of
    // the two holds anything at a time, so the order stays.
    qsizetype runStart = 0;
    qsizetype runEnd = 0;
    QByteArray buffer;
    constexpr qsizetype kChunk = 64 * 1024;
    const qsizetype largestRow = static_cast<qsizetype>(m_fieldCount) * (2 * kMaxFieldBytes + 3) + 2;
    qsizetype used = 0;
    // A long run goes out a megabyte at a time: the system copies one
    // huge write into its cache more slowly than many moderate ones.
    auto flushRun = [&] {
        constexpr qsizetype kPiece = 1024 * 1024;
        for (qsizetype at = runStart; at < runEnd; at += kPiece)
            sink(base + at, std::min(kPiece, runEnd - at));
        runStart = runEnd = 0;
    };
    auto flushBuffer = [&] {
        if (used > 0)
            sink(buffer.constData(), used);
        used = 0;
    };
    // Room for one more row of the largest size there can be (every byte
    // doubled and quoted).
    auto room = [&](qsizetype needed) {
        if (buffer.size() - used < needed)
            buffer.resize(used + std::max(needed, kChunk));
        return buffer.data() + used;
    };
    for (const Slot &slot : m_slots) {
        if (slot.cells < 0 && slot.crlf) {
            flushBuffer();
            if (runEnd == runStart || runEnd != slot.offset) {
                flushRun();
                runStart = slot.offset;
            }
            runEnd = slot.offset + slot.length + 2;
            continue;
        }
        flushRun();
        char *p = room(slot.cells < 0 ? slot.length + 2 : largestRow);
        if (slot.cells < 0) {
            std::memcpy(p, base + slot.offset, slot.length);
            p += slot.length;
        } else {
            const Cell *row = cellsOf(slot);
            for (int i = 0; i < m_fieldCount; ++i) {
                if (i > 0)
                    *p++ = ',';
                if (row[i].hasValue())
                    p = writeCell(p, base + row[i].offset, row[i].length);
            }
        }
        *p++ = '\r';
        *p++ = '\n';
        used = p - buffer.constData();
        if (used >= kChunk)
            flushBuffer();
    }
    flushRun();
    flushBuffer();
}

// ---- writing ----------------------------------------------------------------

void appendCell(QByteArray &out, const char *data, qsizetype length)
{
    const qsizetype start = out.size();
    out.resize(start + 2 * length + 2);
    char *end = writeCell(out.data() + start, data, length);
    out.resize(end - out.constData());
}

void write(const QStringList &fieldNames, const QByteArray &bytes, const RowStore &rows, const Sink &sink)
{
    QByteArray header;
    for (qsizetype i = 0; i < fieldNames.size(); ++i) {
        if (i > 0)
            header.append(',');
        appendCell(header, fieldNames.at(i).toUtf8());
    }
    header.append("\r\n", 2);
    sink(header.constData(), header.size());
    rows.write(bytes, sink);
}

QByteArray serialize(const QStringList &fieldNames, const QByteArray &bytes, const RowStore &rows)
{
    QByteArray out;
    out.reserve(bytes.size() + 1024);
    write(fieldNames, bytes, rows, [&out](const char *data, qsizetype length) { out.append(data, length); });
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
