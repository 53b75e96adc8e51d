#pragma once
// Shared pieces of the benchmarks: a desktop that prints instead of showing, the median of a run
// of timings, the process's peak memory, a stopwatch of wall-clock and CPU time, a large log to
// measure on and a bare read of a query's rows.

#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include "app/application.h"
#include "shell/filetypes.h"
#include "app/mainwindow.h"
#include "logstore/logdb.h"
#include "logstore/sqlite_util.h"
#include "platform/desktop.h"
#include "settings/globals.h"

namespace Bench {

// Prints what would be shown instead of showing it, and answers every question with No/Cancel.
class ConsoleDesktop : public Platform::Desktop {
 public:
  void message(const QString& text, Platform::Icon, const QString&) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
  }
  Platform::Answer question(const Platform::Question&) override { return Platform::Answer::No; }
  int custom(const Platform::CustomDialog& d) override { return d.cancelButton; }
  QString openFile(const Platform::FileDialog&) override { return {}; }
  QString saveFile(const Platform::FileDialog&) override { return {}; }
  bool openUrl(const QUrl&) override { return false; }
  bool launchFile(const QString&) override { return false; }
  bool choosePrinter(QPrinter&, const QString&) override { return false; }
  void setClipboardText(const QString&) override {}
};

// Runs the program offscreen in `home`: its data folder, settings and lock files go there.
inline void useHome(const QString& home) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("HOME", home.toUtf8());
  qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
  SetAccountHomeForTesting(home);
}

// The program as a user starts it, in a home of its own (so its start-up touches nothing of the
// user's), with `desktop` answering its dialogs. Made first thing in main; it owns the
// application object, so it lives as long as the benchmark.
class ProgramRun {
 public:
  ProgramRun(int& argc, char** argv, Platform::Desktop& desktop) {
    useHome(home_.path());
    Platform::setDesktop(&desktop);
    FileTypes::initialize();
    app_.emplace(argc, argv);
  }
  QString home() const { return home_.path(); }
  // The main window at 1200 x 700, or nullptr when its start-up ended early.
  Main* startMainWindow() {
    Main* w = Main::create();
    if (!w || w->startupEndedEarly()) return nullptr;
    w->resize(1200, 700);
    return w;
  }

 private:
  QTemporaryDir home_;
  std::optional<QApplication> app_;
};

inline double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Wall-clock and CPU time of the calling thread since start(). On a busy machine the wall clock
// also counts the time the thread waited for a processor; its CPU time does not.
class Stopwatch {
 public:
  void start() {
    clock_gettime(CLOCK_MONOTONIC, &wall_);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_);
  }
  double wallSeconds() const { return since(CLOCK_MONOTONIC, wall_); }
  double cpuSeconds() const { return since(CLOCK_THREAD_CPUTIME_ID, cpu_); }

 private:
  static double since(clockid_t clock, const timespec& from) {
    timespec now {};
    clock_gettime(clock, &now);
    return double(now.tv_sec - from.tv_sec) + double(now.tv_nsec - from.tv_nsec) / 1e9;
  }
  timespec wall_ {}, cpu_ {};
};

// Peak resident memory of the process so far, in megabytes.
inline double peakMegabytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}


// Fills the working database made by the log store with `rows` contacts spread over eight
// days, every column filled, in one transaction.
inline bool fillLog(int rows) {
  QSqlDatabase db = Globals::G_Log_DB.db();
  QSqlQuery q(db);
  db.transaction();
  QStringList columns, marks;
  for (const char* c : Globals::LogDbColumns) {
    columns << QString::fromLatin1(c);
    marks << "?";
  }
  q.prepare("INSERT INTO Log_DB (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")");
  static const char* const states[] = {"OH", "CT", "TX", "CA", "ON", "QC", "WA", "FL"};
  for (int i = 0; i < rows; ++i) {
    const int secs = (i * 37) % 86400;
    const QString time = QString::asprintf("%02d%02d%02d", secs / 3600, secs / 60 % 60, secs % 60);
    q.addBindValue(i);
    q.addBindValue(i % 2 ? "40M" : "20M");
    q.addBindValue(QString::asprintf("K%dX%c%c", i % 10, 'A' + (i / 7) % 26, 'A' + (i / 3) % 26) +
                   QString::number(i % 97));
    q.addBindValue(i % 5 ? QString() : QStringLiteral("nice signal, see you next sprint"));
    q.addBindValue("ZORVA-SPRINT");
    q.addBindValue(i % 9 ? "United States" : "Canada");
    q.addBindValue(i % 2 ? "7.040000" : "14.060000");
    q.addBindValue("EN91");
    q.addBindValue("CW");
    q.addBindValue(QStringLiteral("Operator %1").arg(i % 500));
    q.addBindValue("K0OP");
    q.addBindValue(i % 3 ? "N" : "Y");
    q.addBindValue(i % 4 ? "N" : "Y");
    q.addBindValue(QString::asprintf("202612%02d", 10 + i % 8));
    q.addBindValue(QStringLiteral("Springfield %1").arg(i % 50));
    q.addBindValue("579");
    q.addBindValue("599");
    q.addBindValue("5");
    q.addBindValue(QString::number(1000 + i % 4000));
    q.addBindValue(states[i % 8]);
    q.addBindValue("K0OP");
    q.addBindValue(states[i % 8]);
    q.addBindValue(time);
    q.addBindValue(time);
    q.addBindValue("5");
    q.addBindValue(i % 3 ? "YES" : "NO");
    if (!q.exec()) return false;
  }
  return db.commit();
}

// A new working database filled with `rows` contacts (fillLog) as the open log, its file named
// `logFile` and the key counter past the last contact. False, with a line on stderr, when it
// cannot be built.
inline bool openFilledLog(int rows, const QString& logFile) {
  if (!Globals::InitializeLogDatabase() || !fillLog(rows)) {
    std::fprintf(stderr, "could not build the log\n");
    return false;
  }
  Globals::G_Log_File = logFile;
  Globals::G_Log_File_Name = logFile;
  Globals::G_Log_DB_DB_Key = rows;
  return true;
}

// Steps through every row of a query and reads every column's text, keeping nothing: the floor
// for anything that reads the same rows. The number of rows.
inline qint64 readEveryColumn(LogStoreSql::Statement& query) {
  qint64 rows = 0, bytes = 0;
  while (query.step() == SQLITE_ROW) {
    ++rows;
    for (int c = 0; c < query.columnCount(); ++c) bytes += query.columnUtf8(c).size();
  }
  return bytes > 0 ? rows : 0;
}

}  // namespace Bench
