/*
 * Reads a small file whole into memory under a byte bound and reports each other outcome with a
 * sentence for the user. The path is judged by stat before it is opened, and the descriptor by
 * fstat afterwards, since the name may lead to something else by then. The size found there only
 * sizes the first buffer; what the reads deliver decides between success and too large.
 */
#include "platform/ownfile.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

OwnFileRead refused(OwnFileRead::Outcome outcome, const QString& why) {
  OwnFileRead r;
  r.outcome = outcome;
  r.why = why;
  return r;
}

OwnFileRead notRegular(const QString& path, mode_t mode) {
  return refused(OwnFileRead::Outcome::NotRegular,
                 notARegularFileText(path, mode));
}

OwnFileRead tooLarge(const QString& path, qint64 limit) {
  return refused(OwnFileRead::Outcome::TooLarge,
                 QDir::toNativeSeparators(path) +
                     QStringLiteral(" is larger than such a file can be (more than %1 bytes).")
                         .arg(QLocale().toString(limit)));
}

OwnFileRead failed(const QString& path, int reason) {
  return refused(OwnFileRead::Outcome::Failed,
                 QDir::toNativeSeparators(path) + QStringLiteral(": ") + qt_error_string(reason));
}

}  // namespace

QString notARegularFileText(const QString& path, mode_t mode) {
  const QString kind = S_ISDIR(mode)    ? QStringLiteral("a folder")
                       : S_ISFIFO(mode) ? QStringLiteral("a named pipe (FIFO)")
                       : S_ISCHR(mode)  ? QStringLiteral("a character device")
                       : S_ISBLK(mode)  ? QStringLiteral("a block device")
                       : S_ISSOCK(mode) ? QStringLiteral("a socket")
                                        : QStringLiteral("no regular file");
  return QDir::toNativeSeparators(path) + QStringLiteral(" is not a regular file: it is ") + kind +
         u'.';
}

OwnFileRead readOwnFile(const QString& path, qint64 limit) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (path.isEmpty() || ::stat(name.constData(), &st) != 0) {
    // An empty path is tested first, as stat has not run then and errno would be stale. ENOTDIR
    // means a parent in the path is no folder, so the file counts as missing too.
    if (path.isEmpty() || errno == ENOENT || errno == ENOTDIR) return {};
    return failed(path, errno);
  }
  if (!S_ISREG(st.st_mode)) return notRegular(path, st.st_mode);
  if (st.st_size > limit) return tooLarge(path, limit);
  // O_NONBLOCK keeps a pipe swapped in since the stat from waiting for a writer; O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return failed(path, errno);
  }
  OwnFileRead r;
  if (::fstat(fd, &st) != 0) {
    r = failed(path, errno);
  } else if (!S_ISREG(st.st_mode)) {
    r = notRegular(path, st.st_mode);
  } else {
    // One byte beyond the bound tells a file that grew past it since.
    QByteArray bytes(qsizetype(std::min<qint64>(st.st_size, limit)) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    int reason = 0;
    while (got <= limit) {
      // With limit 100 and a size of 40, the buffer grows 41, 82, 101 if the file keeps growing.
      // There is room left at each read, so a result of 0 means end of file.
      if (got == bytes.size()) bytes.resize(std::min<qint64>(qint64(bytes.size()) * 2, limit + 1));
      const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) reason = errno;
      if (n <= 0) break;
      got += n;
    }
    // An error discards the bytes already read, so a partial file is never returned as Read.
    if (reason != 0) {
      r = failed(path, reason);
    } else if (got > limit) {
      r = tooLarge(path, limit);
    } else {
      bytes.truncate(got);
      r.outcome = OwnFileRead::Outcome::Read;
      r.bytes = bytes;
    }
  }
  ::close(fd);
  return r;
}

}  // namespace Platform
