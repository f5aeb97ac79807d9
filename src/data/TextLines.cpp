#include "data/TextLines.h"

namespace TextLines {

QStringList splitLines(QByteArrayView bytes)
{
    // Decoded whole, not line by line: the decoder drops a mark at the start
    // of what it is given, and a mark at the start of a later line is text.
    const QString text = QString::fromUtf8(bytes);
    const qsizetype n = text.size();
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') {
            ++i;
            continue;
        }
        lines.append(text.sliced(start, i - start));
        i += (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ? 2 : 1;
        start = i;
    }
    if (start < n)
        lines.append(text.sliced(start));
    return lines;
}

} // namespace TextLines
