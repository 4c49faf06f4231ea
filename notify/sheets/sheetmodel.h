// The sheet model: one worksheet held in memory, as the sheet writers lay it
// out (cells, merges, widths, heights, fonts, alignment, page set-up). The
// workbook writer saves it as .xlsx and the sheet printer draws it page by
// page; both read it only through this interface.
//
// Rows and columns count from 1 (column 1 is A). Widths are in the
// spreadsheet's character units, heights and margins in points.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

// A failure of the sheet layer (an address out of range, a file that cannot
// be written, an operation on a session that is closed).
class TSheetError : public std::runtime_error
{
public:
    // systemError: the system's error number behind the failure, 0 when none.
    explicit TSheetError(const QString& message, int systemError = 0)
        : std::runtime_error(message.toStdString()), Text(message), Code(systemError)
    {
    }
    QString text() const { return Text; }
    int SystemError() const { return Code; }

private:
    QString Text;
    int Code;
};

// Horizontal alignment. General puts numbers to the right and text to the left.
enum class TSheetAlign { General, Left, Center, Right };

// True for a value the sheet treats as a number: the workbook stores it as
// one and General alignment puts it to the right. A NaN or an infinity is
// text, as the workbook cannot hold it as a number.
bool IsSheetNumber(const QVariant& value);

// The alignment constants of the spreadsheet object model (left -4131,
// centre -4108, right -4152); anything else is General.
TSheetAlign AlignFromConstant(int constant);

// Format settings; an unset one falls back to the row's, then the column's,
// then the sheet's default.
struct TSheetFormat
{
    std::optional<QString> FontName;
    std::optional<double> FontSize;
    std::optional<bool> Bold;
    std::optional<TSheetAlign> Align;

    // This format with the unset settings taken from under.
    TSheetFormat Over(const TSheetFormat& under) const;
    bool operator==(const TSheetFormat&) const = default;
};

// A format with every setting resolved.
struct TCellStyle
{
    QString FontName;
    double FontSize = 11;
    bool Bold = false;
    TSheetAlign Align = TSheetAlign::General;
    bool operator==(const TCellStyle&) const = default;
};

struct TCellRange
{
    int FirstRow = 0;
    int FirstColumn = 0;
    int LastRow = 0;
    int LastColumn = 0;
    bool Contains(int row, int column) const
    {
        return row >= FirstRow && row <= LastRow && column >= FirstColumn && column <= LastColumn;
    }
};

// Page set-up: the header and footer texts use the spreadsheet's codes
// ("&P" the page number, "&N" the page count, "&&" an ampersand).
struct TPageSetup
{
    QString CenterHeader;
    QString CenterFooter;
    double HeaderMargin = 0.3 * 72; // points
    double FooterMargin = 0.3 * 72;
    double TopMargin = 0.75 * 72;
    double BottomMargin = 0.75 * 72;
    double LeftMargin = 0.7 * 72;
    double RightMargin = 0.7 * 72;
    bool CenterHorizontally = false;
    bool PrintGridLines = false;
    // Rows repeated at the top of every printed page (0: none).
    int RepeatFirstRow = 0;
    int RepeatLastRow = 0;
};

class TSheet
{
public:
    // A sheet's limits (those of the .xlsx format).
    static constexpr int MaxRow = 1048576;
    static constexpr int MaxColumn = 16384;
    static constexpr double DefaultColumnWidth = 8.43;
    static constexpr double DefaultRowHeight = 13.5;

    TSheet();

    // Cell values: text, integer or floating-point number. Writing an empty
    // QVariant clears the value. Addresses out of range throw TSheetError.
    void SetText(int row, int column, const QString& text);
    void SetInteger(int row, int column, qint64 value);
    void SetNumber(int row, int column, double value);
    void SetValue(int row, int column, const QVariant& value);
    QVariant Value(int row, int column) const;
    // The value as shown: a number in its shortest decimal form.
    QString DisplayText(int row, int column) const;

    TSheetFormat& CellFormat(int row, int column);
    TSheetFormat& RowFormat(int row);
    TSheetFormat& ColumnFormat(int column);
    // The resolved style of a cell (cell over row over column over default).
    TCellStyle Style(int row, int column) const;
    // A column's own style (its format over the default) and whether it has one.
    // True when a row or a cell of the row has a format of its own (its
    // cells then differ from their column's style).
    bool HasRowFormats(int row) const;
    TCellStyle ColumnStyle(int column) const;
    bool HasColumnFormat(int column) const { return ColumnFormats.count(column) > 0; }

    void SetColumnWidth(int column, double width);
    double ColumnWidth(int column) const;
    bool HasColumnWidth(int column) const;
    // Texts the column may print below the sheet's own rows (the rows of a
    // spool, which are not read before the pages are laid out): the printer
    // widens the column to the widest of them. Not part of the workbook.
    void SetPrintSamples(int column, QStringList texts);
    QStringList PrintSamples(int column) const;
    void SetRowHeight(int row, double points);
    double RowHeight(int row) const;
    bool HasRowHeight(int row) const;

    // Merges a range; the value of its first cell stands for the whole.
    void Merge(int firstRow, int firstColumn, int lastRow, int lastColumn);
    // Merges an address such as "A1:I2".
    void Merge(const QString& address);
    const std::vector<TCellRange>& Merges() const { return MergedRanges; }
    // The merged range that holds the cell, if any.
    std::optional<TCellRange> MergeAt(int row, int column) const;

    TPageSetup& Page() { return PageSet; }
    const TPageSetup& Page() const { return PageSet; }

    TSheetFormat& DefaultFormat() { return Default; }

    // The used area: the last row and column that hold a value, a merge, a
    // set height or width. 0 for an empty sheet.
    int LastRow() const;
    int LastColumn() const;
    // The columns that hold a value in a row, in order.
    std::vector<int> ColumnsInRow(int row) const;

    // Column letters: 1 -> "A", 27 -> "AA"; "A" -> 1, 0 when not a column.
    static QString ColumnName(int column);
    static int ColumnNumber(const QString& letters);
    // "B3" -> (3, 2); throws TSheetError when it is not a cell address.
    static std::pair<int, int> CellAddress(const QString& address);

private:
    static void Check(int row, int column);

    std::map<int, std::map<int, QVariant>> Cells; // row -> column -> value
    std::map<std::pair<int, int>, TSheetFormat> CellFormats;
    std::map<int, TSheetFormat> RowFormats;
    std::map<int, TSheetFormat> ColumnFormats;
    std::map<int, double> Widths;
    std::map<int, QStringList> Samples;
    std::map<int, double> Heights;
    std::vector<TCellRange> MergedRanges;
    TPageSetup PageSet;
    TSheetFormat Default;
};
