#include "tests/notify/sheets/sheetpeers.h"

#include "core/ui/hintfrm.h"
#include "core/ui/uithread.h"
#include "notify/sheets/sheetprint.h"
#include "notify/sheets/sheetspool.h"
#include "notify/sheets/xlsxwriter.h"

#include <QApplication>
#include <QJsonDocument>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>

namespace {

const char* ReaderScript = R"PY(
import json, sys
import openpyxl
from openpyxl.utils import get_column_letter
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
out = {"cells": {}, "types": {}, "fonts": {}, "align": {}, "widths": {}, "heights": {}}
for row in ws.iter_rows():
    for c in row:
        if c.value is None:
            continue
        out["cells"][c.coordinate] = c.value
        out["types"][c.coordinate] = c.data_type
        out["fonts"][c.coordinate] = [c.font.name, c.font.sz, bool(c.font.b)]
        out["align"][c.coordinate] = c.alignment.horizontal
for key, d in ws.column_dimensions.items():
    if d.width is not None:
        for i in range(d.min or 0, (d.max or 0) + 1):
            if i > 0:
                out["widths"][get_column_letter(i)] = d.width
        out["widths"][key] = d.width
for key, d in ws.row_dimensions.items():
    if d.height is not None:
        out["heights"][str(key)] = d.height
out["merges"] = sorted(str(r) for r in ws.merged_cells.ranges)
out["header"] = ws.oddHeader.center.text
out["footer"] = ws.oddFooter.center.text
out["grid"] = bool(ws.print_options.gridLines)
out["hcenter"] = bool(ws.print_options.horizontalCentered)
m = ws.page_margins
out["margins"] = {"left": m.left, "right": m.right, "top": m.top, "bottom": m.bottom,
                  "header": m.header, "footer": m.footer}
out["titles"] = ws.print_title_rows
out["maxrow"] = ws.max_row
json.dump(out, sys.stdout, ensure_ascii=False)
)PY";

const char* SheetsScript = R"PY(
import json, sys
import openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
out = []
for ws in wb.worksheets:
    rows = [list(r) for r in ws.iter_rows(values_only=True)]
    while rows and all(v is None for v in rows[-1]):
        rows.pop()
    out.append({"name": ws.title, "rows": rows})
json.dump(out, sys.stdout, ensure_ascii=False)
)PY";

bool AWaitWindowIsShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmHint*>(w) && w->isVisible())
            return true;
    return false;
}

QByteArray RunPython(const char* script, const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning("openpyxl: %s", p.readAllStandardError().constData());
        return {};
    }
    return p.readAllStandardOutput();
}

} // namespace

QJsonArray ReadWorkbookSheets(const QString& path)
{
    return QJsonDocument::fromJson(RunPython(SheetsScript, path)).array();
}

QJsonObject ReadWorkbook(const QString& path)
{
    return QJsonDocument::fromJson(RunPython(ReaderScript, path)).object();
}

QStringList PdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString TTestSheetDesk::ChooseSaveFile(const QString& title, const QString& filter)
{
    std::lock_guard lock(Mutex);
    ++Saves;
    Title = title;
    Filter = filter;
    AllOnUi = AllOnUi && ui::IsUiThread();
    WaitShown = WaitShown || AWaitWindowIsShown();
    return SaveAs;
}

bool TTestSheetDesk::PrintPreview(const TSheet& sheet, std::shared_ptr<const TSheetRowSpool> rows,
                                  const QString& caption)
{
    const bool waitShown = AWaitWindowIsShown();
    TSheet whole = sheet;
    if (rows) {
        rows->WaitFinished();
        const int below = sheet.LastRow() + 1;
        qint64 i = 0;
        for (const QStringList& row : rows->Read(0, rows->Count())) {
            for (int c = 0; c < row.size(); ++c)
                if (!row[c].isEmpty())
                    whole.SetText(int(below + i), c + 1, row[c]);
            ++i;
        }
    }
    {
        std::lock_guard lock(Mutex);
        ++Previews;
        Caption = caption;
        Sheet = whole;
        AllOnUi = AllOnUi && ui::IsUiThread();
        WaitShown = WaitShown || waitShown;
    }
    if (PreviewAnswer == Preview::Fail)
        throw TSheetError(QStringLiteral("no printer"));
    if (PreviewAnswer == Preview::Close)
        return false;
    if (!PdfFile.isEmpty()) {
        QPdfWriter pdf(PdfFile);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        TSheetPrinter printer(sheet, rows);
        printer.Print(pdf);
    }
    return true;
}

int TTestSheetDesk::SaveAsked() const
{
    std::lock_guard lock(Mutex);
    return Saves;
}
int TTestSheetDesk::PreviewsShown() const
{
    std::lock_guard lock(Mutex);
    return Previews;
}
QString TTestSheetDesk::LastTitle() const
{
    std::lock_guard lock(Mutex);
    return Title;
}
QString TTestSheetDesk::LastFilter() const
{
    std::lock_guard lock(Mutex);
    return Filter;
}
QString TTestSheetDesk::LastCaption() const
{
    std::lock_guard lock(Mutex);
    return Caption;
}
std::optional<TSheet> TTestSheetDesk::LastSheet() const
{
    std::lock_guard lock(Mutex);
    return Sheet;
}
bool TTestSheetDesk::WaitShownAtDialog() const
{
    std::lock_guard lock(Mutex);
    return WaitShown;
}

bool TTestSheetDesk::OnUiThread() const
{
    std::lock_guard lock(Mutex);
    return AllOnUi;
}

void StartOneCellWorkbook(TExcelApp& app, bool streamed)
{
    StartExcel(app);
    app.ActiveSheet().SetValue(1, 1, QStringLiteral("告警"));
    if (streamed) {
        TXlsxWriter& writer = app.OpenStream();
        writer.WriteSheet(app.ActiveSheet());
        writer.AppendRow({1, 2});
        app.FinishStream();
    }
}
