#include "safesave/killedsaves.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "safesave/fileidentity.h"
#include "safesave/saverecords.h"

namespace SafeSave {

namespace {

std::atomic<LookAtHook> lookAtHook{nullptr};

// Whether the temporary file of a record whose save did not end (the caller holds the record's
// lock) has been judged: removed when it is the very regular file recorded; left alone when it is
// anything else. False when the record must stay until a later start: the file, or its folder, is
// not to be seen now (a drive not mounted, a network folder away).
bool judgeRecordedFile(const RecordedSave& record, int* removed) {
  const char* path = record.path.constData();
  if (const LookAtHook hook = lookAtHook.load()) hook(path);
  struct statx sx {};
  if (::statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, kIdentityFields, &sx) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return false;
    // Gone for good only when its own folder is there to say so.
    const QByteArray folder = record.path.left(record.path.lastIndexOf('/'));
    return folderIdentity(folder.isEmpty() ? QByteArray("/") : folder) == record.folderIdentity;
  }
  // Something else of that name, or a file that cannot be told from one made there later, is
  // not the program's to remove. Nothing is opened.
  if (!S_ISREG(sx.stx_mode) || record.identity.isEmpty() || identityOf(sx) != record.identity)
    return true;
  if (::unlink(path) == 0) {
    ++*removed;
    return true;
  }
  return errno == ENOENT;
}

}  // namespace

void setLookAtForTesting(LookAtHook hook) { lookAtHook.store(hook); }

int RemoveKilledSaves(const QString& folder) {
  int removed = 0;
  forEachKilledSave(folder, [&removed](const RecordedSave& record) {
    return judgeRecordedFile(record, &removed);
  });
  return removed;
}

}  // namespace SafeSave
