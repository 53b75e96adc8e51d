#include "logstore/backupworker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <numeric>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "safesave/atomicfile.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "settings/globals.h"

namespace Globals {

namespace {

// The one worker thread. A finished thread is joined before the next one starts, and at the
// latest when the program ends.
struct Worker {
  std::thread thread;
  std::atomic<bool> running{false};
  std::mutex hookMutex;
  std::function<void()> startHook;

  ~Worker() {
    if (thread.joinable()) thread.join();
  }
};

Worker& worker() {
  static Worker w;
  return w;
}

// The data folder for which the backup folder has been set up; the set-up is done once per
// run (the data folder does not change while the program runs).
bool backupFolderPrepared = false;
QString backupFolderPreparedFor;

void runJob(const BackupJob& job) {
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> lock(worker().hookMutex);
    hook = worker().startHook;
  }
  if (hook) hook();
  const QString target = QDir(job.backupDir).filePath(Backup::CopyName(job.logFileName, job.stamp));
  // A copy that cannot be made leaves no message; the trimming runs all the same.
  Backup::CopyDatabase(job.sourceFile, target);
  Backup::TrimFolder(job.backupDir, Backup::kMaxItems);
}

// The form of a copy's name (see CopyName): whatever the log's file is called, " on ", the date,
// " at ", the time and "Z.rsd".
const QRegularExpression kCopyName(
    QStringLiteral(R"(\A.+ on \d{4}-\d\d-\d\d at \d\d\.\d\d\.\d\dZ\.rsd\z)"),
    QRegularExpression::DotMatchesEverythingOption);

// Whether the regular file `path` starts as an SQLite database does. Opened only once it is known
// to be a regular file, and read no further than the start.
bool startsAsDatabase(const QByteArray& path) {
  static const char kHeader[] = "SQLite format 3";  // and its NUL
  const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  char start[sizeof kHeader] = {};
  struct stat st {};
  const bool database = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                        ::pread(fd, start, sizeof start, 0) == ssize_t(sizeof start) &&
                        std::memcmp(start, kHeader, sizeof start) == 0;
  ::close(fd);
  return database;
}

QString sqliteError(sqlite3* db, const char* what) {
  QString text = QString::fromLatin1(what);
  if (db) text += QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db));
  return text;
}

}  // namespace

void RequestBackupCopy() {
  if (!backupFolderPrepared || backupFolderPreparedFor != G_App_Parent) {
    // Without a data folder there is nowhere to put the copies yet; set up on a later request.
    if (G_App_Parent.isEmpty()) return;
    backupFolderPrepared = true;
    backupFolderPreparedFor = G_App_Parent;
    G_Backup_Dir = DataFilePath(QString::fromLatin1(Backup::kFolderName));
    const QFileInfo info(G_Backup_Dir);
    if (info.exists() && info.isDir()) {
      // used as it is
    } else if (info.exists()) {
      Platform::message(QStringLiteral("Critcal Error: Unable to create Log Backup Folder") +
                        u'\n' + QDir::toNativeSeparators(G_Backup_Dir) + u'\n' +
                        QStringLiteral("You may already have a file by that name that shouod be "
                                       "deleted"));
      G_Backup_Dir.clear();
    } else {
      QDir().mkdir(G_Backup_Dir);  // a failure shows later as copies that are not there
    }
  }
  if (G_Backup_Dir.isEmpty() || G_Log_File.isEmpty() || G_Log_DB_File.isEmpty()) return;
  if (BackupRunning()) return;  // dropped, not queued
  BackupJob job;
  job.sourceFile = G_Log_DB_File;
  job.backupDir = G_Backup_Dir;
  job.logFileName = QFileInfo(G_Log_File).fileName();
  job.stamp = Now();
  StartBackupJob(job);
}

bool StartBackupJob(const BackupJob& job) {
  Worker& w = worker();
  if (w.running.load()) return false;
  if (w.thread.joinable()) w.thread.join();  // the previous copy has finished
  w.running.store(true);
  w.thread = std::thread([job]() {
    runJob(job);
    worker().running.store(false);
  });
  return true;
}

bool BackupRunning() { return worker().running.load(); }

void WaitForBackup() {
  Worker& w = worker();
  if (w.thread.joinable()) w.thread.join();
}

