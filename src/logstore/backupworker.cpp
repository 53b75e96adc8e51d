#include "logstore/backupworker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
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

using Clock = std::chrono::steady_clock;

// Where a copy is: reading the working database into memory, writing that snapshot into the
// backup folder (and trimming it), or finished.
enum class Phase { Snapshot, Store, Done };

// One copy, shared by its worker thread and the GUI thread's waits for it.
struct CopyState {
  std::mutex lock;
  std::condition_variable moved;
  Phase phase = Phase::Snapshot;  // under `lock`
  // Set by the GUI thread when it gives the copy up: the worker stops at its next step.
  std::atomic<bool> givenUp{false};
  // Set by the worker when its snapshot waited past its time for a commit that did not end.
  std::atomic<bool> snapshotLate{false};
  const Clock::time_point started = Clock::now();
  // How long the snapshot may wait for the working database while the GUI thread holds it.
  std::chrono::milliseconds snapshotWait{0};
  QString backupDir;
  bool said = false;  // GUI thread only: that it does not finish has been said

  void enter(Phase p) {
    {
      std::lock_guard<std::mutex> hold(lock);
      phase = p;
    }
    moved.notify_all();
  }
  bool done() {
    std::lock_guard<std::mutex> hold(lock);
    return phase == Phase::Done;
  }
  void waitPast(Phase p) {
    std::unique_lock<std::mutex> hold(lock);
    moved.wait(hold, [&] { return phase > p; });
  }
  // True when the copy got past `p` within `bound`.
  bool waitPast(Phase p, std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> hold(lock);
    return moved.wait_for(hold, bound, [&] { return phase > p; });
  }
  // True when the copy finished within `bound`.
  bool waitDone(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> hold(lock);
    return moved.wait_for(hold, bound, [&] { return phase == Phase::Done; });
  }
};

// The one worker thread. A finished thread is joined before the next one starts, and at the
// latest when the program ends; one given up at the end is left to stop by itself.
struct Worker {
  std::thread thread;
  std::shared_ptr<CopyState> copy;  // the latest copy started (GUI thread)
  std::mutex hookMutex;
  std::function<void()> startHook;

  ~Worker() {
    if (!thread.joinable()) return;
    if (copy && !copy->done())
      thread.detach();
    else
      thread.join();
  }
};

Worker& worker() {
  static Worker w;
  return w;
}

Backup::Limits limits;  // GUI thread only

// The data folder for which the backup folder has been set up; the set-up is done once per
// run (the data folder does not change while the program runs).
bool backupFolderPrepared = false;
QString backupFolderPreparedFor;
// Whether a request has said, in this run, that the backup folder does not take a copy.
bool overdueSaid = false;
// The backup folder that did not answer a look-up or other work on it in time, and whether that
// work has finished since: the folder is not touched again from the GUI thread until it has.
// Whether that it does not answer has been said, once in a run.
QString folderAway;
std::shared_ptr<std::atomic<bool>> awayWorkDone;
QString awaySaid;
// Whether the backup folder of this run did not answer its first look-up: it is looked at again
// with later requests, and used once it answers.
bool backupFolderAway = false;

std::mutex lookUpHookMutex;
std::function<void(const QString&)> lookUpHook;

// Every look-up of the backup folder from the GUI thread passes here, on the thread that makes it.
void beforeLookUp(const QString& path) {
  std::function<void(const QString&)> hook;
  {
    std::lock_guard<std::mutex> hold(lookUpHookMutex);
    hook = lookUpHook;
  }
  if (hook) hook(path);
}

// What a copy tells whoever waits for it, and asks of it.
struct CopyWatch {
  std::function<void()> sourceLetGo;  // called once the working database is no longer read
  const std::atomic<bool>* stop = nullptr;  // when set, the copy stops at its next step
  // The moment past which the snapshot waits no longer for a working database held by a commit,
  // and where to say that it did not.
  Clock::time_point snapshotDeadline = Clock::time_point::max();
  std::atomic<bool>* snapshotLate = nullptr;
};

bool copyDatabase(const QString& source, const QString& target, const CopyWatch& watch,
                  QString* error);

