#pragma once
// The ADIF reader: loads an ADIF log file into the working database, or merges one into the
// open log.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Globals {

// Reads the ADIF file `file` into Log_DB: with `merge` false into the freshly created working
// database, with `merge` true into the open log, leaving out each record whose date, start time,
// call and band are already there. Returns true when the whole file was read.
//
// Nothing is guessed at: a record without "<EOR>" or without a readable field is left out, a
// declared length (in bytes, else in characters) is taken only where it ends at the next field,
// "<EOR>" or the end of the file and covers nothing its field cannot hold (else the value ends
// before the first well-formed field or "<EOR>" inside it), and text outside the fields is
// passed over. Once the log is loaded, one message names each record left out, changed or read
// without a call, by its call or else its place in the file (AdifFindings lists what is named).
//
// A value is UTF-8 when its bytes are, else Latin-1; Log_SPC, Log_Mbr_QSO and a missing band are
// derived. All rows of one reading go in one transaction, each with the next G_Log_DB_DB_Key;
// then a backup copy is asked for and the main log list refilled. A load that fails (the file
// cannot be opened or has no "<EOH>", or the reading stops on a bad time or a database error)
// keeps nothing and leaves no log open; a merge that stops keeps the rows stored before the
// stop. The file itself is only read; G_Log_DB_Changed and the "Save Log" buttons are left to
// the caller.
bool LoadLogFile(const QString& file, bool merge);

// What a reading of an ADIF text finds that the log will not hold again.
struct AdifFindings {
  // The text holds more than the program writes back: a field outside the log's columns with a
  // value, a QSL answer other than "Y", "N" or none, any record or field left out or changed as
  // listed below, or any text outside the fields (a comment, which is not named) - or the
  // reader refuses the text as a whole (no "<EOH>", a start or end time it stops at).
  bool heldMoreThanKept = false;
  // Records left out: a last record without "<EOR>", and records holding no readable field (a
  // field without a length or whose tag lost its ">" is not readable).
  qint64 leftOutRecords = 0;
  // The calls of the records left out, in file order, of those whose call can be read.
  QStringList leftOutCalls;
  // Fields written without a length inside the records that are read, and those records.
  qint64 unreadableFields = 0;
  QStringList recordsWithUnreadableFields;
  // Fields whose tag lost its ">" ("<CALL:4W1AW", "<EOR") inside the records that are read,
  // and those records.
  qint64 unclosedFields = 0;
  QStringList recordsWithUnclosedFields;
  // Records read without a call, each by its place and the call of the record before it.
  QStringList recordsWithoutCall;
  // Records read that give a field twice with another value (records run together), by their
  // calls ("K1AB and W2XY"): only the last value of each field is kept.
  QStringList recordsWithFieldsTwice;
  // Records whose "<EOR>" stands inside the value of a field before them, taken whole by a
  // declared length that runs over them: by their calls, else by their places in the file.
  QStringList recordsInsideValues;
  // Records read without the text that ran on from one of their values past its declared length
  // with no blank between, each with the first such text: 'W2TS ("X")'.
  QStringList recordsWithTextPastValues;
  // Records read in which a declared length runs past the next field or "<EOR>", or ends at a
  // field boundary but covers a field its record does not otherwise give or text its field
  // cannot hold, each with the first such field: 'W1AW (COMMENT)'. The value ends before the
  // first field or "<EOR>" inside it; what follows is read.
  QStringList recordsWithValuesEndedEarly;
  // Records read whose frequency had more than six decimals, rounded to the hertz.
  QStringList recordsWithRoundedFrequency;

  // Whether the reading has anything to say about what it left out or changed.
  bool saysSomething() const {
    return leftOutRecords > 0 || unreadableFields > 0 || unclosedFields > 0 ||
           !recordsWithoutCall.isEmpty() || !recordsInsideValues.isEmpty() ||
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
