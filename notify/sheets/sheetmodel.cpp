/*
 * Keeps a sparse sheet: values in maps keyed by row then column, and formats at cell, row and
 * column level resolved over a default. It also holds column widths, row heights, print samples
 * and merged ranges. Every setter checks the cell against MaxRow and MaxColumn and throws
 * TSheetError outside them; readers accept any coordinate and answer the default. Cell addresses
 * in letter-and-number form parse into a 1-based row and column.
 */
#include "notify/sheets/sheetmodel.h"

#include <QRegularExpression>

#include <cmath>

TSheetAlign AlignFromConstant(int constant)
{
    switch (constant) {
    case -4131:
        return TSheetAlign::Left;
    case -4108:
        return TSheetAlign::Center;
    case -4152:
        return TSheetAlign::Right;
    // Only the three constants above are known; any other value gives General.
    default:
        return TSheetAlign::General;
    }
}

bool IsSheetNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        // Only numeric types count, and only finite values: NaN or infinity is false, and so is a
        // string of digits.
        return std::isfinite(value.toDouble());
    default:
        return false;
    }
}

TSheetFormat TSheetFormat::Over(const TSheetFormat& under) const
{
    // Fields set on this format win and each unset one is taken from under, so chained Over calls
    // give the first set value.
    TSheetFormat f = *this;
    if (!f.FontName)
        f.FontName = under.FontName;
    if (!f.FontSize)
        f.FontSize = under.FontSize;
    if (!f.Bold)
        f.Bold = under.Bold;
    if (!f.Align)
        f.Align = under.Align;
    return f;
}

TSheet::TSheet()
{
    Default.FontName = QStringLiteral("宋体");
    Default.FontSize = 11;
    Default.Bold = false;
    Default.Align = TSheetAlign::General;
}

// Rows and columns are 1-based and both limits are inclusive; row or column 0 throws.
void TSheet::Check(int row, int column)
{
    if (row < 1 || row > MaxRow || column < 1 || column > MaxColumn)
        throw TSheetError(
            QStringLiteral("cell (%1, %2) is outside the sheet").arg(row).arg(column));
}

void TSheet::SetText(int row, int column, const QString& text)
{
    SetValue(row, column, QVariant(text));
}

void TSheet::SetInteger(int row, int column, qint64 value)
{
    SetValue(row, column, QVariant(value));
}

void TSheet::SetNumber(int row, int column, double value)
{
    SetValue(row, column, QVariant(value));
}

void TSheet::SetValue(int row, int column, const QVariant& value)
{
    Check(row, column);
    // A null or invalid value removes the cell, and its row entry once that is empty, so LastRow
    // and ColumnsInRow no longer count it.
    if (!value.isValid() || value.isNull()) {
        auto it = Cells.find(row);
        if (it != Cells.end()) {
            it->second.erase(column);
            if (it->second.empty())
                Cells.erase(it);
        }
        return;
    }
    Cells[row][column] = value;
}

QVariant TSheet::Value(int row, int column) const
{
    // No range check: a coordinate outside the sheet answers an invalid QVariant.
    auto r = Cells.find(row);
    if (r == Cells.end())
        return {};
    auto c = r->second.find(column);
    return c == r->second.end() ? QVariant() : c->second;
}

