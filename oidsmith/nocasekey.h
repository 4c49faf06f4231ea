#pragma once

// A hash key that compares names without regard to case, without making a
// lower-case copy of every name put in or looked up.

#include <QHash>
#include <QString>

struct tnocasekey
{
    QString text;

    friend bool operator==(const tnocasekey& a, const tnocasekey& b)
    {
        return a.text.size() == b.text.size() && a.text.compare(b.text, Qt::CaseInsensitive) == 0;
    }
};

// Equal keys hash alike: letters are hashed case-folded, as compare() folds them.
inline size_t qHash(const tnocasekey& key, size_t seed = 0) noexcept
{
    size_t h = seed ^ size_t(key.text.size());
    for (const QChar c : key.text) {
        char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            u = char16_t(u | 0x20);
        else if (u >= 128)
            u = c.toCaseFolded().unicode();
        h = h * 31 + u;
    }
    return h;
}
