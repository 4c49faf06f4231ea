/*
 * Shows one registered device in a form, lets the operator change its address, name, room,
 * installation address and date, and writes the change only after the device answers at the new
 * address. The constructor copies the device into Record and fills the boxes through FormShow.
 * BtnUpdateClick checks the inputs, then runs the registration reads through ThreadInfo; those
 * reads fill RegisterSqlList. WriteUpdate then writes the device row, checks the module count and
 * runs those statements in one transaction. Only after a commit is Record overwritten and
 * ModifiedFlag set, so the caller can read the new values through Modified() and Device().
 */
#include "console/devices/devicemodifyfrm.h"

#include "console/consoleui.h"
#include "console/devices/devicerows.h"
#include "console/devices/devicewindows.h"
#include "console/devices/formrows.h"
#include "console/devices/registrationflow.h"
#include "console/oplog.h"
#include "core/base/logfile.h"
#include "core/db/dataset.h"
#include "core/db/dmconnect.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"
#include "core/jobs/statementlines.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

namespace {

// Builds a disabled combo box that only displays a value and cannot be used for input.
TUComboBox* MakeShowBox(QWidget* parent, const char* name)
{
    auto* c = new TUComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEnabled(false);
    return c;
}

// Replaces whatever the box held with a single item and selects it, so currentText() returns
// exactly text.
void ShowInBox(TUComboBox* box, const QString& text)
{
    box->clear();
    box->addItem(text);
    box->setCurrentIndex(0);
}

} // namespace

