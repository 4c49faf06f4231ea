/*
 * Runs the head-end forms: a manager with head ends on the left and devices on the right, add and
 * modify dialogs that share TFrmHEEdit, and a head-end picker. One popup menu serves three arrow
 * buttons, and PopupFor shows only the two actions that belong to the clicked arrow. FormShow sets
 * MayChange, and each handler checks it again before acting. Device entries also need
 * DeviceWindowsAvailable and go through the hedevicewindows functions. List items own copies of
 * their rows; device edits rewrite the row in place and refresh the host's plant tree.
 */
#include "console/plant/hefrms.h"

#include "console/consoleui.h"
#include "console/plant/hedevicewindows.h"
#include "console/plant/plantui.h"
#include "console/rights.h"
#include "core/base/convert.h"
#include "core/base/texts.h"
#include "core/ui/stationutils.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <memory>

namespace {

QStringList HeadEndColumns()
{
    return {QStringLiteral("序号"), QStringLiteral("IP地址"), QStringLiteral("HE名称"),
            QStringLiteral("安装地址"), QStringLiteral("安装时间")};
}

// A narrow button showing only a down arrow, placed beside a main button to open its menu.
TUBitBtn* MakeArrow(QWidget* parent, const char* name)
{
    auto* b = MakeButton(parent, name, QStringLiteral("▾"));
    b->setFixedWidth(20);
    return b;
}

QAction* MakeAction(QMenu* menu, const char* name, const QString& text)
{
    auto* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    return a;
}

} // namespace

// Frees old item objects, numbers rows from 1 and attaches a copy of each head end. Unlike the
// group list, an empty vector here clears the list.
void FillHeadEndList(TUListview* list, const std::vector<THEBase>& rows)
{
    list->FreeItemObjects();
    list->clear();
    int n = 0;
    for (const THEBase& h : rows) {
        auto* item =
            list->AddLine(QString::number(++n), {h.IP, h.Name, h.Address, DateTimeText(h.FixDate)});
        list->SetItemObject(item, std::make_unique<THEBase>(h));
    }
    FitColumns(list);
}

// ---- TFrmHEMan ----

