#pragma once
// Rebuilding a log from a working database: after an abnormal end (the working database
// "LogFileDB.rsd" left behind is taken over as it is) or from a backup copy (Tools, "Recover
// From Backup"). Both write the database out as "Recovered-Log.adi" in the data folder, which
// then becomes the open log. A file the user already has is never replaced: when a file of that
// name exists, the log goes to the first free one of "Recovered-Log 2.adi", "Recovered-Log
// 3.adi" ... instead, and the user is told which.
//
// Both run on the GUI thread.

#include <QString>
#include <QStringList>

namespace Globals {

// The file name of a recovered log, a child of the data folder.
inline constexpr const char* kRecoveredLogName = "Recovered-Log.adi";

// Takes over the working database G_Log_DB_File left behind by an abnormal end (the start-up
// sets G_Log_DB_File and asks the user first). The file is neither deleted nor created: it must
// hold a Log_DB table with the columns of a log. It becomes the open log's database (G_Log_DB),
// the key counter continues one above its largest key (0 for an empty table), and the whole log
// is written to "Recovered-Log.adi" (or the next free numbered name), which becomes G_Log_File /
// G_Log_File_Name; a message then names the recovered file and says what the database says of
// the log file it holds (logsource.h): the file it was filled from or last saved to, and whether
// anything was logged, changed or deleted since (only then is the user advised to save the
// recovered log over that file); or that it was never filled whole (a log being opened or
// created when the run ended), or cannot tell. No file is named from the settings. Where the
// ended run's record says nothing of what the named file held, it counts as unknown
// (RememberLogFileUnknown): the first write over it keeps it first.
//
// Returns true when the log was taken over and written. False in two cases:
// - the database could not be opened or is not a log: a message, nothing changed, no log open;
// - the log was taken over but the recovered log could not be written: the save's failure is
//   reported, the database stays open as the open log (G_Log_DB set) and is marked as holding
//   unsaved changes (G_Log_DB_Changed, "Save Log" enabled), so that the contacts are never
//   discarded and reach a file with the next successful save.
// The caller (the start-up) then refills the log list etc. whenever G_Log_DB is set.
bool RecoverLastLog();

// Moves the working database `file` left over by an abnormal end, which is not taken over (the
// takeover failed, or the user declined it), out of the way: its contacts may be in no log file,
// so it must survive both the next working database (made under the same name) and the trimming
// of the backups. A transaction left unfinished in it is rolled back first, so that the moved file
// opens on its own, read-only too (Recover From Backup takes it). It goes into the folder
// "Not Recovered" of "Backups" (a folder the trimming never deletes), named
// "LogFileDB.rsd not recovered on YYYY-MM-DD at HH.MM.SSZ.rsd" after the moment of the move;
// when that folder cannot be made, into the data folder itself under the same name. Returns the
// new path, or an empty text when the file could not be moved.
QString MoveAsideUnrecovered(const QString& file);

// The Tools menu command "Recover From Backup" (the main window's menu item calls it and treats
// the command as handled), in this order:
// - a changed open log is first written to its own file; when that fails, the command stops;
// - the user picks a database file (".rsd", starting in the data folder's "Backups" folder, or
//   in the data folder itself while there is none);
//   Cancel ends the command;
// - the chosen file is opened read-only on a connection of its own and must hold a Log_DB
//   table with the columns of a log; otherwise it is reported and the open log stays as it was;
// - its contacts are written to "Recovered-Log.adi" (or the next free numbered name); when that
//   fails it is reported and the open log stays as it was (its working database is not
//   replaced, and no older recovered log is ever loaded);
// - a new, empty working database is made and the recovered file is loaded into it, keys
//   handed out from 0 in date and time order (the reader asks for a backup copy, refills the
//   log list, enables "Start Logging" and shows its caution about the reserved name); a log
//   written under a numbered name is named in a message instead;
// - the settings file is rewritten, so that its last log names the recovered file, the file of
//   the working database's contacts from now on (the recent-log list does not get it).
// Returns true when the recovered log was loaded.
bool RecoverFromBackup();

// The columns a database's Log_DB table must have to be recovered as a log: every column the
// ADIF writer requires. For a takeover Log_DB_Key is required too. Empty when `columns` (the
// table's column names) qualifies, else the names missing.
QStringList MissingLogColumns(const QStringList& columns, bool needKey);

}  // namespace Globals
