/*
 * Builds the forced-registration dialog, fills its kind box from the devtype table when it is
 * first shown, and on confirmation takes one of two registration paths. A kind row whose sortindex
 * is -1 registers a generic device through a background TregThread, whose finish returns to test.
 * Every other kind runs the blocking registration reads and write sequence shared with
 * registration by address. The kind box drives the model box through ModelsOfKindRow, and the
 * hidden class buttons fix the mode used by the existence check and the registration. Room picking
 * and the MIB tool launch go through replaceable function members.
 */
#include "console/devices/forcesearchfrm.h"

#include "console/consoleui.h"
#include "console/devices/devicerows.h"
#include "console/devices/devicewindows.h"
#include "console/devices/registrationflow.h"
#include "core/base/globals.h"
#include "core/db/dataset.h"
#include "core/db/dmconnect.h"
#include "core/db/queries.h"
#include "core/generic/genericthreads.h"
#include "core/generic/miblib.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Each call creates a new label owned by parent, so every required row gets its own marker.
QLabel* Required(QWidget* parent)
{
    auto* star = new QLabel(QStringLiteral("*"), parent);
    star->setStyleSheet(QStringLiteral("color: red"));
    return star;
}

// True only when the query opens and returns at least one row with this devname. A query that
// fails to open yields false.
bool GenericNameTaken(const QString& name)
{
    DataSet ds;
    return OpenDataSet(ds,
                       SqlStatement(QStringLiteral("select devname from othdevlist where "
                                                   "devname = ?"),
                                    {name}),
                       false) &&
           !ds.Eof();
}

} // namespace

QStringList ModelsOfKindRow(int id, bool& keep)
{
    // keep starts false, so every id from 1 to 12 makes the caller replace the model box, even the
    // ids with no models. Only other ids leave it alone.
    keep = false;
    switch (id) {
    case 1:
    case 4:
    case 5:
    case 7:
        // These ids empty the model box and leave it with no selection.
        return {};
    case 2:
        return {QStringLiteral("ZW3900")};
    case 3:
        return {QStringLiteral("KD2195")};
    case 6:
        return {QStringLiteral("VZ7300"), QStringLiteral("KWJ7000")};
    case 8:
        return {QStringLiteral("ZW6200")};
    case 9:
        return {QStringLiteral("KUVM101"), QStringLiteral("KUVM201"), QStringLiteral("KUVM102"),
                QStringLiteral("KUVM202")};
    case 10:
        return {QStringLiteral("VNP-374")};
    case 11:
        return {QStringLiteral("Vandrel 6800")};
    case 12:
        // Id 12 lists whatever the MIB library holds at the time, so the list can differ between
        // openings of the form.
        return MibLibraryModels();
    default:
        keep = true;
        return {};
    }
}

