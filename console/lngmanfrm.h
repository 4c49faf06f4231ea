// The language manager ("语言管理"): every item of standard.ini beside its
// text in the current language file; edits, saves and the font of the file.
#pragma once

#include "console/lngmodel.h"
#include "core/ui/bform.h"

#include <QFont>

#include <functional>
#include <optional>

class QToolButton;
class TUComboBox;
class TUEdit;
class TUListview;
class QTreeWidgetItem;

class Tlngman : public TbForm
{
    Q_OBJECT
public:
    explicit Tlngman(QWidget* parent = nullptr);
    // Works on the given files (tests); the station's own by default.
    Tlngman(QWidget* parent, LanguageEditorModel model);

    QToolButton* RzToolButton1; // load
    QToolButton* bt_save;
    QToolButton* bt_save_all;
    QToolButton* bt_edit;
    QToolButton* RzToolButton3; // font
    QToolButton* RzToolButton2; // refresh
    TUEdit* finkey;
    TUComboBox* RzComboBox1; // filter column: "0" reference, "1" current
    TUListview* ListView1;

    void LoadItems();
    void ApplyFilter();
    void EditSelected();
    void SaveSelected();
    void SaveAll();
    void Refresh();
    void ChooseFont();

    // The item shown in a row of the list.
    LngItem ItemAt(int row) const;
    const LanguageEditorModel& Model() const { return Data; }

    // The editor and the font dialog, replaceable in tests: the edited text
    // (nullopt when cancelled) and the chosen font (nullopt when cancelled).
    using EditPrompt = std::function<std::optional<QString>(const LngItem&)>;
    using FontPrompt = std::function<std::optional<QFont>(const QFont&)>;
    void SetEditPrompt(EditPrompt prompt) { AskEdit = std::move(prompt); }
    void SetFontPrompt(FontPrompt prompt) { AskFont = std::move(prompt); }

private:
    void Build();
    void FormCreateHandler();
    // A box with the model's refusal, when its last step had one.
    void TellRefusal();
    void ShowItems(const std::vector<LngItem>& items);
    void SetItemText(QTreeWidgetItem* line, const LngItem& item);

    LanguageEditorModel Data;
    std::vector<LngItem> Shown; // the items of ListView1, row by row
    EditPrompt AskEdit;
    FontPrompt AskFont;
};

// The character set number a font is recorded with in [glob] "charset":
// 134 (GB2312) for a face that writes simplified Chinese, else 1 (default).
int CharsetOfFont(const QFont& font);
