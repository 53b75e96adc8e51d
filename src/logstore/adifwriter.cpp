#include "logstore/adifwriter.h"

#include <QDir>
#include <QFileInfo>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <sqlite3.h>

#include "logstore/adif_common.h"
#include "logstore/backup.h"
#include "logstore/knownlogfile.h"
#include "logstore/logsource.h"
#include "logstore/logwindow.h"
#include "logstore/originals.h"
#include "logstore/sqlite_util.h"
#include "safesave/atomicfile.h"
#include "platform/desktop.h"
#include "settings/globals.h"

namespace Globals {

namespace {

constexpr qsizetype kFlushSize = 1 << 20;

// The path a file name stands for, with links and "." / ".." resolved as far as it exists.
QString normalPath(const QString& path) {
  const QFileInfo fi(path);
  if (fi.exists()) return fi.canonicalFilePath();
  const QString dir = QFileInfo(fi.absolutePath()).canonicalFilePath();
  return (dir.isEmpty() ? QDir::cleanPath(fi.absolutePath()) : dir) + u'/' + fi.fileName();
}

// Writes the blocks handed to it to the file, in order, on a thread of its own, so that the
// next block is made while one is written (and taken into `content`, when given).
class BlockPipe {
 public:
  // Each of the two blocks in turn, the one made and the one written, keeps `room`.
  BlockPipe(SafeSave::AtomicFile& out, ContentFingerprint* content, qsizetype room)
      : out_(out), content_(content) {
    pending_.reserve(room);
    thread_ = std::thread([this] { run(); });
  }
  ~BlockPipe() { finish(); }
  BlockPipe(const BlockPipe&) = delete;
  BlockPipe& operator=(const BlockPipe&) = delete;

  // Hands `block` over to be written after those before it; `block` comes back empty, keeping
  // room of its own. False once a write failed (the file's reason is in its errorString()).
  bool hand(QByteArray& block) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    if (failed_) return false;
    std::swap(block, pending_);
    busy_ = true;
    changed_.notify_all();
    return true;
  }
  // Waits until every block handed over is written. False when a write failed.
  bool finish() {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !busy_; });
      done_ = true;
      changed_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
    return !failed_;
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return busy_ || done_; });
      if (!busy_) return;
      // The block is this thread's alone until busy_ is cleared.
      lock.unlock();
      if (content_) content_->add(pending_);
      const bool ok = out_.write(pending_);
      pending_.resize(0);  // keeps the room
      lock.lock();
      if (!ok) failed_ = true;
      busy_ = false;
      changed_.notify_all();
    }
  }

  SafeSave::AtomicFile& out_;
  ContentFingerprint* const content_;
  std::mutex mutex_;
  std::condition_variable changed_;
  QByteArray pending_;
  bool busy_ = false, done_ = false, failed_ = false;
  std::thread thread_;
};

// One ADIF file as both writers make it: the header, then the block of every row that `query`
// yields, written atomically (a temporary file renamed over the old one at the end).
struct AdifFile {
  QString path;
  QString firstLine;    // header line 1
  qint64 recordCount;   // header line 9
  QDateTime now;        // header line 8
  QString dbError;      // the start of a message about the database
  QString writeError;   // the start of a message about the file
  bool everyRowCounted; // the query must yield exactly recordCount rows
};

// False when the query or the file failed, the message said through `keeper` (shown once the
// write is over); the old file is then left as it was. Right before the rename the keeper looks
// at the old file again. `content`, when given, takes in every byte written.
bool writeAdifFile(sqlite3* db, const QByteArray& query, const AdifFile& file,
                   OriginalKeeper& keeper, ContentFingerprint* content = nullptr) {
  LogStoreSql::Statement rows(db, query);
  if (!rows.isValid()) {
    keeper.say(file.dbError + LogStoreSql::errorMessage(db));
    return false;
  }
  Adif::BlockWriter writer;
  QString missing;
  if (!writer.resolve(rows, &missing)) {
    keeper.say(file.dbError + QStringLiteral("Log_DB has no column ") + missing);
    return false;
  }

  // Unbuffered, and written in pieces: a short write on a full disk is seen at once.
  SafeSave::AtomicFile out(file.path);
  if (!out.open()) {
    keeper.say(file.writeError + out.errorString());
    return false;
  }
  QByteArray buffer = Adif::header(file.firstLine, file.recordCount,
                                   QDir::toNativeSeparators(file.path), file.now);
  buffer.reserve(kFlushSize + 4096);
  int rc;
  qint64 written = 0;
  bool ok = true;
  {
    BlockPipe pipe(out, content, buffer.capacity());
    while ((rc = rows.step()) == SQLITE_ROW) {
      writer.append(rows, buffer);
      ++written;
      if (buffer.size() >= kFlushSize && !pipe.hand(buffer)) {
        ok = false;
        break;
      }
    }
    // The last block, however short: a log without contacts still writes its header.
    ok = ok && rc == SQLITE_DONE && pipe.hand(buffer);
    ok = pipe.finish() && ok;
  }
  if (out.isOpen() && rc != SQLITE_ROW && rc != SQLITE_DONE) {
    out.cancel();
    keeper.say(file.dbError + LogStoreSql::errorMessage(db));
    return false;
  }
  if (ok && file.everyRowCounted && written != file.recordCount) {
    out.cancel();
    keeper.say(file.dbError + QStringLiteral("the log changed while it was being written"));
    return false;
  }
  const auto lookAgain = [&keeper](QString* reason) { return keeper.lookAgain(reason); };
  if (!ok || !out.commit(lookAgain)) {
    keeper.say(file.writeError + out.errorString());
    return false;
  }
  return true;
}

