#pragma once
// The ADIF reader: loads an ADIF log file into the working database, or merges one into the
// open log.

#include <QString>

namespace Globals {

// Reads the ADIF file `file` into Log_DB. With `merge` false the file is loaded into the
// freshly created working database; with `merge` true its contacts are added to the open log,
// leaving out every record whose date, start time, call and band (as they would be stored)
// are already in the log, rows stored earlier in the same reading included.
//
// The text after the first "<EOH>" (any letter case) is read as one stream: each field is
// "<NAME:length[:type]>value", a record ends with "<EOR>" (any letter case), and scanning goes
// on after each value, so records may share a line or spread over several and values may hold
// "<", line ends or markup of any kind. A declared length that ends exactly where the next
// field, an "<EOR>" or the end of the file begins is taken as it is, even across an "<EOR>"
// inside the value; any other length that runs past its record's "<EOR>" takes what the record
// holds. Each value is read as UTF-8 when its bytes are UTF-8 and as Latin-1 otherwise.
// A UTF-8 value's length may count bytes (as this program and other loggers write them) or
// characters (as older files of this program do). Numbers use "." in every locale. A last
// record without "<EOR>" is dropped.
//
// Each stored record gets the key G_Log_DB_DB_Key (then raised by 1); Log_SPC, Log_Mbr_QSO and a
// missing band are derived (a record without a member number is a non-member contact, "NO").
// All rows of one reading go in one transaction. At the end a backup copy is asked for, the main
// log list is refilled and "Start Logging" enabled; a file named "Recovered-Log.adi" also gets a
// caution box.
//
// Returns true when the whole file was read. Without an open log nothing happens and the result
// is false. When a load (merge false) fails - the file cannot be opened, has no "<EOH>", or the
// reading stops on a bad start or end time or a database error - nothing of it is kept: the
// working database is closed and removed, G_Log_File and G_Log_File_Name are cleared, the log
// list is emptied and "Start Logging" disabled, so no log is open. A merge that stops keeps the
// rows stored before the stop; a refused merge changes nothing. The file itself is only read.
// G_Log_DB_Changed and the "Save Log" buttons are left to the caller. A file read that held a
// field or a QSL answer the log's file does not keep is noted (NoteFileRead), so that its
// original is kept before the program first writes over it.
bool LoadLogFile(const QString& file, bool merge);

// For the tests and the benchmark: how many bytes the last reading walked over to find where its
// values end. Each byte of the file is walked a few times at most, whatever lengths it declares.
qint64 LastReadingValueWalk();

}  // namespace Globals
