/*
 * Builds and runs the alarm-history window: a panel of filters picks dates, device type, device,
 * IP and alarm states, and a grid shows the matching history one page at a time. Every database
 * read goes through one of two THistoryReads runners: Reads fetches history pages, and Lookups
 * fills the lists and prepares jobs. Each result comes back to the window through a callback. The
 * list and page callbacks drop a result that a later request has replaced, using the fill counters
 * or the current Pager. A search builds a THistoryQuery and a THistoryPager, and THistoryCounter
 * then counts the result in the background. The side bar sbPosition maps either the counted rows
 * or, until the count is done, the searched time range onto the rows the grid keeps; a title click
 * re-reads the same query in a new order, and print and export hand the query to worker jobs.
 */
#include "console/alarms/alarmhistoryfrm.h"

#include "console/alarms/alarmgridmodel.h"
#include "console/alarms/alarmgridui.h"
#include "console/alarms/historycounter.h"
#include "console/alarms/historyreads.h"
#include "console/consoleui.h"
#include "console/rights.h"
#include "core/alarm/alarmstate.h"
#include "core/alarm/historypager.h"
#include "core/base/convert.h"
#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/base/prompter.h"
#include "core/base/texts.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"
#include "core/ui/ucontrols.h"
#include "core/ui/udbgrid.h"
#include "core/ui/uedit.h"
#include "notify/sheets/alarmjobs.h"
#include "notify/sheets/alarmsheets.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Pixel widths handed to ShowGridColumns each time a result is shown, one per column in the order
// the grid lists them.
const QList<int> Widths = {120, 120, 120, 120, 140, 150, 50, 50, 140};

// The sixteen standard colours, as the colour boxes offer them.
const QRgb StandardColours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                  0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                  0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// One alarm state's widgets: its code, the object names of its check box and colour box, the check
// box caption, and the colour the box starts on. That colour must be one of StandardColours, or
// findData gives -1 and the box opens with nothing selected.
struct StateBox
{
    int State;
    const char* Check;
    const char16_t* Caption;
    const char* Colour;
    QRgb Initial;
};
// Each code is also the slot in StateCheck and StateColour. StateColor and SetStateColor check a
// code with IsAlarmStateCode before they index with it.
const StateBox StateBoxes[] = {
    {1, "chkZhengchang", u"恢复正常", "cbZhengchang", 0x000000},
    {2, "chkJigao", u"极高告警", "cbJigao", 0xFF0000},
    {3, "chkGao", u"高告警", "cbGao", 0x00FF00},
    {4, "chkDi", u"低告警", "cbDi", 0xFFFF00},
    {5, "chkJidi", u"极低告警", "cbJidi", 0x0000FF},
    {6, "chkGaolisan", u"高离散告警", "cbGaolisan", 0x008080},
    {7, "chkDilisan", u"低离散告警", "cbDilisan", 0x800080},
    {8, "chkConnect", u"恢复连接", "cbConnect", 0x808080},
    {9, "chkDisConnect", u"断开连接", "cbDisConnect", 0x800000},
};

// Adds one 48x12 swatch per standard colour and stores the QColor as item data, so findData and
// currentData work by colour; the initial colour is selected by matching that data.
QComboBox* MakeColourBox(QWidget* parent, const char* name, QRgb initial)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setIconSize(QSize(48, 12));
    for (QRgb rgb : StandardColours) {
        QPixmap swatch(48, 12);
        swatch.fill(QColor(rgb));
        // Outlines each swatch with the default pen, so a white or pale entry still shows its box
        // edge.
        QPainter(&swatch).drawRect(0, 0, 47, 11);
        box->addItem(QIcon(swatch), QString(), QColor(rgb));
    }
    box->setCurrentIndex(box->findData(QColor(initial)));
    return box;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text)
{
    return MakeLabel(parent, name, text);
}

} // namespace

// The widgets are built before they are laid out and connected, because the later steps use the
// pointers the first one sets. FormShow runs on every showing, so the lists and dates are refilled
// each time the window opens.
TFrmAlarmHistory::TFrmAlarmHistory(QWidget* parent, bool showReport)
    : TbForm(parent), ShowReport(showReport), adsAlarm(new TAlarmGridModel(this)),
      RowCounter(new THistoryCounter(this)), Reads(new THistoryReads(this)),
      Lookups(new THistoryReads(this)), SortField(HistoryField::Time),
      ShownField(HistoryField::Time)
{
    BuildWidgets();
    LayOutWidgets();
    ConnectWidgets();
    FormCreate();
    OnShow(TOnShow::Each, [this] { FormShow(); });
}

