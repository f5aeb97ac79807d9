#include "data/CsvFormat.h"

#include "data/AppError.h"
#include "data/AsciiFold.h"
#include "data/TextLines.h"

#include <QSet>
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

// Bit i: whether an odd number of quotes stand at or before byte i.
quint64 quoteParity(quint64 x)
{
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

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

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Length of the well-formed UTF-8 sequence that the byte at data[i] (not
// ASCII) begins, or 0: no overlong forms, surrogates or code points past
// U+10FFFF.
inline int utf8SequenceAt(const unsigned char *data, qsizetype size, qsizetype i)
{
    const unsigned char lead = data[i];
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
        return 0;
    }
    if (i + length > size)
        return 0;
    if (data[i + 1] < low || data[i + 1] > high)
        return 0;
    for (int k = 2; k < length; ++k) {
        if ((data[i + k] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// The lines of the rows, 64 bytes at a time: one bit a byte for quotes,
// commas, line breaks and blanks, and from them, without looking at a cell
// at a time, which lines are plainly as the writer writes them: bare cells
// without blanks at their ends, cells in one quoted section that holds a
// comma (or ends in a blank) and no quote or line break, at most a few
// dozen bytes to a cell, exactly fieldCount cells. Every other line is left
// to the reader, which decides it cell by cell and reports the errors; a
// line is never called plain that is not.
class LineScan {
public:
    struct Line {
        qsizetype start = 0;
        qsizetype end = 0; // before the line end
        qsizetype next = 0; // where the next line starts
        bool crlf = false;
        bool plain = false;
    };

    // With checkUtf8, the UTF-8 of every byte from start on is checked as
    // its piece is looked at.
    LineScan(const char *data, qsizetype size, qsizetype start, int fieldCount, bool checkUtf8)
        : m_p(data)
        , m_n(size)
        , m_fieldCount(fieldCount)
        , m_lineStart(start)
        , m_block(start & ~qsizetype(63))
        , m_firstBit(start - m_block)
        , m_checkUtf8(checkUtf8)
        , m_utf8Next(start)
    {
        if (m_block < m_n)
            load();
        else
            m_done = true;
    }

    bool next(Line &line)
    {
        for (;;) {
            if (m_done) {
                if (m_lineStart >= m_n)
                    return false;
                // A last line without a line end: the reader's.
                line = Line{m_lineStart, m_n, m_n, false, false};
                m_lineStart = m_n;
                return true;
            }
            if (m_ends) {
                const int e = qCountTrailingZeroBits(m_ends);
                m_ends &= m_ends - 1;
                take(bitsFrom(m_segment) & ~bitsFrom(e + 1));
                const qsizetype at = m_block + e;
                line.start = m_lineStart;
                line.end = at;
                line.crlf = m_p[at] == '\r' && at + 1 < m_n && m_p[at + 1] == '\n';
                line.next = at + (line.crlf ? 2 : 1);
                line.plain = !m_dirty && m_commas == m_fieldCount - 1;
                m_lineStart = line.next;
                m_commas = 0;
                m_dirty = false;
                m_segment = e + 1;
                return true;
            }
            take(bitsFrom(m_segment));
            m_block += 64;
            m_segment = 0;
            m_firstBit = 0;
            if (m_block >= m_n)
                m_done = true;
            else
                load();
        }
    }

    // Whether every byte looked at so far is well-formed UTF-8.
    bool wellFormed() const { return !m_utf8Fault; }
    // Looks at the rest of the buffer, for its UTF-8.
    void finish()
    {
        Line line;
        while (next(line)) { }
    }

private:
    static quint64 bitsFrom(int bit) { return bit >= 64 ? 0 : ~quint64(0) << bit; }

    // Set bits, counted in registers: the builtin is a library call where
    // the processor's own instruction may not be assumed.
    static int countBits(quint64 x)
    {
        x = x - ((x >> 1) & 0x5555555555555555ULL);
        x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
        x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
        return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
    }

    // Counts a piece of the current line: its commas and its faults.
    void take(quint64 piece)
    {
        m_commas += countBits(m_commaBits & piece);
        if (m_faults & piece)
            m_dirty = true;
    }

    struct Bits {
        quint64 quote = 0;
        quint64 comma = 0;
        quint64 cr = 0;
        quint64 lf = 0;
        quint64 blank = 0;
        quint64 high = 0; // bytes that are not ASCII
    };

    static Bits bitsOf(const char *p)
    {
        Bits bits;
#ifdef __SSE2__
        for (int i = 0; i < 4; ++i) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
            auto mask = [&bytes](char c) {
                return quint64(static_cast<quint16>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)))));
            };
            const int shift = 16 * i;
            bits.quote |= mask('"') << shift;
            bits.comma |= mask(',') << shift;
            bits.cr |= mask('\r') << shift;
            bits.lf |= mask('\n') << shift;
            bits.blank |= (mask(' ') | mask('\t')) << shift;
            bits.high |= quint64(static_cast<quint16>(_mm_movemask_epi8(bytes))) << shift;
        }
#else
        for (int i = 0; i < 64; ++i) {
            const quint64 bit = quint64(1) << i;
            bits.quote |= p[i] == '"' ? bit : 0;
            bits.comma |= p[i] == ',' ? bit : 0;
            bits.cr |= p[i] == '\r' ? bit : 0;
            bits.lf |= p[i] == '\n' ? bit : 0;
            bits.blank |= isBlank(p[i]) ? bit : 0;
            bits.high |= (static_cast<unsigned char>(p[i]) & 0x80) ? bit : 0;
        }
#endif
        return bits;
    }

    void load()
    {
        Bits b;
        if (m_block + 64 <= m_n) {
            b = bitsOf(m_p + m_block);
        } else {
            // The last piece, copied so nothing past the buffer is read.
            char tail[64] = {};
            std::memcpy(tail, m_p + m_block, static_cast<size_t>(m_n - m_block));
            b = bitsOf(tail);
        }
        const quint64 wanted = bitsFrom(m_firstBit);
        b.quote &= wanted;
        b.comma &= wanted;
        b.cr &= wanted;
        b.lf &= wanted;
        b.blank &= wanted;
        b.high &= wanted;
        if (m_checkUtf8 && !m_utf8Fault) {
            // Every byte that is not ASCII begins a character, or continues
            // the one before it, which may have begun in the piece before.
            const auto *bytes = reinterpret_cast<const unsigned char *>(m_p);
            for (quint64 high = b.high; high != 0; high &= high - 1) {
                const qsizetype at = m_block + qCountTrailingZeroBits(high);
                if (at < m_utf8Next)
                    continue;
                const int length = utf8SequenceAt(bytes, m_n, at);
                if (length == 0) {
                    m_utf8Fault = true;
                    break;
                }
                m_utf8Next = at + length;
            }
        }

        // Inside quotes from an opening quote up to (not with) its closing one.
        const quint64 inside = quoteParity(b.quote) ^ (m_inside ? ~quint64(0) : 0);
        m_inside = inside >> 63;
        const quint64 opening = b.quote & inside;
        const quint64 closing = b.quote & ~inside;
        const quint64 separators = (b.comma | b.cr | b.lf) & ~inside;
        const quint64 cellStarts = (separators << 1) | m_separatorCarry | (m_first ? quint64(1) << m_firstBit : 0);
        m_first = false;
        m_separatorCarry = separators >> 63;

        quint64 faults = opening & ~cellStarts; // a quote inside a cell
        const quint64 afterClosing = (closing << 1) | m_closingCarry;
        m_closingCarry = closing >> 63;
        faults |= afterClosing & ~separators; // anything but a comma or line end after the quotes
        faults |= (b.cr | b.lf) & inside; // a line break in quotes
        const quint64 afterOpening = (opening << 1) | m_openingCarry;
        m_openingCarry = opening >> 63;
        faults |= afterOpening & closing; // ""
        const quint64 blankOutside = b.blank & ~inside;
        faults |= blankOutside & cellStarts; // a bare cell starting with a blank
        const quint64 afterBlank = (blankOutside << 1) | m_blankCarry;
        m_blankCarry = blankOutside >> 63;
        faults |= afterBlank & separators; // a bare cell ending in one
        // A quoted cell with no comma: a carry added at its opening quote
        // runs through the non-comma bytes inside and lands on the closing
        // quote. Unless a blank stands before that quote, it needs none.
        const quint64 run = inside & ~b.comma;
        const quint64 sum = run + opening;
        const quint64 total = sum + m_addCarry;
        m_addCarry = (sum < run || total < sum) ? 1 : 0;
        const quint64 blankInside = b.blank & inside;
        const quint64 afterBlankInside = (blankInside << 1) | m_blankInsideCarry;
        m_blankInsideCarry = blankInside >> 63;
        faults |= total & ~run & closing & ~afterBlankInside;
        m_faults = faults;

        // Two whole pieces without a comma or line end: a cell that may be
        // too long to keep.
        if (separators == 0 && ++m_withoutSeparator >= 2)
            m_dirty = true;
        else if (separators != 0)
            m_withoutSeparator = 0;

        m_commaBits = b.comma & ~inside;
        const quint64 crOutside = b.cr & ~inside;
        const quint64 lfOfCrLf = b.lf & ((crOutside << 1) | m_crCarry);
        m_crCarry = crOutside >> 63;
        m_ends = ((b.cr | b.lf) & ~inside) & ~lfOfCrLf;
        m_segment = m_firstBit;
    }

    const char *m_p;
    qsizetype m_n;
    int m_fieldCount;
    qsizetype m_lineStart;
    qsizetype m_block;
    int m_firstBit;
    bool m_first = true;
    bool m_done = false;
    bool m_checkUtf8;
    qsizetype m_utf8Next;
    bool m_utf8Fault = false;

    // The current piece.
    quint64 m_ends = 0;
    quint64 m_commaBits = 0;
    quint64 m_faults = 0;
    int m_segment = 0;

    // The current line.
    int m_commas = 0;
    bool m_dirty = false;
    int m_withoutSeparator = 0;

    // From one piece to the next.
    quint64 m_inside = 0;
    quint64 m_separatorCarry = 0;
    quint64 m_closingCarry = 0;
    quint64 m_openingCarry = 0;
    quint64 m_blankCarry = 0;
    quint64 m_blankInsideCarry = 0;
    quint64 m_crCarry = 0;
    quint64 m_addCarry = 0;
};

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
            && (isBlank(value[0]) || isBlank(value[length - 1])
                || std::memchr(value, ',', static_cast<size_t>(length)));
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

