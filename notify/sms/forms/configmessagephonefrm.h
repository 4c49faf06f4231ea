// The phone number rules window: three sections (mobile number lengths, PHS
// service numbers, PHS local number lengths), each a grid of its rule rows,
// an edit and the buttons Replace, Add and Delete. Open it with
// OpenConfigMessagePhone.
#pragma once

#include "core/ui/bform.h"

#include <array>

class QStandardItemModel;
class TUBitBtn;
class TUDBGrid;
class TUEdit;
class TUGroupBox;

class TFrmConfigMessagePhone : public TbForm
{
    Q_OBJECT
public:
    explicit TFrmConfigMessagePhone(QWidget* parent = nullptr);

    struct Section
    {
        QString Type;
        TUGroupBox* Group = nullptr;
        TUDBGrid* Grid = nullptr;
        QStandardItemModel* Rows = nullptr;
        TUEdit* Edit = nullptr;
        TUBitBtn* Replace = nullptr;
        TUBitBtn* Add = nullptr;
        TUBitBtn* Delete = nullptr;
        QString Current; // the value last clicked, added or set
    };
    Section& SectionAt(int index) { return Sections[size_t(index)]; }

    // Section handlers (index 0, 1, 2), callable from tests.
    void LoadSection(int index, const QString& value = QString());
    void GridClick(int index);
    void AddClick(int index);
    void ReplaceClick(int index);
    void DeleteClick(int index);

private:
    std::array<Section, 3> Sections;
};

// Shows the window modally over owner.
void OpenConfigMessagePhone(QWidget* owner);
