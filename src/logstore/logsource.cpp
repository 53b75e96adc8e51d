#include "logstore/logsource.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>

#include <sqlite3.h>

#include "logstore/sqlite_util.h"
#include "platform/desktop.h"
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

namespace {

// A record of a file written that could not be written rides along with the next change of the
// log: the file goes into a table of the connection's own (kept in memory, so that it can be made
// when the database itself takes no write), and triggers of the connection's own record it,
// marked as changed since, in the transaction of that change. Until then nothing changed after
// the file was written, and what the database says of its files holds as it did before.
constexpr const char* kPendingTable =
    "Create Temp Table If Not Exists Log_Source_Pending ( Pending_File VarChar )";
constexpr const char* kPendingTriggers[] = {"Insert", "Update", "Delete"};

// (Inside a trigger a table written is named without its database: Log_Source is the database's
// own, Log_Source_Pending the connection's.)
QByteArray pendingTrigger(const char* event) {
  return QByteArray("Create Temp Trigger If Not Exists Log_Source_Pending_") + event +
         " After " + event +
         " On main.Log_DB When Exists ( Select 1 From temp.Log_Source_Pending ) Begin "
         "Delete From Log_Source Where Source_File In ( Select Pending_File From "
         "temp.Log_Source_Pending ); "
         "Insert Into Log_Source ( Source_Order, Source_File, Source_Changed ) Select ( "
         "Select IfNull(Max(Source_Order), 0) + 1 From main.Log_Source ), Pending_File, 1 From "
         "temp.Log_Source_Pending; "
         "Delete From Log_Source_Pending; End";
}

// Leaves `file` to be recorded with the next change of the log. False when even that failed, or
// when the database has no record to add it to (made by a program that kept none).
bool leaveForTheNextChange(sqlite3* db, const QByteArray& file, QString* error) {
  {
    LogStoreSql::Statement table(
        db, "Select Count(*) From main.sqlite_master Where type = 'table' And name = 'Log_Source'");
    if (!table.isValid() || table.step() != SQLITE_ROW || table.columnInt(0) == 0) return false;
  }
  if (!run(db, kPendingTable, {}, error) || !run(db, "Delete From temp.Log_Source_Pending", {}, error) ||
      !run(db, "Insert Into temp.Log_Source_Pending ( Pending_File ) Values ( ? )", file, error))
    return false;
  for (const char* event : kPendingTriggers)
    if (!run(db, pendingTrigger(event), {}, error)) return false;
  return true;
}

// Forgets a record left for the next change: a later record replaces it.
void dropPending(sqlite3* db) {
  LogStoreSql::Statement table(
      db, "Select Count(*) From sqlite_temp_master Where type = 'table' And name = "
          "'Log_Source_Pending'");
  if (table.isValid() && table.step() == SQLITE_ROW && table.columnInt(0) > 0)
    LogStoreSql::exec(db, "Delete From temp.Log_Source_Pending");
}

// Writes the record of `file`: false, with the database's message, when it could not be written.
bool writeRecord(sqlite3* db, const QString& file, bool changedMeanwhile, QString* error) {
  LogStoreSql::Transaction tx(db);
  if (!tx.begin(error) || !RecordLogSource(db, file, error) ||
      // A change made while the log was read out may be missing from the file.
      (changedMeanwhile && !run(db, "Update Log_Source Set Source_Changed = 1", {}, error)) ||
      !tx.commit(error)) {
    tx.rollback();
    return false;
  }
  return true;
}

}  // namespace

bool RecordLogFileWritten(const QString& file, qint64 changesBefore) {
  sqlite3* db = LogStoreSql::handle(G_Log_DB.db());
  if (!db || sqlite3_db_readonly(db, "main") != 0) return true;
  const bool changedMeanwhile = changesBefore < 0 || sqlite3_total_changes64(db) != changesBefore;
  // A save of an unchanged log into the file it was last read from or written to changes nothing.
  if (!changedMeanwhile) {
    LogStoreSql::Statement latest(db,
                                  "Select Source_File, Source_Changed From Log_Source Order By "
                                  "Source_Order Desc Limit 1");
    if (latest.isValid() && latest.step() == SQLITE_ROW && latest.columnInt(1) == 0 &&
        latest.columnUtf8(0) == storedName(file)) {
      dropPending(db);
      return true;
    }
  }
  // A database held for a moment by another reader is tried again a few times.
  QString error;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (writeRecord(db, file, changedMeanwhile, &error)) {
      dropPending(db);
      return true;
    }
    if (LogStoreSql::refusalOf(error) != LogStoreSql::Refusal::Busy) break;
    sqlite3_sleep(100);
  }
  // Carried by the next change, which is the first moment it can matter; said only when even
  // that cannot be arranged.
  QString pendingError;
  if (leaveForTheNextChange(db, storedName(file), &pendingError)) return false;
  Platform::message(
      QStringLiteral("Globals.SaveLogFile: The log has been saved to ") +
          QDir::toNativeSeparators(file) +
          QStringLiteral(", but the working database could not record it: ") + error +
          QStringLiteral("\n\nShould ZORVA Tallyrun end abnormally, the recovery may not name "
                         "this file: check the recovered log before you save it over a log file."),
      Platform::Icon::Warning);
  return false;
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
