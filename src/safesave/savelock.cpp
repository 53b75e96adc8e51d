#include "safesave/savelock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "safesave/filenamelimit.h"

namespace SafeSave {

namespace {

const QLatin1String kLockEnding(".zorva-lock");

// The file a save of `path` replaces: the path with its links followed.
QString replacedFile(const QString& path) {
  QFileInfo file(path);
  for (int depth = 128; depth > 0 && file.isSymLink(); --depth)
    file.setFile(file.symLinkTarget());
  return file.absoluteFilePath();
}

// Tries the whole-file write lock of `fd`'s own open file description: 0 when taken, else the
// system's reason (EAGAIN or EACCES while another holds it).
int tryLock(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

}  // namespace

SaveLock::SaveLock(const QString& path) {
  target_ = replacedFile(path);
  const QFileInfo file(target_);
  const QString folder = file.absolutePath();
  const QString name = QLatin1Char('.') + file.fileName();
  lockPath_ = folder + QLatin1Char('/') +
              cutNameToBytes(name, qMax<qsizetype>(2, fileNameLimit(folder) - kLockEnding.size())) +
              kLockEnding;
}

SaveLock::~SaveLock() { release(); }

SaveLock::State SaveLock::take(std::chrono::milliseconds wait) {
  if (fd_ >= 0) return State::Held;
  const QByteArray name = QFile::encodeName(lockPath_);
  // Whoever may write the file saved may take its lock: the companion file gets the file's
  // read and write permissions (the owner's at least), whatever the umask.
  mode_t mode = 0;
  {
    struct stat saved {};
    if (::stat(QFile::encodeName(target_).constData(), &saved) == 0)
      mode = (saved.st_mode & 0666) | 0600;
  }
  const QDeadlineTimer deadline(wait);
  int fd = -1;
  for (;;) {
    bool made = false;
    if (fd < 0) {
      fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  0666);
      made = fd >= 0;
      if (!made && errno == EEXIST)
        fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) return State::Unheld;
      if (made && mode) ::fchmod(fd, mode);
    }
    const int refused = tryLock(fd);
    struct stat held {}, named {};
    if (refused == 0) {
      // Taken; but the holder before may have removed the file just before letting go, and then
      // the lock is on a file that no longer has the name: the name's file is the one to take.
      if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
        ::close(fd);
        return State::Unheld;
      }
      if (::lstat(name.constData(), &named) == 0 && named.st_dev == held.st_dev &&
          named.st_ino == held.st_ino) {
        fd_ = fd;
        return State::Held;
      }
      ::close(fd);
      fd = -1;
      continue;
    }
    if (refused != EAGAIN && refused != EACCES && refused != ESTALE) {
      // A file system that takes no locks: no other save can hold one there either.
      ::close(fd);
      if (made) ::unlink(name.constData());
      return State::Unheld;
    }
    if (refused == ESTALE) {  // removed on the server by its holder: the name's file is the one
      ::close(fd);
      fd = -1;
    }
    if (deadline.hasExpired()) {
      if (fd >= 0) ::close(fd);
      return State::Busy;
    }
    // Kept open while waiting: the file stays the one its holder removes or leaves.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void SaveLock::release() {
  if (fd_ < 0) return;
  // Removed while still held: a save waiting meanwhile finds the name gone and makes it again.
  ::unlink(QFile::encodeName(lockPath_).constData());
  ::close(fd_);
  fd_ = -1;
}

}  // namespace SafeSave
