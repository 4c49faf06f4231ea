/*
 * Writes a TSheet to an .xlsx file through libxlsxwriter. WriteSheet, allowed once, starts the
 * workbook, sets up the first worksheet's columns and page, and writes the sheet's cells and
 * merges. AppendHeading and AppendRow then add rows below them, starting a further worksheet with
 * the same setup and a copy of the heading once the row limit is passed. SetColumnWidth changes a
 * column on every worksheet so far. Nothing reaches the file until Close, and equal styles share
 * one library format.
 */
#include "notify/sheets/xlsxwriter.h"

#include "core/base/convert.h"
#include "core/base/syserror.h"
#include "notify/sheets/newfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr double PointsPerInch = 72.0;

QString LxwText(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// Turns a libxlsxwriter failure into a TSheetError that names the step and carries the library's
// message.
void Ok(lxw_error e, const QString& what)
{
    if (e != LXW_NO_ERROR)
        throw TSheetError(what + QStringLiteral(": ") + LxwText(e));
}

QString CellText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(DateTimeFormat);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace

// Drops control characters other than tab, line feed and carriage return, the noncharacters U+FFFE
// and U+FFFF, and any unpaired surrogate. It then cuts the text to 32767 UTF-16 units. For example
// "a", U+0001, "b" becomes "ab".
QString CellSafeText(const QString& text)
{
    // Most texts hold nothing to drop: kept as they are, not copied.
    constexpr qsizetype Limit = 32767;
    if (text.size() <= Limit && std::none_of(text.begin(), text.end(), [](QChar ch) {
            const char16_t u = ch.unicode();
            return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE ||
                   u == 0xFFFF || ch.isSurrogate();
        }))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t u = ch.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        if (ch.isHighSurrogate()) {
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += ch;
                out += text[++i];
            }
            continue;
        }
        if (ch.isLowSurrogate())
            continue; // a lone half
        out += ch;
    }
    // A cut between the two halves of a pair would leave a lone high surrogate, so that half is
    // dropped too, leaving 32766 units.
    if (out.size() > Limit) {
        out.truncate(Limit);
        if (out.back().isHighSurrogate())
            out.chop(1);
    }
    return out;
}

QString CenteredHeaderCode(const QString& text)
{
    // The &C code puts the text in the centre section. The text is cleaned and cut to 250
    // characters first.
    return QStringLiteral("&C") + CellSafeText(text).left(250);
}

// Measures a text as its widest line, counting a character from U+2E80 up as two units and any
// other as one. For example, "ab", a line break, then two such characters and "x" gives max(2, 5)
// = 5.
double TextWidthUnits(const QString& text)
{
    double units = 0;
    double line = 0;
    for (QChar ch : text) {
        if (ch == u'\n') {
            units = std::max(units, line);
            line = 0;
            continue;
        }
        line += ch.unicode() >= 0x2E80 ? 2.0 : 1.0;
    }
    return std::max(units, line);
}

// Owns the library's workbook, the current worksheet, and one format per style key.
struct TXlsxWriter::Book
{
    lxw_workbook* Workbook = nullptr;
    lxw_worksheet* Worksheet = nullptr;
    std::map<QString, lxw_format*> Formats;
    // Holds the encoded temp folder name for as long as the workbook lives, since the workbook's
    // options point into it.
    QByteArray TmpDir;
    ~Book()
    {
        // Never closed: free without writing (libxlsxwriter writes only on close).
        if (Workbook)
            lxw_workbook_free(Workbook);
    }
};

TXlsxWriter::TXlsxWriter(const QString& path, bool constantMemory)
    : Path(path), ConstantMemory(constantMemory)
{
}

TXlsxWriter::~TXlsxWriter() = default;

// Opens the workbook for Path with zip64 allowed and the temp folder given for the library's own
// files. Throws when the library cannot start it; the first worksheet is added at once.
void TXlsxWriter::Begin(bool constantMemory)
{
    W = std::make_unique<Book>();
    W->TmpDir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = W->TmpDir.data();
    options.use_zip64 = LXW_TRUE;
    const QByteArray file = QFile::encodeName(Path);
    W->Workbook = workbook_new_opt(file.constData(), &options);
    if (!W->Workbook)
        throw TSheetError(QStringLiteral("cannot start the workbook ") + Path);
    AddWorksheet();
    ConstantMemory = constantMemory;
}

