#include "notify/sheets/excelapp.h"

#include "core/base/logfile.h"
#include "core/base/texts.h"
#include "core/ui/uithread.h"
#include "notify/sheets/sheetdesk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <functional>

namespace {

TSheetError Closed()
{
    return TSheetError(QStringLiteral("the spreadsheet session is closed"));
}

// Writes the workbook beside target first, then replaces target with it, so
// a failed write leaves an existing file as it was. A new workbook gets the
// mode any new file gets (the writers create it, so the umask applies); a
// replaced one keeps the mode it had.
void PutInPlace(const QString& target, const std::function<void(const QString&)>& write)
{
    const QFileInfo info(target);
    const QString part =
        info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
    QFile::remove(part);
    try {
        write(part);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    if (info.exists() && !QFile::setPermissions(part, QFile::permissions(target))) {
        QFile::remove(part);
        throw TSheetError(QStringLiteral("cannot replace %1").arg(target));
    }
    if (QFile::exists(target) && !QFile::remove(target)) {
        QFile::remove(part);
        throw TSheetError(QStringLiteral("cannot replace %1").arg(target));
    }
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        throw TSheetError(QStringLiteral("cannot write %1").arg(target));
    }
}

// Copies from into a new file to, created with the default mode.
bool CopyInto(const QString& from, const QString& to)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    QByteArray block;
    while (!(block = in.read(1 << 16)).isEmpty())
        if (out.write(block) != block.size())
            return false;
    return in.error() == QFileDevice::NoError && out.flush();
}

} // namespace

double CentimetresToPoints(double cm)
{
    return cm / 0.035;
}

TExcelApp::TExcelApp() = default;

TExcelApp::~TExcelApp()
{
    Discard();
}

TSheet& TExcelApp::ActiveSheet()
{
    if (!Sheet)
        throw Closed();
    return *Sheet;
}

TXlsxWriter& TExcelApp::OpenStream()
{
    if (!Sheet)
        throw Closed();
    if (Stream || StreamDone)
        throw TSheetError(QStringLiteral("the workbook is written already"));
    QTemporaryFile reserve(QDir::tempPath() + QStringLiteral("/halvex-sheet-XXXXXX.xlsx"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw TSheetError(QStringLiteral("no temporary file for the workbook"));
    StreamFile = reserve.fileName();
    reserve.close();
    Stream = std::make_unique<TXlsxWriter>(StreamFile, true);
    return *Stream;
}

void TExcelApp::FinishStream()
{
    if (!Stream)
        throw TSheetError(QStringLiteral("no workbook is being written"));
    Stream->Close();
    Stream.reset();
    StreamDone = true;
}

void TExcelApp::Discard()
{
    Stream.reset();
    if (!StreamFile.isEmpty())
        QFile::remove(StreamFile);
    StreamFile.clear();
    StreamDone = false;
    Spooled.reset();
    Sheet.reset();
}

bool StartExcel(TExcelApp& app)
{
    if (app.Active())
        return true;
    app.Sheet = std::make_unique<TSheet>();
    app.DisplayAlerts = true;
    return true;
}

void SetExcelCaption(TExcelApp& app, const QString& text)
{
    if (!app.Active())
        throw Closed();
    app.Title = text;
}

void SetupExcelPage(TExcelApp& app, const QString& header, const QString& footer,
                    bool printGridLines)
{
    TPageSetup& page = app.ActiveSheet().Page();
    page.CenterHeader = header;
    page.CenterFooter = footer;
    page.HeaderMargin = CentimetresToPoints(0.5);
    page.FooterMargin = CentimetresToPoints(0.3);
    page.TopMargin = CentimetresToPoints(1.5);
    page.BottomMargin = CentimetresToPoints(1.0);
    page.LeftMargin = CentimetresToPoints(0.1);
    page.RightMargin = CentimetresToPoints(0.1);
    page.CenterHorizontally = true;
    page.PrintGridLines = printGridLines;
}

bool PrintExcel(TExcelApp& app)
{
    const TSheet& sheet = app.ActiveSheet();
    const QString caption = app.Caption();
    const auto rows = app.PrintRows();
    auto desk = CurrentSheetDesk();
    // The preview is a window: it runs on the user-interface thread while
    // this job waits.
    QString failure;
    std::optional<bool> printed = ui::CallOnUi([&] {
        try {
            return desk->PrintPreview(sheet, rows, caption);
        } catch (const TSheetError& e) {
            failure = e.text();
            return false;
        }
    });
    if (!failure.isEmpty())
        throw TSheetError(failure);
    if (!printed)
        throw TSheetError(QStringLiteral("the print preview could not be shown"));
    if (rows && rows->Failed())
        throw TSheetError(QStringLiteral("the printed rows could not all be read"));
    return *printed;
}

TSaveOutcome SaveExcel(TExcelApp& app, const std::function<void()>& fileChosen)
{
    const QString source =
        GetUserMessage(QStringLiteral("cs_SaveExcel_error"), QStringLiteral("Excel保存出错"));
    try {
        if (!app.Active())
            throw Closed();
        app.DisplayAlerts = false;
        const QString title =
            GetUserMessage(QStringLiteral("cs_SaveExcel_export"), QStringLiteral("文件导出"));
        QString filter = GetUserMessage(QStringLiteral("cs_SaveExcel_filter"),
                                        QStringLiteral("Microsoft Excel 工作薄(*.xlsx)"));
        if (!filter.contains(QStringLiteral("*.xlsx"), Qt::CaseInsensitive))
            filter += QStringLiteral(" (*.xlsx)");
        auto desk = CurrentSheetDesk();
        std::optional<QString> chosen =
            ui::CallOnUi([&] { return desk->ChooseSaveFile(title, filter); });
        if (!chosen)
            throw TSheetError(QStringLiteral("the save dialog could not be shown"));
        QString file = chosen->trimmed();
        if (file.isEmpty())
            return TSaveOutcome::Cancelled;
        if (fileChosen)
            fileChosen();
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".xlsx");
        if (app.Streamed()) {
            const QString from = app.StreamFile;
            // Copied byte by byte into a file of its own: a copy of the
            // private temporary file would keep its owner-only mode.
            PutInPlace(file, [&](const QString& part) {
                if (!CopyInto(from, part))
                    throw TSheetError(QStringLiteral("cannot write %1").arg(file));
            });
        } else {
            const TSheet& sheet = app.ActiveSheet();
            PutInPlace(file, [&](const QString& part) { SaveSheetAsXlsx(sheet, part); });
        }
        return TSaveOutcome::Saved;
    } catch (const TSheetError& e) {
        AbandonExcel(app);
        WriteLog(e.text(), source);
        return TSaveOutcome::Failed;
    }
}

void QuitExcel(TExcelApp& app)
{
    if (!app.Active())
        throw Closed();
    app.DisplayAlerts = false;
    app.Discard();
}

void AbandonExcel(TExcelApp& app)
{
    QuitExcel(app);
}
