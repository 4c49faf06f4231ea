// The operator search dialog ("查询操作员信息"): finds live operators by name,
// true name or contact and hands the chosen ones to its creator's table.
#pragma once

#include "core/base/globals.h"
#include "core/ui/bform.h"

#include <vector>

class TUEdit;
class TUCheckBox;
class TUBitBtn;
class TUListview;

class TFrmOpeSearch : public TbForm
{
    Q_OBJECT
public:
    // Chosen operators are appended to table.
    TFrmOpeSearch(QWidget* parent, std::vector<TFRecNode>& table);

    TUEdit* edtOpeName;
    TUEdit* edtOpeTrueName;
    TUEdit* edtOpeLink;
    TUCheckBox* chkOpeName;
    TUCheckBox* chkOpeTrueName;
    TUCheckBox* chkOpeLink;
    TUListview* lvOpe;
    TUBitBtn* btnSearch;
    TUBitBtn* btnSelect;
    TUBitBtn* btnCancel;

    bool Chosen() const { return ChoiceMade; }

    void btnSearchClick();
    void btnSelectClick();
    void lvOpeDblClick() { btnSelectClick(); }
    void btnCancelClick();

private:
    std::vector<TFRecNode>& Table;
    bool ChoiceMade = false;
};
