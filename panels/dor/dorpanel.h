// The panel of the downstream optical receiver (kind 9): up to four optical
// inputs in mW and dBm, four RF outputs as level words, four return-path
// transmitters, five power supplies and the internal temperature.
#pragma once

#include "panels/common/devicepanel.h"
#include "panels/common/powerpairs.h"

#include <array>
#include <memory>

#include "core/ui/uedit.h"
#include <QLabel>

class TFmeDorJXN : public panels::TDevicePanel
{
    Q_OBJECT
public:
    static constexpr int Rows = 4;

    explicit TFmeDorJXN(QWidget* owner = nullptr);

    void ShowDeviceData(const TMainNode& node, const QString& temperature,
                        const QStringList& inputs, const QStringList& outputs,
                        const QStringList& power, const QStringList& returns);

    QLabel* Picture() const override { return Image1; }
    void ShowJobResult() override;

    std::array<TUEdit*, Rows> m_ipt_mw{}, m_ipt_dbm{}, level{}, rpower{}, rbias{};
    std::array<QLabel*, Rows> equals{};
    QFrame *inputfram, *outputfram, *Panel1;
    QWidget* returnfram;
    TUEdit* edt_temp;
    panels::TPowerPairs* Power() const { return Pairs.get(); }

protected:
    void ShowPoll(const panels::TPollSnapshot& poll) override;

private:
    void ShowInputs(const QStringList& lines);
    void ShowOutputs(const QStringList& lines);
    void ShowReturns(const QStringList& lines);
    void ShowTemperature(const QString& text);

    QLabel* Image1;
    std::unique_ptr<panels::TPowerPairs> Pairs;
};
