// The power-supply strip of the transmitter and receiver panels: the row
// captions "名称" and "电压(V)" over five name/voltage pairs pn1/pv1 ..
// pn5/pv5, filled from supply lines "voltage,current,name".
#pragma once

#include "panels/common/thresholds.h"

#include <QStringList>

#include <array>
#include <functional>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
class QWidget;

namespace panels {

class TPowerPairs
{
public:
    static constexpr int Count = 5;

    // What a voltage shows before its threshold row is read.
    enum class Before {
        Tenths,           // voltage / 10, shortest text
        Raw,              // the raw reading
        TenthsOneDecimal, // voltage / 10 with one decimal (and one decimal after)
    };

    // Builds the group (named groupName) inside parent.
    TPowerPairs(QWidget* parent, const char* groupName);

    QGroupBox* GroupBox() const { return Box; }
    QLabel* NameLabel(int i) const { return Names[std::size_t(i)]; }
    QLineEdit* Voltage(int i) const { return Edits[std::size_t(i)]; }

    // Shows lines in the pairs by position until the first empty line; the
    // voltage of a pair with a threshold row "name='<object>'" is scaled and
    // coloured. rowsOf gives the threshold rows of supply row n (from 1).
    void Show(const QStringList& lines, Before before, const QString& object,
              const std::function<TThresholdSet(int)>& rowsOf);

private:
    QGroupBox* Box;
    std::array<QLabel*, Count> Names{};
    std::array<QLineEdit*, Count> Edits{};
};

} // namespace panels
