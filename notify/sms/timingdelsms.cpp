/*
 * Holds the automatic-deletion switch, its interval in hours and the hour the next deletion is
 * due. Every setter except SetNextDelHour recomputes that hour from the given hour or the local
 * clock.
 */
#include "notify/sms/timingdelsms.h"

#include "core/base/texts.h"

#include <QTime>

TTimingDelSMS::TTimingDelSMS(int currentHour)
{
    Recalculate(currentHour);
}

void TTimingDelSMS::Recalculate(int currentHour)
{
    const int hour = currentHour < 0 ? QTime::currentTime().hour() : currentHour;
    // The next multiple of the interval after hour, wrapped at 24. With interval 12, hour 13 gives
    // 12*2%24=0 and hour 5 gives 12. With interval 5, hour 22 gives 25%24=1.
    nextDelHour_ = delSMSInteval_ * (hour / delSMSInteval_ + 1) % 24;
}

void TTimingDelSMS::SetTimingDelSMS(bool value, int currentHour)
{
    timingDelSMS_ = value;
    Recalculate(currentHour);
}

void TTimingDelSMS::SetDelSMSInteval(int value, int currentHour)
{
    // The value is checked before anything is assigned, so a rejected value leaves every field as
    // it was.
    if (value < 1 || value > 24)
        throw std::invalid_argument(
            GetUserMessage(QStringLiteral("sms_delinterval_range"),
                           QStringLiteral("短信清理周期应该设置在1~24小时之间！"))
                .toStdString());
    delSMSInteval_ = value;
    Recalculate(currentHour);
}

void TTimingDelSMS::Assign(const TTimingDelSMS& other)
{
    timingDelSMS_ = other.timingDelSMS_;
    delSMSInteval_ = other.delSMSInteval_;
    // The due hour is copied, not recomputed.
    nextDelHour_ = other.nextDelHour_;
}
