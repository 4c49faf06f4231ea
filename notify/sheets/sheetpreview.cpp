/*
 * Shows a sheet's pages one at a time and prints a chosen set of them on a thread of its own.
 * Build wires a toolbar, a scroll area whose canvas is painted in eventFilter, and a state line.
 * Painting goes through PageImage, which keeps one image for the current page and scale and
 * redraws only when either changes. A 250 ms timer calls UpdateState so the page count grows while
 * the row spool is read, and stops once nothing can change. PrintClick asks the print dialog,
 * PrintPages starts the thread, the thread posts back to PrintEndedOnUi, and StopPrinting asks it
 * to stop and joins it.
 */
#include "notify/sheets/sheetpreview.h"

#include "core/base/texts.h"
#include "notify/sheets/sheetspool.h"
#include "platform/filedialog/filedialog.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

namespace {

// Added on each side of the page image: it sizes the canvas, places the image and is taken from
// the room in FitWidth.
constexpr int Margin = 12; // grey around the page, in pixels
// Bounds for Scale in pixels per point; at 0.2 an A4 width of 595 points becomes about 119 pixels.
constexpr double MinScale = 0.2;
constexpr double MaxScale = 6.0;

// Passes the key, the Chinese default text and the arguments to GetUserMessage.
QString Text(const char* key, const char16_t* chinese, const QVariantList& args = {})
{
    return GetUserMessage(QString::fromLatin1(key), QString::fromUtf16(chinese), args);
}

// Not auto-default, so Enter does not press it. Focus only by Tab, so a click leaves the focus
// where it was and keyPressEvent still gets the page keys.
QPushButton* MakeButton(QWidget* parent, QBoxLayout* row, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    row->addWidget(b);
    return b;
}

} // namespace

// Sheet is declared before Pages, so Pages is built on the dialog's own copy of the sheet. The
// layout is made before Build, because Build calls FitWidth and UpdateState, which read PageCount.
TSheetPreviewDialog::TSheetPreviewDialog(const TSheet& sheet,
                                         std::shared_ptr<const TSheetRowSpool> rows,
                                         const QString& caption, QWidget* parent)
    : QDialog(parent), Sheet(sheet), Rows(std::move(rows)), Pages(Sheet, Rows),
      Target(QPrinter::HighResolution)
{
    Target.setPageSize(QPageSize(QPageSize::A4));
    Target.setPageOrientation(QPageLayout::Portrait);
    // Page coordinates start at the paper's corner; the margins come from the sheet's page set-up.
    Target.setFullPage(true);
    Target.setDocName(caption);
    Pages.Layout(QPageSize(QPageSize::A4).sizePoints());
    Build(caption);
}

// With no spool, Complete is true from the start and the pages hold only the sheet's own rows.
TSheetPreviewDialog::TSheetPreviewDialog(const TSheet& sheet, const QString& caption,
                                         QWidget* parent)
    : TSheetPreviewDialog(sheet, nullptr, caption, parent)
{
}

// The print thread's lambda uses members declared before PrintThread (Sheet, Target) and after it
// (PrintedPages), which are destroyed before it. Joining in the body makes the thread end while
// they all still exist.
TSheetPreviewDialog::~TSheetPreviewDialog()
{
    StopPrinting();
}

