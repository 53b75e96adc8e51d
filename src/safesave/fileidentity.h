#pragma once
// Which file or folder a path names, as a save's record keeps it: a start-up after a kill removes
// a recorded temporary file only while the file at its path still has the identity recorded.

#include <QByteArray>

#include <sys/stat.h>

namespace SafeSave {

// The fields of statx an identity is made of (with the type, which the callers check).
inline constexpr unsigned kIdentityFields = STATX_TYPE | STATX_INO | STATX_BTIME;

// The identity as text: the inode number and, where the file system keeps one, the birth time
// (an inode number is soon given to the next new file); without a birth time, a file made later
// under the recorded name that gets the same number passes for the one recorded. The device
// number is left out: btrfs subvolumes and network file systems hand out a new one at each
// mount. It outlasts a remount only where inode numbers are kept on the disk: FAT, and network
// folders mounted without the server's numbers, make them up at each mount, and there a recorded
// file is not recognised and stays. Empty when the file system says nothing.
QByteArray identityOf(const struct statx& sx);

// The identity of the file `fd` is open on, or empty.
QByteArray identityOf(int fd);

// The identity of the folder `path` names (its links followed), or empty.
QByteArray folderIdentity(const QByteArray& path);

}  // namespace SafeSave
