/*
 * Shows a device's read-only common information in a dialog laid out by absolute geometry. Both
 * classes get an admin group; only class one (any class other than 2) adds the backoff and RF
 * groups. OpenDeviceCommonView reloads the node, runs a get job with the steps for its mode, and
 * on success fills the form. ShowItem hides items without a value and numbers the shown ones in a
 * "tag" property. ArrangeRows then places the shown admin items by that number, after PlaceColumns
 * has widened the columns and the window to fit captions and values.
 */
#include "panels/settings/commongetfrm.h"

#include "core/base/texts.h"
#include "core/jobs/jobthreads.h"
#include "core/ui/uedit.h"
#include "panels/settings/commonitems.h"

using namespace settings;

namespace {

// The vertical distance between the tops of two item rows.
constexpr int RowStep = 32;
// The designed columns; a caption wider than LabelWidth widens its column
// and moves the columns right of it.
constexpr int LabelLeft[3] = {24, 251, 472};
constexpr int EditLeft[3] = {112, 339, 561};
constexpr int EditWidth = 130;
constexpr int LabelWidth = 86;
constexpr int FormWidth = 721;
constexpr int GroupHeight = 88;
constexpr int BottomHeight = 53;
// Between a caption and its edit, and between an edit and the next caption.
constexpr int CaptionGap = 2;
constexpr int ColumnGap = 3;

// A Position of -1 marks the MAC item, whose value comes from the node instead of the admin value
// list.
struct AdminDef
{
    const char* Suffix;
    const char* Caption;
    int Position;
};
// The admin items in the order they are numbered.
const AdminDef AdminItems[] = {
    {"LogicID", "设备逻辑标识符", AdminLogicId},
    {"Vendor", "设备生产厂家", AdminVendor},
    {"DeviceType", "设备类型", AdminDeviceType},
    {"Model", "设备型号", AdminModel},
    {"SerialNumber", "设备序列号", AdminSerial},
    {"MAC", "设备MAC地址", -1},
    {"VendorInfo", "设备特殊信息", AdminVendorInfo},
    {"AlarmDetectionControl", "设备告警检测", AdminAlarmDetection},
    {"TrapCommunityString", "Trap中的共同体", AdminTrapCommunity},
    {"CraftStatus", "接口是否支持", AdminCraftStatus},
    {"NEStatus", "设备状况值", AdminStatus},
    {"VarBindings", "SNMP绑定最大数", AdminVarBindings},
    {"ResetCause", "最近复位的原因", AdminResetCause},
    {"InternalTemperature", "室（机）内温度", AdminTemperature},
    {"NetworkAddress", "设备网络地址", AdminNetworkAddress},
    {"TamperStatus", "设备开关状态", AdminTamper},
    {"DeviceId", "厂商特殊信息", AdminDeviceId},
};

} // namespace

