#include "logstore/recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <functional>
#include <memory>
#include <limits>

#include "logstore/adifreader.h"
#include "logstore/adifwriter.h"
#include "logstore/backupworker.h"
#include "logstore/knownlogfile.h"
#include "logstore/logdb.h"
#include "logstore/logsource.h"
#include "logstore/logwindow.h"
#include "logstore/sqlite_util.h"
#include "platform/desktop.h"
#include "settings/globals.h"
#include "settings/settingsfile.h"

namespace Globals {

namespace {

qint64 g_recoverySerial = 0;

const QString kTakeoverError = QStringLiteral("Globals.RecoverLastLog: Database Creation Error: ");
const QString kToolsError =
    QStringLiteral("Main.ToolsRecoverFromBackup: Database Creation Error: ");

// Columns of Log_DB that a log may lack: the five the ADIF writer tests for (older logs), and
// the three it never writes.
const QStringList kOptionalColumns = {
    QStringLiteral("Log_DB_Key"),       QStringLiteral("Log_SPC"),
    QStringLiteral("Log_Mbr_QSO"),      QStringLiteral("Log_OPERATOR"),
    QStringLiteral("Log_QSL_RCVD"),     QStringLiteral("Log_QSL_SENT"),
    QStringLiteral("Log_STATION_CALLSIGN"), QStringLiteral("Log_TIME_OFF")};

// An SQLite connection opened for a recovery, removed again unless handed over.
class RecoveryConnection {
 public:
  RecoveryConnection(const QString& file, bool readOnly)
      : name_(QStringLiteral("ZORVA_RecoveryDB_%1").arg(++g_recoverySerial)) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(file);
    if (readOnly) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) error_ = db.lastError().text();
    open_ = db.isOpen();
  }
  ~RecoveryConnection() {
    if (name_.isEmpty()) return;
    { QSqlDatabase::database(name_, false).close(); }
    QSqlDatabase::removeDatabase(name_);
  }
  RecoveryConnection(const RecoveryConnection&) = delete;
  RecoveryConnection& operator=(const RecoveryConnection&) = delete;

  bool isOpen() const { return open_; }
  const QString& error() const { return error_; }
  QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
  // Gives the connection's name to its new holder; this object then no longer removes it.
  QString release() {
    QString n = name_;
    name_.clear();
    return n;
  }

 private:
  QString name_;
  QString error_;
  bool open_ = false;
};

// Checks that the database holds a Log_DB table with the columns of a log. Empty when it does,
// else why not.
QString checkLogTable(const QSqlDatabase& db, bool needKey) {
  QSqlQuery q(db);
  // Only a table qualifies: a view (or anything else) of that name would run whatever query it
  // holds each time the log is read.
  if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                             "name = 'Log_DB' COLLATE NOCASE")) ||
      !q.next())
    return q.lastError().text();
  if (q.value(0).toLongLong() == 0) return QStringLiteral("The database holds no Log_DB table.");
  q.finish();
  if (!q.exec(QStringLiteral("PRAGMA table_info(Log_DB)"))) return q.lastError().text();
  QStringList columns;
  while (q.next()) columns.append(q.value(1).toString());
  if (q.lastError().isValid()) return q.lastError().text();
  if (columns.isEmpty()) return QStringLiteral("The database holds no Log_DB table.");
  const QStringList missing = MissingLogColumns(columns, needKey);
  if (!missing.isEmpty())
    return QStringLiteral("The Log_DB table has no column ") + missing.join(QStringLiteral(", ")) +
           QStringLiteral(".");
  return {};
}

// One above the largest stored key (0 for an empty table), or false on a database error.
bool nextKey(const QSqlDatabase& db, qint64* next, QString* error) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT MAX(CAST(Log_DB_Key AS INTEGER)) FROM Log_DB")) || !q.next()) {
    *error = q.lastError().text();
    return false;
  }
  if (q.value(0).isNull()) {
    *next = 0;
  } else {
    const qint64 largest = q.value(0).toLongLong();
    *next = largest < 0 ? 0 : (largest == std::numeric_limits<qint64>::max() ? largest : largest + 1);
  }
  return true;
}

