#pragma once

// One entry of an OID library: a value a monitoring station can read (a
// scalar or a table column) with its display path, mode, unit and scale.

#include "oidsmith/text.h"

class txmlelement;

enum TValueMode { vmAbsolute, vmDiff };
enum TMIBDataKind { mkDirect, mkTable };
enum TUnitType { sutBytes, sutPercent, sutCustom };

std::string ValueModeText(TValueMode value);
std::string DataKindText(TMIBDataKind value);
std::string UnitTypeText(TUnitType value);

// Readers of the file's texts: bad or empty values become defaults.
bool ConvertYesNo(const std::string& text);
std::int64_t ConvertInt64(const std::string& text);
TValueMode ConvertValueMode(const std::string& text);
TMIBDataKind ConvertDataKind(const std::string& text);
TUnitType ConvertUnitType(const std::string& text);

class Toiddata
{
public:
    std::string name; // "agent|group|name"
    std::string oid;
    TValueMode type = vmAbsolute;
    TMIBDataKind kind = mkDirect;
    TUnitType unittype = sutBytes;
    std::string units;
    std::string indicator;
    std::string scale = "1";
    bool multiply = false;
    std::int64_t max = 0;
    bool usegetnext = false;
    bool is64bit = false;
    bool isunsigned = true;
    bool isfloat = false;
    std::string description;

    // Adds the fifteen field elements, in file order.
    void SaveToXml(txmlelement& entry) const;
    // The entry element at its depth in a library file, as the element tree
    // would write it.
    void AppendXml(std::string& out) const;
    // Sets every field from the element's children (missing -> default).
    void LoadFromXml(const txmlelement& entry);

    bool operator==(const Toiddata&) const = default;
};
