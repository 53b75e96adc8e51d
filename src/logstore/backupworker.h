#pragma once
// Background backup copies of the working log database.
//
// After every change of the open log a time-stamped copy of the working database goes into the
// data folder's "Backups" folder, named "<log file name> on YYYY-MM-DD at HH.MM.SSZ.rsd", and the
// folder is trimmed to the 50 newest of the program's own copies: nothing else there (the user's
// files, the folders of kept originals and of databases not recovered) counts or is removed. The
// copy is made on a worker thread with its own SQLite connections through SQLite's online backup,
// so it is always a consistent database even while the GUI thread keeps writing. At most one copy
// runs at a time: a request made while one runs is dropped (the next change brings the next copy).
//
// The backup folder may be slow (a USB stick, a network share, a synced folder) or stop answering
// altogether, so a copy reads the working database only for as long as copying it into memory
// takes: it first takes a snapshot of the log in memory, in one step under one read lock, and
// only then writes that snapshot into the backup folder, with the working database free again.
// Nothing waits on the backup folder without a bound: whoever replaces the working database waits
// for the snapshot alone, and that for a bounded time; the program's end waits a few seconds at
// most; the GUI thread looks at or writes in the folder itself only off its own thread, for a
// bounded time (LookUpFolder, WorkInFolder). A copy that the folder does not take, a copy given up, and a folder that does
// not answer are each said once.
//
// The worker never reads program state: everything it needs (the working database file, the
// backup folder, the log file's name and the moment of the request, clock correction applied) is
// taken on the GUI thread when the copy is requested.
//
// Whoever closes, deletes or replaces the working database file must first call
// Globals::WaitForBackupSnapshot(), so that no copy is left reading a file that goes away.

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>