// Record is a copy of device, so edits never touch the caller's node until it reads Device().
// RoomPicker starts as PickRoom and OpenTrap as ShowTrapReceivers; both can be replaced before
// use.
TFrmDeviceModify::TFrmDeviceModify(QWidget* parent, const TDeviceNode& device)
    : TbForm(parent), RoomPicker(PickRoom), Record(device)
{
    setObjectName(QStringLiteral("FrmDeviceModify"));
    setWindowTitle(QStringLiteral("设备修改"));
    OpenTrap = [this](const QString& ip, const QString& community, int id) {
        ShowTrapReceivers(this, ip, community, id);
    };
    EdtMac = MakeEdit(this, "EdtMac", 15);
    EdtMac->setEnabled(false);
    EdtMac->setReadOnly(true);
    EdtDeviceIP = MakeEdit(this, "EdtDeviceIP", 15);
    EdtDeviceName = MakeEdit(this, "EdtDeviceName", 100);
    EdtSubAreaName = MakeEdit(this, "EdtSubAreaName", 100);
    EdtSubAreaName->setReadOnly(true);
    BtnSubAreaName = MakeButton(this, "BtnSubAreaName", QStringLiteral("..."));
    BtnSubAreaName->setProperty("tag", 99);
    BtnSubAreaName->setFixedWidth(32);
    EdtAddress = MakeEdit(this, "EdtAddress", 200);
    CboDateTime = new QDateTimeEdit(this);
    CboDateTime->setObjectName(QStringLiteral("CboDateTime"));
    CboDateTime->setCalendarPopup(true);
    CboDateTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Type and model are display-only: an update writes neither, and after a successful update
    // Record takes them back from these boxes unchanged.
    CboDeviceType = MakeShowBox(this, "CboDeviceType");
    CboDeviceModel = MakeShowBox(this, "CboDeviceModel");
    // These three items are later replaced by the single item FormShow puts in. The box and its
    // label stay hidden.
    CboMode = MakeShowBox(this, "CboMode");
    CboMode->addItems({QStringLiteral("一类"), QStringLiteral("二类"), QStringLiteral("三类")});
    CboMode->setVisible(false);
    BtnTrap = MakeButton(this, "BtnTrap", QStringLiteral("Trap设置"));
    BtnUpdate = MakeButton(this, "BtnUpdate", QStringLiteral("更新"));
    BtnExit = MakeButton(this, "BtnExit", QStringLiteral("退出"));

    auto* grid = new QGridLayout;
    TFormRows rows(this, grid);
    rows.Add("Label1", QStringLiteral("MAC地址"), EdtMac);
    rows.Add("Label2", QStringLiteral("IP地址"), EdtDeviceIP);
    rows.Add("Label3", QStringLiteral("设备名称"), EdtDeviceName);
    rows.Add("Label4", QStringLiteral("所属机房"), EdtSubAreaName, BtnSubAreaName);
    rows.Add("Label5", QStringLiteral("安装地址"), EdtAddress);
    rows.Add("Label6", QStringLiteral("安装日期"), CboDateTime);
    rows.Add("Label7", QStringLiteral("设备类型"), CboDeviceType);
    rows.Add("Label8", QStringLiteral("设备型号"), CboDeviceModel);
    auto* modeLabel = MakeLabel(this, "Label9", QStringLiteral("通讯类型"));
    modeLabel->setVisible(false);
    grid->addWidget(modeLabel, rows.Next(), 0);
    grid->addWidget(CboMode, rows.Next(), 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnTrap);
    buttons->addStretch();
    buttons->addWidget(BtnUpdate);
    buttons->addWidget(BtnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setFixedSize(400, 330);

    connect(BtnUpdate, &QPushButton::clicked, this, &TFrmDeviceModify::BtnUpdateClick);
    connect(BtnSubAreaName, &QPushButton::clicked, this, &TFrmDeviceModify::BtnSubAreaNameClick);
    connect(BtnTrap, &QPushButton::clicked, this, &TFrmDeviceModify::BtnTrapClick);
    connect(BtnExit, &QPushButton::clicked, this, &TFrmDeviceModify::BtnExitClick);
    FormCreate();
    // FormShow runs after FormCreate, so the shown values come from Record.
    FormShow(); // the boxes show the device from the start
}

// Copies Record into the controls. Calling it again discards any unsaved edits.
void TFrmDeviceModify::FormShow()
{
    EdtMac->setText(Record.Mac);
    EdtDeviceIP->setText(Record.IP);
    EdtDeviceName->setText(Record.Name);
    EdtSubAreaName->setText(Record.SubAreaName);
    EdtAddress->setText(Record.Address);
    ShowInBox(CboDeviceType, Record.KindLabel);
    ShowInBox(CboDeviceModel, Record.Model);
    // With no valid stored date the picker shows the current date, and an update then stores that
    // date.
    CboDateTime->setDateTime(Record.FixDate.isValid() ? Record.FixDate
                                                      : QDateTime::currentDateTime());
    // Only a trimmed mode of exactly "1" counts as class one. Any other text, including an empty
    // one, shows the class-two label and keeps the Trap button visible.
    const bool classOne = Record.ModeText.trimmed() == QLatin1String("1");
    ShowInBox(CboMode, ClassText(classOne ? QStringLiteral("1") : QStringLiteral("2")));
    BtnTrap->setVisible(!classOne);
}

void TFrmDeviceModify::BtnSubAreaNameClick()
{
    // The picker fills only the room name. The id is looked up by that name when the update is
    // written.
    PickRoomInto(this, RoomPicker, EdtSubAreaName);
    EdtSubAreaName->setFocus();
}

void TFrmDeviceModify::BtnTrapClick()
{
    // Passes the shown MAC value in the community position, with the stored address rather than
    // the edited one.
    if (OpenTrap)
        OpenTrap(Record.IP, Record.Mac, Record.Id);
}

void TFrmDeviceModify::BtnUpdateClick()
{
    if (Record.Id <= 0) {
        // An empty record (its row was gone when the form opened) has no row
        // to update; nothing is read or written for it.
        SayUserMessage(QStringLiteral("TFrmDeviceModify_UPDATE_FAILD"),
                       QStringLiteral("设备更新不成功"));
        return;
    }
    // The room check refers to the picker button because its edit is read-only and only the picker
    // fills it.
    if (!PassInputChecks({
            {EdtDeviceIP->text().isEmpty(), "TFrmDeviceModify_IP_CON_NOT_EMPTY", "IP地址不能为空",
             EdtDeviceIP},
            {EdtDeviceName->text().isEmpty(), "TFrmDeviceModify_NAME_CON_NOT_EMPTY",
             "设备名称不能为空", EdtDeviceName},
            {EdtSubAreaName->text().isEmpty(), "TFrmDeviceModify_TOWN_CON_NOT_EMPTY",
             "所属机房不能为空", BtnSubAreaName},
            {EdtAddress->text().isEmpty(), "TFrmDeviceModify_ADDRESS_CON_NOT_EMPTY",
             "安装地址不能为空", EdtAddress},
        }))
        return;

    // The device is read at its new address; the statements that refresh its
    // property rows are built in the same job, before any row is locked.
    ThreadInfo.ClearSteps();
    // ThreadInfo carries the edited address but the stored id, sort index, model and mode, so the
    // reads detect the device where it now answers.
    ThreadInfo.DeviceId = Record.Id;
    ThreadInfo.SortIndex = Record.SortIndex;
    ThreadInfo.Community = EdtMac->text();
    ThreadInfo.Model = Record.Model;
    ThreadInfo.Host = EdtDeviceIP->text();
    bool number = false;
    const int mode = Record.ModeText.trimmed().toInt(&number);
    // A mode that is not a number becomes -1. For example, " 2 " gives 2 and "" gives -1.
    ThreadInfo.Mode = number ? mode : -1;
    // Cleared so that only statements built by this run's reads are executed in WriteUpdate.
    RegisterSqlList.clear();
    if (!RunRegistrationReads(
            GetUserMessage(QStringLiteral("ThreadInfo_detect_device"),
                           QStringLiteral("系统正在检验设备...")),
            {StepModules, StepAnalogRows, StepDiscreteRows, StepAnalogSql, StepDiscreteSql})) {
        // When the device gives no answer, nothing is written and Record keeps its old values.
        SayUserMessage(QStringLiteral("TFrmDeviceModify_DETECT_FAILED"),
                       QStringLiteral("设备%s没有应答或读取失败，设备未更新"),
                       {EdtDeviceIP->text()});
        return;
    }
    if (!WriteUpdate())
        return;

    // Captured before Record.Name is overwritten below, so the log names the device as it was.
    const QString oldName = Record.Name;
    // Worked out before Record.IP takes the new text. Both sides are trimmed, so only surrounding
    // spaces in the edit do not count as a move.
    const bool moved = Record.IP != EdtDeviceIP->text().trimmed();
    WriteOperatorEvent(QStringLiteral("syslog_DeviceModify_modify_ok"),
                       QStringLiteral("%s更新设备%s成功"), oldName);
    SayUserMessage(QStringLiteral("TFrmDeviceModify_UPDATE_OK"), QStringLiteral("设备更新成功"));
    Record.IP = EdtDeviceIP->text().trimmed();
    Record.Name = EdtDeviceName->text().trimmed();
    Record.SubAreaName = EdtSubAreaName->text().trimmed();
    Record.Address = EdtAddress->text().trimmed();
    Record.KindLabel = CboDeviceType->currentText();
    Record.Model = CboDeviceModel->currentText();
    Record.FixDate = CboDateTime->dateTime();
    // Set only on a committed update; Modified() reports it to the caller.
    ModifiedFlag = true;
    // The monitors watch devices by address: a moved device must not be
    // reported disconnected at its old one.
    if (moved) {
        ExistDeviceReload = true;
        SpecialDeviceReload = true;
    }
}

// Updates the device row, checks the module count, clears the modules' derived text and runs
// RegisterSqlList, all in one transaction. Failures thrown inside the try roll back, log and show
// a message. A count mismatch rolls back with its own message instead.
bool TFrmDeviceModify::WriteUpdate()
{
    TDbConnection& connection = DMConnect->connHFC;
    DbTransaction transaction(connection);
    try {
        if (!transaction.Active())
            throw DbError(connection.LastError());
        int roomId = 0;
        // Any room with that name that is not marked deleted will do; the lowest id wins. A room
        // deleted since it was picked aborts the whole update.
        if (!RoomIdByName(EdtSubAreaName->text(), roomId))
            throw DbError(GetUserMessage(QStringLiteral("TFrmDeviceModify_NO_TOWN"),
                                         QStringLiteral("机房%s不存在"), {EdtSubAreaName->text()}));
        ExecuteStatements(
            connection,
            {SqlStatement(QStringLiteral("update Devicestation set MAC = ?, ip = ?, name = ?, "
                                         "parentid = ?, Address = ?, fixdate = ? where id = ?"),
                          {EdtMac->text().trimmed(), EdtDeviceIP->text().trimmed(),
                           EdtDeviceName->text().trimmed(), roomId, EdtAddress->text().trimmed(),
                           SqlDialect::DateTimeParam(CboDateTime->dateTime()), Record.Id})});
        DataSet ds;
        if (!OpenDataSet(connection, ds,
                         SqlStatement(QStringLiteral("select count(*) as n from moduleinfo "
                                                     "where StationID = ?"),
                                      {Record.Id}),
                         true))
            throw DbError(connection.LastError());
        // The stored module count must equal ModuleList's size. Otherwise the device row update
        // made above is rolled back too.
        if (ds.Int(QStringLiteral("n")) != ModuleList.size()) {
            transaction.Rollback();
            SayUserMessage(QStringLiteral("TFrmDeviceModify_NUMBER_DIFF"),
                           QStringLiteral("与原先设备模块数目不同，设备更新失败"));
            return false;
        }
        // The three module columns are emptied before RegisterSqlList runs, so only what the new
        // statements write remains in them.
        ExecuteStatements(connection,
                          {SqlStatement(QStringLiteral("update moduleinfo set nameFrMib = '', "
                                                       "Tosend = '', front = '' where "
                                                       "StationID = ?"),
                                        {Record.Id})});
        ExecuteStatementLines(connection, RegisterSqlList);
        if (!transaction.Commit())
            throw DbError(connection.LastError());
        return true;
    } catch (const std::exception& e) {
        transaction.Rollback();
        WriteOperatorEvent(QStringLiteral("syslog_DeviceModify_failed"),
                           QStringLiteral("%s更新设备%s失败"), Record.Name);
        SayUserMessage(QStringLiteral("TFrmDeviceModify_UPDATE_FAILD"),
                       QStringLiteral("设备更新不成功"));
        // The exception text goes to the log file only; the operator sees the generic message.
        WriteLog(QString::fromUtf8(e.what()), QStringLiteral("DeviceModifyFrm_CommitTrans"));
        return false;
    }
}
