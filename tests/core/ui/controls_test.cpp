/*
 * Tests the project's Qt controls inside real, shown windows. It covers TUEdit's key filtering and
 * Enter handling, focus moves along ALink or the tab order, when Enter reaches a dialog's default
 * button, freeing of objects attached to items, and TULabel's fixed font. Window gives each
 * control the form as parent, so Qt deletes it with the form, and adds it to the layout. Show
 * waits until the window is active, because key clicks and hasFocus need that. One test swaps in a
 * ScriptedPrompter so message boxes are recorded instead of shown, and restores the previous
 * prompter afterwards.
 */
#include "core/base/prompter.h"
#include "core/ui/ucontrols.h"
#include "core/ui/udbgrid.h"
#include "core/ui/uedit.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A window with the controls under test, shown and active so focus works.
struct Window
{
    QWidget Form;
    // The layout is parented to Form, which owns and deletes it.
    QVBoxLayout* Layout = new QVBoxLayout(&Form);

    template <class T> T* Add(const QString& name)
    {
        // The order of Add calls is the creation order, which Qt also uses as the default tab
        // order.
        auto* w = new T(&Form);
        w->setObjectName(name);
        Layout->addWidget(w);
        return w;
    }
    void Show()
    {
        Form.show();
        Form.activateWindow();
        // When this fails, the assertion returns from Show only, so the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    }
};

TEST(TUEdit, IntegerEditFiltersTyping)
{
    Window w;
    auto* edit = w.Add<TUEdit>("edtNumber");
    edit->setAEditType(etInteger);
    w.Show();
    edit->setFocus();

    // Letters are dropped and digits kept. A minus is taken only at the start of the text and only
    // once.
    QTest::keyClicks(edit, "1a2b");
    EXPECT_EQ(edit->text(), "12");
    QTest::keyClick(edit, '-'); // not at the start
    EXPECT_EQ(edit->text(), "12");
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->text(), "-12");
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, '-'); // only once
    EXPECT_EQ(edit->text(), "-12");

    // end(false) puts the cursor after "1" without selecting, so the minus is refused there.
    edit->setText("1");
    edit->end(false);
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->text(), "1");
    // With all text selected, the minus replaces the text and is allowed.
    edit->selectAll();
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->text(), "-");

    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "");
    QTest::keyClick(edit, 'E'); // only decimal edits take an exponent
    EXPECT_EQ(edit->text(), "");
}

TEST(TUEdit, FloatEditTakesOneSeparator)
{
    // The C locale makes '.' the decimal separator. The default locale stays set for the rest of
    // the process.
    QLocale::setDefault(QLocale::c());
    Window w;
    auto* edit = w.Add<TUEdit>("edtValue");
    edit->setAEditType(etFloat);
    w.Show();
    edit->setFocus();

    QTest::keyClicks(edit, "1.5");
    EXPECT_EQ(edit->text(), "1.5");
    QTest::keyClick(edit, '.');
    EXPECT_EQ(edit->text(), "1.5");
    // The second '.' was refused, but replacing the whole selection with '.' is accepted.
    edit->selectAll();
    QTest::keyClick(edit, '.');
    EXPECT_EQ(edit->text(), ".");
    // The digits and the exponent letter go in, and the x is dropped.
    QTest::keyClicks(edit, "2E3x");
    EXPECT_EQ(edit->text(), ".2E3");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); // no pasting into numbers
    EXPECT_EQ(edit->text(), ".2E3");
}

