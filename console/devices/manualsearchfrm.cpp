/*
 * Builds the registration-by-address dialog and runs its confirmation as one blocking sequence. An
 * identity read first determines kind, model, vendor and serial; then the mode's registration
 * reads run and the write sequence stores the rows. The naming-method box ties the name box to the
 * serial, IP or community, and its choice is written to Message.ini on every change and restored
 * when the box is filled. The dialog stays open after a success, so several devices can be added
 * one after another, each reported through OnDeviceAdded.
 */
#include "console/devices/manualsearchfrm.h"

#include "console/consoleui.h"
#include "console/devices/devicerows.h"
#include "console/devices/devicewindows.h"
#include "console/devices/formrows.h"
#include "console/devices/registrationflow.h"
#include "core/base/convert.h"
#include "core/base/globals.h"
#include "core/base/inifile.h"
#include "core/jobs/jobthreads.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The Message.ini section and key that hold the last naming-method index.
const QString NameSection = QStringLiteral("ManualSearch");
const QString NameKey = QStringLiteral("DevNameByIndex");

} // namespace

TFrmManualSearch::TFrmManualSearch(QWidget* parent, const QString& ip)
    : TbForm(parent), RoomPicker(PickRoom)
{
    setObjectName(QStringLiteral("FrmManualSearch"));
    setWindowTitle(QStringLiteral("手动添加"));
    EdtName = MakeEdit(this, "EdtName", 100);
    EdtNameBy = new TUComboBox(this);
    EdtNameBy->setObjectName(QStringLiteral("EdtNameBy"));
    EdtMac = MakeEdit(this, "EdtMac", 50);
    EdtAddress = MakeEdit(this, "EdtAddress", 200);
    EdtIP = MakeEdit(this, "EdtIP", 15);
    EdtTown = MakeEdit(this, "EdtTown", 100);
    EdtTown->setReadOnly(true);
    BtnSearch = MakeButton(this, "BtnSearch", QStringLiteral("..."));
    BtnSearch->setProperty("tag", 99);
    BtnSearch->setFixedWidth(32);
    RdoType1 = new QRadioButton(QStringLiteral("一类设备"), this);
    RdoType1->setObjectName(QStringLiteral("RdoType1"));
    RdoType2 = new QRadioButton(QStringLiteral("二类设备"), this);
    RdoType2->setObjectName(QStringLiteral("RdoType2"));
    // Class two is fixed: the radio buttons are hidden and nothing here checks class one, so the
    // mode is always 2.
    RdoType2->setChecked(true);
    RdoType1->setVisible(false);
    RdoType2->setVisible(false);
    ManualSearch = MakeButton(this, "ManualSearch", QStringLiteral("确定"));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("退出"));

    auto* grid = new QGridLayout;
    TFormRows rows(this, grid);
    rows.Add("Label1", QStringLiteral("IP地址"), EdtIP);
    rows.Add("Label2", QStringLiteral("共同体"), EdtMac);
    rows.Add("Label3", QStringLiteral("命名方法"), EdtNameBy);
    rows.Add("Label4", QStringLiteral("设备名称"), EdtName);
    rows.Add("Label5", QStringLiteral("所属机房"), EdtTown, BtnSearch);
    rows.Add("Label6", QStringLiteral("安装地址"), EdtAddress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ManualSearch);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setFixedSize(380, 250);

    // Editing the address or community re-applies the naming method, so a name taken from the IP
    // or MAC follows the box as it is typed.
    connect(EdtMac, &QLineEdit::textChanged, this, &TFrmManualSearch::EdtNameByChange);
    connect(EdtIP, &QLineEdit::textChanged, this, &TFrmManualSearch::EdtNameByChange);
    connect(EdtNameBy, &QComboBox::currentIndexChanged, this, &TFrmManualSearch::EdtNameByChange);
    connect(BtnSearch, &QPushButton::clicked, this, &TFrmManualSearch::BtnSearchClick);
    connect(ManualSearch, &QPushButton::clicked, this, &TFrmManualSearch::ManualSearchClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmManualSearch::btnCloseClick);
    OnShow(TOnShow::First, [this] { FormShow(); });
    FormCreate();
    // The naming box is still empty at this point, so the change handler fills it from the INI
    // file before applying the method.
    if (!ip.isEmpty())
        EdtIP->setText(ip); // applies the naming method
}