TFrmForceSearch::TFrmForceSearch(QWidget* parent, const QString& ip, int mode)
    : TbForm(parent), RoomPicker(PickRoom), StartMibTool(StartOidsmith)
{
    setObjectName(QStringLiteral("FrmForceSearch"));
    setWindowTitle(QStringLiteral("强制添加"));
    EdtMac = MakeEdit(this, "EdtMac", 50);
    EdtAddress = MakeEdit(this, "EdtAddress", 200);
    EdtIP = MakeEdit(this, "EdtIP", 15);
    EdtIP->setText(ip);
    EdtTown = MakeEdit(this, "EdtTown", 100);
    EdtTown->setReadOnly(true);
    BtnSearch = MakeButton(this, "BtnSearch", QStringLiteral("..."));
    BtnSearch->setProperty("tag", 99);
    BtnSearch->setFixedWidth(32);
    EdtDeviceName = MakeEdit(this, "EdtDeviceName", 100);
    EdtManuFacturer = MakeEdit(this, "EdtManuFacturer", 100);
    cboDeviceType = new TUComboBox(this);
    cboDeviceType->setObjectName(QStringLiteral("cboDeviceType"));
    // This filter is the one in eventFilter that drops key presses in the kind box.
    cboDeviceType->installEventFilter(this);
    CboDeviceModel = new TUComboBox(this);
    CboDeviceModel->setObjectName(QStringLiteral("CboDeviceModel"));
    RdoType1 = new QRadioButton(QStringLiteral("一类设备"), this);
    RdoType1->setObjectName(QStringLiteral("RdoType1"));
    RdoType2 = new QRadioButton(QStringLiteral("二类设备"), this);
    RdoType2->setObjectName(QStringLiteral("RdoType2"));
    (mode == 1 ? RdoType1 : RdoType2)->setChecked(true);
    RdoType1->setVisible(false);
    RdoType2->setVisible(false);
    ForceSearch = MakeButton(this, "ForceSearch", QStringLiteral("确定"));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("退出"));
    btnaddmib = new QPushButton(QStringLiteral("自动增加新机型（导入Mib）"), this);
    btnaddmib->setObjectName(QStringLiteral("btnaddmib"));
    btnaddmib->setFlat(true);
    btnaddmib->setCursor(Qt::PointingHandCursor);
    btnaddmib->setStyleSheet(
        QStringLiteral("QPushButton { color: blue; text-decoration: underline; border: none; }"));

    auto* grid = new QGridLayout;
    int row = 0;
    // Each call fills one grid row: the label in column 0, the field in 1, an optional extra in 2
    // and, for required fields, the red star in 3. It then advances to the next row.
    const auto line = [&](const char* label, const QString& text, QWidget* field, bool required,
                          QWidget* extra = nullptr) {
        grid->addWidget(MakeLabel(this, label, text), row, 0);
        grid->addWidget(field, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        if (required)
            grid->addWidget(Required(this), row, 3);
        ++row;
    };
    line("Label1", QStringLiteral("IP地址"), EdtIP, true);
    line("Label2", QStringLiteral("共同体"), EdtMac, true);
    line("Label3", QStringLiteral("设备名称"), EdtDeviceName, true);
    line("Label4", QStringLiteral("所属机房"), EdtTown, true, BtnSearch);
    line("Label5", QStringLiteral("设备类型"), cboDeviceType, true);
    line("Label6", QStringLiteral("设备型号"), CboDeviceModel, true);
    line("Label7", QStringLiteral("生产厂家"), EdtManuFacturer, false);
    line("Label8", QStringLiteral("安装地址"), EdtAddress, false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnaddmib);
    buttons->addStretch();
    buttons->addWidget(ForceSearch);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(420, 320);

    connect(cboDeviceType, &QComboBox::currentIndexChanged, this,
            &TFrmForceSearch::cboDeviceTypeChange);
    connect(BtnSearch, &QPushButton::clicked, this, &TFrmForceSearch::BtnSearchClick);
    connect(ForceSearch, &QPushButton::clicked, this, &TFrmForceSearch::ForceSearchClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmForceSearch::btnCloseClick);
    connect(btnaddmib, &QPushButton::clicked, this, &TFrmForceSearch::btnaddmibClick);
    // The kind box is filled on the first show rather than in the constructor, so the database is
    // queried only when the dialog appears.
    OnShow(TOnShow::First, [this] { FormShow(); });
    FormCreate();
}

TFrmForceSearch::~TFrmForceSearch() = default; // a registration under way is stopped

bool TFrmForceSearch::eventFilter(QObject* watched, QEvent* event)
{
    // The kind box takes no typing but Enter.
    if (watched == cboDeviceType && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return true;
    }
    return TbForm::eventFilter(watched, event);
}

void TFrmForceSearch::FormShow()
{
    DataSet ds;
    // When the query fails, the kind box keeps its earlier items and the model box is not
    // refreshed.
    if (!OpenDataSet(ds,
                     SqlStatement(QStringLiteral("select * from devtype where del = 0 "
                                                 "order by id")),
                     false))
        return;
    {
        // The blocker stops index-change signals from firing for each added item. The model box is
        // then refreshed once by the explicit call below.
        const QSignalBlocker block(cboDeviceType);
        // The previous rows are released before the items are cleared, because each item carries
        // its own trec.
        cboDeviceType->FreeItemObjects();
        cboDeviceType->clear();
        for (; !ds.Eof(); ds.Next()) {
            auto row = std::make_unique<trec>();
            row->Id = ds.Int(QStringLiteral("id"));
            row->Kind = ds.Int(QStringLiteral("sortindex"));
            row->Label = ds.Text(QStringLiteral("label"));
            row->LabelE = ds.Text(QStringLiteral("labele"));
            // The text shown combines both labels. The trec keeps Id for the model lookup and
            // sortindex as Kind for choosing the registration path.
            const QString text = KindLabelOf(row->Label, row->LabelE);
            cboDeviceType->AddObjectItem(text, std::move(row));
        }
        // An empty table leaves no selection, and the change handler then finds no row and does
        // nothing.
        cboDeviceType->setCurrentIndex(cboDeviceType->count() > 0 ? 0 : -1);
    }
    cboDeviceTypeChange();
}

