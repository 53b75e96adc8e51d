#include "settings/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <array>

#include "safesave/atomicfile.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/ownfile.h"
#include "platform/textforms.h"
#include "settings/globals.h"
#include "settings/recentlogs.h"

namespace Globals {

namespace {

const LogListColumnWidthSource* widthSource = nullptr;

const QString kSaveFailed = QStringLiteral("Globals.SaveIniFile - Failed to Save Initialization File");
const QString kLoadFailed =
    QStringLiteral("Globals.LoadIniFile: ZORVA Tallyrun.ini file failed to load !!!");
const QString kLoadPrefix = QStringLiteral("Globals.LoadIniFile: ");

// No settings file the program writes comes near this size; a larger file is not read.
constexpr qint64 kLargestSettingsFile = qint64(16) << 20;
// The longest value the program writes: what its text fields take.
constexpr qsizetype kLongestValue = 32767;

// Set when the settings file found at start-up is left as it is for the whole run (not a regular
// file, too large, unreadable with no copy kept): nothing is written over it.
bool settingsFileLeftAlone = false;

constexpr int kColumnCount = 21;
// The column keys and default widths, used when the start-up tables are not in place.
const char* const kColumnLabels[kColumnCount] = {
    "DBKey", "RowNr", "Date",  "Time_On", "Time_Off", "Call",    "Name", "Freq",   "Band",  "Mode",
    "RST_TX", "RST_RX", "ZORVA", "QTH",   "State",    "Country", "Grid", "QSL_SR", "TXPwr", "RXPwr",
    "Comment"};
const qint64 kDefaultWidths[kColumnCount] = {0,  50,  85, 80,  80, 75, 80, 75, 50, 50, 60,
                                             60, 80, 120, 55, 110, 60, 45, 55, 55, 200};

// ---- Writing -----------------------------------------------------------------------------------

// A value as written: line ends and other control characters become blanks, so that no value can
// end its line early or forge another setting.
QString clean(const QString& value) {
  QString out = value;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F) || u == 0x2028 || u == 0x2029) c = u' ';
  }
  return out;
}

QString yesNo(bool b) { return b ? QStringLiteral("YES") : QStringLiteral("NO"); }
QString onOff(bool b) { return b ? QStringLiteral("ON") : QStringLiteral("OFF"); }

QString placement(const TLHW& p) {
  return QStringLiteral("%1;%2;%3;%4").arg(p[0]).arg(p[1]).arg(p[2]).arg(p[3]);
}

// "DBKey:0; RowNr:50; ... Comment:200": the shown width of every column of the main log list.
QString columnWidthList() {
  const bool loaded = G_LogListColumnLabels.size() == kColumnCount &&
                      G_LogListColumnDefaultWidths.size() == kColumnCount;
  QStringList labels;
  QList<qint64> widths;
  for (int i = 0; i < kColumnCount; ++i) {
    labels << (loaded ? G_LogListColumnLabels[i] : QString::fromLatin1(kColumnLabels[i]));
    widths << (loaded ? G_LogListColumnDefaultWidths[i] : kDefaultWidths[i]);
  }
  if (widthSource) {
    for (int i = 0; i < kColumnCount; ++i) widths[i] = widthSource->shownColumnWidth(i);
  } else {
    // No list yet: keep what the settings file held, entry by entry, over the defaults.
    const QStringList entries = G_LogListColumnWidths.split(u';');
    for (const QString& entry : entries) {
      const qsizetype colon = entry.indexOf(u':');
      if (colon < 0) continue;
      const QString key = entry.left(colon).trimmed();
      for (int i = 0; i < kColumnCount; ++i)
        if (labels[i].compare(key, Qt::CaseInsensitive) == 0)
          widths[i] = TextForms::leadingInteger(entry.mid(colon + 1));
    }
  }
  QStringList pairs;
  for (int i = 0; i < kColumnCount; ++i) pairs << clean(labels[i]) + u':' + QString::number(widths[i]);
  return pairs.join(QStringLiteral("; "));
}

