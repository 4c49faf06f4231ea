#include "notify/sheets/excelapp.h"

#include "core/base/logfile.h"
#include "core/base/prompter.h"
#include "core/base/syserror.h"
#include "core/base/texts.h"
#include "core/ui/uithread.h"
#include "notify/sheets/newfile.h"
#include "notify/sheets/sheetdesk.h"
#include "platform/filedialog/filedialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

TSheetError Closed()
{
    return TSheetError(QStringLiteral("the spreadsheet session is closed"));
}

// A target that turned out, as it was to be replaced, to be a file the
// program holds: the refusal's text.
struct THeldTarget
{
    QString Refusal;
};

// Puts the finished workbook from (a private file of the session) in
// target's place: copied first into a part beside target, created new (see
// newfile.h), which then replaces target in one step, so a failed write
// leaves an existing file as it was and no part behind. A new workbook gets
// the mode any new file gets; a replaced one keeps the mode it had.
void PutInPlace(const QString& target, const QString& from)
{
    const QFileInfo info(target);
    const QString part =
        info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
    const QByteArray targetName = QFile::encodeName(target);
    // A part a stopped run left; anything put at its name from here on makes
    // the part's creation fail rather than be followed.
    QFile::remove(part);
    std::optional<mode_t> mode;
    struct stat st
    {
    };
    if (::stat(targetName.constData(), &st) == 0)
        mode = st.st_mode & 0777;
    CopyToNewFile(from, part, target, mode);
    // Judged again as it is replaced: the file behind the name may have
    // changed while the workbook was written.
    const QString refusal = filedialog::RefusalFor(target);
    if (!refusal.isEmpty()) {
        QFile::remove(part);
        throw THeldTarget{refusal};
    }
    if (::rename(QFile::encodeName(part).constData(), targetName.constData()) != 0) {
        const int code = errno;
        QFile::remove(part);
        throw CannotWrite(target, code);
    }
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

TXlsxWriter& TExcelApp::OpenStream(bool constantMemory)
{
    if (!Sheet)
        throw Closed();
    if (Stream || StreamDone)
        throw TSheetError(QStringLiteral("the workbook is written already"));
    // Made here rather than by Qt, whose error texts do not say the number.
    QByteArray name =
        QFile::encodeName(QDir::tempPath() + QStringLiteral("/halvex-sheet-XXXXXX.xlsx"));
    const int fd = ::mkostemps(name.data(), 5, O_CLOEXEC);
    if (fd < 0) {
        SaveError = errno;
        throw TSheetError(QStringLiteral("no temporary file for the workbook: ") +
                              SystemErrorLogText(SaveError),
                          SaveError);
    }
    ::close(fd);
    StreamFile = QFile::decodeName(name);
    Stream = std::make_unique<TXlsxWriter>(StreamFile, constantMemory);
    return *Stream;
}

void TExcelApp::FinishStream()
{
    if (!Stream)
        throw TSheetError(QStringLiteral("no workbook is being written"));
    try {
        Stream->Close();
    } catch (const TSheetError& e) {
        SaveError = e.SystemError();
        throw;
    }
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

QString ExportFileName(const QString& chosen)
{
    QString file = chosen.trimmed();
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".xlsx");
    return file;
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
        const QString file = ExportFileName(*chosen);
        if (file.isEmpty())
            return TSaveOutcome::Cancelled;
        // The name as it will be written, before anything is.
        if (const QString refusal = filedialog::RefusalFor(file); !refusal.isEmpty())
            throw THeldTarget{refusal};
        if (fileChosen)
            fileChosen();
        // A workbook laid out whole is written into the session's private
        // file as a streamed one is, and put in place the same way.
        if (!app.Streamed()) {
            app.OpenStream(false).WriteSheet(app.ActiveSheet());
            app.FinishStream();
        }
        PutInPlace(file, app.StreamFile);
        return TSaveOutcome::Saved;
    } catch (const THeldTarget& held) {
        // Nothing is written; the operator is told why (from this job's
        // thread the box is posted, not waited for).
        PromptBox(held.Refusal, ProgramTitle, MB_OK | MB_ICONWARNING);
        return TSaveOutcome::Refused;
    } catch (const TSheetError& e) {
        app.SaveError = e.SystemError();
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
