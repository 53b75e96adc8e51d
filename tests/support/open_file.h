#pragma once
// What a test's own flush to the disk (SafeSave::setSyncForTesting) is handed: a file or folder
// open in this process, seen as the system names it.

#include <QByteArray>

#include <climits>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Testing {

struct OpenFile {
  QByteArray path;  // with its links resolved
  bool regular = false;
  mode_t permissions = 0;
  // Whether it is a regular file inside `folder` (a path with its links resolved).
  bool isFileIn(const QByteArray& folder) const { return regular && path.startsWith(folder + '/'); }
};

inline OpenFile openFile(int fd) {
  OpenFile file;
  char link[PATH_MAX];
  const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
  const ssize_t n = ::readlink(proc.constData(), link, sizeof link);
  if (n > 0) file.path = QByteArray(link, n);
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    file.regular = S_ISREG(st.st_mode);
    file.permissions = st.st_mode & 07777;
  }
  // A file made without a name and named afterwards is still shown under the name it was made
  // with, "#<inode> (deleted)": its folder is searched for the name it has now.
  const QByteArray unnamed = " (deleted)";
  if (file.regular && st.st_nlink > 0 && file.path.endsWith(unnamed)) {
    const QByteArray folder = file.path.left(file.path.lastIndexOf('/'));
    if (DIR* dir = ::opendir(folder.constData())) {
      while (const dirent* entry = ::readdir(dir)) {
        struct stat named {};
        const QByteArray path = folder + '/' + entry->d_name;
        if (::lstat(path.constData(), &named) == 0 && named.st_ino == st.st_ino &&
            named.st_dev == st.st_dev) {
          file.path = path;
          break;
        }
      }
      ::closedir(dir);
    }
  }
  return file;
}

}  // namespace Testing