void TXlsxWriter::AddWorksheet()
{
    W->Worksheet = workbook_add_worksheet(W->Workbook, nullptr);
    if (!W->Worksheet)
        throw TSheetError(QStringLiteral("cannot add a worksheet"));
    Sheets.push_back(W->Worksheet);
}

// Applies the sheet's column widths and column formats, header and footer, margins, centring and
// grid lines, and on the first worksheet only the repeated rows. Columns with neither a width nor
// a format of their own keep the library's defaults.
void TXlsxWriter::SetupWorksheet(bool first)
{
    const TSheet& sheet = *Sheet;
    lxw_worksheet* ws = W->Worksheet;
    const int lastColumn = sheet.LastColumn();
    for (int c = 1; c <= lastColumn; ++c) {
        const TCellStyle style = sheet.ColumnStyle(c);
        const bool styled = sheet.HasColumnFormat(c);
        if (!sheet.HasColumnWidth(c) && !styled)
            continue;
        Ok(worksheet_set_column(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), sheet.ColumnWidth(c),
                                styled ? static_cast<lxw_format*>(Format(style)) : nullptr),
           QStringLiteral("column"));
    }

    const TPageSetup& page = sheet.Page();
    lxw_header_footer_options header{};
    // The sheet keeps margins in points and the library takes inches, so 36 points become 0.5.
    header.margin = page.HeaderMargin / PointsPerInch;
    if (!page.CenterHeader.isEmpty()) {
        const QByteArray h = CenteredHeaderCode(page.CenterHeader).toUtf8();
        Ok(worksheet_set_header_opt(ws, h.constData(), &header), QStringLiteral("header"));
    }
    lxw_header_footer_options footer{};
    footer.margin = page.FooterMargin / PointsPerInch;
    if (!page.CenterFooter.isEmpty()) {
        const QByteArray f = CenteredHeaderCode(page.CenterFooter).toUtf8();
        Ok(worksheet_set_footer_opt(ws, f.constData(), &footer), QStringLiteral("footer"));
    }
    worksheet_set_margins(ws, page.LeftMargin / PointsPerInch, page.RightMargin / PointsPerInch,
                          page.TopMargin / PointsPerInch, page.BottomMargin / PointsPerInch);
    if (page.CenterHorizontally)
        worksheet_center_horizontally(ws);
    // Grid lines print only when the page set-up asks for them; otherwise they show on screen
    // only.
    worksheet_gridlines(ws,
                        page.PrintGridLines ? LXW_SHOW_ALL_GRIDLINES : LXW_SHOW_SCREEN_GRIDLINES);
    // The repeated rows are rows of the first sheet's own layout.
    if (first && page.RepeatFirstRow > 0 && page.RepeatLastRow >= page.RepeatFirstRow)
        Ok(worksheet_repeat_rows(ws, lxw_row_t(page.RepeatFirstRow - 1),
                                 lxw_row_t(page.RepeatLastRow - 1)),
           QStringLiteral("repeated rows"));
}

// Styles with the same font name, size, boldness and alignment share one library format. It is
// made on first use and then found by a text key; General alignment leaves the library's default
// in place.
void* TXlsxWriter::Format(const TCellStyle& style)
{
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(style.FontName)
                            .arg(style.FontSize)
                            .arg(style.Bold)
                            .arg(int(style.Align));
    auto it = W->Formats.find(key);
    if (it != W->Formats.end())
        return it->second;
    lxw_format* f = workbook_add_format(W->Workbook);
    if (!f)
        throw TSheetError(QStringLiteral("cannot add a cell format"));
    const QByteArray name = style.FontName.toUtf8();
    format_set_font_name(f, name.constData());
    format_set_font_size(f, style.FontSize);
    if (style.Bold)
        format_set_bold(f);
    switch (style.Align) {
    case TSheetAlign::Left:
        format_set_align(f, LXW_ALIGN_LEFT);
        break;
    case TSheetAlign::Center:
        format_set_align(f, LXW_ALIGN_CENTER);
        break;
    case TSheetAlign::Right:
        format_set_align(f, LXW_ALIGN_RIGHT);
        break;
    case TSheetAlign::General:
        break;
    }
    W->Formats.emplace(key, f);
    return f;
}

void TXlsxWriter::WriteCell(int row, int column, const QVariant& value, const TCellStyle& style)
{
    WriteCell(row, column, value, Format(style));
}

