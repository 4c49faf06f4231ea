// When the SMS driver clears the modem's message store on its own.
#pragma once

#include <QString>

#include <stdexcept>

class TTimingDelSMS
{
public:
    // currentHour: the local hour the next deletion is counted from.
    explicit TTimingDelSMS(int currentHour = -1);

    bool TimingDelSMS() const { return timingDelSMS_; }
    void SetTimingDelSMS(bool value, int currentHour = -1);
    int DelSMSInteval() const { return delSMSInteval_; }
    // 1 to 24 hours; another value throws std::invalid_argument and changes nothing.
    void SetDelSMSInteval(int value, int currentHour = -1);
    int NextDelHour() const { return nextDelHour_; }
    void SetNextDelHour(int value) { nextDelHour_ = value; }
    void Assign(const TTimingDelSMS& other);

    // The next hour on the interval's grid after currentHour (-1: the local clock).
    void Recalculate(int currentHour = -1);

private:
    bool timingDelSMS_ = true;
    int delSMSInteval_ = 12;
    int nextDelHour_ = 0;
};