// Only class 2 is class two; every other value builds the class-one form, with the value groups
// and a hidden Trap button. Geometry is first set from the design constants, then corrected by
// PlaceColumns.
TFrmConfigCommonGet::TFrmConfigCommonGet(QWidget* owner, const TMainNode& node, int deviceClass)
    : TbForm(owner), Node(node), DeviceClass(deviceClass)
{
    const bool one = deviceClass != 2;
    setObjectName(one ? QStringLiteral("FrmConfigCommonOneGet")
                      : QStringLiteral("FrmConfigCommonTwoGet"));
    setWindowTitle(one ? QStringLiteral("一类设备公共信息") : QStringLiteral("二类设备公共信息"));

    grpCommonAdminGroup = new TUGroupBox(QStringLiteral("基本参数"), this);
    grpCommonAdminGroup->setObjectName(QStringLiteral("grpCommonAdminGroup"));
    grpCommonAdminGroup->setGeometry(8, 4, FormWidth - 16, 216);
    int k = 0;
    for (const AdminDef& def : AdminItems) {
        Item item;
        item.Position = def.Position;
        item.Label = MakeLabel(grpCommonAdminGroup, ("Lbl" + QByteArray(def.Suffix)).constData(),
                               QString::fromUtf8(def.Caption));
        item.Edit =
            MakeEdit(grpCommonAdminGroup, ("Edt" + QByteArray(def.Suffix)).constData(), true);
        ++k;
        Admin << item;
    }
    // Before any values are shown, the row count covers all the admin items.
    AdminRows = RowsOf(k);
    // The value groups start right below the admin group's initial 216-pixel height.
    int top = 4 + 216;
    if (one) {
        grpCommonBackoffParams =
            ValueGroup("grpCommonBackoffParams", QStringLiteral("backoff算法参数"), top,
                       {{"commonBackoffPeriod", QStringLiteral("基准时间")},
                        {"commonACKTimeoutWindow", QStringLiteral("ACK响应超时")},
                        {"commonMaximumMACLayerRetries", QStringLiteral("最大重试数")},
                        {"commonMaxPayloadSize", QStringLiteral("最大载荷长度")},
                        {"commonBackoffMinimumExponent", QStringLiteral("最小指数值")},
                        {"commonBackoffMaximumExponent", QStringLiteral("最大指数值")}},
                       Backoff);
        top += GroupHeight;
        grpCommonRFGroup =
            ValueGroup("grpCommonRFGroup", QStringLiteral("RF接口组参数"), top,
                       {{"commonReturnPathFrequency", QStringLiteral("上行频率")},
                        {"commonForwardPathFrequency", QStringLiteral("下行频率")},
                        {"commonProvisionedReturnPowerLevel", QStringLiteral("上行功率电平")},
                        {"commonForwardPathReceiveLevel", QStringLiteral("下行功率电平")},
                        {"commonMaxReturnPower", QStringLiteral("最大上行功率电平")}},
                       Rf);
        top += GroupHeight;
    }
    pnlBottom = new QFrame(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    BtnTrap =
        new TUBitBtn(one ? QStringLiteral("Trap设置") : QStringLiteral("Trap查看"), pnlBottom);
    BtnTrap->setObjectName(QStringLiteral("BtnTrap"));
    BtnTrap->setVisible(!one);
    BtnExit = new TUBitBtn(QStringLiteral("退出"), pnlBottom);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    pnlBottom->setGeometry(0, top + 8, FormWidth, BottomHeight);
    // The class-one window is 721 pixels wide and the class-two window 704 pixels wide.
    setFixedSize(one ? 721 : 704, top + 8 + BottomHeight);

    connect(BtnTrap, &QPushButton::clicked, this, [this] { BtnTrapClick(); });
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::close);
    FormCreate();
    // Measured in the interface's language.
    PlaceColumns();
}

void TFrmConfigCommonGet::PlaceColumns()
{
    const bool one = DeviceClass != 2;
    // The widest caption over every group: the items shown are packed, so
    // any caption may come to any column.
    int widest[3] = {LabelWidth, LabelWidth, LabelWidth};
    // Each column's caption width is the widest caption of all groups, so all three columns get
    // the same caption width.
    for (const QList<Item>* items : {&Admin, &Backoff, &Rf})
        for (const Item& item : *items)
            for (int& w : widest)
                w = std::max(w, item.Label->sizeHint().width());
    // A column's edits as wide as its longest value, which shows whole.
    int values[3] = {EditWidth, EditWidth, EditWidth};
    // Only visible, non-empty edits widen their column, and each widens only the column ItemPlace
    // assigns to its number.
    const auto widen = [&values](const Item& item, int k) {
        if (!item.Edit->isHidden() && !item.Edit->text().isEmpty()) {
            int& w = values[ItemPlace(k).Column];
            w = std::max(w, WholeTextWidth(item.Edit, item.Edit->text()));
        }
    };
    int sequence = 0;
    for (const Item& item : Admin) {
        const int tag = item.Edit->property("tag").toInt();
        // A shown admin item is measured at its tag number. Before any values are shown, every tag
        // is 0, so the items are numbered 1 to 17 in order, as PlaceItem numbers them below.
        widen(item, tag > 0 ? tag : ++sequence);
    }
    for (const QList<Item>* items : {&Backoff, &Rf})
        for (const Item& item : *items)
            widen(item, item.Position + 1);
    int right = 0;
    for (int c = 0; c < 3; ++c) {
        // For example, with a 100-pixel caption, column 0's edit starts at max(112, 24+100+2) =
        // 126 and ends at 256. Column 1's caption then moves from 251 to 259.
        Columns[c].LabelLeft = std::max(LabelLeft[c], right + ColumnGap);
        Columns[c].LabelWidth = widest[c];
        Columns[c].EditLeft = std::max(EditLeft[c], Columns[c].LabelLeft + widest[c] + CaptionGap);
        Columns[c].EditWidth = values[c];
        right = Columns[c].EditLeft + values[c];
    }
    // The first row's edits start below a group's title.
    const int contentTop = grpCommonAdminGroup->contentsRect().top();
    EditTop = std::max(one ? 18 : 26, contentTop);
    // The group keeps its design width of 705 unless the columns need more (right edge plus 14).
    const int groupWidth = std::max(FormWidth - 16, right + 14);
    const int width = std::max(one ? 721 : 704, groupWidth + 16);
    int k = 0;
    // All admin items are placed in sequence here; ArrangeRows re-places the shown ones by their
    // tags afterwards.
    for (const Item& item : Admin)
        PlaceItem(item, ++k, EditTop);
    grpCommonAdminGroup->resize(groupWidth, grpCommonAdminGroup->height());
    const int valueTop = std::max(18, contentTop);
    int top = grpCommonAdminGroup->geometry().bottom() + 1;
    for (TUGroupBox* g : {grpCommonBackoffParams, grpCommonRFGroup})
        if (g) {
            // A group grows by however much its title area exceeds 18 pixels.
            g->setGeometry(8, top, groupWidth, GroupHeight + valueTop - 18);
            top += g->height();
        }
    for (QList<Item>* items : {&Backoff, &Rf})
        for (const Item& item : *items)
            PlaceItem(item, item.Position + 1, valueTop);
    // The buttons keep their place at the right edge.
    const int buttonWidth = std::max(80, BtnTrap->sizeHint().width());
    // Exit sits 100 pixels in from the right edge, and Trap sits 20 pixels to its left, widened to
    // fit its caption.
    BtnExit->setGeometry(width - 100, 14, 80, 26);
    BtnTrap->setGeometry(BtnExit->x() - 20 - buttonWidth, 14, buttonWidth, 26);
    pnlBottom->setGeometry(0, top + 8, width, BottomHeight);
    setFixedSize(width, top + 8 + BottomHeight);
}

