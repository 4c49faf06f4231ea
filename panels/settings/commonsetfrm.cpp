/*
 * Sets one common parameter of a class one or class two device. The constructor builds the layout,
 * and the first show fills the parameter list and, for class one, the multicast address grid from
 * the stored lines. Choosing a parameter fixes the target OID and switches the new-value page
 * between a free edit and a list of enumerated values. Modify unlocks the panel; Save sends one
 * set job or, for the multicast column, validates every grid address, sends the jobs and stores
 * the lines. Done logs, reports and relocks the form, and the Loading flag keeps cellChanged from
 * validating the code's own cell changes.
 */
#include "panels/settings/commonsetfrm.h"

#include "core/base/logfile.h"
#include "core/base/texts.h"
#include "core/devices/familytables.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace settings;

namespace {
// Column 0 holds the index and is never editable.
constexpr int AddressColumn = 1;
// Each address cell keeps its last accepted text under this role, so that a rejected edit can be
// put back.
constexpr int PreviousRole = Qt::UserRole;

QString MulticastColumnOid()
{
    // IsMulticastColumn compares a parameter's Oid with this; that parameter is set from the grid
    // rather than from the value edit.
    return devices::EOid(QStringLiteral("3.2.1.1.3.1.2"));
}
} // namespace

TFrmConfigCommonSet::TFrmConfigCommonSet(QWidget* owner, const TMainNode& node, int deviceClass)
    : TbForm(owner), Node(node), DeviceClass(deviceClass)
{
    // Any class other than 2 gets the class-one title, the larger size and the multicast grid.
    const bool one = deviceClass != 2;
    setObjectName(one ? QStringLiteral("FrmConfigCommonOneSet")
                      : QStringLiteral("FrmConfigCommonTwoSet"));
    setWindowTitle(one ? QStringLiteral("一类设备公共信息设置")
                       : QStringLiteral("二类设备公共信息设置"));
    resize(one ? 515 : 466, one ? 451 : 336);
    auto* column = new QVBoxLayout(this);

    pnlTop = new QFrame(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* top = new QGridLayout(pnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    Device = MakeDeviceGroup(pnlTop, QStringLiteral("设备信息"), QStringLiteral("设备MAC"),
                             QStringLiteral("所属机房"), QStringLiteral("安装时间"));
    top->addWidget(Device.Group, 0, 0);

    auto* setGroup = new TUGroupBox(one ? QString() : QStringLiteral("参数设置"), pnlTop);
    setGroup->setObjectName(QStringLiteral("grpParameterSet"));
    auto* sg = new QGridLayout(setGroup);
    CboParameterSet = new TUComboBox(setGroup);
    CboParameterSet->setObjectName(QStringLiteral("CboParameterSet"));
    AcceptOnlyEnter(CboParameterSet);
    EdtParameterName = MakeEdit(setGroup, "EdtParameterName", true);
    sg->addWidget(MakeLabel(setGroup, "LblParameterSet", QStringLiteral("设置参数")), 0, 0);
    sg->addWidget(CboParameterSet, 0, 1);
    sg->addWidget(MakeLabel(setGroup, "LblParameterName", QStringLiteral("参数名称")), 1, 0);
    sg->addWidget(EdtParameterName, 1, 1);
    // Page 0 holds the free edit and page 1 the enumerated list. CboParameterSetChange selects the
    // page by index, so the order of these addWidget calls matters.
    NBNewValue = new QStackedWidget(setGroup);
    NBNewValue->setObjectName(QStringLiteral("NBNewValue"));
    grpAnalogParameter = new TUGroupBox(QStringLiteral("模拟属性"), NBNewValue);
    grpAnalogParameter->setObjectName(QStringLiteral("grpAnalogParameter"));
    auto* ag = new QHBoxLayout(grpAnalogParameter);
    ag->addWidget(MakeLabel(grpAnalogParameter, "LblAnalogName", QStringLiteral("参数新值")));
    EdtAnalogName = MakeEdit(grpAnalogParameter, "EdtAnalogName");
    ag->addWidget(EdtAnalogName, 1);
    NBNewValue->addWidget(grpAnalogParameter);
    grpDiscreteParameter = new TUGroupBox(QStringLiteral("离散属性"), NBNewValue);
    grpDiscreteParameter->setObjectName(QStringLiteral("grpDiscreteParameter"));
    auto* dg = new QHBoxLayout(grpDiscreteParameter);
    dg->addWidget(MakeLabel(grpDiscreteParameter, "LblDiscreteName", QStringLiteral("参数新值")));
    CboDiscreteName = new TUComboBox(grpDiscreteParameter);
    CboDiscreteName->setObjectName(QStringLiteral("CboDiscreteName"));
    AcceptOnlyEnter(CboDiscreteName);
    dg->addWidget(CboDiscreteName, 1);
    NBNewValue->addWidget(grpDiscreteParameter);
    sg->addWidget(NBNewValue, 2, 0, 1, 2);
    sg->setRowStretch(3, 1);

    if (one) {
        top->addWidget(setGroup, 1, 0);
        // The grid exists only for class one, and later code tests the pointer before touching it.
        dgMulticastAddress = new QTableWidget(0, 2, pnlTop);
        dgMulticastAddress->setObjectName(QStringLiteral("dgMulticastAddress"));
        dgMulticastAddress->setHorizontalHeaderLabels(
            {QStringLiteral("索引"), QStringLiteral("组播地址")});
        dgMulticastAddress->setColumnWidth(0, 40);
        dgMulticastAddress->setColumnWidth(1, 130);
        dgMulticastAddress->verticalHeader()->hide();
        // Both columns in view beside a scroll bar, however wide the
        // parameter's box grows.
        dgMulticastAddress->setMinimumWidth(
            dgMulticastAddress->horizontalHeader()->length() +
            2 * dgMulticastAddress->frameWidth() +
            dgMulticastAddress->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
        top->addWidget(dgMulticastAddress, 0, 1, 2, 1);
        // cellChanged also fires for cells the code itself sets, which is why AddressEdited checks
        // Loading first.
        connect(dgMulticastAddress, &QTableWidget::cellChanged, this,
                [this](int row, int col) { AddressEdited(row, col); });
    } else {
        // Class two has no grid, so its set group sits beside the device group in row 0.
        top->addWidget(setGroup, 0, 1);
    }
    column->addWidget(pnlTop, 1);
    MmoDescription = new TUMemo(this);
    MmoDescription->setObjectName(QStringLiteral("MmoDescription"));
    MmoDescription->setReadOnly(true);
    MmoDescription->setMaximumHeight(60);
    column->addWidget(MmoDescription);

    Buttons = MakeEditButtons(this, "BtnExit");
    BtnModify = Buttons.BtnModify;
    BtnSave = Buttons.BtnSave;
    BtnCancel = Buttons.BtnCancel;
    BtnExit = Buttons.BtnClose;
    column->addLayout(Buttons.Row);

    // activated fires only on a user's choice, not on setCurrentIndex, so SelectParameter calls
    // CboParameterSetChange itself.
    connect(CboParameterSet, &QComboBox::activated, this, [this] { CboParameterSetChange(); });
    connect(BtnModify, &QPushButton::clicked, this, [this] { BtnModifyClick(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::close);
    FormCreate();
}

void TFrmConfigCommonSet::showEvent(QShowEvent* event)
{
    // Fills the form on the first show only; a later show keeps its current state.
    if (!Shown)
        FormShow();
    TbForm::showEvent(event);
}

void TFrmConfigCommonSet::FormShow()
{
    Shown = true;
    Device.Show(Node);
    Params = CommonParameters(Node, DeviceClass);
    CboParameterSet->clear();
    int nameWidth = 0;
    for (const TParam& p : Params) {
        CboParameterSet->addItem(p.Label);
        // Measures the widest name over all parameters, not just the one chosen.
        nameWidth = std::max(nameWidth, WholeTextWidth(EdtParameterName, p.Name));
    }
    // Every parameter's name shows whole, whichever is chosen.
    EdtParameterName->setMinimumWidth(nameWidth);
    CboParameterSet->setCurrentIndex(-1);
    if (dgMulticastAddress) {
        // Replaces the constructor's default headers with the translated texts.
        dgMulticastAddress->setHorizontalHeaderLabels(
            {GetUserMessage(QStringLiteral("ConfigCommonOneSet_grid_index"),
                            QStringLiteral("索引")),
             GetUserMessage(QStringLiteral("ConfigCommonOneSet_grid_address"),
                            QStringLiteral("组播地址"))});
        // Keeps the setItem calls below from running AddressEdited's validation.
        Loading = true;
        const QList<TMulticastLine> lines = LoadMulticastLines(Node.Id);
        dgMulticastAddress->setRowCount(int(lines.size()));
        for (int r = 0; r < lines.size(); ++r) {
            auto* index = new QTableWidgetItem(QString::number(lines[r].Index));
            index->setFlags(index->flags() & ~Qt::ItemIsEditable);
            dgMulticastAddress->setItem(r, 0, index);
            auto* address = new QTableWidgetItem(lines[r].Address);
            // The loaded address becomes the first fallback for a rejected edit.
            address->setData(PreviousRole, lines[r].Address);
            dgMulticastAddress->setItem(r, AddressColumn, address);
        }
        Loading = false;
        // The grid starts read-only; only choosing the multicast parameter makes its addresses
        // editable.
        SetAddressEditable(false);
    }
    ViewState();
    BtnExit->setFocus();
}

void TFrmConfigCommonSet::ViewState()
{
    // Disabling the whole top panel also locks both combos and the grid.
    pnlTop->setEnabled(false);
    Buttons.SetEditing(false);
}

void TFrmConfigCommonSet::SetAddressEditable(bool editable)
{
    AddressEditable = editable;
    if (!dgMulticastAddress)
        return;
    // setFlags can also signal a cell change, so the flag updates run under Loading.
    Loading = true;
    for (int r = 0; r < dgMulticastAddress->rowCount(); ++r)
        if (QTableWidgetItem* item = dgMulticastAddress->item(r, AddressColumn))
            item->setFlags(editable ? item->flags() | Qt::ItemIsEditable
                                    : item->flags() & ~Qt::ItemIsEditable);
    Loading = false;
}

void TFrmConfigCommonSet::AddressEdited(int row, int column)
{
    // Ignores the code's own changes and any change in the index column.
    if (Loading || column != AddressColumn)
        return;
    QTableWidgetItem* item = dgMulticastAddress->item(row, column);
    if (!item)
        return;
    Loading = true;
    // A valid address is written back in normalized form and becomes the new fallback. Loading
    // stays set during setText so that this handler does not run again.
    if (const std::optional<QString> address = NormalizeMulticastAddress(item->text())) {
        item->setText(*address);
        item->setData(PreviousRole, *address);
        Loading = false;
        return;
    }
    // An invalid entry is replaced by the last accepted address before the message appears.
    item->setText(item->data(PreviousRole).toString());
    Loading = false;
    Say(QStringLiteral("ConfigCommonOneSet_multicast_err"),
        QStringLiteral("组播地址应为六个字节的十六进制数"));
}

QList<TMulticastLine> TFrmConfigCommonSet::GridLines() const
{
    QList<TMulticastLine> lines;
    // The loop condition tests the grid pointer, so class two always yields an empty list.
    for (int r = 0; dgMulticastAddress && r < dgMulticastAddress->rowCount(); ++r) {
        const QTableWidgetItem* index = dgMulticastAddress->item(r, 0);
        const QTableWidgetItem* address = dgMulticastAddress->item(r, AddressColumn);
        // A missing cell gives index 0 or an empty address.
        lines << TMulticastLine{index ? index->text().toInt() : 0,
                                address ? address->text() : QString()};
    }
    return lines;
}

bool TFrmConfigCommonSet::SelectParameter(const QString& name)
{
    // The first case-insensitive match wins; with no match, nothing changes and the result is
    // false.
    for (int i = 0; i < Params.size(); ++i)
        if (Params[i].Name.compare(name, Qt::CaseInsensitive) == 0) {
            CboParameterSet->setCurrentIndex(i);
            CboParameterSetChange();
            return true;
        }
    return false;
}

bool TFrmConfigCommonSet::IsMulticastColumn() const
{
    return DeviceClass != 2 && Param && Param->Oid == MulticastColumnOid();
}

void TFrmConfigCommonSet::CboParameterSetChange()
{
    const int i = CboParameterSet->currentIndex();
    // Nothing chosen (-1) or an index past the list returns early and keeps the previous Param.
    if (i < 0 || i >= Params.size())
        return;
    Param = Params[i];
    EdtParameterName->setText(Param->Name);
    MmoDescription->setPlainText(Param->Note);
    const bool multicast = IsMulticastColumn();
    // Scalar parameters address their instance, so Oid "X" becomes "X.0"; the multicast column
    // keeps the bare column OID.
    Target = multicast ? Param->Oid : Param->Oid + QStringLiteral(".0");
    SetAddressEditable(multicast);
    // Multicast values come from the grid, so the free edit is read-only for that parameter.
    EdtAnalogName->setReadOnly(multicast);
    // Analog parameters never get a list. A discrete parameter whose EnumItems come back empty
    // also falls back to the free edit page.
    Items = Param->Analog() ? QList<TEnumItem>() : EnumItems(Param->Oid, UseEnglish());
    if (Items.isEmpty()) {
        NBNewValue->setCurrentIndex(0);
        EdtAnalogName->clear();
        EdtAnalogName->setEnabled(true);
        return;
    }
    NBNewValue->setCurrentIndex(1);
    CboDiscreteName->clear();
    for (const TEnumItem& e : Items)
        CboDiscreteName->addItem(e.Text);
    // No value is preselected, so Save does nothing until one is chosen, because SaveScalar
    // returns when the index is below 0.
    CboDiscreteName->setCurrentIndex(-1);
}

void TFrmConfigCommonSet::BtnModifyClick()
{
    pnlTop->setEnabled(true);
    Buttons.SetEditing(true);
    CboParameterSet->setFocus();
    // Class one clears the choice on every Modify, so a parameter must be picked again; class two
    // keeps the last chosen parameter and its texts.
    if (DeviceClass != 2) {
        CboParameterSet->setCurrentIndex(-1);
        Param.reset();
        Target.clear();
        EdtParameterName->clear();
        EdtAnalogName->clear();
        CboDiscreteName->setCurrentIndex(-1);
    }
}

void TFrmConfigCommonSet::BtnCancelClick()
{
    ViewState();
    // Class two's Cancel only relocks the form and leaves its fields as they are.
    if (DeviceClass != 2) {
        SetAddressEditable(false);
        EdtAnalogName->clear();
        CboDiscreteName->setCurrentIndex(-1);
        EdtAnalogName->setReadOnly(false);
    }
}

void TFrmConfigCommonSet::BtnSaveClick()
{
    // With no parameter chosen, Save does nothing and the form stays in edit state.
    if (!Param)
        return;
    if (IsMulticastColumn())
        SaveMulticast();
    else if (DeviceClass != 2 && Param->Simple != 1)
        ViewState(); // other table columns are not set from here
    else
        SaveScalar();
}

void TFrmConfigCommonSet::SaveScalar()
{
    TCommonValue value;
    // Page 1 sends the chosen item's Value as text with type 2.
    if (NBNewValue->currentIndex() == 1) {
        const int i = CboDiscreteName->currentIndex();
        if (i < 0 || i >= Items.size())
            return;
        value.Value = QString::number(Items[i].Value);
        value.Type = 2;
    } else {
        // On Empty the save stops silently; the other errors report and put focus back in the
        // edit, and the form stays in edit state.
        value = FreeCommonValue(*Param, DeviceClass, EdtAnalogName->text());
        switch (value.Error) {
        case TValueError::Empty:
            return;
        case TValueError::BadTime:
            Say(QStringLiteral("ConfigCommonOneSet_time_formnat_err"),
                QStringLiteral("时间格式不正确,请重新输入！"));
            EdtAnalogName->setFocus();
            return;
        case TValueError::NotNumber:
            Say(QStringLiteral("ConfigCommonOneSet_inputnumberic"), QStringLiteral("请输入数字"));
            EdtAnalogName->setFocus();
            return;
        case TValueError::None:
            break;
        }
    }
    // One job to Target, with the node's MAC and IP, the value and its type as text.
    const TSetJobList jobs{
        TSetJob{Target, Node.Mac, Node.IP, value.Value, QString::number(value.Type)}};
    const bool ok = RunCommonSets(jobs, false);
    // Class two's log arguments add the parameter name; class one's scalar saves pass only the
    // operator and the node.
    if (DeviceClass == 2)
        Done(ok, {OperatorName(), Node.Name, EdtParameterName->text()});
    else
        Done(ok, {OperatorName(), Node.Name});
}

void TFrmConfigCommonSet::Done(bool ok, const QVariantList& args)
{
    const bool two = DeviceClass == 2;
    const QString prefix =
        two ? QStringLiteral("ConfigCommonTwoSet_") : QStringLiteral("ConfigCommonOneSet_");
    // Class two always uses the text with three placeholders; class one uses it only when given
    // three arguments, as SaveMulticast passes.
    const QString detail = two || args.size() > 2 ? QStringLiteral("%s设置设备%s参数%s")
                                                  : QStringLiteral("%s设置设备%s");
    // A failed set leaves the form in edit state so the user can retry.
    if (!ok) {
        LogLine(QStringLiteral("syslog_") + prefix + QStringLiteral("setup_failed"),
                detail + QStringLiteral("失败"), args);
        Say(prefix + QStringLiteral("setup_failed"), QStringLiteral("设置失败"));
        return;
    }
    LogLine(QStringLiteral("syslog_") + prefix + QStringLiteral("setup_ok"),
            detail + QStringLiteral("成功"), args);
    Say(prefix + QStringLiteral("setup_ok"), QStringLiteral("设置成功"));
    ViewState();
}

void TFrmConfigCommonSet::SaveMulticast()
{
    // Locks the grid while the lines are checked and sent; each failure before the device accepts
    // them unlocks it again.
    SetAddressEditable(false);
    QList<TMulticastLine> lines = GridLines();
    // Every line is normalized before anything is sent, and the first invalid address stops the
    // whole save.
    for (TMulticastLine& line : lines) {
        const std::optional<QString> address = NormalizeMulticastAddress(line.Address);
        if (!address) {
            SetAddressEditable(true);
            Say(QStringLiteral("ConfigCommonOneSet_multicast_err"),
                QStringLiteral("组播地址应为六个字节的十六进制数"));
            return;
        }
        line.Address = *address;
    }
    // An empty grid sends nothing, reports that the device was not changed and returns to view
    // state.
    if (lines.isEmpty()) {
        Say(QStringLiteral("ConfigCommonOneSet_multicast_nochange"),
            QStringLiteral("没有组播地址,设备未作修改"));
        ViewState();
        return;
    }
    const QVariantList args{OperatorName(), Node.Name, EdtParameterName->text()};
    if (!RunCommonSets(MulticastJobs(Node, lines), true)) {
        SetAddressEditable(true);
        Done(false, args);
        return;
    }
    QString error;
    // The lines are stored only after the device accepted the jobs. A store failure writes the
    // error to the log and reports it without calling Done.
    if (!StoreMulticastLines(Node.Id, lines, &error)) {
        WriteLog(error, QStringLiteral("ConfigCommonOneSetFrm_CommitTrans"));
        Say(QStringLiteral("ConfigCommonOneSet_setup_failed2"), QStringLiteral("设置不成功"));
        return;
    }
    Done(true, args);
}

TFrmConfigCommonOneSet::TFrmConfigCommonOneSet(QWidget* owner, const TMainNode& node)
    : TFrmConfigCommonSet(owner, node, 1)
{
}

TFrmConfigCommonTwoSet::TFrmConfigCommonTwoSet(QWidget* owner, const TMainNode& node)
    : TFrmConfigCommonSet(owner, node, 2)
{
}

void OpenDeviceCommonSettings(const TMainNode& node, QWidget* parent)
{
    // Reloads the full node by id, and a failed load opens nothing. Mode 2 opens the class-two
    // form and any other mode the class-one form, each shown modally.
    TMainNode full = node;
    if (!LoadDeviceNode(node.Id, full))
        return;
    if (full.Mode == 2) {
        TFrmConfigCommonTwoSet form(parent, full);
        form.exec();
    } else {
        TFrmConfigCommonOneSet form(parent, full);
        form.exec();
    }
}