QByteArray settingsText(const QDateTime& written) {
  QStringList out;
  auto line = [&out](const char* key, const QString& value) {
    out << QString::fromLatin1(key) + clean(value);
  };
  auto number = [&out](const char* key, qint64 value) {
    out << QString::fromLatin1(key) + QString::number(value);
  };
  auto blank = [&out] { out << QString(); };

  out << QStringLiteral("ZORVA Tallyrun Initialization File");
  line("Version: ", G_Version);
  line("Compiler: ", G_Compiler_Version);
  line("Build: ", G_Build_Date);
  line("Written: ", written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'Z');
  blank();
  line("RST RX: ", G_Default_RST_Rcvd);
  line("RST TX: ", G_Default_RST_Sent);
  line("TX Pwr: ", G_Default_TX_Pwr);
  line("Key Type: ", G_Key_Type);
  line("Contest ID: ", G_Contest_ID);
  blank();
  line("Callsign: ", G_My_Callsign);
  line("ZORVA_Nr: ", G_My_ZORVA_Nr);
  line("Op Callsign: ", G_Op_Callsign);
  number("Membership Age Reminder: ", G_Mbr_File_Reminder);
  number("Maximum Recent Log Count: ", G_Max_Recent_Logs);
  number("Radio Frequency Read Period: ", G_Read_Radio_Freq_Period);
  // The correction in force, always with "." so that a change of locale cannot lose it.
  line("GMT Correction: ",
       TextForms::formatSignedOneDecimal(Platform::clockCorrection(G_GMT_Correction)));
  line("Preferred Font: ", G_Font);
  blank();
  line("Copy ZORVA to Comment: ", yesNo(G_CopyZORVANrToComment));
  line("Refill Log ListBox After Resize: ", yesNo(G_RefillLogAfterWindowResize));
  line("Remember Window Positions: ", yesNo(G_RememberWindowPositions));
  line("Auto Log Option: ", yesNo(G_AutoLog_Option));
  line("QSY Field Auto-Clear: ", yesNo(G_QSY_Field_Auto_Clear));
  line("Callsign Partial Matches: ", yesNo(G_List_Partial_Call_Matches));
  line("Use PC Time: ", yesNo(G_Use_PC_Time));
  line("Time End When Logged: ", yesNo(G_TimeEndWhenLogged));
  blank();
  out << QStringLiteral("URLs Used By the Program:");
  line("ZORVA ScorePost URL A: ", G_ScorePost_URL);
  line("QRZsite DB URL A: ", G_QRZ_DB_URL);
  line("ZORVA Mbr Zip File URL A: ", G_ZORVA_ZipFile_URL);
  blank();
  line("Main Window: ", placement(G_Main_TLHW));
  line("LogEntry Window: ", placement(G_LogEntry_TLHW));
  line("LogEdit Window: ", placement(G_LogEdit_TLHW));
  line("QSONotes Window: ", placement(G_NotesWindow_TLHW));
  line("ProgramOptions Window: ", placement(G_ProgramOptions_TLHW));
  line("RadioSetup Window: ", placement(G_RadioSetup_TLHW));
  line("SPCDetails Window: ", placement(G_SPCDetails_TLHW));
  line("QSOTimer Window: ", placement(G_QSOTimer_TLHW));
  line("Log List Column Widths: ", columnWidthList());
  blank();

  for (qint64 j = 1; j <= G_Radio_Setups_Count; ++j) {
    const RadioConfig* found = RadioConfigAt(j);
    const RadioConfig c = found ? *found : RadioConfig{};
    line("Radio Configuration: ", c.Config_Name);
    line("Radio Connected: ", c.Connected);
    line("Radio Model Name: ", c.Model_Name);
    number("Radio Model Number: ", c.Model_Number);
    number("Radio Protocol: ", c.Protocol);
    line("Radio COM Port: ", c.CommPort);
    line("Radio Baud Rate: ", c.BaudRate);
    line("Radio CIVPort: ", c.CIVPort);
    line("Radio Parity: ", c.Parity);
    line("Radio Stop Bits: ", c.Stop_Bits);
    line("Radio CTS-FC: ", onOff(c.CTS_FC));
    line("Radio DTR-FC: ", onOff(c.DTR_FC));
    line("Radio Xon/Xoff: ", onOff(c.XonXoff));
    line("Radio DTR: ", onOff(c.DTR_On));
    line("Radio RTS: ", onOff(c.RTS_On));
    blank();
  }

  line("Last Log: ", G_Log_File_Name);
  blank();

  const RecentLogList& recent = RecentLogs();
  if (recent.count() > 0) {
    for (qsizetype k = recent.count() - 1; k >= 0; --k) line("Recent Log: ", recent.at(k));
    blank();
  }

  return (out.join(u'\n') + u'\n').toUtf8();
}

