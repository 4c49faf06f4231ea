/*
 * Records platform slot states into fixed ten-entry tables and paints chassis pictures from them.
 * Each picture starts from a grey 607×170 surface with a background bitmap. Every entry whose kind
 * and position map to an x then gets a module or supply bitmap with state lamps drawn into it,
 * placed at y 46. Bitmaps come from the given folder or the station's resource folder; one that
 * fails to load leaves its place blank.
 */
#include "panels/closed/chassis.h"

#include "core/base/heldfile.h"
#include "core/base/stationpath.h"
#include "core/ui/stationutils.h"

#include <QPainter>

namespace panels {

void SetGfptSlotState(int kind, int slot, int state)
{
    // Indexes outside 1..10 are ignored. A valid slot overwrites every field of entry slot-1.
    if (slot < 1 || slot > 10)
        return;
    OtdPlatformSlots[std::size_t(slot - 1)] = {kind, slot, state};
}

void SetGsptSlotState(TGsptSlots& table, int index, int kind, int position, int state1, int state2,
                      int state3, int state4)
{
    if (index < 1 || index > 10)
        return;
    TGsptSlot& e = table[std::size_t(index - 1)];
    // -99 means "leave unchanged", so a caller can update one field alone. For example (3, -99,
    // -99, 2, -99, -99, -99) sets only State1 of entry 3.
    auto put = [](int& field, int value) {
        if (value != -99)
            field = value;
    };
    put(e.Kind, kind);
    put(e.Position, position);
    put(e.State1, state1);
    put(e.State2, state2);
    put(e.State3, state3);
    put(e.State4, state4);
}

void SetGsptSlotState(int index, int kind, int position, int state1, int state2, int state3,
                      int state4)
{
    SetGsptSlotState(UporPlatformSlots, index, kind, position, state1, state2, state3, state4);
}

void ResetSlotStates(int deviceKind)
{
    // Any other kind changes neither table.
    if (deviceKind == 6)
        OtdPlatformSlots.fill(TGfptSlot{});
    else if (deviceKind == 8)
        UporPlatformSlots.fill(TGsptSlot{});
}

int GfptSlotX(const TGfptSlot& s)
{
    // Modules in slots 3..10 step 54 pixels left, from 394 at slot 3 to 16 at slot 10. Supplies
    // sit at 515 for slot 1 and 448 for slot 2.
    if (s.Kind == 1 && s.Slot >= 3 && s.Slot <= 10)
        return 556 - 54 * s.Slot;
    if (s.Kind == 2 && (s.Slot == 1 || s.Slot == 2))
        return s.Slot == 1 ? 515 : 448;
    return -1;
}

int GsptSlotX(const TGsptSlot& s)
{
    // Modules at positions 1..8 run from 394 down to 16. Supplies at positions 1 and 2 land at 448
    // and 515.
    if (s.Kind == 1 && s.Position >= 1 && s.Position <= 8)
        return 448 - 54 * s.Position;
    if (s.Kind == 2 && (s.Position == 1 || s.Position == 2))
        return 381 + 67 * s.Position;
    return -1;
}

namespace {

QString Folder(const QString& folder)
{
    return folder.isEmpty() ? StationFile(QStringLiteral("resource")) : folder;
}

QImage Bitmap(const QString& folder, const char* name)
{
    const heldfile::TFileRead read =
        heldfile::ReadWholeFile(Folder(folder) + u'/' + QLatin1String(name));
    // A failed read or undecodable bytes give a null image, which the drawing code tests before
    // painting.
    return QImage::fromData(read.Bytes).convertToFormat(QImage::Format_RGB32);
}

void Lamp(QImage& bitmap, QRect box, const QColor& colour)
{
    QPainter p(&bitmap);
    p.setPen(colour);
    p.setBrush(colour);
    p.drawEllipse(box);
}

// An ellipse from (x1, y1) to (x2, y2) as the platform gives it.
QRect Box(int x1, int y1, int x2, int y2)
{
    // QRect's end point is inclusive, so it is moved in by one. For example, Box(27, 24, 32, 29)
    // is a 5×5 square.
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
}

QImage Background(const QString& folder, const char* name)
{
    QImage surface(ChassisWidth, ChassisHeight, QImage::Format_RGB32);
    // The grey shows wherever the background bitmap is missing or smaller than the surface.
    surface.fill(QColor(192, 192, 192));
    const QImage back = Bitmap(folder, name);
    if (!back.isNull()) {
        QPainter p(&surface);
        p.drawImage(0, 0, back);
    }
    return surface;
}

void Place(QImage& surface, const QImage& bitmap, int x)
{
    if (bitmap.isNull())
        return;
    QPainter p(&surface);
    p.drawImage(x, 46, bitmap);
}

} // namespace

QImage DrawGfptChassis(const TGfptSlots& table, const QString& folder)
{
    QImage surface = Background(folder, "gfpt.bmp");
    for (const TGfptSlot& s : table) {
        const int x = GfptSlotX(s);
        if (x < 0)
            continue;
        QImage bitmap;
        if (s.Kind == 1) {
            bitmap = Bitmap(folder, "gfpt_mk.bmp");
            if (!bitmap.isNull()) {
                // The first module lamp is drawn green; the second takes the alarm colour of the
                // slot's state.
                Lamp(bitmap, Box(27, 24, 32, 29), Qt::green);
                Lamp(bitmap, Box(27, 39, 32, 44), AlarmStateColor(s.State));
            }
        } else {
            bitmap = Bitmap(folder, "gfpt_dy.bmp");
            if (!bitmap.isNull())
                Lamp(bitmap, Box(34, 24, 39, 29), LedStateColor(s.State));
        }
        Place(surface, bitmap, x);
    }
    return surface;
}

QImage DrawGsptChassis(const TGsptSlots& table, const QString& folder)
{
    QImage surface = Background(folder, "gspt.bmp");
    for (const TGsptSlot& s : table) {
        const int x = GsptSlotX(s);
        if (x < 0)
            continue;
        QImage bitmap;
        if (s.Kind == 1) {
            bitmap = Bitmap(folder, "gspt_mk.bmp");
            if (!bitmap.isNull()) {
                Lamp(bitmap, Box(27, 25, 32, 30), Qt::green);
                // State2 equal to 1 lights this lamp green; any other value draws it black.
                Lamp(bitmap, Box(27, 34, 32, 39), s.State2 == 1 ? Qt::green : Qt::black);
                Lamp(bitmap, Box(27, 43, 32, 48), LedStateColor(s.State3));
                Lamp(bitmap, Box(27, 52, 32, 57), LedStateColor(s.State4));
            }
        } else {
            bitmap = Bitmap(folder, "gfpt_dy.bmp");
            if (!bitmap.isNull())
                Lamp(bitmap, Box(34, 24, 39, 29), LedStateColor(s.State1));
        }
        Place(surface, bitmap, x);
    }
    return surface;
}

QImage DrawGfptChassis()
{
    return DrawGfptChassis(OtdPlatformSlots);
}

QImage DrawGsptChassis()
{
    return DrawGsptChassis(UporPlatformSlots);
}

QImage DevicePicture(const QString& relativePath)
{
    // Any path containing ".." is refused before it is joined to the station folder.
    if (relativePath.contains(QLatin1String("..")))
        return {};
    // Read by the station's judgement, never by Qt's own open of the name.
    const heldfile::TFileRead read = heldfile::ReadWholeFile(StationFile(relativePath));
    if (!read.Ok)
        return {};
    return QImage::fromData(read.Bytes);
}

} // namespace panels
