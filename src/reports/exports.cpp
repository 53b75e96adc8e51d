#include "reports/exports.h"

#include <functional>

#include "shell/filetypes.h"
#include "platform/desktop.h"
#include "platform/textforms.h"
#include "reports/reportframe.h"
#include "rules/rules.h"
#include "settings/globals.h"

namespace Reports {

namespace {

const QString kExportComplete = QStringLiteral("File Export Complete");

// One file export of the whole log in date and start-time order.
struct ExportSpec {
  QString caller;        // the routine named in messages
  QString title;         // the save dialog's title
  QString button;        // its action button
  const FileType* type;  // its filter
  QString suffix;        // the suggested name's ending after the log's name
  QString fallback;      // the suggested name without a log name
  bool textEnding;       // a name without an ending gets ".txt"
  QStringList columns;   // the Log_DB columns read, in the order `line` sees them
};

// Asks for the file, reads the log and writes `header` (when not empty) and one line per row,
// `line` giving each row's line in UTF-8.
// Returns the written file's path, or the empty text when nothing was written (cancelled,
// refused or failed, each already reported).
QString runExport(const ExportSpec& spec, const QString& header,
                  const std::function<QByteArray(const LogRows&)>& line) {
  const QString chosen = chooseReportFile(
      spec.title, spec.button, spec.type,
      suggestedExportName(Globals::G_Log_File, spec.suffix, spec.fallback), spec.caller,
      spec.textEnding);
  if (chosen.isEmpty()) return {};

  LogRows rows(spec.columns);
  if (!rows.isValid()) {
    showRetrievalError(spec.caller, rows.error());
    return {};
  }
  ReportFile file(chosen, spec.caller);
  if (!file.create()) return {};
  if (!header.isEmpty()) file.line(header);
  while (rows.next()) file.line(line(rows));
  if (rows.failed()) {
    file.cancel();
    showRetrievalError(spec.caller, rows.error());
    return {};
  }
  return file.commit() ? chosen : QString();
}

// Appends a value in double quotes, any double quote inside doubled.
void appendQuoted(QString& out, const QString& value) {
  out += u'"';
  if (value.contains(u'"')) {
    QString doubled = value;
    out += doubled.replace(u'"', QStringLiteral("\"\""));
  } else {
    out += value;
  }
  out += u'"';
}

}  // namespace

// ---- Score-submission file ----------------------------------------------------------------------

QString ScorePostBuilder::line(const ScorePostContact& c) {
  // A contact is one line of the file, and one entry of the error list, whatever its values
  // hold: a line end there is written as a blank.
  QString band = oneLine(c.band);
  if (band.endsWith(u'M', Qt::CaseInsensitive)) band.chop(1);
  const QString& spc = c.spc;
  const QString call = oneLine(c.call), timeOn = oneLine(c.timeOn);
  const auto where = [&] {
    return QStringLiteral(" with ") + call + QStringLiteral(" at ") + colonTime(timeOn) +
           QStringLiteral(" on ") + band + QStringLiteral("M\n\n");
  };

  QString out;
  out.reserve(64 + ownCall_.size() + c.call.size() + spc.size() + c.zorva.size());
  out += oneLine(ownCall_);
  padTo(out, 13);
  out += band;
  padTo(out, 19);
  out += leftChars(timeOn, 4);
  padTo(out, 25);
  out += call;
  padTo(out, 38);
  out += oneLine(spc);
  padTo(out, 44);
  if (spc.isEmpty() || spc.compare(QLatin1String("UNK"), Qt::CaseInsensitive) == 0)
    errors_ += QStringLiteral(" * SPC is missing from QSO") + where();
  out += oneLine(c.zorva);
  padTo(out, 52);
  if (c.zorva.isEmpty()) errors_ += QStringLiteral(" * Member Number is missing from QSO") + where();
  bool seen = false;
  if (c.spcIsNull) {
    seen = nullSpcSeen_;
    nullSpcSeen_ = true;
  } else {
    const QString key = Globals::SpcKey(spc);
    seen = spcs_.contains(key);
    if (!seen) spcs_.insert(key);
  }
  if (seen) out += u'-';
  else out += QString::number(++counter_);
  padTo(out, 62);
  out += TextForms::isNumeric(c.zorva) ? u'2' : u'1';
  return out;
}

void createScorePostReport() {
  const QString caller = QStringLiteral("Main.FileCreateScorePostReport");
  if (Globals::G_My_Callsign.isEmpty()) {
    Platform::message(QStringLiteral("ScorePost report needs a Callsign - Please enter your Station "
                                     "callsign into the Program Options Window"));
    return;
  }
  if (!requireOpenLog(caller)) return;

  const ExportSpec spec{caller,
                        QStringLiteral("Create ScorePost Text File"),
                        QStringLiteral("Create File"),
                        FileTypes::Text(),
                        QStringLiteral("-ScorePost.txt"),
                        QStringLiteral("logfile.txt"),
                        true,
                        {"Log_TIME_ON", "Log_BAND", "Log_CALL", "Log_SPC", "Log_ZORVA"}};
  ScorePostBuilder builder(Globals::G_My_Callsign);
  const QString written = runExport(spec, QString(), [&builder](const LogRows& r) {
    return builder.line({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.isNull(3)})
        .toUtf8();
  });
  if (written.isEmpty()) return;
  if (builder.errors().isEmpty()) {
    launchTextFile(written);
  } else {
    Platform::message(
        QStringLiteral("Errors were found that must be fixed before submitting to Scorepost: \n") +
        builder.errors());
  }
}

// ---- Pipe-separated export ----------------------------------------------------------------------

const QStringList& pipeColumns() {
  static const QStringList columns = {
      "Log_DB_Key",   "Log_BAND",     "Log_CALL",     "Log_COMMENT",  "Log_COUNTRY",
      "Log_FREQ",     "Log_GRIDSQUARE", "Log_MODE",   "Log_NAME",     "Log_QSL_RCVD",
      "Log_QSL_SENT", "Log_QSO_DATE", "Log_QTH",      "Log_RST_RCVD", "Log_RST_SENT",
      "Log_RX_PWR",   "Log_ZORVA",    "Log_STATE",    "Log_TIME_ON",  "Log_TIME_OFF",
      "Log_TX_PWR"};
  return columns;
}

QString pipeHeaderLine() { return pipeColumns().join(u'|'); }

QByteArray pipeValue(QByteArray value, bool* changed) {
  // Byte by byte: "|", CR and LF never stand inside a UTF-8 character.
  for (char& ch : value) {
    if (ch == '|')
      ch = '/';
    else if (ch == '\r' || ch == '\n')
      ch = ' ';
    else
      continue;
    if (changed) *changed = true;
  }
  return value;
}

QString pipeChangesNote(const QStringList& calls) {
  if (calls.isEmpty()) return {};
  constexpr qsizetype kNamed = 20;
  QStringList named;
  for (qsizetype i = 0; i < calls.size() && i < kNamed; ++i)
    named << (calls[i].isEmpty() ? QStringLiteral("(no call)") : calls[i]);
  QString list = named.join(QStringLiteral(", "));
  if (calls.size() > kNamed)
    list += QStringLiteral(" and %1 more").arg(calls.size() - kNamed);
  return QStringLiteral("In %1 %2 a value holds \"|\" or a line end, which this file uses to part "
                        "values and lines: there each \"|\" was written as \"/\" and each line "
                        "end character as a blank (%3).")
      .arg(calls.size())
      .arg(calls.size() == 1 ? QStringLiteral("contact") : QStringLiteral("contacts"), list);
}

void exportLogToText() {
  const QString caller = QStringLiteral("Main.FileExportLogToText");
  if (!requireOpenLog(caller)) return;
  const ExportSpec spec{caller,
                        QStringLiteral("Export Log to Text File"),
                        QStringLiteral("Export Log"),
                        FileTypes::Text(),
                        QStringLiteral("-PipeDelimited.txt"),
                        QStringLiteral("logfile.txt"),
                        false,
                        pipeColumns()};
  const int mode = int(pipeColumns().indexOf(QStringLiteral("Log_MODE")));
  const int call = int(pipeColumns().indexOf(QStringLiteral("Log_CALL")));
  const int count = int(pipeColumns().size());
  // The stored texts go out as they are but for the separators, so the line is put together
  // from their UTF-8 bytes. The contacts whose values lost a separator are named once, at the end.
  QStringList changedCalls;
  const QString written =
      runExport(spec, pipeHeaderLine(), [mode, call, count, &changedCalls](const LogRows& r) {
        QByteArray out;
        out.reserve(256);
        bool changed = false;
        for (int i = 0; i < count; ++i) {
          if (i) out += '|';
          if (i == mode)
            out += "CW";
          else
            out += pipeValue(r.utf8(i), &changed);
        }
        if (changed) changedCalls << r.text(call);
        return out;
      });
  if (written.isEmpty()) return;
  const QString note = pipeChangesNote(changedCalls);
  Platform::message(note.isEmpty() ? kExportComplete : kExportComplete + QStringLiteral("\n\n") + note);
}

// ---- CSV export ---------------------------------------------------------------------------------

QString csvHeaderLine() {
  static const QStringList names = {"QSO_Nr",  "QSO_DATE", "TIME_ON",  "TIME_OFF",  "CALL",
                                    "ZORVA",   "NAME",     "STATE",    "FREQ",      "BAND",
                                    "RST_RCVD", "RST_SENT", "QTH",     "COUNTRY",   "MODE",
                                    "RX_PWR",  "TX_PWR",   "QSL_RCVD", "QSL_SENT",  "GRIDSQUARE",
                                    "COMMENT"};
  QString out;
  for (const QString& n : names) {
    if (!out.isEmpty()) out += u',';
    appendQuoted(out, n);
  }
  return out;
}

QString csvLine(qint64 number, const CsvContact& c, QHash<QString, QString>* shortDates) {
  QString date;
  if (!shortDates) {
    date = Globals::ConvertLogDateToShortDate(c.date);
  } else {
    auto it = shortDates->constFind(c.date);
    if (it == shortDates->cend()) it = shortDates->insert(c.date, Globals::ConvertLogDateToShortDate(c.date));
    date = *it;
  }
  const QString values[] = {QString::number(number),
                            date,
                            colonTime(c.timeOn),
                            c.timeOff.isEmpty() ? QString() : colonTime(c.timeOff),
                            c.call,
                            c.zorva,
                            c.name,
                            c.state,
                            c.freq,
                            c.band,
                            c.rstRcvd,
                            c.rstSent,
                            c.qth,
                            c.country,
                            QStringLiteral("CW"),
                            c.rxPwr,
                            c.txPwr,
                            c.qslRcvd,
                            c.qslSent,
                            c.grid,
                            c.comment};
  // A line end inside quotes is valid CSV, yet every line of the file holds one contact, also
  // for readers that take the file line by line: each line end character is written as a blank.
  QString out;
  out.reserve(256);
  for (const QString& v : values) {
    if (!out.isEmpty()) out += u',';
    appendQuoted(out, oneLine(v));
  }
  return out;
}

void exportLogToCSV() {
  const QString caller = QStringLiteral("Main.FileExportLogToCSV");
  if (!requireOpenLog(caller)) return;
  const ExportSpec spec{
      caller,
      QStringLiteral("Export Log to CSV File"),
      QStringLiteral("Export Log"),
      FileTypes::CSV(),
      QStringLiteral("-Excel-Format.csv"),
      QStringLiteral("logfile.csv"),
      false,
      {"Log_QSO_DATE", "Log_TIME_ON", "Log_TIME_OFF", "Log_CALL", "Log_ZORVA", "Log_NAME",
       "Log_STATE", "Log_FREQ", "Log_BAND", "Log_RST_RCVD", "Log_RST_SENT", "Log_QTH",
       "Log_COUNTRY", "Log_RX_PWR", "Log_TX_PWR", "Log_QSL_RCVD", "Log_QSL_SENT",
       "Log_GRIDSQUARE", "Log_COMMENT"}};
  qint64 number = 0;
  QHash<QString, QString> shortDates;  // a log spans few days
  const QString written = runExport(spec, csvHeaderLine(), [&](const LogRows& r) {
    CsvContact c;
    QString* fields[] = {&c.date,    &c.timeOn,  &c.timeOff, &c.call,    &c.zorva,
                         &c.name,    &c.state,   &c.freq,    &c.band,    &c.rstRcvd,
                         &c.rstSent, &c.qth,     &c.country, &c.rxPwr,   &c.txPwr,
                         &c.qslRcvd, &c.qslSent, &c.grid,    &c.comment};
    for (int i = 0; i < 19; ++i) *fields[i] = r.text(i);
    return csvLine(++number, c, &shortDates).toUtf8();
  });
  if (!written.isEmpty()) Platform::message(kExportComplete);
}

}  // namespace Reports
