// The spreadsheet session of one job: a workbook of one active sheet held in
// memory, named by a caption, laid out by the sheet writers and then shown
// in the print preview or saved to a file the operator names.
//
// A job calls, in this order: StartExcel; SetExcelCaption; the sheet's layout
// routines and SetupExcelPage; its data routines; PrintExcel or SaveExcel;
// QuitExcel. Layout failures (TSheetError) pass to the job. The data
// routines and SaveExcel catch their failures, abandon the session, write one
// daily-log line under a source of their own and answer false; after that,
// and after QuitExcel, every call on the session fails.
#pragma once

#include "notify/sheets/sheetmodel.h"
#include "notify/sheets/sheetspool.h"
#include "notify/sheets/xlsxwriter.h"

#include <QString>

#include <functional>

#include <memory>

// Refused: the file chosen is one the program holds; nothing was written.
enum class TSaveOutcome { Saved, Cancelled, Refused, Failed };

class TExcelApp
{
public:
    TExcelApp();
    ~TExcelApp(); // discards whatever was not saved
    TExcelApp(const TExcelApp&) = delete;
    TExcelApp& operator=(const TExcelApp&) = delete;

    bool Active() const { return Sheet != nullptr; }
    // The active sheet; throws TSheetError when the session is closed.
    TSheet& ActiveSheet();

    QString Caption() const { return Title; }

    // A data routine that streams a large result writes the workbook file
    // itself while it reads (OpenStream .. FinishStream); SaveExcel then
    // only puts that file under the chosen name. The file is the session's
    // own, in the temporary folder; SaveExcel writes a workbook laid out
    // whole there too.
    TXlsxWriter& OpenStream(bool constantMemory = true);
    void FinishStream();
    bool Streamed() const { return StreamDone; }

    // Rows printed below the active sheet's own: a long list's, kept in a
    // spool (maybe still being read) rather than in the sheet.
    void SetPrintRows(std::shared_ptr<const TSheetRowSpool> rows) { Spooled = std::move(rows); }
    std::shared_ptr<const TSheetRowSpool> PrintRows() const { return Spooled; }

    // The system's error number of the failed save (or of the streamed
    // workbook's own file), 0 when there was none or its failure was no
    // system error.
    int SaveFailure() const { return SaveError; }

private:
    friend bool StartExcel(TExcelApp& app);
    friend void SetExcelCaption(TExcelApp& app, const QString& text);
    friend void QuitExcel(TExcelApp& app);
    friend TSaveOutcome SaveExcel(TExcelApp& app, const std::function<void()>& fileChosen);
    void Discard();

    std::unique_ptr<TSheet> Sheet;
    QString Title;
    bool DisplayAlerts = true;
    std::unique_ptr<TXlsxWriter> Stream;
    QString StreamFile;
    bool StreamDone = false;
    std::shared_ptr<const TSheetRowSpool> Spooled;
    int SaveError = 0;
};

// A new, empty workbook with its first sheet active. False when no session
// can be started (the job then ends at once).
bool StartExcel(TExcelApp& app);
void SetExcelCaption(TExcelApp& app, const QString& text);
// Page set-up of the active sheet: the header and footer centred, margins
// header 0.5 cm, footer 0.3 cm, top 1.5 cm, bottom 1.0 cm, left and right
// 0.1 cm, centred horizontally, grid lines as the flag says.
void SetupExcelPage(TExcelApp& app, const QString& header, const QString& footer,
                    bool printGridLines);
// Shows the print preview of the active sheet (and its print rows) and
// returns when the operator closes it: true when they printed from it. A
// preview or print that failed, or print rows that could not all be read,
// throw TSheetError.
bool PrintExcel(TExcelApp& app);
// The name a workbook is saved under for the name chosen: trimmed of blanks
// around the whole path, ".xlsx" added when it has no extension; empty for
// none.
QString ExportFileName(const QString& chosen);
// Asks for a file (*.xlsx) and saves the workbook under ExportFileName of the
// name chosen, replacing a file of that name without a question. A name that
// reaches a file the program holds (filedialog::RefusalFor, judged before
// the file is written and again as it is replaced) is Refused with a box
// saying so, and nothing is written. Failed: the session is abandoned, the
// failure logged (with the system's error in English) under the text of
// "cs_SaveExcel_error" and its error number kept (SaveFailure); no part of
// the file is left. The workbook goes first into a part beside the file,
// created new (newfile.h): whatever is put at the part's name meanwhile fails
// the save (EEXIST) rather than being followed or written over. fileChosen
// (when given) is called once the operator has chosen the file, before it is
// written.
TSaveOutcome SaveExcel(TExcelApp& app, const std::function<void()>& fileChosen = {});
// Closes the workbook without saving and ends the session.
void QuitExcel(TExcelApp& app);
// The clean-up after a caught failure; the steps of QuitExcel.
void AbandonExcel(TExcelApp& app);

// A margin given in centimetres, in points (the station divides by 0.035).
double CentimetresToPoints(double cm);
