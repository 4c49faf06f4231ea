/*
 * Finds where a device's free-text note lives. It maps the device kind and model to a note family,
 * then maps that family and the requested note kind to a table, a column and the kind to use.
 * Module notes name a table of module rows, while device notes use a column of the device's own
 * row.
 */
#include "panels/common/notelocator.h"

#include "core/base/devicekinds.h"

namespace panels {

TNoteFamily NoteFamilyOf(int kind, const QString& model)
{
    // The tests run in order and the first match wins, so a device matching two families gets the
    // earlier one.
    if (IsOtdDevice(kind, model) || IsOtdPlatform(kind, model))
        return TNoteFamily::Otd;
    if (IsOtxDevice(kind, model))
        return TNoteFamily::Otx;
    if (IsDorDevice(kind, model))
        return TNoteFamily::Dor;
    if (IsUporPlatform(kind, model))
        return TNoteFamily::Upor;
    if (IsOaDevice(kind, model))
        return TNoteFamily::Oa;
    if (IsFnModelA(model) || IsFnModelB(model))
        return TNoteFamily::Fn;
    if (IsAddDevice(kind, model))
        return TNoteFamily::Add;
    return TNoteFamily::None;
}

namespace {

TNotePlace ModuleNote(const char* table, const char* column, int noteKind)
{
    return TNotePlace{true, true, QString::fromLatin1(table), QString::fromLatin1(column),
                      noteKind};
}

TNotePlace DeviceNote(const char* column, int noteKind)
{
    // The table is left empty; TableOf then picks the device-station table.
    return TNotePlace{true, false, QString(), QString::fromLatin1(column), noteKind};
}

} // namespace

TNotePlace NotePlaceOf(TNoteFamily family, int noteKind)
{
    switch (family) {
    case TNoteFamily::Otd:
        // These four families ignore the requested kind and fix it, to NoteToSend or to NoteFront.
        return ModuleNote("otdOptDeviceTable", "Tosend", NoteToSend);
    case TNoteFamily::Otx:
        return ModuleNote("otxModuleTable", "Tosend", NoteToSend);
    case TNoteFamily::Dor:
        return ModuleNote("opRxInputTable", "front", NoteFront);
    case TNoteFamily::Upor:
        return ModuleNote("uporDeviceTable", "front", NoteFront);
    case TNoteFamily::Oa:
        // NoteFront reads DeviceFront. Any other kind, including none, reads Devicesend, and both
        // live in the device's own row.
        return DeviceNote(noteKind == NoteFront ? "DeviceFront" : "Devicesend", noteKind);
    case TNoteFamily::Fn:
        // The front note lives in the device row; any other kind lives in the RF port table.
        return noteKind == NoteFront ? DeviceNote("DeviceFront", noteKind)
                                     : ModuleNote("fnRFPortTable", "Tosend", noteKind);
    case TNoteFamily::Add:
        return noteKind == NoteFront ? DeviceNote("DeviceFront", noteKind)
                                     : ModuleNote("addRFPortTable", "Tosend", noteKind);
    case TNoteFamily::None:
        break;
    }
    // A default place still carries the requested kind, so the editor's Kind stays unchanged for
    // devices without notes.
    TNotePlace none;
    none.NoteKind = noteKind;
    return none;
}

TNotePlace LocateNote(int kind, const QString& model, int noteKind)
{
    return NotePlaceOf(NoteFamilyOf(kind, model), noteKind);
}

} // namespace panels
