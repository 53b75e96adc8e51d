#pragma once
// What the exports and reports share: the suggested file names, the save dialog in the log's
// folder, the checks on the chosen file, the atomic report file and
// the launch of a finished text file.
//
// Every report file is UTF-8 with "\n" after every line, written through a temporary file that
// replaces the old file only once every byte is written: a failed report leaves the old file as
// it was.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

#include "logstore/logrows.h"
#include "safesave/atomicfile.h"

class FileType;

namespace Reports {

// "File Creation Error - File may be already open - Export Cancelled": the chosen file cannot be
// made; nothing has been written.
QString fileCreationErrorText();

// The suggested name of a file export: the name of the log file `logFile` (a path, may be empty)
// up to its first ".adi" (any letter case) followed by `suffix`; `fallback` when the log file
// is not recorded or its name holds no ".adi".
QString suggestedExportName(const QString& logFile, const QString& suffix, const QString& fallback);

// The part of a typed text that may stand in a file name: its letters, digits and "-", in order.
QString fileNamePart(const QString& text);

// A chosen name without any ending gets ".txt"; any other name is returned unchanged.
QString withTextEnding(const QString& path);
// Whether a file name ends in ".txt" (any letter case): the only files a report launches.
bool isTextFileName(const QString& path);
// Opens a finished report with its default application, only when its name ends in ".txt";
// says so when the desktop cannot open it.
void launchTextFile(const QString& path);

// Shows a save dialog in the log commands' folder (the open log file's, else the data folder)
// with the filter of `type`. An empty result is a cancel, or a chosen file refused by
// Globals::CheckSaveTarget (never the open log's file or one of the program's own files; the
// refusal names `caller`) or an ADIF file there that Globals::KeepAdifBeforeReplacing could not
// keep. With `textEnding` a name typed without an ending gets ".txt".
QString chooseReportFile(const QString& title, const QString& buttonCaption, const FileType* type,
                         const QString& suggestedName, const QString& caller, bool textEnding);

// "<caller>: There is No Log File Currently Open", shown when `caller` runs without an open log.
// Returns whether a log is open.
bool requireOpenLog(const QString& caller);

// The reports' read of the log, which the log store owns: by default the whole log in date and
// start-time order.
using LogRows = LogDbGateway::LogRows;
using LogDbGateway::RowOrder;

// "<caller>: Database Retrieval Error: " + the database's text.
void showRetrievalError(const QString& caller, const QString& error);

// A report file under construction. Nothing reaches the chosen name until commit() succeeds.
class ReportFile {
 public:
  ReportFile(const QString& path, const QString& caller);
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Makes the file; when it cannot be made, shows fileCreationErrorText() and returns false.
  bool create();
  // Adds a line and its "\n". Written in large pieces; a failed piece is reported by commit().
  void line(const QString& text);
  void line(const QByteArray& utf8);
  // Writes what is left and puts the file in place. On failure shows "<caller>: File Write
  // Error: " + the reason, leaves the old file and returns false.
  bool commit();
  // Drops the file being written; the old file stays.
  void cancel();

 private:
  void flushIfFull();

  SafeSave::AtomicFile file_;
  QString caller_;
  QByteArray buffer_;
  bool writeFailed_ = false;
  bool open_ = false;
};

// A stored value as one line of a text report or export: every line end character (CR, LF) a
// blank, one for one, so that a line holds one contact whatever its values (and its columns stay
// where they are). Any other character stays as stored.
QString oneLine(const QString& value);

// A text padded with blanks until it holds `length` characters; never cut.
void padTo(QString& line, qsizetype length);
// The number of characters of a text (a pair of UTF-16 surrogates is one character).
qsizetype charCount(const QString& text);
// The first `n` characters of a text.
QString leftChars(const QString& text, qsizetype n);

// A stored date "YYYYMMDD" as "YYYY-MM-DD", taken by position (its first four, fifth and sixth
// and last two characters).
QString dashedDate(const QString& stored);
// A stored time "HHMMSS" as "HH:MM:SS", taken by position (its first two, third and fourth and
// last two characters).
QString colonTime(const QString& stored);

}  // namespace Reports
