/*
 * Turns what statx reports into text that can be compared byte for byte; the descriptor and path
 * lookups both end in the same formatting.
 */
#include "safesave/fileidentity.h"

#include <fcntl.h>

namespace SafeSave {

QByteArray identityOf(const struct statx& sx) {
  if (!(sx.stx_mask & STATX_INO)) return {};
  QByteArray id = QByteArray::number(qulonglong(sx.stx_ino));
  // Inode 12 born at 5 s and 7 ns gives "12 5 7", but "12" without a birth time.
  if (sx.stx_mask & STATX_BTIME)
    id += ' ' + QByteArray::number(qlonglong(sx.stx_btime.tv_sec)) + ' ' +
          QByteArray::number(sx.stx_btime.tv_nsec);
  return id;
}

QByteArray identityOf(int fd) {
  struct statx sx {};
  return ::statx(fd, "", AT_EMPTY_PATH, kIdentityFields, &sx) == 0 ? identityOf(sx)
                                                                    : QByteArray();
}

QByteArray folderIdentity(const QByteArray& path) {
  struct statx sx {};
  return ::statx(AT_FDCWD, path.constData(), 0, kIdentityFields, &sx) == 0 &&
                 S_ISDIR(sx.stx_mode)
             ? identityOf(sx)
             : QByteArray();
}

}  // namespace SafeSave