void TFrmForceSearch::cboDeviceTypeChange()
{
    const trec* row = cboDeviceType->ItemObject<trec>(cboDeviceType->currentIndex());
    if (!row)
        return;
    bool keep = false;
    const QStringList models = ModelsOfKindRow(row->Id, keep);
    // For an unlisted id, the model box keeps whatever it showed before.
    if (keep)
        return;
    CboDeviceModel->clear();
    CboDeviceModel->addItems(models);
    // The library models show the newest last; the others their first.
    CboDeviceModel->setCurrentIndex(models.isEmpty() ? -1
                                    : row->Id == 12  ? int(models.size()) - 1
                                                     : 0);
}

void TFrmForceSearch::BtnSearchClick()
{
    // The result is ignored: when nothing is picked, the read-only room box keeps its text.
    PickRoomInto(this, RoomPicker, EdtTown);
}

void TFrmForceSearch::btnaddmibClick()
{
    // A null launcher does nothing. Only a failed start is reported, and the message names the
    // program path that was tried.
    if (StartMibTool && !StartMibTool())
        SayUserMessage(QStringLiteral("TFrmForceSearch_MIBTOOL_FAILED"),
                       QStringLiteral("无法启动MIB导入工具：%s"), {OidsmithProgram()});
}

void TFrmForceSearch::ForceSearchClick()
{
    // Each entry pairs a failing condition with a message key, a fallback text and the control to
    // focus. The room entry names the picker button because the room box is read-only.
    if (!PassInputChecks({
            {EdtMac->text().trimmed().isEmpty(), "TFrmForceSearch_mac_EMPTY",
             "设备MAC（共同体）不能为空", EdtMac},
            {EdtIP->text().trimmed().isEmpty(), "TFrmForceSearch_ip_EMPTY", "设备IP不能为空",
             EdtIP},
            {EdtDeviceName->text().trimmed().isEmpty(), "TFrmForceSearch_name_EMPTY",
             "设备名称不能为空", EdtDeviceName},
            {EdtTown->text().isEmpty(), "TFrmForceSearch_TOWN_EMPTY", "所属机房不能为空",
             BtnSearch},
        }))
        return;
    // The community check comes after the emptiness checks, so it only ever sees a non-empty
    // value.
    if (!CommunityAccepted(EdtMac))
        return;
    // This is 2 unless the form was built with mode 1, because the radio buttons are hidden.
    const int mode = RdoType1->isChecked() ? 1 : 2;
    const trec* row = cboDeviceType->ItemObject<trec>(cboDeviceType->currentIndex());
    if (!row)
        return;
    // Kind is devtype.sortindex. -1 takes the generic path; every other value, including -2, takes
    // the described one.
    if (row->Kind == -1)
        RegisterGeneric();
    else
        RegisterDescribed(row->Kind, mode);
}

void TFrmForceSearch::RegisterGeneric()
{
    const QString model = CboDeviceModel->currentText().trimmed();
    const QString name = EdtDeviceName->text().trimmed();
    // Only a library listed in the box: a typed path never reaches the file system.
    QString error;
    // The model must be one of the library's listed models before MibLibraryFile is asked for it.
    // Any other text, or a lookup that returns nothing, leaves file empty and leads to the message
    // below.
    const QString file =
        MibLibraryModels().contains(model) ? MibLibraryFile(model, &error) : QString();
    if (file.isEmpty()) {
        SayUserMessage(QStringLiteral("TFrmForceSearch_OIDLIB_UNKNOWN"),
                       QStringLiteral("设备型号“%s”不是miblib中的OID库文件"), {model});
        return;
    }
    // Generic device names must be unique in othdevlist. The check runs before any thread is
    // created.
    if (GenericNameTaken(name)) {
        SayUserMessage(QStringLiteral("TFrmForceSearch_OTHER_EXISTS"),
                       QStringLiteral("通用设备“%s”已存在"), {name});
        return;
    }
    // The button stays disabled until test runs, so a second click cannot start a parallel
    // registration.
    ForceSearch->setEnabled(false);
    // The previous thread object is kept until this point so that test could still read its error
    // text. A new run replaces it.
    RegThread = std::make_unique<TregThread>();
    RegThread->Host = EdtIP->text().trimmed();
    RegThread->DeviceName = name;
    RegThread->LibraryFile = file;
    RegThread->Community = EdtMac->text().trimmed();
    // Generic devices are written through the connoth connection of the shared DMConnect.
    RegThread->Connection = &DMConnect->connoth;
    RegThread->SetOnFinished([this](int code, const QString& text) { test(code, text); }, this);
    RegThread->Resume();
}

