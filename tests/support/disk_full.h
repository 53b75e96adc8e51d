#pragma once
// Simulates a full disk for the running test: while a DiskFull object lives, no file of this
// process can grow beyond `bytes` bytes (writes past it fail instead of raising SIGXFSZ).

#include <sys/resource.h>

#include <QString>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace Testing {

// The reason the system gives for a write refused at the limit, as a message shows it.
inline QString diskFullReason() { return QString::fromLocal8Bit(std::strerror(EFBIG)); }

class DiskFull {
 public:
  explicit DiskFull(rlim_t bytes = 64) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old_;
    tiny.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~DiskFull() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;

 private:
  struct rlimit old_ {};
  void (*oldHandler_)(int) = SIG_DFL;
};

}  // namespace Testing
