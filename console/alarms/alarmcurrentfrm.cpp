/*
 * Builds the current-alarm window, a read-only grid over a TAlarmGridModel above a row of buttons,
 * and wires each button to its handler. Each showing and each Refresh run LoadAlarms. It reapplies
 * the shown fields, the delete rights and the report buttons, reloads the whole list from the
 * current-alarm statement, and then resizes the columns. The delete handlers take row ids from the
 * model, clear them, reload the list and write an operator log line. Export and print hand their
 * work to job runners and show the outcome those return.
 */
#include "console/alarms/alarmcurrentfrm.h"

#include "console/alarms/alarmgridmodel.h"
#include "console/alarms/alarmgridui.h"
#include "console/alarms/alarmlists.h"
#include "console/consoleui.h"
#include "console/rights.h"
#include "core/alarm/alarmexportsql.h"
#include "core/base/globals.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"
#include "core/snmp/ber.h"
#include "core/snmp/snmprec.h"
#include "core/snmp/snmpsend.h"
#include "core/ui/ucontrols.h"
#include "core/ui/udbgrid.h"
#include "notify/sheets/alarmjobs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Pixel widths of the nine shown columns, in the model's shown-field order; ShowGridColumns hides
// every column after the ninth.
const QList<int> Widths = {120, 120, 100, 120, 140, 150, 50, 50, 140};

// Shown by both delete paths when clearing fails.
void DeleteFailedBox()
{
    SayUserMessage(QStringLiteral("TFrmAlarmCurrent_DEL_FAILED"), QStringLiteral("删除失败！"));
}

// Both delete handlers log their outcome through this, with the operator's name put into "%s".
void ClearLine(bool ok)
{
    if (ok)
        WriteOperatorLine(QStringLiteral("syslog_AlarmCurrent_del_successful"),
                          QStringLiteral("%s删除当前所有的告警信息成功"));
    else
        WriteOperatorLine(QStringLiteral("syslog_AlarmCurrent_del_failed"),
                          QStringLiteral("%s删除当前所有的告警信息失败"));
}

} // namespace

TFrmAlarmCurrent::TFrmAlarmCurrent(QWidget* parent, bool showReport)
    : TbForm(parent), ShowReport(showReport), adsAlarm(new TAlarmGridModel(this))
{
    setObjectName(QStringLiteral("FrmAlarmCurrent"));
    setWindowTitle(QStringLiteral("当前报警信息"));
    setFixedSize(1064, 498);
    dbgAlarm = new TUDBGrid(this);
    // The grid's titles come from the export headings, so the grid and the exported file name the
    // columns alike.
    SetUpAlarmGrid(dbgAlarm, "dbgAlarm", AlarmExportHeadings(false));
    dbgAlarm->setACanSort(false);
    dbgAlarm->SetDataSet(adsAlarm);
    // The hook changes only what the grid displays for the unit field; EditRole still returns the
    // stored value, which the delete handlers read.
    adsAlarm->SetDisplayHook(ShownAlarmCell);
    pnlBottom = new QFrame(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    btn_synch = MakeButton(pnlBottom, "btn_synch", QStringLiteral("Status synchronization"));
    // Hidden, though its click is still connected.
    btn_synch->setVisible(false);
    btnExport = MakeButton(pnlBottom, "btnExport", QStringLiteral("导出"));
    btnPrint = MakeButton(pnlBottom, "btnPrint", QStringLiteral("打印"));
    btnRefresh = MakeButton(pnlBottom, "btnRefresh", QStringLiteral("刷新"));
    btnDeleteOne = MakeButton(pnlBottom, "btnDeleteOne", QStringLiteral("删除"));
    btnDeleteAll = MakeButton(pnlBottom, "btnDeleteAll", QStringLiteral("删除全部"));
    btnClose = MakeButton(pnlBottom, "btnClose", QStringLiteral("退出"));

    auto* buttons = new QHBoxLayout(pnlBottom);
    buttons->addWidget(btn_synch);
    buttons->addStretch();
    for (TUBitBtn* b : {btnExport, btnPrint, btnRefresh, btnDeleteOne, btnDeleteAll, btnClose})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgAlarm);
    layout->addWidget(pnlBottom);

    connect(btnRefresh, &QPushButton::clicked, this, &TFrmAlarmCurrent::LoadAlarms);
    connect(btnDeleteOne, &QPushButton::clicked, this, &TFrmAlarmCurrent::btnDeleteOneClick);
    connect(btnDeleteAll, &QPushButton::clicked, this, &TFrmAlarmCurrent::btnDeleteAllClick);
    connect(btnExport, &QPushButton::clicked, this, &TFrmAlarmCurrent::btnExportClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmAlarmCurrent::btnPrintClick);
    connect(btn_synch, &QPushButton::clicked, this, &TFrmAlarmCurrent::btn_synchClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmAlarmCurrent::reject);
    // TOnShow::Each runs FormShow on every showing, so the list is re-read each time the window
    // opens.
    OnShow(TOnShow::Each, [this] { FormShow(); });
    FormCreate();
}

void TFrmAlarmCurrent::FormShow()
{
    LoadAlarms();
}

