#pragma once
// Deleting one contact from the main log list: the question asked and the messages shown. The
// deletion itself (here and in the main window's multi-row delete) is the log store's one delete (LogDbGateway::deleteKeys), whose announcement
// brings the list, the score and the "Save Log" buttons up to date.

#include <QtGlobal>

namespace Globals {

// Deletes the contact of main-log-list row `row` (1-based; column 0 holds its key) after the
// user confirms. On success: a backup copy is asked for, G_Log_DB_Changed is set, the "Save
// Log" buttons are enabled and the log list is refilled. Does nothing without an open log.
void DeleteRow(qint64 row);

}  // namespace Globals