void TFrmForceSearch::test(int result, const QString&)
{
    ForceSearch->setEnabled(true);
    // Code 0 is success: the plant tree is rebuilt and the dialog closes with accept.
    if (result == 0) {
        PlantTreeChanged(this);
        accept();
        return;
    }
    // Any non-zero code reports the thread's error text, or an empty one when there is no thread.
    // The dialog stays open for another try.
    const QString reason = RegThread ? RegThread->ErrorText() : QString();
    SayUserMessage(QStringLiteral("TFrmForceSearch_OTHER_FAILED"),
                   QStringLiteral("通用设备注册失败：%s"), {reason});
}

void TFrmForceSearch::RegisterDescribed(int kind, int mode)
{
    const QString ip = EdtIP->text().trimmed();
    // The community takes part in the existence check only for class one. For class two, the
    // address alone decides.
    if (DeviceExists(ip, mode == 1 ? EdtMac->text() : QString())) {
        SayUserMessage(QStringLiteral("TFrmForceSearch_DEVICE_EXISTS"),
                       QStringLiteral("该设备已存在"));
        return;
    }
    RegDevice = TDeviceNode{};
    RegDevice.IP = ip;
    RegDevice.Mac = EdtMac->text().trimmed();
    RegDevice.SubAreaName = EdtTown->text().trimmed();
    RegDevice.ModeText = QString::number(mode);
    RegDevice.Model = CboDeviceModel->currentText().trimmed();
    RegDevice.Name = EdtDeviceName->text().trimmed();
    RegDevice.Manufacturer = EdtManuFacturer->text().trimmed();
    RegDevice.SortIndex = std::int16_t(kind);
    int roomId = 0;
    // The room is looked up by its displayed name. A name that is not found stops the registration
    // with the empty-room message.
    if (!RoomIdByName(EdtTown->text(), roomId)) {
        SayUserMessage(QStringLiteral("TFrmForceSearch_TOWN_EMPTY"),
                       QStringLiteral("所属机房不能为空"));
        return;
    }
    ThreadInfo.ClearSteps();
    ThreadInfo.SortIndex = kind;
    ThreadInfo.Community = EdtMac->text();
    ThreadInfo.Model = RegDevice.Model;
    ThreadInfo.Host = EdtIP->text();
    ThreadInfo.Mode = mode;
    // Runs the reads chosen for the mode while showing the progress text. It is false when the
    // device did not answer.
    const bool read = RunRegistrationReads(GetUserMessage(QStringLiteral("ThreadInfo_regdevice"),
                                                          QStringLiteral("系统正在注册设备...")),
                                           RegistrationSteps(mode));
    // The second enterprise's transmitters are written with what they gave.
    if (!read && kind != -2) {
        SayUserMessage(QStringLiteral("TFrmManualSearch_reg_job_failed"),
                       QStringLiteral("读取设备%s的模块和属性表失败：设备没有应答"), {ip});
        return;
    }
    TRegistrationRows rows = RegistrationRowsFromJob(EdtAddress->text().trimmed(), roomId, mode);
    // A class-one device is its own head end: its IP serves as both head-end address and name, and
    // it shares the device's install address.
    if (mode == 1) {
        rows.HeadEnd = true;
        rows.HeadEndIP = ip;
        rows.HeadEndName = ip;
        rows.HeadEndAddress = rows.Address;
    }
    // When the write fails, the form stays open and AddedFlag stays false.
    if (!WriteDeviceRegistration(rows, ForcedRegistrationTexts, EdtDeviceName->text().trimmed()))
        return;
    AddedFlag = true;
    // The callback runs only after a successful write, before the plant tree refresh and accept.
    if (OnDeviceAdded)
        OnDeviceAdded(ip);
    PlantTreeChanged(this);
    accept();
}