QString fieldNameKey(const QString &name)
{
    return foldAtoZ(name);
}

namespace {

// Where the first byte that is not well-formed UTF-8 stands in bytes.
void locateUtf8Fault(QByteArrayView bytes, Utf8Check &check)
{
    check.firstInvalid = firstInvalidUtf8(bytes);
    if (check.firstInvalid < 0)
        return;
    check.byte = static_cast<unsigned char>(bytes.at(check.firstInvalid));
    check.line = bytes.first(check.firstInvalid).count('\n') + 1;
}

// parse, with fileBytes moved into the content only once nothing can fail.
Content parseLines(QByteArray &fileBytes, bool *wellFormedUtf8Out)
{
    Content content;
    QByteArray extra;
    Reader reader = Reader::ofFile(fileBytes, extra);
    if (reader.atEof() || reader.atLineEnd())
        throw tableError(kNoHeader);

    qsizetype offset = 0;
    qsizetype length = 0;
    Reader::End end;
    // A header of a hundred thousand names is checked in a blink, not in
    // the half a minute that comparing each with all before it takes.
    QSet<QString> seen;
    do {
        end = reader.readCell(offset, length);
        // A name that starts with a byte-order mark keeps it: the plain
        // decoder would drop one at every save.
        QStringDecoder decoder(
            QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString name = decoder(QByteArrayView(reader.data(offset), length));
        if (name.isEmpty())
            throw tableError(QStringLiteral("Field needs a name"));
        const QString key = fieldNameKey(name);
        if (seen.contains(key))
            throw tableError(QStringLiteral("Duplicate field name \"%1\"").arg(name));
        seen.insert(key);
        content.fieldNames.append(name);
    } while (end == Reader::End::Comma);

    // The header is checked here, the scan checks the rest: the header line
    // ends in a line end, so no character runs across.
    const bool headerWellFormed
        = !wellFormedUtf8Out || firstInvalidUtf8(QByteArrayView(fileBytes).first(reader.position())) < 0;

    const int fieldCount = static_cast<int>(content.fieldNames.size());
    content.rows = RowStore(fieldCount);
    Row cells(static_cast<size_t>(fieldCount));
    const char *input = reader.input();
    // Bill lines run to hundreds of bytes: room for a line every 64 bytes
    // is only reserved, and spares growing the list many times over.
    content.rows.reserveRows(fileBytes.size() / 64 + 16);
    // The lines the scan finds plain are kept without a look at their
    // cells; the reader goes through the others.
    LineScan scan(input, fileBytes.size(), reader.position(), fieldCount, wellFormedUtf8Out && headerWellFormed);
    LineScan::Line line;
    bool scanning = scan.next(line);
    while (!reader.atEof()) {
        const qsizetype lineStart = reader.position();
        while (scanning && line.start < lineStart)
            scanning = scan.next(line);
        if (scanning && line.start == lineStart && line.plain) {
            content.rows.appendLine(lineStart, line.end - lineStart, line.crlf);
            reader.seek(line.next);
            scanning = scan.next(line);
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
    if (wellFormedUtf8Out) {
        scan.finish();
        *wellFormedUtf8Out = headerWellFormed && scan.wellFormed();
    }
    content.bytes = std::move(fileBytes);
    content.bytes.append(extra);
    return content;
}

} // namespace

Content parse(QByteArray fileBytes, Utf8Check *utf8)
{
    if (!utf8)
        return parseLines(fileBytes, nullptr);
    const qsizetype size = fileBytes.size();
    bool wellFormed = false;
    Content content;
    try {
        content = parseLines(fileBytes, &wellFormed);
    } catch (const AppError &) {
        locateUtf8Fault(fileBytes, *utf8);
        throw;
    }
    // The decoded cells after the file's bytes could complete a character
    // the file leaves cut: only the file's own bytes are looked at.
    if (!wellFormed)
        locateUtf8Fault(QByteArrayView(content.bytes.constData(), size), *utf8);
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

namespace {

// The quotes, commas and line breaks among 64 bytes, one bit a byte.
void specialBits(const char *p, quint64 &quote, quint64 &comma, quint64 &lineBreak)
{
    quote = comma = lineBreak = 0;
#ifdef __SSE2__
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
        auto mask = [&bytes](char c) {
            return quint64(static_cast<quint16>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)))));
        };
        const int shift = 16 * i;
        quote |= mask('"') << shift;
        comma |= mask(',') << shift;
        lineBreak |= (mask('\r') | mask('\n')) << shift;
    }
#else
    for (int i = 0; i < 64; ++i) {
        const quint64 bit = quint64(1) << i;
        quote |= p[i] == '"' ? bit : 0;
        comma |= p[i] == ',' ? bit : 0;
        lineBreak |= p[i] == '\r' || p[i] == '\n' ? bit : 0;
    }
#endif
}

