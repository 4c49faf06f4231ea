/*
 * Lays out the two alarm-list sheets and fills them. For the print, TAlarmPrintRow matches the
 * nine printed columns to a row's field list once by name and then turns each row into texts for a
 * row spool. TAlarmRows carries a window's rows, built from a DataSet or from a grid's model. For
 * the export, ExportAlarmQuery writes a query's values unchanged into a streamed workbook, reading
 * on the calling thread and writing through a TRowPipe while it fits the column widths. A failure
 * in either path abandons the session and is logged.
 */
#include "notify/sheets/alarmsheets.h"

#include "core/alarm/alarmcolumns.h"
#include "core/alarm/alarmunit.h"
#include "core/base/convert.h"
#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/base/texts.h"
#include "core/db/dataset.h"
#include "core/db/dbexec.h"
#include "notify/sheets/alarmsamples.h"
#include "notify/sheets/rowpipe.h"

#include <QAbstractProxyModel>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

constexpr int Columns = 9;
// Column widths for A to I; entry c-1 belongs to column c.
const double PrintWidths[Columns] = {11, 14, 14.5, 17, 9.5, 26, 6, 6, 24};
const double ExportWidths[Columns] = {18, 20, 14.5, 18, 9.5, 30, 6, 6, 24};
// 1-based columns: in history prints the value column is divided by the divisor, and the unit
// column always goes through ShownUnit.
constexpr int ValueColumn = 7;
constexpr int UnitColumn = 8;

struct Heading
{
    // A heading's translation key and its Chinese default, passed to GetUserMessage.
    const char* Key;
    const char16_t* Default;
};
const Heading Headings[Columns] = {
    {"cs_SetHistoryPrintTitle_deviceaddress", u"设备地址"},
    {"cs_SetHistoryPrintTitle_devicename", u"设备名称"},
    {"cs_SetHistoryPrintTitle_ipaddress", u"IP地址"},
    {"cs_SetHistoryPrintTitle_modelname", u"模块名称"},
    {"cs_SetHistoryPrintTitle_alarmstatus", u"告警状态"},
    {"cs_SetHistoryPrintTitle_alarmcontent", u"告警内容"},
    {"cs_SetHistoryPrintTitle_alarmvalue", u"告警值"},
    {"cs_SetHistoryPrintTitle_unit", u"单位"},
    {"cs_SetHistoryPrintTitle_alarmtime", u"告警时间"},
};

void SetWidths(TSheet& sheet, const double (&widths)[Columns])
{
    for (int c = 1; c <= Columns; ++c)
        sheet.SetColumnWidth(c, widths[c - 1]);
}

// The title row: 24 points high, merged over A1:I1, centred and bold.
void TitleRow(TSheet& sheet, const QString& title, const QString& fontName)
{
    sheet.SetRowHeight(1, 24);
    sheet.Merge(1, 1, 1, Columns);
    sheet.SetText(1, 1, title);
    TSheetFormat& f = sheet.CellFormat(1, 1);
    f.Align = TSheetAlign::Center;
    f.Bold = true;
    f.FontName = fontName;
}

bool English()
{
    // Any non-empty LanguageName counts as English; an empty one means the Chinese interface.
    return !LanguageName.isEmpty();
}

// Writes the rows' texts into a spool that the print shows below the sheet.
bool WritePrintRows(TExcelApp& app, const TAlarmRows& rows, TAlarmListKind kind)
{
    try {
        // Called only for its throw, so a closed session fails before any row is converted.
        app.ActiveSheet();
        const TAlarmPrintRow texts(rows.Fields, kind);
        auto spool = std::make_shared<TSheetRowSpool>();
        for (const QVariantList& row : rows.Rows)
            spool->Append(texts.Texts(row));
        // Finished at once, since every row is already in the spool.
        spool->Finish();
        app.SetPrintRows(std::move(spool));
        return true;
    } catch (const TSheetError& e) {
        // AbandonExcel calls QuitExcel, which throws on a closed session, so only an open one is
        // abandoned.
        if (app.Active())
            AbandonExcel(app);
        WriteLog(e.text(), PrintFailureSource());
        return false;
    }
}

} // namespace

