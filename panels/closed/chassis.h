// The chassis pictures of the two platform families: the slot states the
// platform panels record while they fill, and the picture drawn from them
// (background bitmap, one bitmap per occupied slot with its state lamps).
//
// The main window, for a platform device, after the one-shot read:
//   panels::ResetSlotStates(node.SortIndex);      // kind 6 or 8
//   ... the platform panel fills (it records each slot) ...
//   label->setPixmap(QPixmap::fromImage(panels::DrawGfptChassis()));  // kind 6
//   label->setPixmap(QPixmap::fromImage(panels::DrawGsptChassis()));  // kind 8
// and for the optical node (kind 10) and the bidirectional amplifier
// (kind 12) after the panel has shown its data:
//   label->setPixmap(QPixmap::fromImage(panels::DevicePicture(NodePictureFile)));
//   label->setPixmap(QPixmap::fromImage(panels::DevicePicture(AmplifierPictureFile)));
// The pictures live in "resource/" of the station folder; a missing bitmap
// leaves its place empty (a grey 607 x 170 area for a missing background).
#pragma once

#include "core/base/globals.h"

#include <QImage>
#include <QString>

#include <array>

namespace panels {

// The station's slot tables are the globals OtdPlatformSlots (transmitter
// platform: entry k for slot k; kind 1 module, 2 supply, -1 empty; state 2
// warning, 3 alarm, else normal) and UporPlatformSlots (receiver platform:
// module position p in entry p + 2, supply p in entry p), user-interface
// thread only.
using TGfptSlot = TOtdSlot;
using TGsptSlot = TUporSlot;
using TGfptSlots = std::array<TOtdSlot, 10>;
using TGsptSlots = std::array<TUporSlot, 10>;

// Entry slot (1..10) := (kind, slot, state); other table are ignored.
void SetGfptSlotState(int kind, int slot, int state);
// Entry index (1..10): each argument other than -99 replaces its field.
void SetGsptSlotState(int index, int kind, int position, int state1, int state2, int state3,
                      int state4);
void SetGsptSlotState(TGsptSlots& table, int index, int kind, int position, int state1, int state2,
                      int state3, int state4);
// Kind 6 empties the transmitter table, kind 8 the receiver table.
void ResetSlotStates(int deviceKind);

inline constexpr int ChassisWidth = 607;
inline constexpr int ChassisHeight = 170;
inline constexpr char NodePictureFile[] = "resource/PMV-4.jpg";
inline constexpr char AmplifierPictureFile[] = "resource/QDW-4817.jpg";

// The whole chassis from a table; folder holds the bitmaps (default: the
// station's "resource" folder).
QImage DrawGfptChassis(const TGfptSlots& table, const QString& folder = QString());
QImage DrawGsptChassis(const TGsptSlots& table, const QString& folder = QString());
// The same from the station's tables.
QImage DrawGfptChassis();
QImage DrawGsptChassis();

// A picture file of the station folder ("resource/PMV-4.jpg"); null when it
// is missing or unreadable.
QImage DevicePicture(const QString& relativePath);

// Where a slot's bitmap goes (x; y is always 46); -1 for an entry that
// draws nothing.
int GfptSlotX(const TGfptSlot& slot);
int GsptSlotX(const TGsptSlot& slot);

} // namespace panels