TFrmHEMan::TFrmHEMan(QWidget* parent, IPlantTreeHost* trees) : TbForm(parent), Trees(trees)
{
    setObjectName(QStringLiteral("FrmHEMan"));
    setWindowTitle(QStringLiteral("HE设备管理"));
    Splitter1 = new QSplitter(this);
    LvHE = MakeList(Splitter1, "LvHE", HeadEndColumns());
    LvDevice = MakeList(Splitter1, "LvDevice", DeviceColumns(true));
    Splitter1->addWidget(LvHE);
    Splitter1->addWidget(LvDevice);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({420, 800});
    BtnAdd = MakeButton(this, "BtnAdd", QStringLiteral("增加HE"));
    BtnAddImage = MakeArrow(this, "BtnAddImage");
    BtnQuery = MakeButton(this, "BtnQuery", QStringLiteral("查询HE"));
    BtnQueryImage = MakeArrow(this, "BtnQueryImage");
    BtnModify = MakeButton(this, "BtnModify", QStringLiteral("修改HE"));
    BtnModifyImage = MakeArrow(this, "BtnModifyImage");
    BtnDelete = MakeButton(this, "BtnDelete", QStringLiteral("删除"));
    BtnClose = MakeButton(this, "BtnClose", QStringLiteral("退出"));

    // The menu holds both head-end and device actions. The separators are actions too, so PopupFor
    // hides them along with the others.
    pmMenu = new QMenu(this);
    pmMenu->setObjectName(QStringLiteral("pmMenu"));
    pmHEAdd = MakeAction(pmMenu, "pmHEAdd", QStringLiteral("增加HE"));
    pmAddDevice = MakeAction(pmMenu, "pmAddDevice", QStringLiteral("增加设备"));
    pmMenu->addSeparator();
    pmHEModify = MakeAction(pmMenu, "pmHEModify", QStringLiteral("修改HE"));
    pmDeviceModify = MakeAction(pmMenu, "pmDeviceModify", QStringLiteral("修改设备"));
    pmMenu->addSeparator();
    pmHEQuery = MakeAction(pmMenu, "pmHEQuery", QStringLiteral("查询HE"));
    pmDeviceQuery = MakeAction(pmMenu, "pmDeviceQuery", QStringLiteral("查询设备"));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (auto* b : {BtnAdd, BtnAddImage, BtnQuery, BtnQueryImage, BtnModify, BtnModifyImage})
        buttons->addWidget(b);
    buttons->addSpacing(8);
    buttons->addWidget(BtnDelete);
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Splitter1);
    layout->addLayout(buttons);
    resize(1220, 420);

    connect(LvHE, &QTreeWidget::itemClicked, this, &TFrmHEMan::LvHEClick);
    connect(LvHE, &QTreeWidget::itemDoubleClicked, this, &TFrmHEMan::LvHEDblClick);
    connect(LvDevice, &QTreeWidget::itemDoubleClicked, this, &TFrmHEMan::LvDeviceDblClick);
    connect(BtnAdd, &QPushButton::clicked, this, &TFrmHEMan::BtnAddClick);
    connect(BtnQuery, &QPushButton::clicked, this, &TFrmHEMan::BtnQueryClick);
    // The modify button shares the double-click handler, so both go through the same rights and
    // selection checks.
    connect(BtnModify, &QPushButton::clicked, this, &TFrmHEMan::LvHEDblClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmHEMan::BtnDeleteClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnAddImage, &QPushButton::clicked, this,
            [this] { PopupFor(pmHEAdd, pmAddDevice, BtnAdd); });
    connect(BtnModifyImage, &QPushButton::clicked, this,
            [this] { PopupFor(pmHEModify, pmDeviceModify, BtnModify); });
    connect(BtnQueryImage, &QPushButton::clicked, this,
            [this] { PopupFor(pmHEQuery, pmDeviceQuery, BtnQuery); });
    connect(pmHEAdd, &QAction::triggered, this, &TFrmHEMan::BtnAddClick);
    connect(pmAddDevice, &QAction::triggered, this, &TFrmHEMan::pmAddDeviceClick);
    connect(pmHEModify, &QAction::triggered, this, &TFrmHEMan::LvHEDblClick);
    connect(pmDeviceModify, &QAction::triggered, this, &TFrmHEMan::LvDeviceDblClick);
    connect(pmHEQuery, &QAction::triggered, this, &TFrmHEMan::BtnQueryClick);
    connect(pmDeviceQuery, &QAction::triggered, this, &TFrmHEMan::pmDeviceQueryClick);
    OnShow(TOnShow::First, [this] { FormShow(); });
    FormCreate();
}

void TFrmHEMan::FormShow()
{
    // Add, modify and delete for head ends follow the right. Device add and modify also need the
    // device windows, while device query needs only the device windows.
    MayChange = MayChangePlant(RightHeadEnds);
    for (auto* b : {BtnAdd, BtnModify, BtnDelete})
        b->setEnabled(MayChange);
    pmHEAdd->setEnabled(MayChange);
    pmHEModify->setEnabled(MayChange);
    const bool devices = DeviceWindowsAvailable();
    pmAddDevice->setEnabled(MayChange && devices);
    pmDeviceModify->setEnabled(MayChange && devices);
    pmDeviceQuery->setEnabled(devices);
    LoadHeadEnds();
    LoadDevices();
}

// Hides every action except first and second, then opens the menu just below the button's left
// corner.
void TFrmHEMan::PopupFor(QAction* first, QAction* second, QWidget* at)
{
    for (QAction* a : pmMenu->actions())
        a->setVisible(a == first || a == second);
    pmMenu->popup(at->mapToGlobal(QPoint(0, at->height())));
}

void TFrmHEMan::LoadHeadEnds()
{
    std::vector<THEBase> rows;
    // A failed read leaves the list as it is; a successful read with no rows clears it.
    if (!ReadLiveHeadEnds(rows))
        return;
    FillHeadEndList(LvHE, rows);
}

