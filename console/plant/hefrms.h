// The head-ends: the management form "HE设备管理" with the head-ends and
// their class-one devices, the add and modify forms and the head-end picker.
#pragma once

#include "console/plant/plantstore.h"
#include "core/ui/bform.h"

#include <vector>

class IPlantTreeHost;
class QAction;
class QDateTimeEdit;
class QMenu;
class QSplitter;
class QTreeWidgetItem;
class TUBitBtn;
class TUEdit;
class TUGroupBox;
class TUListview;

void FillHeadEndList(TUListview* list, const std::vector<THEBase>& rows);

class TFrmHEMan : public TbForm
{
    Q_OBJECT
public:
    explicit TFrmHEMan(QWidget* parent = nullptr, IPlantTreeHost* trees = nullptr);

    TUListview* LvHE;
    QSplitter* Splitter1;
    TUListview* LvDevice;
    TUBitBtn* BtnAdd;
    TUBitBtn* BtnAddImage;
    TUBitBtn* BtnQuery;
    TUBitBtn* BtnQueryImage;
    TUBitBtn* BtnModify;
    TUBitBtn* BtnModifyImage;
    TUBitBtn* BtnDelete;
    TUBitBtn* BtnClose;
    QMenu* pmMenu;
    QAction* pmHEAdd;
    QAction* pmAddDevice;
    QAction* pmHEModify;
    QAction* pmDeviceModify;
    QAction* pmHEQuery;
    QAction* pmDeviceQuery;

    void FormShow();
    void LoadHeadEnds();
    // The class-one devices, at ip only when it is not empty.
    void LoadDevices(const QString& ip = {});
    void LvHEClick();
    void BtnAddClick();
    void pmAddDeviceClick();
    void LvHEDblClick();
    void LvDeviceDblClick();
    void BtnDeleteClick();
    void BtnQueryClick();
    void pmDeviceQueryClick();
    // The menu showing only the two entries of a small button.
    void PopupFor(QAction* first, QAction* second, QWidget* at);

protected:
private:
    void FillDevices(const std::vector<TPlantDevice>& rows, bool english);
    void RewriteDeviceRow(QTreeWidgetItem* item, const TDeviceNode& device);
    IPlantTreeHost* Trees;
    bool MayChange = true;
};

// The components of the add and modify forms.
class TFrmHEEdit : public TbForm
{
    Q_OBJECT
public:
    TUEdit* EdtHEIP;
    TUEdit* EdtHEName;
    TUEdit* EdtAddress;
    QDateTimeEdit* calDateTime;
    TUBitBtn* BtnOK;
    TUBitBtn* BtnCancel;

    virtual void BtnOKClick() = 0;
    bool Done() const { return Changed; }

protected:
    TFrmHEEdit(QWidget* parent, const char* name, const QString& caption, const QString& nameLabel);
    // The typed head-end (trimmed texts, the picker's date-time).
    THEBase Typed() const;
    bool Changed = false;
};

class TFrmHEAdd : public TFrmHEEdit
{
    Q_OBJECT
public:
    explicit TFrmHEAdd(QWidget* parent = nullptr);
    void BtnOKClick() override;
};

class TFrmHEModify : public TFrmHEEdit
{
    Q_OBJECT
public:
    TFrmHEModify(QWidget* parent, const THEBase& he);
    void BtnOKClick() override;

private:
    THEBase HE;
};

class TFrmHEQuery : public TbForm
{
    Q_OBJECT
public:
    TFrmHEQuery(QWidget* parent, std::vector<THEBase>& chosen);

    TUGroupBox* GroupBox1;
    TUEdit* EdtHEIP;
    TUEdit* EdtHEName;
    TUEdit* EdtAddress;
    TUBitBtn* BtnQuery;
    TUBitBtn* BtnSelect;
    TUBitBtn* BtnClose;
    TUGroupBox* GroupBox2;
    TUListview* LvResult;

    void BtnQueryClick();
    void BtnSelectClick();
    bool Chosen() const { return WasChosen; }

private:
    std::vector<THEBase>& Result;
    bool WasChosen = false;
};
