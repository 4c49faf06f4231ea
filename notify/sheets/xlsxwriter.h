// Writes a sheet model as an .xlsx workbook (libxlsxwriter).
//
// Texts are always written as strings, so a text that starts with "=", "+",
// "-" or "@" is never taken for a formula. Large results are streamed: after
// the sheet's own rows, AppendRow adds rows one at a time, and in constant
// memory mode only the current row is held. A result longer than a sheet
// holds goes on onto further worksheets of the same layout, each headed by
// the heading row (AppendHeading).
#pragma once

#include "notify/sheets/sheetmodel.h"

#include <QString>
#include <QVariantList>

#include <map>
#include <memory>
#include <vector>

class TXlsxWriter
{
public:
    // A workbook to be written to path when closed, by the library, which
    // opens path as it finds it (links followed): a name nobody else can put
    // a link at, such as a temporary file of this process. Constant memory mode
    // needs every row written in order; WriteSheet falls back to the normal
    // mode when the sheet has a merge over several rows.
    explicit TXlsxWriter(const QString& path, bool constantMemory = true);
    ~TXlsxWriter(); // a writer that was not closed leaves no file behind
    TXlsxWriter(const TXlsxWriter&) = delete;
    TXlsxWriter& operator=(const TXlsxWriter&) = delete;

    // The sheet's layout, page set-up and cells. Once, before anything else.
    // The sheet must outlive the writer (appended rows take its column styles).
    void WriteSheet(const TSheet& sheet);
    // One row below everything written so far, values from column 1; a null
    // value leaves its cell empty. On a full sheet the row starts a further
    // worksheet below the heading row, or throws TSheetError when there is
    // no heading row.
    void AppendRow(const QVariantList& values);
    // A row appended as AppendRow does that also heads every further sheet.
    void AppendHeading(const QVariantList& values);
    int NextRow() const { return Next; }
    // The rows a worksheet holds (the format's limit unless set lower).
    void SetRowLimit(int rows);
    // The worksheets written so far.
    int SheetCount() const { return int(Sheets.size()); }
    // A column width set after the rows (a fitted width), on every sheet.
    void SetColumnWidth(int column, double width);
    // Finishes the file; throws TSheetError when it cannot be written.
    void Close();

private:
    struct Book;
    void Begin(bool constantMemory);
    void AddWorksheet();
    void SetupWorksheet(bool first);
    void WriteRow(const QVariantList& values);
    void WriteCell(int row, int column, const QVariant& value, const TCellStyle& style);
    void WriteCell(int row, int column, const QVariant& value, void* format);
    void* Format(const TCellStyle& style);

    QString Path;
    bool ConstantMemory;
    std::unique_ptr<Book> W;
    const TSheet* Sheet = nullptr;
    std::vector<void*> ColumnFormats; // by column, for rows in their columns' style
    std::vector<void*> Sheets;        // the worksheets, the one written last at the back
    QVariantList Heading;
    int HeadingRow = 0; // where the heading stands on the first sheet
    int RowLimit = TSheet::MaxRow;
    int Next = 1;
    bool Closed = false;
};

// The whole sheet as a workbook in a file created new at path (newfile.h):
// a link or file already at path fails it (EEXIST), nothing is followed or
// written over. Throws TSheetError.
void SaveSheetAsXlsx(const TSheet& sheet, const QString& path);

// A text as a workbook cell can hold it: characters XML cannot carry are
// dropped and the text is cut to the cell limit of 32767 characters.
QString CellSafeText(const QString& text);

// The header or footer code of a text shown centred: "&C" and the text,
// whose own codes ("&P", "&&", ...) stand as they are.
QString CenteredHeaderCode(const QString& text);

// Approximate width, in character units, that a text needs (CJK counts two).
double TextWidthUnits(const QString& text);
