// Loading, merging and saving a log of 100,000 contacts, and one score update over it.
// Run: build/bench/logstore_bench [contacts [runs]]
// Prints one figure a line; needs no display.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "logstore/adifreader.h"
#include "logstore/adifwriter.h"
#include "logstore/logdb.h"
#include "bench_support.h"
#include "settings/globals.h"
#if __has_include("rules/score.h")
#include "rules/score.h"
#define HAVE_SCORE 1
#endif

namespace {

QByteArray field(const char* tag, const QByteArray& value) {
  return QByteArray("<") + tag + ':' + QByteArray::number(value.size()) + '>' + value;
}

// A synthetic log: a few thousand distinct calls on every band, spread over several years.
bool writeLog(const QString& path, int contacts) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write("Synthetic log for the benchmark\n<ADIF_VER:5>3.1.4\n<EOH>\n\n");
  static const char* bands[][2] = {{"160M", "1.812"}, {"80M", "3.560"},    {"60M", "5.332"},
                                   {"40M", "7.030"},  {"30M", "10.116"},   {"20M", "14.060"},
                                   {"17M", "18.080"}, {"15M", "21.060"},   {"12M", "24.906"},
                                   {"10M", "28.060"}, {"6M", "50.090"},    {"2M", "144.050"},
                                   {"1.25M", "222.100"}, {"70CM", "432.100"}};
  static const char* states[] = {"NY", "CA", "TX", "ON", "QC", "MA", "OH", "BC", "DX", "FL"};
  static const char* names[] = {"Bob", "Alice", "José", "Jürgen", "Mia", "Ken", "Åsa", "Lee"};
  QByteArray chunk;
  for (int i = 0; i < contacts; ++i) {
    const int call = (i * 7919) % 3000;
    const int band = (i / 3) % 14;
    const int day = i / 150;
    QByteArray date = QByteArray::number(20200101 + (day / 28) % 12 * 100 + (day % 28) + (day / 336) * 10000);
    const int sec = (i * 37) % 86400;
    QByteArray time = QByteArray::number(sec / 3600).rightJustified(2, '0') +
                      QByteArray::number(sec / 60 % 60).rightJustified(2, '0') +
                      QByteArray::number(sec % 60).rightJustified(2, '0');
    QByteArray callText = "K" + QByteArray::number(call % 10) + char('A' + call % 26) +
                          char('A' + call / 26 % 26) + char('A' + call / 676 % 26);
    if (call % 17 == 0) callText += "/P";
    chunk += field("CALL", callText);
    chunk += field("QSO_DATE", date);
    chunk += field("TIME_ON", time);
    chunk += field("TIME_OFF", time);
    if (i % 5 != 0) chunk += field("BAND", bands[band][0]);
    chunk += field("FREQ", bands[band][1]);
    chunk += field("MODE", "CW");
    chunk += field("RST_SENT", "599");
    chunk += field("RST_RCVD", "579");
    chunk += field("NAME", names[call % 8]);
    chunk += field("STATE", states[call % 10]);
    if (call % 3 == 0) chunk += field("ZORVA", QByteArray::number(1000 + call));
    chunk += field("TX_PWR", "5");
    chunk += field("RX_PWR", "100");
    chunk += field("GRIDSQUARE", "FN42");
    if (i % 4 == 0) chunk += field("COMMENT", "Nice signal, thanks for the contact");
    chunk += "<EOR>\n";
    if (chunk.size() > (1 << 20)) {
      f.write(chunk);
      chunk.clear();
    }
  }
  f.write(chunk);
  return f.error() == QFile::NoError;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Bench::ConsoleDesktop desktop;
  Platform::setDesktop(&desktop);
  Globals::ResetState();
  Globals::LoadGlobals();  // the built-in tables, as at start-up

  const int contacts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  QTemporaryDir dir;
  Globals::G_App_Parent = dir.path();
  const QString source = dir.filePath("synthetic.adi");
  if (!writeLog(source, contacts)) return 1;
  std::printf("contacts: %d\n", contacts);
  std::printf("file size: %.1f MB\n", double(QFile(source).size()) / 1e6);
  const double baseline = Bench::peakMegabytes();

  // Each step runs `runs` times and its median is shown, so that one hiccup of a busy machine
  // does not decide the figure.
  QElapsedTimer t;
  std::vector<double> times;
  auto median = [&times] {
    const double m = Bench::median(times);
    times.clear();
    return m;
  };

  double loadPeak = 0;
  for (int r = 0; r < runs; ++r) {
    t.start();
    if (!Globals::InitializeLogDatabase() || !Globals::LoadLogFile(source, false)) return 2;
    times.push_back(double(t.nsecsElapsed()) / 1e9);
    if (r == 0) loadPeak = Bench::peakMegabytes();
  }
  double s = median();
  std::printf("load: %.3f s (%.0f QSOs/s)\n", s, contacts / s);
  std::printf("peak memory after the first load: %.1f MB (%.1f MB before)\n", loadPeak, baseline);

  for (int r = 0; r < runs; ++r) {
    t.start();
    if (!Globals::LoadLogFile(source, true)) return 3;
    times.push_back(double(t.nsecsElapsed()) / 1e9);
  }
  if (Globals::G_Log_DB_DB_Key != contacts) {
    std::printf("merge added %lld rows\n", Globals::G_Log_DB_DB_Key - contacts);
    return 4;
  }
  std::printf("merge of %d duplicates: %.3f s\n", contacts, median());

  Globals::G_Log_File_Name = QDir::toNativeSeparators(dir.filePath("saved.adi"));
  for (int r = 0; r < runs; ++r) {
    t.start();
    if (!Globals::SaveLogFile()) return 5;
    times.push_back(double(t.nsecsElapsed()) / 1e9);
  }
  s = median();
  std::printf("save: %.3f s (%.0f QSOs/s)\n", s, contacts / s);

#ifdef HAVE_SCORE
  for (int r = 0; r < runs; ++r) {
    t.start();
    Globals::UpdateSprintStats();
    times.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  std::printf("score: %.1f ms\n", median());
#else
  std::printf("score: not built yet\n");
#endif
  std::printf("peak memory: %.1f MB\n", Bench::peakMegabytes());
  Globals::ResetState();
  return 0;
}