// Writes the rows of `keys` (the key texts of the selected list rows, in list order) to `chosen`.
// False when something failed, the message said through `keeper`; the old file, if any, is then
// left as it was.
bool writeSelectedRows(const QStringList& keys, const QString& chosen, const QString& caller,
                       const QDateTime& now, OriginalKeeper& keeper) {
  const QString dbError = caller + QStringLiteral(": Log Database Error: ");
  sqlite3* db = LogStoreSql::handle(G_Log_DB.db());

  // The keys go into a scratch table with their place in the list. One statement finds the row
  // of every key in one pass over the log (one of them, should two share a key); one query
  // then reads the rows in list order. The scratch rows live only in this transaction, which is
  // rolled back: the log is only read.
  QString error;
  LogStoreSql::Transaction tx(db);
  if (!tx.begin(&error) ||
      !LogStoreSql::exec(db, "CREATE TEMP TABLE IF NOT EXISTS Selected_Keys ( Pos integer PRIMARY "
                             "KEY, Key integer, Row integer )", &error) ||
      !LogStoreSql::exec(db, "DELETE FROM temp.Selected_Keys", &error)) {
    keeper.say(dbError + error);
    return false;
  }
  {
    LogStoreSql::Statement add(
        db, QByteArrayLiteral("INSERT INTO temp.Selected_Keys ( Pos, Key ) VALUES ( ?, ? )"));
    bool ok = add.isValid();
    for (qsizetype i = 0; ok && i < keys.size(); ++i) {
      add.reset();
      add.bindInt(1, i);
      // The key's text, compared with the integer column as a number.
      add.bindText(2, keys[i].toUtf8());
      ok = add.step() == SQLITE_DONE;
    }
    if (!ok) {
      keeper.say(dbError + LogStoreSql::errorMessage(db));
      return false;
    }
  }
  if (!LogStoreSql::exec(db, "UPDATE temp.Selected_Keys AS s SET Row = l.ROWID FROM Log_DB AS l "
                             "WHERE l.Log_DB_Key = s.Key", &error)) {
    keeper.say(dbError + error);
    return false;
  }
  // A key that names no row writes nothing; the header still counts it.
  const AdifFile file{chosen,
                      QStringLiteral("ADIF Log Created by ZORV Tallycrun"),
                      keys.size(),
                      now,
                      dbError,
                      caller + QStringLiteral(": Unable to write the file ") +
                          QDir::toNativeSeparators(chosen) + QStringLiteral(": "),
                      false};
  ContentFingerprint written;
  if (!writeAdifFile(db,
                     QByteArrayLiteral("SELECT l.ROWID, l.* FROM temp.Selected_Keys AS s JOIN "
                                       "Log_DB AS l ON l.ROWID = s.Row ORDER BY s.Pos"),
                     file, keeper, &written))
    return false;
  RememberExportWritten(chosen, written);
  return true;
}

}  // namespace

bool CheckSaveTarget(const QString& path, const QString& caller, bool refuseOpenLog) {
  const QString target = normalPath(path);
  const QString native = QDir::toNativeSeparators(path);
  if (refuseOpenLog) {
    for (const QString& open : {G_Log_File, G_Log_File_Name}) {
      if (!open.isEmpty() && normalPath(QDir::fromNativeSeparators(open)) == target) {
        Platform::message(caller + QStringLiteral(": ") + native +
                          QStringLiteral(" is the open log's own file.\n\nPlease choose another file."));
        return false;
      }
    }
  }
  if (!G_App_Parent.isEmpty()) {
    const QString data = normalPath(G_App_Parent);
    const QFileInfo fi(target);
    const QString folder = fi.absolutePath();
    bool own = false;
    if (folder.compare(data, Qt::CaseInsensitive) == 0) {
      const QStringList names = {G_Ini_File_Name,
                                 G_Log_DB_File_Name,
                                 G_Mbr_DAT_FileName,
                                 G_ZORVAData_DB_FileName,
                                 QStringLiteral("Recovered-Log.adi"),
                                 QStringLiteral("AnniversaryInfo.txt"),
                                 QStringLiteral("ZORVA Tallyrun.chm"),
                                 QStringLiteral("ZORVA Tallyrun User Guide.pdf")};
      own = names.contains(fi.fileName(), Qt::CaseInsensitive);
    }
    for (const char* sub : {"Backups", "Notes"}) {
      const QString subFolder = data + u'/' + QLatin1String(sub);
      if (folder.compare(subFolder, Qt::CaseInsensitive) == 0 ||
          folder.startsWith(subFolder + u'/', Qt::CaseInsensitive))
        own = true;
    }
    if (own) {
      Platform::message(caller + QStringLiteral(": ") + native +
                        QStringLiteral(" is one of the program's own files.\n\nPlease choose another file."));
      return false;
    }
  }
  return true;
}

