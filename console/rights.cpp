/*
 * Converts the stored rights string into the global OperatorRights flags, into the rights editor's
 * boxes, and from the boxes back into a string. Parsing for the logged-in operator fills only the
 * basic group and two device groups, the platform and the downstream receiver. The editor handles
 * all five device pages, and any page the string does not fully cover takes its defaults.
 */
#include "console/rights.h"

#include "core/base/devicekinds.h"
#include "core/base/globals.h"

namespace {

bool CharIsRight(QChar c)
{
    return c.isDigit() && c != u'0';
}

// Flags [first, first + count) from positions first+1.. of the string, or
// from defaults when the string is shorter than first + count.
template <std::size_t N>
void FillGroup(const QString& rights, int first, const std::array<bool, N>& defaults)
{
    // A group is read only when it fits completely. For example, a 14-character string supplies
    // the ten basic flags, but both device groups take their defaults because 14 < 10 + 6.
    const bool fromString = rights.size() >= first + int(N);
    for (int i = 0; i < int(N); ++i)
        OperatorRights[first + i] = fromString ? CharIsRight(rights[first + i]) : defaults[i];
}

} // namespace

void ParseRightsString(int isManager, const QString& rights)
{
    if (isManager != 0) {
        OperatorRights.fill(true);
        return;
    }
    FillGroup(rights, 0, DefaultBasicRights);
    FillGroup(rights, RightOtdPlatformFirst, DefaultDeviceRights);
    FillGroup(rights, RightDorFirst, DefaultDeviceRights);
}

QString GetDeviceRights(int kind, const QString& model)
{
    // Stays -1 for a kind that belongs to neither family, which gives the empty result.
    int first = -1;
    if (IsOtdPlatform(kind, model))
        first = RightOtdPlatformFirst;
    else if (IsDorDevice(kind, model))
        first = RightDorFirst;
    if (first < 0)
        return QString();
    QString result;
    for (int i = 0; i < DeviceRightCount; ++i)
        result += OperatorRights[first + i] ? u'1' : u'0';
    return result;
}

RightsBoxes DefaultRightsBoxes()
{
    RightsBoxes boxes{};
    for (int i = 0; i < BasicRightCount; ++i)
        boxes[i] = DefaultBasicRights[i];
    for (int p = 0; p < DevicePageCount; ++p)
        for (int i = 0; i < DeviceRightCount; ++i)
            boxes[BasicRightCount + p * DeviceRightCount + i] = DefaultDeviceRights[i];
    return boxes;
}

void FillRightsBoxes(RightsBoxes& boxes, const QString& stored)
{
    const QString rights = stored.trimmed();
    // A blank stored string unticks every box rather than giving the defaults.
    if (rights.isEmpty()) {
        boxes.fill(false);
        return;
    }
    const RightsBoxes defaults = DefaultRightsBoxes();
    if (rights.size() < BasicRightCount) {
        boxes = defaults;
        return;
    }
    // Any character other than '1' or '0' leaves the box as it was before the call, not at its
    // default.
    auto apply = [&](int box) {
        if (rights[box] == u'1')
            boxes[box] = true;
        else if (rights[box] == u'0')
            boxes[box] = false;
    };
    for (int b = 0; b < BasicRightCount; ++b)
        apply(b);
    // Only complete pages count. For example, 23 characters give (23 − 10) / 6 = 2 pages, so pages
    // 0 and 1 come from the string, the other three take their defaults, and the last character is
    // ignored.
    const int pages = (int(rights.size()) - BasicRightCount) / DeviceRightCount;
    for (int p = 0; p < DevicePageCount; ++p) {
        const int first = BasicRightCount + p * DeviceRightCount;
        for (int i = 0; i < DeviceRightCount; ++i) {
            if (p < pages)
                apply(first + i);
            else
                boxes[first + i] = defaults[first + i];
        }
    }
}

QString RightsStringFromBoxes(const RightsBoxes& boxes)
{
    QString s;
    s.reserve(RightsBoxCount);
    // Writes all 40 boxes in array order, so the result always has RightsBoxCount characters.
    for (bool b : boxes)
        s += b ? u'1' : u'0';
    return s;
}