namespace Backup {

QString CopyName(const QString& logFileName, const QDateTime& stamp) {
  return logFileName + QStringLiteral(" on ") + stamp.toString(QStringLiteral("yyyy-MM-dd")) +
         QStringLiteral(" at ") + stamp.toString(QStringLiteral("HH.mm.ss")) +
         QStringLiteral("Z.rsd");
}

bool CopyDatabase(const QString& source, const QString& target, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!QFileInfo(source).isFile()) return fail(QStringLiteral("no database file ") + source);

  // Written as every file of the program is: into a recorded temporary file beside the target,
  // renamed over it when complete, the folder then flushed. A copy holds the whole log: it is the
  // owner's alone.
  SafeSave::AtomicFile out(target);
  out.setNewFilePermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (!out.open()) return fail(out.errorString());

  sqlite3* src = nullptr;
  sqlite3* dst = nullptr;
  QString why;
  bool ok = false;
  if (sqlite3_open_v2(QFile::encodeName(source).constData(), &src, SQLITE_OPEN_READONLY,
                      nullptr) != SQLITE_OK) {
    why = sqliteError(src, "cannot open the database");
  } else if (sqlite3_open_v2(QFile::encodeName(out.temporaryPath()).constData(), &dst,
                             SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    why = sqliteError(dst, "cannot open the copy");
  } else {
    // The copy keeps no journal beside it: a copy cut short is dropped whole, never rolled back.
    // (The working database keeps a rollback journal, so its copy stands alone as it is.)
    sqlite3_exec(dst, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
    // The GUI thread may hold the database for a moment while it commits.
    sqlite3_busy_timeout(src, 5000);
    sqlite3_busy_timeout(dst, 5000);
    sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main");
    if (!backup) {
      why = sqliteError(dst, "backup not started");
    } else {
      int rc = SQLITE_OK;
      int attempts = 0;
      // One step copies every page under one read lock, so the copy is one committed state.
      do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
      } while ((rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++attempts < 500);
      sqlite3_backup_finish(backup);
      if (rc == SQLITE_DONE)
        ok = true;
      else
        why = sqliteError(dst, "backup failed");
    }
  }
  sqlite3_close(src);
  if (dst && sqlite3_close(dst) != SQLITE_OK) {
    ok = false;
    why = QStringLiteral("cannot close the copy");
  }
  if (!ok) {
    out.cancel();
    return fail(why);
  }
  if (!out.commit()) return fail(out.errorString());
  return true;
}

QList<FolderItem> ListCopies(const QString& dir) {
  QList<FolderItem> items;
  const QDir folder(dir);
  for (const QString& name :
       folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name)) {
    if (!kCopyName.match(name).hasMatch()) continue;
    const QByteArray path = QFile::encodeName(folder.absoluteFilePath(name));
    struct statx sx {};
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_INO | STATX_BTIME | STATX_MTIME, &sx) != 0 ||
        !S_ISREG(sx.stx_mode) || !startsAsDatabase(path))
      continue;
    FolderItem item;
    item.path = QFile::decodeName(path);
    item.inode = sx.stx_ino;
    const statx_timestamp t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
    item.created =
        Platform::utcFromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
    items.append(item);
  }
  return items;
}

QList<int> ChooseOldest(const QList<FolderItem>& items, int limit) {
  QList<int> chosen;
  const qsizetype excess = items.size() - std::max(limit, 0);
  if (excess <= 0) return chosen;
  QList<int> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&items](int a, int b) {
    return items[a].created < items[b].created;
  });
  return order.mid(0, excess);
}

int TrimFolder(const QString& dir, int limit) {
  const QList<FolderItem> copies = ListCopies(dir);
  const qsizetype excess = copies.size() - std::max(limit, 0);
  if (excess <= 0) return 0;
  // Every copy in age order, so that one that cannot be deleted is passed over for the next
  // oldest; each is tried once.
  int removed = 0;
  for (int i : ChooseOldest(copies, 0)) {
    if (removed == excess) break;
    // Checked once more right before the deletion: still the very regular file listed.
    const QByteArray path = QFile::encodeName(copies[i].path);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_ino != copies[i].inode)
      continue;
    if (::unlink(path.constData()) == 0) ++removed;
  }
  return removed;
}

void SetWorkerStartHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(worker().hookMutex);
  worker().startHook = std::move(hook);
}

}  // namespace Backup

}  // namespace Globals