void TFrmConfigCommonGet::PlaceItem(const Item& item, int k, int editTop)
{
    const TItemPlace at = ItemPlace(k);
    const TColumn& column = Columns[at.Column];
    // The caption sits 6 pixels lower than its edit so the two line up.
    item.Label->setGeometry(column.LabelLeft, editTop + 6 + at.Row * RowStep, column.LabelWidth,
                            20);
    item.Edit->setGeometry(column.EditLeft, editTop + at.Row * RowStep, column.EditWidth, 22);
}

TUGroupBox* TFrmConfigCommonGet::ValueGroup(const char* name, const QString& title, int top,
                                            const QList<std::pair<QString, QString>>& items,
                                            QList<Item>& out)
{
    auto* group = new TUGroupBox(title, this);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(8, top, FormWidth - 16, GroupHeight);
    for (int i = 0; i < items.size(); ++i) {
        Item item;
        // Position is the item's index in the list, and also its index into the value and unit
        // lists.
        item.Position = i;
        item.Label =
            MakeLabel(group, ("Lbl" + items[i].first.toLatin1()).constData(), items[i].second);
        item.Edit = MakeEdit(group, ("Edt" + items[i].first.toLatin1()).constData(), true);
        out << item;
    }
    return group;
}

void TFrmConfigCommonGet::ShowItem(Item& item, const std::optional<QString>& text)
{
    item.Label->setVisible(text.has_value());
    item.Edit->setVisible(text.has_value());
    // Shown items get consecutive numbers in call order, closing the gaps left by hidden items. A
    // hidden item gets tag 0.
    const int tag = text ? ++Counter : 0;
    item.Label->setProperty("tag", tag);
    item.Edit->setProperty("tag", tag);
    item.Edit->setText(text.value_or(QString()));
}

bool TFrmConfigCommonGet::ShowAdminGroup(const QStringList& values)
{
    // With too few values nothing is changed, and false tells the caller to skip ArrangeRows.
    if (values.size() < AdminValueCount)
        return false;
    for (Item& item : Admin)
        ShowItem(item, item.Position < 0
                           ? (MacItemShown(Node.Mac, DeviceClass) ? std::optional(Node.Mac)
                                                                  : std::nullopt)
                           : AdminItemText(item.Position, values[item.Position], DeviceClass));
    return true;
}

bool TFrmConfigCommonGet::ShowGroupValues(QList<Item>& items, const QStringList& values,
                                          const QStringList& units)
{
    // A class-two form has no value items, so these calls return false there.
    if (items.isEmpty() || values.size() < items.size())
        return false;
    for (Item& item : items) {
        const QString v = values[item.Position];
        // An empty value hides its item. A missing unit adds nothing: for example, backoff
        // position 0 with "10" shows "10ms", while position 2 has no unit.
        ShowItem(item, v.isEmpty() ? std::nullopt : std::optional(v + units.value(item.Position)));
    }
    return true;
}

bool TFrmConfigCommonGet::ShowBackoffParams(const QStringList& values)
{
    return ShowGroupValues(Backoff, values, {QStringLiteral("ms"), QStringLiteral("ms")});
}