QString PrintFailureSource()
{
    return QStringLiteral("Excel打印输出出错");
}

// An exact match in any case wins over a suffix match; for example, with Fields "t.ip" and "name",
// the name "IP" misses the first loop and finds 0 in the second.
int TAlarmRows::FieldIndex(const QString& name) const
{
    for (int i = 0; i < Fields.size(); ++i)
        if (Fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    // "table.field" names find the bare field too
    for (int i = 0; i < Fields.size(); ++i)
        if (Fields[i].section(u'.', -1).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Each shown field is resolved to a column here, -1 when absent; a missing field throws only when
// a row is converted. The divisor is looked up for both kinds but read only when Divide is set.
TAlarmPrintRow::TAlarmPrintRow(const QStringList& fields, TAlarmListKind kind)
    : Divide(kind == TAlarmListKind::History)
{
    const bool english = English();
    const bool history = kind == TAlarmListKind::History;
    const QStringList names =
        AlarmShownFields(history ? AlarmList::History : AlarmList::Current, english);
    TAlarmRows named;
    named.Fields = fields;
    for (int c = 0; c < Columns; ++c) {
        Names[c] = names[c];
        Fields[c] = named.FieldIndex(names[c]);
    }
    DivisorName = HistoryFieldName(HistoryField::Divisor);
    Divisor = named.FieldIndex(DivisorName);
}

const QVariant& TAlarmPrintRow::Field(const QVariantList& row, int index, const QString& name) const
{
    // A missing field is a failure of the print.
    if (index < 0 || index >= row.size())
        throw TSheetError(QStringLiteral("the list has no field %1").arg(name));
    return row[index];
}

QString TAlarmPrintRow::Text(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(DateTimeFormat);
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

qint64 TAlarmPrintRow::Integer(const QVariant& v, const QString& name)
{
    // As the data set reads an integer: null is 0, anything that is not a
    // whole number a failure.
    if (v.isNull())
        return 0;
    bool ok = false;
    qint64 n = 0;
    // A double counts only when finite, whole and below 9e15 in size, so 12.0 gives 12 while 12.5
    // or NaN throws; any other type goes through its trimmed text, so " 42 " gives 42 and "4x"
    // throws.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        ok = std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15;
        n = qint64(d);
    } else {
        n = v.toString().trimmed().toLongLong(&ok);
    }
    if (!ok)
        throw TSheetError(QStringLiteral("%1 is not an integer: %2").arg(name, v.toString()));
    return n;
}

QStringList TAlarmPrintRow::Texts(const QVariantList& row) const
{
    QStringList out;
    out.reserve(Columns);
    for (int c = 0; c < Columns; ++c) {
        if (c + 1 == UnitColumn) {
            out.append(ShownUnit(Text(Field(row, Fields[c], Names[c]))));
            continue;
        }
        if (c + 1 != ValueColumn || !Divide) {
            out.append(Text(Field(row, Fields[c], Names[c])));
            continue;
        }
        // Both divisor and value are read as integers; for example raw 125 and divisor 10 print
        // "12.5". A divisor of 0 or a null value leaves the cell empty, but a non-integer value
        // still throws.
        const qint64 divisor = Integer(Field(row, Divisor, DivisorName), DivisorName);
        const QVariant& value = Field(row, Fields[c], Names[c]);
        const qint64 raw = Integer(value, Names[c]);
        out.append(divisor != 0 && !value.isNull() ? HistoryAlarmValueText(raw, divisor)
                                                   : QString());
    }
    return out;
}

TAlarmRows AlarmRowsOf(const DataSet& data)
{
    TAlarmRows out;
    out.Fields = data.FieldNames();
    // The walk goes through a copy because data is const; each row holds FieldCount values in
    // field order, from the first record.
    DataSet walk = data;
    for (walk.First(); !walk.Eof(); walk.Next()) {
        QVariantList row;
        row.reserve(walk.FieldCount());
        for (int i = 0; i < walk.FieldCount(); ++i)
            row.append(walk.Value(i));
        out.Rows.push_back(std::move(row));
    }
    return out;
}

TAlarmRows AlarmRowsOf(const QAbstractItemModel& shown)
{
    // The field names are the data set's, under any sorting proxy (whose own
    // header shows the translated titles).
    const QAbstractItemModel* names = &shown;
    // Unwraps every proxy down to the bottom model for the header names and stops at a proxy with
    // no source; the values below still come from shown, so they keep its sort order.
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(names)) {
        if (!proxy->sourceModel())
            break;
        names = proxy->sourceModel();
    }
    TAlarmRows out;
    const int columns = shown.columnCount();
    for (int c = 0; c < columns; ++c)
        out.Fields << names->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const int count = shown.rowCount();
    out.Rows.reserve(std::size_t(count));
    for (int r = 0; r < count; ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(shown.index(r, c).data(Qt::EditRole));
        out.Rows.push_back(std::move(row));
    }
    return out;
}

QString AlarmExportCaption(TAlarmListKind kind)
{
    return kind == TAlarmListKind::History ? QStringLiteral("HFC历史告警")
                                           : QStringLiteral("HFC当前告警");
}

QString HistoryAlarmValueText(qint64 raw, qint64 divisor)
{
    // For example, raw -3 and divisor 2 give "-1.5"; a divisor of 0 gives an empty text and so
    // never divides by zero.
    if (divisor == 0)
        return {};
    return QString::number(double(raw) / double(divisor), 'g', 15);
}

void PrepareAlarmPrintSheet(TExcelApp& app, const QString& title)
{
    TSheet& sheet = app.ActiveSheet();
    SetWidths(sheet, PrintWidths);
    // Rows 1 and 2 are laid out here; the rows themselves come later through SetPrintRows.
    sheet.ColumnFormat(ValueColumn).Align = TSheetAlign::Left;
    TitleRow(
        sheet, title.trimmed(),
        GetUserMessage(QStringLiteral("cs_SetHistoryPrintTitle_fontname"), QStringLiteral("宋体")));
    // Set after TitleRow, which leaves the font size alone.
    sheet.CellFormat(1, 1).FontSize = 22;
    for (int c = 1; c <= Columns; ++c)
        sheet.SetText(2, c,
                      GetUserMessage(QString::fromLatin1(Headings[c - 1].Key),
                                     QString::fromUtf16(Headings[c - 1].Default)));
    sheet.RowFormat(2).Bold = true;
    for (int c = 1; c <= Columns; ++c)
        sheet.SetPrintSamples(c, AlarmPrintSamples(c, English()));
    // The title and headings head every printed page.
    sheet.Page().RepeatFirstRow = 1;
    sheet.Page().RepeatLastRow = 2;
}

// No headings here: ExportAlarmQuery writes the query's own column names into the workbook;
// columns 7 and 9 are left-aligned.
void PrepareAlarmExportSheet(TExcelApp& app, const QString& title)
{
    TSheet& sheet = app.ActiveSheet();
    SetWidths(sheet, ExportWidths);
    sheet.ColumnFormat(ValueColumn).Align = TSheetAlign::Left;
    sheet.ColumnFormat(9).Align = TSheetAlign::Left;
    TitleRow(sheet, title,
             GetUserMessage(QStringLiteral("cs_SetHistoryExportTiTle_fontname"),
                            QStringLiteral("宋体")));
}

namespace {

// The width a value needs as the workbook shows it; whole numbers by their
// digits, without making their text.
double ShownWidth(const QVariant& v)
{
    // Digits are counted without making text: a minus sign adds one, and the first division comes
    // before negating, so the most negative integer cannot overflow. For example, -1234 starts at
    // 2, n becomes 123, and the loop adds 3, giving 5.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        qint64 n = v.toLongLong();
        double digits = n < 0 ? 2 : 1;
        for (n = n < 0 ? -(n / 10) : n / 10; n > 0; n /= 10)
            ++digits;
        return digits;
    }
    case QMetaType::Double:
        return TextWidthUnits(QString::number(v.toDouble(), 'g', 15));
    default:
        return TextWidthUnits(v.toString());
    }
}

} // namespace

