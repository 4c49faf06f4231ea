/*
 * Turns the poll interval and countdown into the status bar's count text and percent, and an
 * address text into its /24 broadcast form.
 */
#include "console/main/mainclock.h"

#include <QStringList>

#include <algorithm>

QString PollCountText(int intervalMs, int countdownMs)
{
    if (intervalMs <= 0)
        return QStringLiteral("0/0");
    return QString::number(std::max(0, intervalMs - countdownMs) / 1000) + QLatin1Char('/') +
           QString::number(intervalMs / 1000);
}

int PollPercent(int intervalMs, int countdownMs)
{
    if (intervalMs <= 0)
        return 100;
    // The product goes through qint64 so it cannot overflow int; 3000 of 10000 ms left gives 100 -
    // 30 = 70.
    return std::clamp(100 - int(qint64(countdownMs) * 100 / intervalMs), 0, 100);
}

QString BroadcastOf(const QString& address)
{
    QStringList parts = address.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return QStringLiteral("0.0.0.255");
    parts[3] = QStringLiteral("255");
    return parts.join(QLatin1Char('.'));
}
