#pragma once
// Pieces shared by the ADIF reader and writers: character counts, number reading and the
// contact blocks and header of the ADIF files the program writes.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>

namespace LogStoreSql {
class Statement;
}

namespace Adif {

// ASCII tests and letter case as ADIF's markup uses them, the same in every locale.
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
// Whether the `n` bytes at `p` are `word` (written in capitals) in any letter case.
bool equalsIgnoringCase(const char* p, qsizetype n, const char* word);

// A tag as the program and other loggers write them: "<NAME:length>" or "<NAME:length:TYPE>"
// with a name of letters, digits and "_", or "<EOR>" or "<EOH>" in any letter case.
struct StrictTag {
  enum Kind { None, Field, Eor, Eoh } kind = None;
  qsizetype nameBegin = 0, nameEnd = 0;  // the name, for a field
  qsizetype after = 0;                   // the first byte after the tag's ">"
  qint64 length = 0;
  qsizetype looked = 0;                  // the bytes looked at (a few hundred at most)
};
// The tag at `at` (which holds "<") in the `size` bytes at `data`.
StrictTag readStrictTag(const char* data, qsizetype size, qsizetype at);

// The fields the program reads and writes, in the order the writers write them.
enum Field {
  F_BAND, F_CALL, F_COMMENT, F_CONTEST_ID, F_COUNTRY, F_FREQ, F_GRIDSQUARE, F_MODE, F_NAME,
  F_OPERATOR, F_QSL_RCVD, F_QSL_SENT, F_QSO_DATE, F_QTH, F_RST_RCVD, F_RST_SENT, F_RX_PWR,
  F_ZORVA, F_STATE, F_STATION_CALLSIGN, F_TIME_OFF, F_TIME_ON, F_TX_PWR, F_COUNT
};
// The field named by the `n` bytes at `p` in any letter case, or -1 for a name the program
// does not read.
int fieldOf(const char* p, qsizetype n);
// The field's name in capitals ("QSO_DATE").
const char* fieldName(int field);

// Where a value ends is decided by one rule, which the writer follows so that every value the
// program stores reads back as it was (the reader applies it to the file's bytes):
//  - a value whose declared length ends where the next field, "<EOR>" or the file's end begins
//    is taken as declared, unless what it covers holds a whole field (a tag and a value of its
//    declared length that ends there too) of a name the program reads that its record does not
//    otherwise give, or its field cannot hold "<" or a line end;
//  - a call, a date, a time, a number, a band and a mode never hold "<" or a line end: read from
//    a file they are stored without them, and the writer writes them without them.
// Whether a value of the field can hold "<" or a line end.
bool holdsMarkup(int field);
// Whether a value holds "<" or a line end (CR or LF) between its first and last non-blank.
bool hasMarkupOrLineEnd(const char* p, qsizetype n);
// A value as a field that cannot hold them keeps it: without "<" and line ends.
QByteArray withoutMarkup(const QByteArray& value);
// The fields that a value would be read as ending before when its record does not give them:
// the whole fields it holds (a tag as readStrictTag reads it, whose value of its declared
// length ends where the value ends or before blanks and another such tag) of names the program
// reads.
QList<int> wholeFieldsRead(const QByteArray& value);

// The number of characters of UTF-8 text (not its bytes).
qint64 charCount(const QByteArray& utf8);

// Whether a trimmed value is an ADIF number, and its value: optional sign, digits with an
// optional "." and fraction, optional exponent. The same in every locale: "14,074" is no number.
bool readNumber(const QByteArray& utf8, double* value);
bool isNumber(const QByteArray& utf8);

// A frequency in megahertz written plainly, with a few whole digits and up to six decimals
// ("14.0456"), in the form the program writes: "14.045600", the text that reading the number and
// formatting it would give. False for any other text.
bool plainFreq(const QByteArray& v, QByteArray* written);

// The FREQ value written for a stored frequency: megahertz with six decimals and "." (rounded to
// the nearest hertz). A stored text that is no number is written as stored.
QByteArray formatFreq(const QByteArray& stored);

// The 13 header lines, "<EOH>" among them. `firstLine` is the line that names the program. No
// "<" or ">" stands in the header but in its "<EOH>": any in the values is written as "‹" or "›".
QByteArray header(const QString& firstLine, qint64 recordCount, const QString& nativePath,
                  const QDateTime& now);

// Writes the contact blocks of rows read from Log_DB ("SELECT ROWID, * ..."): one line per
// non-empty field in the fixed field order, then "<EOR>" and an empty line. Each field declares
// the UTF-8 byte count of its value, as other loggers read it. The key, the SPC,
// the member flag and the row id are never written.
class BlockWriter {
 public:
  // Finds the columns in the statement's result. False, with the column's name in `missing`,
  // when a column that every log has is absent; the five columns OPERATOR, QSL_RCVD, QSL_SENT,
  // STATION_CALLSIGN and TIME_OFF may be absent and are then never written.
  bool resolve(const LogStoreSql::Statement& statement, QString* missing);
  // Appends the block of the statement's current row.
  void append(const LogStoreSql::Statement& statement, QByteArray& out) const;

 private:
  std::array<int, 23> columns_{};
};

}  // namespace Adif
