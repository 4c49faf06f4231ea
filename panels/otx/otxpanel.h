// The panel of the external-modulation optical transmitter (kind 7): the
// module's RF input as a level word, its laser values and settings, up to
// five power supplies and the internal temperature; after each poll it keeps
// the device's trap receiver addresses in the station database.
#pragma once

#include "panels/common/devicepanel.h"
#include "panels/common/powerpairs.h"
#include "panels/common/trapreceivers.h"

#include <memory>

#include "core/ui/uedit.h"
#include <QLabel>

class TFmeOtx : public panels::TDevicePanel
{
    Q_OBJECT
public:
    explicit TFmeOtx(QWidget* owner = nullptr);

    void ShowDeviceData(const TMainNode& node, const QString& temperature,
                        const QStringList& modules, const QStringList& fans,
                        const QStringList& power);

    QLabel* Picture() const override { return Image1; }
    void ShowJobResult() override;

    TUEdit *m_inlevel, *m_optcurrent, *m_optpower, *m_opt_temp, *m_tec;
    TUEdit *edt_agc, *edt_sbs, *edt_omi, *edt_temp;
    QFrame* Panel2;
    panels::TPowerPairs* Power() const { return Pairs.get(); }
    const panels::TTrapReceiverStore& TrapReceivers() const { return Receivers; }

protected:
    void ShowPoll(const panels::TPollSnapshot& poll) override;

private:
    void ShowModule(const QString& line);
    void ShowTemperature(const QString& text);

    QLabel* Image1;
    std::unique_ptr<panels::TPowerPairs> Pairs;
    panels::TTrapReceiverStore Receivers;
};
