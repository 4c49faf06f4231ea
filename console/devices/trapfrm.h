// The trap receivers of one device ("Trap设置"): the station's copy in a
// grid; OK sets every row on the device and then stores the copy.
#pragma once

#include "console/devices/traprows.h"
#include "core/ui/bform.h"

class QStandardItemModel;
class TUBitBtn;
class TUDBGrid;

class TFrmTrap : public TbForm
{
    Q_OBJECT
public:
    TFrmTrap(QWidget* parent, const QString& ip, const QString& community, int deviceId);

    TUDBGrid* grdTrap;
    TUBitBtn* BtnOk;
    TUBitBtn* BtnCancel;
    QStandardItemModel* cdsTrapResult; // the grid's rows

    // Grid columns of cdsTrapResult.
    enum Column { ColIndex, ColIP, ColCommunity, ColStatus };

    void FormShow();
    void BtnOkClick();
    void BtnCancelClick() { close(); }

    // The grid's rows as records.
    std::vector<TTrapRecord> Records() const;

protected:
private:
    // A community typed into the grid that cannot be stored goes back.
    void CheckCommunityCell(int row, int column);

    QString DeviceIP;
    QString DeviceCommunity;
    int DeviceId;
    bool Restoring = false;
    QStringList Communities; // the last accepted community of each row
};