void runJob(const BackupJob& job, CopyState& state) {
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> lock(worker().hookMutex);
    hook = worker().startHook;
  }
  if (hook) hook();
  if (state.givenUp.load()) return;  // given up before it began
  const QString target = QDir(job.backupDir).filePath(Backup::CopyName(job.logFileName, job.stamp));
  // A copy that cannot be made leaves no message; the trimming runs all the same.
  copyDatabase(job.sourceFile, target,
               {[&state] { state.enter(Phase::Store); }, &state.givenUp,
                state.started + state.snapshotWait, &state.snapshotLate},
               nullptr);
  if (!state.givenUp.load()) Backup::TrimFolder(job.backupDir, Backup::kMaxItems);
}

// Says, once in a run, that the running copy has not finished within the limit. Said from the
// event loop, not from inside the change whose request found the copy running.
void sayIfOverdue() {
  const std::shared_ptr<CopyState> copy = worker().copy;
  if (!copy || copy->said || overdueSaid || Clock::now() - copy->started < limits.overdue) return;
  overdueSaid = true;
  copy->said = true;
  const QString text = Backup::OverdueText(copy->backupDir, limits.overdue);
  auto say = [text] { Platform::message(text, Platform::Icon::Warning, Backup::NotTakenTitle()); };
  if (QCoreApplication::instance())
    QTimer::singleShot(0, QCoreApplication::instance(), say);
  else
    say();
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

// Says, once, that the copy `copy` gave up its snapshot for a working database held past its time.
void sayIfSnapshotLate(const std::shared_ptr<CopyState>& copy) {
  if (!copy || copy->said || !copy->snapshotLate.load()) return;
  copy->said = true;
  Platform::message(Backup::SnapshotGivenUpText(copy->snapshotWait), Platform::Icon::Warning,
                    Backup::NotTakenTitle());
}

}  // namespace

void RequestBackupCopy() {
  if (!backupFolderPrepared || backupFolderPreparedFor != G_App_Parent || backupFolderAway) {
    // Without a data folder there is nowhere to put the copies yet; set up on a later request.
    if (G_App_Parent.isEmpty()) return;
    if (!backupFolderAway || backupFolderPreparedFor != G_App_Parent) overdueSaid = false;
    backupFolderPrepared = true;
    backupFolderPreparedFor = G_App_Parent;
    backupFolderAway = false;
    G_Backup_Dir = DataFilePath(QString::fromLatin1(Backup::kFolderName));
    switch (Backup::LookUpFolder(G_Backup_Dir, true)) {
      case Backup::Found::Folder:
      case Backup::Found::Nothing:  // a folder that could not be made shows as copies not there
        break;
      case Backup::Found::Other:
        Platform::message(QStringLiteral("Critcal Error: Unable to create Log Backup Folder") +
                          u'\n' + QDir::toNativeSeparators(G_Backup_Dir) + u'\n' +
                          QStringLiteral("You may already have a file by that name that shouod be "
                                         "deleted"));
        G_Backup_Dir.clear();
        break;
      case Backup::Found::NoAnswer:  // said by the look-up; looked at again with the next request
        G_Backup_Dir.clear();
        backupFolderAway = true;
        break;
    }
  }
  if (G_Backup_Dir.isEmpty() || G_Log_File.isEmpty() || G_Log_DB_File.isEmpty()) return;
  if (BackupRunning()) {  // dropped, not queued
    sayIfOverdue();
    return;
  }
  sayIfSnapshotLate(worker().copy);
  BackupJob job;
  job.sourceFile = G_Log_DB_File;
  job.backupDir = G_Backup_Dir;
  job.logFileName = QFileInfo(G_Log_File).fileName();
  job.stamp = Now();
  StartBackupJob(job);
}

bool StartBackupJob(const BackupJob& job) {
  if (BackupRunning()) return false;
  Worker& w = worker();
  if (w.thread.joinable()) w.thread.join();  // the previous copy has finished
  auto state = std::make_shared<CopyState>();
  state->backupDir = job.backupDir;
  state->snapshotWait = limits.snapshotWait;
  w.copy = state;
  w.thread = std::thread([job, state]() {
    runJob(job, *state);
    state->enter(Phase::Done);
  });
  return true;
}

