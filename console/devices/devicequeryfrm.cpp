/*
 * Searches live devices by optional conditions and hands the operator's choice back to the caller.
 * BtnQueryClick turns the condition controls into a TDeviceFilter, runs QueryDevices and shows the
 * rows in LvResult. Each line carries its own copy of the device. BtnChoiceClick copies the
 * selected lines into the caller's vector, which the form holds by reference, and closes the form;
 * the caller then reads Chosen().
 */
#include "console/devices/devicequeryfrm.h"

#include "console/consoleui.h"
#include "console/devices/devicerows.h"
#include "console/devices/devicewindows.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/db/sqldialect.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// An editable box lets the operator type a partial text, which the query matches as a contained
// substring.
TUComboBox* MakeCombo(QWidget* parent, const char* name, bool editable)
{
    auto* c = new TUComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    return c;
}

// The kind labels of the current language.
QStringList KindLabels()
{
    DataSet ds;
    QStringList labels;
    if (!OpenDataSet(ds,
                     SqlStatement(QStringLiteral("select label, labele from DevType where "
                                                 "del = 0 order by id")),
                     false))
        return labels;
    for (; !ds.Eof(); ds.Next())
        labels << KindLabelOf(ds.Text(QStringLiteral("label")), ds.Text(QStringLiteral("labele")));
    return labels;
}

} // namespace

