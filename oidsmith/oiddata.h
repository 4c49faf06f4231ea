#pragma once

// One entry of an OID library: a value a monitoring station can read (a
// scalar or a table column) with its display path, mode, unit and scale.

#include <QString>

class txmlelement;

enum TValueMode { vmAbsolute, vmDiff };
enum TMIBDataKind { mkDirect, mkTable };
enum TUnitType { sutBytes, sutPercent, sutCustom };

QString ValueModeText(TValueMode value);
QString DataKindText(TMIBDataKind value);
QString UnitTypeText(TUnitType value);

// Readers of the file's texts: bad or empty values become defaults.
bool ConvertYesNo(const QString& text);
qint64 ConvertInt64(const QString& text);
TValueMode ConvertValueMode(const QString& text);
TMIBDataKind ConvertDataKind(const QString& text);
TUnitType ConvertUnitType(const QString& text);

class Toiddata
{
public:
    QString name; // "agent|group|name"
    QString oid;
    TValueMode type = vmAbsolute;
    TMIBDataKind kind = mkDirect;
    TUnitType unittype = sutBytes;
    QString units;
    QString indicator;
    QString scale = QStringLiteral("1");
    bool multiply = false;
    qint64 max = 0;
    bool usegetnext = false;
    bool is64bit = false;
    bool isunsigned = true;
    bool isfloat = false;
    QString description;

    // Adds the fifteen field elements, in file order.
    void SaveToXml(txmlelement& entry) const;
    // Sets every field from the element's children (missing -> default).
    void LoadFromXml(const txmlelement& entry);

    bool operator==(const Toiddata&) const = default;
};