// ---- Reading -----------------------------------------------------------------------------------

enum class Key {
  RstRx, RstTx, TxPwr, KeyType, ContestId, Callsign, ZorvaNr, OpCallsign, MaxRecent, MbrReminder,
  ReadPeriod, GmtCorrection, Font, CopyZorva, Refill, RememberPositions, AutoLog, QsyAutoClear,
  PartialMatches, UsePcTime, TimeEnd, ScorePostUrl, QrzUrl, ZipUrl, MainWindow, LogEntryWindow,
  LogEditWindow, NotesWindow, OptionsWindow, RadioSetupWindow, SpcWindow, TimerWindow, ColumnWidths,
  RadioName, RadioConnected, RadioModelName, RadioModelNumber, RadioProtocol, RadioPort, RadioBaud,
  RadioCiv, RadioParity, RadioStopBits, RadioCts, RadioDtrFc, RadioXonXoff, RadioDtr, RadioRts,
  LastLog, RecentLog
};

struct KeyText {
  const char* text;  // the key as it begins a line; a blank after the colon is part of it
  Key key;
};

// Tried in this order; the first key a line begins with wins.
const KeyText kKeys[] = {
    {"RST RX:", Key::RstRx},
    {"RST TX:", Key::RstTx},
    {"TX Pwr:", Key::TxPwr},
    {"Key Type:", Key::KeyType},
    {"Contest ID:", Key::ContestId},
    {"Callsign: ", Key::Callsign},
    {"ZORVA_Nr: ", Key::ZorvaNr},
    {"Op Callsign: ", Key::OpCallsign},
    {"Maximum Recent Log Count: ", Key::MaxRecent},
    {"Membership Age Reminder: ", Key::MbrReminder},
    {"Radio Frequency Read Period: ", Key::ReadPeriod},
    {"GMT Correction: ", Key::GmtCorrection},
    {"Preferred Font: ", Key::Font},
    {"Copy ZORVA to Comment: ", Key::CopyZorva},
    {"Refill Log ListBox After Resize: ", Key::Refill},
    {"Remember Window Positions: ", Key::RememberPositions},
    {"Auto Log Option: ", Key::AutoLog},
    {"QSY Field Auto-Clear: ", Key::QsyAutoClear},
    {"Callsign Partial Matches: ", Key::PartialMatches},
    {"Use PC Time: ", Key::UsePcTime},
    {"Time End When Logged: ", Key::TimeEnd},
    {"ZORVA ScorePost URL A: ", Key::ScorePostUrl},
    {"QRZsite DB URL A: ", Key::QrzUrl},
    {"ZORVA Mbr Zip File URL A: ", Key::ZipUrl},
    {"Main Window: ", Key::MainWindow},
    {"LogEntry Window: ", Key::LogEntryWindow},
    {"LogEdit Window: ", Key::LogEditWindow},
    {"QSONotes Window: ", Key::NotesWindow},
    {"ProgramOptions Window: ", Key::OptionsWindow},
    {"RadioSetup Window: ", Key::RadioSetupWindow},
    {"SPCDetails Window: ", Key::SpcWindow},
    {"QSOTimer Window: ", Key::TimerWindow},
    {"Log List Column Widths: ", Key::ColumnWidths},
    {"Radio Configuration:", Key::RadioName},
    {"Radio Connected:", Key::RadioConnected},
    {"Radio Model Name:", Key::RadioModelName},
    {"Radio Model Number:", Key::RadioModelNumber},
    {"Radio Protocol:", Key::RadioProtocol},
    {"Radio COM Port:", Key::RadioPort},
    {"Radio Baud Rate:", Key::RadioBaud},
    {"Radio CIVPort:", Key::RadioCiv},
    {"Radio Parity:", Key::RadioParity},
    {"Radio Stop Bits:", Key::RadioStopBits},
    {"Radio CTS-FC:", Key::RadioCts},
    {"Radio DTR-FC:", Key::RadioDtrFc},
    {"Radio Xon/Xoff:", Key::RadioXonXoff},
    {"Radio DTR:", Key::RadioDtr},
    {"Radio RTS:", Key::RadioRts},
    {"Last Log: ", Key::LastLog},
    {"Recent Log:", Key::RecentLog},
};

