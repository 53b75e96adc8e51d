/*
 * Reads the time through one replaceable clock and shifts it by a correction that passes one
 * rounding step wherever it is used. readClockCorrection turns text into a rounded value;
 * correctedUtc rounds what it is given once more, which leaves a rounded value as it is.
 */
#include "platform/clock.h"

#include <QTimeZone>
#include <QtGlobal>

#include <cmath>

#include "platform/textforms.h"

namespace Platform {

namespace {
const Clock* installedClock = nullptr;

bool withinCorrectionRange(double hours) {
  return std::isfinite(hours) && std::fabs(hours) <= kClockCorrectionLimitHours;
}
}  // namespace

QDateTime currentUtc() {
  return installedClock ? installedClock->currentUtc() : QDateTime::currentDateTimeUtc();
}

void setClock(const Clock* c) { installedClock = c; }

double clockCorrection(double hours) {
  if (!withinCorrectionRange(hours)) return 0.0;
  // Halves round away from zero: 0.25 gives 2.5, then 3, so 0.3 hours.
  const double tenths = std::round(hours * 10.0);
  // No "-0": a correction that rounds to nothing is written "+0.0".
  return tenths == 0.0 ? 0.0 : tenths / 10.0;
}

std::optional<double> readClockCorrection(const QString& text) {
  bool ok = false;
  const double hours = TextForms::localeNumber(text, &ok);
  // The range is that of the value as typed: 24.04 is beyond a day even though it would show
  // as +24.0.
  if (!ok || !withinCorrectionRange(hours)) return std::nullopt;
  return clockCorrection(hours);
}

QDateTime correctedUtc(double correctionHours) {
  // A tenth has no exact binary form, so the product is rounded, not cut: 1.3 hours must give 4680
  // seconds, never 4679.
  const qint64 seconds = std::llround(clockCorrection(correctionHours) * 3600.0);
  return currentUtc().toUTC().addSecs(seconds);
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
QDateTime utcDateTime(QDate date, QTime time) { return QDateTime(date, time, QTimeZone::UTC); }
QDateTime utcFromMSecsSinceEpoch(qint64 msecs) {
  return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::UTC);
}
#else
QDateTime utcDateTime(QDate date, QTime time) { return QDateTime(date, time, Qt::UTC); }
QDateTime utcFromMSecsSinceEpoch(qint64 msecs) {
  return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}
#endif

}  // namespace Platform
