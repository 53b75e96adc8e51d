#include "safesave/atomicfile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "safesave/diskflush.h"
#include "safesave/fileidentity.h"
#include "safesave/filenamelimit.h"
#include "safesave/savenames.h"
#include "safesave/saverecords.h"

namespace SafeSave {

namespace {

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// The refusal of a folder in which nothing may be made, naming the folder as the cause.
QString folderRefuses(const QString& folder, int reason) {
  return QStringLiteral("The folder %1 is read-only (%2)")
      .arg(QDir::toNativeSeparators(folder), qt_error_string(reason));
}

}  // namespace

AtomicFile::AtomicFile(const QString& path) : path_(path) {}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::fail(const QString& reason) {
  error_ = reason;
  discard();
  return false;
}

void AtomicFile::discard() {
  written_ = 0;
  if (out_.isOpen()) out_.close();
  // Removed while its record is still locked. A file that cannot be removed (a full disk may
  // refuse even that, a folder turned read-only) stays named in its record, for the next start.
  bool gone = true;
  if (!temporary_.isEmpty() && ::unlink(encoded(temporary_).constData()) != 0)
    gone = errno == ENOENT;
  temporary_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (record_ && !gone) record_->leaveForTheNextStart();
  record_.reset();  // after its file
}

bool AtomicFile::makeTemporary(const QString& folder, const QString& fileName, mode_t mode) {
  const QByteArray dir = encoded(folder);
  record_ = SaveRecord::start(dir);
  const qsizetype limit = fileNameLimit(folder);
  const auto recordAs = [&](const QByteArray& temporary, const QByteArray& identity) {
    if (record_ && !record_->say(temporary, identity)) record_.reset();
  };

  // Where the file system can, the file is made without a name, recorded with its identity and
  // only then named: a kill at any moment leaves either no file or one its record names.
  int reason = 0;
  const int unnamed = ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (unnamed >= 0) {
    const QByteArray identity = identityOf(unnamed);
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(unnamed);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const QString temporary = QDir(folder).filePath(temporaryNameFor(fileName, limit));
      const QByteArray name = encoded(temporary);
      recordAs(name, identity);
      if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
        fd_ = unnamed;
        temporary_ = temporary;  // only a file made here is ours to remove
        return true;
      }
      reason = errno;
      if (reason != EEXIST) break;
    }
    ::close(unnamed);
    if (reason == EEXIST) return fail(qt_error_string(reason));
  }

  // Elsewhere (or without /proc to name it by) the file is made under its name, recorded first;
  // a kill before its identity is recorded leaves an empty file that is never removed.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    const QString temporary = QDir(folder).filePath(temporaryNameFor(fileName, limit));
    const QByteArray name = encoded(temporary);
    recordAs(name, QByteArray());
    fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    reason = errno;
    if (fd_ >= 0) temporary_ = temporary;
    else if (reason != EEXIST) break;
  }
  // A folder in which nothing may be made is named as the cause, not the file.
  if (fd_ < 0)
    return fail(reason == EACCES || reason == EPERM || reason == EROFS
                    ? folderRefuses(folder, reason)
                    : qt_error_string(reason));
  recordAs(encoded(temporary_), identityOf(fd_));
  return true;
}

namespace {

mode_t modeOf(QFileDevice::Permissions p) {
  mode_t mode = 0;
  if (p & (QFileDevice::ReadOwner | QFileDevice::ReadUser)) mode |= S_IRUSR;
  if (p & (QFileDevice::WriteOwner | QFileDevice::WriteUser)) mode |= S_IWUSR;
  if (p & (QFileDevice::ExeOwner | QFileDevice::ExeUser)) mode |= S_IXUSR;
  if (p & QFileDevice::ReadGroup) mode |= S_IRGRP;
  if (p & QFileDevice::WriteGroup) mode |= S_IWGRP;
  if (p & QFileDevice::ExeGroup) mode |= S_IXGRP;
  if (p & QFileDevice::ReadOther) mode |= S_IROTH;
  if (p & QFileDevice::WriteOther) mode |= S_IWOTH;
  if (p & QFileDevice::ExeOther) mode |= S_IXOTH;
  return mode;
}

}  // namespace

