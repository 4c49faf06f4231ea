#include "tests/gallery/picturecompare.h"

#include <QDir>
#include <QImage>

#include <cstdio>

namespace {

bool SamePixels(const QString& a, const QString& b)
{
    const QImage one(a);
    const QImage two(b);
    if (one.isNull() || two.isNull() || one.size() != two.size())
        return false;
    return one.convertToFormat(QImage::Format_ARGB32) == two.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int ComparePictureFolders(const QString& first, const QString& second, int minPercent)
{
    const QStringList names =
        QDir(first).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    int same = 0;
    for (const QString& name : names) {
        if (SamePixels(first + "/" + name, second + "/" + name))
            ++same;
        else
            std::printf("differs: %s\n", qPrintable(name));
    }
    std::printf("%d of %d pictures identical\n", same, int(names.size()));
    return !names.isEmpty() && same * 100 >= minPercent * int(names.size()) ? 0 : 1;
}
