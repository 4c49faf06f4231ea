// The rights editor ("权限管理"): the rights string of an operator as a page of
// ten basic functions and five pages of six device rights.
#pragma once

#include "console/rights.h"
#include "core/ui/bform.h"

#include <array>

class QTabWidget;
class TUBitBtn;
class TUCheckBox;
class TUListview;

class TFrmOpeSet : public TbForm
{
    Q_OBJECT
public:
    explicit TFrmOpeSet(QWidget* parent = nullptr);

    TUListview* lvOpe;
    QTabWidget* pgcPow;
    TUBitBtn* btnDefault;
    TUBitBtn* btnSelectAll;
    TUBitBtn* btnDeleteAll;
    TUBitBtn* btnOk;
    TUBitBtn* btnCancel;
    // In string order: page 1's ten boxes, then six per device page.
    std::array<TUCheckBox*, RightsBoxCount> Boxes{};

    void FormShow();
    void lvOpeClick();
    void btnDefaultClick();
    void btnSelectAllClick();
    void btnDeleteAllClick();
    void btnOkClick();
    void btnCancelClick();

    RightsBoxes BoxStates() const;
    void SetBoxStates(const RightsBoxes& states);

protected:
private:
    bool HasSelection(const char* key);
};