bool AtomicFile::open() {
  discard();
  error_.clear();
  if (path_.isEmpty()) return fail(QStringLiteral("No file name specified"));
  // A link is written through: its target is the file replaced, and the link stays.
  QFileInfo existing(path_);
  target_ = path_;
  if (existing.isSymLink()) {
    int depth = 128;
    while (--depth && existing.isSymLink()) existing.setFile(existing.symLinkTarget());
    if (depth > 0) target_ = existing.filePath();
  }
  const QFileInfo target(target_);
  if (existing.exists() && !existing.isWritable()) {
    // The folder is the cause when it refuses (its permissions, or a read-only file system, which
    // refuses the file too whatever the file's own permissions say).
    const QString folder = target.absolutePath();
    const QByteArray name = encoded(folder);
    const int refused =
        ::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
    if (refused == EACCES || refused == EPERM || refused == EROFS)
      return fail(folderRefuses(folder, refused));
    return fail(QStringLiteral("Existing file %1 is not writable").arg(path_));
  }
  if (existing.isDir()) return fail(QStringLiteral("Filename refers to a directory"));
  const bool replaces = target.exists();

  // Until it has its own permissions, a temporary file that replaces a file or whose permissions
  // were given is the owner's alone.
  const bool ownerOnly = replaces || newPermissions_.has_value();
  if (!makeTemporary(target.absolutePath(), target.fileName(), ownerOnly ? 0600 : 0666))
    return false;
  struct stat st {};
  if (replaces && ::stat(encoded(target_).constData(), &st) == 0)
    ::fchmod(fd_, st.st_mode & 07777);
  else if (!replaces && newPermissions_)
    ::fchmod(fd_, modeOf(*newPermissions_));
  if (!out_.open(fd_, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
    return fail(out_.errorString());
  return true;
}

bool AtomicFile::write(const char* data, qsizetype size) {
  if (!isOpen()) {
    if (error_.isEmpty()) error_ = QStringLiteral("The file is not open");
    return false;
  }
  if (!writeAll(out_, data, size)) {
    // The partial file goes at once: the caller's message may stay up for a long time.
    return fail(out_.errorString());
  }
  // What is written starts on its way to the disk while the caller makes the rest, so that the
  // flush at the commit waits for little more than the last piece. Only a hint: the commit's
  // flush alone says the file is on the disk.
  ::sync_file_range(fd_, written_, size, SYNC_FILE_RANGE_WRITE);
  written_ += size;
  return true;
}

bool AtomicFile::commit() { return commit({}); }

bool AtomicFile::commit(const std::function<bool(QString* reason)>& beforeRename) {
  if (!isOpen()) {
    if (error_.isEmpty()) error_ = QStringLiteral("The file is not open");
    return false;
  }
  out_.close();
  if (!flushFileToDisk(fd_)) return fail(qt_error_string(errno));
  if (beforeRename) {
    QString reason;
    if (!beforeRename(&reason)) return fail(reason);
  }
  // Renamed while its record still says which file it is, locked: no start-up of another copy
  // takes it meanwhile.
  if (::rename(encoded(temporary_).constData(), encoded(target_).constData()) != 0)
    return fail(qt_error_string(errno));
  temporary_.clear();
  flushFolderToDisk(QFileInfo(target_).absolutePath());
  ::close(fd_);  // every byte is on the disk already
  fd_ = -1;
  record_.reset();
  return true;
}

void AtomicFile::cancel() { discard(); }

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error,
                         std::optional<QFileDevice::Permissions> newFilePermissions) {
  AtomicFile file(path);
  if (newFilePermissions) file.setNewFilePermissions(*newFilePermissions);
  const bool ok = file.open() && file.write(bytes) && file.commit();
  if (!ok && error) *error = file.errorString();
  return ok;
}

bool writeAll(QFileDevice& file, const char* data, qsizetype size) {
  while (size > 0) {
    const qint64 n = file.write(data, size);
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

}  // namespace SafeSave
