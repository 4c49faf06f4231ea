// The device windows as the rest of the station opens them: one plain entry
// per window (the main window's menu, the head-end window, the device
// panels' settings), and the few links to windows of other areas.
#pragma once

#include "core/base/globals.h"

#include <QString>

#include <functional>
#include <vector>

class QLineEdit;
class QWidget;

// ---- Entries ----
void ShowDeviceManager(QWidget* parent);
// The device query for a caller: true when devices were chosen (appended).
bool ShowDeviceQuery(QWidget* parent, std::vector<TDeviceNode>& chosen);
void ShowTrapReceivers(QWidget* parent, const QString& ip, const QString& community, int deviceId);
void ShowDeviceSearch(QWidget* parent);
// Registration by address; ip empty from the menu. True when a device was added.
bool ShowManualRegistration(QWidget* parent, const QString& ip = QString(),
                            std::function<void(const QString&)> onDeviceAdded = {});
// Forced registration: mode 0 keeps class two (the menu and the search),
// 1 or 2 from the head-end window. True when a described device was added.
bool ShowForcedRegistration(QWidget* parent, const QString& ip = QString(), int mode = 0,
                            std::function<void(const QString&)> onDeviceAdded = {});
// Modification of device; true (device updated) when it was modified.
bool ShowDeviceModify(QWidget* parent, TDeviceNode& device);

// ---- Links to other areas ----
// The head-end room picker: true with the chosen room's id and name.
bool PickRoom(QWidget* parent, int* roomId, QString* name);
// A form's room picker (PickRoom unless a test gives another).
using TRoomPicker = std::function<bool(QWidget* parent, int* roomId, QString* name)>;
// Lets the operator pick a room with picker and puts its name in edit;
// false (edit unchanged) when no room was picked.
bool PickRoomInto(QWidget* parent, const TRoomPicker& picker, QLineEdit* edit);
// The community typed in edit may be used; otherwise a box says why, edit
// takes the focus and the result is false.
bool CommunityAccepted(QLineEdit* edit);
// The plant tree of the window that owns from (directly or through other
// forms) is rebuilt after devices were added, changed or deleted.
void PlantTreeChanged(QWidget* from);

// ---- The MIB import tool ----
// The program: Message.ini [IniMain] "OidsmithPath", by default "oidsmith"
// beside the running program.
QString OidsmithProgram();
// Starts it without a shell, in the station folder, without waiting.
bool StartOidsmith();
