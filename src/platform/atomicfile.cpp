#include "platform/atomicfile.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

// Takes the lock of the whole file `fd` is open on: a write lock of its own open file description,
// which holds against every other descriptor (in this process too), is dropped by no other
// descriptor's close, and holds on network folders as well, where it becomes a byte-range lock on
// the server (and so needs `fd` open for writing). With `wait`, waits for another holder to let
// go; else false at once while another holds it. False too where the file system takes no locks.
bool lockWhole(int fd, bool wait) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0)
    if (errno != EINTR) return false;
  return true;
}

// The refusal of a folder in which nothing may be made, naming the folder as the cause.
QString folderRefuses(const QString& folder, int reason) {
  return QStringLiteral("The folder %1 is read-only (%2)")
      .arg(QDir::toNativeSeparators(folder), qt_error_string(reason));
}

// Which file or folder it is, in terms that outlast a remount: its inode number and, where the
// file system keeps it, the moment it was made (an inode number is soon given to the next new
// file). The device number is left out: btrfs subvolumes and network file systems hand out a new
// one at each mount. Empty when the file system says nothing.
QByteArray identityText(const struct statx& sx) {
  if (!(sx.stx_mask & STATX_INO)) return {};
  QByteArray id = QByteArray::number(qulonglong(sx.stx_ino));
  if (sx.stx_mask & STATX_BTIME)
    id += ' ' + QByteArray::number(qlonglong(sx.stx_btime.tv_sec)) + ' ' +
          QByteArray::number(sx.stx_btime.tv_nsec);
  return id;
}

constexpr unsigned kIdentityMask = STATX_TYPE | STATX_INO | STATX_BTIME;

QByteArray identityOf(int fd) {
  struct statx sx {};
  return ::statx(fd, "", AT_EMPTY_PATH, kIdentityMask, &sx) == 0 ? identityText(sx) : QByteArray();
}

// The identity of the folder `path` names (its links followed), or empty.
QByteArray folderIdentity(const QByteArray& path) {
  struct statx sx {};
  return ::statx(AT_FDCWD, path.constData(), 0, kIdentityMask, &sx) == 0 && S_ISDIR(sx.stx_mode)
             ? identityText(sx)
             : QByteArray();
}

// The record folder of a run, held open for as long as the run records its saves: every record
// is made in the very folder that was checked when the recording began.
//
// Records are kept for the next save once their save ends, emptied (an empty record names
// nothing) and still locked: a save then takes one whose name is on the disk already, and needs
// no flush of the folder. They go when the recording ends; a kill leaves them empty, and the next
// start removes them.
struct RecordFolder {
  struct Idle {
    QByteArray name;
    int fd;
  };
  int fd = -1;
  std::mutex idleLock;
  std::vector<Idle> idle;  // guarded by idleLock

  ~RecordFolder() {
    for (const Idle& record : idle) {
      ::unlinkat(fd, record.name.constData(), 0);  // while still locked
      ::close(record.fd);
    }
    if (fd >= 0) ::close(fd);
  }
};

std::mutex recordFolderLock;
std::shared_ptr<RecordFolder> recordFolderNow;  // guarded by recordFolderLock

std::shared_ptr<RecordFolder> recordFolder() {
  const std::lock_guard<std::mutex> hold(recordFolderLock);
  return recordFolderNow;
}

// Opens `folder` when it is a real folder of this user's: neither a link nor anything but a
// folder, and owned by the user who runs the program. -1 otherwise, with what it is instead in
// *why when given.
int openOwnFolder(const QString& folder, QString* why = nullptr) {
  const auto refuse = [why](const QString& reason) {
    if (why) *why = reason;
    return -1;
  };
  if (folder.isEmpty()) return refuse(QStringLiteral("is not named"));
  const QByteArray name = encoded(folder);
  const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int reason = errno;
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode))
      return refuse(QStringLiteral("is a link"));
    if (reason == ENOTDIR) return refuse(QStringLiteral("is not a folder"));
    return refuse(QStringLiteral("cannot be opened (%1)").arg(qt_error_string(reason)));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    return refuse(QStringLiteral("belongs to another user"));
  }
  return fd;
}

// A record's name: "save-" and twelve letters or digits.
const QByteArray kRecordPrefix("save-");
constexpr qsizetype kRecordTagLength = 12;

