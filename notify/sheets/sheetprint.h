// Draws a sheet model page by page with QPainter, as the spreadsheet prints
// it: the page set-up's margins, the header and footer centred with their
// page codes, grid lines, the repeated rows at the top of every page, and
// the used columns centred when asked. A sheet wider than the page is scaled
// down to the page's width so that every row prints whole on one page.
//
// A long list prints from a row spool: its rows follow the sheet's own rows
// in their columns' styles and the default height, so their pages are laid
// out by count alone and each page reads just its rows when it is drawn.
#pragma once

#include "notify/sheets/sheetmodel.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

class TSheetRowSpool;

class QPaintDevice;
class QPainter;
class QPagedPaintDevice;
class QPrinter;

// A column's width is counted in units of the widest digit of the sheet's
// default font at 11 points, as this system draws that font; a column then
// holds as many digits as its width says, beside its padding (the text's
// margin on either side and a point to spare).
constexpr double CellMargin = 2;                   // points, each side, unscaled
constexpr double CellPadding = 2 * CellMargin + 1; // points
// The unit in points for a sheet whose default font is named fontName.
double SheetUnitPoints(const QString& fontName);
// Column width in units -> points, for a unit of unitPoints.
double ColumnWidthPoints(double width, double unitPoints);

// The text of a header or footer code for one page ("&P" the page, "&N" the
// page count, "&D" and "&T" today's date and time, "&&" an ampersand).
QString ExpandPageCodes(const QString& code, int page, int pageCount);

// The font a cell style prints with (the sheet's font names mapped to fonts
// this system has).
QFont SheetFont(const QString& name, double points);

// A cell text as DrawPage draws it: the font set on the painter, the
// rectangle it is laid out in (the cell less its margins) in the painter's
// units at that moment (PerPoint of them a point), and the device drawn on
// (whose resolution the font is sized for).
struct TPrintedCell
{
    int Page = 0;
    int Row = 0;
    int Column = 0;
    QString Text;
    QFont Font;
    QRectF Inner;
    double PerPoint = 1;
    const QPaintDevice* Device = nullptr;
};

class TSheetPrinter
{
public:
    // rows, when given, print below the sheet's own rows.
    explicit TSheetPrinter(const TSheet& sheet, std::shared_ptr<const TSheetRowSpool> rows = {});

    // Lays the sheet out on pages of the given size in points (A4 portrait
    // when not called).
    void Layout(QSizeF pagePoints);
    // The pages of the rows readable now; all pages once the spool is
    // finished (Complete).
    int PageCount() const;
    bool Complete() const;
    // The sheet rows printed on a page (0-based page), repeated rows first;
    // the spool's row i is sheet row OwnRows() + 1 + i.
    std::vector<int> PageRows(int page) const;
    int OwnRows() const { return OwnLast; }
    // The factor the sheet is drawn at (1, or less when it is wider than the page).
    double Scale() const { return Factor; }
    // A column's printed width in points before the scale: its width in
    // units, widened to hold the sheet's own texts in that column and its
    // print samples. A text that still does not fit (in a merged range, or
    // a spooled value longer than any sample) is drawn smaller to fit its
    // cell, so no cell is cut and every row keeps its height.
    double ColumnPoints(int column) const;

    // Called with every cell text DrawPage draws (for checks of the pages).
    void WatchCells(std::function<void(const TPrintedCell&)> watch) { Watch = std::move(watch); }

    // Draws one page; the painter's unit is the point, set by scaling a
    // device of deviceDpi dots an inch (fonts are sized for that device).
    void DrawPage(QPainter& painter, int page, double deviceDpi = 72) const;
    // Lays out on the device's page and draws every page, once the spool is
    // finished; returns the page count. The device's own margins are set to
    // 0 (the sheet has its own).
    int Print(QPagedPaintDevice& device);
    // The same on a printer (also full page).
    int Print(QPrinter& printer);
    // The given pages (0-based, in order) on a printer, laid out on its
    // page; stops between pages when stop is requested. done(n) after each
    // page. Returns the pages printed.
    int Print(QPrinter& printer, const std::vector<int>& pages, std::stop_token stop = {},
              const std::function<void(int)>& done = {});

private:
    int PrintOn(QPagedPaintDevice& device, double dpiX, double dpiY, const std::vector<int>* pages,
                std::stop_token stop, const std::function<void(int)>& done);
    QRectF CellRect(const std::vector<int>& rows, int rowIndex, int column, int* rowSpan,
                    int* columnSpan) const;
    qint64 SpoolRows() const;
    // Per column (from 1) the points its widest own text or sample needs.
    std::vector<double> TextNeeds() const;

    const TSheet& Sheet;
    std::shared_ptr<const TSheetRowSpool> Rows;
    QSizeF PageSize;
    double Factor = 1;
    int Columns = 0;
    int OwnLast = 0;
    std::vector<double> ColumnLeft; // points from the sheet's left edge, unscaled; one extra
    std::function<void(const TPrintedCell&)> Watch;
    std::vector<std::vector<int>> Pages; // of the sheet's own rows
    // The spool's rows: how many fit below the own rows on their last page,
    // how many on each further page, and the rows repeated there.
    qint64 FirstFit = 0;
    qint64 PerPage = 1;
    std::vector<int> Repeat;
};

// The pages a print dialog's choice names (0-based, in order): all of
// count, the current page, or the page ranges entered (1-based there),
// those beyond count left out.
std::vector<int> ChosenPages(const QPrinter& printer, int current, int count);
