/*
 * A modal dialog for the SMS alarm set-up. It takes the station's modem away from alarm sending,
 * lets the operator pick and probe the serial port and baud rate (saving each choice to the
 * settings file), and lists a station's modules and then the recipients of the selected module.
 * Adding, changing and deleting recipients go through callbacks that open child dialogs, and the
 * list reloads whenever one of them reports a change. The global SMSEnabled and SMSIdle flags are
 * saved in TakeOverModem and put back once by FormClose, which the destructor calls. The Loading
 * flag keeps the change handlers quiet while TakeOverModem fills the boxes.
 */
#include "notify/sms/forms/configmessagefrm.h"

#include "core/base/logfile.h"
#include "core/base/syserror.h"
#include "core/base/texts.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"
#include "core/devices/deviceinfo.h"
#include "core/ui/focuslink.h"
#include "core/ui/formhelpers.h"
#include "core/ui/runlog.h"
#include "core/ui/ucontrols.h"
#include "notify/sms/forms/configmessageopefrm.h"
#include "notify/sms/forms/configmessagephonefrm.h"
#include "notify/sms/forms/recipientstore.h"
#include "notify/sms/forms/smsportsettings.h"
#include "notify/sms/smscomm.h"
#include "notify/sms/smsmodemsender.h"
#include "platform/serialdevices.h"
#include "platform/serialport.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

TFrmConfigMessage::TFrmConfigMessage(QWidget* parent, const TSmsSettingsHost& host)
    : TbForm(parent), Host(host)
{
    setObjectName(QStringLiteral("FrmConfigMessage"));
    setWindowTitle(QStringLiteral("短信报警设置"));
    resize(870, 515);
    // Widgets must exist before they are laid out and connected, and the connections must exist
    // before TakeOverModem fills the boxes, so these calls keep this order.
    BuildWidgets();
    LayOutWidgets();
    ConnectWidgets();
    FormCreate();
    TakeOverModem();
}

void TFrmConfigMessage::BuildWidgets()
{
    lblCom = MakeLabel(this, "lblCom", QStringLiteral("端口"));
    cboCom = new TUComboBox(this);
    cboCom->setObjectName(QStringLiteral("cboCom"));
    // Any device path may be typed; it is checked before it is taken.
    cboCom->setEditable(true);
    // Typed text is not added as an item by the box itself; cboComTyped decides whether to add it.
    cboCom->setInsertPolicy(QComboBox::NoInsert);
    lblBandRate = MakeLabel(this, "lblBandRate", QStringLiteral("波特率"));
    cboBandRate = new TUComboBox(this);
    cboBandRate->setObjectName(QStringLiteral("cboBandRate"));
    spColor = new QFrame(this);
    spColor->setObjectName(QStringLiteral("spColor"));
    spColor->setFixedSize(18, 18);
    btnOpenClose = MakeButton(this, "btnOpenClose", QStringLiteral("打开端口"));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("退出"));
    grpDevice = new TUGroupBox(QStringLiteral("报警模块/节点"), this);
    grpDevice->setObjectName(QStringLiteral("grpDevice"));
    lblDevice = MakeLabel(grpDevice, "lblDevice", QStringLiteral("选择设备"));
    cboDevice = new TUComboBox(grpDevice);
    cboDevice->setObjectName(QStringLiteral("cboDevice"));
    lvDevice = new TUListview(grpDevice);
    lvDevice->setObjectName(QStringLiteral("lvDevice"));
    lvDevice->SetColumns({QStringLiteral("模块/节点")});
    lvDevice->setColumnWidth(0, 225);
    gpbPhone = new TUGroupBox(QStringLiteral("报警通知人员"), this);
    gpbPhone->setObjectName(QStringLiteral("gpbPhone"));
    btnConfig = MakeButton(gpbPhone, "btnConfig", QStringLiteral("配置号码格式"));
    btnAddNew = MakeButton(gpbPhone, "btnAddNew", QStringLiteral("新增"));
    btnModify = MakeButton(gpbPhone, "btnModify", QStringLiteral("修改"));
    btnDelete = MakeButton(gpbPhone, "btnDelete", QStringLiteral("删除"));
    // Kept, as designed, out of sight.
    btnSetting = MakeButton(gpbPhone, "btnSetting", QStringLiteral(">>>"));
    btnSetting->setVisible(false);
    lvPhone = new TUListview(gpbPhone);
    lvPhone->setObjectName(QStringLiteral("lvPhone"));
    lvPhone->SetColumns({QStringLiteral("姓名"), QStringLiteral("电话"), QStringLiteral("报警类型"),
                         QStringLiteral("联系方式")});
    // One width per column of lvPhone, in the order SetColumns gave them.
    const int widths[] = {100, 130, 140, 150};
    for (int i = 0; i < 4; ++i)
        lvPhone->setColumnWidth(i, widths[i]);
}

