#include "platform/atomicfile.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>

#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Platform {

namespace {

// The one place that knows how a temporary file is named: the target's name, the marker, and a
// tag of six letters or digits.
const QLatin1String kMarker(".zorva-save-");
constexpr qsizetype kTagLength = 6;
const char kTagChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QByteArray randomTag(qsizetype length) {
  QByteArray tag;
  for (qsizetype i = 0; i < length; ++i)
    tag += kTagChars[QRandomGenerator::global()->bounded(int(sizeof kTagChars - 1))];
  return tag;
}

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// The temporary file's name for `fileName` in a folder whose names may hold `limit` bytes. A
// name too long for the marker and tag to follow it is cut short between two characters.
QString temporaryNameFor(const QString& fileName, qsizetype limit) {
  const qsizetype room = qMax<qsizetype>(1, limit - kMarker.size() - kTagLength);
  return cutNameToBytes(fileName, room) + kMarker + QLatin1String(randomTag(kTagLength));
}

std::atomic<SyncCall> syncCall{nullptr};

int flushToDisk(int fd) {
  const SyncCall call = syncCall.load();
  return call ? call(fd) : ::fsync(fd);
}

// Flushes a file to the disk. A file system that cannot sync at all is no failure.
bool synced(int fd) { return flushToDisk(fd) == 0 || errno == EINVAL || errno == ENOTSUP; }

// Flushes a folder's names to the disk, as databases do after a rename: until then a power cut
// may bring back the old name. What the sync says is not a failure of the save: the rename stands
// either way, and nothing the caller could do depends on it.
void syncFolder(const QString& folder) {
  const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  flushToDisk(fd);
  ::close(fd);
}

// Which file an open file is: its device and inode numbers and, where the file system keeps it,
// the time it was made (an inode number is soon given to the next new file).
QByteArray identityOf(int fd) {
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) == 0) {
    QByteArray id = QByteArray::number(qulonglong(makedev(sx.stx_dev_major, sx.stx_dev_minor))) +
                    ' ' + QByteArray::number(qulonglong(sx.stx_ino));
    if (sx.stx_mask & STATX_BTIME)
      id += ' ' + QByteArray::number(qlonglong(sx.stx_btime.tv_sec)) + ' ' +
            QByteArray::number(sx.stx_btime.tv_nsec);
    return id;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  return QByteArray::number(qulonglong(st.st_dev)) + ' ' + QByteArray::number(qulonglong(st.st_ino));
}

std::mutex recordFolderLock;
QString recordFolderPath;  // guarded by recordFolderLock

QString recordFolder() {
  const std::lock_guard<std::mutex> hold(recordFolderLock);
  return recordFolderPath;
}

const QByteArray kRecordPrefix("save-");

}  // namespace

// The record of one save's temporary file, a file in the record folder: the temporary file's
// path and a NUL, then, once the file is made, which file it is (identityOf).
// Each part is on the disk before the save goes on, so that neither a kill nor a power cut
// leaves a temporary file without its record, nor a record naming a file other than its own
// without saying so. The record stays locked while its save runs; its end removes it.
class SaveRecord {
 public:
  SaveRecord() = default;
  ~SaveRecord() { remove(); }
  SaveRecord(const SaveRecord&) = delete;
  SaveRecord& operator=(const SaveRecord&) = delete;

  // Makes an empty record in `folder`, locked.
  bool create(const QString& folder);
  // Names the temporary file about to be made, in place of any name before.
  bool name(const QByteArray& temporary);
  // Adds which file the temporary file is, once it is made.
  bool identify(int temporaryFd);
  void remove();

 private:
  QByteArray path_;
  qsizetype named_ = 0;  // bytes of the record written so far
  int fd_ = -1;
};

bool SaveRecord::create(const QString& folder) {
  const QByteArray dir = encoded(folder);
  if (::mkdir(dir.constData(), 0700) == 0) syncFolder(QFileInfo(folder).absolutePath());
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = dir + '/' + kRecordPrefix + randomTag(12);
    fd_ = ::open(path_.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // Locked before anything is written. A start-up's clean-up may have taken the empty record
    // for the rest of a killed save in the instant before: then it is gone, and another is made.
    ::flock(fd_, LOCK_EX);
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_nlink > 0) {
      syncFolder(folder);
      return true;
    }
    ::close(fd_);
    fd_ = -1;
  }
  return false;
}

bool SaveRecord::name(const QByteArray& temporary) {
  const QByteArray text = temporary + '\0';
  named_ = 0;
  if (::ftruncate(fd_, 0) != 0 ||
      ::pwrite(fd_, text.constData(), size_t(text.size()), 0) != text.size() || !synced(fd_))
    return false;
  named_ = text.size();
  return true;
}

bool SaveRecord::identify(int temporaryFd) {
  const QByteArray text = identityOf(temporaryFd);
  return !text.isEmpty() &&
         ::pwrite(fd_, text.constData(), size_t(text.size()), named_) == text.size() &&
         synced(fd_);
}

void SaveRecord::remove() {
  if (fd_ < 0) return;
  ::unlink(path_.constData());  // while still locked
  ::close(fd_);
  fd_ = -1;
}

qsizetype fileNameLimit(const QString& folder) {
  const long limit = ::pathconf(encoded(folder).constData(), _PC_NAME_MAX);
  return limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX);
}

QString cutNameToBytes(const QString& name, qsizetype bytes) {
  if (encoded(name).size() <= bytes) return name;
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
  qsizetype end = 0, used = 0;
  for (qsizetype next = characters.toNextBoundary(); next > 0;
       next = characters.toNextBoundary()) {
    used += encoded(name.mid(end, next - end)).size();
    if (used > bytes) break;
    end = next;
  }
  return name.left(end);
}

