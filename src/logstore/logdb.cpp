#include "logstore/logdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

#include <sqlite3.h>

#include "logstore/backup.h"
#include "logstore/backupworker.h"
#include "logstore/logsource.h"
#include "logstore/logwindow.h"
#include "logstore/sqlite_util.h"
#include "platform/desktop.h"
#include "platform/textforms.h"
#include "rules/rules.h"
#include "settings/globals.h"

namespace Globals {

namespace {

qint64 g_connectionSerial = 0;

const QString kCreationError =
    QStringLiteral("Globals.InitializeLogDatabase: Log Database Creation Error: ");
const QString kNotConnected =
    QStringLiteral("Globals.InitializeLogDatabase: Log Database Not Connected: ");

bool failCreation(const QString& text) {
  Platform::message(text);
  G_Log_DB.close();
  LogWindowCalls::clearLogList();
  LogWindowCalls::setStartLoggingEnabled(false);
  return false;
}

}  // namespace

QString LogDbCreateTableStatement() {
  QString sql = QStringLiteral("Create Table Log_DB ( ");
  for (std::size_t i = 0; i < LogDbColumns.size(); ++i) {
    sql += QLatin1String(LogDbColumns[i]);
    sql += i == 0 ? QStringLiteral(" integer") : QStringLiteral(" VarChar");
    sql += i + 1 < LogDbColumns.size() ? QStringLiteral(", ") : QStringLiteral(" ");
  }
  sql += QStringLiteral(" )");
  return sql;
}

QString LogDbCreateIndexStatement() {
  return QStringLiteral("Create Index Log_Index on Log_DB ( Log_CALL, Log_QSO_DATE, Log_TIME_ON )");
}

QString LogDbCreateCallIndexStatement() {
  return QStringLiteral(
      "Create Index If Not Exists Log_Call_Index on Log_DB ( Log_CALL COLLATE NOCASE )");
}

QString LogDbDropCallIndexStatement() {
  return QStringLiteral("Drop Index If Exists Log_Call_Index");
}

bool InitializeLogDatabase() {
  // A backup copy still reading the working database takes its snapshot before the file goes.
  WaitForBackupSnapshot();
  // The previous log's connection goes first: its file is about to be replaced.
  G_Log_DB.close();

  if (G_App_Parent.isEmpty())
    return failCreation(kCreationError + QStringLiteral("No data folder for the log database."));
  const QString path = DataFilePath(G_Log_DB_File_Name);
  G_Log_DB_File = path;
  if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) QFile::remove(path);
  if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
    return failCreation(kCreationError + QStringLiteral("The earlier file ") +
                        QDir::toNativeSeparators(path) + QStringLiteral(" could not be deleted."));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
      return failCreation(kCreationError + file.errorString());
  }

  const QString name = QStringLiteral("ZORVA_LogDB_%1").arg(++g_connectionSerial);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open()) {
      const QString error = db.lastError().text();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(name);
      return failCreation(kNotConnected + error);
    }
  }
  G_Log_DB.attach(name);

  sqlite3* h = LogStoreSql::handle(G_Log_DB.db());
  // A page cache that holds a whole log keeps the bulk load of a large file in memory until its
  // commit; SQLite takes the memory only as the log grows.
  LogStoreSql::exec(h, "PRAGMA cache_size = -65536");
  LogStoreSql::exec(h, "PRAGMA temp_store = MEMORY");
  QString error;
  bool made = false;
  {
    LogStoreSql::Transaction tx(h);
    made = tx.begin(&error) &&
           LogStoreSql::exec(h, LogDbCreateTableStatement().toUtf8().constData(), &error) &&
           LogStoreSql::exec(h, LogDbCreateIndexStatement().toUtf8().constData(), &error) &&
           LogStoreSql::exec(h, LogDbCreateCallIndexStatement().toUtf8().constData(), &error) &&
           LogStoreSql::exec(h, LogSourceCreateTableStatement().toUtf8().constData(), &error) &&
           tx.commit(&error);
    tx.rollback();  // a no-op after the commit
  }
  // The connection closes only once the transaction has ended: ending it later would reach a
  // closed connection.
  if (!made) return failCreation(kCreationError + error);

  G_Log_DB_DB_Key = 0;
  G_Log_DB_Changed = false;
  LogWindowCalls::setMainSaveLogEnabled(false);
  return true;
}

void CloseFailedLog() {
  WaitForBackupSnapshot();
  G_Log_DB.close();
  if (!G_Log_DB_File.isEmpty()) QFile::remove(G_Log_DB_File);
  G_Log_File.clear();
  G_Log_File_Name.clear();
  LogWindowCalls::clearLogList();
  LogWindowCalls::setStartLoggingEnabled(false);
}

}  // namespace Globals
