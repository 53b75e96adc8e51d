#include "logstore/backupworker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <thread>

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

const QString kUnfinishedPrefix = QStringLiteral(".backup-");
const QString kUnfinishedSuffix = QStringLiteral(".part");

// The name of a copy being written (six random characters between the prefix and the suffix),
// or of one of SQLite's own files beside it.
bool isUnfinishedCopyName(const QString& name) {
  if (!name.startsWith(kUnfinishedPrefix)) return false;
  QString rest = name;
  for (const char* companion : {"-journal", "-wal", "-shm"}) {
    if (rest.endsWith(QLatin1String(companion))) {
      rest.chop(qstrlen(companion));
      break;
    }
  }
  return rest.size() > kUnfinishedPrefix.size() + kUnfinishedSuffix.size() &&
         rest.endsWith(kUnfinishedSuffix);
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

  // The copy is written into a fresh file beside the target and renamed over it when complete.
  const QFileInfo targetInfo(target);
  QString partial;
  {
    QTemporaryFile tmp(targetInfo.absolutePath() + u'/' + kUnfinishedPrefix +
                       QStringLiteral("XXXXXX") + kUnfinishedSuffix);
    tmp.setAutoRemove(false);
    if (!tmp.open()) return fail(QStringLiteral("cannot create ") + targetInfo.absolutePath());
    partial = tmp.fileName();
  }

  sqlite3* src = nullptr;
  sqlite3* dst = nullptr;
  QString why;
  bool ok = false;
  if (sqlite3_open_v2(QFile::encodeName(source).constData(), &src, SQLITE_OPEN_READONLY,
                      nullptr) != SQLITE_OK) {
    why = sqliteError(src, "cannot open the database");
  } else if (sqlite3_open_v2(QFile::encodeName(partial).constData(), &dst,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    why = sqliteError(dst, "cannot open the copy");
  } else {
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
      if (rc == SQLITE_DONE) {
        // A copy stands alone: no write-ahead log beside it.
        sqlite3_exec(dst, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        ok = true;
      } else {
        why = sqliteError(dst, "backup failed");
      }
    }
  }
  sqlite3_close(src);
  if (dst && sqlite3_close(dst) != SQLITE_OK) {
    ok = false;
    why = QStringLiteral("cannot close the copy");
  }

  if (ok) {
    const QByteArray from = QFile::encodeName(partial);
    const QByteArray to = QFile::encodeName(targetInfo.absoluteFilePath());
    if (std::rename(from.constData(), to.constData()) != 0) {
      ok = false;
      why = QStringLiteral("cannot rename the copy to ") + target;
    }
  }
  if (!ok) {
    QFile::remove(partial);
    return fail(why);
  }
  return true;
}

int RemoveUnfinishedCopies(const QString& dir) {
  int removed = 0;
  for (const FolderItem& item : ListFolder(dir)) {
    // Never a folder or a link, whatever its name.
    if (item.removable && isUnfinishedCopyName(QFileInfo(item.path).fileName()) &&
        QFile::remove(item.path))
      ++removed;
  }
  return removed;
}

QList<FolderItem> ListFolder(const QString& dir) {
  QList<FolderItem> items;
  const QFileInfoList entries = QDir(dir).entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  items.reserve(entries.size());
  for (const QFileInfo& info : entries) {
    FolderItem item;
    item.path = info.absoluteFilePath();
    item.removable = !info.isSymLink() && info.isFile();
    const QDateTime born = info.birthTime();
    item.created = born.isValid() ? born : info.lastModified();
    items.append(item);
  }
  return items;
}

QList<int> ChooseOldest(const QList<FolderItem>& items, int limit) {
  QList<int> chosen;
  qsizetype excess = items.size() - std::max(limit, 0);
  if (excess <= 0) return chosen;
  QList<int> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&items](int a, int b) {
    return items[a].created < items[b].created;
  });
  for (int i : order) {
    if (excess == 0) break;
    if (!items[i].removable) continue;
    chosen.append(i);
    --excess;
  }
  return chosen;
}

int TrimFolder(const QString& dir, int limit) {
  const QList<FolderItem> items = ListFolder(dir);
  qsizetype excess = items.size() - std::max(limit, 0);
  if (excess <= 0) return 0;
  // Every removable item in age order, so that one that cannot be deleted is passed over for
  // the next oldest; each is tried once.
  const QList<int> candidates = ChooseOldest(items, 0);
  int removed = 0;
  for (int i : candidates) {
    if (removed == excess) break;
    // Checked once more right before the deletion: only a regular file, never a link.
    const QFileInfo now(items[i].path);
    if (now.isSymLink() || !now.isFile()) continue;
    // Removing a name never follows a link, and a folder is never removed this way.
    if (QFile::remove(items[i].path)) ++removed;
  }
  return removed;
}

void SetWorkerStartHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(worker().hookMutex);
  worker().startHook = std::move(hook);
}

}  // namespace Backup

}  // namespace Globals
