#pragma once
// Shared pieces of the benchmarks: a home of their own, a desktop that prints instead of showing,
// the median of a run of timings and the process's peak memory.

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/desktop.h"

namespace Bench {

// Gives the program a home of its own (`home`'s folder), so its start-up touches nothing of the
// user's, with a private runtime folder for its locks.
inline void useHome(const QTemporaryDir& home) {
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
  QDir().mkpath(home.path() + "/run");
  QFile::setPermissions(home.path() + "/run",
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", (home.path() + "/run").toUtf8());
}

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

// Peak resident memory of the process so far, in megabytes.
inline double peakMegabytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace Bench