// The widgets keep the object names of the old forms: the tests and the
// window gallery find them by those names.
void TFrmAlarmHistory::BuildWidgets()
{
    setObjectName(QStringLiteral("FrmAlarmHistory"));
    setWindowTitle(QStringLiteral("历史报警信息"));
    // Wide enough for every column and numbers of up to eight digits (ten
    // million rows) beside them, so no row runs under a sideways scroll bar.
    resize(1120, 468);
    grpTop = new TUGroupBox(QStringLiteral("查询条件"), this);
    grpTop->setObjectName(QStringLiteral("grpTop"));
    RdoExist = new QRadioButton(QStringLiteral("现存的设备"), grpTop);
    RdoExist->setObjectName(QStringLiteral("RdoExist"));
    RdoExist->setChecked(true);
    RdoDelete = new QRadioButton(QStringLiteral("删除的设备"), grpTop);
    RdoDelete->setObjectName(QStringLiteral("RdoDelete"));
    MakeDatePair(grpTop, dtpBeginDate, dtpEndDate);
    EdtDeviceIp = MakeEdit(grpTop, "EdtDeviceIp", 15);
    cboDeviceType = new TUComboBox(grpTop);
    cboDeviceType->setObjectName(QStringLiteral("cboDeviceType"));
    cboDevice = new TUComboBox(grpTop);
    cboDevice->setObjectName(QStringLiteral("cboDevice"));
    // Every state starts checked, so a first search made without changes asks for all states.
    for (const StateBox& s : StateBoxes) {
        StateCheck[s.State] = new TUCheckBox(QString::fromUtf16(s.Caption), grpTop);
        StateCheck[s.State]->setObjectName(QString::fromLatin1(s.Check));
        StateCheck[s.State]->setChecked(true);
        StateColour[s.State] = MakeColourBox(grpTop, s.Colour, s.Initial);
    }
    BtnExport = MakeButton(grpTop, "BtnExport", QStringLiteral("导出"));
    btnPrint = MakeButton(grpTop, "btnPrint", QStringLiteral("打印"));
    btnSearch = MakeButton(grpTop, "btnSearch", QStringLiteral("查询"));
    btnClose = MakeButton(grpTop, "btnClose", QStringLiteral("退出"));

    dbgAlarm = new TUDBGrid(this);
    SetUpAlarmGrid(dbgAlarm, "dbgAlarm", AlarmExportHeadings(false));
    // The database sorts: a long history is never read whole for a title click.
    dbgAlarm->setACanSort(false);
    // With sorting off in the grid, a title click reaches TitleClick and the database re-reads in
    // the new order.
    dbgAlarm->SetDataSet(adsAlarm);
    // The grid scrolls within the rows it keeps; the bar beside it stands for
    // the whole result.
    dbgAlarm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // sbPosition represents the whole result. ShowPosition sets its range to the counted rows or
    // to TimeSteps, and it stays at 0..0 until a result is shown.
    sbPosition = new QScrollBar(Qt::Vertical, this);
    sbPosition->setObjectName(QStringLiteral("sbPosition"));
    sbPosition->setRange(0, 0);

    adsAlarm->SetDisplayHook([](const TAlarmGridModel& m, int row, int column) -> QVariant {
        // compare is nonzero when the names differ, so this early return takes every column except
        // the value column. The value is then formed from the raw stored number and the row's
        // divisor; a zero divisor or a null value gives an empty cell instead of a division.
        if (m.FieldOf(column).compare(HistoryFieldName(HistoryField::Value), Qt::CaseInsensitive))
            return ShownAlarmCell(m, row, column);
        const QVariant raw = m.index(row, column).data(Qt::EditRole);
        const qint64 divisor = m.Value(row, HistoryFieldName(HistoryField::Divisor)).toLongLong();
        if (divisor == 0 || raw.isNull())
            return QString();
        return HistoryAlarmValueText(raw.toLongLong(), divisor);
    });
    // The text colour is read from the colour box of the row's state at paint time. Rows whose
    // state is not an alarm state code get an invalid QVariant and keep the grid's default colour.
    adsAlarm->SetForegroundHook([this](const TAlarmGridModel& m, int row) -> QVariant {
        const int state = m.Value(row, HistoryFieldName(HistoryField::State)).toInt();
        if (!IsAlarmStateCode(state))
            return {};
        return StateColor(state);
    });
}

void TFrmAlarmHistory::LayOutWidgets()
{
    // Columns 0 and 1 hold the labels and the device fields. Columns 2 to 7 hold the state check
    // boxes, each one beside its colour box.
    auto* rows = new QGridLayout;
    auto* radios = new QHBoxLayout;
    radios->addWidget(RdoExist);
    radios->addWidget(RdoDelete);
    rows->addLayout(radios, 0, 0, 1, 2);
    rows->addWidget(Label(grpTop, "lblBeginDate", QStringLiteral("起始日期")), 0, 2);
    rows->addWidget(dtpBeginDate, 0, 3, 1, 3);
    rows->addWidget(Label(grpTop, "lblEndDate", QStringLiteral("结束日期")), 0, 6);
    rows->addWidget(dtpEndDate, 0, 7);
    rows->addWidget(Label(grpTop, "lblDeviceIp", QStringLiteral("设备IP")), 1, 0);
    rows->addWidget(EdtDeviceIp, 1, 1);
    rows->addWidget(Label(grpTop, "lblDeviceType", QStringLiteral("设备类型")), 2, 0);
    rows->addWidget(cboDeviceType, 2, 1);
    rows->addWidget(Label(grpTop, "lblDevice", QStringLiteral("设备名称")), 3, 0);
    rows->addWidget(cboDevice, 3, 1);
    // Middle: two states a row; right: one.
    const int middle[3][2] = {{5, 4}, {2, 3}, {7, 6}};
    const int right[3] = {9, 8, 1};
    // Row r of the arrays goes into grid row r+1: for r = 0, state 5 takes columns 2 and 3, state
    // 4 takes columns 4 and 5, and state 9 takes columns 6 and 7.
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 2; ++k) {
            rows->addWidget(StateCheck[middle[r][k]], r + 1, 2 + 2 * k);
            rows->addWidget(StateColour[middle[r][k]], r + 1, 3 + 2 * k);
        }
        rows->addWidget(StateCheck[right[r]], r + 1, 6);
        rows->addWidget(StateColour[right[r]], r + 1, 7);
    }
    // Only the device-field column stretches, so any extra width goes to the edit and the combo
    // boxes.
    rows->setColumnStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    for (TUBitBtn* b : {BtnExport, btnPrint, btnSearch, btnClose})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* top = new QHBoxLayout(grpTop);
    top->addLayout(rows, 1);
    top->addLayout(buttons);

    // With zero spacing, sbPosition sits flush against the grid, whose own vertical bar is hidden.
    auto* gridRow = new QHBoxLayout;
    gridRow->setSpacing(0);
    gridRow->addWidget(dbgAlarm, 1);
    gridRow->addWidget(sbPosition);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpTop);
    layout->addLayout(gridRow, 1);
}