bool SaveLogFile() {
  const QDateTime now = Now();
  if (!G_Log_DB.isSet() || G_Log_File_Name.isEmpty()) {
    Platform::message(QStringLiteral(
        "Globals.SaveLogFile - SaveLogFile Error: Attempt to Save Log without Log DB or Log File"));
    return false;
  }
  const QString path = QDir::fromNativeSeparators(G_Log_File_Name);
  const QString native = QDir::toNativeSeparators(path);
  const QString dbError = QStringLiteral("Globals.SaveLogFile: Log Database Error: ");
  sqlite3* db = LogStoreSql::handle(G_Log_DB.db());

  // A log file that vanished (a folder no longer mounted) is made anew only when the user says so.
  if (!MayMakeLogFileAnew(path)) return false;
  // A file that holds more than the log writes back, or that changed since the program last read
  // or wrote it, is kept as it is before it is written over; the file is held against other
  // saves of it until the new one is in place.
  OriginalKeeper keeper(path, QStringLiteral("Globals.SaveLogFile"));
  if (!keeper.begin()) return false;
  // The log as it is once the file is held: contacts stored while the save waited for another
  // save of the file are written too.
  const qint64 changesBefore = OpenLogChangeCount();
  qint64 count = 0;
  {
    LogStoreSql::Statement countRows(db, QByteArrayLiteral("SELECT COUNT(*) FROM Log_DB"));
    if (!countRows.isValid() || countRows.step() != SQLITE_ROW) {
      keeper.say(dbError + LogStoreSql::errorMessage(db));
      return false;
    }
    count = countRows.columnInt(0);
  }

  const AdifFile file{path,
                      QStringLiteral("ADIF Log Created by ZORVA Tallyrun"),
                      count,
                      now,
                      dbError,
                      QStringLiteral("Globals.SaveLogFile: Unable to write the log file ") + native +
                          QStringLiteral(": "),
                      true};
  ContentFingerprint written;
  if (!writeAdifFile(
          db, QByteArrayLiteral("SELECT ROWID, * FROM Log_DB ORDER BY Log_QSO_DATE, Log_TIME_ON"),
          file, keeper, &written))
    return false;
  RememberLogFileWritten(path, written);
  RecordLogFileWritten(path, changesBefore);

  LogWindowCalls::setSaveLogButtonsEnabled(false);
  if (G_Log_DB_Changed) {
    G_Log_DB_Changed = false;
    BackupLogDB();
  }
  return true;
}

void SaveSelectedAs() {
  QStringList keys;
  for (qint64 r : LogWindowCalls::selectedRows()) keys << LogWindowCalls::cell(r, 0);
  if (keys.isEmpty()) {
    Platform::message(QStringLiteral("There are no selected rows !"));
    return;
  }
  if (!G_Log_DB.isSet()) {
    Platform::message(QStringLiteral("Main.FileSaveSelectedAs: There is no log data to save..."));
    return;
  }

  Platform::FileDialog dialog;
  dialog.title = QStringLiteral("Save Selected Rows to ADIF File");
  dialog.buttonCaption = QStringLiteral("Save Rows");
  dialog.filter = QStringLiteral("ADIF (*.adi)");
  dialog.defaultSuffix = QStringLiteral("adi");
  dialog.folder = G_Log_File.isEmpty() ? G_App_Parent : QFileInfo(G_Log_File).absolutePath();
  const QString chosen = Platform::desktop().saveFile(dialog);
  if (chosen.isEmpty()) return;
  const QString caller = QStringLiteral("Main.FileSaveSelectedAs");
  if (!CheckSaveTarget(chosen, caller)) return;
  {
    OriginalKeeper keeper(chosen, caller);
    if (!keeper.begin() || !writeSelectedRows(keys, chosen, caller, Now(), keeper)) return;
  }
  Platform::message(QStringLiteral("File Save Complete."));
  LogWindowCalls::deselectAll();
}

}  // namespace Globals
