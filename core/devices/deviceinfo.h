// Small shared routines about devices: the main window's device information
// list, type names from a type OID, the common-parameter query, combo boxes
// filled from a query, the report arithmetic, the level test that colours a
// reading and the transmitter module's four thresholds from one base value.
#pragma once

#include "core/base/globals.h"
#include "core/db/sqlstatement.h"

#include <QString>

#include <functional>

class DataSet;
class QComboBox;
class QTreeWidget;

// The nine rows (caption key, Chinese default) of the device information list.
struct TDeviceInfoRow
{
    QString Caption;
    QString Value;
};
QList<TDeviceInfoRow> DeviceInfoRows(const TDeviceBaseInfo* info);

// Empties the list and adds the nine captions with empty values, then calls
// relayout (the main window lays its lists out again).
void InitDeviceInfoList(QTreeWidget* list, const std::function<void()>& relayout = {});
// The same, then the device's nine values; the date as "yyyy-mm-dd".
void ShowDeviceBaseInfo(QTreeWidget* list, const TDeviceBaseInfo& info,
                        const std::function<void()>& relayout = {});

// The type name of a device type OID (the family arc after
// 1.3.6.1.4.1.39652.1); name is left as it was when no family matches.
void GetDeviceTypeName(const QString& oid, QString& name);

// The mibp rows a common settings form of a device of that class lists:
// class 2 by OID, class 1 by parent OID; any other class leaves query as it was.
void BuildCommonParamSql(int deviceClass, const TMainNode& node, SqlStatement& query);

// Fills combo from the statement's rows: item text from captionField, the
// value from valueField carried by a TObjString; the item(s) whose value
// equals valueToSelect are selected (the last one stays). False when the
// query fails (the box is then empty).
bool FillComboFromQuery(QComboBox* combo, DataSet& dataSet, const SqlStatement& query,
                        const QString& valueToSelect, const QString& captionField,
                        const QString& valueField);

// 1: a / b (-99.99 when b is 0); 2: a * b; 3: a - b; 4: a + b; otherwise a.
// Products, differences and sums wrap as 32-bit integers.
double CalcValue(int a, int b, int operation);

// 0 when LO < value < HI; else 10 when LOLO < value < HIHI; else 100. Texts
// that are not numbers count as -1.
int CheckAlarmLevel(const QString& hihi, const QString& hi, const QString& lo, const QString& lolo,
                    const QString& value);

// Sets the four thresholds of the transmitter module's output power
// (E.6.3.1.10.<module>) from a base value in dBm: HIHI base*10+30, HI +20,
// LO -20, LOLO -30. Stops at the first failed set with the "NETWORK_ERROR" box.
bool SetOtdModuleThresholds(const QString& community, const QString& host, int moduleIndex,
                            const QString& baseValue);
