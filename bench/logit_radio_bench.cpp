// Log It from the entry window while it follows a radio, beside Log It without a radio, in a
// 1,000-contact log: from Return in the comment field (Auto Log on) until the contact is stored and
// the form is ready for the next one. With "Read VFO" checked, Log It asks the radio for its
// frequency and stores the contact once the answer is in (at most half a second later, and the time
// the line needs to bring that answer: about 15 ms more for this radio at 9600 baud).
//
// The radio is a Kenwood TS-2000 on a pseudo-terminal, answering "FA;" with "FA" + eleven digits
// of hertz + ";" at realistic speed for 9600 baud, 8 data bits, 1 stop bit (10 bits a byte, about
// 1.04 ms): it takes the three bytes of the request as the line would deliver them, thinks for
// 5 ms, then sends its fourteen bytes one at a time at the line's pace, so the program reads the
// answer in pieces. Beside the figures: the radio's own answer time (request to frequency read,
// no contact) and the floor from the same run, a bare SQLite insert of the same row in its own
// transaction. Median of 40 contacts each.
// Run: build/release/bench/logit_radio_bench [rows]   (default: 1000)

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/loglist.h"
#include "app/mainwindow.h"
#include "bench_support.h"
#include "entry_support.h"
#include "entry/entryregistration.h"
#include "entry/logentry.h"
#include "logstore/backupworker.h"
#include "logstore/sqlite_util.h"
#include "radio/radiocontrol.h"
#include "radio/radiocontroller.h"
#include "settings/radioinfo.h"
#include "settings/globals.h"

namespace {

constexpr int kContacts = 40;
// One byte on a 9600-baud line with 8 data bits and 1 stop bit.
constexpr auto kByteTime = std::chrono::microseconds(1042);
constexpr auto kThinkTime = std::chrono::milliseconds(5);

// A TS-2000 on the far end of a pseudo-terminal, answering on a thread of its own.
class Ts2000 {
 public:
  Ts2000() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    path_ = QString::fromLocal8Bit(ptsname(master_));
    // Held open and raw, so the device keeps its settings while the program opens it.
    slave_ = ::open(path_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    termios tio{};
    if (slave_ >= 0 && tcgetattr(slave_, &tio) == 0) {
      cfmakeraw(&tio);
      tcsetattr(slave_, TCSANOW, &tio);
    }
    thread_ = std::thread([this] { run(); });
  }
  ~Ts2000() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return slave_ >= 0; }
  QString devicePath() const { return path_; }

 private:
  void run() {
    QByteArray heard;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char chunk[64];
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n <= 0) continue;
      heard.append(chunk, n);
      for (qsizetype end; (end = heard.indexOf(';')) >= 0;) {
        const QByteArray command = heard.left(end + 1);
        heard.remove(0, end + 1);
        if (command == "FA;") answer(command.size());
        else if (command.startsWith("FA") && command.size() == 14)
          hertz_ = command.mid(2, 11).toLongLong();
      }
    }
  }
  void answer(qsizetype requestBytes) {
    std::this_thread::sleep_for(kByteTime * requestBytes + kThinkTime);
    const QByteArray reply =
        "FA" + QByteArray::number(qint64(hertz_)).rightJustified(11, '0') + ";";
    for (char byte : reply) {
      if (::write(master_, &byte, 1) != 1) return;
      std::this_thread::sleep_for(kByteTime);
    }
  }

  int master_ = -1, slave_ = -1;
  QString path_;
  std::atomic<bool> stop_{false};
  std::atomic<qint64> hertz_{7040000};
  std::thread thread_;
};

// Return in the comment until the contact is stored and the form ready again; milliseconds, or
// -1 when nothing was stored within two seconds.
double logOne(Main* w, LogEntry* e) {
  const qint64 key = Globals::G_Log_DB_DB_Key;
  QEventLoop loop;
  const QMetaObject::Connection stored =
      QObject::connect(w->logModel, &QAbstractItemModel::rowsInserted, &loop, &QEventLoop::quit);
  QTimer::singleShot(2000, &loop, &QEventLoop::quit);
  QElapsedTimer clock;
  clock.start();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(e->LogEntry_TextField_Comment, &press);
  if (Globals::G_Log_DB_DB_Key == key) loop.exec();
  QObject::disconnect(stored);
  Bench::settle();
  const double ms = clock.nsecsElapsed() / 1e6;
  return Globals::G_Log_DB_DB_Key == key + 1 ? ms : -1;
}

// The radio asked for its frequency until the answer is read; milliseconds.
double radioAnswer() {
  QEventLoop loop;
  const QMetaObject::Connection read = QObject::connect(
      &Radio::Controller(), &Radio::RadioController::frequencyRead, &loop, &QEventLoop::quit);
  QTimer::singleShot(2000, &loop, &QEventLoop::quit);
  QElapsedTimer clock;
  clock.start();
  Globals::GetRadioFreq();
  loop.exec();
  QObject::disconnect(read);
  return clock.nsecsElapsed() / 1e6;
}

