/*
 * Carries a report from the choice of its file to the finished text on disk. requireOpenLog() and
 * chooseReportFile() tell a caller whether to go on, and an empty path means stop. A ReportFile
 * then needs create(), the line() calls and commit(), in that order. Lines gather in a buffer that
 * goes to the temporary file in pieces, and a write error is held back until commit() shows it.
 * The text helpers count characters, not UTF-16 units, so that padded columns stay aligned.
 */
#include "reports/reportframe.h"

#include <QDir>
#include <QFileInfo>

#include "shell/filetypes.h"
#include "app/mainwindow.h"
#include "logstore/adifwriter.h"
#include "logstore/originals.h"
#include "safesave/atomicfile.h"
#include "platform/desktop.h"
#include "settings/globals.h"

namespace Reports {

namespace {

// Buffered bytes that trigger a write: 1 << 20 is 1,048,576.
constexpr qsizetype kFlushSize = 1 << 20;

}  // namespace

QString fileCreationErrorText() {
  return QStringLiteral("File Creation Error - File may be already open - Export Cancelled");
}

QString suggestedExportName(const QString& logFile, const QString& suffix, const QString& fallback) {
  if (logFile.isEmpty()) return fallback;
  const QString name = QFileInfo(QDir::fromNativeSeparators(logFile)).fileName();
  // The first match decides, wherever it stands: "Field.adi" and "Field.adif" both give "Field",
  // so the suffix "_log.csv" makes "Field_log.csv".
  const qsizetype at = name.indexOf(QLatin1String(".adi"), 0, Qt::CaseInsensitive);
  if (at < 0) return fallback;
  return name.left(at) + suffix;
}

QString fileNamePart(const QString& text) {
  QString out;
  for (const QChar ch : text)
    if (ch.isLetterOrNumber() || ch == u'-') out += ch;
  return out;
}

QString withTextEnding(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  // A path that ends in a separator has no name to extend and stays as it is; so does "report.v2",
  // whose dot counts as an ending.
  if (name.isEmpty() || name.contains(u'.')) return path;
  return path + QStringLiteral(".txt");
}

bool isTextFileName(const QString& path) {
  return QFileInfo(path).fileName().endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

void launchTextFile(const QString& path) {
  if (!isTextFileName(path)) return;
  // A desktop without a program for text files opens nothing: the report is there all the same.
  if (!Platform::desktop().launchFile(path))
    Platform::message(QStringLiteral("The report ") + QDir::toNativeSeparators(path) +
                      QStringLiteral(" was written, but the desktop has no program to open it."
                                     "\n\nOpen it with a text editor."));
}

QString chooseReportFile(const QString& title, const QString& buttonCaption, const FileType* type,
                         const QString& suggestedName, const QString& caller, bool textEnding) {
  Platform::FileDialog d;
  d.title = title;
  d.buttonCaption = buttonCaption;
  d.filter = type ? type->filter() : QString();
  d.folder = Main::logDialogFolder();
  d.suggestedName = suggestedName;
  QString chosen = Platform::desktop().saveFile(d);
  if (chosen.isEmpty()) return {};
  // The ending comes before the two checks, so that they look at the path that will really be
  // written: "Log" is checked as "Log.txt".
  if (textEnding) chosen = withTextEnding(chosen);
  if (!Globals::CheckSaveTarget(chosen, caller)) return {};
  // The report replaces the file whole: an ADIF log there is kept first.
  if (!Globals::KeepAdifBeforeReplacing(chosen, caller)) return {};
  return chosen;
}

bool requireOpenLog(const QString& caller) {
  if (Globals::G_Log_DB.isSet()) return true;
  Platform::message(caller + QStringLiteral(": There is No Log File Currently Open"));
  return false;
}

void showRetrievalError(const QString& caller, const QString& error) {
  Platform::message(caller + QStringLiteral(": Database Retrieval Error: ") + error);
}

// ---- ReportFile ---------------------------------------------------------------------------------

ReportFile::ReportFile(const QString& path, const QString& caller) : file_(path), caller_(caller) {}

// open_ is still set only when neither commit() nor cancel() has run, as on an early return; the
// unfinished file is then dropped.
ReportFile::~ReportFile() {
  if (open_) file_.cancel();
}

bool ReportFile::create() {
  // Unbuffered, and written in large pieces: a short write on a full disk is seen at once.
  if (file_.fileName().isEmpty() || !file_.open()) {
    Platform::message(fileCreationErrorText());
    return false;
  }
  open_ = true;
  // The extra 4096 bytes let the line that crosses the flush size fit, as a rule, without the
  // buffer growing.
  buffer_.reserve(kFlushSize + 4096);
  return true;
}

void ReportFile::line(const QString& text) {
  buffer_.append(text.toUtf8()).append('\n');
  flushIfFull();
}

void ReportFile::line(const QByteArray& utf8) {
  buffer_.append(utf8).append('\n');
  flushIfFull();
}

// After a failed piece the later ones are thrown away, but the buffer is still emptied, so a long
// report does not pile up in memory. writeFailed_ keeps the failure for commit().
void ReportFile::flushIfFull() {
  if (buffer_.size() < kFlushSize) return;
  if (!writeFailed_ && !file_.write(buffer_)) writeFailed_ = true;
  buffer_.resize(0);  // keeps the capacity
}

// Writes the remaining bytes and then swaps the file in, each step only if the one before
// succeeded. Without a successful create(), or when called again, it returns false and shows
// nothing.
bool ReportFile::commit() {
  if (!open_) return false;
  bool ok = !writeFailed_;
  if (ok) ok = file_.write(buffer_);
  buffer_.clear();
  if (ok) ok = file_.commit();
  open_ = false;
  if (!ok) {
    // The reason is copied before cancel() acts on the same file object.
    const QString reason = file_.errorString();
    file_.cancel();
    Platform::message(caller_ + QStringLiteral(": File Write Error: ") + reason);
  }
  return ok;
}

void ReportFile::cancel() {
  if (open_) file_.cancel();
  open_ = false;
  buffer_.clear();
}

// ---- Text helpers -------------------------------------------------------------------------------

qsizetype charCount(const QString& text) {
  // Starts from the UTF-16 units and takes one off for each pair: "A" and an emoji are 3 units but
  // 2 characters.
  qsizetype n = text.size();
  for (const QChar ch : text)
    if (ch.isLowSurrogate()) --n;
  return n;
}

QString oneLine(const QString& value) {
  if (!value.contains(u'\n') && !value.contains(u'\r')) return value;
  QString out = value;
  for (QChar& c : out)
    if (c == u'\n' || c == u'\r') c = u' ';
  return out;
}

void padTo(QString& line, qsizetype length) {
  const qsizetype have = charCount(line);
  // Adds the missing blanks to the unit count instead of resizing to `length`: 3 units that hold 2
  // characters, padded to 5, get 3 blanks and end at 6 units.
  if (have < length) line.resize(line.size() + (length - have), u' ');
}

QString leftChars(const QString& text, qsizetype n) {
  if (n <= 0) return {};
  // A text has at least as many units as characters, so one this short needs no cut.
  if (text.size() <= n) return text;
  qsizetype units = 0, chars = 0;
  while (units < text.size() && chars < n) {
    // A surrogate pair is stepped over as a whole, so the cut cannot split it. For "A", an emoji
    // and "B" with n = 2, units goes 1, 3 and the first 3 units are returned.
    units += (text.at(units).isHighSurrogate() && units + 1 < text.size() &&
              text.at(units + 1).isLowSurrogate())
                 ? 2
                 : 1;
    ++chars;
  }
  return text.left(units);
}

QString dashedDate(const QString& stored) {
  // "20240131" gives "2024-01-31". The value is not checked, and an empty one gives "--".
  return stored.left(4) + u'-' + stored.mid(4, 2) + u'-' + stored.right(2);
}

QString colonTime(const QString& stored) {
  return stored.left(2) + u':' + stored.mid(2, 2) + u':' + stored.right(2);
}

}  // namespace Reports
