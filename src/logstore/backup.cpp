/*
 * Counts each backup request before passing it on, so requests the worker drops count too.
 */
#include "logstore/backup.h"

#include "logstore/backupworker.h"

namespace Globals {

namespace {
qint64 g_requests = 0;
}  // namespace

void BackupLogDB() {
  ++g_requests;
  RequestBackupCopy();
}

qint64 BackupRequestCount() { return g_requests; }

}  // namespace Globals
