/*
 * Builds the run-log search window: a date pair, two optional filters with their check boxes,
 * search and close buttons, and a grid bound to a TAlarmGridModel owned by the form. Every show
 * resets both dates to today through FormShow. A search reads the filter from the widgets through
 * Filter and opens the run-log statement built from it. It then either loads the rows into the
 * model or closes the model when the statement could not be opened, and sizes the three grid
 * columns.
 */
#include "console/alarms/systemrunlogfrm.h"

#include "console/alarms/alarmgridmodel.h"
#include "console/alarms/alarmgridui.h"
#include "console/consoleui.h"
#include "core/base/globals.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"
#include "core/ui/ucontrols.h"
#include "core/ui/udbgrid.h"
#include "core/ui/uedit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QVBoxLayout>

TFrmSystemRunLog::TFrmSystemRunLog(QWidget* parent)
    : TbForm(parent), adsLog(new TAlarmGridModel(this))
{
    setObjectName(QStringLiteral("FrmSystemRunLog"));
    setWindowTitle(QStringLiteral("系统运行日志"));
    resize(781, 559);
    grpTop = new TUGroupBox(QStringLiteral("查询条件"), this);
    grpTop->setObjectName(QStringLiteral("grpTop"));
    MakeDatePair(grpTop, dtpBeginDate, dtpEndDate);
    chkOpeName = new TUCheckBox(QStringLiteral("登录用户"), grpTop);
    chkOpeName->setObjectName(QStringLiteral("chkOpeName"));
    edtOpeName = MakeEdit(grpTop, "edtOpeName", 40);
    chkLogInfo = new TUCheckBox(QStringLiteral("日志内容"), grpTop);
    chkLogInfo->setObjectName(QStringLiteral("chkLogInfo"));
    edtLogInfo = MakeEdit(grpTop, "edtLogInfo", 200);
    btnSearch = MakeButton(grpTop, "btnSearch", QStringLiteral("查询"));
    btnClose = MakeButton(grpTop, "btnClose", QStringLiteral("退出"));
    edtOpeName->setALink(edtLogInfo);
    edtLogInfo->setALink(btnSearch);

    auto* top = new QGridLayout(grpTop);
    top->addWidget(MakeLabel(grpTop, "lblBeginDate", QStringLiteral("起始日期")), 0, 0);
    top->addWidget(dtpBeginDate, 0, 1);
    top->addWidget(MakeLabel(grpTop, "lblEndDate", QStringLiteral("结束日期")), 0, 2);
    top->addWidget(dtpEndDate, 0, 3);
    top->addWidget(btnSearch, 0, 4);
    top->addWidget(btnClose, 0, 5);
    top->addWidget(chkOpeName, 1, 0);
    top->addWidget(edtOpeName, 1, 1);
    top->addWidget(chkLogInfo, 1, 2);
    // The content edit spans columns 3 to 5 of the second row, under the end date and both
    // buttons.
    top->addWidget(edtLogInfo, 1, 3, 1, 3);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);

    dbgAlarm = new TUDBGrid(this);
    SetUpAlarmGrid(
        dbgAlarm, "dbgAlarm",
        {QStringLiteral("登陆用户"), QStringLiteral("日志时间"), QStringLiteral("日志内容")});
    dbgAlarm->SetDataSet(adsLog);
    dbgAlarm->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpTop);
    layout->addWidget(dbgAlarm, 1);

    // Typing ticks a filter while its edit holds text; the box may be changed by hand after.
    for (const auto& pair :
         {std::pair{edtOpeName, chkOpeName}, std::pair{edtLogInfo, chkLogInfo}}) {
        auto* check = pair.second;
        connect(pair.first, &QLineEdit::textChanged, check,
                [check](const QString& text) { check->setChecked(!text.trimmed().isEmpty()); });
    }
    connect(btnSearch, &QPushButton::clicked, this, &TFrmSystemRunLog::btnSearchClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmSystemRunLog::reject);
    // Each, not First: the dates go back to today on every show, not only the first.
    OnShow(TOnShow::Each, [this] { FormShow(); });
    FormCreate();
}

void TFrmSystemRunLog::FormShow()
{
    SetDatePairToday(dtpBeginDate, dtpEndDate);
}

TRunLogFilter TFrmSystemRunLog::Filter() const
{
    // The edits' text is copied whether or not its box is ticked; the two flags are kept apart
    // from the text.
    TRunLogFilter f;
    f.Begin = dtpBeginDate->date();
    f.End = dtpEndDate->date();
    f.ByOperator = chkOpeName->isChecked();
    f.Operator = edtOpeName->text();
    f.ByContent = chkLogInfo->isChecked();
    f.Content = edtLogInfo->text();
    return f;
}

void TFrmSystemRunLog::btnSearchClick()
{
    // The third field follows the language: LogInfo when no language is set, LogInfo_e otherwise.
    // The order matches the three grid captions.
    adsLog->SetShownFields(
        {QStringLiteral("LogOpeName"), QStringLiteral("LogTime"),
         LanguageName.isEmpty() ? QStringLiteral("LogInfo") : QStringLiteral("LogInfo_e")});
    DataSet rows;
    // A statement that cannot be opened closes the model instead of loading it.
    if (ReopenDataSet(rows, RunLogStatement(Filter()), false))
        adsLog->Load(rows);
    else
        adsLog->Close();
    // Widths are in the order of the shown fields: operator, time, content; the last section also
    // stretches.
    ShowGridColumns(dbgAlarm, {120, 140, 400});
}