bool yesFlag(const QString& v) { return v.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0; }
bool onFlag(const QString& v) { return v.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0; }

// A placement line takes effect only with exactly four pieces.
void readPlacement(TLHW& p, const QString& value) {
  const QStringList pieces = value.split(u';');
  if (pieces.size() != 4) return;
  for (int i = 0; i < 4; ++i) p[i] = TextForms::leadingInteger(pieces[i]);
}

// The fields of a radio configuration block after its name line.
enum RadioField {
  F_Connected, F_ModelName, F_ModelNumber, F_Protocol, F_CommPort, F_BaudRate, F_CIVPort,
  F_Parity, F_StopBits, F_CTS, F_DTRFC, F_XonXoff, F_DTROn, F_RTSOn
};

void setField(RadioConfig& c, RadioField f, const QString& v) {
  switch (f) {
    case F_Connected: c.Connected = v; break;
    case F_ModelName: c.Model_Name = v; break;
    case F_ModelNumber: c.Model_Number = TextForms::leadingInteger(v); break;
    case F_Protocol: c.Protocol = TextForms::leadingInteger(v); break;
    case F_CommPort: c.CommPort = v; break;
    case F_BaudRate: c.BaudRate = v; break;
    case F_CIVPort: c.CIVPort = v; break;
    case F_Parity: c.Parity = v; break;
    case F_StopBits: c.Stop_Bits = v; break;
    case F_CTS: c.CTS_FC = onFlag(v); break;
    case F_DTRFC: c.DTR_FC = onFlag(v); break;
    case F_XonXoff: c.XonXoff = onFlag(v); break;
    case F_DTROn: c.DTR_On = onFlag(v); break;
    case F_RTSOn: c.RTS_On = onFlag(v); break;
  }
}

// Builds configurations block by block. A block begins with its "Radio Configuration:" line and
// its values belong to that configuration, so a block with missing lines leaves those fields
// empty instead of shifting the next block's values into it. Values before the first name line
// belong to the first configuration; a block without a name line, read while there is no
// configuration yet, becomes configuration 1 "My Radio Setup" at its "Radio Connected:" line. A
// field that repeats inside a block starts a block without a name, whose lines belong to no
// configuration and are dropped up to the next name line.
class RadioBlockReader {
 public:
  void name(const QString& value) {
    RadioConfig config = state_ == State::BeforeAny ? pending_ : RadioConfig{};
    currentSet_ = state_ == State::BeforeAny ? pendingSet_ : 0u;
    pending_ = {};
    pendingSet_ = 0;
    config.Config_Name = value;
    current_ = AddRadioConfig(config);
    state_ = State::InConfig;
  }

  void field(RadioField f, const QString& value) {
    if (f == F_Connected && state_ == State::BeforeAny && G_Radio_Setups_Count == 0)
      name(QStringLiteral("My Radio Setup"));
    const unsigned bit = 1u << f;
    switch (state_) {
      case State::BeforeAny:
        if (pendingSet_ & bit) { state_ = State::Orphan; return; }
        setField(pending_, f, value);
        pendingSet_ |= bit;
        return;
      case State::Orphan:
        return;
      case State::InConfig: {
        RadioConfig* config = RadioConfigAt(current_);
        if (!config || (currentSet_ & bit)) { state_ = State::Orphan; return; }
        setField(*config, f, value);
        currentSet_ |= bit;
        if (f == F_Connected && yesFlag(value)) G_Radio_Current_Config_Nr = current_;
        return;
      }
    }
  }

 private:
  enum class State { BeforeAny, InConfig, Orphan };
  State state_ = State::BeforeAny;
  qint64 current_ = 0;
  unsigned currentSet_ = 0;
  RadioConfig pending_;
  unsigned pendingSet_ = 0;
};

const KeyText* keyOf(const QString& line) {
  for (const KeyText& k : kKeys)
    if (line.startsWith(QLatin1String(k.text), Qt::CaseInsensitive)) return &k;
  return nullptr;
}

// The key as the file writes it, to name a setting in a message: "Maximum Recent Log Count".
QString keyName(const KeyText& k) {
  QString name = QString::fromLatin1(k.text).trimmed();
  if (name.endsWith(u':')) name.chop(1);
  return name;
}

