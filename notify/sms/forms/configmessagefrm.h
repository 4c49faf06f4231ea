// The SMS alarm settings window: the modem's port and bit rate and their
// test, the devices and their modules, and the people each module's alarms
// are sent to. While it is open, alarm short messages are paused (SMSEnabled
// off, the modem released) and given back when it closes.
//
// Open it with OpenConfigMessage(owner, host): the host gives the main
// window's signal port, the modem driver and its CloseSMSModem.
#pragma once

#include "core/base/globals.h"
#include "core/ui/bform.h"

#include <functional>
#include <memory>

class ISerialDevices;
class QFrame;
class QTreeWidgetItem;
class TComPort;
class TSMSComm;
class TUBitBtn;
class TUComboBox;
class TUGroupBox;
class TUListview;
class TULabel;

// What the window uses of the main window; each part may be missing.
struct TSmsSettingsHost
{
    TComPort* SignalPort = nullptr; // msCommSignal
    TSMSComm* Modem = nullptr;      // takes the port and rate that opened
    std::function<void()> CloseSMSModem;
    // The serial devices offered and checked; the machine's when missing.
    const ISerialDevices* SerialDevices = nullptr;
};

class TFrmConfigMessage : public TbForm
{
    Q_OBJECT
public:
    TFrmConfigMessage(QWidget* parent, const TSmsSettingsHost& host);
    ~TFrmConfigMessage() override;

    TULabel* lblCom;
    TUComboBox* cboCom;
    TULabel* lblBandRate;
    TUComboBox* cboBandRate;
    QFrame* spColor;
    TUBitBtn* btnOpenClose;
    TUBitBtn* btnClose;
    TUGroupBox* grpDevice;
    TUComboBox* cboDevice;
    TUListview* lvDevice;
    TUGroupBox* gpbPhone;
    TUBitBtn* btnConfig;
    TUBitBtn* btnAddNew;
    TUBitBtn* btnModify;
    TUBitBtn* btnDelete;
    TUBitBtn* btnSetting;
    TUListview* lvPhone;

    bool PortOpen() const { return PortOpenFlag; }

    // Handlers, callable from tests.
    void OpenPort();
    void ClosePort();
    void btnOpenCloseClick();
    void cboComChange();
    // A port typed into cboCom: taken when it names a serial device.
    void cboComTyped();
    void cboBandRateChange();
    void cboDeviceChange();
    void lvDeviceClick();
    void btnAddNewClick();
    void btnModifyClick();
    void btnDeleteClick();
    void btnSettingClick();
    void btnConfigClick();

    // The recipient and rule forms opened from here; tests replace them.
    std::function<bool(const TObjAlarmModule&)> OpenNewRecipient;
    std::function<bool(const TObjAlarmOpe&, const TObjAlarmModule&)> OpenModifyRecipient;
    std::function<void()> OpenRules;

protected:
    void FormClose() override;
    // Enter in the port box takes the port typed and presses no button.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWidgets();
    void LayOutWidgets();
    void ConnectWidgets();
    void TakeOverModem();
    void ShowPortState(bool open);
    void LoadRecipients();
    const TObjAlarmModule* SelectedModule() const;
    // Selects the item with this text; false when none has it.
    static bool SelectText(TUComboBox* combo, const QString& text);

    TULabel* lblDevice = nullptr;
    TSmsSettingsHost Host;
    std::unique_ptr<ISerialDevices> MachineDevices;
    bool PortOpenFlag = false;
    bool KeptSMSEnabled = false;
    bool Restored = false;
    bool Loading = true;
    bool Typing = false;
};

// Shows the window modally over owner.
void OpenConfigMessage(QWidget* owner, const TSmsSettingsHost& host);
