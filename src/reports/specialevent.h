#pragma once
// The anniversary special event's files, on plain values: the station information file
// "AnniversaryInfo.txt", the event's contact log and its summary report.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace SpecialEvent {

// ---- Station information ------------------------------------------------------------------------

// The four facts both special-event windows ask for.
struct StationInfo {
  QString QZ_Call, Op_Call, Op_Name, Sta_Loc;
};

// The file's name in the data folder.
QString stationInfoFileName();

// Reads the file's text into `info`: a line that begins (letter case ignored) with "QZ Call:",
// "OP Call:", "OP Name:" or "Station Location:" sets its property to the text after the line's
// first ":", trimmed; other lines are skipped, the last of a key wins, and a key that does not
// occur leaves its property as it was.
void readStationInfo(const QString& text, StationInfo& info);

// The file's six lines: a heading, an empty line and the four keyed values as given, but for a
// line end character in one, written as a blank (Reports::oneLine).
QByteArray stationInfoText(const StationInfo& info);

// The suggested name of an event file: the event call with its first "/" as "-", "_", the
// operator call's letters, digits and "-", then `ending` ("_log.txt", "_summary.txt").
QString eventFileName(const QString& qzCall, const QString& opCall, const QString& ending);

// ---- Contact log --------------------------------------------------------------------------------

// The columns of one contact that the contact log uses, as stored (NULL read as "").
struct LogContact {
  QString call, date, timeOn, band, rstSent;
};

// The eight lines above the contacts: version, the four station lines, an empty line, the
// column heading and the rule of "=".
QStringList eventLogHeader(const QString& version, const StationInfo& info);
// A contact's line: call, date "YYYY-MM-DD" and time "HH:MM" by position, band, sent report;
// padded to 10, 25, 35 and 45 characters and never cut; a line end character in a value is a
// blank (Reports::oneLine). The station lines above likewise.
QString eventLogLine(const LogContact& c);

// ---- Summary report -----------------------------------------------------------------------------

// The summary's counts over the whole log, fed one contact at a time.
class SummaryTally {
 public:
  // `spc` is the contact's stored SPC, the one the score counts.
  void add(const QString& band, const QString& state, const QString& country,
           const QString& spc = QString());

  // Band lines, each band counted under Globals::CountedBandName (letter case ignored): the bands
  // of the band plan in its order, then any other band texts, upper-cased and sorted; NULL and
  // empty bands together as one line with an empty name.
  QList<QPair<QString, qint64>> bandCounts() const;
  // Each state (trimmed, upper-cased) once for contacts whose country is the United States /
  // Canada, under any name FieldRules::usOrCanada knows (a contact without a country takes the
  // country of its state code); sorted. A contact of theirs without a state counts under the
  // state or province its SPC names (trimmed, upper-cased), else in none of the lists.
  QStringList usStates() const;
  QStringList canadianProvinces() const;
  // The countries (trimmed) of every other contact, whatever its state: each once ignoring case
  // (first spelling met), never empty, never the United States or Canada; sorted ignoring case.
  QStringList dxCountries() const;

 private:
  QMap<QString, qint64> bands_;        // counted band name -> contacts
  QMap<QString, QString> us_, canada_;  // upper-cased state -> itself
  QMap<QString, QString> dx_;          // case-folded country -> first spelling
};

// The summary's lines: the four station lines, an empty line and the nine sections. A line end
// in a value is written as a blank (Reports::oneLine), so that no line is broken.
QStringList summaryLines(const StationInfo& info, const SummaryTally& tally);

}  // namespace SpecialEvent
