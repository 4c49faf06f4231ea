// The common parameter views: the items of the common branch that a device
// answered, packed three to a row; class one also shows its backoff and RF
// groups, class two opens the device's trap receivers.
#pragma once

#include "core/ui/bform.h"
#include "panels/settings/formparts.h"

#include <QStringList>

#include <functional>

// Opens a device's trap receivers; the console hands it down, as those
// windows live with the device administration forms.
using TTrapReceiverOpener = std::function<void(const TMainNode& node, QWidget* parent)>;

class TFrmConfigCommonGet : public TbForm
{
    Q_OBJECT
public:
    // deviceClass 1 or 2.
    TFrmConfigCommonGet(QWidget* owner, const TMainNode& node, int deviceClass);

    // False, touching nothing, when the list holds fewer than 16 values.
    bool ShowAdminGroup(const QStringList& values);
    bool ShowBackoffParams(const QStringList& values); // six values, class one
    bool ShowRFGroup(const QStringList& values);       // five values, class one
    // Places the shown admin items by their numbers and sets the height.
    void ArrangeRows();
    void BtnTrapClick();

    // The edit of an item by its name ("EdtModel"); nullptr when unknown.
    TUEdit* Edit(const QString& name) const;
    TULabel* Label(const QString& name) const;
    int ItemsShown() const { return Counter; }
    int Class() const { return DeviceClass; }

    // What BtnTrap opens (nothing when empty).
    TTrapReceiverOpener OpenTrap;

    TUGroupBox *grpCommonAdminGroup, *grpCommonBackoffParams = nullptr, *grpCommonRFGroup = nullptr;
    QFrame* pnlBottom;
    TUBitBtn *BtnTrap, *BtnExit;

private:
    struct Item
    {
        TULabel* Label = nullptr;
        TUEdit* Edit = nullptr;
        int Position = -1; // in the value list; -1 the MAC item
    };
    TUGroupBox* ValueGroup(const char* name, const QString& title, int top,
                           const QList<std::pair<QString, QString>>& items, QList<Item>& out);
    bool ShowGroupValues(QList<Item>& items, const QStringList& values, const QStringList& units);
    // Sizes the columns to the widest translated caption of each and to the
    // longest value shown in each, and places every item and group by them.
    void PlaceColumns();
    void PlaceItem(const Item& item, int k, int editTop);
    void ShowItem(Item& item, const std::optional<QString>& text);

    TMainNode Node;
    int DeviceClass;
    QList<Item> Admin, Backoff, Rf;
    int Counter = 0;
    int AdminRows = 0;
    struct TColumn
    {
        int LabelLeft = 0, LabelWidth = 0, EditLeft = 0, EditWidth = 0;
    };
    TColumn Columns[3];
    int EditTop = 18;
};

class TFrmConfigCommonOneGet : public TFrmConfigCommonGet
{
    Q_OBJECT
public:
    TFrmConfigCommonOneGet(QWidget* owner, const TMainNode& node);
};

class TFrmConfigCommonTwoGet : public TFrmConfigCommonGet
{
    Q_OBJECT
public:
    TFrmConfigCommonTwoGet(QWidget* owner, const TMainNode& node);
};

// Reads the device's common groups behind the wait window and shows the view
// of its class, whose trap button uses openTrap; a failed read says so and
// shows nothing.
void OpenDeviceCommonView(const TMainNode& node, QWidget* parent,
                          const TTrapReceiverOpener& openTrap);
