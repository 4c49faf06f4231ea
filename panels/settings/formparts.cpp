/*
 * Builds the widgets and helpers the settings forms share, and reads the device row a form is
 * opened for. MakeDeviceGroup lays out five read-only fields that TDeviceGroup::Show later fills
 * from a node. MakeEditButtons makes the four-button row whose Modify, Save and Cancel states
 * SetEditing flips between view and edit. LoadDeviceNode reloads a node from the database, and
 * Say, LogLine and OperatorName wrap the shared message box, run log and current operator;
 * AcceptOnlyEnter limits the keys a combo box takes.
 */
#include "panels/settings/formparts.h"

#include "core/base/texts.h"
#include "core/db/dataset.h"
#include "core/db/queries.h"
#include "core/ui/runlog.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>

namespace settings {

void TDeviceGroup::Show(const TMainNode& node) const
{
    EdtDeviceName->setText(node.Name);
    EdtAddress->setText(node.Address);
    EdtMAC->setText(node.Mac);
    EdtTown->setText(node.SubAreaName);
    // An invalid installation date leaves the date field showing whatever it held before.
    if (node.FixDate.isValid())
        calTime->setDateTime(node.FixDate);
}

TUEdit* MakeEdit(QWidget* parent, const char* name, bool readOnly)
{
    auto* e = new TUEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    // Read-only edits get a pale yellow base so they stand apart from the writable ones.
    if (readOnly) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, QColor(255, 255, 225)); // info background
        e->setPalette(p);
    }
    return e;
}

TULabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new TULabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

TDeviceGroup MakeDeviceGroup(QWidget* parent, const QString& title, const QString& macCaption,
                             const QString& townCaption, const QString& timeCaption, int columns)
{
    TDeviceGroup g;
    g.Group = new TUGroupBox(title, parent);
    g.Group->setObjectName(QStringLiteral("grpDevice"));
    auto* grid = new QGridLayout(g.Group);
    int item = 0;
    auto place = [&](const char* labelName, const QString& caption, QWidget* field) {
        // Each field takes a label column followed by a field column. With columns 2, the fourth
        // field (item 3) lands in row 1, with its label in column 2 and the field in column 3.
        const int row = item / columns, col = (item % columns) * 2;
        grid->addWidget(MakeLabel(g.Group, labelName, caption), row, col);
        grid->addWidget(field, row, col + 1);
        ++item;
    };
    g.EdtDeviceName = MakeEdit(g.Group, "EdtDeviceName", true);
    place("LblDeviceName", QStringLiteral("设备名称"), g.EdtDeviceName);
    g.EdtAddress = MakeEdit(g.Group, "EdtAddress", true);
    place("LblAddress", QStringLiteral("设备地址"), g.EdtAddress);
    g.EdtMAC = MakeEdit(g.Group, "EdtMAC", true);
    place("LblMAC", macCaption, g.EdtMAC);
    g.EdtTown = MakeEdit(g.Group, "EdtTown", true);
    place("LblTown", townCaption, g.EdtTown);
    // The date field shows only the date, has no spin buttons and cannot be edited.
    g.calTime = new QDateTimeEdit(g.Group);
    g.calTime->setObjectName(QStringLiteral("calTime"));
    g.calTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    g.calTime->setReadOnly(true);
    g.calTime->setButtonSymbols(QAbstractSpinBox::NoButtons);
    place("LblTime", timeCaption, g.calTime);
    return g;
}

void TEditButtons::SetEditing(bool editing) const
{
    // Modify is always the opposite of Save and Cancel, so the form is in either view or edit
    // state.
    BtnModify->setEnabled(!editing);
    BtnSave->setEnabled(editing);
    BtnCancel->setEnabled(editing);
}

TEditButtons MakeEditButtons(QWidget* parent, const char* closeName)
{
    TEditButtons b;
    auto make = [parent](const char* name, const QString& text) {
        auto* btn = new TUBitBtn(text, parent);
        btn->setObjectName(QString::fromLatin1(name));
        return btn;
    };
    b.BtnModify = make("BtnModify", QStringLiteral("修改"));
    b.BtnSave = make("BtnSave", QStringLiteral("保存"));
    b.BtnCancel = make("BtnCancel", QStringLiteral("撤销"));
    // closeName changes only the object name; the caption is the same on every form.
    b.BtnClose = make(closeName, QStringLiteral("退出"));
    // The layout has no parent widget, so the caller places it; the leading stretch pushes the
    // buttons to the right.
    b.Row = new QHBoxLayout;
    b.Row->addStretch(1);
    for (QPushButton* btn : {b.BtnModify, b.BtnSave, b.BtnCancel, b.BtnClose})
        b.Row->addWidget(btn);
    return b;
}

bool LoadDeviceNode(int id, TMainNode& node)
{
    DataSet ds;
    // Rows marked deleted count as gone. The left joins still return the device when its area or
    // kind row is missing, with those texts empty.
    if (!ReopenDataSet(ds,
                       SqlStatement(QStringLiteral("select d.*, s.SubAreaName, t.label from "
                                                   "Devicestation d left join nm_SubArea s on "
                                                   "d.parentid=s.SubAreaId left join DevType t on "
                                                   "t.id=d.Devtype where d.id=? and d.del=0"),
                                    {id}),
                       false) ||
        ds.IsEmpty())
        return false;
    // Fields are written only after a row is found, so a false return leaves node as it was.
    node.Id = id;
    node.IP = ds.Text(QStringLiteral("ip"));
    node.Name = ds.Text(QStringLiteral("name"));
    node.SubAreaName = ds.Text(QStringLiteral("SubAreaName"));
    node.SortIndex = ds.Int(QStringLiteral("SORT_INDEX"));
    node.Mac = ds.Text(QStringLiteral("mac"));
    node.Address = ds.Text(QStringLiteral("address"));
    node.Model = ds.Text(QStringLiteral("model"));
    node.DevIdStr = ds.Text(QStringLiteral("devidstr"));
    node.Mode = ds.Int(QStringLiteral("mode"));
    node.FixDate = ds.DateTime(QStringLiteral("fixdate"));
    // The reloaded node is always a device node, keyed by its id as text.
    node.NodeType = NodeDevice;
    node.Key = QString::number(id);
    return true;
}

void Say(const QString& key, const QString& defaultText, const QVariantList& args)
{
    ShowUserMessage(GetUserMessage(key, defaultText, args), ProgramTitle, MB_OK);
}

void LogLine(const QString& key, const QString& defaultText, const QVariantList& args)
{
    WriteSystemLog(GetUserMessage(key, defaultText, args), false);
}

QString OperatorName()
{
    return CurrentOperator.OpeName;
}

} // namespace settings

#include <QKeyEvent>

namespace settings {

namespace {
class TEnterOnly : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Events other than key presses pass through untouched.
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true swallows the key press, so only Return, Enter, Tab and Backtab reach the
        // combo box; the Tab keys stay so that focus can still move.
        return key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab &&
               key != Qt::Key_Backtab;
    }
};
} // namespace

void AcceptOnlyEnter(QWidget* combo)
{
    // The filter is parented to the combo box, so it is deleted along with it.
    combo->installEventFilter(new TEnterOnly(combo));
}

} // namespace settings
