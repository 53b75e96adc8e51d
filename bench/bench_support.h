#pragma once
// Shared pieces of the benchmarks: a desktop that prints instead of showing, the median of a run
// of timings and the process's peak memory.

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// Peak resident memory of the process so far, in megabytes.
inline double peakMegabytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace Bench
