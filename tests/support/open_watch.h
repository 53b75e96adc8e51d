#pragma once
// Which files of a folder are opened while a test watches it (a pipe or a device must never be
// opened only to be looked at).

#include <QFile>
#include <QStringList>

#include <sys/inotify.h>
#include <unistd.h>

namespace Testing {

class OpenWatch {
 public:
  explicit OpenWatch(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN);
  }
  ~OpenWatch() { ::close(fd_); }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  // The names of the files in the folder opened since the watch began (or since the last call).
  QStringList opened() {
    QStringList names;
    alignas(inotify_event) char buffer[8192];
    ssize_t n;
    while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* p = buffer; p < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(p);
        if (event->len > 0) names << QFile::decodeName(event->name);
        p += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }

 private:
  int fd_;
};

}  // namespace Testing