void TFrmConfigMessage::LayOutWidgets()
{
    auto* top = new QHBoxLayout;
    top->addWidget(lblCom);
    top->addWidget(cboCom, 1);
    top->addWidget(lblBandRate);
    top->addWidget(cboBandRate);
    top->addWidget(spColor);
    top->addWidget(btnOpenClose);
    top->addStretch();
    top->addWidget(btnClose);
    auto* devices = new QVBoxLayout(grpDevice);
    auto* deviceRow = new QHBoxLayout;
    deviceRow->addWidget(lblDevice);
    deviceRow->addWidget(cboDevice, 1);
    devices->addLayout(deviceRow);
    devices->addWidget(lvDevice);
    auto* phones = new QVBoxLayout(gpbPhone);
    auto* phoneButtons = new QHBoxLayout;
    phoneButtons->addWidget(btnConfig);
    phoneButtons->addStretch();
    phoneButtons->addWidget(btnAddNew);
    phoneButtons->addWidget(btnModify);
    phoneButtons->addWidget(btnDelete);
    phones->addWidget(lvPhone);
    phones->addLayout(phoneButtons);
    auto* middle = new QHBoxLayout;
    middle->addWidget(grpDevice, 1);
    middle->addWidget(gpbPhone, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    // The keyboard walks the window as it reads: the top row, the modules,
    // then the recipients' list above its buttons.
    const QList<QWidget*> order{cboCom,  cboBandRate, btnOpenClose, btnClose,  cboDevice, lvDevice,
                                lvPhone, btnConfig,   btnAddNew,    btnModify, btnDelete};
    // Each widget is chained to the one before it, so the list sets the whole tab sequence.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TFrmConfigMessage::ConnectWidgets()
{
    // The recipient dialogs take this form as owner, and each reports whether it changed anything;
    // the click handlers reload the list only then.
    OpenNewRecipient = [this](const TObjAlarmModule& m) {
        return OpenConfigMessageOpeNew(this, m);
    };
    OpenModifyRecipient = [this](const TObjAlarmOpe& o, const TObjAlarmModule& m) {
        return OpenConfigMessageOpeModify(this, o, m);
    };
    OpenRules = [this] { OpenConfigMessagePhone(this); };

    connect(btnOpenClose, &QPushButton::clicked, this, &TFrmConfigMessage::btnOpenCloseClick);
    // Closing through reject still reaches FormClose by way of the destructor, which restores the
    // SMS flags.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cboCom, &QComboBox::currentIndexChanged, this, &TFrmConfigMessage::cboComChange);
    connect(cboCom->lineEdit(), &QLineEdit::editingFinished, this, &TFrmConfigMessage::cboComTyped);
    // The combo box has the focus and hands keys on to its edit.
    cboCom->installEventFilter(this);
    cboCom->lineEdit()->installEventFilter(this);
    connect(cboBandRate, &QComboBox::currentIndexChanged, this,
            &TFrmConfigMessage::cboBandRateChange);
    connect(cboDevice, &QComboBox::currentIndexChanged, this, &TFrmConfigMessage::cboDeviceChange);
    connect(lvDevice, &QTreeWidget::itemClicked, this, &TFrmConfigMessage::lvDeviceClick);
    // Both signals are connected so that keyboard moves, not only clicks, load the recipients of
    // the module.
    connect(lvDevice, &QTreeWidget::currentItemChanged, this, &TFrmConfigMessage::lvDeviceClick);
    connect(btnAddNew, &QPushButton::clicked, this, &TFrmConfigMessage::btnAddNewClick);
    connect(btnModify, &QPushButton::clicked, this, &TFrmConfigMessage::btnModifyClick);
    connect(lvPhone, &QTreeWidget::itemDoubleClicked, this, &TFrmConfigMessage::btnModifyClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmConfigMessage::btnDeleteClick);
    connect(btnSetting, &QPushButton::clicked, this, &TFrmConfigMessage::btnSettingClick);
    connect(btnConfig, &QPushButton::clicked, this, &TFrmConfigMessage::btnConfigClick);
}

// Stops the station's modem, fills the boxes from the settings and the
// devices, and opens the port the settings name.
void TFrmConfigMessage::TakeOverModem()
{
    // Alarm messages wait while the modem is being set up here.
    KeptSMSEnabled = SMSEnabled;
    // KeptSMSEnabled is read back by FormClose; SMSIdle is set true there whatever it was before.
    SMSEnabled = false;
    SMSIdle = false;
    if (Host.CloseSMSModem)
        Host.CloseSMSModem();

    // When the host gives no serial device set, the form creates one; MachineDevices keeps it
    // alive for as long as the form.
    if (!Host.SerialDevices) {
        MachineDevices = std::make_unique<TMachineSerialDevices>();
        Host.SerialDevices = MachineDevices.get();
    }
    bool created = false;
    QString error;
    const TSmsPortSettings settings = ReadSmsPortSettings(MessageIniFile, &created, &error);
    // Adding items can fire currentIndexChanged, which cboComChange ignores while Loading is set,
    // so filling the box neither writes the settings nor opens a port.
    cboCom->addItems(SmsPortNames(*Host.SerialDevices, settings.Com));
    cboCom->setCurrentIndex(0);
    cboBandRate->addItems(SmsRateTexts());
    cboBandRate->setCurrentText(DefaultSmsRate);
    DataSet devicesSet;
    // Each device shows as name(model), joined in the database's own way: name A with model B
    // gives "A(B)". Deleted stations (del = 0 fails) are left out.
    FillComboFromQuery(
        cboDevice, devicesSet,
        SqlStatement(QStringLiteral("select id, ") +
                     SqlDialect::JoinTexts({QStringLiteral("name"), QStringLiteral("'('"),
                                            QStringLiteral("model"), QStringLiteral("')'")}) +
                     QStringLiteral(" as devicename from Devicestation where "
                                    "del = 0 order by id")),
        QString(), QStringLiteral("devicename"), QStringLiteral("id"));
    // No station is chosen at first, so the module list stays empty until the operator picks one.
    cboDevice->setCurrentIndex(-1);
    PortOpenFlag = false;
    ShowPortState(false);
    // Only managers see the number-format button.
    btnConfig->setVisible(CurrentOperator.IsManager == 1);

    // The error text is logged only when the settings file is missing and ReadSmsPortSettings did
    // not create it.
    if (!QFileInfo::exists(MessageIniFile) && !created)
        WriteLog(SystemErrorLogText(error), QStringLiteral("CreateIniFile"));
    // When a saved value is not in the list, SelectText leaves the box as set above: the first
    // port, or the default rate.
    SelectText(cboCom, settings.Com);
    SelectText(cboBandRate, settings.BandRate);
    // Clearing Loading after the selections means the single OpenPort call below is the only port
    // opening done while the form is being set up.
    Loading = false;
    OpenPort();
}

TFrmConfigMessage::~TFrmConfigMessage()
{
    FormClose();
}

bool TFrmConfigMessage::SelectText(TUComboBox* combo, const QString& text)
{
    // Returns false with the current choice untouched when the text is missing.
    const int i = combo->findText(text);
    if (i < 0)
        return false;
    combo->setCurrentIndex(i);
    return true;
}

void TFrmConfigMessage::ShowPortState(bool open)
{
    // The dot is red while the port is open and black while it is closed; the button text names
    // the action a click will take.
    spColor->setStyleSheet(open ? QStringLiteral("background: red; border-radius: 9px;")
                                : QStringLiteral("background: black; border-radius: 9px;"));
    btnOpenClose->setText(open ? GetUserMessage(QStringLiteral("cs_configmessage_closeport_close"),
                                                QStringLiteral("关闭端口"))
                               : GetUserMessage(QStringLiteral("cs_configmessage_closeport_open"),
                                                QStringLiteral("打开端口")));
    spColor->setProperty("open", open);
}

void TFrmConfigMessage::OpenPort()
{
    const QString port = cboCom->currentText();
    const QString rate = cboBandRate->currentText();
    QString error;
    TComPort scratch;
    // Without a host signal port, the probe runs on a local port that is dropped on return.
    // PortOpenFlag then stays false even when the modem answers, so the next button press tries to
    // open the port again.
    TComPort& signal = Host.SignalPort ? *Host.SignalPort : scratch;
    const TModemProbe probe = OpenAndProbeModem(signal, port, rate, error);
    const bool ok = probe == TModemProbe::Answered;
    PortOpenFlag = ok && Host.SignalPort;
    ShowPortState(PortOpenFlag);
    if (ok) {
        // The modem's own port and rate are updated only while it is not running, so an active
        // modem keeps its current settings.
        if (Host.Modem && !Host.Modem->Active()) {
            Host.Modem->ComPort().SetPort(port);
            Host.Modem->ComPort().SetBaudRate(BaudTextToBaudRate(rate));
        }
        WriteSystemLog(GetUserMessage(QStringLiteral("syslog_configmessage_closeport_ok"),
                                      QStringLiteral("%s打开端口%s成功"),
                                      {CurrentOperator.OpeName, port}));
        return;
    }
    // A failure shows in the window and the run log only: the window is
    // opened again and again where no modem is fitted, a box each time
    // would only be in the way.
    if (probe == TModemProbe::NoModem) {
        WriteSystemLog(GetUserMessage(QStringLiteral("syslog_configmessage_no_modem"),
                                      QStringLiteral("%s打开端口%s失败：没有短信猫应答"),
                                      {CurrentOperator.OpeName, port}));
        return;
    }
    WriteSystemLog(GetUserMessage(QStringLiteral("syslog_configmessage_closeport_failed"),
                                  QStringLiteral("%s打开端口%s失败"),
                                  {CurrentOperator.OpeName, port}));
    WriteLog(error, QStringLiteral("FrmConfigMessage"));
}

void TFrmConfigMessage::ClosePort()
{
    // With no host port, or a port that is not connected, nothing changes: neither the flag, the
    // state shown nor the log.
    if (!Host.SignalPort || !Host.SignalPort->Connected())
        return;
    const QString port = cboCom->currentText();
    Host.SignalPort->Close();
    // Success is judged by Connected afterwards, not by Close, and the dot and flag follow that
    // result.
    const bool closed = !Host.SignalPort->Connected();
    PortOpenFlag = !closed;
    ShowPortState(!closed);
    if (closed)
        WriteSystemLog(GetUserMessage(QStringLiteral("syslog_configmessage_closeport_close_ok"),
                                      QStringLiteral("%s关闭端口%s成功"),
                                      {CurrentOperator.OpeName, port}));
    else
        WriteSystemLog(GetUserMessage(QStringLiteral("syslog_configmessage_closeport_close_failed"),
                                      QStringLiteral("%s关闭端口%s失败"),
                                      {CurrentOperator.OpeName, port}));
}

void TFrmConfigMessage::btnOpenCloseClick()
{
    // PortOpenFlag, not the port itself, decides what a click does.
    if (PortOpenFlag)
        ClosePort();
    else
        OpenPort();
}

void TFrmConfigMessage::cboComChange()
{
    if (Loading)
        return;
    // The new choice is saved before the port is tried, so it is kept even when opening fails.
    WriteSmsPortSetting(MessageIniFile, QStringLiteral("Com"), cboCom->currentText());
    OpenPort();
}

void TFrmConfigMessage::cboComTyped()
{
    const QString typed = cboCom->lineEdit()->text().trimmed();
    const QString chosen = cboCom->itemText(cboCom->currentIndex());
    // Typing stops this from running again while the box is changed below, since setting its index
    // or text, or a message box taking the focus, can end editing once more. Text equal to the
    // current item needs no action.
    if (Typing || Loading || typed == chosen)
        return;
    if (typed.isEmpty()) {
        cboCom->lineEdit()->setText(chosen); // a box emptied is no choice
        return;
    }
    Typing = true;
    if (const int i = cboCom->findText(typed); i >= 0) {
        cboCom->setCurrentIndex(i);
    } else if (const QString path = SerialDevicePath(typed);
               !path.isEmpty() && Host.SerialDevices->IsSerialDevice(path)) {
        cboCom->addItem(typed);
        cboCom->setCurrentIndex(cboCom->count() - 1);
    } else {
        // The port in use stays; the operator is told why.
        cboCom->lineEdit()->setText(chosen);
        SayUserMessage(QStringLiteral("cs_configmessage_not_serial"),
                       QStringLiteral("%s不是串口设备，请选择列表中的端口或输入串口设备的路径"),
                       {typed});
    }
    Typing = false;
}

bool TFrmConfigMessage::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the box or its edit is handled here and consumed, so it goes no further than
    // cboComTyped.
    if ((watched == cboCom || watched == cboCom->lineEdit()) && event->type() == QEvent::KeyPress &&
        IsEnterKey(static_cast<QKeyEvent*>(event)->key())) {
        cboComTyped();
        return true;
    }
    return TbForm::eventFilter(watched, event);
}

void TFrmConfigMessage::cboBandRateChange()
{
    if (Loading)
        return;
    // As with the port, the rate is saved first and then the port is opened again with it.
    WriteSmsPortSetting(MessageIniFile, QStringLiteral("BandRate"), cboBandRate->currentText());
    OpenPort();
}

void TFrmConfigMessage::cboDeviceChange()
{
    // Filling the list at showing is not a choice: the modules wait for one.
    if (Loading)
        return;
    const int index = cboDevice->currentIndex();
    if (index < 0)
        return;
    // The item object holds the station id; an item without one is ignored.
    const TObjString* id = cboDevice->ItemObject<TObjString>(index);
    if (!id)
        return;
    // The item objects are freed before the list is cleared. Clearing moves the current item to
    // none, which lvDeviceClick ignores.
    lvDevice->FreeItemObjects();
    lvDevice->clear();
    DataSet ds;
    if (!ReopenDataSet(ds,
                       SqlStatement(QStringLiteral("select stationid, mdindex, tablename, mdname, "
                                                   "mdnamee from moduleinfo where stationid = ? "
                                                   "order by mdindex"),
                                    {ModuleNumber(id->Text)}),
                       false))
        return;
    // A non-empty LanguageName selects the English module names.
    const bool english = !LanguageName.isEmpty();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        auto* item = lvDevice->AddLine(
            ds.Text(english ? QStringLiteral("mdnamee") : QStringLiteral("mdname")));
        auto module = std::make_unique<TObjAlarmModule>();
        module->StationId = ds.Text(QStringLiteral("stationid"));
        module->ModuleIndex = ds.Text(QStringLiteral("mdindex"));
        module->TableName = ds.Text(QStringLiteral("tablename"));
        lvDevice->SetItemObject(item, std::move(module));
    }
    // The chassis line, with module index "0" and the station id exactly as stored in the combo
    // item, is added only when the station has at least one module.
    if (!ds.IsEmpty()) {
        auto* item = lvDevice->AddLine(
            GetUserMessage(QStringLiteral("cs_configmessage_machine"), QStringLiteral("机箱节点")));
        auto module = std::make_unique<TObjAlarmModule>();
        module->StationId = id->Text;
        module->ModuleIndex = QStringLiteral("0");
        lvDevice->SetItemObject(item, std::move(module));
    }
}