bool hasTagForm(const QByteArray& tag, qsizetype length) {
  if (tag.size() != length) return false;
  for (const char c : tag)
    if (!std::strchr(kTagChars, c) || c == '\0') return false;
  return true;
}

bool isRecordName(const QByteArray& name) {
  return name.startsWith(kRecordPrefix) &&
         hasTagForm(name.mid(kRecordPrefix.size()), kRecordTagLength);
}

// Whether `name` has the form of a temporary file's name: a name, the marker and the tag.
bool isTemporaryName(const QByteArray& name) {
  const QByteArray marker = QByteArray(kMarker.data(), kMarker.size());
  const qsizetype at = name.size() - kTagLength - marker.size();
  return at > 0 && name.mid(at, marker.size()) == marker &&
         hasTagForm(name.right(kTagLength), kTagLength);
}

}  // namespace

// The record of one save's temporary file, a file in the record folder holding, each ended by a
// NUL, the temporary file's absolute path and the identity of the folder it is made in, then the
// identity of the file itself (identityText). The record is on the disk, with the file's
// identity wherever the file system can make a file before naming it, before the file gets its
// name, so that neither a kill nor a power cut leaves a temporary file that no record names. The
// record stays locked (lockWhole) while its save runs, and for as long as it is kept for the next
// save; its end empties it. The lock on the record is the one sign of a save under way: the
// temporary file itself is never locked, as another descriptor may have to write it by name (the
// database's own, for a backup copy), which a network folder may refuse while a lock is held.
class SaveRecord {
 public:
  explicit SaveRecord(std::shared_ptr<RecordFolder> folder) : folder_(std::move(folder)) {}
  ~SaveRecord() { remove(); }
  SaveRecord(const SaveRecord&) = delete;
  SaveRecord& operator=(const SaveRecord&) = delete;

  // Takes an empty record, locked, its name on the disk: a kept one, or a new one.
  bool create();
  // Makes the record say `text` (in place of anything before) and flushes it to the disk.
  bool say(const QByteArray& text);
  // Ends the record: emptied and kept for the next save.
  void remove();

 private:
  std::shared_ptr<RecordFolder> folder_;
  QByteArray name_;
  int fd_ = -1;
};

bool SaveRecord::create() {
  {
    const std::lock_guard<std::mutex> hold(folder_->idleLock);
    if (!folder_->idle.empty()) {
      name_ = folder_->idle.back().name;
      fd_ = folder_->idle.back().fd;
      folder_->idle.pop_back();
      return true;
    }
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    name_ = kRecordPrefix + randomTag(kRecordTagLength);
    fd_ = ::openat(folder_->fd, name_.constData(),
                   O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // Locked before anything is written. A start-up's clean-up may have taken the empty record
    // for the rest of a killed save in the instant before: then it is gone, and another is made.
    lockWhole(fd_, true);
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_nlink > 0) {
      flushToDisk(folder_->fd);
      return true;
    }
    ::close(fd_);
    fd_ = -1;
  }
  return false;
}

bool SaveRecord::say(const QByteArray& text) {
  return ::ftruncate(fd_, 0) == 0 &&
         ::pwrite(fd_, text.constData(), size_t(text.size()), 0) == text.size() && synced(fd_);
}

