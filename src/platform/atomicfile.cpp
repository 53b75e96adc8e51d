#include "platform/atomicfile.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// The one place that knows how a temporary file is named: the target's name, the marker, and a
// tag of six letters or digits.
const QLatin1String kMarker(".zorva-save-");
constexpr qsizetype kTagLength = 6;
const char kTagChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QString temporaryNameFor(const QString& fileName) {
  QString name = fileName + kMarker;
  for (qsizetype i = 0; i < kTagLength; ++i)
    name += QLatin1Char(kTagChars[QRandomGenerator::global()->bounded(int(sizeof kTagChars - 1))]);
  return name;
}

bool isTagChar(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

}  // namespace

bool isSaveLeftoverName(const QString& fileName) {
  const qsizetype at = fileName.size() - kTagLength - kMarker.size();
  if (at < 1 || QStringView(fileName).sliced(at, kMarker.size()) != kMarker) return false;
  for (const QChar c : QStringView(fileName).last(kTagLength))
    if (!isTagChar(c)) return false;
  return true;
}

int RemoveSaveLeftovers(const QString& folder) {
  if (folder.isEmpty()) return 0;
  const QDir dir(folder);
  int removed = 0;
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
    if (!isSaveLeftoverName(name)) continue;
    const QByteArray path = encoded(dir.filePath(name));
    // Only a regular file, never followed through a link, and only while no writer holds it: a
    // save in progress in another running copy keeps its file locked until it ends.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::unlink(path.constData()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

AtomicFile::AtomicFile(const QString& path) : path_(path) {}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::fail(const QString& reason) {
  error_ = reason;
  discard();
  return false;
}

void AtomicFile::discard() {
  if (out_.isOpen()) out_.close();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.isEmpty()) ::unlink(encoded(temporary_).constData());
  temporary_.clear();
}

bool AtomicFile::open() {
  discard();
  error_.clear();
  writeFailed_ = false;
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

  // Until it has the old file's permissions, a temporary file that replaces one is the owner's
  // alone.
  const QString folder = target.absolutePath();
  int reason = 0;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = QDir(folder).filePath(temporaryNameFor(target.fileName()));
    fd_ = ::open(encoded(temporary_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                 replaces ? 0600 : 0666);
    reason = errno;
    if (fd_ < 0 && reason != EEXIST) break;
  }
  if (fd_ < 0) {
    temporary_.clear();  // never made: nothing of that name is ours to remove
    return fail(qt_error_string(reason));
  }
  // Held until the file is renamed or removed, so that the start-up of another running copy
  // never takes a save in progress for a leftover.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  struct stat st {};
  if (replaces && ::stat(encoded(target_).constData(), &st) == 0)
    ::fchmod(fd_, st.st_mode & 07777);
  if (!out_.open(fd_, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
    return fail(out_.errorString());
  return true;
}

bool AtomicFile::write(const char* data, qsizetype size) {
  if (!isOpen()) {
    if (error_.isEmpty()) error_ = QStringLiteral("The file is not open");
    return false;
  }
  if (writeFailed_) return false;
  if (writeAll(out_, data, size)) return true;
  writeFailed_ = true;
  error_ = out_.errorString();
  return false;
}

bool AtomicFile::commit() {
  if (!isOpen()) {
    if (error_.isEmpty()) error_ = QStringLiteral("The file is not open");
    return false;
  }
  if (writeFailed_) return fail(error_);
  out_.close();
  // A file system that cannot sync at all is no failure; any other refusal is.
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != ENOTSUP) return fail(qt_error_string(errno));
  // Renamed while still open, so still locked: no start-up of another copy takes it meanwhile.
  if (::rename(encoded(temporary_).constData(), encoded(target_).constData()) != 0)
    return fail(qt_error_string(errno));
  temporary_.clear();
  ::close(fd_);  // every byte is on the disk already
  fd_ = -1;
  return true;
}

void AtomicFile::cancel() { discard(); }

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  AtomicFile file(path);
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