const TObjAlarmModule* TFrmConfigMessage::SelectedModule() const
{
    QTreeWidgetItem* item = lvDevice->currentItem();
    // A current item that is not selected counts as no module, so the buttons warn instead of
    // acting.
    if (!item || !item->isSelected())
        return nullptr;
    return TUListview::ItemObject<TObjAlarmModule>(item);
}

void TFrmConfigMessage::lvDeviceClick()
{
    if (SelectedModule())
        LoadRecipients();
}

void TFrmConfigMessage::LoadRecipients()
{
    // The list is emptied first, so it stays empty when there is no module or the load fails.
    lvPhone->FreeItemObjects();
    lvPhone->clear();
    const TObjAlarmModule* module = SelectedModule();
    if (!module)
        return;
    QList<TRecipientLine> lines;
    if (!::LoadRecipients(*module, lines))
        return;
    for (const TRecipientLine& line : lines) {
        auto* item = lvPhone->AddLine(line.Ope.TrueName,
                                      {line.Ope.Phone, line.StateLabel, line.Ope.Contact});
        // Each line owns a copy of its recipient, which FreeItemObjects frees at the next reload.
        lvPhone->SetItemObject(item, std::make_unique<TObjAlarmOpe>(line.Ope));
    }
}

void TFrmConfigMessage::btnAddNewClick()
{
    const TObjAlarmModule* module = SelectedModule();
    if (!module) {
        SayUserMessage(QStringLiteral("TFrmConfigMessage_select_node"),
                       QStringLiteral("请选择要配置的模块/节点！"));
        return;
    }
    // The callback returns true when a recipient was added, and only then is the list reloaded.
    if (OpenNewRecipient && OpenNewRecipient(*module))
        LoadRecipients();
}

