// The value rules every device panel shares, as plain functions: which
// fields of a value line count, scaling a raw device integer by its divisor
// into text (exactly, without the locale), the alarm class and its colour,
// the level and status words, and reading a typed decimal into the device's
// integer scale.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace panels {

// Alarm classes of a reading against its four thresholds.
constexpr int ClassNormal = 0;   // LO < value < HI
constexpr int ClassWarning = 10; // LOLO < value < HIHI
constexpr int ClassAlarm = 100;  // anything else

// A field of a value line as a number: its trimmed text as an integer other
// than -1 (the devices' "no value"); nullopt otherwise.
std::optional<qint64> FieldNumber(const QString& text);
// Field index of line split at ","; empty when the line is shorter.
QString LineField(const QStringList& fields, int index);

// raw / divisor as the shortest decimal text, computed exactly for divisors
// that are powers of ten ("12.3", "5", "-0.5", "4.35"); "." whatever the
// locale. A divisor of 1 or less gives raw itself.
QString ScaledText(qint64 raw, int divisor);
// raw / divisor with exactly `decimals` decimals ("10.0", "9.5", "-0.10").
QString FixedText(qint64 raw, int divisor, int decimals);
// 10 x log10(raw / divisor + 0.001) with two decimals: the dBm of a power in
// mW ("0.80" for 12 / 10, "-30.00" for 0).
QString DbmText(qint64 raw, int divisor);

// The class of a reading against thresholds given as texts (a text that is
// not an integer counts as -1); all comparisons strict.
int AlarmClass(const QString& hihi, const QString& hi, const QString& lo, const QString& lolo,
               qint64 value);
// Black, olive (128, 128, 0) or red (255, 0, 0).
QColor ClassColour(int alarmClass);

// The level words of RF levels: below LO, above HI, or in between (strict,
// on raw integers; a threshold that is not a number counts as -1).
enum class LevelWord { Low, High, Normal };
LevelWord RfLevelWord(qint64 value, const QString& lo, const QString& hi);
QString LevelWordText(LevelWord word);

// The status word of a discrete state: 1 normal, 2 abnormal, else empty.
QString StatusWordText(int state);

// A typed number in the device's integer scale: text x divisor, exactly.
// "4.35" with divisor 100 gives 435; a sign, blanks around and a leading or
// trailing "." are accepted; more decimals than the divisor holds, any other
// character, an empty text or a value beyond 32 bits gives nullopt. divisor
// must be a power of ten (1, 10, 100, ...).
std::optional<qint64> ParseScaledDecimal(const QString& text, int divisor);

// The decimals a power-of-ten divisor holds (10 holds 1); -1 for any other.
int DecimalsOf(int divisor);

// Why ParseScaledDecimal refused the text: true when it is a number whose
// only fault is more decimals than the divisor holds ("12.34" with 10).
bool HasTooManyDecimals(const QString& text, int divisor);

} // namespace panels