void TFrmHEMan::FillDevices(const std::vector<TPlantDevice>& rows, bool english)
{
    LvDevice->FreeItemObjects();
    LvDevice->clear();
    int n = 0;
    for (const TPlantDevice& d : rows) {
        QStringList cells{d.Node.IP};
        cells += DeviceCells(d);
        // The fourth text is the kind label in the chosen language and the seventh is the class
        // text from Mode. The stored node keeps the shown label, so a later RewriteDeviceRow
        // writes that same text back.
        cells[3] = english ? d.LabelEn : d.Node.KindLabel;
        cells[6] = ClassText(d.Mode, english);
        auto* item = LvDevice->AddLine(QString::number(++n), cells);
        auto node = std::make_unique<TDeviceNode>(d.Node);
        node->KindLabel = cells[3];
        LvDevice->SetItemObject(item, std::move(node));
    }
    FitColumns(LvDevice);
}

void TFrmHEMan::LoadDevices(const QString& ip)
{
    std::vector<TPlantDevice> rows;
    if (!ReadClassOneDevices(ip, rows))
        return;
    FillDevices(rows, LanguageSet());
}

void TFrmHEMan::LvHEClick()
{
    // A head end with no IP still triggers a load, with a single blank as the IP text.
    if (const auto* he = TUListview::ItemObject<THEBase>(SelectedItem(LvHE)))
        LoadDevices(he->IP.isEmpty() ? QStringLiteral(" ") : he->IP);
}

void TFrmHEMan::BtnAddClick()
{
    // The add form is opened only with MayChange; the head-end list reloads only if the form
    // reports that something was added.
    if (!MayChange)
        return;
    TFrmHEAdd form(this);
    form.exec();
    if (form.Done())
        LoadHeadEnds();
}

void TFrmHEMan::pmAddDeviceClick()
{
    // Checks the action state as well as MayChange, so a call without the device windows does
    // nothing.
    if (!MayChange || !pmAddDevice->isEnabled())
        return;
    if (OpenClassOneRegistration(this)) {
        // The devices reload first, then the head ends, once registration reports a new device.
        LoadDevices();
        LoadHeadEnds();
    }
}

void TFrmHEMan::LvHEDblClick()
{
    if (!MayChange)
        return;
    const auto* he = TUListview::ItemObject<THEBase>(SelectedItem(LvHE));
    if (!he) {
        SayUserMessage(QStringLiteral("TFrmHEMan_HE_MODIFY"), QStringLiteral("请选择要修改的HE"));
        return;
    }
    // The form gets a copy of the selected head end, so the list item is untouched until
    // LoadHeadEnds refills the list.
    TFrmHEModify form(this, *he);
    form.exec();
    if (form.Done())
        LoadHeadEnds();
}

// Writes columns 1 to 7 and leaves column 0, the serial number, unchanged. ModeText "1" shows as
// 一类 and any other value as 二类.
void TFrmHEMan::RewriteDeviceRow(QTreeWidgetItem* item, const TDeviceNode& d)
{
    const QStringList cells{d.IP,
                            d.Name,
                            d.Model,
                            d.KindLabel,
                            d.SubAreaName,
                            DateTimeText(d.FixDate),
                            d.ModeText == QLatin1String("1") ? QStringLiteral("一类")
                                                             : QStringLiteral("二类")};
    for (int i = 0; i < cells.size(); ++i)
        item->setText(i + 1, cells[i]);
    LvDevice->SetItemObject(item, std::make_unique<TDeviceNode>(d));
}

void TFrmHEMan::LvDeviceDblClick()
{
    // Follows the same gate as the modify-device menu entry, so a double-click cannot bypass the
    // device-window check.
    if (!MayChange || !pmDeviceModify->isEnabled())
        return;
    QTreeWidgetItem* item = SelectedItem(LvDevice);
    const auto* device = TUListview::ItemObject<TDeviceNode>(item);
    if (!device) {
        SayUserMessage(QStringLiteral("TFrmHEMan_SECLECT_DEV_MODIFY"),
                       QStringLiteral("请选择要修改的设备"));
        return;
    }
    // The dialog edits a copy, and the item's own node changes only through RewriteDeviceRow after
    // a confirmed change.
    TDeviceNode copy = *device;
    const QString position = item->text(0);
    if (!OpenDeviceModify(this, copy))
        return;
    // The row is found again by the serial-number text taken before the dialog. If no row matches,
    // no row is rewritten, but the tree still refreshes.
    for (int i = 0; i < LvDevice->topLevelItemCount(); ++i)
        if (LvDevice->topLevelItem(i)->text(0) == position) {
            RewriteDeviceRow(LvDevice->topLevelItem(i), copy);
            break;
        }
    RefreshPlantTree(Trees);
}

