// The print preview of a sheet: A4 portrait, one page at a time, each page
// drawn by the sheet printer when it is shown, so a list of a million rows
// opens at its first page and holds one page image. Rows that are still
// being read (a row spool) add pages as they come; printing waits until
// they are all read. The print dialog's choice (all, a page range, the
// current page) is printed on a thread of its own while the window stays
// responsive; the dialog accepts once it has printed.
#pragma once

#include "notify/sheets/sheetmodel.h"
#include "notify/sheets/sheetprint.h"

#include <QDialog>
#include <QImage>
#include <QPrinter>

#include <atomic>
#include <memory>
#include <thread>

class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTimer;
class TSheetRowSpool;

class TSheetPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    TSheetPreviewDialog(const TSheet& sheet, std::shared_ptr<const TSheetRowSpool> rows,
                        const QString& caption, QWidget* parent = nullptr);
    TSheetPreviewDialog(const TSheet& sheet, const QString& caption, QWidget* parent = nullptr);
    ~TSheetPreviewDialog() override;

    int CurrentPage() const { return Current; } // 0-based
    int PageCount() const;
    bool Complete() const;
    // Shows a page (0-based), clamped to the pages there are.
    void ShowPage(int page);
    // Draws the given pages (0-based) on the dialog's printer on the print
    // thread; the dialog accepts when they are printed. A file to print to
    // that the program holds is refused with a box, and nothing is printed.
    void PrintPages(std::vector<int> pages);
    bool Printing() const { return PrintThread.joinable() && !PrintEnded; }
    // The failure of the last print, empty when there was none.
    QString PrintError() const { return PrintFailure; }
    QPrinter* printer() { return &Target; }
    // What the preview shows and prints.
    const TSheet& PrintedSheet() const { return Sheet; }
    std::shared_ptr<const TSheetRowSpool> PrintedRows() const { return Rows; }
    // How many page images were drawn for the screen (one per page shown).
    int PagesDrawn() const { return Drawn; }
    // Closed while printing, the pages not yet drawn are dropped.
    void reject() override;

signals:
    // The first page is painted on screen.
    void firstPageShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build(const QString& caption);
    void Refresh();
    void UpdateState();
    void Zoom(double factor);
    void FitWidth();
    void PrintClick();
    void PrintEndedOnUi();
    QSize PagePixels() const;
    const QImage& PageImage();
    void StopPrinting();

    TSheet Sheet;
    std::shared_ptr<const TSheetRowSpool> Rows;
    TSheetPrinter Pages;
    QPrinter Target;
    int Current = 0;
    double Scale = 1; // screen pixels per point
    bool Fitting = true;
    QImage Image;
    int ImagePage = -1;
    double ImageScale = 0;
    int Drawn = 0;
    bool FirstShown = false;

    QPushButton* BtnFirst;
    QPushButton* BtnPrevious;
    QSpinBox* PageBox;
    QLabel* LblCount;
    QPushButton* BtnNext;
    QPushButton* BtnLast;
    QPushButton* BtnZoomOut;
    QPushButton* BtnZoomIn;
    QPushButton* BtnFitWidth;
    QPushButton* BtnPrint;
    QPushButton* BtnClose;
    QScrollArea* Area;
    QWidget* Canvas;
    QLabel* LblState;
    QTimer* Poll;

    std::jthread PrintThread;
    std::atomic<int> PrintedPages{0};
    int PrintTotal = 0;
    bool PrintEnded = false;
    QString PrintFailure;
};
