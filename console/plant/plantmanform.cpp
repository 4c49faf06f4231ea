/*
 * Implements the shared base of the plant list forms. The constructor builds the group box and
 * defers FormShow until the form is shown. PlaceList then adds the buttons, the layout and the
 * signal wiring around the subclass's list. FormShow, ListDblClick and ListChanged go through the
 * subclass's LoadList and BtnModifyClick overrides. The buttons stay null until PlaceList runs, so
 * it has to run before the form is first shown.
 */
#include "console/plant/plantmanform.h"

#include "console/consoleui.h"
#include "console/plant/plantui.h"
#include "console/rights.h"
#include "core/ui/ucontrols.h"

#include <QVBoxLayout>

TPlantManForm::TPlantManForm(QWidget* parent, IPlantTreeHost* trees, const char* name,
                             const QString& caption, const QString& groupTitle)
    : TbForm(parent), Trees(trees)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    GroupBox1 = MakeGroup(this, "GroupBox1", groupTitle);
    // FormShow is deferred to showing because it calls LoadList, a pure virtual that could not
    // reach the subclass's override from inside this base constructor.
    OnShow(TOnShow::First, [this] { FormShow(); });
}

void TPlantManForm::PlaceList(TUListview* list)
{
    List = list;
    BtnAdd = MakeButton(this, "BtnAdd", QStringLiteral("新增"));
    BtnQuery = MakeButton(this, "BtnQuery", QStringLiteral("查询"));
    BtnModify = MakeButton(this, "BtnModify", QStringLiteral("修改"));
    BtnDelete = MakeButton(this, "BtnDelete", QStringLiteral("删除"));
    BtnExit = MakeButton(this, "BtnExit", QStringLiteral("退出"));
    // The query button is built and wired but hidden, so users cannot start a query from it.
    BtnQuery->setVisible(false);

    auto* inner = new QVBoxLayout(GroupBox1);
    inner->addWidget(list);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(ButtonRow({BtnAdd, BtnQuery, BtnModify, BtnDelete, BtnExit}));
    resize(560, 380);

    connect(BtnAdd, &QPushButton::clicked, this, [this] { BtnAddClick(); });
    connect(BtnQuery, &QPushButton::clicked, this, [this] { BtnQueryClick(); });
    connect(BtnModify, &QPushButton::clicked, this, [this] { BtnModifyClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { ListDblClick(); });
}

void TPlantManForm::ListDblClick()
{
    // Checking the button keeps a double click from getting round the right: when FormShow has
    // disabled Modify, a double click does nothing.
    if (BtnModify->isEnabled())
        BtnModifyClick();
}

void TPlantManForm::FormShow()
{
    // One right check governs the three changing buttons, while Query and Exit stay enabled either
    // way.
    const bool may = MayChangePlant(RightDevices);
    for (auto* b : {BtnAdd, BtnModify, BtnDelete})
        b->setEnabled(may);
    LoadList();
}

void TPlantManForm::ListChanged()
{
    LoadList();
    RefreshPlantTree(Trees);
}
