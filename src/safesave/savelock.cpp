#include "safesave/savelock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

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

SaveLock::~SaveLock() {
  dropTry();
  release();
}

namespace {

SaveLock::StepCall& stepCall() {
  static SaveLock::StepCall call;
  return call;
}

void reach(SaveLock::Step step) {
  if (const SaveLock::StepCall& call = stepCall()) call(step);
}

// How often in a row one try finds the companion file gone or replaced under it (another save
// removing it as it lets go, and another making it anew) before it counts the file as held.
constexpr int kRacesInARow = 100;

}  // namespace

void SaveLock::setStepForTesting(StepCall call) { stepCall() = std::move(call); }

SaveLock::State SaveLock::take(std::chrono::milliseconds wait, const Waiter& waiter) {
  if (fd_ >= 0) return State::Held;
  // Whoever may write the file saved may take its lock: the companion file gets the file's
  // read and write permissions (the owner's at least), whatever the umask.
  mode_ = 0;
  {
    struct stat saved {};
    if (::stat(QFile::encodeName(target_).constData(), &saved) == 0)
      mode_ = (saved.st_mode & 0666) | 0600;
  }
  const QDeadlineTimer until(wait);
  State state = attempt();
  if (state == State::Busy && !until.hasExpired()) {
    const auto tryAgain = [this, &state] {
      state = attempt();
      return state != State::Busy;
    };
    if (waiter) {
      waiter(until, tryAgain);
    } else {
      while (!until.hasExpired()) {
        std::this_thread::sleep_for(
            std::min(std::chrono::milliseconds(10),
                     std::chrono::milliseconds(qMax<qint64>(1, until.remainingTime()))));
        if (tryAgain()) break;
      }
    }
  }
  dropTry();
  return state;
}

SaveLock::State SaveLock::attempt() {
  const QByteArray name = QFile::encodeName(lockPath_);
  for (int races = 0;; ++races) {
    bool made = false;
    if (trying_ < 0) {
      trying_ = ::open(name.constData(),
                       O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
      made = trying_ >= 0;
      if (!made && errno == EEXIST) {
        reach(Step::MakingRefused);
        trying_ = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // Removed meanwhile by the save that held it, as it let go: the name is free again, and
        // is made anew (or found made by another save, which then holds it).
        if (trying_ < 0 && errno == ENOENT) {
          if (races < kRacesInARow) continue;
          return State::Busy;
        }
      }
      if (trying_ < 0) return State::Unheld;
      if (made && mode_) ::fchmod(trying_, mode_t(mode_));
      reach(Step::OpenedNotLocked);
    }
    const int refused = tryLock(trying_);
    if (refused == 0) {
      // Taken; but the holder before may have removed the file just before letting go, and then
      // the lock is on a file that no longer has the name: the name's file is the one to take.
      struct stat held {}, named {};
      if (::fstat(trying_, &held) != 0 || !S_ISREG(held.st_mode)) {
        dropTry();
        return State::Unheld;
      }
      if (::lstat(name.constData(), &named) == 0 && named.st_dev == held.st_dev &&
          named.st_ino == held.st_ino) {
        fd_ = trying_;
        trying_ = -1;
        return State::Held;
      }
      dropTry();
      if (races < kRacesInARow) continue;
      return State::Busy;
    }
    if (refused != EAGAIN && refused != EACCES && refused != ESTALE) {
      // A file system that takes no locks: no other save can hold one there either.
      dropTry();
      if (made) ::unlink(name.constData());
      return State::Unheld;
    }
    // Removed on the server by its holder: the name's file is the one to try next. Otherwise it
    // is kept open while waiting: the file stays the one its holder removes or leaves.
    if (refused == ESTALE) dropTry();
    return State::Busy;
  }
}

void SaveLock::dropTry() {
  if (trying_ >= 0) ::close(trying_);
  trying_ = -1;
}

void SaveLock::release() {
  if (fd_ < 0) return;
  // Removed while still held: a save waiting meanwhile finds the name gone and makes it again.
  ::unlink(QFile::encodeName(lockPath_).constData());
  ::close(fd_);
  fd_ = -1;
}

}  // namespace SafeSave