void TFrmConfigMessage::btnSettingClick()
{
    // The hidden button does no more than warn when no module is selected.
    if (!SelectedModule())
        SayUserMessage(QStringLiteral("TFrmConfigMessage_select_node"),
                       QStringLiteral("请选择要配置的模块/节点！"));
}

void TFrmConfigMessage::btnModifyClick()
{
    const TObjAlarmModule* module = SelectedModule();
    QTreeWidgetItem* item = lvPhone->currentItem();
    const TObjAlarmOpe* ope =
        item && item->isSelected() ? TUListview::ItemObject<TObjAlarmOpe>(item) : nullptr;
    // Both a selected module and a selected recipient are needed; either one missing gives the
    // same warning.
    if (!module || !ope) {
        SayUserMessage(QStringLiteral("TFrmConfigMessage_select_user"),
                       QStringLiteral("请选择要修改的用户！"));
        return;
    }
    if (OpenModifyRecipient && OpenModifyRecipient(*ope, *module))
        LoadRecipients();
}

void TFrmConfigMessage::btnDeleteClick()
{
    const TObjAlarmModule* module = SelectedModule();
    QTreeWidgetItem* item = lvPhone->currentItem();
    const TObjAlarmOpe* ope =
        item && item->isSelected() ? TUListview::ItemObject<TObjAlarmOpe>(item) : nullptr;
    if (!module || !ope) {
        SayUserMessage(QStringLiteral("TFrmConfigMessage_delete_user"),
                       QStringLiteral("请选择要删除的用户！"));
        return;
    }
    if (PromptBox(GetUserMessage(QStringLiteral("TFrmConfigMessage_delete_user_confirm_content"),
                                 QStringLiteral("确定要删除该用户信息？")),
                  ProgramTitle, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The recipient is copied so that the logged phone number no longer depends on the list item,
    // whose object LoadRecipients frees.
    const TObjAlarmOpe line = *ope;
    if (DeleteRecipientLine(*module, line)) {
        WriteSystemLog(GetUserMessage(QStringLiteral("ConfigMessage_delete_ok"),
                                      QStringLiteral("%s删除%s成功"),
                                      {CurrentOperator.OpeName, line.Phone}));
        LoadRecipients();
    } else {
        WriteSystemLog(GetUserMessage(QStringLiteral("ConfigMessage_delete_failed"),
                                      QStringLiteral("%s删除%s失败"),
                                      {CurrentOperator.OpeName, line.Phone}));
        SayUserMessage(QStringLiteral("TFrmConfigMessage_del_failed"),
                       QStringLiteral("删除失败！"));
    }
}

void TFrmConfigMessage::btnConfigClick()
{
    if (OpenRules)
        OpenRules();
}

void TFrmConfigMessage::FormClose()
{
    TbForm::FormClose();
    // Restored makes the SMS flags come back only once, however often FormClose runs, for example
    // by the base class and then by the destructor.
    if (Restored)
        return;
    Restored = true;
    SMSEnabled = KeptSMSEnabled;
    SMSIdle = true;
}

void OpenConfigMessage(QWidget* owner, const TSmsSettingsHost& host)
{
    // Runs the dialog modally; when exec returns, the form is destroyed and its destructor
    // restores the SMS flags.
    TFrmConfigMessage form(owner, host);
    form.exec();
}