// A working database left by an earlier version may lack the call index that the searches for
// earlier contacts read. The index only speeds them up: when it cannot be made the log is taken
// over all the same.
void addCallIndex(const QSqlDatabase& db) {
  sqlite3* h = LogStoreSql::handle(db);
  LogStoreSql::Transaction tx(h);
  if (tx.begin(nullptr) &&
      LogStoreSql::exec(h, LogDbCreateCallIndexStatement().toUtf8().constData()))
    tx.commit(nullptr);
}

// `path` when nothing of that name exists (not even a link that leads nowhere), else the first
// of numbered(2), numbered(3) ... that does not exist.
QString firstFreePath(const QString& path, const std::function<QString(int)>& numbered) {
  const auto taken = [](const QString& p) {
    return QFileInfo::exists(p) || QFileInfo(p).isSymLink();
  };
  QString free = path;
  for (int n = 2; taken(free); ++n) free = numbered(n);
  return free;
}

// Where a recovered log is written: "Recovered-Log.adi" in the data folder, or the first free one
// of "Recovered-Log 2.adi", "Recovered-Log 3.adi" ... when a file of that name is there already
// (a user's log, an earlier recovery). A file the user has is never replaced.
QString recoveredLogPath() {
  const QString name = QString::fromLatin1(kRecoveredLogName);
  return firstFreePath(DataFilePath(name), [&name](int n) {
    return DataFilePath(name.chopped(4) + QStringLiteral(" %1.adi").arg(n));
  });
}

}  // namespace

QStringList MissingLogColumns(const QStringList& columns, bool needKey) {
  QStringList missing;
  for (const char* c : LogDbColumns) {
    const QString name = QString::fromLatin1(c);
    const bool required =
        !kOptionalColumns.contains(name, Qt::CaseInsensitive) ||
        (needKey && name.compare(QStringLiteral("Log_DB_Key"), Qt::CaseInsensitive) == 0);
    if (required && !columns.contains(name, Qt::CaseInsensitive)) missing.append(name);
  }
  return missing;
}

bool RecoverLastLog() {
  // Nothing may still be reading the file that is about to become the working database again.
  WaitForBackupSnapshot();
  const QString file = G_Log_DB_File;
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    Platform::message(kTakeoverError + QStringLiteral("The file ") + QDir::toNativeSeparators(file) +
                      QStringLiteral(" does not exist."));
    return false;
  }
  RecoveryConnection connection(file, false);
  if (!connection.isOpen()) {
    Platform::message(kTakeoverError + connection.error());
    return false;
  }
  QString problem = checkLogTable(connection.db(), true);
  qint64 next = 0;
  if (problem.isEmpty()) nextKey(connection.db(), &next, &problem);
  if (!problem.isEmpty()) {
    Platform::message(kTakeoverError + problem);
    return false;
  }

  addCallIndex(connection.db());
  // Which file the database was filled from, as the database itself says (the settings may still
  // name the log open before it, when the run ended between the filling and their writing), and
  // whether the filling finished at all.
  const LogSource source = ReadLogSource(connection.db());
  qint64 contacts = 0;
  if (source.state == LogSource::State::Unfinished) {
    QSqlQuery count(connection.db());
    if (count.exec(QStringLiteral("SELECT COUNT(*) FROM Log_DB")) && count.next())
      contacts = count.value(0).toLongLong();
  }
  G_Log_DB.attach(connection.release());
  G_Log_DB_DB_Key = next;
  // What the ended run knew of the file filled from is in the record it kept; where the record
  // says nothing of it, a write over the file cannot tell an outside change and keeps it first.
  const bool filled = source.state == LogSource::State::Filled;
  if (filled) RememberLogFileUnknown(source.file);
  G_Log_File = recoveredLogPath();
  G_Log_File_Name = QDir::toNativeSeparators(G_Log_File);

  if (!SaveLogFile()) {
    // The contacts exist only in the taken-over database: keep it as the open log, marked as
    // not yet saved, so that the next successful save (or Save Log As) writes them out.
    G_Log_DB_Changed = true;
    LogWindowCalls::setSaveLogButtonsEnabled(true);
    Platform::message(QStringLiteral("Globals.RecoverLastLog: The Recovered Log File could not be "
                                     "written: ") +
                      G_Log_File_Name +
                      QStringLiteral("\n\nThe recovered contacts are kept in the open log; save "
                                     "them with Save Log As."));
    return false;
  }
  QString text = QStringLiteral("A New ADIF Log File has been created using the Database from "
                                 "the previous session\n\n The Recovered Log File is: \n\n") +
                 G_Log_File_Name;
  if (filled && source.changedSince)
    text += QStringLiteral("\n\nThe contacts come from your log file:\n\n") +
            QDir::toNativeSeparators(source.file) +
            QStringLiteral("\n\nThat file holds only what was last saved to it; what was logged, "
                           "changed or deleted since is only in the Recovered Log File. To bring "
                           "your log file up to date, save the recovered log over it with File > "
                           "Save Log As.");
  else if (filled)
    text += QStringLiteral("\n\nThe contacts come from your log file:\n\n") +
            QDir::toNativeSeparators(source.file) +
            QStringLiteral("\n\nNothing was logged, changed or deleted after that file was last "
                           "read or saved: the Recovered Log File holds the same contacts.");
  else if (source.state == LogSource::State::Unfinished)
    text += QStringLiteral("\n\nThe previous session ended while a log was being opened or "
                           "created, before it had been read whole: the Recovered Log File holds "
                           "%1 and is no copy of any log file. Do not save it over a log file; "
                           "open your log again with File > Open.")
                .arg(contacts == 1 ? QStringLiteral("1 contact")
                                   : QStringLiteral("%1 contacts").arg(contacts));
  else
    text += QStringLiteral("\n\nZORVA Tallyrun cannot tell which log file the database was read "
                           "from, nor whether it was read whole: check the Recovered Log File "
                           "before you save it over a log file.");
  Platform::message(text);
  return true;
}

