#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

class QFileDevice;

namespace Platform {

// A file written whole or not at all. The bytes go to a temporary file beside the target, named
// "<file name>.zorva-save-XXXXXX" (six letters or digits), which commit() renames over the target
// once every byte is written and flushed to the disk. Until then the target stays exactly as it
// was; a failure, cancel() or the object's end removes the temporary file. A temporary file that
// outlives its writer (the process killed while it saved) is removed by RemoveSaveLeftovers at the
// next start.
//
// The file is written unbuffered, so that a failure shows at the write that meets it; every
// failure leaves the system's reason (such as "No space left on device") in errorString().
//
// A target that is a link is written through it (the link stays); a replaced file keeps its
// permissions; a target that exists but may not be written, or is a folder, is refused.
class AtomicFile {
 public:
  explicit AtomicFile(const QString& path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Makes the temporary file. False (with the reason) when it cannot be made.
  bool open();
  bool isOpen() const { return fd_ >= 0; }
  // Writes every byte or returns false; a failed write makes the later commit() fail too.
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
  // The temporary file while it is open, else empty.
  const QString& temporaryPath() const { return temporary_; }
  QString errorString() const { return error_; }

 private:
  bool fail(const QString& reason);
  void discard();

  QString path_;       // as given
  QString target_;     // the file that is replaced: path_ with its links followed
  QString temporary_;
  QString error_;
  QFile out_;
  int fd_ = -1;
  bool writeFailed_ = false;
};

// Writes `bytes` to `path` through an AtomicFile. Returns false on any failure, with the
// system's reason in *error; the old file is then exactly as it was and no temporary file stays.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Whether `fileName` (a name, no folder) has the exact form of an AtomicFile's temporary file.
bool isSaveLeftoverName(const QString& fileName);

// Removes from `folder` every regular file of that exact form that no running writer holds (the
// remains of a save whose process was killed). Links, folders and every other name are left
// alone. Returns the number of files removed.
int RemoveSaveLeftovers(const QString& folder);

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
