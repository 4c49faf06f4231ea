/*
 * Shows every reference item beside its text in the current language file, filters the list, and
 * edits, saves and sets the file's font through a LanguageEditorModel. The model holds the full
 * list; Shown is the filtered copy behind ListView1, row for row, and edits change only Shown.
 * Saves and font writes go to the model, and any refusal it notes is shown in a message box
 * afterwards. The edit and font prompts can be replaced, so tests run without dialogs.
 */
#include "console/lngmanfrm.h"

#include "console/lngeditfrm.h"
#include "core/base/texts.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indices into the five list columns set in Build; the filter combo names its entries from these
// captions.
constexpr int ReferenceColumn = 3;
constexpr int CurrentColumn = 4;

QToolButton* MakeTool(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// The hourglass while the file is written.
class WaitCursor
{
public:
    // Sets the override cursor on construction and restores it on destruction, so the cursor comes
    // back on every exit from the scope.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

int CharsetOfFont(const QFont& font)
{
    const auto systems = QFontDatabase::writingSystems(font.family());
    // A face whose writing systems include simplified Chinese records 134; any other face records
    // 1.
    return systems.contains(QFontDatabase::SimplifiedChinese) ? 134 : 1;
}

Tlngman::Tlngman(QWidget* parent) : Tlngman(parent, LanguageEditorModel()) {}

Tlngman::Tlngman(QWidget* parent, LanguageEditorModel model)
    : TbForm(parent), Data(std::move(model))
{
    // The widgets must exist before FormCreate, and FormCreateHandler runs after it so the combo
    // takes the list's translated captions.
    Build();
    FormCreate();
    FormCreateHandler();
}

void Tlngman::Build()
{
    setObjectName(QStringLiteral("lngman"));
    setWindowTitle(QStringLiteral("语言管理"));
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("RzToolbar1"));
    RzToolButton1 = MakeTool(bar, "RzToolButton1", QStringLiteral("载入"));
    bt_save = MakeTool(bar, "bt_save", QStringLiteral("保存"));
    bt_save_all = MakeTool(bar, "bt_save_all", QStringLiteral("全部保存"));
    bt_edit = MakeTool(bar, "bt_edit", QStringLiteral("编辑"));
    RzToolButton3 = MakeTool(bar, "RzToolButton3", QStringLiteral("字体"));
    RzToolButton2 = MakeTool(bar, "RzToolButton2", QStringLiteral("刷新"));
    for (QToolButton* b :
         {RzToolButton1, bt_save, bt_save_all, bt_edit, RzToolButton3, RzToolButton2})
        bar->addWidget(b);
    bt_save->setEnabled(false);
    bt_save_all->setEnabled(false);

    finkey = new TUEdit(this);
    finkey->setObjectName(QStringLiteral("finkey"));
    RzComboBox1 = new TUComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    ListView1 = new TUListview(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->SetColumns({QStringLiteral("序号"), QStringLiteral("单元"), QStringLiteral("备注"),
                           QStringLiteral("原文"), QStringLiteral("当前")});

    auto* filter = new QHBoxLayout;
    filter->addWidget(finkey, 1);
    filter->addWidget(RzComboBox1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(filter);
    layout->addWidget(ListView1, 1);
    resize(760, 480);

    // Loading rebuilds only the model's full list; the filter step is what refreshes Shown and the
    // view.
    connect(RzToolButton1, &QToolButton::clicked, this, [this] {
        LoadItems();
        ApplyFilter();
    });
    connect(bt_save, &QToolButton::clicked, this, &Tlngman::SaveSelected);
    connect(bt_save_all, &QToolButton::clicked, this, &Tlngman::SaveAll);
    connect(bt_edit, &QToolButton::clicked, this, &Tlngman::EditSelected);
    connect(RzToolButton3, &QToolButton::clicked, this, &Tlngman::ChooseFont);
    connect(RzToolButton2, &QToolButton::clicked, this, &Tlngman::Refresh);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &Tlngman::EditSelected);
}

void Tlngman::FormCreateHandler()
{
    // Reads both files first, so the list below is built from their content and any refusal is
    // shown before it.
    Data.Open();
    TellRefusal();
    // The filter names its columns as the (translated) list does.
    RzComboBox1->AddValueItem(ListView1->ColumnCaption(ReferenceColumn), QStringLiteral("0"));
    RzComboBox1->AddValueItem(ListView1->ColumnCaption(CurrentColumn), QStringLiteral("1"));
    LoadItems();
    // The change signals are connected only afterwards, so setting index 1 here does not filter a
    // second time.
    RzComboBox1->setCurrentIndex(1);
    ApplyFilter();
    connect(finkey, &QLineEdit::textChanged, this, &Tlngman::ApplyFilter);
    connect(RzComboBox1, &QComboBox::currentIndexChanged, this, &Tlngman::ApplyFilter);
}

void Tlngman::LoadItems()
{
    Data.Load();
}

void Tlngman::SetItemText(QTreeWidgetItem* line, const LngItem& item)
{
    line->setText(0, QString::number(item.Number));
    line->setText(1, item.Section);
    line->setText(2, item.Key);
    line->setText(ReferenceColumn, item.Reference);
    line->setText(CurrentColumn, item.Current);
}

void Tlngman::ShowItems(const std::vector<LngItem>& items)
{
    ListView1->clear();
    // Row n of the view is Shown[n]; ItemAt, EditSelected and SaveSelected depend on this.
    Shown = items;
    for (const LngItem& item : Shown)
        SetItemText(ListView1->AddLine(QString()), item);
}

void Tlngman::ApplyFilter()
{
    const LngColumn column = RzComboBox1->GetSelectedValue() == QLatin1String("0")
                                 ? LngColumn::Reference
                                 : LngColumn::Current;
    ShowItems(Data.Filter(finkey->text(), column));
}

LngItem Tlngman::ItemAt(int row) const
{
    // A row outside the list gives a default-built item rather than failing.
    return row >= 0 && row < int(Shown.size()) ? Shown[std::size_t(row)] : LngItem{};
}

void Tlngman::EditSelected()
{
    QTreeWidgetItem* line = ListView1->currentItem();
    // A current item that is not selected is ignored, so the dialog does not open for a stale
    // focus.
    if (!line || !line->isSelected())
        return;
    const int row = ListView1->indexOfTopLevelItem(line);
    if (row < 0 || row >= int(Shown.size()))
        return;
    // The edit goes into Shown, not into the model's full list, so re-filtering or reloading
    // rebuilds Shown without it unless it was saved.
    LngItem& item = Shown[std::size_t(row)];
    std::optional<QString> edited;
    if (AskEdit) {
        edited = AskEdit(item);
    } else {
        Tlngedit editor(this, item.Key, item.Reference, item.Current);
        if (editor.exec() == QDialog::Accepted)
            edited = editor.EditedText();
    }
    if (!edited)
        return;
    // Loaded keeps the text from the load, so SaveItems counts this item as changed.
    item.Current = *edited;
    SetItemText(line, item);
    bt_save->setEnabled(true);
    bt_save_all->setEnabled(true);
}

void Tlngman::SaveSelected()
{
    QTreeWidgetItem* line = ListView1->currentItem();
    const int row = line ? ListView1->indexOfTopLevelItem(line) : -1;
    if (row < 0 || row >= int(Shown.size()))
        return;
    {
        // The inner scope ends before TellRefusal, so the normal cursor is back when the message
        // box appears.
        WaitCursor wait;
        Data.SaveItem(Shown[std::size_t(row)]); // a failure leaves the file as it was
    }
    TellRefusal();
    // Only this button is disabled; Save All stays enabled for other edits still pending.
    bt_save->setEnabled(false);
}

void Tlngman::SaveAll()
{
    {
        WaitCursor wait;
        Data.SaveItems(Shown);
    }
    TellRefusal();
    bt_save_all->setEnabled(false);
}

void Tlngman::Refresh()
{
    Data.RefreshSections();
    TellRefusal();
    ApplyFilter();
}

void Tlngman::ChooseFont()
{
    // The preset font takes the stored face name from the language file ("simsun" when none is
    // stored).
    const QFont preset(Data.FontName());
    std::optional<QFont> chosen;
    if (AskFont) {
        chosen = AskFont(preset);
    } else {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, preset, this);
        if (ok)
            chosen = font;
    }
    if (!chosen)
        return;
    ListView1->setFont(*chosen);
    // The list takes the font at once, even when writing it to the file is refused.
    Data.WriteFont(chosen->family(), CharsetOfFont(*chosen));
    TellRefusal();
}

void Tlngman::TellRefusal()
{
    // Refusal is cleared at the start of each open, refresh or file update, so the box shows only
    // the latest reason.
    if (!Data.Refusal().isEmpty())
        ShowUserMessage(Data.Refusal(), ProgramTitle, MB_OK);
}