QString MoveAsideUnrecovered(const QString& file) {
  if (file.isEmpty() || !QFileInfo(file).isFile()) return {};
  // A transaction the ended run left unfinished is rolled back first, as any connection that may
  // write does on its first read: the moved file is then whole without its journal, and Recover
  // From Backup, which only reads, can open it. A file that is no database stays as it is.
  const QString journal = file + QStringLiteral("-journal");
  if (QFileInfo::exists(journal)) {
    RecoveryConnection settle(file, false);
    if (settle.isOpen())
      QSqlQuery(settle.db()).exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
  }
  const QString name = Backup::CopyName(QFileInfo(file).fileName() + QStringLiteral(" not recovered"),
                                        Now());
  // Moves the file (and a journal still there, when the file could not be read as a database)
  // into `folder`, made when missing; the path moved to, or empty. Two in one second keep both:
  // the later one gets a number. Nothing is moved once `givenUp` is set.
  const auto moveInto = [file, journal, name](const QString& folder,
                                              const std::atomic<bool>& givenUp) -> QString {
    if (givenUp.load() || !QDir().mkpath(folder)) return {};
    const QString target = firstFreePath(QDir(folder).filePath(name), [&](int n) {
      return QDir(folder).filePath(name.chopped(4) + QStringLiteral(" (%1).rsd").arg(n));
    });
    if (givenUp.load() || !QFile::rename(file, target)) return {};
    if (QFileInfo::exists(journal)) QFile::rename(journal, target + QStringLiteral("-journal"));
    return target;
  };
  // The Backups folder is used only when it answers in time, its look-up and the move alike (it
  // may be a link to a share that stops answering, even between the two); else the data folder.
  const QString backups = DataFilePath(QString::fromLatin1(Backup::kFolderName));
  if (Backup::LookUpFolder(backups, false) != Backup::Found::NoAnswer) {
    struct Moving {
      std::atomic<bool> givenUp{false};
      QString moved;
    };
    auto moving = std::make_shared<Moving>();
    const QString notRecovered = backups + QStringLiteral("/Not Recovered");
    if (Backup::WorkInFolder(backups, [moving, moveInto, notRecovered] {
          moving->moved = moveInto(notRecovered, moving->givenUp);
        })) {
      if (!moving->moved.isEmpty()) return moving->moved;
    } else {
      // A move that answers too late moves nothing: the file goes to the data folder instead.
      moving->givenUp = true;
      Backup::SayNotAnswering(backups);
    }
  }
  const std::atomic<bool> goOn{false};
  return moveInto(G_App_Parent, goOn);
}