void TFrmHEMan::BtnDeleteClick()
{
    if (!MayChange)
        return;
    QTreeWidgetItem* heItem = SelectedItem(LvHE);
    QTreeWidgetItem* deviceItem = SelectedItem(LvDevice);
    const auto* he = TUListview::ItemObject<THEBase>(heItem);
    const auto* device = TUListview::ItemObject<TDeviceNode>(deviceItem);
    if (!he && !device) {
        SayUserMessage(QStringLiteral("TFrmHEMan_SECLECT_HE_DEL"),
                       QStringLiteral("请选择要删除的HE或者设备"));
        return;
    }
    // A selected head end takes precedence: the device branch runs only when no head end is
    // selected.
    if (he) {
        // Copied before the dialog and the removal, so Name stays usable for the log and message
        // after the item is removed.
        const THEBase row = *he;
        if (!AskPlant(QStringLiteral("cs_HEMan_delete_he_confirm_title"), QStringLiteral("问询"),
                      QStringLiteral("cs_HEMan_delete_he_confirm_content"),
                      QStringLiteral("确实要删除该HE吗？")))
            return;
        if (!DeleteHeadEnd(row.Id))
            return;
        RemoveAndRenumber(LvHE, heItem);
        WritePlantLog(QStringLiteral("syslog_HEMan_dele_ok"), QStringLiteral("%s删除HE%s成功"),
                      {row.Name});
        SayUserMessage(QStringLiteral("TFrmHEMan_HE_DEL_OK"), QStringLiteral("HE %S 删除成功"),
                       {row.Name});
        return;
    }
    // The device row is copied for the same reason; a failed confirm or delete returns with the
    // list unchanged.
    const TDeviceNode row = *device;
    if (!AskPlant(QStringLiteral("cs_HEMan_delete_confirm_title"), QStringLiteral("问询"),
                  QStringLiteral("cs_HEMan_delete_confirm_content"),
                  QStringLiteral("确实要删除该设备吗？")))
        return;
    if (!DeleteDevice(row.Id))
        return;
    RemoveAndRenumber(LvDevice, deviceItem);
    WritePlantLog(QStringLiteral("syslog_HEMan_deldevice_success"),
                  QStringLiteral("%s删除设备%s成功"), {row.Name});
    SayUserMessage(QStringLiteral("TFrmHEMan_DEL_OK"), QStringLiteral("设备 %S 删除成功"),
                   {row.Name});
    // Only the device branch refreshes the plant tree and sets the reload flags; the head-end
    // branch returns earlier.
    RefreshPlantTree(Trees);
    // The presence poller and the input-level watch read their devices again.
    ExistDeviceReload = true;
    SpecialDeviceReload = true;
}

void TFrmHEMan::BtnQueryClick()
{
    std::vector<THEBase> chosen;
    // On a pick, the head-end list shows only the chosen rows, and the device list is left as it
    // is.
    if (RunPicker<TFrmHEQuery>(this, chosen))
        FillHeadEndList(LvHE, chosen);
}

void TFrmHEMan::pmDeviceQueryClick()
{
    if (!pmDeviceQuery->isEnabled())
        return;
    std::vector<TPlantDevice> chosen;
    // An empty choice keeps the current device list; otherwise the picked rows replace it.
    if (OpenDevicePicker(this, chosen) && !chosen.empty())
        FillDevices(chosen, false); // the picker's rows are shown in Chinese
}

// ---- TFrmHEEdit ----

