#pragma once

#include <QString>

// Field, section and key names compare with only the letters a-z folded to
// A-Z: "É" and "é" stay different, as they always have in these files.
inline bool equalFoldingAtoZ(const QString &a, const QString &b)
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

// The form under which names equal by equalFoldingAtoZ are one key, for
// lookups in a hash.
inline QString foldAtoZ(QString name)
{
    for (QChar &c : name) {
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return name;
}
