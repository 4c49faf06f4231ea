/*
 * Compares each PNG of one folder with the file of the same name in another and turns the result
 * into an exit code. Only the first folder's pictures are listed, so extra files in the second are
 * ignored. Each name is passed to the unsteady callback, and only pictures with an empty reason
 * count toward the pass mark.
 */
#include "tests/gallery/picturecompare.h"

#include <QDir>
#include <QImage>

#include <cstdio>

namespace {

// A missing or unreadable file, or a size difference, counts as different. Converting both to
// ARGB32 compares pixels whatever format each file was stored in.
bool SamePixels(const QString& a, const QString& b)
{
    const QImage one(a);
    const QImage two(b);
    if (one.isNull() || two.isNull() || one.size() != two.size())
        return false;
    return one.convertToFormat(QImage::Format_ARGB32) == two.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int ComparePictureFolders(const QString& first, const QString& second, int minPercent,
                          const UnsteadyReason& unsteady)
{
    const QStringList names =
        QDir(first).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    int same = 0, steady = 0, steadySame = 0;
    for (const QString& name : names) {
        const QString why = unsteady(name);
        const bool identical = SamePixels(first + "/" + name, second + "/" + name);
        same += identical;
        if (why.isEmpty()) {
            ++steady;
            steadySame += identical;
        }
        if (!identical)
            std::printf("differs: %s%s\n", qPrintable(name),
                        why.isEmpty() ? "" : qPrintable(" (unsteady: " + why + ")"));
    }
    std::printf("%d of %d pictures identical; %d of the %d steady ones\n", same, int(names.size()),
                steadySame, steady);
    // An integer test with no division: 19 identical of 20 steady gives 1900 ≥ 1900 at 95, a pass,
    // while 18 of 20 fails. Having no steady picture at all also fails.
    return steady > 0 && steadySame * 100 >= minPercent * steady ? 0 : 1;
}
