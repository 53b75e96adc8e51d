#pragma once
// The File menu's file exports of the whole open log: the club's score-submission file, the
// pipe-separated text and the CSV file. Each reads Log_DB in date and start-time order and
// writes one line per contact.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Reports {

// ---- Score-submission file ------------------------------------------------------------------

// The columns of one contact that the score-submission file uses, as stored (NULL read as "").
// The SPC is the stored one, the SPC the score counts; spcIsNull tells a stored NULL apart from
// the empty text, as the score does.
struct ScorePostContact {
  QString timeOn, band, call, spc, zorva;
  bool spcIsNull = false;
};

// Builds the score-submission lines of one run, in log order: eight fields padded with blanks
// to their end columns 13, 19, 25, 38, 44, 52 and 62 and never cut (a field that reaches its
// end column runs straight into the next); a line end character in a value is written as a
// blank (oneLine), in the line and in the error list. The SPC is the stored SPC, so that the file submits
// the score shown; the seventh field numbers each SPC as the score counts it (letter case
// ignored as Globals::SpcKey has it; the empty text, NULL and "UNK" each one) at its first
// contact and is "-" after; the points are "2" for a numeric member number, else "1". SPCs that
// are empty or "UNK" (neither state nor country known) and missing member numbers collect in
// errors(), in log order.
class ScorePostBuilder {
 public:
  explicit ScorePostBuilder(const QString& ownCall) : ownCall_(ownCall) {}
  QString line(const ScorePostContact& c);
  // Each entry " * ... missing from QSO with <call> at <HH:MM:SS> on <band>M" and two "\n".
  const QString& errors() const { return errors_; }

 private:

  QString ownCall_;
  QSet<QString> spcs_;
  bool nullSpcSeen_ = false;
  qint64 counter_ = 0;
  QString errors_;
};

// "Create ScorePost Report": refuses without an own callsign, then without an open log; asks
// for the file, writes it and opens it when no contact lacks an SPC or member number, or else
// lists what must be fixed (the file is kept but not opened).
void createScorePostReport();

// ---- Pipe-separated export ------------------------------------------------------------------

// The header line of the pipe-separated file.
QString pipeHeaderLine();
// The 21 stored columns of the pipe-separated file, in order (mode excepted, written as "CW").
const QStringList& pipeColumns();

// A stored value (UTF-8) as the pipe-separated file writes it: every "|" becomes "/" and every
// line end (CR, LF) a blank, each one character for one, so that a line always holds 21 values
// for a reader that splits at "|" and one contact for a reader that splits at line ends. Every
// other character stays as stored. `changed`, when given, is set when a character was replaced.
QByteArray pipeValue(QByteArray value, bool* changed = nullptr);

// What the pipe-separated file wrote otherwise than stored, said once: how many contacts had a
// "|" or a line end replaced, and their calls (the first 20, then how many more), in file order;
// the empty text when none had.
QString pipeChangesNote(const QStringList& calls);

// "Export to Pipe-Delimited Text File": the header and one line of 21 values joined by "|" per
// contact, the values as stored but for the separators (pipeValue; no quoting, no escaping),
// "File Export Complete" at the end, followed by pipeChangesNote when a value was changed.
void exportLogToText();

// ---- CSV export -----------------------------------------------------------------------------

// The columns of one contact that the CSV file uses, as stored (NULL read as "").
struct CsvContact {
  QString date, timeOn, timeOff, call, zorva, name, state, freq, band, rstRcvd, rstSent, qth,
      country, rxPwr, txPwr, qslRcvd, qslSent, grid, comment;
};

// The quoted header line of the CSV file.
QString csvHeaderLine();
// The CSV line of contact number `number`: 21 fields, each in double quotes with any double
// quote inside doubled and any line end character as a blank (oneLine). `shortDates`, when given, keeps the short dates already worked out.
QString csvLine(qint64 number, const CsvContact& c, QHash<QString, QString>* shortDates = nullptr);

// "Export to Excel-Format CSV File": the header and one numbered line per contact, "File Export
// Complete" at the end.
void exportLogToCSV();

}  // namespace Reports