// Converts the 1-based row and column to 0-based. A null or invalid value becomes a blank cell
// that keeps its format, a value IsSheetNumber accepts becomes a number, and anything else becomes
// cleaned text.
void TXlsxWriter::WriteCell(int row, int column, const QVariant& value, void* format)
{
    auto* f = static_cast<lxw_format*>(format);
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(column - 1);
    if (!value.isValid() || value.isNull()) {
        Ok(worksheet_write_blank(W->Worksheet, r, c, f), QStringLiteral("blank cell"));
        return;
    }
    if (IsSheetNumber(value)) {
        Ok(worksheet_write_number(W->Worksheet, r, c, value.toDouble(), f),
           QStringLiteral("number cell"));
        return;
    }
    const QByteArray text = CellSafeText(CellText(value)).toUtf8();
    Ok(worksheet_write_string(W->Worksheet, r, c, text.constData(), f),
       QStringLiteral("text cell"));
}

void TXlsxWriter::WriteSheet(const TSheet& sheet)
{
    if (W)
        throw TSheetError(QStringLiteral("the sheet is written already"));
    // Constant memory is used only when every merge stays within one row, since a merge over
    // several rows writes into rows below the one in hand.
    bool rowsInOrder = true;
    for (const TCellRange& m : sheet.Merges())
        if (m.FirstRow != m.LastRow)
            rowsInOrder = false;
    Begin(ConstantMemory && rowsInOrder);
    Sheet = &sheet;
    lxw_worksheet* ws = W->Worksheet;
    SetupWorksheet(true);

    const int lastRow = sheet.LastRow();
    for (int r = 1; r <= lastRow; ++r) {
        if (sheet.HasRowHeight(r))
            Ok(worksheet_set_row(ws, lxw_row_t(r - 1), sheet.RowHeight(r), nullptr),
               QStringLiteral("row"));
        for (int c : sheet.ColumnsInRow(r)) {
            // Any cell inside a merge, its first cell included, is left to the merge loop below.
            const auto merge = sheet.MergeAt(r, c);
            if (merge && (merge->FirstRow != r || merge->FirstColumn != c))
                continue; // covered by its merge
            if (!merge)
                WriteCell(r, c, sheet.Value(r, c), sheet.Style(r, c));
        }
        // Merges last, so every other cell of the row is written before a
        // merge over several rows moves the row on.
        for (const TCellRange& m : sheet.Merges()) {
            if (m.FirstRow != r)
                continue;
            auto* f = static_cast<lxw_format*>(Format(sheet.Style(m.FirstRow, m.FirstColumn)));
            const QByteArray text =
                CellSafeText(CellText(sheet.Value(m.FirstRow, m.FirstColumn))).toUtf8();
            Ok(worksheet_merge_range(ws, lxw_row_t(m.FirstRow - 1), lxw_col_t(m.FirstColumn - 1),
                                     lxw_row_t(m.LastRow - 1), lxw_col_t(m.LastColumn - 1),
                                     text.constData(), f),
               QStringLiteral("merge"));
            // worksheet_merge_range writes the value as text, so a number is written again over
            // the first cell to stay a number.
            const QVariant v = sheet.Value(m.FirstRow, m.FirstColumn);
            if (IsSheetNumber(v))
                WriteCell(m.FirstRow, m.FirstColumn, v, sheet.Style(m.FirstRow, m.FirstColumn));
        }
    }
    // Rows appended later start right below the sheet's last row.
    Next = lastRow + 1;
}

void TXlsxWriter::SetRowLimit(int rows)
{
    // At least 2, so a further worksheet holds its heading and one row within the limit, and at
    // most the sheet's largest row.
    RowLimit = std::clamp(rows, 2, int(TSheet::MaxRow));
}

void TXlsxWriter::AppendHeading(const QVariantList& values)
{
    // Remembers which first-worksheet row the heading occupies, so its styles can be reused later.
    // Heading is set only after the row is written, so if the heading row itself overflows, any
    // earlier heading is copied instead; with none, the append fails.
    HeadingRow = Next;
    AppendRow(values);
    Heading = values;
}

