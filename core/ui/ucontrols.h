// The in-house controls: thin subclasses of the standard widgets, one per
// control kind. The input controls carry the focus chain (aLink: Enter or Tab
// moves the focus there); the list controls own the objects attached to their
// items. A component's Name is its objectName, its Tag the dynamic property
// "tag", its caption the widget's text or title.
#pragma once

#include "core/base/globals.h"
#include "core/ui/focuslink.h"
#include "core/ui/itemobject.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

// Declares the aLink accessors of a control that owns a FocusLink named Chain,
// and its Enter: with a link the focus moves there, the control handles the
// key as usual and the key ends there, never clicking the dialog's default
// button; without a link the key takes its standard way.
#define HALVEX_FOCUS_CHAIN(Base)                                                                   \
public:                                                                                            \
    QWidget* aLink() const                                                                         \
    {                                                                                              \
        return Chain->Link();                                                                      \
    }                                                                                              \
    void setALink(QWidget* target)                                                                 \
    {                                                                                              \
        Chain->SetLink(target);                                                                    \
    }                                                                                              \
                                                                                                   \
protected:                                                                                         \
    void keyPressEvent(QKeyEvent* event) override                                                  \
    {                                                                                              \
        const bool linked = IsEnterKey(event->key()) && Chain->FocusTarget();                      \
        Base::keyPressEvent(event);                                                                \
        if (linked)                                                                                \
            event->accept();                                                                       \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    FocusLink* Chain = new FocusLink(this);

class TUComboBox : public QComboBox
{
    Q_OBJECT
    HALVEX_FOCUS_CHAIN(QComboBox)
public:
    explicit TUComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

    // Adds an item whose value (a row key) is carried by a TObjString.
    int AddValueItem(const QString& text, const QString& value);
    template <class T> int AddObjectItem(const QString& text, std::unique_ptr<T> object)
    {
        addItem(text, MakeItemObject(std::move(object)));
        return count() - 1;
    }
    void SetItemObject(int index, QVariant object) { setItemData(index, object); }
    template <class T> T* ItemObject(int index) const { return ItemObjectAs<T>(itemData(index)); }

    // The text of the TObjString of the selected item; empty when nothing is
    // selected or the item carries none.
    QString GetSelectedValue() const;
    static QString GetItemValue(const QComboBox* combo, int index);

    // Frees and detaches the object of every item.
    void FreeItemObjects();
};

class TUCheckListBox : public QListWidget
{
    Q_OBJECT
    HALVEX_FOCUS_CHAIN(QListWidget)
public:
    explicit TUCheckListBox(QWidget* parent = nullptr) : QListWidget(parent) {}

    QListWidgetItem* AddCheckItem(const QString& text, bool checked = false);
    template <class T>
    QListWidgetItem* AddObjectItem(const QString& text, std::unique_ptr<T> object)
    {
        auto* item = AddCheckItem(text);
        item->setData(ItemObjectRole, MakeItemObject(std::move(object)));
        return item;
    }
    template <class T> T* ItemObject(int row) const
    {
        auto* it = item(row);
        return it ? ItemObjectAs<T>(it->data(ItemObjectRole)) : nullptr;
    }
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);
    void FreeItemObjects();
};

// A list of rows in report style: caption in column 0, sub-items after it.
class TUListview : public QTreeWidget
{
    Q_OBJECT
    HALVEX_FOCUS_CHAIN(QTreeWidget)
public:
    explicit TUListview(QWidget* parent = nullptr);

    // Column titles as designed.
    void SetColumns(const QStringList& titles);
    int ColumnCount() const { return columnCount(); }
    QString ColumnCaption(int column) const;
    void SetColumnCaption(int column, const QString& text);

    // Appends a line: caption, then the sub-items.
    QTreeWidgetItem* AddLine(const QString& caption, const QStringList& subItems = {});
    // Appends lines at once (each: caption, then the sub-items): the view is
    // told of them, and lays itself out, once.
    void AddLines(const QList<QStringList>& lines);
    template <class T> void SetItemObject(QTreeWidgetItem* item, std::unique_ptr<T> object)
    {
        item->setData(0, ItemObjectRole, MakeItemObject(std::move(object)));
    }
    template <class T> static T* ItemObject(const QTreeWidgetItem* item)
    {
        return item ? ItemObjectAs<T>(item->data(0, ItemObjectRole)) : nullptr;
    }
    void FreeItemObjects();
};

class TUTreeView : public QTreeWidget
{
    Q_OBJECT
    HALVEX_FOCUS_CHAIN(QTreeWidget)
public:
    explicit TUTreeView(QWidget* parent = nullptr) : QTreeWidget(parent) { setHeaderHidden(true); }
};

class TUMemo : public QPlainTextEdit
{
    Q_OBJECT
    HALVEX_FOCUS_CHAIN(QPlainTextEdit)
public:
    explicit TUMemo(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
};

class TUBitBtn : public QPushButton
{
    Q_OBJECT
    HALVEX_FOCUS_CHAIN(QPushButton)
public:
    explicit TUBitBtn(QWidget* parent = nullptr) : QPushButton(parent) {}
    explicit TUBitBtn(const QString& text, QWidget* parent = nullptr) : QPushButton(text, parent) {}
};

class TUGroupBox : public QGroupBox
{
    Q_OBJECT
    HALVEX_FOCUS_CHAIN(QGroupBox)
public:
    explicit TUGroupBox(QWidget* parent = nullptr) : QGroupBox(parent) {}
    explicit TUGroupBox(const QString& title, QWidget* parent = nullptr) : QGroupBox(title, parent)
    {
    }
};

class TUCheckBox : public QCheckBox
{
    Q_OBJECT
    HALVEX_FOCUS_CHAIN(QCheckBox)
public:
    explicit TUCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}
    explicit TUCheckBox(const QString& text, QWidget* parent = nullptr) : QCheckBox(text, parent) {}
};

// A label with a fixed font: 9 points, "宋体", no auto-size.
class TULabel : public QLabel
{
    Q_OBJECT
public:
    explicit TULabel(QWidget* parent = nullptr);
    explicit TULabel(const QString& text, QWidget* parent = nullptr);
};

// The kinds that add nothing to the standard control.
using TUToolBar = QToolBar;
using TUMainMenu = QMenuBar;
using TUStatusBar = QStatusBar;
using TUPanel = QFrame;
using TUSplitter = QSplitter;
using TUActionList = QActionGroup;
using TUCoolBar = QToolBar;
using TUImage = QLabel;
using TUPopupMenu = QMenu;
using TUTimer = QTimer;
using TURadioButton = QRadioButton;
using TUUpDown = QSpinBox;
using TUDateTimePicker = QDateTimeEdit;
using TUColorBox = QComboBox;
using TUSpeedButton = QToolButton;
using TUShape = QFrame;
