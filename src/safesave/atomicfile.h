#pragma once
// Every file the program writes is written whole or not at all, through an AtomicFile.

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>

namespace SafeSave {

class SaveRecord;

// A file written whole or not at all. The bytes go to a temporary file beside the target
// (savenames.h), which commit() renames over the target once every byte is on the disk; until
// then the target stays exactly as it was. While saves are recorded (saverecords.h), the
// temporary file is recorded before it is named, so that a later start removes it should a kill
// leave it.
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

  // Makes the temporary file. False (with the reason) when it cannot be made, or when the target
  // is a folder or a file that may not be written; the folder is named as the cause whenever it
  // refuses (its permissions, or a read-only file system). A link is written through (the link
  // stays), and a replaced file keeps its permissions.
  bool open();
  bool isOpen() const { return fd_ >= 0; }
  // Writes every byte or returns false, with the system's reason (such as "No space left on
  // device"): the file is written unbuffered, so a failure shows at the write that meets it. A
  // failed write removes the temporary file at once (before the caller shows any message) and
  // makes the later commit() fail too.
  bool write(const char* data, qsizetype size);
  bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
  // Flushes the temporary file to the disk, renames it over the target and flushes the folder,
  // so that the new file is the one found after a power cut. False (with the reason) when
  // anything failed since open(): the target is then untouched and the temporary file gone.
  bool commit();
  // As commit(), with `beforeRename` called once the temporary file is on the disk, right before
  // the rename (to look at the target a last time). When it returns false the commit fails with
  // the reason it gave, and the target is untouched.
  bool commit(const std::function<bool(QString* reason)>& beforeRename);
  // Drops what was written, as the object's end does; the target stays as it was.
  void cancel();

  // The name given to the constructor.
  const QString& fileName() const { return path_; }
  // The temporary file while it is open, else empty. It is never locked: another descriptor may
  // write it by name (a database's own, as a backup copy does) and take its own locks on it.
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

// Writes all `size` bytes at `data` to `file`, which is open for writing (unbuffered, so that a
// failure shows at once). False when they could not all be written; file.errorString() then
// holds the system's reason. A write that takes only part of the bytes is followed by one for
// the rest: a full disk first cuts a write short without any error, and only the next write is
// refused with the reason.
bool writeAll(QFileDevice& file, const char* data, qsizetype size);
inline bool writeAll(QFileDevice& file, const QByteArray& bytes) {
  return writeAll(file, bytes.constData(), bytes.size());
}

}  // namespace SafeSave
