#pragma once
// The ADIF reader: loads an ADIF log file into the working database, or merges one into the
// open log.

#include <QByteArray>
#include <QString>
#include <QStringList>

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
// inside the value. Any other length takes no field: its value ends before the first "<" inside
// it that begins a well-formed field ("<NAME:length>" or "<NAME:length:TYPE>") or an "<EOR>", and
// the reading goes on from there (a length a little short, with no such "<" inside, is taken as
// it is). Each value is read as UTF-8 when its bytes are UTF-8 and as Latin-1 otherwise.
// A UTF-8 value's length may count bytes (as this program and other loggers write them) or
// characters (as older files of this program do). Numbers use "." in every locale.
//
// A record is not guessed at: a last record without "<EOR>", and a record that holds no
// readable field (only fields written without a length, such as "<CALL>W1AW"), are left out,
// and so are fields without a length inside the records read. A record whose "<EOR>" stands
// inside the value of a field before it (a declared length taken as it is, as above, that runs
// over whole records) is part of that value and no contact. Nor is text outside the fields read:
// text that runs on from a value with no blank between ("<CALL:4>W2TSX" reads W2TS) is passed
// over and named; any other text outside the fields (a comment after a blank, between fields or
// records, a note after the last record, a record without a field) is a comment, passed over
// without a word (blanks and line ends between fields are normal). A record that gives a field
// twice, as a record without "<EOR>" that runs into the next one does, keeps the last value of
// each. A frequency with more than six decimals is rounded to the hertz. Once the log is loaded,
// one message names what was left out or changed: how many records were left out and the call
// of each where one can be read, how many fields, each record that stands inside a value, and
// each record read without the text that ran on from a value or with a field given twice (by
// its calls), with a value ended before a field or "<EOR>" its declared length ran past, or
// whose frequency was rounded. A record is named by its call, else by its place
// in the file ("record 7").
//
// Each stored record gets the key G_Log_DB_DB_Key (then raised by 1); Log_SPC, Log_Mbr_QSO and a
// missing band are derived (a record without a member number is a non-member contact, "NO").
// All rows of one reading go in one transaction. At the end a backup copy is asked for, the main
// log list is refilled and "Start Logging" enabled; a file named "Recovered-Log.adi" also gets a
// caution box.
//
// Returns true when the whole file was read. Without an open log nothing happens and the result
// is false. When a load (merge false) fails - the file cannot be opened (the message says why
// where the system does: a file that is not a regular file, such as a named pipe or a device,
// is never opened), has no "<EOH>" (a file in UTF-16 or UTF-32 is said to be in it, and a file
// that is no text at all to be one), or the
// reading stops on a bad start or end time or a database error - nothing of it is kept: the
// working database is closed and removed, G_Log_File and G_Log_File_Name are cleared, the log
// list is emptied and "Start Logging" disabled, so no log is open. A merge that stops keeps the
// rows stored before the stop; a refused merge changes nothing. The file itself is only read.
// G_Log_DB_Changed and the "Save Log" buttons are left to the caller.
bool LoadLogFile(const QString& file, bool merge);

// What a reading of an ADIF text finds that the log will not hold again.
struct AdifFindings {
  // The text holds more than the program writes back: a field outside the log's columns with a
  // value, a QSL answer other than "Y", "N" or none, any record or field left out or changed as
  // listed below, or any text outside the fields (a comment, which is not named) - or the
  // reader refuses the text as a whole (no "<EOH>", a start or end time it stops at).
  bool heldMoreThanKept = false;
  // Records left out: a last record without "<EOR>", and records holding no readable field.
  qint64 leftOutRecords = 0;
  // The calls of the records left out, in file order, of those whose call can be read.
  QStringList leftOutCalls;
  // Fields written without a length inside the records that are read, and those records.
  qint64 unreadableFields = 0;
  QStringList recordsWithUnreadableFields;
  // Records read that give a field twice with another value (records run together), by their
  // calls ("K1AB and W2XY"): only the last value of each field is kept.
  QStringList recordsWithFieldsTwice;
  // Records whose "<EOR>" stands inside the value of a field before them, taken whole by a
  // declared length that runs over them: by their calls, else by their places in the file.
  QStringList recordsInsideValues;
  // Records read without the text that ran on from one of their values past its declared length
  // with no blank between, each with the first such text: 'W2TS ("X")'.
  QStringList recordsWithTextPastValues;
  // Records read in which a declared length runs past the next field or "<EOR>", each with the
  // first such field: 'W1AW (COMMENT)'. The value ends before them; what follows is read.
  QStringList recordsWithValuesEndedEarly;
  // Records read whose frequency had more than six decimals, rounded to the hertz.
  QStringList recordsWithRoundedFrequency;

  // Whether the reading has anything to say about what it left out or changed.
  bool saysSomething() const {
    return leftOutRecords > 0 || unreadableFields > 0 || !recordsInsideValues.isEmpty() ||
           !recordsWithFieldsTwice.isEmpty() || !recordsWithTextPastValues.isEmpty() ||
           !recordsWithValuesEndedEarly.isEmpty() ||
           !recordsWithRoundedFrequency.isEmpty();
  }
};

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
