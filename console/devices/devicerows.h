// The device rows of the device windows: the one device query (live devices
// with their room name and kind labels), its conditions, the list columns
// they share and the small look-ups of the registration forms.
#pragma once

#include "core/base/globals.h"

#include <QString>

#include <vector>

class QTreeWidgetItem;
class TUListview;

// The conditions of the device query; an empty text or mode 0 adds none.
struct TDeviceFilter
{
    QString IP;
    QString Name;
    QString SubAreaName;
    QString Address;
    QString KindLabel; // compared with the label of the current language
    QString Model;
    int Mode = 0; // 1 or 2
};

// Runs the device query; false (after the engine's message) when it failed.
bool QueryDevices(const TDeviceFilter& filter, std::vector<TDeviceNode>& rows);
// The live device of an address (false when none or the query failed).
bool ReadDeviceByIP(const QString& ip, TDeviceNode& row);

// "一类"/"二类", or "Cat One"/"Cat Two" with a language set; "" for another mode.
QString ClassText(const QString& modeText);
// The kind label of the current language.
QString KindLabelOf(const QString& label, const QString& labelE);
// The installation date as every list shows it ("" when unknown).
QString FixDateText(const QDateTime& value);

// The eight columns of both device lists.
void SetDeviceColumns(TUListview* list);
// Frees the old records and fills the list, numbered from 1.
void FillDeviceList(TUListview* list, const std::vector<TDeviceNode>& rows);
// Shows row in item (all columns but the number) and attaches a copy.
void SetDeviceLine(TUListview* list, QTreeWidgetItem* item, const TDeviceNode& row);
void RenumberDeviceList(TUListview* list);
TDeviceNode* DeviceOf(const QTreeWidgetItem* item);

// Marks the device deleted; false (after the engine's message) on failure.
bool MarkDeviceDeleted(int id);
// The id of the live room of that name; false when there is none.
bool RoomIdByName(const QString& name, int& roomId);
// A live device with that address (and, when mac is given, that community).
bool DeviceExists(const QString& ip, const QString& mac = QString());
