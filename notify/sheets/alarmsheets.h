// The two sheets of an alarm list (the alarm history or the current alarms):
// the print sheet, written row by row from the rows the window shows, and the
// export sheet, which takes the whole result of the window's query under its
// own column names. Columns A to I; row 1 is the title over A1:I1.
#pragma once

#include "notify/sheets/excelapp.h"

#include <QStringList>
#include <QVariantList>

#include <vector>

class DataSet;
class QAbstractItemModel;
class QSqlQuery;

enum class TAlarmListKind { History = 1, Current = 2 };

// Rows of an alarm list as its window shows them, in the order shown.
struct TAlarmRows
{
    QStringList Fields;
    std::vector<QVariantList> Rows;
    // The column of a field, without regard to case; -1 when there is none.
    int FieldIndex(const QString& name) const;
};

// Every row of a data set, from its first.
TAlarmRows AlarmRowsOf(const DataSet& data);
// The rows of a grid's model in the order the grid shows them (after a sort
// by a title click); field names from the data set under the model.
TAlarmRows AlarmRowsOf(const QAbstractItemModel& shown);

// The texts of a list kind: the export's caption and page header.
QString AlarmExportCaption(TAlarmListKind kind);

// Print layout: widths 11, 14, 14.5, 17, 9.5, 26, 6, 6, 24; the trimmed title
// in 22-point bold; the column headings bold in row 2; rows 1 and 2 head
// every printed page; the columns' print samples (alarmsamples.h).
void PrepareAlarmPrintSheet(TExcelApp& app, const QString& title);
// Export layout: widths 18, 20, 14.5, 18, 9.5, 30, 6, 6, 24 (replaced by the
// fitted widths of the result), the title as given, bold.
void PrepareAlarmExportSheet(TExcelApp& app, const QString& title);

// The query's column names in row 2 and its records from row 3, written to
// the workbook as they are read; past sheetRows rows they go on onto
// further sheets, each headed by the column names in row 1. The widths are
// then fitted to the contents. False after a failure (session abandoned,
// logged as "Excel导出出错").
bool ExportAlarmQuery(TExcelApp& app, QSqlQuery& query, int sheetRows = TSheet::MaxRow);

// The nine printed texts of a row of an alarm list: address, name, address,
// module, state, content, value (the history's divided by divisionvalue,
// empty when that is 0), unit, time, from the fields of that list kind in
// the interface language. A missing field or a value that is not an integer
// where one is read throws TSheetError.
class TAlarmPrintRow
{
public:
    TAlarmPrintRow(const QStringList& fields, TAlarmListKind kind);
    QStringList Texts(const QVariantList& row) const;

private:
    const QVariant& Field(const QVariantList& row, int index, const QString& name) const;
    static QString Text(const QVariant& v);
    static qint64 Integer(const QVariant& v, const QString& name);

    bool Divide;
    int Fields[9] = {};
    QString Names[9];
    int Divisor = -1;
    QString DivisorName;
};

// The source of a print's failure lines in the daily log.
QString PrintFailureSource();

// One row per record below the headings (the print rows of the session,
// from row 3). False after a failure (a missing field, a value that is not
// an integer where one is read): the session is abandoned and the failure
// logged as "Excel打印输出出错".
bool WriteHistoryPrintRows(TExcelApp& app, const TAlarmRows& rows);
bool WriteCurrentPrintRows(TExcelApp& app, const TAlarmRows& rows);

// A history alarm value: raw / divisor as its shortest decimal text ("12.5"),
// empty for a divisor of 0.
QString HistoryAlarmValueText(qint64 raw, qint64 divisor);