// A line whose cells are each bare or one quoted section holding no quote
// or line break, as nearly every kept line is, split 64 bytes at a time
// into the cells the reader finds. False, with cells left to the reader,
// for any other line.
// Bytes up to readable past p may be looked at, those past n being ignored.
bool splitPlainLine(const char *p, qsizetype n, qsizetype readable, Cell *cells, int fieldCount)
{
    int field = 0;
    qsizetype start = 0;
    quint64 insideCarry = 0;
    quint64 separatorCarry = 0;
    quint64 closingCarry = 0;
    quint64 openingCarry = 0;
    const auto take = [&](qsizetype end) {
        if (field < fieldCount) {
            const bool quoted = start < end && p[start] == '"';
            const qsizetype from = quoted ? start + 1 : start;
            const qsizetype length = quoted ? end - start - 2 : end - start;
            if (length >= kNoValue)
                return false;
            cells[field] = Cell{static_cast<quint32>(from), static_cast<quint16>(length)};
        }
        ++field;
        start = end + 1;
        return true;
    };
    for (qsizetype base = 0; base < n; base += 64) {
        quint64 quote;
        quint64 comma;
        quint64 lineBreak;
        const qsizetype length = std::min<qsizetype>(64, n - base);
        if (base + 64 <= readable) {
            specialBits(p + base, quote, comma, lineBreak);
            if (length < 64) {
                const quint64 within = (quint64(1) << length) - 1;
                quote &= within;
                comma &= within;
                lineBreak &= within;
            }
        } else {
            // The last piece, copied so nothing past the line is read.
            char tail[64] = {};
            std::memcpy(tail, p + base, static_cast<size_t>(length));
            specialBits(tail, quote, comma, lineBreak);
        }
        const quint64 inside = quoteParity(quote) ^ (insideCarry ? ~quint64(0) : 0);
        insideCarry = inside >> 63;
        const quint64 opening = quote & inside;
        const quint64 closing = quote & ~inside;
        const quint64 separators = comma & ~inside;
        const quint64 cellStarts = (separators << 1) | separatorCarry | (base == 0 ? 1 : 0);
        separatorCarry = separators >> 63;
        const quint64 afterClosing = (closing << 1) | closingCarry;
        closingCarry = closing >> 63;
        const quint64 afterOpening = (opening << 1) | openingCarry;
        openingCarry = opening >> 63;
        const quint64 within = length == 64 ? ~quint64(0) : (quint64(1) << length) - 1;
        // A line break, a quote inside a cell, anything but a comma after a
        // closing quote, or a doubled quote: the reader's.
        if (lineBreak || (opening & ~cellStarts) || (afterClosing & ~separators & within) || (afterOpening & closing))
            return false;
        for (quint64 at = separators; at != 0; at &= at - 1) {
            if (!take(base + qCountTrailingZeroBits(at)))
                return false;
        }
    }
    // A quote never closed runs on past the line: the reader's.
    if (insideCarry || !take(n))
        return false;
    std::fill(cells + std::min(field, fieldCount), cells + fieldCount, Cell{});
    return true;
}

} // namespace

