/*
 * Runs one SELECT over Log_DB and hands out its rows one at a time. The constructor prepares it
 * and maps each requested name to a result column. next() must return true before the getters read
 * a row through that map.
 */
#include "logstore/logrows.h"

#include <sqlite3.h>

#include "settings/globals.h"

namespace LogDbGateway {

QByteArray logRowsQuery(const QStringList& columns, RowOrder order) {
  return "SELECT " + columns.join(QStringLiteral(", ")).toUtf8() + " FROM Log_DB ORDER BY " +
         (order == RowOrder::DateAndTime ? "Log_QSO_DATE, Log_TIME_ON, ROWID" : "ROWID");
}

LogRows::LogRows(const QStringList& columns, RowOrder order)
    : db_(Globals::G_Log_DB.isSet() ? LogStoreSql::handle(Globals::G_Log_DB.db()) : nullptr),
      statement_(db_, logRowsQuery(columns, order)) {
  if (!statement_.isValid()) {
    error_ = db_ ? LogStoreSql::errorMessage(db_) : QStringLiteral("No Log Database");
    return;
  }
  const int n = statement_.columnCount();
  for (const QString& wanted : columns) {
    int found = -1;
    // The first match wins: requesting A, B, A fills index_ with 0, 1, 0.
    for (int c = 0; c < n && found < 0; ++c)
      if (QString::fromUtf8(statement_.columnName(c)).compare(wanted, Qt::CaseInsensitive) == 0)
        found = c;
    if (found < 0) {
      error_ = QStringLiteral("no such column: ") + wanted;
      return;
    }
    index_.push_back(found);
  }
  valid_ = true;
}

bool LogRows::next() {
  // A failed statement is not stepped again, since SQLite could restart it from the first row.
  if (!valid_ || failed_) return false;
  const int rc = statement_.step();
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    failed_ = true;
    error_ = LogStoreSql::errorMessage(db_);
  }
  return false;
}

}  // namespace LogDbGateway