bool BackupRunning() {
  const std::shared_ptr<CopyState>& copy = worker().copy;
  return copy && !copy->done();
}

namespace {

// Gives up the running copy `copy` that was waited for `waited` in vain: it stops at its next step
// and removes its unfinished file. Said once.
void giveUp(Worker& w, const std::shared_ptr<CopyState>& copy, const QString& text) {
  copy->givenUp.store(true);
  if (w.thread.joinable()) w.thread.detach();
  if (copy->said) return;
  copy->said = true;
  Platform::message(text, Platform::Icon::Warning, Backup::NotTakenTitle());
}

}  // namespace

void WaitForBackupSnapshot() {
  Worker& w = worker();
  const std::shared_ptr<CopyState> copy = w.copy;
  if (!copy || copy->givenUp.load()) return;
  if (copy->waitPast(Phase::Snapshot, limits.snapshotWait)) {
    sayIfSnapshotLate(copy);
    return;
  }
  // A copy that has not taken its snapshot by now may be reading the working database for a
  // while yet; it reads it through a connection that cannot write, so a new working database in
  // its place is safe from it, and it keeps nothing of what it reads.
  giveUp(w, copy, Backup::SnapshotGivenUpText(limits.snapshotWait));
}

void FinishBackupsAtExit() {
  Worker& w = worker();
  const std::shared_ptr<CopyState> copy = w.copy;
  if (!copy) return;
  if (copy->waitDone(limits.exitWait)) {
    if (w.thread.joinable()) w.thread.join();
    sayIfSnapshotLate(copy);
    return;
  }
  giveUp(w, copy, Backup::GivenUpText(copy->backupDir, limits.exitWait));
}

void WaitForBackup() {
  Worker& w = worker();
  if (const std::shared_ptr<CopyState> copy = w.copy) copy->waitPast(Phase::Store);
  if (w.thread.joinable()) w.thread.join();
}