void TFrmAlarmHistory::ConnectWidgets()
{
    // A busy cursor while a read is under way; the window stays usable.
    const auto showBusy = [this] {
        // Reading() covers both runners, so the cursor stays busy until neither has a read under
        // way, whichever runner sent the signal.
        if (Reading())
            setCursor(Qt::BusyCursor);
        else
            unsetCursor();
    };
    connect(Reads, &THistoryReads::BusyChanged, this, showBusy);
    connect(Lookups, &THistoryReads::BusyChanged, this, showBusy);
    // A colour change only repaints. The foreground hook reads the boxes while painting, so no
    // data is read again.
    for (const StateBox& s : StateBoxes)
        connect(StateColour[s.State], &QComboBox::currentIndexChanged, this,
                [this] { dbgAlarm->viewport()->update(); });
    connect(dbgAlarm->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFrmAlarmHistory::TitleClick);
    // The filter sees paging keys before the grid handles them; see eventFilter.
    dbgAlarm->installEventFilter(this);

    // inner is the grid's own hidden bar. Its value still follows the view, and it drives the
    // fetching of earlier pages.
    QScrollBar* inner = dbgAlarm->verticalScrollBar();
    // Moving is true while rows are replaced wholesale. That way a reset that puts the view at the
    // top does not ask for the page before the new rows.
    connect(inner, &QScrollBar::valueChanged, this, [this, inner](int value) {
        // At the top of the kept rows the page before is read.
        if (!Moving && value == inner->minimum() && adsAlarm->CanFetchBefore())
            adsAlarm->FetchBefore();
        // Every move of the view updates sbPosition, including moves caused by pages arriving.
        ShowPosition();
    });
    // Rows added or dropped above the view keep the rows on screen in place.
    connect(adsAlarm, &QAbstractItemModel::rowsInserted, this,
            [this, inner](const QModelIndex&, int first, int last) {
                // Only an insert at the very top, with rows already beneath it, shifts the view.
                // If 50 rows arrive at 0..49 while the value is 3, the value becomes 53 and the
                // same rows stay on screen; an insert into an empty model is left alone.
                if (!Moving && first == 0 && adsAlarm->rowCount() > last + 1)
                    inner->setValue(inner->value() + last + 1);
            });
    connect(adsAlarm, &QAbstractItemModel::rowsRemoved, this,
            [this, inner](const QModelIndex&, int first, int last) {
                // Rows dropped from the top, as when the kept rows are trimmed after a page is
                // added below, lower the value by their count so the screen does not jump.
                if (!Moving && first == 0)
                    inner->setValue(inner->value() - (last + 1));
            });
    // A drag jumps only on release, so it reads one page and not one page per slider step.
    connect(sbPosition, &QScrollBar::sliderReleased, this,
            [this] { ScrollTo(sbPosition->value()); });
    // Single steps move the grid's own bar, so the view scrolls a row and fetches at its edges as
    // usual. Page and end actions go through the paging methods, which read beyond the kept rows.
    // The ShowPosition call is queued so that it runs after the slider has applied the action's
    // own value, which would otherwise overwrite it.
    connect(sbPosition, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            dbgAlarm->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        case QAbstractSlider::SliderSingleStepSub:
            dbgAlarm->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            PageDown();
            break;
        case QAbstractSlider::SliderPageStepSub:
            PageUp();
            break;
        case QAbstractSlider::SliderToMinimum:
            GoFirst();
            break;
        case QAbstractSlider::SliderToMaximum:
            GoLast();
            break;
        default:
            // Other actions, such as a drag move, leave the value where the slider puts it; the
            // release then makes the jump.
            return;
        }
        // The bar shows where the rows went, not where the action put it.
        QMetaObject::invokeMethod(
            this, [this] { ShowPosition(); }, Qt::QueuedConnection);
    });
    connect(RowCounter, &THistoryCounter::Counted, this, [this](qint64) {
        // Once the total is known, a result already read to its end gets its row numbers. With
        // 1000 rows counted and 200 kept, the origin becomes 800.
        if (adsAlarm->Origin() < 0 && adsAlarm->AtLast())
            adsAlarm->SetOrigin(std::max<qint64>(0, RowCounter->Total() - adsAlarm->rowCount()));
        ShowPosition();
    });

    // Each radio button refills the device list with the devices whose del flag matches it.
    connect(RdoExist, &QRadioButton::clicked, this, &TFrmAlarmHistory::RdoExistClick);
    connect(RdoDelete, &QRadioButton::clicked, this, &TFrmAlarmHistory::RdoDeleteClick);
    connect(btnSearch, &QPushButton::clicked, this, &TFrmAlarmHistory::btnSearchClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmAlarmHistory::btnPrintClick);
    connect(BtnExport, &QPushButton::clicked, this, &TFrmAlarmHistory::BtnExportClick);
    // 退出 closes at once: the read under way is dropped on the way out.
    connect(btnClose, &QPushButton::clicked, this, &TFrmAlarmHistory::reject);
}

// Codes that are not alarm states get an invalid colour, so no box outside the table is ever
// indexed.
QColor TFrmAlarmHistory::StateColor(int state) const
{
    if (!IsAlarmStateCode(state))
        return {};
    return StateColour[state]->currentData().value<QColor>();
}

// A colour that is not in the box makes findData return -1, and the box is left with no selection.
void TFrmAlarmHistory::SetStateColor(int state, const QColor& color)
{
    if (IsAlarmStateCode(state))
        StateColour[state]->setCurrentIndex(StateColour[state]->findData(color));
}

