// Forced registration ("强制添加"): the operator states the kind and model of
// a device whose identity the station does not read. A described kind is
// read and written like a registration by address; the "other device" kind
// becomes a generic device described by an OID library file.
#pragma once

#include "console/devices/devicewindows.h"
#include "core/ui/bform.h"

#include <functional>
#include <memory>

class QPushButton;
class QRadioButton;
class TUBitBtn;
class TUComboBox;
class TUEdit;
class TregThread;

// The kind row carried by each item of the kind box.
struct trec
{
    int Id = 0;   // DevType.id
    int Kind = 0; // DevType.sortindex
    QString Label;
    QString LabelE;
};

// The models offered for a kind row (the library models for the generic
// row); nullopt-like: keep is set when the box is to be left as it is.
QStringList ModelsOfKindRow(int id, bool& keep);

class TFrmForceSearch : public TbForm
{
    Q_OBJECT
public:
    // mode 1 selects class one, anything else class two.
    explicit TFrmForceSearch(QWidget* parent = nullptr, const QString& ip = QString(),
                             int mode = 0);
    ~TFrmForceSearch() override;

    TUEdit* EdtMac;
    TUEdit* EdtAddress;
    TUEdit* EdtIP;
    TUEdit* EdtTown;
    TUBitBtn* BtnSearch;
    TUEdit* EdtDeviceName;
    TUEdit* EdtManuFacturer;
    TUComboBox* cboDeviceType;
    TUComboBox* CboDeviceModel;
    QRadioButton* RdoType1;
    QRadioButton* RdoType2;
    TUBitBtn* ForceSearch;
    TUBitBtn* btnClose;
    QPushButton* btnaddmib;

    std::function<void(const QString&)> OnDeviceAdded;
    TRoomPicker RoomPicker;
    // Starts the MIB import tool (StartOidsmith unless a test gives another).
    std::function<bool()> StartMibTool;

    bool Added() const { return AddedFlag; }
    // The generic registration under way or done (nullptr before).
    TregThread* GenericRegistration() const { return RegThread.get(); }

    void FormShow();
    void cboDeviceTypeChange();
    void BtnSearchClick();
    void ForceSearchClick();
    void test(int result, const QString& text);
    void btnaddmibClick();
    void btnCloseClick() { close(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RegisterGeneric();
    void RegisterDescribed(int kind, int mode);

    std::unique_ptr<TregThread> RegThread;
    bool AddedFlag = false;
};
