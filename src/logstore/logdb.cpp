#include "logstore/logdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

#include <sqlite3.h>

#include "logstore/backup.h"
#include "logstore/backupworker.h"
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

int columnIndex(const LogStoreSql::Statement& st, const char* name) {
  for (int i = 0; i < st.columnCount(); ++i)
    if (st.columnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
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
  // A backup copy still reading the working database finishes before the file goes.
  WaitForBackup();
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
  WaitForBackup();
  G_Log_DB.close();
  if (!G_Log_DB_File.isEmpty()) QFile::remove(G_Log_DB_File);
  G_Log_File.clear();
  G_Log_File_Name.clear();
  LogWindowCalls::clearLogList();
  LogWindowCalls::setStartLoggingEnabled(false);
}

void DeleteRow(qint64 row) {
  if (!G_Log_DB.isSet()) return;
  sqlite3* h = LogStoreSql::handle(G_Log_DB.db());

  const qint64 key = TextForms::leadingInteger(LogWindowCalls::cell(row - 1, 0));
  const QString keyText = QString::number(key);

  LogStoreSql::Statement select(
      h, QByteArrayLiteral("SELECT ROWID, * FROM Log_DB WHERE ( Log_DB_Key ) = ?"));
  if (!select.isValid()) {
    Platform::message(QStringLiteral("Globals.DeleteRow: Record not found in Database.  Log_DB_Key = ") +
                      keyText);
    return;
  }
  select.bindInt(1, key);
  qint64 count = 0;
  QString date, time, call, freq, band;
  int rc;
  while ((rc = select.step()) == SQLITE_ROW) {
    if (count++ == 0) {
      auto text = [&](const char* column) {
        const int i = columnIndex(select, column);
        return i < 0 ? QString() : select.columnText(i);
      };
      date = text("Log_QSO_DATE");
      time = text("Log_TIME_ON");
      call = text("Log_CALL");
      freq = text("Log_FREQ");
      band = text("Log_BAND");
    }
  }
  if (rc != SQLITE_DONE) {
    Platform::message(QStringLiteral("Globals.DeleteRow: Record not found in Database.  Log_DB_Key = ") +
                      keyText);
    return;
  }
  if (count != 1) {
    Platform::message(QStringLiteral("Globals.DeleteRow: ") + QString::number(count) +
                      QStringLiteral(" Records found with Log_DB_Key = ") + keyText);
    return;
  }

  const QString shownTime = time.mid(0, 2) + u':' + time.mid(2, 2) + u':' + time.mid(4, 2) + u'Z';
  const QString place = freq.isEmpty() ? band : freq + QStringLiteral(" MHz ?");
  Platform::CustomDialog dialog;
  dialog.title = QStringLiteral("Delete Log Entry");
  dialog.icon = Platform::Icon::Question;
  dialog.message = QStringLiteral("Delete: ") + ConvertLogDateToShortDate(date) +
                   QStringLiteral(" at ") + shownTime + QStringLiteral(" with ") + call +
                   QStringLiteral(" on ") + place;
  dialog.explanation = QStringLiteral("Press \"Delete\" to Delete or \"Cancel\" to Cancel");
  dialog.buttons = {QStringLiteral("Delete"), QStringLiteral("Cancel")};
  dialog.defaultButton = 0;
  dialog.cancelButton = 1;
  if (Platform::desktop().custom(dialog) != 0) {
    Platform::message(QStringLiteral("Log Entry Deletion Cancelled"));
    LogWindowCalls::deselectAll();
    return;
  }

  QString error;
  {
    LogStoreSql::Transaction tx(h);
    bool ok = tx.begin(&error);
    if (ok) {
      LogStoreSql::Statement del(h, QByteArrayLiteral("DELETE FROM Log_DB WHERE ( Log_DB_Key ) = ?"));
      if (!del.isValid()) {
        ok = false;
        error = LogStoreSql::errorMessage(h);
      } else {
        del.bindInt(1, key);
        if (del.step() != SQLITE_DONE) {
          ok = false;
          error = LogStoreSql::errorMessage(h);
        }
      }
    }
    if (ok) ok = tx.commit(&error);
    if (!ok) {
      Platform::message(QStringLiteral("Globals.DeleteRow: Log Database Error: ") + error);
      return;
    }
  }

  BackupLogDB();
  G_Log_DB_Changed = true;
  LogWindowCalls::setSaveLogButtonsEnabled(true);
  LogWindowCalls::refillLogList();
}

}  // namespace Globals