QString quoted(const QString& value) {
  constexpr qsizetype kShown = 60;
  return u'"' + (value.size() > kShown ? value.left(kShown) + QChar(0x2026) : value) + u'"';
}

// The recent-log maximum as the options window allows it, 2 to 25. A number outside is read as
// the nearest it allows; a value that is no number leaves the maximum as it is. Either is said.
void readRecentLogMaximum(const QString& value, QStringList& findings) {
  const QString name = QStringLiteral("Maximum Recent Log Count");
  if (!TextForms::isNumeric(value)) {
    findings << name + QStringLiteral(": ") + quoted(value) +
                    QStringLiteral(" is not a number; %1 is used.").arg(G_Max_Recent_Logs);
    return;
  }
  const qint64 read = TextForms::leadingInteger(value);
  const qint64 used = std::clamp<qint64>(read, 2, 25);
  if (used != read)
    findings << name + QStringLiteral(": ") + quoted(value) +
                    QStringLiteral(" is outside 2 to 25; %1 is used.").arg(used);
  G_Max_Recent_Logs = used;
}

// The column-width list, kept raw but for the pairs of a column the program knows whose width
// is no number (a pair cut short): those are left out, so that their column keeps its usual
// width rather than being hidden, and each is said.
QString readColumnWidths(const QString& value, QStringList& findings) {
  QStringList kept;
  for (const QString& entry : value.split(u';')) {
    const qsizetype colon = entry.indexOf(u':');
    if (colon >= 0) {
      const QString key = entry.left(colon).trimmed();
      const QString width = entry.mid(colon + 1).trimmed();
      const bool known = std::any_of(std::begin(kColumnLabels), std::end(kColumnLabels),
                                     [&key](const char* label) {
                                       return key.compare(QLatin1String(label),
                                                          Qt::CaseInsensitive) == 0;
                                     });
      const bool number = !width.isEmpty() &&
                          (width[0].isDigit() ||
                           (width.size() > 1 && width[0] == u'-' && width[1].isDigit()));
      if (known && !number) {
        findings << QStringLiteral("Log List Column Widths: ") + key +
                        QStringLiteral(" has no width; its column keeps its usual width.");
        continue;
      }
    }
    kept << entry;
  }
  return kept.join(u';');
}

