#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

namespace Platform {

// Source of the current UTC time; tests install a fixed one.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime currentUtc() const = 0;
};

// The current UTC time from the installed clock (the system clock until one is installed).
QDateTime currentUtc();
// Installs `c` (not owned); nullptr goes back to the system clock.
void setClock(const Clock* c);

// A clock correction is a finite number of hours from -24 to +24. It is held, shown, stored and
// applied to a tenth of an hour (six minutes), the one decimal of its "+0.0" form, so that the
// correction window, the settings file and the program's "now" always agree.
inline constexpr double kClockCorrectionLimitHours = 24.0;

// The correction in force for a held value: the value rounded to a tenth of an hour, or 0 (no
// correction) when it is not finite or lies beyond 24 hours either way.
double clockCorrection(double hours);

// A typed or stored correction: the whole text (blanks around it ignored, a leading "+"
// accepted, "." or "," as the decimal mark) as a number of hours from -24 to +24, rounded to a
// tenth of an hour; nothing when the text is empty, not a number, not finite or out of range.
std::optional<double> readClockCorrection(const QString& text);

// The UTC time shifted by clockCorrection(correctionHours), as UTC wall-clock time (also beyond
// the +-14 hours of a time zone): the program's "now".
QDateTime correctedUtc(double correctionHours);

// A UTC date and time of day, and a count of milliseconds since 1970-01-01 00:00 UTC, as moments
// in UTC (timeSpec() Qt::UTC) on every Qt the program builds with: Qt 6.4 has no UTC QTimeZone
// that is not a named zone, and later versions deprecate making one from a Qt::TimeSpec.
QDateTime utcDateTime(QDate date, QTime time);
QDateTime utcFromMSecsSinceEpoch(qint64 msecs);

}  // namespace Platform
