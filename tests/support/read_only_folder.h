#pragma once
// Makes a folder read-only for the running test: while a ReadOnlyFolder object lives, nothing
// can be created in `folder` (its permissions are r-x), even when the tests run as root - the
// calling thread then sets aside its power to override permissions. Everything is put back when
// the object ends.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

namespace Testing {

// The reason the system gives for a folder in which nothing may be created.
inline QString permissionDeniedReason() { return QString::fromLocal8Bit(std::strerror(EACCES)); }

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& folder) : folder_(folder) {
    permissions_ = QFile::permissions(folder_);
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    if (syscall(SYS_capget, &header_, saved_) == 0) {
      __user_cap_data_struct lowered[2];
      std::memcpy(lowered, saved_, sizeof lowered);
      lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
      lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
  }
  ~ReadOnlyFolder() {
    if (lowered_) syscall(SYS_capset, &header_, saved_);
    QFile::setPermissions(folder_, permissions_);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  QString folder_;
  QFile::Permissions permissions_;
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

}  // namespace Testing
