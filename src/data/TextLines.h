#pragma once

#include <QByteArrayView>
#include <QStringList>

// The plain-text rules every file reader of the program shares: a leading
// UTF-8 byte-order mark is not text, and a line ends at CR LF, LF or CR.
namespace TextLines {

inline constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

inline bool hasByteOrderMark(QByteArrayView bytes)
{
    return bytes.startsWith(kByteOrderMark);
}

inline QByteArrayView skipByteOrderMark(QByteArrayView bytes)
{
    return hasByteOrderMark(bytes) ? bytes.sliced(kByteOrderMark.size()) : bytes;
}

// The lines of UTF-8 text, without their line ends. A last line end adds no
// empty line after it; an empty line before it stays.
QStringList splitLines(QByteArrayView bytes);

} // namespace TextLines