struct Figures {
  double logIt = 0, floor = 0;
  int failed = 0;
};

// kContacts contacts logged (after two to warm up), each followed by a bare insert of its row.
Figures measure(Main* w, LogEntry* e, int& n) {
  sqlite3* h = LogStoreSql::handle(Globals::G_Log_DB.db());
  std::vector<double> logIt, floor;
  Figures f;
  for (int i = 0; i < kContacts + 2; ++i) {
    Bench::prepareContact(e, "RIG", n++);
    const double ms = logOne(w, e);
    // The backup copy this contact asked for finishes and reaches the disk before the next.
    Globals::WaitForBackup();
    ::sync();
    if (i < 2) continue;
    if (ms < 0) {
      ++f.failed;
      continue;
    }
    logIt.push_back(ms);
    floor.push_back(Bench::bareInsert(h, 1000000 + n));
  }
  f.logIt = Bench::median(logIt);
  f.floor = Bench::median(floor);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
  Bench::ConsoleDesktop desktop;
  Bench::ProgramRun run(argc, argv, desktop);
  Main* w = run.startMainWindow();
  if (!w) return 1;
  w->show();
  Entry::registerEntryWindow();
  if (!Bench::openFilledLog(rows, run.home() + "/bench.adi")) return 1;
  Globals::LoadListBoxFromLogDB();
  Globals::WaitForBackup();

  // The radio, opened as the radio setup window opens it.
  Ts2000 radio;
  if (!radio.ok()) {
    std::fprintf(stderr, "no pseudo-terminal\n");
    return 1;
  }
  Radio::SetPortLister([&radio] {
    return QList<Radio::ListedPort>{{QStringLiteral("ttyRADIO"), radio.devicePath()}};
  });
  Globals::LoadRadioInfo();
  Globals::AddRadioConfig({QStringLiteral("Shack")});
  Globals::G_Radio_Current_Config_Nr = 1;
  Globals::RadioConfig ts2000;
  ts2000.Model_Name = "Kenwood TS-2000";
  ts2000.CommPort = "ttyRADIO";
  ts2000.BaudRate = "9600";
  ts2000.Parity = "None";
  ts2000.Stop_Bits = "1.0";
  ts2000.CIVPort = "N/A";
  if (!Globals::OpenRadioPort(ts2000)) return 1;

  double load[1] = {0};
  getloadavg(load, 1);
  std::printf("load average %.1f on %d processors; %d contacts in the log\n", load[0],
              QThread::idealThreadCount(), rows);

  std::vector<double> answers;
  for (int i = 0; i < 20; ++i) answers.push_back(radioAnswer());
  const double answer = Bench::median(answers);

  // Following the radio: the window opened with the port open checks "Read VFO".
  w->Main_PushButton_Start_Logging->setEnabled(true);
  w->Main_PushButton_Start_Logging->click();
  LogEntry* e = LogEntry::instance();
  if (!e || !e->LogEntry_CheckBox_FreqAuto->isChecked()) return 1;
  e->activateWindow();
  Bench::settle();
  int n = 0;
  const Figures withRadio = measure(w, e, n);

  // Without a radio: the port closed, Freq and Band typed once.
  Globals::CloseRadioPort();
  Bench::settle();
  e->LogEntry_TextField_Freq->setText("7.040000");
  e->LogEntry_TextField_Band->setText("40M");
  const Figures alone = measure(w, e, n);

  std::printf("median of %d contacts, Return in Comment until the contact is stored and the form "
              "is ready:\n", kContacts);
  std::printf("  Log It following a TS-2000 at 9600 baud:  %7.2f ms  (%.1f x floor)%s\n",
              withRadio.logIt, withRadio.logIt / withRadio.floor,
              withRadio.failed ? "  SOME NOT STORED" : "");
  std::printf("  Log It without a radio:                   %7.2f ms  (%.1f x floor)%s\n",
              alone.logIt, alone.logIt / alone.floor, alone.failed ? "  SOME NOT STORED" : "");
  std::printf("  the radio's answer alone (request to frequency read, median of 20): %.2f ms\n",
              answer);
  std::printf("  floor, a bare insert of the row in its transaction: %.2f ms (with the radio run), "
              "%.2f ms (without)\n",
              withRadio.floor, alone.floor);
  std::printf("  the wait's bound: 500 ms\n");

  Globals::G_Log_DB_Changed = false;
  e->close();
  w->close();
  return withRadio.failed + alone.failed == 0 ? 0 : 1;
}
