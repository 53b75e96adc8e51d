// Building the member database from a member data file of 50,000 lines, and the look-ups by call
// over it. Run: build/bench/roster_bench [lines]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "roster/roster.h"
#include "settings/globals.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Bench::ConsoleDesktop desktop;
  Platform::setDesktop(&desktop);

  // Text that is not a number gives 0, which is raised to 1, so the data file has at least one
  // line.
  const int lines = argc > 1 ? std::max(1, atoi(argv[1])) : 50000;
  QTemporaryDir dir;
  // Set before the data file path is asked for; the temporary folder is deleted when `dir` goes
  // out of scope.
  Globals::G_App_Parent = dir.path();

  {
    // The inner block closes the file at its end, so everything is flushed to disk before the
    // first build reads it.
    QFile dat(Globals::DataFilePath(Globals::G_Mbr_DAT_FileName));
    if (!dat.open(QIODevice::WriteOnly)) return 1;
    QByteArray text;
    for (int i = 1; i <= lines; ++i)
      text += QByteArray::number(i) + "   Name" + QByteArray::number(i % 977) + " k" +
              QByteArray::number(i % 10) + "x" + QByteArray::number(i) + " OH\n";
    dat.write(text);
  }

  std::vector<double> builds;
  for (int run = 0; run < 5; ++run) {
    QElapsedTimer t;
    t.start();
    if (!Globals::LoadMbrDB_From_Dat_File()) return 1;
    builds.push_back(t.nsecsElapsed() / 1e6);
  }
  std::printf("build from %d lines: median %.1f ms, best %.1f ms (5 runs); highest number %lld\n",
              lines, Bench::median(builds), *std::min_element(builds.begin(), builds.end()),
              static_cast<long long>(Globals::G_Max_Mbr_Nr));

  // Look-ups: a portable call (whole call, then its parts) and the notes look-up.
  const int lookups = 200;
  QElapsedTimer t;
  t.start();
  QString number;
  // The loop repeats one call, so the figure is an average over 200 equal look-ups, and the number
  // printed is the last result.
  for (int i = 0; i < lookups; ++i) Globals::GetMemberCall(QStringLiteral("K5X12345/4"), number);
  const double memberCallMs = t.nsecsElapsed() / 1e6 / lookups;
  t.restart();
  QString zorva;
  for (int i = 0; i < lookups; ++i) zorva = Globals::GetZORVAFromCall(QStringLiteral("K5X12345/4"), {});
  const double fromCallMs = t.nsecsElapsed() / 1e6 / lookups;
  std::printf("GetMemberCall (3 candidates): %.2f ms per call -> %s\n", memberCallMs, qPrintable(number));
  std::printf("GetZORVAFromCall (whole call, then 2 parts): %.2f ms per call -> %s\n", fromCallMs,
              qPrintable(zorva));

  // Called while the temporary folder still exists, as `dir` is destroyed only when main returns.
  Globals::ResetState();
  return 0;
}