bool TFrmConfigCommonGet::ShowRFGroup(const QStringList& values)
{
    return ShowGroupValues(Rf, values,
                           {QStringLiteral("Hz"), QStringLiteral("Hz"), QStringLiteral("dBuV"),
                            QStringLiteral("dBuV"), QStringLiteral("dBuV")});
}

// Re-runs PlaceColumns, then moves only the shown admin items (tag above 0) to their numbered
// places. The row count comes from the highest tag.
void TFrmConfigCommonGet::ArrangeRows()
{
    // The columns and the window widen to the values now shown.
    PlaceColumns();
    const bool one = DeviceClass != 2;
    int shown = 0;
    for (const Item& item : Admin) {
        const int k = item.Edit->property("tag").toInt();
        if (k <= 0)
            continue;
        PlaceItem(item, k, EditTop);
        shown = std::max(shown, k);
    }
    AdminRows = RowsOf(shown);
    const int adminHeight = AdminRows * RowStep + EditTop + 6;
    grpCommonAdminGroup->setGeometry(8, 4, grpCommonAdminGroup->width(), adminHeight);
    int top = 4 + adminHeight;
    for (TUGroupBox* g : {grpCommonBackoffParams, grpCommonRFGroup}) {
        if (!g)
            continue;
        g->move(8, top);
        top += g->height();
    }
    pnlBottom->move(0, top + 8);
    // For example, in class one with 6 rows and EditTop 18: 192 + 53 + 67 + 0 = 312, plus both
    // value groups.
    int height = AdminRows * RowStep + BottomHeight + 67 + EditTop - (one ? 18 : 26);
    if (one)
        height += grpCommonBackoffParams->height() + grpCommonRFGroup->height();
    setFixedSize(width(), height);
}

void TFrmConfigCommonGet::BtnTrapClick()
{
    // Does nothing when no opener was given.
    if (OpenTrap)
        OpenTrap(Node, this);
}

// Looks the widget up by object name (for example "Edt" plus the item suffix). The result is null
// when no such edit exists.
TUEdit* TFrmConfigCommonGet::Edit(const QString& name) const
{
    return findChild<TUEdit*>(name);
}

TULabel* TFrmConfigCommonGet::Label(const QString& name) const
{
    return findChild<TULabel*>(name);
}

TFrmConfigCommonOneGet::TFrmConfigCommonOneGet(QWidget* owner, const TMainNode& node)
    : TFrmConfigCommonGet(owner, node, 1)
{
}

TFrmConfigCommonTwoGet::TFrmConfigCommonTwoGet(QWidget* owner, const TMainNode& node)
    : TFrmConfigCommonGet(owner, node, 2)
{
}

void OpenDeviceCommonView(const TMainNode& node, QWidget* parent,
                          const TTrapReceiverOpener& openTrap)
{
    TMainNode full = node;
    // If the node cannot be reloaded, no job runs and no message is shown.
    if (!LoadDeviceNode(node.Id, full))
        return;
    // The node's mode, not the class argument, decides which steps run and which form opens: mode
    // 2 uses the single platform step and the class-two form.
    const bool two = full.Mode == 2;
    ThreadInfo = TThreadInfo{};
    ThreadInfo.DeviceId = full.Id;
    // The node's MAC is passed as the community.
    ThreadInfo.Community = full.Mac;
    ThreadInfo.Host = full.IP;
    ThreadInfo.SortIndex = full.SortIndex;
    ThreadInfo.Model = full.Model;
    ThreadInfo.Mode = full.Mode;
    if (two) {
        ThreadInfo.Step(StepPlatformCommon) = 1;
    } else {
        for (int step : {StepCommonGroup1, StepCommonGroup2, StepCommonGroup3})
            ThreadInfo.Step(step) = 1;
    }
    RunGetThread(GetUserMessage(QStringLiteral("ThreadInfo_get_rundate_info"),
                                QStringLiteral("系统正在采集设备信息...")));
    // The result is checked after RunGetThread returns. A failed job shows a message and opens no
    // form.
    if (!JobResult) {
        Say(QStringLiteral("FrmMain_getcommon_err"), QStringLiteral("无法获取设备公共信息"));
        return;
    }
    if (two) {
        TFrmConfigCommonTwoGet form(parent, full);
        form.OpenTrap = openTrap;
        // The class-two form is arranged only when the admin values were complete. The class-one
        // form is always arranged, whatever the three Show calls returned.
        if (form.ShowAdminGroup(IdentList))
            form.ArrangeRows();
        form.exec();
    } else {
        TFrmConfigCommonOneGet form(parent, full);
        form.ShowAdminGroup(IdentList);
        form.ShowBackoffParams(CommonGroup2List);
        form.ShowRFGroup(CommonGroup3List);
        form.ArrangeRows();
        form.exec();
    }
}