void readLine(const QString& line, RadioBlockReader& radio, QStringList& findings) {
  const KeyText* match = keyOf(line);
  if (!match) return;
  const QString value = line.mid(line.indexOf(u':') + 1).trimmed();
  if (value.size() > kLongestValue) {
    findings << keyName(*match) +
                    QStringLiteral(": the value is %1 characters long, longer than any the "
                                   "program writes; it has not been read.")
                        .arg(value.size());
    return;
  }
  using TextForms::leadingInteger;
  switch (match->key) {
    case Key::RstRx: G_Default_RST_Rcvd = value; break;
    case Key::RstTx: G_Default_RST_Sent = value; break;
    case Key::TxPwr: G_Default_TX_Pwr = value; break;
    case Key::KeyType: G_Key_Type = value; break;
    case Key::ContestId: G_Contest_ID = value; break;
    case Key::Callsign: G_My_Callsign = value; break;
    case Key::ZorvaNr: G_My_ZORVA_Nr = value; break;
    case Key::OpCallsign: G_Op_Callsign = value; break;
    case Key::MaxRecent: readRecentLogMaximum(value, findings); break;
    case Key::MbrReminder: G_Mbr_File_Reminder = leadingInteger(value); break;
    // The radio poll runs every this many seconds: outside 1 to 999 the default is taken.
    case Key::ReadPeriod: G_Read_Radio_Freq_Period = ValidRadioReadPeriod(leadingInteger(value)); break;
    // Written with ".", read with "." or the locale's mark (files written by earlier versions).
    // A value that is no correction (beyond a day either way, or no number) means none.
    case Key::GmtCorrection:
      G_GMT_Correction = Platform::readClockCorrection(value).value_or(0.0);
      break;
    case Key::Font: G_Font = value; break;
    case Key::CopyZorva: G_CopyZORVANrToComment = yesFlag(value); break;
    case Key::Refill: G_RefillLogAfterWindowResize = yesFlag(value); break;
    case Key::RememberPositions: G_RememberWindowPositions = yesFlag(value); break;
    case Key::AutoLog: G_AutoLog_Option = yesFlag(value); break;
    case Key::QsyAutoClear: G_QSY_Field_Auto_Clear = yesFlag(value); break;
    case Key::PartialMatches: G_List_Partial_Call_Matches = yesFlag(value); break;
    case Key::UsePcTime: G_Use_PC_Time = yesFlag(value); break;
    case Key::TimeEnd: G_TimeEndWhenLogged = yesFlag(value); break;
    case Key::ScorePostUrl: G_ScorePost_URL = value; break;
    case Key::QrzUrl: G_QRZ_DB_URL = value; break;
    case Key::ZipUrl: G_ZORVA_ZipFile_URL = value; break;
    case Key::MainWindow: readPlacement(G_Main_TLHW, value); break;
    case Key::LogEntryWindow: readPlacement(G_LogEntry_TLHW, value); break;
    case Key::LogEditWindow: readPlacement(G_LogEdit_TLHW, value); break;
    case Key::NotesWindow: readPlacement(G_NotesWindow_TLHW, value); break;
    case Key::OptionsWindow: readPlacement(G_ProgramOptions_TLHW, value); break;
    case Key::RadioSetupWindow: readPlacement(G_RadioSetup_TLHW, value); break;
    case Key::SpcWindow: readPlacement(G_SPCDetails_TLHW, value); break;
    case Key::TimerWindow: readPlacement(G_QSOTimer_TLHW, value); break;
    case Key::ColumnWidths: G_LogListColumnWidths = readColumnWidths(value, findings); break;
    case Key::RadioName: radio.name(value); break;
    case Key::RadioConnected: radio.field(F_Connected, value); break;
    case Key::RadioModelName: radio.field(F_ModelName, value); break;
    case Key::RadioModelNumber: radio.field(F_ModelNumber, value); break;
    case Key::RadioProtocol: radio.field(F_Protocol, value); break;
    case Key::RadioPort: radio.field(F_CommPort, value); break;
    case Key::RadioBaud: radio.field(F_BaudRate, value); break;
    case Key::RadioCiv: radio.field(F_CIVPort, value); break;
    case Key::RadioParity: radio.field(F_Parity, value); break;
    case Key::RadioStopBits: radio.field(F_StopBits, value); break;
    case Key::RadioCts: radio.field(F_CTS, value); break;
    case Key::RadioDtrFc: radio.field(F_DTRFC, value); break;
    case Key::RadioXonXoff: radio.field(F_XonXoff, value); break;
    case Key::RadioDtr: radio.field(F_DTROn, value); break;
    case Key::RadioRts: radio.field(F_RTSOn, value); break;
    case Key::LastLog: G_Log_File_Name = value; break;
    case Key::RecentLog: AddToRecentLogList(value); break;
  }
}

// Keeps `bytes`, the settings file at `path` as it was read, beside it under a name of its own
// ("ZORVA Tallyrun.ini as it was on 2026-12-16 at 12.00.00Z.ini"), never over a file already
// there. The copy's path, or empty with the reason in *why.
QString keepAsItWas(const QString& path, const QByteArray& bytes, QString* why) {
  const QFileInfo info(path);
  const QString base = info.fileName() + QStringLiteral(" as it was on ") +
                       Now().toString(QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss")) + u'Z';
  const QDir folder = info.absoluteDir();
  for (int n = 1; n < 1000; ++n) {
    const QString name = n == 1 ? base + QStringLiteral(".ini")
                                : base + QStringLiteral(" (%1).ini").arg(n);
    const QString copy = folder.filePath(name);
    if (QFileInfo::exists(copy) || QFileInfo(copy).isSymLink()) continue;
    if (SafeSave::writeFileAtomically(copy, bytes, why)) return copy;
    return {};
  }
  *why = QStringLiteral("no free name");
  return {};
}

// What could not be read, said once: the findings, and where the file as it was has been kept
// (or, when it could not be, that it will not be written over in this run).
void sayFindings(const QString& path, const QString& opening, const QStringList& findings,
                 const QByteArray& bytes) {
  constexpr qsizetype kListed = 12;
  QString text = kLoadPrefix + opening;
  if (!findings.isEmpty()) {
    text += QStringLiteral("\n\n") + findings.mid(0, kListed).join(u'\n');
    if (findings.size() > kListed)
      text += QStringLiteral("\n(and %1 more)").arg(findings.size() - kListed);
  }
  QString why;
  const QString copy = keepAsItWas(path, bytes, &why);
  if (!copy.isEmpty()) {
    text += QStringLiteral("\n\nThe file as it was has been kept as:\n\n") +
            QDir::toNativeSeparators(copy);
  } else {
    settingsFileLeftAlone = true;
    text += QStringLiteral("\n\nThe file as it was could not be kept (") + why +
            QStringLiteral("), so ZORVA Tallyrun leaves it as it is: settings changed in this run "
                           "are not saved.");
  }
  Platform::message(text, Platform::Icon::Warning);
}

}  // namespace