TEST(TUEdit, EnterNormalisesFiresAndMovesFocus)
{
    Window w;
    auto* edit = w.Add<TUEdit>("edtCount");
    auto* next = w.Add<TUEdit>("edtNext");
    edit->setAEditType(etInteger);
    edit->setALink(next);
    // Each spy counts how many times its signal was emitted.
    QSignalSpy entered(edit, &TUEdit::aOnEnterPress);
    QSignalSpy moving(edit, &TUEdit::aOnFocusChange);
    w.Show();
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_Return);
    // Pressing Enter in an empty integer edit fills in 0. It then emits each signal once and moves
    // the focus to ALink.
    EXPECT_EQ(edit->text(), "0"); // an empty integer edit shows 0
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(moving.count(), 1);
    EXPECT_TRUE(next->hasFocus());

    next->setAEditType(etString);
    next->setAStringCharSet(scDate);
    // The injected date makes the completion fixed: "1231" with today being 2024-05-03 becomes
    // 2024-12-31, with the year taken from today.
    next->SetToday([] { return QDate(2024, 5, 3); });
    QTest::keyClicks(next, "1231");
    QTest::keyClick(next, Qt::Key_Enter);
    EXPECT_EQ(next->text(), "2024-12-31");
    EXPECT_TRUE(next->hasFocus()); // no link: the focus stays
}

TEST(TUEdit, FloatEnterWithoutNumberShowsBoxAndKeepsEverything)
{
    auto prompter = std::make_shared<ScriptedPrompter>();
    auto previous = SetPrompter(prompter);
    Window w;
    auto* edit = w.Add<TUEdit>("edtValue");
    auto* next = w.Add<TUEdit>("edtNext");
    edit->setAEditType(etFloat);
    edit->setALink(next);
    QSignalSpy entered(edit, &TUEdit::aOnEnterPress);
    w.Show();
    edit->setFocus();
    edit->setText("-");

    // "-" is no number, so Enter shows one box quoting the text, emits nothing, and keeps the text
    // and the focus.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "-");
    EXPECT_EQ(entered.count(), 0);
    EXPECT_TRUE(edit->hasFocus());
    ASSERT_EQ(prompter->Count(), 1);
    EXPECT_TRUE(prompter->Boxes()[0].Text.contains("'-'"));

    // A valid float is shown with two decimals before the focus moves to the link.
    edit->setText("12.5");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "12.50");
    EXPECT_TRUE(next->hasFocus());
    // SetPrompter returned the prompter it replaced, and it is put back here.
    SetPrompter(previous);
}

TEST(FocusChain, TabMovesToTheLinkOrAlongTheTabOrder)
{
    Window w;
    auto* combo = w.Add<TUComboBox>("cbxKind");
    auto* check = w.Add<TUCheckBox>("chkOn");
    auto* button = w.Add<TUBitBtn>("btnOk");
    auto* memo = w.Add<TUMemo>("memNote");
    // The link from the combo box to the button overrides the tab order, which would reach the
    // check box first.
    combo->setALink(button);
    w.Show();

    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Tab);
    EXPECT_TRUE(button->hasFocus()); // skips the check box

    button->setALink(combo);
    // Enter on a button with a link moves the focus along the link.
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_TRUE(combo->hasFocus());

    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Tab); // a memo without link takes the Tab as text
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(memo->toPlainText(), "\t");

    // After the delete, Tab from the combo box goes back to the tab order and reaches the check
    // box.
    delete button; // a link to a freed control is forgotten: the tab order holds
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Tab);
    EXPECT_TRUE(check->hasFocus());
}