void SaveRecord::remove() {
  if (fd_ < 0) return;
  // Emptied without a flush: whatever a power cut brings back names a file that is gone.
  if (::ftruncate(fd_, 0) == 0) {
    const std::lock_guard<std::mutex> hold(folder_->idleLock);
    folder_->idle.push_back({name_, fd_});
  } else {
    ::unlinkat(folder_->fd, name_.constData(), 0);  // while still locked
    ::close(fd_);
  }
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

bool recordSavesIn(const QString& folder, QString* why) {
  std::shared_ptr<RecordFolder> records;
  if (!folder.isEmpty()) {
    const bool made = ::mkdir(encoded(folder).constData(), 0700) == 0;
    const int reason = made ? 0 : errno;
    if (made) syncFolder(QFileInfo(folder).absolutePath());
    if (reason != 0 && reason != EEXIST && why)
      *why = QStringLiteral("cannot be made (%1)").arg(qt_error_string(reason));
    const int fd = reason == 0 || reason == EEXIST ? openOwnFolder(folder, why) : -1;
    if (fd >= 0) {
      records = std::make_shared<RecordFolder>();
      records->fd = fd;
    }
  }
  const std::lock_guard<std::mutex> hold(recordFolderLock);
  recordFolderNow = records;
  return records || folder.isEmpty();
}

namespace {

// What a record says.
struct Recorded {
  QByteArray path;            // the temporary file, an absolute path
  QByteArray folderIdentity;  // of the folder it was made in
  QByteArray identity;        // of the file; empty when the kill came before it was known
};

// False when the text is not a record of the program's form.
bool parseRecord(const QByteArray& text, Recorded* out) {
  const QList<QByteArray> parts = text.split('\0');
  if (parts.size() != 3) return false;
  out->path = parts[0];
  out->folderIdentity = parts[1];
  out->identity = parts[2];
  const qsizetype slash = out->path.lastIndexOf('/');
  return out->path.startsWith('/') && slash >= 0 && isTemporaryName(out->path.mid(slash + 1)) &&
         !out->folderIdentity.isEmpty();
}

// Whether the temporary file of a record whose save did not end (the caller holds the record's
// lock) has been judged: removed when it is the very regular file recorded; left alone when it is
// anything else. False when the record must stay until a later start: the file, or its folder, is
// not to be seen now (a drive not mounted, a network folder away).
bool judgeRecordedFile(const Recorded& record, int* removed) {
  const char* path = record.path.constData();
  struct statx sx {};
  if (::statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, kIdentityMask, &sx) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return false;
    // Gone for good only when its own folder is there to say so.
    const QByteArray folder = record.path.left(record.path.lastIndexOf('/'));
    return folderIdentity(folder.isEmpty() ? QByteArray("/") : folder) == record.folderIdentity;
  }
  // Something else of that name, or a file that cannot be told from one made there later, is
  // not the program's to remove. Nothing is opened.
  if (!S_ISREG(sx.stx_mode) || record.identity.isEmpty() || identityText(sx) != record.identity)
    return true;
  if (::unlink(path) == 0) {
    ++*removed;
    return true;
  }
  return errno == ENOENT;
}

}  // namespace

int RemoveKilledSaves(const QString& folder) {
  const int dirFd = openOwnFolder(folder);
  if (dirFd < 0) return 0;
  int removed = 0;
  const int listFd = ::dup(dirFd);
  DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (!dir && listFd >= 0) ::close(listFd);
  QList<QByteArray> names;
  if (dir) {
    while (const dirent* entry = ::readdir(dir))
      if (isRecordName(QByteArray(entry->d_name))) names << QByteArray(entry->d_name);
    ::closedir(dir);
  }
  for (const QByteArray& name : names) {
    struct stat st {};
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    // Opened for writing, as its lock needs on a network folder.
    const int fd =
        ::openat(dirFd, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    // A record still locked belongs to a save under way.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_ino == st.st_ino &&
        lockWhole(fd, false)) {
      char text[PATH_MAX + 256];
      const ssize_t n = ::pread(fd, text, sizeof text, 0);
      Recorded record;
      // An empty record names nothing: a save killed before it named a file, or a record kept
      // for the next save by a run that was killed.
      const bool done =
          n == 0 || (n > 0 && parseRecord(QByteArray(text, n), &record) &&
                     judgeRecordedFile(record, &removed));
      if (done) ::unlinkat(dirFd, name.constData(), 0);  // while still locked
    }
    ::close(fd);
  }
  ::close(dirFd);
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
  written_ = 0;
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
  if (std::shared_ptr<RecordFolder> records = recordFolder()) {
    record_ = std::make_unique<SaveRecord>(std::move(records));
    if (!record_->create()) record_.reset();
  }
  const QByteArray dir = encoded(folder);
  const QByteArray dirIdentity = record_ ? folderIdentity(dir) : QByteArray();
  if (record_ && dirIdentity.isEmpty()) record_.reset();
  const qsizetype limit = fileNameLimit(folder);
  const auto recordAs = [&](const QByteArray& temporary, const QByteArray& identity) {
    if (record_ && !record_->say(temporary + '\0' + dirIdentity + '\0' + identity))
      record_.reset();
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

bool AtomicFile::commit() {
  if (!isOpen()) {
    if (error_.isEmpty()) error_ = QStringLiteral("The file is not open");
    return false;
  }
  out_.close();
  if (!synced(fd_)) return fail(qt_error_string(errno));
  // Renamed while its record still says which file it is, locked: no start-up of another copy
  // takes it meanwhile.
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
