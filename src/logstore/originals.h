#pragma once
// Keeping a file whole before the program writes over it. The program writes back only the
// fields and QSL answers it keeps, so writing a log over a file from another logger (or one with
// records or fields the reader leaves out) would lose the rest; and writing the open log over
// its file after something else changed that file (another logger appending to a shared file,
// a second copy of the program saving the same log) would lose the change. Right before any
// write over an existing ADIF file, that file as it is on disk is read and, when it holds more
// than the program writes back or differs from what the program last read from or wrote to it
// (see knownlogfile.h; a file whose content should be known and is not counts as differing),
// copied byte for byte into the folder "Originals" of "Backups", which the trimming of the
// backups never deletes. The file is looked at again right before the new file replaces it, and
// a change made meanwhile is kept too; a save holds the file against other saves of it from the
// first look to the rename (OriginalKeeper). Nothing is merged: the save writes the open log.
//
// GUI thread only.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace SafeSave {
class SaveLock;
}

namespace Globals {

// The folder of the kept originals, a child of "Backups" in the data folder.
inline constexpr const char* kOriginalsFolderName = "Originals";

// One write over an ADIF file, from the look at the file before it to the rename of the new
// file. The file is held against the other saves of it (another copy of the program, under another
// account or on another computer: safesave/savelock.h) all that time, and looked at twice: before
// the write (as KeepOriginalBeforeWriting describes) and again right before the rename, when a
// change since the first look (another program writing the file meanwhile, which takes no such
// lock) is kept too. What was kept, and why, is said only at the end, once the lock is let go: no
// message stands between a look at the file and its replacement.
class OriginalKeeper {
 public:
  // How long a save waits while another save of the same file holds it.
  static constexpr int kLockWaitSeconds = 20;
  // Tests shorten the wait; 0 puts it back.
  static void setLockWaitForTesting(int ms);

  OriginalKeeper(const QString& file, const QString& caller);
  // finish(), when it has not run.
  ~OriginalKeeper();
  OriginalKeeper(const OriginalKeeper&) = delete;
  OriginalKeeper& operator=(const OriginalKeeper&) = delete;

  // Before the write: takes the file's lock, waiting for another save of it for at most
  // kLockWaitSeconds, then looks at the file and keeps it when it must. False when the write must
  // not go on (the other save did not finish in time, or the file could not be read or kept); the
  // reason is said by finish().
  bool begin();
  // Right before the rename (see SafeSave::AtomicFile::commit): when the file now there differs
  // from what begin() looked at (written, made or replaced since), it is kept as well. False, with
  // the reason in *reason, when it could not be kept: the write must then stop.
  bool lookAgain(QString* reason);
  // A message to show at the end, after those about what was kept (a failure of the write).
  void say(const QString& text) { said_ << text; }
  // Lets go of the lock, then shows, in order, what was said. Once.
  void finish();

 private:
  struct Seen;
  QString file_;
  QString caller_;
  QStringList said_;
  std::unique_ptr<Seen> seen_;  // what begin() looked at
  std::unique_ptr<SafeSave::SaveLock> lock_;
  bool finished_ = false;
};

// Called right before an ADIF file is written at `file`: OriginalKeeper's first look alone, its
// message shown at once. Nothing to do when no file is there,
// or when the file holds nothing beyond what the program writes back (the ADIF reader's own
// rule, see AdifFindings), holds no contact that the open log may lack (it holds no record, or
// the open log was filled from it or wrote it whole: OpenLogHoldsAllOf) and is, for the open
// log's file, as the program last read or wrote it.
// Otherwise the file is copied into the originals folder (named by KeptCopyPath, at the moment
// of the copy by the program's clock), and one message says why (changed outside the program,
// or not known whether it was, holding more than is kept, or both) and where it is kept -
// unless a kept copy with the same bytes is there already, which is enough. Only finished copies
// count: the temporary file of a copy cut short, or any other file whose name is not a kept
// copy's, is not one.
// False, after a message that begins with `caller` and names the system's reason, when the file
// could not be read or the copy could not be made: the write must then stop and leave the file
// as it is.
bool KeepOriginalBeforeWriting(const QString& file, const QString& caller);

// Called before a save of the open log to `file`, before anything is looked at or written. The
// file the open log was read from or last saved to (IsOpenLogsOwnFile), no longer there though its
// folder is, is said and made anew only when the user says so: a drive or network folder no longer mounted leaves its
// empty mount point, where a new file would stand in for the log (and stop the folder being
// mounted again). True when the save may go on (also whenever the file is there, is another
// file, a new one the user or the program chose, or its folder is missing, which refuses the
// write itself).
bool MayMakeLogFileAnew(const QString& file);

// Whether `file` is an ADIF log: named so (".adi", ".adif"), or a file holding an end-of-header
// or end-of-record tag in its first mebibyte.
bool IsAdifFile(const QString& file);

// Called right before a file of another kind (a printout, an export, a report) replaces `file`.
// Nothing to do when no ADIF file (IsAdifFile) is there. Otherwise nothing of the file would be
// left, whoever wrote it: it is copied into the originals folder every time, and one message says
// where it is kept - the copy just made, or a copy with the same bytes kept before (under any
// log's name), which is enough. False, after a message that begins with `caller` and names the
// system's reason, when the file could not be read or the copy could not be made: the write must
// then stop and leave the file as it is.
bool KeepAdifBeforeReplacing(const QString& file, const QString& caller);

// A name in `folder` that no file has yet for a kept copy of `file`: "<name> before saving
// YYYY-MM-DD HH.MM.SSZ.adi" (<name>: the file's name without its ending; the moment `when`),
// with " (2)", " (3)" ... before ".adi" when that name is taken. Where the whole would be longer
// than the file system of `folder` takes, <name> is cut short at its end, between two
// characters, so that the rest keeps its form.
QString KeptCopyPath(const QString& folder, const QString& file, const QDateTime& when);

}  // namespace Globals
