#pragma once
#include <QDateTime>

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

// The UTC time shifted by a clock correction in hours (any value, also beyond +-14 h), as UTC
// wall-clock time: the program's "now".
QDateTime correctedUtc(double correctionHours);

}  // namespace Platform
