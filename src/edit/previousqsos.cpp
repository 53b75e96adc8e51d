/*
 * Runs one query over the open log and sorts its outcome into the shapes the list can show. SQL
 * picks the calls that begin with the stem, and the loop then drops the edited contact and calls
 * with a longer stem. The shape is set to Empty before the first step that can fail, so an early
 * return needs no clean-up, and it becomes Message or Contacts only after the whole result has
 * been read.
 */
#include "edit/previousqsos.h"

#include <sqlite3.h>

#include "edit/showncontact.h"
#include "logstore/sqlite_util.h"
#include "settings/globals.h"

namespace Edit {

namespace {

// The stem as a LIKE pattern for "begins with": the wildcards and the escape character itself
// are escaped, so a call holding "_" or "%" matches only itself.
QString beginsWithPattern(const QString& stem) {
  QString pattern;
  pattern.reserve(stem.size() + 2);
  for (QChar c : stem) {
    // For example, "A_1" becomes "A\_1%".
    if (c == u'%' || c == u'_' || c == u'\\') pattern += u'\\';
    pattern += c;
  }
  return pattern + u'%';
}

}  // namespace

QString callStem(const QString& call) {
  // "W1AW/P" gives "W1AW", and "F/W1AW" gives "F".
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
  if (!Globals::G_Log_DB.isSet()) return result;
  sqlite3* h = LogStoreSql::handle(Globals::G_Log_DB.db());
  LogStoreSql::Statement st(
      h, QByteArrayLiteral("SELECT Log_DB_Key, Log_QSO_DATE, Log_TIME_ON, Log_CALL, Log_ZORVA, "
                           "Log_BAND FROM Log_DB WHERE Log_CALL LIKE ? ESCAPE '\\' "
                           "ORDER BY Log_QSO_DATE DESC, Log_TIME_ON DESC"));
  if (!st.isValid()) return result;
  // Parameters count from 1, the columns read below from 0.
  st.bindText(1, beginsWithPattern(stem).toUtf8());

  bool anyFound = false;
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    // Set before the filters, so a log holding just the edited contact gives "No Additional Log
    // entries".
    anyFound = true;
    if (st.columnInt(0) == editedKey) continue;
    const QString storedCall = st.columnText(3).toUpper();
    // For stem "W1A" the pattern also lets "W1AW" through, which is dropped here.
    if (callStem(storedCall).compare(stem, Qt::CaseInsensitive) != 0) continue;
    PreviousQsos::Row row;
    const QString storedBand = st.columnText(5).toUpper();
    row.dupe = band.compare(storedBand, Qt::CaseInsensitive) == 0;
    // The cells follow the order of previousQsoHeadings.
    row.cells = {row.dupe ? QStringLiteral("DUPE") : QStringLiteral(""),
                 st.columnText(1).toUpper(),
                 shownTimeOfStored(st.columnText(2)),
                 storedCall,
                 st.columnText(4).toUpper(),
                 storedBand};
    result.rows.append(row);
  }
  // The loop also ends on an error, and rows read until then are discarded rather than shown as a
  // complete list.
  if (rc != SQLITE_DONE) {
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
