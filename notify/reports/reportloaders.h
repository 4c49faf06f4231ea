// The report loaders: each fills one report record from the device's database
// row and one live read of the device (the get job of its family, run on the
// calling thread, which is the report job's own).
//
// A result line holds a row's fields separated by ","; a field is taken by its
// position, the last one whole. A numeric field counts only when it is an
// integer other than -1 (the device's "no value"); otherwise the record's
// field keeps its empty value, except where a coded state is mapped whatever
// the field holds.
#pragma once

#include "notify/reports/reportrecords.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

// What one read of a device left behind: the job's result texts and lists.
struct TReportRead
{
    QString Temperature; // chassis temperature as read
    QString SlotMask;    // receiver platform only
    QStringList List1, List2, List3, List4, List5;
    QStringList RFActive;
    QStringList Scalars;
};

// The divisors of the objects, by name (without case).
class TReportScales
{
public:
    void Set(const QString& name, int divisor);
    // raw / the divisor of name; empty when name has no divisor or it is 0.
    TReportValue Scale(int raw, const QString& name) const;

private:
    std::map<QString, int> Divisors;
};

// The note of the module with that index (empty when it has none).
using TNoteLookup = std::function<QString(int index)>;

// The mappings from a read, without database or device.
void FillOtdRecord(const TReportRead& read, const TReportScales& scales, const TNoteLookup& notes,
                   TRecOtdPrint& rec);
void FillUporRecord(const TReportRead& read, const TReportScales& scales, const TNoteLookup& notes,
                    TRecUporPrint& rec);
void FillDorRecord(const TReportRead& read, const TReportScales& scales, const TNoteLookup& notes,
                   TRecDorPrint& rec);
void FillFnRecord(const TReportRead& read, const TReportScales& scales, TRecFnPrint& rec);

// The loaders. True when the device's read succeeded; on false only the
// header is filled (or nothing, without a device row).
bool LoadOtdPrintRecord(int stationId, TRecOtdPrint& rec);
bool LoadUporPrintRecord(int stationId, TRecUporPrint& rec);
bool LoadDorPrintRecord(int stationId, TRecDorPrint& rec);
bool LoadFnPrintRecord(int stationId, TRecFnPrint& rec);
