// How the ADIF reader's time grows with the file: plain logs as the program writes them and
// crafted ones of 1, 10 and 50 MB, each read as File > Open, Merge and the check before a save
// read them (the reading without the database, which is the same rule).
// Run: build/release/bench/adifreader_bench [runs]
// Prints, for each size, the processor milliseconds per MB of the plain and the crafted file, the crafted
// file's time against the plain one's (the floor of the same run), and each kind's time per MB
// against its own at 1 MB: linear growth keeps both near 1.

#include <QByteArray>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_support.h"
#include "logstore/adifreader.h"

namespace {

const QByteArray kHeader = "ADIF Log Created by ZORVA Tallyrun\n\n<EOH>\n\n";

// Contacts as the program writes them.
QByteArray plainLog(qsizetype size) {
  QByteArray text = kHeader;
  text.reserve(size + 1024);
  for (int i = 0; text.size() < size; ++i) {
    const QByteArray call = "K" + QByteArray::number(i % 10) + "A" + QByteArray::number(i % 997);
    const QByteArray time = QByteArray::number(100000 + i % 86400).right(6);
    text += "<BAND:3>20M\n<CALL:" + QByteArray::number(call.size()) + ">" + call +
            "\n<COMMENT:23>tnx fer QSO, 73 es GL\n<FREQ:9>14.060000\n<MODE:2>CW\n<NAME:3>Bob\n"
            "<QSO_DATE:8>20240314\n<QTH:6>Boston\n<RST_RCVD:3>599\n<RST_SENT:3>579\n"
            "<STATE:2>MA\n<TIME_ON:6>" + time + "\n<TX_PWR:1>5\n<EOR>\n\n";
  }
  return text;
}

// Records of 8,000 fields made to make a reader look at the same text over and over: values
// whose lengths all end at the record's end over a field the record does not give, and a value
// holding fields that the record gives only after many fields of another program.
QByteArray craftedLog(qsizetype size) {
  constexpr int kFields = 8000;
  QByteArray overQth = "<QTH:1>x<EOR>\n";
  for (int i = 0; i < kFields; ++i)
    overQth.prepend("<COMMENT:" + QByteArray::number(overQth.size() - 6) + ">");
  overQth.prepend("<CALL:4>K1AB <QSO_DATE:8>20240101 <TIME_ON:4>1200 ");
  QByteArray inner;
  for (int i = 0; i < kFields / 2; ++i) inner += "<QTH:1>x";
  QByteArray givenFar = "<CALL:4>K1AB <QSO_DATE:8>20240101 <TIME_ON:4>1200 <COMMENT:" +
                        QByteArray::number(inner.size()) + ">" + inner + "\n";
  for (int i = 0; i < kFields / 2; ++i) givenFar += "<APP_X_" + QByteArray::number(i) + ":1>y";
  givenFar += "<QTH:1>z<EOR>\n";

  QByteArray text = kHeader;
  text.reserve(size + overQth.size() + givenFar.size());
  for (int i = 0; text.size() < size; ++i) text += i % 2 == 0 ? overQth : givenFar;
  return text;
}

double readingSeconds(const QByteArray& text, int runs) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    Bench::Stopwatch watch;
    watch.start();
    Globals::ScanAdifText(text, false);
    // The processor time of the reading: the machine may be busy with other work.
    times.push_back(watch.cpuSeconds());
  }
  return Bench::median(times);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  double plainAt1 = 0, craftedAt1 = 0;
  std::printf("%6s %12s %14s %16s %14s %16s\n", "MB", "plain ms/MB", "crafted ms/MB",
              "crafted/plain", "plain growth", "crafted growth");
  for (int mb : {1, 10, 50}) {
    const qsizetype size = qsizetype(mb) << 20;
    const QByteArray plain = plainLog(size);
    const QByteArray crafted = craftedLog(size);
    const double plainPerMb = 1000 * readingSeconds(plain, runs) * (1 << 20) / plain.size();
    const double craftedPerMb = 1000 * readingSeconds(crafted, runs) * (1 << 20) / crafted.size();
    if (mb == 1) {
      plainAt1 = plainPerMb;
      craftedAt1 = craftedPerMb;
    }
    std::printf("%6d %12.2f %14.2f %16.2f %14.2f %16.2f\n", mb, plainPerMb, craftedPerMb,
                craftedPerMb / plainPerMb, plainPerMb / plainAt1, craftedPerMb / craftedAt1);
    std::fflush(stdout);
  }
  return 0;
}