namespace {

// How many pages of the snapshot go into the backup folder in one step: a copy given up stops
// after the step under way.
constexpr int kPagesPerStep = 256;

// Takes the whole database `source` into the new in-memory database *memory, in one step under
// one read lock, so that the snapshot is one committed state.
// The busy handler of the snapshot's connection to the working database: waits while a commit
// holds the database, until the copy is given up or its deadline has passed.
struct BusyWait {
  const std::atomic<bool>* stop;
  Clock::time_point deadline;
};
int busyWait(void* arg, int) {
  const auto* wait = static_cast<const BusyWait*>(arg);
  if ((wait->stop && wait->stop->load()) || Clock::now() >= wait->deadline) return 0;
  sqlite3_sleep(5);
  return 1;
}

bool takeSnapshot(const QString& source, sqlite3** memory, const CopyWatch& watch, QString* why) {
  if (!QFileInfo(source).isFile()) {
    *why = QStringLiteral("no database file ") + source;
    return false;
  }
  sqlite3* src = nullptr;
  bool ok = false;
  if (sqlite3_open_v2(QFile::encodeName(source).constData(), &src, SQLITE_OPEN_READONLY,
                      nullptr) != SQLITE_OK) {
    *why = sqliteError(src, "cannot open the database");
  } else if (sqlite3_open_v2(":memory:", memory, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    *why = sqliteError(*memory, "cannot make the snapshot");
  } else {
    // The GUI thread may hold the database for a moment while it commits: waited for until the
    // copy is given up or its time is over.
    BusyWait wait{watch.stop, watch.snapshotDeadline};
    sqlite3_busy_handler(src, busyWait, &wait);
    // A database in memory takes no other page size once it holds pages: it gets the source's.
    int pageSize = 0;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(src, "PRAGMA page_size", -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
      pageSize = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    if (pageSize > 0)
      sqlite3_exec(*memory, ("PRAGMA page_size = " + QByteArray::number(pageSize)).constData(),
                   nullptr, nullptr, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(*memory, "main", src, "main");
    if (!backup) {
      *why = sqliteError(*memory, "snapshot not started");
    } else {
      // Busy while a commit holds the database: tried again within the same bound.
      int rc = SQLITE_OK;
      do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
      } while ((rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) &&
               busyWait(&wait, 0) != 0);
      sqlite3_backup_finish(backup);
      if (rc == SQLITE_DONE) {
        ok = true;
      } else {
        *why = sqliteError(*memory, "snapshot failed");
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && watch.snapshotLate &&
            !(watch.stop && watch.stop->load()))
          watch.snapshotLate->store(true);
      }
    }
  }
  sqlite3_close(src);
  return ok;
}

// Writes the snapshot `memory` to `target`, a few pages at a time.
bool storeSnapshot(sqlite3* memory, const QString& target, const std::atomic<bool>* stop,
                   QString* why) {
  auto stopped = [stop] { return stop && stop->load(); };
  SafeSave::AtomicFile out(target);
  out.setNewFilePermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (!out.open()) {
    *why = out.errorString();
    return false;
  }
  sqlite3* dst = nullptr;
  bool ok = false;
  if (sqlite3_open_v2(QFile::encodeName(out.temporaryPath()).constData(), &dst,
                      SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    *why = sqliteError(dst, "cannot open the copy");
  } else {
    // The copy keeps no journal beside it: a copy cut short is dropped whole, never rolled back.
    // (The working database keeps a rollback journal, so its copy stands alone as it is.) It is
    // flushed to the disk once, whole, as its file is committed.
    sqlite3_exec(dst, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(dst, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(dst, "main", memory, "main");
    if (!backup) {
      *why = sqliteError(dst, "backup not started");
    } else {
      int rc = SQLITE_OK;
      do rc = sqlite3_backup_step(backup, kPagesPerStep);
      while (rc == SQLITE_OK && !stopped());
      sqlite3_backup_finish(backup);
      if (rc == SQLITE_DONE)
        ok = true;
      else
        *why = rc == SQLITE_OK ? QStringLiteral("given up") : sqliteError(dst, "backup failed");
    }
  }
  if (dst && sqlite3_close(dst) != SQLITE_OK) {
    ok = false;
    *why = QStringLiteral("cannot close the copy");
  }
  if (!ok || stopped()) {
    out.cancel();
    if (ok) *why = QStringLiteral("given up");
    return false;
  }
  if (!out.commit()) {
    *why = out.errorString();
    return false;
  }
  return true;
}

bool copyDatabase(const QString& source, const QString& target, const CopyWatch& watch,
                  QString* error) {
  QString why;
  sqlite3* memory = nullptr;
  const bool taken = takeSnapshot(source, &memory, watch, &why);
  if (watch.sourceLetGo) watch.sourceLetGo();
  const bool stored = taken && storeSnapshot(memory, target, watch.stop, &why);
  sqlite3_close(memory);
  if (!stored && error) *error = why;
  return stored;
}

}  // namespace

namespace Backup {

QString CopyName(const QString& logFileName, const QDateTime& stamp) {
  return logFileName + QStringLiteral(" on ") + stamp.toString(QStringLiteral("yyyy-MM-dd")) +
         QStringLiteral(" at ") + stamp.toString(QStringLiteral("HH.mm.ss")) +
         QStringLiteral("Z.rsd");
}

bool CopyDatabase(const QString& source, const QString& target, QString* error) {
  return copyDatabase(source, target, {}, error);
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

void SetLimits(const Limits& newLimits) { limits = newLimits; }
const Limits& CurrentLimits() { return limits; }

bool RunWithin(std::function<void()> work, std::chrono::milliseconds bound) {
  struct Done {
    std::mutex lock;
    std::condition_variable moved;
    bool done = false;
  };
  auto done = std::make_shared<Done>();
  std::thread([work = std::move(work), done] {
    work();
    {
      std::lock_guard<std::mutex> hold(done->lock);
      done->done = true;
    }
    done->moved.notify_all();
  }).detach();
  std::unique_lock<std::mutex> hold(done->lock);
  return done->moved.wait_for(hold, bound, [&done] { return done->done; });
}

bool WorkInFolder(const QString& dir, std::function<void()> work) {
  if (!folderAway.isEmpty() && folderAway == dir) {
    // Not touched again while the work that found no answer has none; once it has one (a share
    // back, or a folder merely slow), the folder is worked on afresh.
    if (!awayWorkDone || !awayWorkDone->load()) return false;
    folderAway.clear();
    awayWorkDone.reset();
  }
  // Whether the work has finished, kept beyond this call for work that finishes too late.
  auto done = std::make_shared<std::atomic<bool>>(false);
  const bool answered = RunWithin(
      [dir, work = std::move(work), done] {
        beforeLookUp(dir);
        work();
        done->store(true);
      },
      limits.lookUp);
  if (answered) return true;
  folderAway = dir;
  awayWorkDone = done;
  return false;
}

void SayNotAnswering(const QString& dir) {
  if (awaySaid == dir) return;
  awaySaid = dir;
  Platform::message(NoAnswerText(dir, limits.lookUp), Platform::Icon::Warning,
                    QStringLiteral("Backups Folder Not Answering"));
}

Found LookUpFolder(const QString& dir, bool make) {
  // What the look-up found, kept beyond this call for a look-up that answers too late. It only
  // looks: a folder is made here, once the data folder has answered that nothing is there.
  auto found = std::make_shared<std::atomic<Found>>(Found::NoAnswer);
  if (WorkInFolder(dir, [dir, found] {
        const QFileInfo info(dir);
        found->store(info.exists() ? (info.isDir() ? Found::Folder : Found::Other)
                                   : Found::Nothing);
      })) {
    const Found f = found->load();
    if (f == Found::Nothing && make) return QDir().mkdir(dir) ? Found::Folder : Found::Nothing;
    return f;
  }
  SayNotAnswering(dir);
  return Found::NoAnswer;
}

void SetLookUpHook(std::function<void(const QString& path)> hook) {
  std::lock_guard<std::mutex> hold(lookUpHookMutex);
  lookUpHook = std::move(hook);
}

QString NotTakenTitle() { return QStringLiteral("Backup Copy Not Finished"); }

namespace {
QString seconds(std::chrono::milliseconds span) {
  return QString::number(double(span.count()) / 1000.0);
}
}  // namespace

QString OverdueText(const QString& dir, std::chrono::milliseconds overdue) {
  return QStringLiteral("A backup copy of the log has not been finished after %1 seconds: the "
                        "Backups folder\n%2\ndoes not take it. No further backup copies are made "
                        "until it does; logging goes on as before.")
      .arg(seconds(overdue), QDir::toNativeSeparators(dir));
}

QString SnapshotGivenUpText(std::chrono::milliseconds waited) {
  return QStringLiteral("A backup copy of the log could not read the working log within %1 "
                        "seconds, so it was given up. The copies made before it are kept; the "
                        "next change of the log makes a new one.")
      .arg(seconds(waited));
}

QString NoAnswerText(const QString& dir, std::chrono::milliseconds waited) {
  return QStringLiteral("The Backups folder\n%2\ndid not answer within %1 seconds. No backup "
                        "copies of the log are made while it does not answer; logging goes on as "
                        "before.")
      .arg(seconds(waited), QDir::toNativeSeparators(dir));
}

QString NoAnswerReason() {
  return QStringLiteral("the Backups folder does not answer (it did not answer within %1 seconds)")
      .arg(seconds(limits.lookUp));
}

QString GivenUpText(const QString& dir, std::chrono::milliseconds waited) {
  return QStringLiteral("The last backup copy of the log could not be finished: the Backups "
                        "folder\n%2\ndid not take it within %1 seconds, so it was given up. The "
                        "copies made before it are kept.")
      .arg(seconds(waited), QDir::toNativeSeparators(dir));
}

void SetWorkerStartHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(worker().hookMutex);
  worker().startHook = std::move(hook);
}

}  // namespace Backup

}  // namespace Globals
