#pragma once
// What a reading of an ADIF file finds that the log will not hold again, and how the reader
// words it at opening.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Globals {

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
  // Fields whose name holds a line end or another character no field name can hold
  // ("<QSO_" + line end + "DATE:8>"), inside the records that are read, and those records.
  qint64 badlyNamedFields = 0;
  QStringList recordsWithBadlyNamedFields;
  // Fields whose tag lost its ">" ("<CALL:4W1AW", "<EOR") inside the records that are read,
  // and those records.
  qint64 unclosedFields = 0;
  QStringList recordsWithUnclosedFields;
  // Records left out because they give no field the program reads, only other loggers' fields:
  // each by its place and its first field's name ("record 3 (MY_CALL)").
  QStringList recordsWithoutFieldsRead;
  // Records read without a call, each by its place and the call of the record before it.
  QStringList recordsWithoutCall;
  // Records read without a date or a start time, each with what it lacks: "W1AW (no date)".
  // Named only: the log keeps all that the file gives of them.
  QStringList recordsWithoutDateOrTime;
  // Records read whose call, date, time, number, band or mode held "<" or a line end, which
  // such a field cannot hold: stored without them, each with the first such field: 'W1AW (CALL)'.
  QStringList recordsWithMarkupRemoved;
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
           badlyNamedFields > 0 || !recordsWithoutFieldsRead.isEmpty() ||
           !recordsWithoutCall.isEmpty() || !recordsWithoutDateOrTime.isEmpty() ||
           !recordsWithMarkupRemoved.isEmpty() || !recordsInsideValues.isEmpty() ||
           !recordsWithFieldsTwice.isEmpty() || !recordsWithTextPastValues.isEmpty() ||
           !recordsWithValuesEndedEarly.isEmpty() ||
           !recordsWithRoundedFrequency.isEmpty();
  }
};

// The one message said once a reading is done, when findings.saysSomething(): a paragraph for
// each kind of finding, the first naming the file, the records concerned by their calls.
QString FindingsMessage(const QString& file, const AdifFindings& findings);

// Why a file without "<EOH>" is refused: the missing tag, or the text encoding it is in.
QString NoHeaderMessage(const QByteArray& data);

}  // namespace Globals