bool RecoverFromBackup() {
  // A changed log reaches its own file before anything else happens; a failed save stops here.
  if (G_Log_DB_Changed && !SaveLogFile()) return false;

  Platform::FileDialog dialog;
  dialog.title = QStringLiteral("Recover ADIF From Backup Database File");
  dialog.buttonCaption = QStringLiteral("Open");
  dialog.filter = QStringLiteral("RSD (*.rsd)");
  // Where the copies are, from the start of a run on: the "Backups" folder, which also holds
  // the "Not Recovered" folder of a declined recovery. Without one, or when it does not answer
  // in time, the data folder.
  const QString backups = DataFilePath(QString::fromLatin1(Backup::kFolderName));
  dialog.folder =
      Backup::LookUpFolder(backups, false) == Backup::Found::Folder ? backups : G_App_Parent;
  const QString chosen = Platform::desktop().openFile(dialog);
  if (chosen.isEmpty()) return false;

  // The chosen copy is only read, on a connection of its own, and checked before anything of
  // the open log is touched.
  if (!QFileInfo(chosen).isFile()) {
    Platform::message(kToolsError + QStringLiteral("The file ") +
                      QDir::toNativeSeparators(chosen) + QStringLiteral(" does not exist."));
    return false;
  }
  RecoveryConnection connection(chosen, true);
  if (!connection.isOpen()) {
    Platform::message(kToolsError + connection.error());
    return false;
  }
  if (const QString problem = checkLogTable(connection.db(), false); !problem.isEmpty()) {
    Platform::message(QStringLiteral("Main.ToolsRecoverFromBackup: Not a Log Database: ") +
                      QDir::toNativeSeparators(chosen) + QStringLiteral("\n\n") + problem);
    return false;
  }

  // Write the copy out through the log writer, with the open log held aside so that a failed
  // write can put everything back as it was.
  const SqlConnection previousDb = G_Log_DB;
  const QString previousFile = G_Log_File;
  const QString previousFileName = G_Log_File_Name;
  const QString recovered = recoveredLogPath();
  G_Log_DB = SqlConnection();
  G_Log_DB.attach(connection.release());
  G_Log_File = recovered;
  G_Log_File_Name = QDir::toNativeSeparators(recovered);
  if (!SaveLogFile()) {
    G_Log_DB.close();
    G_Log_DB = previousDb;
    G_Log_File = previousFile;
    G_Log_File_Name = previousFileName;
    Platform::message(QStringLiteral("Main.ToolsRecoverFromBackup: The Recovered Log File could not "
                                     "be written: ") +
                      QDir::toNativeSeparators(recovered) +
                      QStringLiteral("\n\nThe open log has not been changed."));
    return false;
  }

  // The recovered file is written: the previous log (already saved) and the chosen copy's
  // connection give way to a new working database filled from that file.
  SqlConnection(previousDb).close();
  if (!InitializeLogDatabase()) return false;
  if (!LoadLogFile(recovered, false)) return false;
  // The settings' last log names the file whose contacts the working database holds from now on:
  // after an abnormal end the start-up tells the user which log the recovered contacts came from.
  SaveIniFile();
  // Under the reserved name the reader's caution follows; under a numbered name the user learns
  // which file holds the recovered log, and that the file of the reserved name was kept.
  if (QFileInfo(recovered).fileName() != QString::fromLatin1(kRecoveredLogName))
    Platform::message(QString::fromLatin1(kRecoveredLogName) +
                      QStringLiteral(" already exists and has been kept.\n\n The Recovered Log "
                                     "File is: \n\n") +
                      QDir::toNativeSeparators(recovered));
  return true;
}

}  // namespace Globals
