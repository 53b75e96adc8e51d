/*
 * Creates a pseudo-terminal pair, holds both ends open, and moves bytes through the master end
 * without blocking. Waiting is built on WaitUntil, which turns the event loop between checks, so
 * program code in the same thread can answer meanwhile.
 */
#include "support/pseudo_terminal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace Testing {

PseudoTerminal::PseudoTerminal() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return;
  if (grantpt(master) != 0 || unlockpt(master) != 0) {
    ::close(master);
    return;
  }
  path_ = QString::fromLocal8Bit(ptsname(master));
  // Raw from the start: no echo, no line editing, no translation of carriage returns.
  slave_ = ::open(path_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  if (slave_ >= 0) {
    termios tio{};
    if (tcgetattr(slave_, &tio) == 0) {
      cfmakeraw(&tio);
      tcsetattr(slave_, TCSANOW, &tio);
    }
  }
  // Without O_NONBLOCK, readNow would hang once the line is empty instead of getting -1 and
  // stopping. master_ is set last, so isOpen stays false after an early return.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  master_ = master;
}

PseudoTerminal::~PseudoTerminal() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

void PseudoTerminal::hangUp() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  // With both at -1 the destructor closes nothing twice, and later sends and reads do nothing.
  slave_ = master_ = -1;
}

void PseudoTerminal::send(const QByteArray& bytes) {
  qsizetype done = 0;
  while (master_ >= 0 && done < bytes.size()) {
    // A short write goes on from where it stopped: 3 of 8 bytes taken leaves 5 for the next turn.
    const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
    if (n <= 0) break;
    done += n;
  }
}

QByteArray PseudoTerminal::readNow() {
  QByteArray got;
  char chunk[512];
  for (;;) {
    const ssize_t n = master_ >= 0 ? ::read(master_, chunk, sizeof chunk) : -1;
    if (n <= 0) break;
    got.append(chunk, n);
  }
  return got;
}

QByteArray PseudoTerminal::received(int atLeast, int timeoutMs) {
  QByteArray got;
  WaitUntil([&] {
    got += readNow();
    return got.size() >= atLeast;
  }, timeoutMs);
  return got;
}

void ListSerialPorts(const QList<Radio::ListedPort>& ports) {
  Radio::SetPortLister([ports] { return ports; });
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    // Checked once more, as the last turn of events may have fulfilled it.
    if (timer.elapsed() >= timeoutMs) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Keeps an idle wait from spinning, which would also add to ProcessCpuSeconds.
    QThread::msleep(2);
  }
  return true;
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace Testing