void recordSavesIn(const QString& folder) {
  if (!folder.isEmpty() && ::mkdir(encoded(folder).constData(), 0700) == 0)
    syncFolder(QFileInfo(folder).absolutePath());
  const std::lock_guard<std::mutex> hold(recordFolderLock);
  recordFolderPath = folder;
}

namespace {

// What a record says: the temporary file's path, and which file it is when that was recorded.
struct Recorded {
  QByteArray path;
  QByteArray identity;  // empty when the kill came before the file was identified
};

bool readRecord(int fd, Recorded* out) {
  char text[PATH_MAX + 64];
  const ssize_t n = ::pread(fd, text, sizeof text, 0);
  if (n <= 0) return false;
  const QByteArray content(text, n);
  const qsizetype end = content.indexOf('\0');
  if (end <= 0) return false;  // killed before the temporary file was made
  out->path = content.left(end);
  out->identity = content.mid(end + 1);
  return true;
}

// Removes the temporary file of a record whose save did not end. False when the record must
// stay: the file is still held by a running writer, or could not be reached for a reason that
// may pass.
bool removeRecordedFile(const Recorded& record, int* removed) {
  const int fd = ::open(record.path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR || errno == ELOOP;
  bool done = true;
  struct stat st {};
  // Only the very file recorded. A file that the record does not identify yet was made in the
  // instant before the kill, if at all: nothing was written to it yet, so only an empty file
  // can be the save's.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      (record.identity.isEmpty() ? st.st_size == 0 : identityOf(fd) == record.identity)) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
      done = false;
    else if (::unlink(record.path.constData()) == 0)
      ++*removed;
    else
      done = errno == ENOENT;
  }
  ::close(fd);
  return done;
}

}  // namespace

int RemoveKilledSaves(const QString& folder) {
  if (folder.isEmpty()) return 0;
  const QDir dir(folder);
  int removed = 0;
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
    if (!encoded(name).startsWith(kRecordPrefix)) continue;
    const QByteArray path = encoded(dir.filePath(name));
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // A record still locked belongs to a save under way.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      Recorded record;
      if (!readRecord(fd, &record) || removeRecordedFile(record, &removed))
        ::unlink(path.constData());  // while still locked
    }
    ::close(fd);
  }
  return removed;
}

void setSyncForTesting(SyncCall call) { syncCall.store(call); }

AtomicFile::AtomicFile(const QString& path) : path_(path) {}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::fail(const QString& reason) {
  error_ = reason;
  discard();
  return false;
}

void AtomicFile::discard() {
  if (out_.isOpen()) out_.close();
  if (!temporary_.isEmpty()) ::unlink(encoded(temporary_).constData());  // while still locked
  temporary_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  record_.reset();  // after its file
}

bool AtomicFile::makeTemporary(const QString& folder, const QString& fileName, mode_t mode) {
  // A record that cannot be written (the data folder's disk full) does not stop the save: the
  // file may well be saved elsewhere, and it goes on unrecorded.
  const QString records = recordFolder();
  if (!records.isEmpty()) {
    record_ = std::make_unique<SaveRecord>();
    if (!record_->create(records)) record_.reset();
  }
  const qsizetype limit = fileNameLimit(folder);
  int reason = 0;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    const QString temporary = QDir(folder).filePath(temporaryNameFor(fileName, limit));
    const QByteArray name = encoded(temporary);
    if (record_ && !record_->name(name)) record_.reset();
    fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    reason = errno;
    if (fd_ >= 0) temporary_ = temporary;  // only a file made here is ours to remove
    else if (reason != EEXIST) break;
  }
  // A folder in which nothing may be made is named as the cause, not the file.
  if (fd_ < 0)
    return fail(reason == EACCES || reason == EPERM || reason == EROFS
                    ? QStringLiteral("The folder %1 is read-only (%2)")
                          .arg(QDir::toNativeSeparators(folder), qt_error_string(reason))
                    : qt_error_string(reason));
  // Held until the file is renamed or removed, so that the start-up of another running copy
  // never takes a save in progress for a leftover.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  if (record_ && !record_->identify(fd_)) record_.reset();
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
  QFileInfo existing(path_);
  if (existing.exists() && !existing.isWritable())
    return fail(QStringLiteral("Existing file %1 is not writable").arg(path_));
  if (existing.isDir()) return fail(QStringLiteral("Filename refers to a directory"));
  // A link is written through: its target is the file replaced, and the link stays.
  target_ = path_;
  if (existing.isSymLink()) {
    int depth = 128;
    while (--depth && existing.isSymLink()) existing.setFile(existing.symLinkTarget());
    if (depth > 0) target_ = existing.filePath();
  }
  const QFileInfo target(target_);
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
  if (writeAll(out_, data, size)) return true;
  // The partial file goes at once: the caller's message may stay up for a long time.
  return fail(out_.errorString());
}

bool AtomicFile::commit() {
  if (!isOpen()) {
    if (error_.isEmpty()) error_ = QStringLiteral("The file is not open");
    return false;
  }
  out_.close();
  if (!synced(fd_)) return fail(qt_error_string(errno));
  // Renamed while still open, so still locked: no start-up of another copy takes it meanwhile.
  if (::rename(encoded(temporary_).constData(), encoded(target_).constData()) != 0)
    return fail(qt_error_string(errno));
  temporary_.clear();
  syncFolder(QFileInfo(target_).absolutePath());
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

}  // namespace Platform
