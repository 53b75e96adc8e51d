#include "safesave/saverecords.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <climits>
#include <mutex>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "safesave/diskflush.h"
#include "safesave/fileidentity.h"
#include "safesave/savenames.h"

namespace SafeSave {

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

namespace {

std::mutex recordFolderLock;
std::shared_ptr<RecordFolder> recordFolderNow;  // guarded by recordFolderLock

std::shared_ptr<RecordFolder> recordFolder() {
  const std::lock_guard<std::mutex> hold(recordFolderLock);
  return recordFolderNow;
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

// Opens `folder` when it is a real folder of this user's: neither a link nor anything but a
// folder, and owned by the user who runs the program. -1 otherwise, with what it is instead in
// *why when given.
int openOwnFolder(const QString& folder, QString* why = nullptr) {
  const auto refuse = [why](const QString& reason) {
    if (why) *why = reason;
    return -1;
  };
  if (folder.isEmpty()) return refuse(QStringLiteral("is not named"));
  const QByteArray name = QFile::encodeName(folder);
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

// A record says, each ended by a NUL, the temporary file's absolute path and the identity of the
// folder it is made in, then the identity of the file itself. False when the text is not a record
// of the program's form.
bool parseRecord(const QByteArray& text, RecordedSave* out) {
  // NULs after the identity are what is left of a longer text written over (SaveRecord::say).
  qsizetype end = text.size();
  const qsizetype first = text.indexOf('\0');
  const qsizetype second = first < 0 ? -1 : text.indexOf('\0', first + 1);
  if (second < 0) return false;
  while (end > second + 1 && text[end - 1] == '\0') --end;
  out->path = text.left(first);
  out->folderIdentity = text.mid(first + 1, second - first - 1);
  out->identity = text.mid(second + 1, end - second - 1);
  if (out->identity.contains('\0')) return false;
  const qsizetype slash = out->path.lastIndexOf('/');
  return out->path.startsWith('/') && slash >= 0 && isTemporaryName(out->path.mid(slash + 1)) &&
         !out->folderIdentity.isEmpty();
}

}  // namespace

bool recordSavesIn(const QString& folder, QString* why) {
  std::shared_ptr<RecordFolder> records;
  if (!folder.isEmpty()) {
    const bool made = ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0;
    const int reason = made ? 0 : errno;
    if (made) flushFolderToDisk(QFileInfo(folder).absolutePath());
    if (reason != 0 && reason != EEXIST && why)
      *why = QStringLiteral("cannot be made (%1)").arg(qt_error_string(reason));
    const int fd = reason == 0 || reason == EEXIST ? openOwnFolder(folder, why) : -1;
    if (fd >= 0) {
      records = std::make_shared<RecordFolder>();
      records->fd = fd;
    }
  }
  // The records kept for later saves go once no save uses the folder any more.
  const std::lock_guard<std::mutex> hold(recordFolderLock);
  recordFolderNow = records;
  return records || folder.isEmpty();
}

SaveRecord::SaveRecord(std::shared_ptr<RecordFolder> folder) : folder_(std::move(folder)) {}

std::unique_ptr<SaveRecord> SaveRecord::start(const QByteArray& folder) {
  std::shared_ptr<RecordFolder> records = recordFolder();
  if (!records) return nullptr;
  std::unique_ptr<SaveRecord> record(new SaveRecord(std::move(records)));
  if (!record->create()) return nullptr;
  record->folderIdentity_ = folderIdentity(folder);
  if (record->folderIdentity_.isEmpty()) return nullptr;
  return record;
}

// The record is on the disk before the temporary file is named, with the file's identity
// wherever the file system can make a file before naming it (see AtomicFile::makeTemporary), so
// that neither a kill nor a power cut leaves a temporary file that no record names.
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
    name_ = newRecordName();
    fd_ = ::openat(folder_->fd, name_.constData(),
                   O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // Locked before anything is written: a record that cannot be locked would pass for one of a
    // killed save, so where no lock can be taken the save goes unrecorded. A start-up's clean-up
    // may have taken the empty record for the rest of a killed save in the instant before: then
    // it is gone, and another is made.
    if (!lockWhole(fd_, true)) {
      ::unlinkat(folder_->fd, name_.constData(), 0);
      ::close(fd_);
      fd_ = -1;
      return false;
    }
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

// The new text is written over the old, never after emptying the record: a kill at any moment
// leaves the record naming a file. What is left of a longer old text is overwritten with NULs,
// which a reader drops, before the record is cut to its new length.
bool SaveRecord::say(const QByteArray& path, const QByteArray& identity) {
  const QByteArray text = path + '\0' + folderIdentity_ + '\0' + identity;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return false;
  QByteArray padded = text;
  if (st.st_size > text.size())
    padded.append(QByteArray(qsizetype(st.st_size) - text.size(), '\0'));
  if (::pwrite(fd_, padded.constData(), size_t(padded.size()), 0) != padded.size() ||
      !flushFileToDisk(fd_))
    return false;
  return padded.size() == text.size() || ::ftruncate(fd_, text.size()) == 0;
}

SaveRecord::~SaveRecord() {
  if (fd_ < 0) return;
  if (leave_) {
    ::close(fd_);  // unlocked, still naming its file
    return;
  }
  // Emptied without a flush: whatever a power cut brings back names a file that is gone.
  if (::ftruncate(fd_, 0) == 0) {
    const std::lock_guard<std::mutex> hold(folder_->idleLock);
    folder_->idle.push_back({name_, fd_});
  } else {
    ::unlinkat(folder_->fd, name_.constData(), 0);  // while still locked
    ::close(fd_);
  }
}

void forEachKilledSave(const QString& folder,
                       const std::function<bool(const RecordedSave&)>& judged) {
  const int dirFd = openOwnFolder(folder);
  if (dirFd < 0) return;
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
      RecordedSave record;
      // An empty record names nothing: a save killed before it named a file, or a record kept
      // for the next save by a run that was killed.
      const bool done = n == 0 || (n > 0 && parseRecord(QByteArray(text, n), &record) &&
                                   judged(record));
      if (done) ::unlinkat(dirFd, name.constData(), 0);  // while still locked
    }
    ::close(fd);
  }
  ::close(dirFd);
}

}  // namespace SafeSave
