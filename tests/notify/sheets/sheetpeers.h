// The real readers of what the sheet layer writes: openpyxl for workbooks and
// pdftotext for printed pages.
#pragma once

#include "notify/sheets/excelapp.h"
#include "notify/sheets/sheetdesk.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

// The workbook at path as openpyxl reads it:
//   cells: {"A1": value, ...} (numbers as numbers, texts as texts),
//   types: {"A1": "s"|"n"|...}, merges: ["A1:I1"], widths: {"A": w},
//   heights: {"1": h}, fonts: {"A1": [name, size, bold]}, align: {"A1": h},
//   header, footer (centre texts), grid, hcenter, margins {left, right, top,
//   bottom, header, footer} in inches, titles (print title rows), maxrow.
// An empty object when openpyxl cannot read it (the test then fails).
QJsonObject ReadWorkbook(const QString& path);

// Every worksheet of the workbook at path, in order: {"name": title, "rows":
// [[value, ...], ...]} with the rows up to the last one used (an empty cell
// is null). An empty array when openpyxl cannot read it.
QJsonArray ReadWorkbookSheets(const QString& path);

// Starts app on a one-cell workbook; streamed, its rows also go through the
// writer's private file, as a long export's do.
void StartOneCellWorkbook(TExcelApp& app, bool streamed);

// The text of each page of a PDF (pdftotext -layout, split at form feeds).
QStringList PdfPages(const QString& path);

// A desk that answers without windows: a scripted file name ("" cancels),
// a preview that prints to a PDF file (or closes, or fails).
class TTestSheetDesk : public ISheetDesk
{
public:
    enum class Preview { Print, Close, Fail };

    QString SaveAs;
    Preview PreviewAnswer = Preview::Print;
    QString PdfFile; // where a printed preview goes, when set

    QString ChooseSaveFile(const QString& title, const QString& filter) override;
    // The sheet kept is the one shown with its print rows written in (once
    // they are all read).
    bool PrintPreview(const TSheet& sheet, std::shared_ptr<const TSheetRowSpool> rows,
                      const QString& caption) override;

    int SaveAsked() const;
    int PreviewsShown() const;
    QString LastTitle() const;
    QString LastFilter() const;
    QString LastCaption() const;
    std::optional<TSheet> LastSheet() const;
    bool OnUiThread() const;
    // Whether a wait window was up when the save dialog or the preview was asked for.
    bool WaitShownAtDialog() const;

private:
    mutable std::mutex Mutex;
    int Saves = 0;
    int Previews = 0;
    QString Title, Filter, Caption;
    std::optional<TSheet> Sheet;
    bool AllOnUi = true;
    bool WaitShown = false;
};
