#pragma once
// Which log files the working database holds whole, kept inside the database itself (the table
// Log_Source), so that after an abnormal end the recovery can tell which file the left-over
// database belongs to, and whether it was ever filled at all.
//
// A file is recorded once the database holds every contact the file held: by the reading that
// fills a new working database from the file, in that reading's own transaction, and after each
// write of the whole log into a file. A new working database gets the table empty, in the
// transaction that makes it: a database that ended with an empty table was never filled (a kill
// between its creation and the end of its reading). A database without the table was made by a
// program that kept no such record: nothing can be told of it.
//
// Each recorded file carries whether the log changed after it was read or written: triggers on
// Log_DB mark every recorded file as soon as any row is stored, changed or deleted, in the
// transaction of that change.
//
// GUI thread only.

#include <QString>

class QSqlDatabase;
struct sqlite3;

namespace Globals {

// The statement that makes the (empty) table; run in the transaction that makes a working
// database.
QString LogSourceCreateTableStatement();

// Inside a transaction open on `db`: records `file` as held whole, with no change since. The
// table and its triggers are made where they are missing. False, with the database's message in
// *error, when a statement failed (the caller then rolls its transaction back).
bool RecordLogSource(sqlite3* db, const QString& file, QString* error);

// The database's count of rows changed so far on the open log's connection (G_Log_DB), or -1
// without one: taken before a whole-log write, it tells afterwards whether anything was changed
// while the log was read out.
qint64 OpenLogChangeCount();

// After the whole open log was written into `file`: records it in a transaction of its own
// (marked as changed since when the log changed after `changesBefore`, see OpenLogChangeCount).
// Nothing is recorded in a database opened read-only (a backup copy being recovered) or when no
// log is open. A database held by another reader is tried again a few times; a record that still
// cannot be written rides along with the next change of the log, in that change's transaction
// (marked as changed since), so that what the database says of its files never rests on a record
// that was not written: until that change, nothing changed since the file was written, and what
// the database said of its files before still holds. Where even that cannot be arranged, it is
// said. False when the record was not written now.
bool RecordLogFileWritten(const QString& file, qint64 changesBefore);

// What a working database says of the files it holds.
struct LogSource {
  enum class State {
    Unknown,     // the database keeps no such record
    Unfinished,  // the database was made but never filled whole
    Filled,      // filled whole: `file` names the file last read or written whole
  };
  State state = State::Unknown;
  QString file;
  // Anything was stored, changed or deleted after `file` was last read or written whole.
  bool changedSince = false;
};
LogSource ReadLogSource(const QSqlDatabase& db);

// Whether the open log (G_Log_DB) holds every contact that `file` held when the log was filled
// from it or last wrote it whole: the file is recorded in the working database. Files are
// compared as the file system names them (links followed).
bool OpenLogHoldsAllOf(const QString& file);

}  // namespace Globals
