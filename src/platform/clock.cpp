#include "platform/clock.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
const Clock* installedClock = nullptr;
}

QDateTime currentUtc() {
  return installedClock ? installedClock->currentUtc() : QDateTime::currentDateTimeUtc();
}

void setClock(const Clock* c) { installedClock = c; }

QDateTime correctedUtc(double correctionHours) {
  double seconds = correctionHours * 3600.0;
  if (!std::isfinite(seconds)) seconds = 0;
  // Clamp to a range QDateTime handles (a hundred years either way).
  seconds = std::clamp(seconds, -3.2e9, 3.2e9);
  return currentUtc().toUTC().addSecs(std::llround(seconds));
}

}  // namespace Platform
