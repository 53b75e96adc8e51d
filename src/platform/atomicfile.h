#pragma once
#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QString>

#include <sys/types.h>

#include <memory>
#include <optional>

namespace Platform {

class SaveRecord;

// A file written whole or not at all. The bytes go to a temporary file beside the target, named
// "<file name>.zorva-save-XXXXXX" (six letters or digits; the file name is cut short, never inside
// a character, where the whole would be too long for the file system), which commit() renames
// over the target once every byte is written and flushed to the disk; the folder is then flushed
// too, so that the new file is the one found after a power cut. Until then the target stays
// exactly as it was; a failed write, a failed commit(), cancel() or the object's end removes the
// temporary file at once.
//
// While saves are recorded (recordSavesIn), each temporary file is recorded, with which file it
// is, before it gets its name, and its record emptied when its save ends either way (the emptied
// record is kept, locked, for the next save, until the recording ends); a temporary
// file that outlives its writer (the process killed while it saved) is removed by
// RemoveKilledSaves at a later start, wherever it was written. The record stays locked while its
// save runs; the temporary file itself is never locked, so that another descriptor may write it
// by name (see temporaryPath). A record that cannot be written (the data folder's disk full) does
// not stop the save.
//
// The file is written unbuffered, so that a failure shows at the write that meets it; every
// failure leaves the system's reason (such as "No space left on device") in errorString().
//
// A target that is a link is written through it (the link stays); a replaced file keeps its
// permissions; a target that exists but may not be written, or is a folder, is refused. A
// refusal names the folder as the cause whenever the folder refuses (its permissions, or a
// read-only file system), and the file only when the folder would take the save.
class AtomicFile {
 public:
  explicit AtomicFile(const QString& path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // A file that replaces none gets exactly `permissions` (the umask aside) instead of the usual
  // ones, and its temporary file is never open to more than that. Set before open().
  void setNewFilePermissions(QFileDevice::Permissions permissions) {
    newPermissions_ = permissions;
  }

  // Makes the temporary file. False (with the reason) when it cannot be made.
  bool open();
  bool isOpen() const { return fd_ >= 0; }
  // Writes every byte or returns false; a failed write removes the temporary file at once (before
  // the caller shows any message) and makes the later commit() fail too.
  bool write(const char* data, qsizetype size);
  bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
  // Flushes the temporary file to the disk and renames it over the target. False (with the
  // reason) when anything failed since open(): the target is then untouched and the temporary
  // file gone.
  bool commit();
  // Drops what was written; the target stays as it was.
  void cancel();

  // The name given to the constructor.
  const QString& fileName() const { return path_; }
  // The temporary file while it is open, else empty. Another descriptor may write it by name
  // (a database's own, as a backup copy does) and take its own locks on it.
  const QString& temporaryPath() const { return temporary_; }
  QString errorString() const { return error_; }

 private:
  bool fail(const QString& reason);
  void discard();
  bool makeTemporary(const QString& folder, const QString& fileName, mode_t mode);

  QString path_;       // as given
  QString target_;     // the file that is replaced: path_ with its links followed
  QString temporary_;
  QString error_;
  QFile out_;
  int fd_ = -1;
  qint64 written_ = 0;  // bytes written to the temporary file
  std::optional<QFileDevice::Permissions> newPermissions_;
  std::unique_ptr<SaveRecord> record_;  // while a recorded temporary file may exist
};

// Writes `bytes` to `path` through an AtomicFile. Returns false on any failure, with the
// system's reason in *error; the old file is then exactly as it was and no temporary file stays.
// A new file gets `newFilePermissions` when given (see AtomicFile::setNewFilePermissions).
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         std::optional<QFileDevice::Permissions> newFilePermissions = {});

// The longest file name, in bytes, that the file system of `folder` takes.
qsizetype fileNameLimit(const QString& folder);

// `name` cut at its end to at most `bytes` bytes as the file system stores names, only between
// two characters as they are read (never inside one, nor between a letter and its accent).
QString cutNameToBytes(const QString& name, qsizetype bytes);

// From now on every AtomicFile of this process records its temporary file in `folder` (made
// when missing) before it names it; an empty folder ends the recording, and the records kept
// for later saves go once no save uses them. The folder is used only
// when it is a real folder of the user's: not a link, and owned by the user who runs the
// program; otherwise saves go unrecorded and false is returned, with what the folder is instead
// in *why ("is a link", "is not a folder", "belongs to another user", "cannot be made (<the
// system's reason>)" ...). Called once the data folder is known and this run holds it, after
// RemoveKilledSaves: records in a folder are only ever cleaned up by the run that holds it.
bool recordSavesIn(const QString& folder, QString* why = nullptr);

// Removes the temporary files recorded in `folder` by saves that did not end (their process was
// killed), wherever those files are, and drops each record once its file has been seen and
// judged. Touches nothing when `folder` is not a real folder of the user's (see recordSavesIn),
// and reads only records of its own name form there. A record still locked (its save under way,
// in this process or another) is left alone; each other record is judged under its lock, which
// holds on local and network folders alike. Only a regular file, never opened, with a temporary
// file's name form at the absolute path recorded and the very identity recorded (inode number
// and, where the file system keeps one, birth time: what a remount leaves as it was) is removed.
// Anything else found there stays and the record goes; a record whose file is not to be seen
// stays for a later start unless the file's own folder is there to show that it is gone (a drive
// not mounted keeps its records). Returns the number of files removed.
int RemoveKilledSaves(const QString& folder);

// The call that flushes a file or a folder to the disk, fsync by default. Tests replace it to see
// or hold what is flushed; nullptr puts fsync back.
using SyncCall = int (*)(int fd);
void setSyncForTesting(SyncCall sync);

// Writes all `size` bytes at `data` to `file`, which is open for writing (unbuffered, so that a
// failure shows at once). False when they could not all be written; file.errorString() then
// holds the system's reason. A write that takes only part of the bytes is followed by one for
// the rest: a full disk first cuts a write short without any error, and only the next write is
// refused with the reason.
bool writeAll(QFileDevice& file, const char* data, qsizetype size);
inline bool writeAll(QFileDevice& file, const QByteArray& bytes) {
  return writeAll(file, bytes.constData(), bytes.size());
}

}  // namespace Platform
