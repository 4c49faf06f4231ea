// Writes a sheet model as an .xlsx workbook of one worksheet (libxlsxwriter).
//
// Texts are always written as strings, so a text that starts with "=", "+",
// "-" or "@" is never taken for a formula. Large results are streamed: after
// the sheet's own rows, AppendRow adds rows one at a time, and in constant
// memory mode only the current row is held.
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
    // A workbook to be written to path when closed. Constant memory mode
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
    // value leaves its cell empty.
    void AppendRow(const QVariantList& values);
    int NextRow() const { return Next; }
    // A column width set after the rows (a fitted width).
    void SetColumnWidth(int column, double width);
    // Finishes the file; throws TSheetError when it cannot be written.
    void Close();

private:
    struct Book;
    void Begin(bool constantMemory);
    void WriteCell(int row, int column, const QVariant& value, const TCellStyle& style);
    void WriteCell(int row, int column, const QVariant& value, void* format);
    void* Format(const TCellStyle& style);

    QString Path;
    bool ConstantMemory;
    std::unique_ptr<Book> W;
    const TSheet* Sheet = nullptr;
    std::vector<void*> ColumnFormats; // by column, for rows in their columns' style
    int Next = 1;
    bool Closed = false;
};

// The whole sheet as a workbook at path; throws TSheetError.
void SaveSheetAsXlsx(const TSheet& sheet, const QString& path);

// A text as a workbook cell can hold it: characters XML cannot carry are
// dropped and the text is cut to the cell limit of 32767 characters.
QString CellSafeText(const QString& text);

// The header or footer code of a text shown centred: "&C" and the text,
// whose own codes ("&P", "&&", ...) stand as they are.
QString CenteredHeaderCode(const QString& text);

// Approximate width, in character units, that a text needs (CJK counts two).
double TextWidthUnits(const QString& text);