void SetLogListColumnWidthSource(const LogListColumnWidthSource* source) { widthSource = source; }
const LogListColumnWidthSource* LogListColumnWidths() { return widthSource; }

bool SaveIniFile() {
  // Said once at start-up, with the reason.
  if (settingsFileLeftAlone) return false;
  const QDateTime written = Now();
  if (G_App_Parent.isEmpty() || G_Ini_File_Name.isEmpty()) {
    Platform::message(kSaveFailed, Platform::Icon::Warning);
    return false;
  }
  const QByteArray bytes = settingsText(written);
  if (!SafeSave::writeFileAtomically(DataFilePath(G_Ini_File_Name), bytes)) {
    Platform::message(kSaveFailed, Platform::Icon::Warning);
    return false;
  }
  return true;
}

void ResetSettingsFileState() { settingsFileLeftAlone = false; }

bool LoadIniFile(const QString& path) {
  settingsFileLeftAlone = false;
  const Platform::OwnFileRead file = Platform::readOwnFile(path, kLargestSettingsFile);
  using Outcome = Platform::OwnFileRead::Outcome;
  if (file.outcome == Outcome::Missing) {
    Platform::message(kLoadFailed, Platform::Icon::Warning);
    return false;
  }
  // Something that is not a settings file is neither read nor written over.
  if (file.outcome != Outcome::Read) {
    settingsFileLeftAlone = true;
    Platform::message(kLoadPrefix + QStringLiteral("The settings file could not be read: ") +
                          file.why +
                          QStringLiteral("\n\nZORVA Tallyrun starts with its default settings "
                                         "and leaves the file as it is: settings changed in this "
                                         "run are not saved. Move it out of the data folder, "
                                         "then start ZORVA Tallyrun again."),
                      Platform::Icon::Warning);
    return false;
  }

  QByteArray bytes = file.bytes;
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  RadioBlockReader radio;
  QStringList findings;
  int keyed = 0, damaged = 0;
  for (const QByteArray& raw : bytes.split('\n')) {
    // A line that is not UTF-8 text is read with its bad bytes replaced, and said when it holds
    // a setting.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString line = utf8.decode(raw);
    const bool bad = utf8.hasError() || raw.contains('\0');
    if (bad) ++damaged;
    const KeyText* key = keyOf(line);
    if (!key) continue;
    ++keyed;
    if (bad)
      findings << keyName(*key) +
                      QStringLiteral(": the value holds bytes that are not UTF-8 text; it is "
                                     "read as ") +
                      quoted(line.mid(line.indexOf(u':') + 1).trimmed()) + u'.';
    readLine(line, radio, findings);
  }

  // Bytes that are no text and not one setting: a file saved in another encoding, or damaged.
  if (keyed == 0 && damaged > 0) {
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    sayFindings(path,
                QStringLiteral("The settings file ") + QDir::toNativeSeparators(path) +
                    QStringLiteral(" could not be read: ") +
                    (utf16 ? QStringLiteral("it is written as UTF-16 text, and ZORVA Tallyrun "
                                            "reads its settings as UTF-8 text.")
                           : QStringLiteral("it holds no setting, and bytes that are not "
                                            "UTF-8 text.")) +
                    QStringLiteral(" ZORVA Tallyrun starts with its default settings."),
                {}, file.bytes);
    return false;
  }
  if (!findings.isEmpty())
    sayFindings(path,
                QStringLiteral("Some settings in ") + QDir::toNativeSeparators(path) +
                    QStringLiteral(" could not be read as written:"),
                findings, file.bytes);
  return true;
}

}  // namespace Globals
