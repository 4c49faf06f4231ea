/*
 * Edits the trap receiver table of one device, applying it first to the device and then to the
 * database. FormShow fills a four-column model from the stored records and keeps a parallel list
 * of accepted community strings. Every edit of a community cell goes through CheckCommunityCell,
 * which puts back the last accepted text when the new one is refused. BtnOkClick turns the rows
 * into device set jobs and SQL statements and runs the set jobs behind the wait window. Only when
 * those succeed does it execute the statements in one transaction.
 */
#include "console/devices/trapfrm.h"

#include "console/consoleui.h"
#include "console/oplog.h"
#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/db/dmconnect.h"
#include "core/db/queries.h"
#include "core/jobs/jobthreads.h"
#include "core/jobs/statementlines.h"
#include "core/ui/ucontrols.h"
#include "core/ui/udbgrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <exception>

namespace {

// The status column is chosen from its two texts.
class TStatusPickList : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        // The editor offers only the enable and disable texts, so an edited status cell always
        // ends up holding one of them.
        auto* box = new QComboBox(parent);
        box->addItems({TrapEnableText(), TrapDisableText()});
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        // A cell text that matches neither item leaves the combo box on its first entry.
        box->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

} // namespace

TFrmTrap::TFrmTrap(QWidget* parent, const QString& ip, const QString& community, int deviceId)
    : TbForm(parent), DeviceIP(ip), DeviceCommunity(community), DeviceId(deviceId)
{
    setObjectName(QStringLiteral("FrmTrap"));
    setWindowTitle(QStringLiteral("Trap设置"));
    cdsTrapResult = new QStandardItemModel(0, 4, this);
    cdsTrapResult->setHorizontalHeaderLabels(
        {QStringLiteral("commonAgentTrapIndex"), QStringLiteral("commonAgentTrapIP"),
         QStringLiteral("commonAgentTrapCommunity"), QStringLiteral("commonAgentTrapStatus")});
    grdTrap = new TUDBGrid(this);
    grdTrap->setObjectName(QStringLiteral("grdTrap"));
    grdTrap->setACanSort(true);
    grdTrap->SetDataSet(cdsTrapResult);
    grdTrap->SetColumns(
        {QStringLiteral("序号"), QStringLiteral("目的IP地址"), QStringLiteral("公共字符串"),
         QStringLiteral("启用标志")},
        {QStringLiteral("commonAgentTrapIndex"), QStringLiteral("commonAgentTrapIP"),
         QStringLiteral("commonAgentTrapCommunity"), QStringLiteral("commonAgentTrapStatus")});
    grdTrap->setItemDelegateForColumn(ColStatus, new TStatusPickList(grdTrap));
    grdTrap->setColumnWidth(ColIndex, 60);
    grdTrap->setColumnWidth(ColIP, 120);
    grdTrap->setColumnWidth(ColCommunity, 120);
    grdTrap->setColumnWidth(ColStatus, 80);
    BtnOk = MakeButton(this, "BtnOk", QStringLiteral("确定"));
    BtnCancel = MakeButton(this, "BtnCancel", QStringLiteral("退出"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdTrap);
    layout->addLayout(buttons);
    resize(440, 260);

    connect(BtnOk, &QPushButton::clicked, this, &TFrmTrap::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmTrap::BtnCancelClick);
    // Every changed item comes here, including changes the form makes itself; Restoring keeps
    // those from being checked.
    connect(cdsTrapResult, &QStandardItemModel::itemChanged, this,
            [this](QStandardItem* item) { CheckCommunityCell(item->row(), item->column()); });
    OnShow(TOnShow::First, [this] { FormShow(); });
    FormCreate();
}

void TFrmTrap::FormShow()
{
    std::vector<TTrapRecord> records;
    // When the records cannot be read, the grid keeps what it showed before.
    if (!ReadTrapRecords(DeviceId, records))
        return;
    // Restoring keeps CheckCommunityCell quiet while the rows are rebuilt.
    Restoring = true;
    cdsTrapResult->removeRows(0, cdsTrapResult->rowCount());
    Communities.clear();
    for (const TTrapRecord& r : records) {
        auto* index = new QStandardItem;
        index->setData(r.Index, Qt::DisplayRole);
        // The station id rides unseen in the read-only index cell, so Records can return it with
        // each row.
        index->setData(r.StationId, Qt::UserRole);
        index->setEditable(false);
        cdsTrapResult->appendRow({index, new QStandardItem(r.IP), new QStandardItem(r.Community),
                                  new QStandardItem(r.Status)});
        // Communities[i] holds the last accepted community of row i.
        Communities << r.Community;
    }
    Restoring = false;
}

void TFrmTrap::CheckCommunityCell(int row, int column)
{
    // Rows past the loaded list have no accepted value to restore, so they are not checked.
    if (Restoring || column != ColCommunity || row >= Communities.size())
        return;
    QStandardItem* cell = cdsTrapResult->item(row, column);
    const QString problem = CommunityProblem(cell->text());
    // An empty problem text means the community is acceptable, and it becomes the value to restore
    // later.
    if (problem.isEmpty()) {
        Communities[row] = cell->text();
        return;
    }
    ShowUserMessage(problem, ProgramTitle, MB_OK | MB_ICONWARNING);
    // setText raises itemChanged again; Restoring makes that nested call return at once instead of
    // checking the restored text.
    Restoring = true;
    cell->setText(Communities[row]);
    Restoring = false;
}

std::vector<TTrapRecord> TFrmTrap::Records() const
{
    std::vector<TTrapRecord> records;
    for (int row = 0; row < cdsTrapResult->rowCount(); ++row) {
        TTrapRecord r;
        // The index column supplies both Index and the hidden StationId.
        r.Index = cdsTrapResult->item(row, ColIndex)->data(Qt::DisplayRole).toInt();
        r.StationId = cdsTrapResult->item(row, ColIndex)->data(Qt::UserRole).toInt();
        r.IP = cdsTrapResult->item(row, ColIP)->text();
        r.Community = cdsTrapResult->item(row, ColCommunity)->text();
        r.Status = cdsTrapResult->item(row, ColStatus)->text();
        records.push_back(r);
    }
    return records;
}

void TFrmTrap::BtnOkClick()
{
    // Cleared first so that an early return leaves no set jobs from an earlier attempt.
    SetJobList.clear();
    const std::vector<TTrapRecord> records = Records();
    if (records.empty()) {
        // Nothing to send: the device and the copy stay as they are.
        SayUserMessage(QStringLiteral("TFrmTrap_TRAP_NOTHING"),
                       QStringLiteral("没有Trap接收地址，设备和数据库均未改变"));
        return;
    }
    TSetJobList sets;
    QList<SqlStatement> statements;
    QString error;
    // Both the device set jobs and the SQL statements are built before anything is sent; on
    // failure the error text is shown as a warning.
    if (!BuildTrapChanges(records, DeviceId, DeviceCommunity, DeviceIP, sets, statements, error)) {
        ShowUserMessage(error, ProgramTitle, MB_OK | MB_ICONWARNING);
        return;
    }
    SetJobList = sets;
    ThreadInfo.ClearSteps();
    ThreadInfo.DeviceId = DeviceId;
    ThreadInfo.Community = DeviceCommunity;
    ThreadInfo.Host = DeviceIP;
    ThreadInfo.Step(StepSetList) = 1;
    RunSetThread(GetUserMessage(QStringLiteral("ThreadInfo_setting_device"),
                                QStringLiteral("系统正在设置设备...")));
    // The device is set before the database is written. When the set job fails, no statement runs.
    if (!JobResult) {
        SayUserMessage(QStringLiteral("TFrmTrap_TRAP_MODIFY_FAILD"),
                       QStringLiteral("Trap更新不成功"));
        return;
    }
    TDbConnection& connection = DMConnect->connHFC;
    DbTransaction transaction(connection);
    try {
        // A failure to begin or to commit is thrown as DbError, so every database failure shares
        // the rollback, the message and the log line below.
        if (!transaction.Active())
            throw DbError(connection.LastError());
        ExecuteStatements(connection, statements);
        if (!transaction.Commit())
            throw DbError(connection.LastError());
    } catch (const std::exception& e) {
        transaction.Rollback();
        SayUserMessage(QStringLiteral("TFrmTrap_TRAP_MODIFY_FAILD"),
                       QStringLiteral("Trap更新不成功"));
        WriteLog(QString::fromUtf8(e.what()), QStringLiteral("DeviceModifyFrm_CommitTrans"));
        return;
    }
    // The run-log line carries the operator's name and, like the success message, is written only
    // after the commit.
    WriteRunLog(GetUserMessage(QStringLiteral("syslog_TFrmTrap_TRAP_MODIFY_ok"),
                               QStringLiteral("%s更新Trap成功"), {CurrentOperator.OpeName}));
    SayUserMessage(QStringLiteral("TFrmTrap_TRAP_MODIFY_OK"), QStringLiteral("Trap更新成功"));
}
