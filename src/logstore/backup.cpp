#include "logstore/backup.h"

namespace Globals {

namespace {
qint64 g_requests = 0;
}  // namespace

void BackupLogDB() {
  // The request is only counted for now: the copies themselves are made by the backup worker,
  // which takes over this routine when it is built.
  ++g_requests;
}

qint64 BackupRequestCount() { return g_requests; }

}  // namespace Globals
