#pragma once
// The ADIF writers: the whole open log into its own file, and the selected rows of the main log
// list into a file the user names.
//
// Files are UTF-8 without a byte-order mark, every line ends with LF, values are written as
// stored (a call, date, time, number, band or mode without "<" and line ends, which the reader
// never stores in them; see adif_common.h for the rule both follow) and their lengths count
// UTF-8 bytes. They are written atomically: a temporary file in
// the same folder is renamed over the old one only when everything was written, so a failed
// save leaves the old file as it was.

#include <QString>

namespace Globals {

// Rewrites the open log's file G_Log_File_Name whole from Log_DB (header, then the contacts by
// date and start time). After a complete write both "Save Log" buttons are disabled (the entry
// window's while it is open) and, when G_Log_DB_Changed was set, it is cleared and a backup copy
// asked for. Every failure shows a message and leaves the old file, the flag and the buttons as
// they were. Returns whether the file was written: callers that would discard the working
// database afterwards (New, Open, a recent log, recovery, exit) stop when it was not. The file
// is written through an OriginalKeeper (originals.h): held against other saves of it, kept first
// when it must be, looked at again before the rename; the log's own file gone from its folder is
// made anew only when the user says so (MayMakeLogFileAnew), and nothing is written when not.
bool SaveLogFile();

// Writes the contacts of the selected rows of the main log list, in list order, to a file chosen
// in a save dialog. Neither the open log, its file, its unsaved-changes flag nor its buttons
// change; after a complete save "File Save Complete." is shown and the selection cleared.
void SaveSelectedAs();

// Whether a file chosen to be written by Save Selected As or Save Log As may be used. Refused,
// with a message that begins with `caller` (e.g. "Main.FileSaveSelectedAs"): the open log's own
// file, and the program's own files in the data folder (settings, working database, member data
// and database, recovered log, special-event information, user guides, and anything in the
// "Backups" and "Notes" folders).
bool CheckSaveTarget(const QString& path, const QString& caller, bool refuseOpenLog = true);

}  // namespace Globals