void TFrmManualSearch::FillNameBy()
{
    // Signals are blocked so that refilling the box and restoring the index do not re-enter
    // EdtNameByChange.
    const QSignalBlocker block(EdtNameBy);
    EdtNameBy->clear();
    EdtNameBy->addItems(
        {GetUserMessage(QStringLiteral("cs_ManualSearch_manual"), QStringLiteral("手动")),
         GetUserMessage(QStringLiteral("cs_ManualSearch_bysn"), QStringLiteral("设备序列号")),
         GetUserMessage(QStringLiteral("cs_ManualSearch_byip"), QStringLiteral("设备IP地址")),
         GetUserMessage(QStringLiteral("cs_ManualSearch_bymac"), QStringLiteral("设备MAC地址"))});
    const int saved = IniReadInteger(MessageIniFile, NameSection, NameKey, 0);
    // A saved index outside 0 to 3, e.g. 7, falls back to 0, naming by hand.
    EdtNameBy->setCurrentIndex(saved >= 0 && saved < 4 ? saved : 0);
}

void TFrmManualSearch::FormShow()
{
    FillNameBy();
    EdtNameByChange();
}

void TFrmManualSearch::EdtNameByChange()
{
    // The handler can run before the first show, through the constructor's address, so it fills
    // the box itself when nothing is selected.
    if (EdtNameBy->currentIndex() < 0)
        FillNameBy();
    // Naming by hand keeps whatever name was typed; the other methods overwrite it.
    EdtName->setEnabled(true);
    switch (EdtNameBy->currentIndex()) {
    case NameBySerial:
        // Serial is empty until an identity read succeeds, so before that this method leaves the
        // name box empty and locked.
        EdtName->setText(Serial);
        EdtName->setEnabled(false);
        break;
    case NameByIP:
        EdtName->setText(EdtIP->text());
        break;
    case NameByMac:
        EdtName->setText(EdtMac->text());
        break;
    default:
        break;
    }
    // Every call writes the current index, including calls caused by typing in the address or
    // community boxes.
    UpdateIniFileItem(MessageIniFile, NameSection, NameKey,
                      QString::number(EdtNameBy->currentIndex()));
}

void TFrmManualSearch::BtnSearchClick()
{
    PickRoomInto(this, RoomPicker, EdtTown);
}

