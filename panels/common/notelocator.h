// Where a module note lives: the device's family (by the family tests, in a
// fixed order) decides the table, the column and, for some families, the
// note kind itself. Pure functions, so the places can be checked as a table.
#pragma once

#include <QString>

namespace panels {

// Note kinds: where the signal goes to (to-send) or comes from (front).
constexpr int NoteNone = 0;
constexpr int NoteToSend = 1;
constexpr int NoteFront = 2;

// The families that keep notes, in the order they are tried.
enum class TNoteFamily {
    None,
    Otd,  // direct-modulation transmitter and the transmitter platform
    Otx,  // external-modulation transmitter
    Dor,  // downstream optical receiver
    Upor, // upstream receiver platform
    Oa,   // optical amplifier
    Fn,   // optical node
    Add,  // bidirectional amplifier
};

struct TNotePlace
{
    bool Found = false;      // false: no family keeps this device's notes
    bool ModuleRow = false;  // true: a moduleinfo row, false: the Devicestation row
    QString Table;           // moduleinfo.tablename of the module row
    QString Column;          // Tosend, front, Devicesend or DeviceFront
    int NoteKind = NoteNone; // the kind after the family fixed it
    // Whether closing stores the note: only a to-send or front note is kept.
    bool Stores() const { return Found && (NoteKind == NoteToSend || NoteKind == NoteFront); }
};

// The family of a device by the family tests (kind and model).
TNoteFamily NoteFamilyOf(int kind, const QString& model);
// The place of a note of the family; noteKind is the opener's.
TNotePlace NotePlaceOf(TNoteFamily family, int noteKind);
// Both in one: the place of a note of this device.
TNotePlace LocateNote(int kind, const QString& model, int noteKind);

} // namespace panels
