#include "logstore/logsource.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>

#include <sqlite3.h>

#include "logstore/sqlite_util.h"
#include "settings/globals.h"

namespace Globals {

namespace {

// Files recorded at most: the one filled from and the latest ones written whole.
constexpr int kRecordedFiles = 8;

// Any row stored, changed or deleted marks every recorded file as changed since, in the
// transaction of that change. Made once the log is filled, so that the rows of the filling
// reading itself pay nothing for them.
constexpr const char* kTriggers[] = {
    "Create Trigger If Not Exists Log_Source_Insert After Insert On Log_DB Begin "
    "Update Log_Source Set Source_Changed = 1 Where Source_Changed = 0; End",
    "Create Trigger If Not Exists Log_Source_Update After Update On Log_DB Begin "
    "Update Log_Source Set Source_Changed = 1 Where Source_Changed = 0; End",
    "Create Trigger If Not Exists Log_Source_Delete After Delete On Log_DB Begin "
    "Update Log_Source Set Source_Changed = 1 Where Source_Changed = 0; End",
};

bool run(sqlite3* db, const QByteArray& sql, const QByteArray& file, QString* error) {
  LogStoreSql::Statement st(db, sql);
  if (!st.isValid()) {
    *error = LogStoreSql::errorMessage(db);
    return false;
  }
  if (!file.isNull()) st.bindText(1, file);
  if (st.step() != SQLITE_DONE) {
    *error = LogStoreSql::errorMessage(db);
    return false;
  }
  return true;
}

// How a file is stored: its absolute path with "/" separators.
QByteArray storedName(const QString& file) {
  return QFileInfo(QDir::fromNativeSeparators(file)).absoluteFilePath().toUtf8();
}

}  // namespace

QString LogSourceCreateTableStatement() {
  return QStringLiteral(
      "Create Table If Not Exists Log_Source ( Source_Order integer, Source_File VarChar, "
      "Source_Changed integer )");
}

bool RecordLogSource(sqlite3* db, const QString& file, QString* error) {
  const QByteArray name = storedName(file);
  if (!run(db, LogSourceCreateTableStatement().toUtf8(), {}, error) ||
      !run(db, "Delete From Log_Source Where Source_File = ?", name, error) ||
      !run(db,
           "Insert Into Log_Source ( Source_Order, Source_File, Source_Changed ) Values ( "
           "( Select IfNull(Max(Source_Order), 0) + 1 From Log_Source ), ?, 0 )",
           name, error) ||
      !run(db,
           "Delete From Log_Source Where Source_Order <= ( Select Max(Source_Order) From "
           "Log_Source ) - " +
               QByteArray::number(kRecordedFiles),
           {}, error))
    return false;
  for (const char* trigger : kTriggers)
    if (!run(db, trigger, {}, error)) return false;
  return true;
}

qint64 OpenLogChangeCount() {
  sqlite3* db = LogStoreSql::handle(G_Log_DB.db());
  return db ? sqlite3_total_changes64(db) : -1;
}

void RecordLogFileWritten(const QString& file, qint64 changesBefore) {
  sqlite3* db = LogStoreSql::handle(G_Log_DB.db());
  if (!db || sqlite3_db_readonly(db, "main") != 0) return;
  const bool changedMeanwhile = changesBefore < 0 || sqlite3_total_changes64(db) != changesBefore;
  // A save of an unchanged log into the file it was last read from or written to changes nothing.
  if (!changedMeanwhile) {
    LogStoreSql::Statement latest(db,
                                  "Select Source_File, Source_Changed From Log_Source Order By "
                                  "Source_Order Desc Limit 1");
    if (latest.isValid() && latest.step() == SQLITE_ROW && latest.columnInt(1) == 0 &&
        latest.columnUtf8(0) == storedName(file))
      return;
  }
  LogStoreSql::Transaction tx(db);
  QString error;
  if (!tx.begin(&error) || !RecordLogSource(db, file, &error)) {
    tx.rollback();
    return;
  }
  // A change made while the log was read out may be missing from the file.
  if (changedMeanwhile && !run(db, "Update Log_Source Set Source_Changed = 1", {}, &error)) {
    tx.rollback();
    return;
  }
  tx.commit(&error);
}

LogSource ReadLogSource(const QSqlDatabase& connection) {
  LogSource source;
  sqlite3* db = LogStoreSql::handle(connection);
  if (!db) return source;
  {
    LogStoreSql::Statement table(
        db, "Select Count(*) From sqlite_master Where type = 'table' And name = 'Log_Source'");
    if (!table.isValid() || table.step() != SQLITE_ROW || table.columnInt(0) == 0) return source;
  }
  LogStoreSql::Statement latest(db,
                                "Select Source_File, Source_Changed From Log_Source Order By "
                                "Source_Order Desc Limit 1");
  if (!latest.isValid()) return source;
  const int step = latest.step();
  if (step == SQLITE_DONE) {
    source.state = LogSource::State::Unfinished;
  } else if (step == SQLITE_ROW && !latest.columnText(0).isEmpty()) {
    source.state = LogSource::State::Filled;
    source.file = latest.columnText(0);
    source.changedSince = latest.columnInt(1) != 0;
  }
  return source;
}

bool OpenLogHoldsAllOf(const QString& file) {
  sqlite3* db = LogStoreSql::handle(G_Log_DB.db());
  const QString wanted = QFileInfo(file).canonicalFilePath();
  if (!db || wanted.isEmpty()) return false;
  LogStoreSql::Statement files(db, "Select Source_File From Log_Source");
  if (!files.isValid()) return false;
  while (files.step() == SQLITE_ROW)
    if (QFileInfo(files.columnText(0)).canonicalFilePath() == wanted) return true;
  return false;
}

}  // namespace Globals
