// What the settings forms offer for a device: its writable or alarm-capable
// parameters from the MIB reference rows (mibp, mibnote, MibpropertyTb), its
// modules, the enumeration texts of a parameter and the divisor of a value.
// Plain queries and rules, so tests reach them without a form.
#pragma once

#include "core/base/globals.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace settings {

// One mibp row joined with its note (Oid without instance; Property 1
// analog, other values an enumeration when the row has texts).
struct TParam : public ::TMIBP
{
    QString ParentOid;
    int ModuleIndex = 0; // 0 for scalars
    bool Analog() const { return Property == 1; }
};

struct TModuleInfo
{
    int Id = 0;
    int StationId = 0;
    int Index = 0;
    QString Label;
    QString NameE;
    QString TableName;
};

// One enumeration text with the number the device takes for it.
struct TEnumItem
{
    QString Text;
    int Value = 0;
};

// True when a language is set (English texts of the rows are taken).
bool UseEnglish();

// The parameter form: writable scalars of the device's kind, in row order.
QList<TParam> WritableScalars(const TMainNode& node);
// Writable module columns of the kind (each table's columns, row order).
QList<TParam> WritableColumns(int kind);
// The modules a parameter tree lists: only kind 7 has any; fan and power
// rows (FAN / DCPOWER in mdnamee, any case) are left out.
QList<TModuleInfo> ParameterModules(const TMainNode& node);
// Whether the parameter form leaves a writable column of that kind out.
bool ParameterColumnExcluded(int kind, const QString& oid);

// The threshold form: device-level alarm parameters by the device's class.
QList<TParam> AlarmScalars(const TMainNode& node);
// Whether a device-level alarm parameter is left out for that device.
bool AlarmScalarExcluded(const TMainNode& node, const QString& oid);
QList<TModuleInfo> AlarmModules(const TMainNode& node);
QList<TParam> AlarmColumns(int kind);
bool AlarmColumnExcluded(int kind, const QString& oid);
// The instance of a device-level alarm parameter (".1" for the class-two
// internal temperature, ".0" for every other).
QString ScalarInstance(const QString& oid);

// The common settings forms' parameters (class 1 or 2).
QList<TParam> CommonParameters(const TMainNode& node, int deviceClass);

// The enumeration of oid ordered by numvalue (English texts when english).
QList<TEnumItem> EnumItems(const QString& oid, bool english);
// divisionvalue of the note of oid; nullopt when there is none or it is not
// a power of ten from 1 up.
std::optional<int> DivisorOf(const QString& oid);
// mibnote annotation of oid (English when english).
QString NoteAnnotation(const QString& oid, bool english);

// The columns of mods that fit: each module with its table's columns, the
// module index set on each.
struct TModuleColumns
{
    TModuleInfo Module;
    QList<TParam> Columns;
};
QList<TModuleColumns> GroupColumns(const QList<TModuleInfo>& modules, const QList<TParam>& columns,
                                   const std::function<bool(const QString&)>& excluded);

} // namespace settings