void TXlsxWriter::AppendRow(const QVariantList& values)
{
    if (!W || !Sheet)
        throw TSheetError(QStringLiteral("the sheet is not written yet"));
    // Past the limit a further worksheet is started, or the row is refused when there is no
    // heading. Row 1 of that worksheet repeats the heading's non-null cells, in the heading row's
    // own formats when it has any, otherwise in its columns' formats. Appending then continues at
    // row 2.
    if (Next > RowLimit) {
        if (Heading.isEmpty())
            throw TSheetError(QStringLiteral("the sheet is full"));
        // A further sheet of the same layout, headed by the heading row.
        AddWorksheet();
        SetupWorksheet(false);
        const int at = HeadingRow;
        Next = 1;
        const bool ownFormats = Sheet->HasRowFormats(at);
        for (int i = 0; i < Heading.size(); ++i)
            if (!Heading[i].isNull())
                WriteCell(Next, i + 1, Heading[i],
                          ownFormats ? Sheet->Style(at, i + 1) : Sheet->ColumnStyle(i + 1));
        ++Next;
    }
    WriteRow(values);
}

void TXlsxWriter::WriteRow(const QVariantList& values)
{
    // A row without formats of its own takes its columns' formats, looked
    // up once per column rather than once per cell.
    const bool ownFormats = Sheets.size() == 1 && Sheet->HasRowFormats(Next);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        if (!v.isValid() || v.isNull())
            continue;
        if (ownFormats) {
            WriteCell(Next, i + 1, v, Sheet->Style(Next, i + 1));
            continue;
        }
        // ColumnFormats grows with null entries, and each entry is filled on first use.
        if (ColumnFormats.size() <= std::size_t(i))
            ColumnFormats.resize(std::size_t(i) + 1, nullptr);
        if (!ColumnFormats[std::size_t(i)])
            ColumnFormats[std::size_t(i)] = Format(Sheet->ColumnStyle(i + 1));
        WriteCell(Next, i + 1, v, ColumnFormats[std::size_t(i)]);
    }
    ++Next;
}

void TXlsxWriter::SetColumnWidth(int column, double width)
{
    if (!W || !Sheet)
        throw TSheetError(QStringLiteral("the sheet is not written yet"));
    const TCellStyle style = Sheet->ColumnStyle(column);
    const bool styled = Sheet->HasColumnFormat(column);
    // The width is applied to every worksheet made so far and held between 0 and 255. A column
    // with a format of its own keeps that format.
    for (void* sheet : Sheets)
        Ok(worksheet_set_column(static_cast<lxw_worksheet*>(sheet), lxw_col_t(column - 1),
                                lxw_col_t(column - 1), std::clamp(width, 0.0, 255.0),
                                styled ? static_cast<lxw_format*>(Format(style)) : nullptr),
           QStringLiteral("column"));
}

// Writes the file once; later calls do nothing. It throws when WriteSheet has not run.
void TXlsxWriter::Close()
{
    if (Closed)
        return;
    if (!W)
        throw TSheetError(QStringLiteral("the sheet is not written yet"));
    lxw_workbook* book = W->Workbook;
    W->Workbook = nullptr; // workbook_close frees it whatever its outcome
    Closed = true;
    // The library says only which step failed; the system's error of the
    // file call that failed is still in errno.
    errno = 0;
    const lxw_error e = workbook_close(book);
    // On failure the partial file is removed. The error gives the system's reason when errno was
    // set, otherwise the library's, and carries the errno code.
    if (e != LXW_NO_ERROR) {
        const int code = errno;
        QFile::remove(Path);
        throw TSheetError(QStringLiteral("cannot write %1: %2")
                              .arg(Path, code != 0 ? SystemErrorLogText(code) : LxwText(e)),
                          code);
    }
}

void SaveSheetAsXlsx(const TSheet& sheet, const QString& path)
{
    // The library opens the name it is given as it finds it, links and all:
    // it is given one in a folder of this process's own.
    const QTemporaryDir build(QDir::tempPath() + QStringLiteral("/halvex-sheet-XXXXXX"));
    if (!build.isValid())
        throw TSheetError(QStringLiteral("no temporary folder for the workbook: ") +
                          SystemErrorLogText(build.errorString()));
    const QString book = build.filePath(QStringLiteral("book.xlsx"));
    // The workbook is built as book.xlsx in a fresh temporary folder, which is removed with build
    // when the function returns. Only the finished file is handed to CopyToNewFile.
    TXlsxWriter writer(book, false);
    writer.WriteSheet(sheet);
    writer.Close();
    CopyToNewFile(book, path, path);
}