QString TSheet::DisplayText(int row, int column) const
{
    const QVariant v = Value(row, column);
    switch (v.typeId()) {
    // Doubles get 15 significant digits in 'g' form: 1234567.0 shows as 1234567, and 1e20 as
    // 1e+20.
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

TSheetFormat& TSheet::CellFormat(int row, int column)
{
    Check(row, column);
    // Creates an empty entry on first access, which alone makes HasRowFormats true for that row.
    return CellFormats[{row, column}];
}

TSheetFormat& TSheet::RowFormat(int row)
{
    Check(row, 1);
    return RowFormats[row];
}

TSheetFormat& TSheet::ColumnFormat(int column)
{
    Check(1, column);
    return ColumnFormats[column];
}

TCellStyle TSheet::Style(int row, int column) const
{
    TSheetFormat f;
    if (auto it = CellFormats.find({row, column}); it != CellFormats.end())
        f = it->second;
    // Precedence is cell, then row, then column, then Default: a row with Bold set to false beats
    // a column with Bold true.
    if (auto it = RowFormats.find(row); it != RowFormats.end())
        f = f.Over(it->second);
    if (auto it = ColumnFormats.find(column); it != ColumnFormats.end())
        f = f.Over(it->second);
    f = f.Over(Default);
    TCellStyle s;
    s.FontName = f.FontName.value_or(QStringLiteral("宋体"));
    s.FontSize = f.FontSize.value_or(11);
    s.Bold = f.Bold.value_or(false);
    s.Align = f.Align.value_or(TSheetAlign::General);
    return s;
}

bool TSheet::HasRowFormats(int row) const
{
    if (RowFormats.count(row) > 0)
        return true;
    // Keys order by row then column, and columns are at least 1. So the first key at or after
    // (row, 0) is in this row exactly when the row has a cell format.
    const auto it = CellFormats.lower_bound({row, 0});
    return it != CellFormats.end() && it->first.first == row;
}

TCellStyle TSheet::ColumnStyle(int column) const
{
    return Style(0, column); // row 0 never has a cell or row format
}

void TSheet::SetColumnWidth(int column, double width)
{
    Check(1, column);
    // NaN fails isfinite; 0 and 255 themselves are allowed.
    if (!std::isfinite(width) || width < 0 || width > 255)
        throw TSheetError(QStringLiteral("column width %1 is not between 0 and 255").arg(width));
    Widths[column] = width;
}

double TSheet::ColumnWidth(int column) const
{
    auto it = Widths.find(column);
    return it == Widths.end() ? DefaultColumnWidth : it->second;
}

bool TSheet::HasColumnWidth(int column) const
{
    return Widths.count(column) > 0;
}

void TSheet::SetPrintSamples(int column, QStringList texts)
{
    Check(1, column);
    Samples[column] = std::move(texts);
}

QStringList TSheet::PrintSamples(int column) const
{
    auto it = Samples.find(column);
    return it == Samples.end() ? QStringList() : it->second;
}

void TSheet::SetRowHeight(int row, double points)
{
    Check(row, 1);
    // The same rule as for widths, with 409 points as the limit.
    if (!std::isfinite(points) || points < 0 || points > 409)
        throw TSheetError(QStringLiteral("row height %1 is not between 0 and 409").arg(points));
    Heights[row] = points;
}

double TSheet::RowHeight(int row) const
{
    auto it = Heights.find(row);
    return it == Heights.end() ? DefaultRowHeight : it->second;
}

bool TSheet::HasRowHeight(int row) const
{
    return Heights.count(row) > 0;
}

void TSheet::Merge(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    Check(firstRow, firstColumn);
    Check(lastRow, lastColumn);
    // Corners may come in any order: Merge(3, 4, 1, 2) is stored as rows 1 to 3, columns 2 to 4.
    if (lastRow < firstRow)
        std::swap(firstRow, lastRow);
    if (lastColumn < firstColumn)
        std::swap(firstColumn, lastColumn);
    const TCellRange range{firstRow, firstColumn, lastRow, lastColumn};
    for (const TCellRange& m : MergedRanges) {
        const bool apart = range.LastRow < m.FirstRow || range.FirstRow > m.LastRow ||
                           range.LastColumn < m.FirstColumn || range.FirstColumn > m.LastColumn;
        if (!apart)
            throw TSheetError(QStringLiteral("merged ranges overlap"));
    }
    // This comes after the overlap test, so a single cell inside an existing merge still throws.
    if (firstRow == lastRow && firstColumn == lastColumn)
        return; // a single cell is no merge
    MergedRanges.push_back(range);
}

void TSheet::Merge(const QString& address)
{
    // Needs exactly one colon: "A1:C2" merges rows 1 to 2 and columns 1 to 3, while "A1" throws.
    const QStringList ends = address.split(u':');
    if (ends.size() != 2)
        throw TSheetError(QStringLiteral("\"%1\" is not a range").arg(address));
    const auto [r1, c1] = CellAddress(ends[0]);
    const auto [r2, c2] = CellAddress(ends[1]);
    Merge(r1, c1, r2, c2);
}

std::optional<TCellRange> TSheet::MergeAt(int row, int column) const
{
    // Merges never overlap, so the first one found is the only one.
    for (const TCellRange& m : MergedRanges)
        if (m.Contains(row, column))
            return m;
    return std::nullopt;
}

int TSheet::LastRow() const
{
    // The highest row with a value, a set height or a merge's end; formats do not count, and an
    // empty sheet gives 0.
    int last = Cells.empty() ? 0 : Cells.rbegin()->first;
    if (!Heights.empty())
        last = std::max(last, Heights.rbegin()->first);
    for (const TCellRange& m : MergedRanges)
        last = std::max(last, m.LastRow);
    return last;
}

int TSheet::LastColumn() const
{
    int last = 0;
    for (const auto& [row, columns] : Cells)
        if (!columns.empty())
            last = std::max(last, columns.rbegin()->first);
    if (!Widths.empty())
        last = std::max(last, Widths.rbegin()->first);
    for (const TCellRange& m : MergedRanges)
        last = std::max(last, m.LastColumn);
    return last;
}

std::vector<int> TSheet::ColumnsInRow(int row) const
{
    std::vector<int> out;
    auto it = Cells.find(row);
    if (it != Cells.end())
        for (const auto& [column, value] : it->second)
            out.push_back(column);
    return out;
}

QString TSheet::ColumnName(int column)
{
    QString name;
    while (column > 0) {
        // Digits run from 1 to 26 with no zero. For 28, rest 1 gives B, then column 1 gives rest
        // 0, which is A, so AB. A column of 0 or less gives an empty name.
        const int rest = (column - 1) % 26;
        name.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return name;
}

int TSheet::ColumnNumber(const QString& letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar ch : letters) {
        const QChar u = ch.toUpper();
        if (u < u'A' || u > u'Z')
            return 0;
        // For "ab" this gives 1, then 1 * 26 + 2 = 28; more than three letters, or a column beyond
        // MaxColumn, gives 0.
        n = n * 26 + (u.unicode() - u'A' + 1);
    }
    return n <= MaxColumn ? n : 0;
}

std::pair<int, int> TSheet::CellAddress(const QString& address)
{
    // Dollar signs are optional and surrounding blanks are trimmed: " $b$12 " gives row 12, column
    // 2.
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})$"));
    const auto m = re.match(address.trimmed());
    const int column = m.hasMatch() ? ColumnNumber(m.captured(1)) : 0;
    const int row = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (column < 1 || row < 1 || row > MaxRow)
        throw TSheetError(QStringLiteral("\"%1\" is not a cell address").arg(address));
    return {row, column};
}