// Without a link no control keeps the keyboard: Tab leaves for the next
// control of the tab order and Shift+Tab comes back, whatever the kind
// (an editable combo box hands its keys to its edit, yet the Tab leaves).
TEST(FocusChain, TabLeavesEveryControlWithoutALink)
{
    // Each case gets its own Window, with a plain QLineEdit made after the control so it comes
    // next in the tab order.
    const struct
    {
        const char* Kind;
        std::function<QWidget*(Window&)> Make;
    } cases[] = {
        {"edit", [](Window& w) { return w.Add<TUEdit>("edtName"); }},
        {"combo box", [](Window& w) { return w.Add<TUComboBox>("cbxKind"); }},
        {"editable combo box",
         [](Window& w) {
             auto* c = w.Add<TUComboBox>("cboCom");
             c->setEditable(true);
             c->addItems({"Com1", "Com2"});
             return c;
         }},
        {"check box", [](Window& w) { return w.Add<TUCheckBox>("chkOn"); }},
        {"button", [](Window& w) { return w.Add<TUBitBtn>("btnOk"); }},
        {"list", [](Window& w) { return w.Add<TUListview>("lvList"); }},
        {"check list", [](Window& w) { return w.Add<TUCheckListBox>("clbList"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        Window w;
        QWidget* control = c.Make(w);
        auto* next = w.Add<QLineEdit>("edtNext");
        w.Show();
        control->setFocus();
        // The key goes to focusWidget because an editable combo box's focus sits in its inner line
        // edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(next->hasFocus());
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(control->hasFocus());
    }
}

// Enter in a control with a link ends in the control (its steps done, the
// focus moved); without a link it reaches the dialog's default button.
TEST(FocusChain, EnterWithLinkNeverClicksTheDefaultButton)
{
    struct Case
    {
        const char* Kind;
        std::function<QWidget*(QWidget*)> Make;
        std::function<void(QWidget*, QWidget*)> Link;
    };
    // Returns a maker that creates a TUEdit of the given edit type in a parent.
    auto edit = [](TEditType type) {
        return [type](QWidget* parent) {
            auto* e = new TUEdit(parent);
            e->setAEditType(type);
            return e;
        };
    };
    // The null pointer only picks the class for the static_cast, so each class's own setALink is
    // called; its value is never read.
    auto linkAs = [](auto* typed) {
        return [](QWidget* w, QWidget* target) {
            static_cast<std::remove_pointer_t<decltype(typed)>*>(w)->setALink(target);
        };
    };
    // Gives the grid a model of two rows and one column, owned by the grid, and a current cell.
    auto grid = [](QWidget* parent) {
        auto* g = new TUDBGrid(parent);
        auto* m = new QStandardItemModel(2, 1, g);
        g->SetDataSet(m);
        g->setCurrentIndex(g->model()->index(0, 0));
        return g;
    };
    const Case cases[] = {
        {"string edit", edit(etString), linkAs((TUEdit*)nullptr)},
        {"integer edit", edit(etInteger), linkAs((TUEdit*)nullptr)},
        {"plain edit", edit(etNone), linkAs((TUEdit*)nullptr)},
        {"grid", grid, linkAs((TUDBGrid*)nullptr)},
        {"combo box", [](QWidget* p) { return new TUComboBox(p); }, linkAs((TUComboBox*)nullptr)},
        {"check box", [](QWidget* p) { return new TUCheckBox(p); }, linkAs((TUCheckBox*)nullptr)},
        {"list view", [](QWidget* p) { return new TUListview(p); }, linkAs((TUListview*)nullptr)},
        {"check list", [](QWidget* p) { return new TUCheckListBox(p); },
         linkAs((TUCheckListBox*)nullptr)},
    };
    for (const auto& c : cases) {
        for (bool withLink : {true, false}) {
            SCOPED_TRACE(std::string(c.Kind) + (withLink ? " with link" : " without link"));
            QDialog dialog;
            auto* layout = new QVBoxLayout(&dialog);
            auto* control = c.Make(&dialog);
            auto* next = new TUEdit(&dialog);
            auto* ok = new QPushButton("OK", &dialog);
            // A dialog's default button is clicked by Enter unless the focused control keeps the
            // key.
            ok->setDefault(true);
            for (auto* w : {control, static_cast<QWidget*>(next), static_cast<QWidget*>(ok)})
                layout->addWidget(w);
            if (withLink)
                c.Link(control, next);
            // Only the Ok button's clicks are counted.
            QSignalSpy clicked(ok, &QPushButton::clicked);
            dialog.show();
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            control->setFocus();

            QTest::keyClick(control, Qt::Key_Return);
            EXPECT_EQ(clicked.count(), withLink ? 0 : 1);
            if (withLink) {
                EXPECT_TRUE(next->hasFocus());
            }
            // The dialog is hidden before it is destroyed at the end of the round.
            dialog.hide();
        }
    }
}

// Counts destructions of objects attached to items.
struct Tracked
{
    // Each destruction adds one to *Counter, so the counter must outlive every Tracked object.
    explicit Tracked(int* counter) : Counter(counter) {}
    ~Tracked() { ++*Counter; }
    int* Counter;
};

TEST(ItemObjects, ComboValuesAndFreeingOnce)
{
    TUComboBox combo;
    // An empty combo box has no selection and yields an empty value.
    EXPECT_EQ(combo.GetSelectedValue(), "");
    combo.AddValueItem("北京", "11");
    combo.addItem("no object");
    combo.AddValueItem("上海", "12");
    combo.setCurrentIndex(2);
    EXPECT_EQ(combo.GetSelectedValue(), "12");
    // A value comes only from an item with a value object. An item without one, and indices out of
    // range on either side, give "".
    EXPECT_EQ(TUComboBox::GetItemValue(&combo, 0), "11");
    EXPECT_EQ(TUComboBox::GetItemValue(&combo, 1), "");
    EXPECT_EQ(TUComboBox::GetItemValue(&combo, -1), "");
    EXPECT_EQ(TUComboBox::GetItemValue(&combo, 9), "");

    int freed = 0;
    combo.AddObjectItem("tracked", std::make_unique<Tracked>(&freed));
    EXPECT_NE(combo.ItemObject<Tracked>(3), nullptr);
    // ItemObject gives null when the attached object is of another class.
    EXPECT_EQ(combo.ItemObject<TObjString>(3), nullptr); // another class
    // The objects are freed and detached, so a second FreeItemObjects and clear free nothing more.
    combo.FreeItemObjects();
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(combo.GetSelectedValue(), "");
    combo.FreeItemObjects();
    combo.clear();
    EXPECT_EQ(freed, 1);
}

TEST(ItemObjects, ListsFreeTheirRecords)
{
    int freed = 0;
    {
        TUListview list;
        list.SetColumns({"时间", "内容"});
        auto* a = list.AddLine("10:00", {"one"});
        auto* b = list.AddLine("10:01", {"two"});
        // The list keeps the objects attached to items a and b until they are freed.
        list.SetItemObject(a, std::make_unique<Tracked>(&freed));
        list.SetItemObject(b, std::make_unique<Tracked>(&freed));
        EXPECT_EQ(b->text(1), "two");
        EXPECT_NE(TUListview::ItemObject<Tracked>(a), nullptr);
        list.FreeItemObjects();
        EXPECT_EQ(freed, 2);
        // After freeing, the item no longer holds an object.
        EXPECT_EQ(TUListview::ItemObject<Tracked>(a), nullptr);

        TUCheckListBox checks;
        checks.AddObjectItem("x", std::make_unique<Tracked>(&freed));
        checks.SetChecked(0, true);
        EXPECT_TRUE(checks.Checked(0));
        // An index beyond the items reads as unchecked.
        EXPECT_FALSE(checks.Checked(5));
    } // destroying the list frees what is still attached
    // The count reaches 3 because destroying the check list freed the one object still attached.
    EXPECT_EQ(freed, 3);
}

// A label laid out at fixed places keeps its 9-point font whatever font its
// window is given, before or after the label is made; a plain label follows
// the window.
TEST(TULabel, KeepsItsFontUnderAnyWindowFont)
{
    // The 20-point window font is set before the labels are made in one round and after in the
    // other, so both orders of inheritance are covered.
    QFont large("DejaVu Serif");
    large.setPointSize(20);
    for (const bool windowFirst : {true, false}) {
        QWidget window;
        if (windowFirst)
            window.setFont(large);
        TULabel fixed("标签", &window);
        QLabel plain("标签", &window);
        if (!windowFirst)
            window.setFont(large);
        EXPECT_EQ(plain.font().pointSize(), 20) << windowFirst;
        EXPECT_EQ(fixed.font().pointSize(), 9) << windowFirst;
        EXPECT_EQ(fixed.font().family(), QString("宋体")) << windowFirst;
    }
}

} // namespace