TFrmHEEdit::TFrmHEEdit(QWidget* parent, const char* name, const QString& caption,
                       const QString& nameLabel)
    : TbForm(parent)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    EdtHEIP = MakeEdit(this, "EdtHEIP", 15);
    EdtHEName = MakeEdit(this, "EdtHEName", 100);
    EdtAddress = MakeEdit(this, "EdtAddress", 50);
    // The date box starts at the current time, and modify overwrites it only when the stored date
    // is valid.
    calDateTime = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    calDateTime->setObjectName(QStringLiteral("calDateTime"));
    calDateTime->setDisplayFormat(DateTimeFormat);
    calDateTime->setCalendarPopup(true);
    BtnOK = MakeButton(this, "BtnOK", QStringLiteral("确定"));
    BtnCancel = MakeButton(this, "BtnCancel", QStringLiteral("退出"));
    EdtHEIP->setALink(EdtHEName);
    EdtHEName->setALink(EdtAddress);
    EdtAddress->setALink(calDateTime);

    auto* grid = new QGridLayout;
    AddInputRow(grid, 0, MakeLabel(this, "LblIP", QStringLiteral("IP地址")), EdtHEIP, false);
    AddInputRow(grid, 1, MakeLabel(this, "LblName", nameLabel), EdtHEName, false);
    AddInputRow(grid, 2, MakeLabel(this, "LblAddress", QStringLiteral("安装地址")), EdtAddress,
                false);
    AddInputRow(grid, 3, MakeLabel(this, "LblDate", QStringLiteral("安装日期")), calDateTime,
                false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(ButtonRow({BtnOK, BtnCancel}));
    // Fixed size: the four input rows and the button row are the whole dialog.
    setFixedSize(340, 200);

    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Builds a head end from the boxes with the texts trimmed. Id is left unset, and TFrmHEModify
// fills it before updating.
THEBase TFrmHEEdit::Typed() const
{
    THEBase h;
    h.IP = EdtHEIP->text().trimmed();
    h.Name = EdtHEName->text().trimmed();
    h.Address = EdtAddress->text().trimmed();
    h.FixDate = calDateTime->dateTime();
    return h;
}

// ---- TFrmHEAdd ----

TFrmHEAdd::TFrmHEAdd(QWidget* parent)
    : TFrmHEEdit(parent, "FrmHEAdd", QStringLiteral("HE添加"), QStringLiteral("HE名称"))
{
    FormCreate();
}

void TFrmHEAdd::BtnOKClick()
{
    const THEBase he = Typed();
    // The checks run in the order given: a bad IP is reported before an empty name.
    if (!PassInputChecks(
            {{!IsValidIP(he.IP), "TFrmHEAdd_INPUT_IP", "请输入正确的IP地址", EdtHEIP},
             {he.Name.isEmpty(), "TFrmHEAdd_HE_SHOULD_NOT_EMPTY", "HE名称不能为空", EdtHEName}}))
        return;
    bool exists = false;
    // A failed lookup returns silently. An existing live head end at the same IP blocks the add.
    if (!LiveHeadEndAt(he.IP, exists))
        return;
    if (exists) {
        SayUserMessage(QStringLiteral("TFrmHEAdd_HE_EXISTS"),
                       QStringLiteral("'IP地址为 %S 的HE已存在'"), {EdtHEIP->text()});
        return;
    }
    qint64 id = 0;
    if (!AddHeadEnd(he, id))
        return;
    // The log and the message use the name box text as typed, not the trimmed he.Name that was
    // saved.
    WritePlantLog(QStringLiteral("HEAdd_successful"), QStringLiteral("%s添加HE%s成功"),
                  {EdtHEName->text()});
    SayUserMessage(QStringLiteral("TFrmHEAdd_ADD_OK"), QStringLiteral("%S 增加成功"),
                   {EdtHEName->text()});
    // The dialog is not closed here, so several head ends can be added in one session; Changed
    // makes the manager reload once it closes.
    Changed = true;
}

// ---- TFrmHEModify ----

TFrmHEModify::TFrmHEModify(QWidget* parent, const THEBase& he)
    : TFrmHEEdit(parent, "FrmHEModify", QStringLiteral("HE修改"), QStringLiteral("设备名称")),
      HE(he)
{
    EdtHEIP->setText(HE.IP);
    EdtAddress->setText(HE.Address);
    EdtHEName->setText(HE.Name);
    if (HE.FixDate.isValid())
        calDateTime->setDateTime(HE.FixDate);
    FormCreate();
}

void TFrmHEModify::BtnOKClick()
{
    THEBase he = Typed();
    if (!PassInputChecks(
            {{!IsValidIP(he.IP), "TFrmHEModify_INPUT_IP", "请输入正确的IP地址", EdtHEIP},
             {he.Name.isEmpty(), "HE_CON_NOT_EMPTY", "HE名称不能为空", EdtHEName}}))
        return;
    // The id comes from the original row, so the update targets that record even when the IP was
    // edited. No duplicate-IP check is made here.
    he.Id = HE.Id;
    if (!UpdateHeadEnd(he))
        return;
    WritePlantLog(QStringLiteral("syslog_HEModify_succesful"), QStringLiteral("%s更新HE%s成功"),
                  {EdtHEName->text()});
    SayUserMessage(QStringLiteral("TFrmHEModify_MODIFY_OK"), QStringLiteral("%S 修改成功"),
                   {EdtHEName->text()});
    Changed = true;
}

// ---- TFrmHEQuery ----

TFrmHEQuery::TFrmHEQuery(QWidget* parent, std::vector<THEBase>& chosen)
    : TbForm(parent), Result(chosen)
{
    setObjectName(QStringLiteral("FrmHEQuery"));
    setWindowTitle(QStringLiteral("HE查询"));
    GroupBox1 = MakeGroup(this, "GroupBox1", QStringLiteral("查询条件"));
    EdtHEIP = MakeEdit(GroupBox1, "EdtHEIP", 15);
    EdtHEName = MakeEdit(GroupBox1, "EdtHEName", 100);
    EdtAddress = MakeEdit(GroupBox1, "EdtAddress", 50);
    BtnQuery = MakeButton(GroupBox1, "BtnQuery", QStringLiteral("查询"));
    BtnSelect = MakeButton(GroupBox1, "BtnSelect", QStringLiteral("选择"));
    BtnClose = MakeButton(GroupBox1, "BtnClose", QStringLiteral("退出"));
    GroupBox2 = MakeGroup(this, "GroupBox2", QStringLiteral("查询结果"));
    LvResult = MakeList(GroupBox2, "LvResult", HeadEndColumns());

    auto* grid = new QGridLayout(GroupBox1);
    AddInputRow(grid, 0, MakeLabel(GroupBox1, "LblIP", QStringLiteral("IP地址")), EdtHEIP, false);
    AddInputRow(grid, 1, MakeLabel(GroupBox1, "LblName", QStringLiteral("设备名称")), EdtHEName,
                false);
    AddInputRow(grid, 2, MakeLabel(GroupBox1, "LblAddress", QStringLiteral("安装地址")), EdtAddress,
                false);
    grid->addWidget(BtnQuery, 0, 3);
    grid->addWidget(BtnSelect, 1, 3);
    grid->addWidget(BtnClose, 2, 3);
    grid->setColumnStretch(1, 1);
    auto* inner = new QVBoxLayout(GroupBox2);
    inner->addWidget(LvResult);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2, 1);
    resize(560, 400);

    connect(BtnQuery, &QPushButton::clicked, this, &TFrmHEQuery::BtnQueryClick);
    connect(BtnSelect, &QPushButton::clicked, this, &TFrmHEQuery::BtnSelectClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(LvResult, &QTreeWidget::itemDoubleClicked, this, &TFrmHEQuery::BtnSelectClick);
    FormCreate();
}

void TFrmHEQuery::BtnQueryClick()
{
    std::vector<THEBase> rows;
    // The raw box texts are passed untrimmed; an empty result keeps the previous rows and shows a
    // message.
    if (!QueryHeadEnds(EdtHEIP->text(), EdtHEName->text(), EdtAddress->text(), rows))
        return;
    if (rows.empty()) {
        SayUserMessage(QStringLiteral("TFrmHEQuery_NO_RESULT"),
                       QStringLiteral("对不起，没有符合条件的HE"));
        return;
    }
    FillHeadEndList(LvResult, rows);
}

void TFrmHEQuery::BtnSelectClick()
{
    const auto* he = TUListview::ItemObject<THEBase>(SelectedItem(LvResult));
    if (!he) {
        SayUserMessage(QStringLiteral("TFrmHEQuery_SELECT_HE"), QStringLiteral("请选择HE信息"));
        return;
    }
    WasChosen = true;
    // Appends one copy of the selected head end to the caller's vector and closes with accept.
    Result.push_back(*he);
    accept();
}
