// The radio's data handler under a stream of noise: per protocol, a million random bytes arrive
// in pieces of 1 to 64 bytes, a read command goes out every 256 bytes, and the radio setup
// window is open, so every run makes its raw-data rows. A serial line carries at most about
// 11.5 KB a second, so a million bytes are more than a minute of a radio talking flat out.
// Beside each protocol the floor: the same pieces only appended to a buffer with the same cap and
// turned into one row each, nothing decoded. Then the same stream with the window closed, the
// usual case during a contest: no rows are made at all. Median of five runs.
// Run: build/release/bench/radio_bench [bytes]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench_support.h"
#include "radio/radiocontrol.h"
#include "radio/radiocontroller.h"
#include "settings/radioinfo.h"
#include "settings/globals.h"

namespace {

// The raw-data list: keeps every row, as the window's list does, while it listens (as the radio
// setup window does while it is open).
class CollectingRawData {
 public:
  void listen(bool on) {
    context_.reset();
    if (!on) return;
    context_ = std::make_unique<QObject>();
    QObject::connect(&Radio::Controller(), &Radio::RadioController::rawDataRow, context_.get(),
                     [this](const QString& row) { rows.append(row); });
  }
  QStringList rows;

 private:
  std::unique_ptr<QObject> context_;
};

std::vector<QByteArray> randomPieces(qint64 total, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255), size(1, 64);
  std::vector<QByteArray> pieces;
  for (qint64 made = 0; made < total;) {
    QByteArray piece(int(std::min<qint64>(size(random), total - made)), '\0');
    for (char& b : piece) b = char(byte(random));
    made += piece.size();
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

bool textRows(qint64 protocol) { return protocol == 1 || protocol == 3 || protocol == 11 || protocol == 16; }

}  // namespace

int main(int argc, char** argv) {
  const qint64 total = argc > 1 ? std::atoll(argv[1]) : 1000000;
  QCoreApplication app(argc, argv);
  Bench::ConsoleDesktop desktop;
  Platform::setDesktop(&desktop);

  Globals::LoadRadioInfo();
  Globals::AddRadioConfig({QStringLiteral("Bench")});
  Globals::G_Radio_Current_Config_Nr = 1;
  CollectingRawData setup;
  Radio::RadioController& controller = Radio::Controller();

  std::printf("%lld random bytes per protocol in pieces of 1-64, a read command every 256 bytes, "
              "median of 5 runs\n", total);
  std::printf("protocol   handler ms   floor ms   rows   window closed ms\n");
  constexpr int kRuns = 5;
  double worst = 0.0;
  for (qint64 p = 1; p <= 16; ++p) {
    Globals::RadioConfig* c = Globals::RadioConfigAt(1);
    c->Protocol = p;
    c->CIVPort = QStringLiteral("5E");
    const std::vector<QByteArray> pieces = randomPieces(total, unsigned(p));
    std::vector<double> handler, floor, closed;
    qsizetype rows = 0;
    // The handler's runs over the whole stream, in ms.
    const auto runHandler = [&] {
      QElapsedTimer t;
      t.start();
      int sinceCommand = 0;
      for (const QByteArray& piece : pieces) {
        controller.handleIncoming(piece);
        sinceCommand += int(piece.size());
        if (sinceCommand >= 256) {
          Globals::GetRadioFreq();
          sinceCommand = 0;
        }
      }
      return t.nsecsElapsed() / 1e6;
    };
    for (int run = 0; run < kRuns; ++run) {
      setup.rows.clear();
      setup.listen(true);
      handler.push_back(runHandler());
      rows = setup.rows.size();
      setup.listen(false);
      closed.push_back(runHandler());

      // The floor: append, cap, one row per piece.
      setup.rows.clear();
      QElapsedTimer t;
      t.start();
      QByteArray buffer;
      int sinceCommand = 0;
      for (const QByteArray& piece : pieces) {
        buffer += piece;
        if (buffer.size() > Radio::RadioController::kBufferCap) buffer.clear();
        setup.rows.append(textRows(p) ? QString::fromLatin1(buffer)
                                      : QString::fromLatin1(buffer.toHex().toUpper()));
        sinceCommand += int(piece.size());
        if (sinceCommand >= 256) {
          buffer.clear();
          sinceCommand = 0;
        }
      }
      floor.push_back(t.nsecsElapsed() / 1e6);
    }
    const double h = Bench::median(handler);
    worst = std::max(worst, h);
    std::printf("%8lld   %10.1f   %8.1f   %lld   %16.1f\n", p, h, Bench::median(floor), qint64(rows),
                Bench::median(closed));
  }
  std::printf("slowest protocol: %.1f ms (limit 200 ms)\n", worst);
  return worst <= 200.0 ? 0 : 1;
}