void TFrmAlarmHistory::FormShow()
{
    // Managers keep the print button as it is. Other operators have it enabled only if they hold
    // the reports right.
    if (CurrentOperator.IsManager == 0)
        btnPrint->setEnabled(OperatorRights[RightReports]);
    btnPrint->setVisible(ShowReport);
    BtnExport->setVisible(ShowReport);
    // The dates are reset on each show, so a reopened window starts from today and not from the
    // last search.
    SetDatePairToday(dtpBeginDate, dtpEndDate);

    cboDeviceType->FreeItemObjects();
    cboDeviceType->clear();
    cboDeviceType->addItem(
        GetUserMessage(QStringLiteral("cs_alarmhistry_alltype"), QStringLiteral("所有设备类型")));
    // Index 0 is the "all" entry, which Filter reads as no device type.
    cboDeviceType->setCurrentIndex(0);
    // The lists are read on the look-up thread and filled when they come;
    // until then they hold their "all" entries.
    const int fill = ++KindsFill;
    Lookups->Run(
        [](TDbConnection& connection, const std::atomic<bool>&, DataSet& kinds) {
            return ReopenDataSet(
                connection, kinds,
                SqlStatement("SELECT id, label, labele FROM DevType WHERE del = 0"), true);
        },
        [this, fill, english = !LanguageName.isEmpty()](bool ok, const DataSet& read,
                                                        const QString& error) {
            // The column labele is used when LanguageName is set, and label otherwise; the choice
            // is fixed when the fill starts.
            if (fill != KindsFill || !ListRead(ok, error))
                return;
            DataSet kinds = read;
            // The read DataSet is const, so a copy is walked. Each entry's value is the device
            // type id as text, which Filter parses back to an int.
            for (kinds.First(); !kinds.Eof(); kinds.Next())
                cboDeviceType->AddValueItem(
                    (english ? kinds.Text("labele") : kinds.Text("label")).trimmed(),
                    QString::number(kinds.Int("id")));
        });
    // The device list follows the radio button that is checked, so after a reshow it still matches
    // the chosen kind of device.
    FillDevices(
        RdoDelete->isChecked() ? 1 : 0,
        GetUserMessage(QStringLiteral("cs_alarmhistry_alldevice"), QStringLiteral("所有设备")));
}

void TFrmAlarmHistory::FillDevices(int del, const QString& first)
{
    cboDevice->clear();
    cboDevice->addItem(first);
    cboDevice->setCurrentIndex(0);
    // A list asked for later (the other radio button) replaces this one.
    const int fill = ++DevicesFill;
    Lookups->Run(
        [del](TDbConnection& connection, const std::atomic<bool>&, DataSet& devices) {
            // del is bound as a parameter, and ordering by id keeps the list in the same order
            // between fills.
            return ReopenDataSet(
                connection, devices,
                SqlStatement("SELECT name FROM Devicestation WHERE del = ? ORDER BY id", {del}),
                true);
        },
        [this, fill](bool ok, const DataSet& read, const QString& error) {
            if (fill != DevicesFill || !ListRead(ok, error))
                return;
            DataSet devices = read;
            for (devices.First(); !devices.Eof(); devices.Next())
                cboDevice->addItem(devices.Text("name").trimmed());
        });
}

// Returns ok unchanged. A failure with an empty message stays silent, and a longer message is cut
// to 255 characters before the box shows it.
bool TFrmAlarmHistory::ListRead(bool ok, const QString& error)
{
    // As the query functions do with raising off: the engine's message.
    if (!ok && !error.isEmpty())
        PromptBox(error.left(255), ProgramTitle, MB_OK);
    return ok;
}

void TFrmAlarmHistory::RdoExistClick()
{
    FillDevices(0, QStringLiteral("所有设备"));
}

void TFrmAlarmHistory::RdoDeleteClick()
{
    FillDevices(1, QStringLiteral("所有设备"));
}

// Reads the panel as it stands now, which is not necessarily the last search made.
THistoryFilter TFrmAlarmHistory::Filter() const
{
    THistoryFilter f;
    f.Begin = dtpBeginDate->date();
    f.End = dtpEndDate->date();
    // A chosen type whose value does not parse as an int leaves DevType unset, the same as all
    // types.
    if (cboDeviceType->currentIndex() > 0) {
        bool ok = false;
        const int id = cboDeviceType->GetSelectedValue().toInt(&ok);
        if (ok)
            f.DevType = id;
    }
    f.DeviceIp = EdtDeviceIp->text().trimmed();
    // The device is matched by its shown name, which was trimmed when the list was filled.
    if (cboDevice->currentIndex() > 0)
        f.DeviceName = cboDevice->currentText();
    // The checked states are split into two lists: the module states, in the order 7, 6, 5, 2, 4,
    // 3, 1, and the connection states 9 and 8. Unchecking every box leaves both lists empty.
    for (int s : {7, 6, 5, 2, 4, 3, 1})
        if (StateCheck[s]->isChecked())
            f.ModuleStates << s;
    for (int s : {9, 8})
        if (StateCheck[s]->isChecked())
            f.ConnectionStates << s;
    return f;
}

void TFrmAlarmHistory::ShowColumns()
{
    const bool english = !LanguageName.isEmpty();
    // The shown columns follow the language in force when a result arrives.
    adsAlarm->SetShownFields(AlarmShownFields(AlarmList::History, english));
}

bool TFrmAlarmHistory::Reading() const
{
    return Reads->Busy() || Lookups->Busy();
}