const RowStore::SplitLine &RowStore::split(const QByteArray &bytes, const Slot &slot) const
{
    SplitLine &line = m_split[(slot.offset * 0x9E3779B1u) >> 26];
    if (line.offset == slot.offset)
        return line;
    line.offset = slot.offset;
    line.cells.resize(static_cast<size_t>(m_fieldCount));
    line.decoded.clear();
    if (splitPlainLine(
            bytes.constData() + slot.offset, slot.length, bytes.size() - slot.offset, line.cells.data(), m_fieldCount))
        return line;
    line.cells.assign(static_cast<size_t>(m_fieldCount), Cell{});
    Reader reader(bytes.constData() + slot.offset, slot.length, line.decoded);
    qsizetype offset = 0;
    qsizetype length = 0;
    // A kept line holds exactly the row's cells, none of them cut.
    for (int index = 0; index < m_fieldCount; ++index) {
        const Reader::End end = reader.readCell(offset, length);
        Cell &cell = line.cells[static_cast<size_t>(index)];
        cell.length = static_cast<quint16>(length);
        cell.offset = offset < slot.length || length == 0
            ? static_cast<quint32>(std::min<qsizetype>(offset, slot.length))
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

void RowStore::cells(const QByteArray &bytes, int r, const int *fields, qsizetype count, CellView *out) const
{
    const Slot &slot = m_slots[static_cast<size_t>(r)];
    const auto outside = [this](int field) { return field < 0 || field >= m_fieldCount; };
    if (slot.cells >= 0) {
        const Cell *row = cellsOf(slot);
        for (qsizetype i = 0; i < count; ++i) {
            const int field = fields[i];
            out[i] = outside(field) || !row[field].hasValue()
                ? CellView{}
                : CellView{bytes.constData() + row[field].offset, row[field].length};
        }
        return;
    }
    const SplitLine &line = split(bytes, slot);
    for (qsizetype i = 0; i < count; ++i) {
        const int field = fields[i];
        if (outside(field) || !line.cells[static_cast<size_t>(field)].hasValue()) {
            out[i] = CellView{};
            continue;
        }
        const Cell &cell = line.cells[static_cast<size_t>(field)];
        out[i] = cell.offset & kDecoded ? CellView{line.decoded.constData() + (cell.offset & ~kDecoded), cell.length}
                                        : CellView{bytes.constData() + slot.offset + cell.offset, cell.length};
    }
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

void RowStore::restoreRow(int r, const RowStore &from)
{
    Slot &slot = m_slots[static_cast<size_t>(r)];
    const Slot &original = from.m_slots[static_cast<size_t>(r)];
    if (slot.cells >= 0)
        m_freeCells.push_back(slot.cells);
    slot = original;
    if (original.cells >= 0) {
        slot.cells = newCells();
        std::copy(from.cellsOf(original), from.cellsOf(original) + m_fieldCount, cellsOf(slot));
    }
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

qsizetype firstInvalidUtf8(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        // Bill files are nearly all ASCII: skip it sixteen or eight bytes at a time.
#ifdef __SSE2__
        while (i + 16 <= size && _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i))) == 0)
            i += 16;
#endif
        while (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, data + i, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= size)
            break;
        if (data[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = utf8SequenceAt(data, size, i);
        if (length == 0)
            return i;
        i += length;
    }
    return -1;
}

} // namespace Csv