// Rows refers to the caller's vector, so that vector must outlive the form.
TFrmDeviceQuery::TFrmDeviceQuery(QWidget* parent, std::vector<TDeviceNode>& chosen)
    : TbForm(parent), RoomPicker(PickRoom), Rows(chosen)
{
    setObjectName(QStringLiteral("FrmDeviceQuery"));
    setWindowTitle(QStringLiteral("设备查询"));
    auto* conditions = new TUGroupBox(QStringLiteral("查询条件"), this);
    conditions->setObjectName(QStringLiteral("GroupBox1"));
    EdtDeviceIP = MakeEdit(conditions, "EdtDeviceIP", 15);
    EdtDeviceName = MakeEdit(conditions, "EdtDeviceName", 100);
    EdtSubAreaName = MakeEdit(conditions, "EdtSubAreaName", 100);
    EdtSubAreaName->setReadOnly(true);
    BtnSubAreaName = MakeButton(conditions, "BtnSubAreaName", QStringLiteral("..."));
    BtnSubAreaName->setProperty("tag", 99);
    BtnSubAreaName->setFixedWidth(32);
    CboDeviceType = MakeCombo(conditions, "CboDeviceType", true);
    CboDeviceType->addItems(KindLabels());
    // No kind is selected at the start, so an untouched box adds no kind condition.
    CboDeviceType->setCurrentIndex(-1);
    CboDeviceModel = MakeCombo(conditions, "CboDeviceModel", true);
    CboMode = MakeCombo(conditions, "CboMode", false);
    CboMode->addItems({ClassText(QStringLiteral("1")), ClassText(QStringLiteral("2"))});
    // Index -1 becomes mode 0 in BtnQueryClick, which means no mode condition.
    CboMode->setCurrentIndex(-1);
    EdtAddress = MakeEdit(conditions, "EdtAddress", 200);
    BtnQuery = MakeButton(conditions, "BtnQuery", QStringLiteral("查询"));
    BtnChoice = MakeButton(conditions, "BtnChoice", QStringLiteral("选择"));
    BtnExit = MakeButton(conditions, "BtnExit", QStringLiteral("退出"));

    auto* grid = new QGridLayout(conditions);
    grid->addWidget(MakeLabel(conditions, "Label1", QStringLiteral("IP地址")), 0, 0);
    grid->addWidget(EdtDeviceIP, 0, 1);
    grid->addWidget(MakeLabel(conditions, "Label2", QStringLiteral("设备名称")), 0, 2);
    grid->addWidget(EdtDeviceName, 0, 3);
    grid->addWidget(MakeLabel(conditions, "Label3", QStringLiteral("所属机房")), 0, 4);
    auto* room = new QHBoxLayout;
    room->addWidget(EdtSubAreaName);
    room->addWidget(BtnSubAreaName);
    grid->addLayout(room, 0, 5);
    grid->addWidget(MakeLabel(conditions, "Label4", QStringLiteral("设备类型")), 1, 0);
    grid->addWidget(CboDeviceType, 1, 1);
    grid->addWidget(MakeLabel(conditions, "Label5", QStringLiteral("设备型号")), 1, 2);
    grid->addWidget(CboDeviceModel, 1, 3);
    grid->addWidget(MakeLabel(conditions, "Label6", QStringLiteral("通讯类型")), 1, 4);
    grid->addWidget(CboMode, 1, 5);
    grid->addWidget(MakeLabel(conditions, "Label7", QStringLiteral("安装位置")), 2, 0);
    grid->addWidget(EdtAddress, 2, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (auto* b : {BtnQuery, BtnChoice, BtnExit})
        buttons->addWidget(b);
    grid->addLayout(buttons, 3, 0, 1, 6);

    auto* results = new TUGroupBox(QStringLiteral("查询结果"), this);
    results->setObjectName(QStringLiteral("GroupBox2"));
    LvResult = new TUListview(results);
    LvResult->setObjectName(QStringLiteral("LvResult"));
    SetDeviceColumns(LvResult);
    // Several lines can be selected, and each of them is handed back.
    LvResult->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* resultLayout = new QVBoxLayout(results);
    resultLayout->addWidget(LvResult);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(conditions);
    layout->addWidget(results, 1);
    resize(944, 480);

    connect(BtnQuery, &QPushButton::clicked, this, &TFrmDeviceQuery::BtnQueryClick);
    connect(BtnChoice, &QPushButton::clicked, this, &TFrmDeviceQuery::BtnChoiceClick);
    connect(BtnExit, &QPushButton::clicked, this, &TFrmDeviceQuery::BtnExitClick);
    connect(BtnSubAreaName, &QPushButton::clicked, this, &TFrmDeviceQuery::BtnSubAreaNameClick);
    // A double-click chooses the current selection in the same way as the button.
    connect(LvResult, &QTreeWidget::itemDoubleClicked, this, &TFrmDeviceQuery::BtnChoiceClick);
    FormCreate();
}

void TFrmDeviceQuery::BtnQueryClick()
{
    TDeviceFilter filter;
    filter.IP = EdtDeviceIP->text();
    filter.Name = EdtDeviceName->text();
    filter.SubAreaName = EdtSubAreaName->text();
    filter.Address = EdtAddress->text();
    filter.KindLabel = CboDeviceType->currentText();
    filter.Model = CboDeviceModel->currentText();
    // Index 0 gives mode 1 and index 1 gives mode 2, matching the two items added in the
    // constructor.
    filter.Mode = CboMode->currentIndex() + 1; // none selected: 0
    std::vector<TDeviceNode> rows;
    // On a failed query the list keeps its previous lines.
    if (!QueryDevices(filter, rows))
        return;
    // An empty result shows a message and leaves the previous results in the list. Only the
    // message key depends on the database dialect.
    if (rows.empty()) {
        SayUserMessage(SqlDialect::IsSqlServer() ? QStringLiteral("TFrmForceSearch_NO_DEVICE")
                                                 : QStringLiteral("TFrmDeviceQuery_NO_DEVICE"),
                       QStringLiteral("对不起，没有符合条件的设备"));
        return;
    }
    FillDeviceList(LvResult, rows);
}

void TFrmDeviceQuery::BtnChoiceClick()
{
    const QList<QTreeWidgetItem*> selected = LvResult->selectedItems();
    if (selected.isEmpty()) {
        SayUserMessage(QStringLiteral("TFrmForceSearch_SELECT_TOWN"),
                       QStringLiteral("请选择机房信息！"));
        return;
    }
    ChosenFlag = true;
    // Walks the list in display order, not selection order, and skips lines that have no device
    // attached.
    for (int i = 0; i < LvResult->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = LvResult->topLevelItem(i);
        const TDeviceNode* record = DeviceOf(item);
        if (!item->isSelected() || !record)
            continue;
        TDeviceNode row = *record;
        bool number = false;
        const int mode = row.ModeText.trimmed().toInt(&number);
        // Normalises the mode for the caller: " 1" becomes "1" and a non-number becomes "-1".
        row.ModeText = QString::number(number ? mode : -1);
        // Appends without clearing, so choices from earlier openings of the form remain in the
        // caller's vector.
        Rows.push_back(row);
    }
    close();
}

void TFrmDeviceQuery::BtnSubAreaNameClick()
{
    PickRoomInto(this, RoomPicker, EdtSubAreaName);
    EdtSubAreaName->setFocus();
}