void TSheetPreviewDialog::Build(const QString& caption)
{
    setObjectName(QStringLiteral("SheetPreview"));
    setWindowTitle(caption);
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    outer->addLayout(bar);
    BtnFirst = MakeButton(this, bar, "BtnFirst", Text("SheetPreview_first", u"首页"));
    BtnPrevious = MakeButton(this, bar, "BtnPrevious", Text("SheetPreview_previous", u"上一页"));
    PageBox = new QSpinBox(this);
    PageBox->setObjectName(QStringLiteral("PageBox"));
    // A placeholder range until UpdateState sets the real one.
    PageBox->setRange(1, 1);
    PageBox->setMinimumWidth(90);
    bar->addWidget(PageBox);
    LblCount = new QLabel(this);
    LblCount->setObjectName(QStringLiteral("LblCount"));
    bar->addWidget(LblCount);
    BtnNext = MakeButton(this, bar, "BtnNext", Text("SheetPreview_next", u"下一页"));
    BtnLast = MakeButton(this, bar, "BtnLast", Text("SheetPreview_last", u"末页"));
    bar->addSpacing(16);
    BtnZoomOut = MakeButton(this, bar, "BtnZoomOut", Text("SheetPreview_zoom_out", u"缩小"));
    BtnZoomIn = MakeButton(this, bar, "BtnZoomIn", Text("SheetPreview_zoom_in", u"放大"));
    BtnFitWidth = MakeButton(this, bar, "BtnFitWidth", Text("SheetPreview_fit_width", u"适合宽度"));
    bar->addStretch(1);
    BtnPrint = MakeButton(this, bar, "BtnPrint", Text("SheetPreview_print", u"打印..."));
    BtnClose = MakeButton(this, bar, "BtnClose", Text("SheetPreview_close", u"关闭"));

    Area = new QScrollArea(this);
    Area->setObjectName(QStringLiteral("PageArea"));
    Area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Area->setBackgroundRole(QPalette::Dark);
    Canvas = new QWidget;
    Canvas->setObjectName(QStringLiteral("PageCanvas"));
    // The canvas has no paint code of its own; eventFilter draws it.
    Canvas->installEventFilter(this);
    Area->setWidget(Canvas);
    // Fitted to the width the page really has once the window is laid out.
    Area->viewport()->installEventFilter(this);
    outer->addWidget(Area, 1);
    LblState = new QLabel(this);
    LblState->setObjectName(QStringLiteral("LblState"));
    outer->addWidget(LblState);

    // ShowPage clamps its argument, so none of these buttons can go past the first or last page.
    connect(BtnFirst, &QPushButton::clicked, this, [this] { ShowPage(0); });
    connect(BtnPrevious, &QPushButton::clicked, this, [this] { ShowPage(Current - 1); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { ShowPage(Current + 1); });
    connect(BtnLast, &QPushButton::clicked, this, [this] { ShowPage(PageCount() - 1); });
    // UpdateState sets the value with signals blocked, so only the user's edits arrive here. The
    // check avoids a needless jump back to the top of the page.
    connect(PageBox, &QSpinBox::valueChanged, this, [this](int page) {
        if (page - 1 != Current)
            ShowPage(page - 1);
    });
    // Zooming out and then in returns to the same scale unless a limit clamped one of the steps.
    connect(BtnZoomOut, &QPushButton::clicked, this, [this] { Zoom(1 / 1.25); });
    connect(BtnZoomIn, &QPushButton::clicked, this, [this] { Zoom(1.25); });
    connect(BtnFitWidth, &QPushButton::clicked, this, [this] { FitWidth(); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintClick(); });
    // Goes through the overridden reject, which stops a print that is running.
    connect(BtnClose, &QPushButton::clicked, this, &TSheetPreviewDialog::reject);

    // Rows still being read add pages; the window looks every so often.
    Poll = new QTimer(this);
    Poll->setInterval(250);
    connect(Poll, &QTimer::timeout, this, [this] { UpdateState(); });
    Poll->start();

    // The first fit uses the width before the window is shown; the viewport's resize event fits
    // the page again while Fitting holds.
    resize(900, 900);
    FitWidth();
    UpdateState();
}

int TSheetPreviewDialog::PageCount() const
{
    return Pages.PageCount();
}

bool TSheetPreviewDialog::Complete() const
{
    return Pages.Complete();
}

void TSheetPreviewDialog::ShowPage(int page)
{
    // Clamps to the pages there are. Page 7 of 5 gives 4; with no pages the upper bound is max(0,
    // -1) = 0.
    Current = std::clamp(page, 0, std::max(0, PageCount() - 1));
    // A new page is shown from its top.
    Area->verticalScrollBar()->setValue(0);
    UpdateState();
    Refresh();
}

void TSheetPreviewDialog::UpdateState()
{
    const bool complete = Complete();
    const bool failed = Rows && Rows->Failed();
    const int count = PageCount();
    {
        // Keeps setRange and setValue from emitting valueChanged, which would call ShowPage and
        // come back here.
        const QSignalBlocker quiet(PageBox);
        // The range starts at 1 even with no pages, since a spin box cannot have an empty range.
        PageBox->setRange(1, std::max(1, count));
        PageBox->setValue(Current + 1);
    }
    LblCount->setText(complete ? Text("SheetPreview_page_count", u"共%d页", {count})
                               : Text("SheetPreview_page_count_more", u"已有%d页", {count}));
    BtnFirst->setEnabled(Current > 0);
    BtnPrevious->setEnabled(Current > 0);
    BtnNext->setEnabled(Current < count - 1);
    BtnLast->setEnabled(Current < count - 1);
    const bool printing = Printing();
    // Printing waits for every row to be read, is refused after a read failure, and allows only
    // one print at a time.
    BtnPrint->setEnabled(complete && !failed && !printing);
    // Only one message shows, in this order: printing, read failure, still reading, last print's
    // failure, nothing.
    if (printing)
        LblState->setText(Text("SheetPreview_printing", u"正在打印第%d页，共%d页",
                               {PrintedPages.load(), PrintTotal}));
    else if (failed)
        LblState->setText(
            Text("SheetPreview_read_failed", u"记录未能全部读出，不能打印；已读出的页可以查看"));
    else if (!complete)
        LblState->setText(
            Text("SheetPreview_reading", u"正在读取记录，已读%d条...", {Rows ? Rows->Count() : 0}));
    else if (!PrintFailure.isEmpty())
        LblState->setText(Text("SheetPreview_print_failed", u"打印失败：%s", {PrintFailure}));
    else
        LblState->clear();
    // Once all rows are read and no print runs, nothing polled can change; PrintPages starts the
    // timer again.
    if (complete && !printing)
        Poll->stop();
}

// The A4 size in whole points times Scale, rounded up. At Scale 1.25, 595 × 842 points gives 744 ×
// 1053 pixels.
QSize TSheetPreviewDialog::PagePixels() const
{
    const QSizeF points = QPageSize(QPageSize::A4).sizePoints();
    return QSize(int(std::ceil(points.width() * Scale)), int(std::ceil(points.height() * Scale)));
}

// The update only schedules a paint; PageImage redraws the page when the page or the scale has
// changed.
void TSheetPreviewDialog::Refresh()
{
    const QSize page = PagePixels();
    Canvas->resize(page.width() + 2 * Margin, page.height() + 2 * Margin);
    Canvas->update();
}

// Leaves fit mode, so later resizes keep the chosen scale.
void TSheetPreviewDialog::Zoom(double factor)
{
    Fitting = false;
    Scale = std::clamp(Scale * factor, MinScale, MaxScale);
    Refresh();
}

// The width of a vertical scroll bar is always set aside, so the bar appearing does not bring up a
// horizontal one. With a viewport 876 wide and a 17-pixel bar, the room is 876 - 24 - 17 = 835,
// and the scale is 835 / 595 ≈ 1.40.
void TSheetPreviewDialog::FitWidth()
{
    Fitting = true;
    const int room =
        Area->viewport()->width() - 2 * Margin - Area->verticalScrollBar()->sizeHint().width();
    Scale = std::clamp(double(room) / QPageSize(QPageSize::A4).sizePoints().width(), MinScale,
                       MaxScale);
    Refresh();
}

// The cache compares the scale exactly, so any zoom step redraws the page. Drawn counts every
// redraw.
const QImage& TSheetPreviewDialog::PageImage()
{
    if (ImagePage == Current && ImageScale == Scale)
        return Image;
    // One page image at a time: a page is drawn when it is shown.
    Image = QImage(PagePixels(), QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter p(&Image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // From here on the painter works in points. The image's logical DPI lets DrawPage size its
    // fonts for this device.
    p.scale(Scale, Scale);
    // PageRows throws for a page past the rows read so far, and reading the spool may fail too.
    try {
        Pages.DrawPage(p, Current, Image.logicalDpiY());
    } catch (const std::exception&) {
        // A page whose rows cannot be read stays blank; the state line says why.
    }
    p.end();
    ImagePage = Current;
    ImageScale = Scale;
    ++Drawn;
    return Image;
}

bool TSheetPreviewDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed, so the viewport still handles its resize.
    if (watched == Area->viewport() && event->type() == QEvent::Resize && Fitting)
        FitWidth();
    if (watched == Canvas && event->type() == QEvent::Paint) {
        QPainter p(Canvas);
        p.fillRect(Canvas->rect(), palette().dark());
        const QImage& page = PageImage();
        p.drawImage(QPoint(Margin, Margin), page);
        // Emitted once, after the first paint of page 0. The zero-delay timer runs it after this
        // paint event returns.
        if (!FirstShown && Current == 0) {
            FirstShown = true;
            QTimer::singleShot(0, this, [this] { emit firstPageShown(); });
        }
        // Returning true keeps the canvas from running its own paint handling.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSheetPreviewDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        ShowPage(Current + 1);
        return;
    case Qt::Key_PageUp:
        ShowPage(Current - 1);
        return;
    case Qt::Key_Home:
        ShowPage(0);
        return;
    case Qt::Key_End:
        ShowPage(PageCount() - 1);
        return;
    case Qt::Key_Plus:
        Zoom(1.25);
        return;
    case Qt::Key_Minus:
        Zoom(1 / 1.25);
        return;
    default:
        // Other keys, such as Escape, keep the dialog's handling.
        QDialog::keyPressEvent(event);
    }
}

void TSheetPreviewDialog::PrintClick()
{
    if (!Complete() || Printing())
        return;
    QPrintDialog dialog(&Target, this);
    // Its file name completer and its "..." file dialog list by names, and
    // a file it is given is judged before Qt opens it to check it.
    filedialog::ListByNamesWithin(dialog);
    // Both options let the dialog offer a page range and the current page besides all pages.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dialog.setMinMax(1, std::max(1, PageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // ChosenPages turns the dialog's 1-based choice into 0-based pages within PageCount.
    PrintPages(ChosenPages(Target, Current, PageCount()));
}

void TSheetPreviewDialog::PrintPages(std::vector<int> pages)
{
    if (Printing() || pages.empty())
        return;
    // A file to print to is judged again right before the printer opens it.
    if (Target.outputFormat() == QPrinter::PdfFormat) {
        const QString refusal = filedialog::RefusalFor(Target.outputFileName());
        if (!refusal.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), refusal);
            return;
        }
    }
    // Printing() was false above, so any earlier thread has ended. This joins it if it is still
    // joinable, before the new thread replaces it.
    StopPrinting();
    // Reset before the thread starts, because UpdateState reads these on every poll.
    PrintTotal = int(pages.size());
    PrintedPages = 0;
    PrintEnded = false;
    PrintFailure.clear();
    // The printer draws on a copy of the layout of its own: the screen's
    // goes on drawing the page shown meanwhile.
    PrintThread = std::jthread([this, pages = std::move(pages)](std::stop_token stop) {
        QString failure;
        try {
            TSheetPrinter printer(Sheet, Rows);
            printer.Print(Target, pages, stop, [this](int n) { PrintedPages = n; });
        } catch (const TSheetError& e) {
            failure = e.text();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        // A stop is asked only by StopPrinting, which then joins this thread. Posting back to a
        // window that is stopping it is skipped.
        if (stop.stop_requested())
            return; // the window is closing
        // The queued call runs on the dialog's thread, so PrintFailure is written only there.
        QMetaObject::invokeMethod(
            this,
            [this, failure] {
                PrintFailure = failure;
                PrintEndedOnUi();
            },
            Qt::QueuedConnection);
    });
    // Restarted so the page progress shows during the print.
    Poll->start();
    UpdateState();
}

void TSheetPreviewDialog::PrintEndedOnUi()
{
    // Set before UpdateState so Printing() is already false there. The join returns at once, as
    // the thread has just posted its last message.
    PrintEnded = true;
    if (PrintThread.joinable())
        PrintThread.join();
    UpdateState();
    // Accepted only when it has printed; a failure ends the preview too and
    // is told by PrintError.
    if (PrintFailure.isEmpty())
        accept();
    else
        done(QDialog::Rejected);
}

void TSheetPreviewDialog::StopPrinting()
{
    if (PrintThread.joinable()) {
        // request_stop reaches the stop_token that Print checks before each page, so the join
        // waits for at most the page being drawn.
        PrintThread.request_stop();
        PrintThread.join();
    }
    PrintEnded = true;
}

void TSheetPreviewDialog::reject()
{
    // Closed while printing: the pages not yet drawn are dropped.
    StopPrinting();
    QDialog::reject();
}
