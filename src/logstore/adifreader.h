#pragma once
// The ADIF reader: loads an ADIF log file into the working database, or merges one into the
// open log.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "logstore/adiffindings.h"

namespace Globals {

// Reads the ADIF file `file` into Log_DB: with `merge` false into the freshly created working
// database, with `merge` true into the open log, leaving out each record whose date, start time,
// call and band are already there. Returns true when the whole file was read.
//
// Nothing is guessed at: a record without "<EOR>", without a readable field or without a field
// the program reads is left out; where a value ends is decided by the rule that the writer
// follows too (adif_common.h): a declared length (in bytes, else in characters) is taken only
// where it ends at the next field, "<EOR>" or the end of the file and covers nothing its field
// cannot hold (else the value ends before the first well-formed field or "<EOR>" inside it); a
// call, date, time, number, band or mode is stored without "<" and line ends; a field whose name
// no field can have is not read; and text outside the fields is passed over. Once the log is
// loaded, one message names each record left out, changed or read without a call, by its call
// or else its place in the file (AdifFindings lists what is named).
//
// A value is UTF-8 when its bytes are, else Latin-1; Log_SPC, Log_Mbr_QSO and a missing band are
// derived. All rows of one reading go in one transaction, each with the next G_Log_DB_DB_Key;
// then a backup copy is asked for and the main log list refilled. A load that fails (the file
// cannot be opened or has no "<EOH>", or the reading stops on a bad time or a database error)
// keeps nothing and leaves no log open; a merge that stops keeps the rows stored before the
// stop. The file itself is only read; G_Log_DB_Changed and the "Save Log" buttons are left to
// the caller.
bool LoadLogFile(const QString& file, bool merge);

// Reads `text` (a whole ADIF file) by the reader's own rules without storing anything. With
// `firstFindingOnly` it ends at the first thing found that the log would not keep, which is all
// that heldMoreThanKept needs.
AdifFindings ScanAdifText(const QByteArray& text, bool firstFindingOnly);

// Why `file` cannot be read as a log though something is there: "<file> is not a regular file:
// it is a named pipe (FIFO)." (a folder, a device, a socket), read without opening it. Empty for
// a regular file (links followed), and when nothing is there.
QString NotARegularFileReason(const QString& file);

// For the tests and the benchmark: how many bytes the last reading walked over to find where its
// values end (the end of each record, the characters of a value, the blanks and tag after a
// declared length, and the records a value runs over). Each byte of the file is walked a few
// times at most, whatever lengths it declares.
qint64 LastReadingValueWalk();

}  // namespace Globals