bool TFrmAlarmHistory::WaitRead(int milliseconds)
{
    // Runs the event loop, waiting up to 5 ms at a time, until neither runner is busy or the
    // deadline passes. Callbacks run inside this loop, and the result is true only when both
    // runners are idle, so a caller can tell a timeout.
    QDeadlineTimer deadline(milliseconds);
    // A look-up's result may start a job whose end is awaited as well.
    while (Reading() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return !Reading();
}

void TFrmAlarmHistory::CancelRead()
{
    // Only the page runner is cancelled; look-ups keep running. Starting is true between StartRows
    // and its callback, while the marks show an order that has not been read yet.
    Reads->Cancel();
    if (Starting) {
        // The rows stay in the order they were read in; so do the marks.
        Starting = false;
        SortField = ShownField;
        SortDescending = ShownDescending;
        ShowMarks();
    }
}

void TFrmAlarmHistory::StartRows(std::optional<THistoryFilter> filter, bool sayEmpty)
{
    // With a filter this is a new search, so the old count stops. Without one, the last query is
    // re-read in the current sort, which needs an earlier result and otherwise does nothing.
    CancelRead();
    if (filter)
        RowCounter->Stop();
    else if (!Query)
        return;
    Starting = true;
    // The sort is copied now, so a later title click cannot change the order this read uses.
    const HistoryField field = SortField;
    const bool descending = SortDescending;
    // The query is made on the read thread when the devices of a new filter
    // are to be read first.
    auto pager = std::make_shared<std::shared_ptr<THistoryPager>>();
    // Both lambdas hold the same outer pointer, so a pager made on the read thread reaches the
    // callback.
    if (!filter) {
        THistoryQuery query = *Query;
        query.SetOrder(field, descending);
        *pager = std::make_shared<THistoryPager>(query);
        // A re-sort has the same rows, so the known total is passed to the pager without counting
        // again.
        if (RowCounter->Known())
            (*pager)->SetTotal(RowCounter->Total());
    }
    Reads->Run(
        [filter, field, descending, pager](TDbConnection& connection, const std::atomic<bool>& stop,
                                           DataSet& rows) {
            if (!*pager) {
                // The devices first: the history is then read by their ids.
                std::optional<THistoryQuery> query = MakeHistoryQuery(*filter);
                if (!query)
                    return false; // shown and logged by the device read
                query->SetOrder(field, descending);
                *pager = std::make_shared<THistoryPager>(*query);
            }
            // Reads the first page, forward from an empty key, PageSize rows long. stop is checked
            // so that a cancel ends the read.
            return (*pager)->Read(connection, {}, false, PageSize, rows, &stop);
        },
        [this, pager, sayEmpty, field, descending,
         fresh = filter.has_value()](bool ok, const DataSet& rows, const QString& error) {
            // Shown* records the order actually on screen, which CancelRead restores when a later
            // start is dropped.
            Starting = false;
            ShownField = field;
            ShownDescending = descending;
            if (!ok) {
                // The first page reports a failure in a box (a later one,
                // read while the grid scrolls, only in the daily log).
                if (!error.isEmpty())
                    PromptBox(error.left(255), ProgramTitle, MB_OK);
                // A failed start leaves no result at all, so later paging, sorting and ScrollTo
                // return early because Query or Pager is missing.
                Query.reset();
                Pager.reset();
                adsAlarm->Close();
                ShowPosition();
                return;
            }
            // Pager is published only on success, so AskPage never pages a result that failed.
            Pager = *pager;
            Query = Pager->Query();
            ShowColumns();
            {
                // Moving stays true through the reset and the scroll to the top, so the scroll-bar
                // hooks neither fetch earlier rows nor shift the view. The old value comes back
                // when the block ends.
                const QScopedValueRollback<bool> moving(Moving, true);
                // The model gets the first rows, the callback it uses to ask for more pages, the
                // key columns, PageSize and KeptRows.
                adsAlarm->StartAsked(
                    rows,
                    [this](TAlarmGridModel::PageAt at, const QVariantList& key) {
                        AskPage(at, key);
                    },
                    Query->KeyFields(), PageSize, KeptRows);
                // The new rows from their first: the grid keeps its scroll
                // offset over a reset, which would show a screen from the middle.
                dbgAlarm->scrollToTop();
            }
            ShowGridColumns(dbgAlarm, Widths);
            // Only a new search starts a new count and lets the numbers column narrow again. A
            // re-sort keeps both, so that column does not jump.
            if (fresh) {
                RowCounter->Start(*Query);
                dbgAlarm->verticalHeader()->setMinimumWidth(0);
            }
            // Sorted by a column of values, their rows are counted too: a
            // drop of the scroll bar lands by them.
            if (Query->Ranked())
                RowCounter->StartValues(*Query);
            else
                RowCounter->StopValues();
            ShowPosition();
            // The empty-result message is given only for a search started from the button, never
            // for a re-sort.
            if (sayEmpty && adsAlarm->rowCount() == 0)
                SayUserMessage(QStringLiteral("TFrmAlarmHistory_no_result"),
                               QStringLiteral("未检索到相关信息。"));
        });
}

// Every page after the first is read through here. The model asks for After or Before with a row
// key, and the paging methods ask for First, Last or From; then runs only after a page that
// succeeded.
void TFrmAlarmHistory::AskPage(TAlarmGridModel::PageAt at, const QVariantList& key,
                               std::function<void()> then)
{
    using At = TAlarmGridModel::PageAt;
    if (!Pager)
        return;
    if (Reads->Busy()) {
        // A page under way is left to come, and a new order or search is
        // awaited; only a jump to either end replaces a page read.
        if (Starting || (at != At::First && at != At::Last))
            return;
        // Cancelling before Run lets a jump to either end replace a slow page read.
        Reads->Cancel();
    }
    // The pager is captured so the callback can tell whether its rows still belong to the current
    // result.
    const std::shared_ptr<THistoryPager> pager = Pager;
    // Last and Before read backward from the key, so Last with an empty key reads the final rows.
    const bool backward = at == At::Last || at == At::Before;
    Reads->Run(
        [pager, key, backward](TDbConnection& connection, const std::atomic<bool>& stop,
                               DataSet& rows) {
            return pager->Read(connection, key, backward, PageSize, rows, &stop);
        },
        [this, at, then = std::move(then), pager](bool ok, const DataSet& rows, const QString&) {
            // A new search or re-sort has replaced Pager since this ask, so these rows belong to
            // another result and are dropped.
            if (pager != Pager)
                return;
            {
                // A page added after or before the rows keeps the view where
                // it is (the model signals do that); the others replace it.
                const QScopedValueRollback<bool> moving(Moving,
                                                        at != At::After && at != At::Before);
                // A failed page reaches Take as an empty DataSet; its error text is not used here.
                adsAlarm->Take(at, ok ? rows : DataSet{});
            }
            if (ok && then)
                then();
            ShowPosition();
        });
}

void TFrmAlarmHistory::ShowMarks()
{
    // Strips any leading mark from every title, then marks the sorted column. Ascending time, the
    // default after a search, gets no mark; time descending gets the descending mark, and any
    // other column gets the mark of its direction.
    const int shown = adsAlarm->ColumnOf(HistoryFieldName(SortField));
    for (int c = 0; c < dbgAlarm->ColumnCount(); ++c) {
        QString t = dbgAlarm->ColumnTitle(c);
        if (t.startsWith(TUDBGrid::AscendingMark) || t.startsWith(TUDBGrid::DescendingMark))
            t.remove(0, 1);
        if (c == shown && SortField != HistoryField::Time)
            t.prepend(SortDescending ? TUDBGrid::DescendingMark : TUDBGrid::AscendingMark);
        else if (c == shown && SortDescending)
            t.prepend(TUDBGrid::DescendingMark);
        dbgAlarm->SetColumnTitle(c, t);
    }
}

int TFrmAlarmHistory::ScreenRows() const
{
    const int h = dbgAlarm->verticalHeader()->defaultSectionSize();
    // Counts the whole rows that fit in the viewport, at least one: a 400-pixel view with 25-pixel
    // rows gives 16. The row height is taken as at least 1, so an unset size cannot divide by
    // zero.
    return std::max(1, dbgAlarm->viewport()->height() / std::max(1, h));
}

void TFrmAlarmHistory::SelectRow(int row)
{
    // On an empty grid nothing happens. Otherwise the row is clamped to the kept rows, so callers
    // may pass a row past either end.
    if (adsAlarm->rowCount() == 0)
        return;
    row = std::clamp(row, 0, adsAlarm->rowCount() - 1);
    const QModelIndex at = dbgAlarm->model()->index(row, 0);
    dbgAlarm->setCurrentIndex(at);
    dbgAlarm->scrollTo(at);
}

void TFrmAlarmHistory::GoFirst()
{
    // The scroll and selection wait for the page to arrive, because they need the new rows.
    AskPage(TAlarmGridModel::PageAt::First, {}, [this] {
        dbgAlarm->scrollToTop();
        SelectRow(0);
    });
}

void TFrmAlarmHistory::GoLast()
{
    AskPage(TAlarmGridModel::PageAt::Last, {}, [this] {
        // After a jump to the end, a counted total gives the origin, so the last rows get their
        // numbers.
        if (RowCounter->Known() && adsAlarm->Origin() < 0)
            adsAlarm->SetOrigin(std::max<qint64>(0, RowCounter->Total() - adsAlarm->rowCount()));
        dbgAlarm->scrollToBottom();
        SelectRow(adsAlarm->rowCount() - 1);
    });
}

void TFrmAlarmHistory::PageDown()
{
    // Reads on until a screen below the current row is kept; rows dropped
    // above move the current row up with them.
    const int current = std::max(0, dbgAlarm->currentIndex().row());
    // More rows are read only while a screen below the current row runs past the kept rows and the
    // model has more to give. With 200 rows kept, row 190 current and 16 rows a screen, 206 >=
    // 200, so the page after row 199's key is read and PageDown runs again on the new rows.
    if (current + ScreenRows() >= adsAlarm->rowCount() && adsAlarm->canFetchMore({}) &&
        adsAlarm->rowCount() > 0) {
        AskPage(TAlarmGridModel::PageAt::After, adsAlarm->KeyOf(adsAlarm->rowCount() - 1),
                [this] { PageDown(); });
        return;
    }
    // Enough rows are kept here, so the selection moves down one screen, clamped to the last row.
    SelectRow(current + ScreenRows());
    ShowPosition();
}

void TFrmAlarmHistory::PageUp()
{
    const int current = std::max(0, dbgAlarm->currentIndex().row());
    // The current row is read again inside the lambda, because rows added above while the page was
    // read have moved it.
    const auto up = [this] {
        SelectRow(std::max(0, dbgAlarm->currentIndex().row()) - ScreenRows());
    };
    // Mirrors PageDown: the page before row 0's key is read when a screen up would pass the first
    // kept row.
    if (current - ScreenRows() < 0 && adsAlarm->CanFetchBefore() && adsAlarm->rowCount() > 0) {
        AskPage(TAlarmGridModel::PageAt::Before, adsAlarm->KeyOf(0), up);
        return;
    }
    up();
    ShowPosition();
}

void TFrmAlarmHistory::ScrollTo(int value)
{
    // The ends are exact jumps. In between, the rows are found from the count or from the time
    // range.
    if (!Query || !adsAlarm->Open())
        return;
    if (value <= sbPosition->minimum())
        return GoFirst();
    if (value >= sbPosition->maximum())
        return GoLast();
    if (Query->Ranked()) {
        // Sorted by a column of values: the value and the time within its
        // rows, from the counts of the values and of the time slices.
        const qint64 row = Query->Descending() ? RowCounter->Total() - 1 - value : value;
        const auto place = RowCounter->PlaceOfRow(row);
        if (!place)
            return; // not counted yet: only the ends are one jump away
        // With a From ask keyed by the value and time pair, the page starts at that place; the
        // third part of the key stays null.
        return AskPage(TAlarmGridModel::PageAt::From, {place->first, place->second, QVariant()},
                       [this] {
                           dbgAlarm->scrollToTop();
                           SelectRow(0);
                       });
    }
    if (Query->OrderField() != HistoryField::Time)
        return; // sorted by a device column: only its ends are one jump away
    QString time;
    // Once counted, the time is taken from the row of that number, reversed for descending in the
    // same way.
    if (RowCounter->Known()) {
        time = RowCounter->TimeOfRow(Query->Descending() ? RowCounter->Total() - 1 - value : value);
    } else {
        const QDateTime b = QDateTime::fromString(Query->FromText(), DateTimeFormat);
        const QDateTime e = QDateTime::fromString(Query->ToText(), DateTimeFormat);
        // Before the count, the drop's share of the bar is the same share of the searched range.
        // In a ten-hour range, a drop a quarter of the way down gives the start plus 2.5 hours; a
        // descending sort takes the share from the end.
        double share = double(value) / TimeSteps;
        if (Query->Descending())
            share = 1.0 - share;
        time = b.addSecs(qint64(share * double(b.secsTo(e)))).toString(DateTimeFormat);
    }
    // Without a time there is no jump, and the view stays where it is.
    if (time.isEmpty())
        return;
    // The place the rows land at is near the drop, not known exactly: their
    // numbers stay blank until the last screen or the first is shown.
    AskPage(TAlarmGridModel::PageAt::From, {time, QVariant(), QVariant()}, [this] {
        if (adsAlarm->AtLast() && RowCounter->Known() && adsAlarm->Origin() < 0)
            adsAlarm->SetOrigin(std::max<qint64>(0, RowCounter->Total() - adsAlarm->rowCount()));
        dbgAlarm->scrollToTop();
        SelectRow(0);
    });
}

void TFrmAlarmHistory::KeepNumberWidth()
{
    // The numbers' column keeps the width of the largest number the result
    // shows: blank numbers (a place estimated) do not narrow it, so the grid
    // does not move sideways.
    QHeaderView* numbers = dbgAlarm->verticalHeader();
    // The largest number is the total once counted, and otherwise the origin (0 when unknown) plus
    // the kept rows. With 1234567 rows counted, the column fits seven digits plus a header margin
    // on each side.
    const qint64 largest = RowCounter->Known()
                               ? RowCounter->Total()
                               : std::max<qint64>(0, adsAlarm->Origin()) + adsAlarm->rowCount();
    const int digits = numbers->fontMetrics().horizontalAdvance(QString::number(largest));
    const int width = std::max(numbers->sizeHint().width(),
                               digits + 2 * numbers->style()->pixelMetric(QStyle::PM_HeaderMargin));
    // The width only ever grows; StartRows resets the minimum to 0 for a new search.
    if (width > numbers->minimumWidth())
        numbers->setMinimumWidth(width);
}

void TFrmAlarmHistory::ShowPosition()
{
    KeepNumberWidth();
    // Signals are blocked so that the range and value set here never reach the action handler.
    const QSignalBlocker quiet(sbPosition);
    const int screen = ScreenRows();
    // rowAt gives -1 past the rows. top then falls back to row 0, and a bottom of -1 means the
    // view reaches below the last row.
    const int top = std::max(0, dbgAlarm->rowAt(0));
    const int bottom = dbgAlarm->rowAt(dbgAlarm->viewport()->height() - 1);
    // The end counts as shown only when the last page has been read and the last kept row is on
    // screen, or the screen reaches past it.
    const bool endShown = adsAlarm->AtLast() && (bottom < 0 || bottom >= adsAlarm->rowCount() - 1);
    // An empty or closed result gets a bar with no travel.
    if (!adsAlarm->Open() || adsAlarm->rowCount() == 0) {
        sbPosition->setRange(0, 0);
        return;
    }
    if (RowCounter->Known()) {
        const qint64 total = RowCounter->Total();
        // The maximum is the top row of the last screen: 1000 rows with 16 to a screen give a
        // range of 0 to 984 and a page step of 16.
        sbPosition->setRange(0, int(std::max<qint64>(0, total - screen)));
        sbPosition->setPageStep(screen);
        // A known origin gives the exact row. Otherwise the top row's time, or its value and time,
        // is looked up in the counts.
        qint64 at = adsAlarm->Origin() >= 0 ? adsAlarm->Origin() + top : -1;
        const QString time = adsAlarm->Value(top, HistoryFieldName(HistoryField::Time)).toString();
        if (at < 0 && Query->OrderField() == HistoryField::Time)
            at = RowCounter->RowOfTime(time);
        else if (at < 0 && Query->Ranked())
            at = RowCounter->RowOfPlace(adsAlarm->Value(top, HistoryFieldName(Query->OrderField())),
                                        time);
        // Only a row that was looked up is reversed: an origin already counts in shown order,
        // while the counts run ascending.
        if (at >= 0 && adsAlarm->Origin() < 0 && Query->Descending())
            at = total - 1 - at;
        // At the end the bar is pinned to its maximum, so the last screen always shows as the
        // bottom even when an estimate is off.
        if (endShown)
            at = sbPosition->maximum();
        // An unknown place (-1) shows as the top.
        sbPosition->setValue(int(std::max<qint64>(0, at)));
        return;
    }
    // Not counted yet: the scroll bar stands for the searched time range.
    sbPosition->setRange(0, TimeSteps);
    sbPosition->setPageStep(TimeSteps / 20);
    // The top of the first page shows 0 and the end shows the maximum. Otherwise only a time order
    // can be placed, by the top row's share of the range; other orders leave the bar where it was.
    if (adsAlarm->AtFirst() && top == 0) {
        sbPosition->setValue(0);
    } else if (endShown) {
        sbPosition->setValue(TimeSteps);
    } else if (Query->OrderField() == HistoryField::Time) {
        const QDateTime b = QDateTime::fromString(Query->FromText(), DateTimeFormat);
        const QDateTime e = QDateTime::fromString(Query->ToText(), DateTimeFormat);
        const QDateTime t = QDateTime::fromString(
            adsAlarm->Value(top, HistoryFieldName(HistoryField::Time)).toString(), DateTimeFormat);
        // A range of zero length gives a share of 0 rather than a division by zero. The share is
        // clamped because a row may lie outside the parsed range.
        double share = b.secsTo(e) > 0 ? double(b.secsTo(t)) / double(b.secsTo(e)) : 0.0;
        if (Query->Descending())
            share = 1.0 - share;
        sbPosition->setValue(int(std::clamp(share, 0.0, 1.0) * TimeSteps));
    }
}

bool TFrmAlarmHistory::eventFilter(QObject* watched, QEvent* event)
{
    // Only keys on the grid while a result is open are handled. Anything a case does not return
    // true for still goes on to the base filter.
    if (watched == dbgAlarm && event->type() == QEvent::KeyPress && adsAlarm->Open()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        const int row = dbgAlarm->currentIndex().row();
        switch (key->key()) {
        case Qt::Key_Home:
            if (ctrl) {
                GoFirst();
                return true;
            }
            break;
        case Qt::Key_End:
            if (ctrl) {
                GoLast();
                return true;
            }
            break;
        // Page keys are consumed, so the grid does not take its own page step within the kept rows
        // only.
        case Qt::Key_PageDown:
            PageDown();
            return true;
        case Qt::Key_PageUp:
            PageUp();
            return true;
        case Qt::Key_Down:
            // Down on the last kept row asks for more rows, and the key still goes on to the grid.
            if (row >= adsAlarm->rowCount() - 1 && adsAlarm->canFetchMore({}))
                adsAlarm->fetchMore({});
            break;
        case Qt::Key_Up:
            // Up on the first kept row reads the page before, and the key still goes on to the
            // grid.
            if (row <= 0 && adsAlarm->CanFetchBefore())
                adsAlarm->FetchBefore();
            break;
        default:
            break;
        }
    }
    return TbForm::eventFilter(watched, event);
}

void TFrmAlarmHistory::btnSearchClick()
{
    SearchFor(Filter());
}

void TFrmAlarmHistory::SearchFor(const THistoryFilter& filter)
{
    // A search always starts sorted by time ascending, and the filter is kept in Searched.
    CancelRead();
    Searched = filter;
    SortField = HistoryField::Time;
    SortDescending = false;
    ShowMarks();
    StartRows(filter, true);
}

void TFrmAlarmHistory::TitleClick(int column)
{
    // Clicks made before a result exists, or on a column that is not a history field, are ignored.
    if (!adsAlarm->Open() || column < 0 || column >= dbgAlarm->ColumnCount())
        return;
    const std::optional<HistoryField> named = HistoryFieldNamed(adsAlarm->FieldOf(column));
    if (!named)
        return;
    const HistoryField field = *named;
    CancelRead();
    // Clicking the same column flips the direction, and another column starts ascending; two
    // clicks on one column give ascending, then descending.
    SortDescending = field == SortField ? !SortDescending : false;
    SortField = field;
    // The mark at once; the same rows, re-read in the new order (the count
    // stands).
    ShowMarks();
    StartRows(std::nullopt, false);
}

// Only a plain Escape while Reading() is true is taken here. Escape with a modifier, or with
// nothing reading, goes to the base form.
void TFrmAlarmHistory::keyPressEvent(QKeyEvent* event)
{
    // Escape drops the read under way; with none, it closes the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && Reading()) {
        CancelRead();
        event->accept();
        return;
    }
    TbForm::keyPressEvent(event);
}