void TFrmAlarmCurrent::LoadAlarms()
{
    // A non-empty LanguageName selects the English field set.
    const bool english = !LanguageName.isEmpty();
    adsAlarm->SetShownFields(AlarmShownFields(AlarmList::Current, english));
    // For a manager the delete buttons keep whatever state they already have; only other operators
    // get them set from the clear right.
    if (CurrentOperator.IsManager == 0) {
        const bool mayClear = OperatorRights[RightClearAlarms];
        btnDeleteOne->setEnabled(mayClear);
        btnDeleteAll->setEnabled(mayClear);
    }
    btnPrint->setVisible(ShowReport);
    btnExport->setVisible(ShowReport);
    DataSet rows;
    // If the read fails, the model is closed: it has no columns, and Open() is false until the
    // next successful load.
    if (ReopenDataSet(rows, CurrentAlarmStatement(), false))
        adsAlarm->Load(rows);
    else
        adsAlarm->Close();
    // Must run after the load, because the model reset shows every column again.
    ShowGridColumns(dbgAlarm, Widths);
}

bool TFrmAlarmCurrent::ClearAlarm(int id)
{
    if (ClearCurrentAlarms({id}))
        return true;
    DeleteFailedBox();
    return false;
}

// ok starts as whether the list is open, so an open but empty list, or a row whose id is not
// positive, logs success without clearing anything.
void TFrmAlarmCurrent::btnDeleteOneClick()
{
    // A closed list (its query failed) clears nothing and says it failed.
    bool ok = adsAlarm->Open();
    // The index is taken before LoadAlarms resets the model.
    const QModelIndex current = dbgAlarm->currentIndex();
    if (ok && adsAlarm->rowCount() > 0) {
        // The grid's current row, whatever it is sorted by.
        const int row = current.isValid() ? current.row() : 0;
        // The id is read by field name through the grid's model with EditRole, which bypasses the
        // display hook.
        const int id =
            dbgAlarm->model()
                ->index(row, adsAlarm->ColumnOf(CurrentAlarmFieldName(CurrentAlarmField::RowId)))
                .data(Qt::EditRole)
                .toInt();
        if (id > 0)
            ok = ClearAlarm(id);
    }
    // The list is reloaded whatever happened, and the log line is written after the reload.
    LoadAlarms();
    ClearLine(ok);
}

void TFrmAlarmCurrent::btnDeleteAllClick()
{
    // A closed list returns at once, with no log line and no box.
    if (!adsAlarm->Open())
        return;
    bool ok = true;
    QList<int> ids;
    // After Load the model holds the whole result, so this collects the positive id of every
    // current alarm.
    for (int r = 0; r < adsAlarm->rowCount(); ++r)
        if (const int id =
                adsAlarm->Value(r, CurrentAlarmFieldName(CurrentAlarmField::RowId)).toInt();
            id > 0)
            ids << id;
    // All ids are cleared in one call, and an empty list counts as success. The failure line is
    // written before the reload, the success line after it.
    if (!ids.isEmpty() && !ClearCurrentAlarms(ids)) {
        ok = false;
        ClearLine(false);
        DeleteFailedBox();
    }
    LoadAlarms();
    if (ok)
        ClearLine(true);
}

void TFrmAlarmCurrent::btnExportClick()
{
    const bool english = !LanguageName.isEmpty();
    // Export runs its own statement rather than reading the grid's rows. Its wait text depends on
    // whether the dialect is SQL Server.
    const TJobResult outcome = RunAlarmExport(
        CurrentExportStatement(english), CurrentExportTitle(QDateTime::currentDateTime(), english),
        TAlarmListKind::Current, CurrentExportWaitText(english, SqlDialect::IsSqlServer()));
    ShowAlarmExportOutcome(outcome);
}

void TFrmAlarmCurrent::btnPrintClick()
{
    const QString title =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd  hh:mm:ss")) +
        GetUserMessage(QStringLiteral("cs_alarmcurrent_title"), QStringLiteral("当前的告警"));
    const QString wait = GetUserMessage(QStringLiteral("cs_alarmcurrent_exportting"),
                                        QStringLiteral("数据正在输出，请稍后..."));
    // An open list prints the rows in the order the grid shows them. A closed one re-reads the
    // statement into a local data set, and a failed read shows the Failed outcome.
    if (adsAlarm->Open()) {
        // The rows as the grid shows them, in its order.
        ShowAlarmPrintOutcome(
            RunAlarmPrint(AlarmRowsOf(*dbgAlarm->model()), title, TAlarmListKind::Current, wait));
        return;
    }
    DataSet own;
    if (!ReopenDataSet(own, CurrentAlarmStatement(), false)) {
        ShowAlarmPrintOutcome(TJobOutcome::Failed);
        return;
    }
    ShowAlarmPrintOutcome(RunAlarmPrint(AlarmRowsOf(own), title, TAlarmListKind::Current, wait));
}

void TFrmAlarmCurrent::btn_synchClick()
{
    // Sends one SNMP set with fixed arguments and the default community, typed as an ASN.1
    // integer; nothing here uses its result.
    SnmpSingleSet(QStringLiteral("1.3.6.1.4.1.39652.1.3.1.8.0"), DefaultCommunity(),
                  QStringLiteral("0.0.0.255"), QStringLiteral("3"), Asn1::Integer);
}
