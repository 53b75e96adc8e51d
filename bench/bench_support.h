#pragma once
// Shared pieces of the benchmarks: a desktop that prints instead of showing, the median of a run
// of timings, the process's peak memory, a home of the benchmark's own and a bare read of a
// query's rows.

#include <QDir>
#include <QFile>
#include <QString>

#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "logstore/sqlite_util.h"
#include "platform/desktop.h"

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

// Points HOME and the folders the program finds through the environment into `home`, so that
// the program's start-up touches nothing of the user's; without a display the offscreen one.
inline void useOwnHome(const QString& home) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("HOME", home.toUtf8());
  qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
  QDir().mkpath(home + "/run");
  QFile::setPermissions(home + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", (home + "/run").toUtf8());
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
