#include "edit/previousqsos.h"

#include "edit/showncontact.h"
#include "logstore/logdbgateway.h"

namespace Edit {

QString callStem(const QString& call) {
  const qsizetype slash = call.indexOf(u'/');
  return slash < 0 ? call : call.left(slash);
}

const std::array<QString, 6>& previousQsoHeadings() {
  static const std::array<QString, 6> headings = {
      QStringLiteral("Dupe"), QStringLiteral("Date"),  QStringLiteral("Time"),
      QStringLiteral("Call"), QStringLiteral("ZORVA"), QStringLiteral("Band")};
  return headings;
}

PreviousQsos findPreviousQsos(const QString& call, const QString& band, qint64 editedKey) {
  PreviousQsos result;
  const QString stem = callStem(call);
  if (stem.isEmpty()) return result;  // Unchanged

  result.shape = PreviousQsos::Shape::Empty;
  bool anyFound = false;
  const bool read = LogDbGateway::findCallsBeginningWith(
      stem, [&](const LogDbGateway::CallMatch& m) {
        anyFound = true;
        if (m.key == editedKey || !m.sameBaseCall) return;
        PreviousQsos::Row row;
        const QString storedBand = QString::fromUtf8(m.band).toUpper();
        row.dupe = band.compare(storedBand, Qt::CaseInsensitive) == 0;
        row.cells = {row.dupe ? QStringLiteral("DUPE") : QStringLiteral(""),
                     QString::fromUtf8(m.date).toUpper(),
                     shownTimeOfStored(QString::fromUtf8(m.timeOn)),
                     QString::fromUtf8(m.call).toUpper(),
                     QString::fromUtf8(m.zorva).toUpper(),
                     storedBand};
        result.rows.append(row);
      });
  if (!read) {
    result.rows.clear();
    return result;  // Empty
  }
  if (!anyFound) {
    result.shape = PreviousQsos::Shape::Message;
    result.message = QStringLiteral("No Log entries for ") + stem;
  } else if (result.rows.isEmpty()) {
    result.shape = PreviousQsos::Shape::Message;
    result.message = QStringLiteral("No Additional Log entries for ") + stem;
  } else {
    result.shape = PreviousQsos::Shape::Contacts;
  }
  return result;
}

}  // namespace Edit
