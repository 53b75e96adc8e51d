#pragma once
// Backup copies of the working log database.

#include <QtGlobal>

namespace Globals {

// Asks for a backup copy of the working database file. Every routine that changes Log_DB
// commits its change first and then calls this; loading a log and saving a changed log call it
// too. Returns at once.
void BackupLogDB();

// How many copies have been asked for in this run (for the tests and diagnostics).
qint64 BackupRequestCount();

}  // namespace Globals
