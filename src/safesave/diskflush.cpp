/*
 * Sends file and folder flushes through one swappable call kept in an atomic, with fsync used
 * while it is null.
 */
#include "safesave/diskflush.h"

#include <QFile>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace SafeSave {

namespace {

std::atomic<SyncCall> syncCall{nullptr};

}  // namespace

void setSyncForTesting(SyncCall call) { syncCall.store(call); }

int flushToDisk(int fd) {
  const SyncCall call = syncCall.load();
  return call ? call(fd) : ::fsync(fd);
}

// errno is read only after a nonzero result, so a replacement call must set it as fsync does.
bool flushFileToDisk(int fd) { return flushToDisk(fd) == 0 || errno == EINVAL || errno == ENOTSUP; }

void flushFolderToDisk(const QString& folder) {
  const int fd =
      ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  flushToDisk(fd);
  ::close(fd);
}

}  // namespace SafeSave
