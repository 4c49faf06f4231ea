// The panel of the external-modulation optical transmitter (kind 7): the
// module's RF input as a level word, its laser values and settings, up to
// five power supplies and the internal temperature; after each poll it keeps
// the device's trap receiver addresses in the station database.
#pragma once

#include "panels/common/laserpanel.h"
#include "panels/common/trapreceivers.h"

class TFmeOtx : public panels::TLaserPanel
{
    Q_OBJECT
public:
    explicit TFmeOtx(QWidget* owner = nullptr);

    void ShowDeviceData(const TMainNode& node, const QString& temperature,
                        const QStringList& modules, const QStringList& fans,
                        const QStringList& power);

    void ShowJobResult() override;

    TUEdit *edt_agc, *edt_sbs, *edt_omi, *edt_temp;
    QFrame* Panel2;
    const panels::TTrapReceiverStore& TrapReceivers() const { return Receivers; }

protected:
    void ShowPoll(const panels::TPollSnapshot& poll) override;

private:
    void ShowModule(const QString& line);
    void ShowTemperature(const QString& text);

    panels::TTrapReceiverStore Receivers;
};
