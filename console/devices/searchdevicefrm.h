// The address-range search ("搜索设备"): the hosts of a range that react to
// the NetBIOS scanner, marked registered or not; a double-click leads to the
// modification, the registration by address or the forced registration.
#pragma once

#include "console/devices/netscan.h"
#include "core/base/globals.h"
#include "core/ui/bform.h"

#include <QStringList>

#include <functional>
#include <memory>

class QListWidget;
class QListWidgetItem;
class QStatusBar;
class TUBitBtn;
class TUEdit;

// The record of a found host.
struct TNetNode
{
    bool Registered = false;
    QString IP;
};

// The range proposed for the bound address: its network's .1 to .254, or
// nothing (empty texts) when its network part is zero.
bool ProposedRange(const QString& localIP, QString& first, QString& last);

class TFrmSearchDevice : public TbForm
{
    Q_OBJECT
public:
    explicit TFrmSearchDevice(QWidget* parent = nullptr);
    ~TFrmSearchDevice() override;

    TUEdit* EdtFrtIP;
    TUEdit* EdtLstIP;
    TUEdit* EdtTime;
    TUBitBtn* AutoSearch;
    TUBitBtn* btnClose;
    QListWidget* LvMessage;
    QStatusBar* stbBar;

    TNbt& Scanner() { return *Nbt; }
    bool Scanning() const { return Nbt->Tag != 0; }

    void FormShow();
    void AutoSearchClick();
    void LvMessageDblClick();
    void MarkRegistered(const QString& ip);
    // The registered addresses of first's network (those HostFound marks).
    void LoadRegistered(const QString& first);
    void btnCloseClick() { close(); }

    // The scanner's reports (user-interface thread).
    void ScanProgress();
    void HostFound(const QString& ip);
    void ScanFinished();

    // The next-step windows, replaceable by tests: the modification of a
    // registered device, the registration by address, the forced one.
    std::function<void(TDeviceNode&)> OpenModify;
    std::function<void(const QString&, std::function<void(const QString&)>)> OpenManual;
    std::function<void(const QString&, std::function<void(const QString&)>)> OpenForced;

    TNetNode* NodeOf(const QListWidgetItem* item) const;

protected:
    void closeEvent(QCloseEvent* event) override;

public:
    void done(int result) override;

private:
    void ClearItems();

    std::unique_ptr<TNbt> Nbt;
    QStringList RegisteredIPs;
    int ItemCount = 0;
};