void TFrmAlarmHistory::done(int result)
{
    // Every background piece stops before the form closes: the page read, the look-ups and the
    // counter. JobLookup is cleared as well, so a reopened form can start a print or an export
    // again.
    CancelRead();
    Lookups->Cancel();
    JobLookup = false;
    RowCounter->Stop();
    TbForm::done(result);
}

void TFrmAlarmHistory::btnPrintClick()
{
    const bool english = !LanguageName.isEmpty();
    const THistoryFilter filter = Filter();
    const QString title = HistoryJobTitle(filter.Begin, filter.End, english);
    const QString wait = HistoryPrintWaitText(english);
    // With a result listed, the print needs no look-up and follows the list's sort. Only a failed
    // outcome is reported here.
    if (adsAlarm->Open() && Query) {
        // The listed rows in the listed order, read by the job's worker.
        const TJobOutcome outcome =
            RunAlarmPrint(Query->All(), title, TAlarmListKind::History, wait);
        if (outcome == TJobOutcome::Failed)
            ShowAlarmPrintOutcome(outcome);
        return;
    }
    // No list yet: the devices and a first row are looked up off the window
    // thread, then the job reads the filters' rows.
    if (JobLookup)
        return;
    // JobLookup is shared with export, so one job set-up runs at a time and repeated clicks are
    // ignored.
    JobLookup = true;
    // own carries the query made on the look-up thread over to the callback.
    auto own = std::make_shared<std::optional<THistoryQuery>>();
    Lookups->Run(
        [filter, own](TDbConnection& connection, const std::atomic<bool>&, DataSet& first) {
            *own = MakeHistoryQuery(filter); // a failure is shown by the device read
            // The && skips the page read when no query could be made. Otherwise a single-row page
            // is read from the new query.
            return own->has_value() &&
                   ReopenDataSet(connection, first, (*own)->Page({}, false, 1), true);
        },
        [this, own, english, title, wait](bool ok, const DataSet& first, const QString& error) {
            JobLookup = false;
            if (!ok) {
                ListRead(ok, error);
                ShowAlarmPrintOutcome(TJobOutcome::Failed);
                return;
            }
            // The no-result notice is given only with English text on a dialect other than SQL
            // Server. The print job starts either way.
            if (english && !SqlDialect::IsSqlServer() && first.IsEmpty())
                SayUserMessage(QStringLiteral("TFrmAlarmHistory_no_result"),
                               QStringLiteral("未检索到相关信息。"));
            ShowAlarmPrintOutcome(
                RunAlarmPrint((*own)->All(), title, TAlarmListKind::History, wait));
        });
}

void TFrmAlarmHistory::BtnExportClick()
{
    if (JobLookup)
        return;
    JobLookup = true;
    const bool english = !LanguageName.isEmpty();
    const THistoryFilter filter = Filter();
    // The devices of the filters are looked up off the window thread.
    auto query = std::make_shared<std::optional<THistoryQuery>>();
    // Export needs only the query. This look-up reads no rows and leaves its DataSet unused, and
    // Export(english) is handed to RunAlarmExport.
    Lookups->Run(
        [filter, query](TDbConnection&, const std::atomic<bool>&, DataSet&) {
            *query = MakeHistoryQuery(filter); // a failure is shown by the device read
            return query->has_value();
        },
        [this, query, filter, english](bool ok, const DataSet&, const QString& error) {
            JobLookup = false;
            if (!ok) {
                ListRead(ok, error);
                ShowAlarmExportOutcome({TJobOutcome::Failed});
                return;
            }
            ShowAlarmExportOutcome(RunAlarmExport(
                (*query)->Export(english), HistoryJobTitle(filter.Begin, filter.End, english),
                TAlarmListKind::History,
                HistoryExportWaitText(english, SqlDialect::IsSqlServer())));
        });
}
