// The built-in tables and texts that LoadGlobals puts in place at start-up, and the font test.

#include <QDateTime>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTimeZone>

#include "settings/radioinfo.h"
#include "settings/globals.h"

#ifndef ZORVA_CONFIGURE_STAMP
// Must have the form yyyy-MM-dd HH:mm:ss, taken as UTC, or BuildDateText cannot parse it and no
// conversion to Eastern time takes place.
#define ZORVA_CONFIGURE_STAMP "1970-01-01 00:00:00"
#endif
#ifndef ZORVA_COMPILER
#define ZORVA_COMPILER "unknown compiler"
#endif

namespace Globals {

namespace {
// Null until SetBuildStamp is called; LoadGlobals then falls back on ZORVA_CONFIGURE_STAMP.
const char* buildStamp = nullptr;
}  // namespace

// Keeps the pointer, not a copy, so the text must stay alive until LoadGlobals has read it. Call
// this before LoadGlobals: a later call does not alter G_Build_Date.
void SetBuildStamp(const char* utcStamp) { buildStamp = utcStamp; }

QString DefaultScorePostURL() { return QStringLiteral("https://www.zorva-club.org/scorepost.php"); }
QString DefaultQRZDBURL() { return QStringLiteral("https://www.qrz.com/db/"); }
QString DefaultZORVAZipFileURL() { return QStringLiteral("https://www.zorva-club.org/zorva.zip"); }

QString BuildDateText(const QString& utcStamp) {
  QDateTime moment = QDateTime::fromString(utcStamp, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!moment.isValid()) {
    // A stamp that does not parse is shown nearly as given, with no time shift: "unknown" becomes
    // "unknown ET".
    QString text = utcStamp;
    return text.replace(u' ', QStringLiteral(" at ")) + QStringLiteral(" ET");
  }
  // The parsed value carries local time. This relabels it as UTC without moving the clock reading,
  // and toTimeZone then converts it: 12:00:00 shows as 08:00:00 in July and 07:00:00 in January.
  moment.setTimeZone(QTimeZone::utc());
  const QTimeZone eastern("America/New_York");
  if (eastern.isValid()) moment = moment.toTimeZone(eastern);
  return moment.toString(QStringLiteral("yyyy-MM-dd 'at' HH:mm:ss")) + QStringLiteral(" ET");
}

void LoadGlobals() {
  LoadRadioInfo();

  // In the order of the SPC details window's check boxes (VT before VA).
  G_US_SPCs = QStringList{
      "AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "IA", "ID", "IL",
      "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NC", "ND",
      "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN",
      "TX", "UT", "VT", "VA", "WA", "WI", "WV", "WY", "DC", "GU", "PR", "VI"};
  // Emptied first, so that a second LoadGlobals does not append the codes twice. A space follows
  // each code, the last one included.
  G_US_SPC_Str.clear();
  for (const QString& code : G_US_SPCs) G_US_SPC_Str += code + u' ';

  G_Can_SPCs = QStringList{"AB", "BC", "MB", "NB", "NL", "NS", "ON",
                           "PE", "QC", "SK", "NT", "NU", "YT"};
  G_Can_SPC_Str.clear();
  for (const QString& code : G_Can_SPCs) G_Can_SPC_Str += code + u' ';

  G_QZ_Calls = QStringList{"Q1Z/0", "Q1Z/1", "Q1Z/2",   "Q1Z/3",   "Q1Z/4",   "Q1Z/5",  "Q1Z/6",
                           "Q1Z/7", "Q1Z/8", "Q1Z/9", "Q1Z/KH6", "Q1Z/KL7", "Q1Z/KP2", "Q1Z/KP4"};

  // The keys and default widths of the main log list's 21 columns, column 0 the hidden key.
  G_LogListColumnLabels = QStringList{
      "DBKey", "RowNr", "Date",   "Time_On", "Time_Off", "Call", "Name",   "Freq",  "Band",  "Mode",
      "RST_TX", "RST_RX", "ZORVA", "QTH",    "State",    "Country", "Grid", "QSL_SR", "TXPwr", "RXPwr",
      "Comment"};
  // Matched to the labels by index, so a column added or moved must change in both lists.
  G_LogListColumnDefaultWidths =
      QList<qint64>{0, 50, 85, 80, 80, 75, 80, 75, 50, 50, 60, 60, 80, 120, 55, 110, 60, 45, 55, 55, 200};

  G_Version = QStringLiteral("v01.00.05 Linux 64-Bit");

  G_ScorePost_URL = DefaultScorePostURL();
  G_ZORVA_ZipFile_URL = DefaultZORVAZipFileURL();
  G_QRZ_DB_URL = DefaultQRZDBURL();

  G_Build_Date = BuildDateText(QString::fromLatin1(buildStamp ? buildStamp : ZORVA_CONFIGURE_STAMP));
  // Adjacent literals are joined at compile time, so ZORVA_COMPILER must be a quoted string. The
  // Qt version is the one built against, not the one loaded at run time.
  G_Compiler_Version = QStringLiteral(ZORVA_COMPILER " / Qt " QT_VERSION_STR);
}

// Compares whole family names with letter case ignored, so part of a name does not match.
bool G_Font_Installed(const QString& name) {
  // The font list needs the GUI application; without one no font counts as installed.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const QStringList families = QFontDatabase::families();
  for (const QString& family : families)
    if (family.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace Globals
