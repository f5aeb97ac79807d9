#pragma once

#include <QString>

// A hint showing text from a file as it stands: the text is never markup,
// so it is escaped, and its line breaks are kept. wrap lets long lines wrap
// at the hint's width instead of making it as wide as the longest line.
inline QString plainHint(const QString &text, bool wrap)
{
    if (text.isEmpty())
        return {};
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("<br>"));
    return (wrap ? QStringLiteral("<p style='white-space:pre-wrap'>%1</p>")
                 : QStringLiteral("<p style='white-space:pre'>%1</p>"))
        .arg(escaped);
}
