// Draws a sheet model page by page with QPainter, as the spreadsheet prints
// it: the page set-up's margins, the header and footer centred with their
// page codes, grid lines, the repeated rows at the top of every page, and
// the used columns centred when asked. A sheet wider than the page is scaled
// down to the page's width so that every row prints whole on one page.
#pragma once

#include "notify/sheets/sheetmodel.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>

#include <vector>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

// Column width in character units -> points.
double ColumnWidthPoints(double width);

// The text of a header or footer code for one page ("&P" the page, "&N" the
// page count, "&D" and "&T" today's date and time, "&&" an ampersand).
QString ExpandPageCodes(const QString& code, int page, int pageCount);

// The font a cell style prints with (the sheet's font names mapped to fonts
// this system has).
QFont SheetFont(const QString& name, double points);

class TSheetPrinter
{
public:
    explicit TSheetPrinter(const TSheet& sheet);

    // Lays the sheet out on pages of the given size in points (A4 portrait
    // when not called).
    void Layout(QSizeF pagePoints);
    int PageCount() const { return int(Pages.size()); }
    // The sheet rows printed on a page (0-based page), repeated rows first.
    const std::vector<int>& PageRows(int page) const { return Pages.at(page); }
    // The factor the sheet is drawn at (1, or less when it is wider than the page).
    double Scale() const { return Factor; }

    // Draws one page; the painter's unit is the point, set by scaling a
    // device of deviceDpi dots an inch (fonts are sized for that device).
    void DrawPage(QPainter& painter, int page, double deviceDpi = 72) const;
    // Lays out on the device's page and draws every page; returns the page
    // count. The device's own margins are set to 0 (the sheet has its own).
    int Print(QPagedPaintDevice& device);
    // The same on a printer (also full page).
    int Print(QPrinter& printer);

private:
    int PrintOn(QPagedPaintDevice& device, double dpiX, double dpiY);
    QRectF CellRect(int page, int rowIndex, int column, int* rowSpan, int* columnSpan) const;

    const TSheet& Sheet;
    QSizeF PageSize;
    double Factor = 1;
    int Columns = 0;
    std::vector<double> ColumnLeft; // points from the sheet's left edge, unscaled; one extra
    std::vector<std::vector<int>> Pages;
};
