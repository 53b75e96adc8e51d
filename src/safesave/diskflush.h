#pragma once
// Flushing a file, or a folder's names, to the disk, so that it is what a power cut leaves.

#include <QString>

namespace SafeSave {

// The call that flushes a file or a folder to the disk, fsync by default. Tests replace it to see
// or hold what is flushed; nullptr puts fsync back.
using SyncCall = int (*)(int fd);
void setSyncForTesting(SyncCall sync);

// Flushes what `fd` is open on through that call; returns what it returns, errno set on failure.
int flushToDisk(int fd);

// Flushes a file to the disk. A file system that cannot sync at all is no failure.
bool flushFileToDisk(int fd);

// Flushes a folder's names to the disk, as databases do after a rename: until then a power cut
// may bring back the old name. What the sync says is not a failure of the save: the rename stands
// either way, and nothing the caller could do depends on it.
void flushFolderToDisk(const QString& folder);

}  // namespace SafeSave