namespace Globals {

// Everything one copy needs, fixed when the copy is requested.
struct BackupJob {
  QString sourceFile;   // the working database file
  QString backupDir;    // the "Backups" folder
  QString logFileName;  // the open log's file name, without its folder
  QDateTime stamp;      // the moment of the request (Globals::Now())
};

// A request for a backup copy (the work of Globals::BackupLogDB), on the GUI thread:
// - on the first request for the data folder G_App_Parent, sets G_Backup_Dir to its "Backups"
//   child and makes the folder when it is missing (Backup::LookUpFolder, bounded); when something
//   that is not a folder has that name, shows the folder message once and leaves G_Backup_Dir
//   empty, so that no copy is made for the rest of the run; when the folder does not answer
//   (said by the look-up), leaves G_Backup_Dir empty and looks again with later requests;
// - then, when a backup folder, a log file and a working database are named and no copy is
//   running, starts a copy on the worker thread. Returns at once.
void RequestBackupCopy();

// Starts a copy of `job` on the worker thread. False (and nothing started) while a copy runs.
bool StartBackupJob(const BackupJob& job);
// True while a copy (with its trimming) is running.
bool BackupRunning();
// Waits until a running copy no longer reads the working database, which it does only while it
// takes its snapshot (as long as a copy into memory takes); the rest of the copy, however slow
// the backup folder, goes on. Returns at once when no copy runs. A copy that has not taken its
// snapshot within Backup::Limits::snapshotWait is given up and said (once); it reads the working
// database only through a connection that cannot write, so a new working database in its place
// is safe from it. GUI thread only.
void WaitForBackupSnapshot();
// At the program's end, once nothing writes the log any more: waits for a running copy, for
// Backup::Limits::exitWait at most in all, its snapshot included. A copy still unfinished then is
// given up (it stops at its next step and removes its unfinished file; a kill or a folder that
// never answers leaves that file to the next start) and said, unless it was said already. GUI
// thread only.
void FinishBackupsAtExit();
// Waits until a running copy has finished whole, however long the backup folder takes. For the
// tests and benchmarks only: the program itself never waits on the backup folder without a bound.
void WaitForBackup();

namespace Backup {

inline constexpr int kMaxItems = 50;
inline constexpr const char* kFolderName = "Backups";

// "<log file name> on YYYY-MM-DD at HH.MM.SSZ.rsd".
QString CopyName(const QString& logFileName, const QDateTime& stamp);

// Copies the SQLite database `source` into `target` through the online backup, on connections
// of its own: first whole into memory, in one step under one read lock of `source`, then from
// memory into `target`, a few pages at a time, `source` free again. The copy is written as every
// file of the program is (SafeSave::AtomicFile): into a recorded temporary file beside the
// target, renamed over it once complete and flushed, so a target of the same name is replaced
// whole or not at all, and a copy cut short by a kill is removed at the next start. A new copy is
// the owner's alone. A source that does not exist is not created. False (with the reason in
// *error) when no copy was made.
bool CopyDatabase(const QString& source, const QString& target, QString* error = nullptr);

// One of the program's own copies in the backup folder, as the trimming sees it.
struct FolderItem {
  QString path;
  QDateTime created;  // creation time where the file system keeps it, else modification time
  // Which file it is, checked again right before it is deleted, moments after the listing: a copy
  // saved over it meanwhile has another inode number. The number holds only within one mount
  // (FAT makes numbers up at each mount), which is all this check spans.
  quint64 inode = 0;
};

// The program's own copies in `dir`, in name order: regular files (never a link, a folder or
// anything else, and nothing but a regular file is opened) with a copy's name (see CopyName)
// that start as an SQLite database does.
QList<FolderItem> ListCopies(const QString& dir);

// The indexes of the items to delete so that at most `limit` remain, oldest first; items with
// equal times go in list order.
QList<int> ChooseOldest(const QList<FolderItem>& items, int limit);

// Trims the program's own copies in `dir` (ListCopies) to `limit`, deleting the oldest first;
// nothing else in the folder counts or is touched. A copy that cannot be deleted, or is no longer
// the file listed, is skipped and the next oldest taken; each is tried at most once. Returns the
// number of copies deleted.
int TrimFolder(const QString& dir, int limit = kMaxItems);

// How long a copy may take. A request that finds a copy running for longer than `overdue` says,
// once in a run, that the backup folder does not take the copies; the program's end waits
// `exitWait` at most for a copy into the backup folder (FinishBackupsAtExit).
// A copy's snapshot of the working database may take `snapshotWait` (its waits for a commit of
// the GUI thread included) before whoever waits for it gives it up; a look-up of the backup
// folder from the GUI thread waits `lookUp` at most.
struct Limits {
  std::chrono::milliseconds overdue{60000};
  std::chrono::milliseconds exitWait{5000};
  std::chrono::milliseconds snapshotWait{10000};
  std::chrono::milliseconds lookUp{3000};
};
// For tests: other limits; Limits{} restores the usual ones.
void SetLimits(const Limits& limits);
const Limits& CurrentLimits();

// The titles and texts of what is said of a copy that the backup folder `dir` does not take, of
// a copy given up for a snapshot not taken in time, and of a backup folder that does not answer.
QString NotTakenTitle();
QString OverdueText(const QString& dir, std::chrono::milliseconds overdue);
QString GivenUpText(const QString& dir, std::chrono::milliseconds waited);
QString SnapshotGivenUpText(std::chrono::milliseconds waited);
QString NoAnswerText(const QString& dir, std::chrono::milliseconds waited);

// Runs `work` on a thread of its own and waits for it `bound` at most: true when it finished in
// time. Work not finished then goes on by itself, and must hold what it uses.
bool RunWithin(std::function<void()> work, std::chrono::milliseconds bound);

// Runs `work`, which touches the backup folder `dir` or something in it, off the GUI thread, as
// LookUpFolder looks at the folder: waiting Limits::lookUp at most, and not at all while earlier
// work on that folder (a look-up included) has found no answer and has not finished since. True
// when the work finished in time. Work not finished then goes on by itself, and must hold what it
// uses. A folder that does not answer is not said here: the caller says it, as its own message
// (NoAnswerReason) or as the look-up does (SayNotAnswering).
bool WorkInFolder(const QString& dir, std::function<void()> work);
// Says that the backup folder `dir` does not answer (NoAnswerText), once in a run.
void SayNotAnswering(const QString& dir);
// Why work on the backup folder could not be done, for a message of its own: "the Backups folder
// does not answer (it did not answer within N seconds)".
QString NoAnswerReason();

// What a look-up of the backup folder found: a folder (made, when asked to, where nothing was),
// something else of that name, nothing, or no answer within Limits::lookUp.
enum class Found { Folder, Other, Nothing, NoAnswer };
// Looks at the backup folder `dir` off the GUI thread (WorkInFolder), and makes it when `make`
// and the look-up found nothing there. A folder that does not answer is said, once in a run, and
// not looked at again until the work that found no answer has finished: every look-up meanwhile
// finds no answer at once.
Found LookUpFolder(const QString& dir, bool make);

// For tests: a routine that every look-up of, or other work on, the backup folder from the GUI
// thread (WorkInFolder) calls first, on the thread that does it, with the folder's path (empty
// for none). Lets a test make the folder not answer.
void SetLookUpHook(std::function<void(const QString& path)> hook);

// For tests: a routine the worker thread runs before each copy (empty for none). Lets a test
// hold a copy "running" while it makes further requests.
void SetWorkerStartHook(std::function<void()> hook);

}  // namespace Backup

}  // namespace Globals