bool ExportAlarmQuery(TExcelApp& app, QSqlQuery& query, int sheetRows)
{
    try {
        TSheet& sheet = app.ActiveSheet();
        TXlsxWriter& writer = app.OpenStream();
        writer.SetRowLimit(sheetRows);
        // The title row goes out first, then the field names as the heading, then each record;
        // every width starts at the width of its name.
        writer.WriteSheet(sheet);
        const QSqlRecord record = query.record();
        const int columns = record.count();
        std::vector<double> fit(std::size_t(columns), 0.0);
        QVariantList names;
        for (int c = 0; c < columns; ++c) {
            names << record.fieldName(c);
            fit[c] = TextWidthUnits(record.fieldName(c));
        }
        writer.AppendHeading(names);
        // The rows are read here, on the thread of the query's connection,
        // and written on the pipe's thread: the database and the workbook
        // each take about half of the time.
        TRowPipe pipe([&writer, &fit](const QVariantList& row) {
            for (qsizetype c = 0; c < row.size(); ++c)
                if (!row[c].isNull())
                    fit[std::size_t(c)] = std::max(fit[std::size_t(c)], ShownWidth(row[c]));
            writer.AppendRow(row);
        });
        while (query.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                QVariant v = query.value(c);
                // Byte arrays become UTF-8 text and empty texts become nulls before a row is
                // pushed, so ShownWidth and AppendRow see only these forms.
                if (v.typeId() == QMetaType::QByteArray)
                    v = QString::fromUtf8(v.toByteArray());
                // An empty text leaves its cell empty, as a null does.
                if (v.typeId() == QMetaType::QString &&
                    static_cast<const QString*>(v.constData())->isEmpty())
                    v = QVariant();
                row.append(std::move(v));
            }
            pipe.Push(std::move(row));
        }
        // fit is read only after Finish, since the pipe's callback writes to it.
        pipe.Finish();
        if (query.lastError().isValid())
            throw DbError(SqlErrorText(query.lastError()));
        // The result's columns take the widths their contents need.
        for (int c = 0; c < columns; ++c) {
            // The widest content plus one, rounded up and capped at 255; for example, a widest
            // text of 17.3 units gives 19.
            const double width = std::min(255.0, std::ceil(fit[c] + 1.0));
            writer.SetColumnWidth(c + 1, width);
            // Set on both the writer and the sheet, so the sheet's layout keeps the widths that
            // were written.
            sheet.SetColumnWidth(c + 1, width);
        }
        app.FinishStream();
        return true;
    } catch (const std::exception& e) {
        // Any std::exception is caught here; the text comes from TSheetError or DbError when the
        // exception is one of them, and from what() otherwise.
        const QString text =
            dynamic_cast<const TSheetError*>(&e) ? static_cast<const TSheetError&>(e).text()
            : dynamic_cast<const DbError*>(&e)   ? static_cast<const DbError&>(e).text()
                                                 : QString::fromUtf8(e.what());
        if (app.Active())
            AbandonExcel(app);
        WriteLog(text, QStringLiteral("Excel导出出错"));
        return false;
    }
}

bool WriteHistoryPrintRows(TExcelApp& app, const TAlarmRows& rows)
{
    return WritePrintRows(app, rows, TAlarmListKind::History);
}

bool WriteCurrentPrintRows(TExcelApp& app, const TAlarmRows& rows)
{
    return WritePrintRows(app, rows, TAlarmListKind::Current);
}