void TFrmManualSearch::ManualSearchClick()
{
    if (EdtTown->text().isEmpty()) {
        SayUserMessage(QStringLiteral("TFrmTownMan_town_empty"),
                       QStringLiteral("所属机房不能为空"));
        return;
    }
    if (!CommunityAccepted(EdtMac))
        return;
    const int mode = RdoType1->isChecked() ? 1 : 2;
    const QString ip = EdtIP->text().trimmed();
    if (DeviceExists(ip, mode == 1 ? EdtMac->text() : QString())) {
        SayUserMessage(QStringLiteral("TFrmTownMan_device_exists"), QStringLiteral("该设备已存在"));
        return;
    }

    // The identity tells what the device is.
    ThreadInfo.ClearSteps();
    ThreadInfo.Community = EdtMac->text();
    ThreadInfo.Host = EdtIP->text();
    ThreadInfo.Mode = mode;
    // Only the identity step is enabled for this first job. IdentList is cleared so that a failed
    // read cannot leave values from an earlier device.
    ThreadInfo.Step(StepIdent) = 1;
    IdentList.clear();
    RunRegThread(GetUserMessage(QStringLiteral("ThreadInfo_check_devtype"),
                                QStringLiteral("系统正在检测设备类型...")));
    if (!JobResult) {
        SayUserMessage(QStringLiteral("TFrmManualSearch_ident_failed"),
                       QStringLiteral("读取设备%s的标识失败：设备没有应答，或共同体不对"), {ip});
        return;
    }
    RegDevice = TDeviceNode{};
    RegDevice.IP = ip;
    RegDevice.Mac = EdtMac->text().trimmed();
    RegDevice.SubAreaName = EdtTown->text().trimmed();
    RegDevice.ModeText = QString::number(mode);
    // The identity must come back as exactly six values, with entries 1 to 5 non-empty. Entry 0,
    // the device id string, may be empty.
    bool complete = IdentList.size() == 6;
    for (int i = 1; complete && i < 6; ++i)
        complete = !IdentList[i].isEmpty();
    if (!complete) {
        SayUserMessage(QStringLiteral("TFrmTownMan_device_add_failed"),
                       QStringLiteral("设备添加失败"));
        return;
    }
    const QString vendor = CleanText(IdentList[1]);
    // A vendor text that starts with EDFA in any letter case, e.g. "edfa-x", is stored as no
    // manufacturer.
    RegDevice.Manufacturer = vendor.left(4).toUpper() == QLatin1String("EDFA") ? QString() : vendor;
    RegDevice.Model = CleanText(IdentList[2]);
    Serial = CleanText(IdentList[3]);
    // When the name is still empty, the handler runs again so that a serial-based name picks up
    // the serial just read.
    if (EdtName->text().isEmpty())
        EdtNameByChange();
    RegDevice.Name = EdtName->text();
    const QString type = CleanText(IdentList[4]);
    // The kind is the number after the last dot of entry 4, e.g. "abc.12" gives 12. Text without a
    // dot is parsed whole, and unparsable text gives -1.
    RegDevice.SortIndex =
        std::int16_t(StrToIntDefTrim(type.mid(type.lastIndexOf(QLatin1Char('.')) + 1), -1));
    RegDevice.DevIdStr = CleanText(IdentList[0]);
    // Kinds below 4 are refused, including the -1 from an unparsable value.
    if (RegDevice.SortIndex < 4) {
        SayUserMessage(QStringLiteral("TFrmTownMan_device_add_failed"),
                       QStringLiteral("设备添加失败"));
        return;
    }
    int roomId = 0;
    if (!RoomIdByName(EdtTown->text(), roomId)) {
        SayUserMessage(QStringLiteral("TFrmTownMan_town_empty"),
                       QStringLiteral("所属机房不能为空"));
        return;
    }

    // The second job reuses ThreadInfo with the kind and model just identified.
    ThreadInfo.SortIndex = RegDevice.SortIndex;
    ThreadInfo.Community = EdtMac->text();
    ThreadInfo.Model = RegDevice.Model;
    ThreadInfo.Host = EdtIP->text();
    ThreadInfo.Mode = mode;
    if (!RunRegistrationReads(GetUserMessage(QStringLiteral("ThreadInfo_regdev"),
                                             QStringLiteral("系统正在注册设备...")),
                              RegistrationSteps(mode))) {
        SayUserMessage(QStringLiteral("TFrmManualSearch_reg_job_failed"),
                       QStringLiteral("读取设备%s的模块和属性表失败：设备没有应答"), {ip});
        return;
    }
    // Unlike the IP and the name, the install address is passed on untrimmed.
    if (!WriteDeviceRegistration(RegistrationRowsFromJob(EdtAddress->text(), roomId, mode),
                                 ManualRegistrationTexts, RegDevice.Name))
        return;
    AddedFlag = true;
    if (OnDeviceAdded)
        OnDeviceAdded(ip);
    // No accept follows: the dialog stays open with its fields for a further registration.
    PlantTreeChanged(this);
}
