#pragma once
// A pseudo-terminal standing in for a radio. The program opens its device end like any serial
// port (the system's own port list leaves pseudo-terminals out, so tests list it through
// ListSerialPorts); the test plays the radio on the other end: it sends replies, in pieces when
// it likes, and reads the bytes the program wrote.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

#include "radio/radiocontrol.h"

namespace Testing {

class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool isOpen() const { return master_ >= 0; }
  // The device the program opens ("/dev/pts/N").
  QString devicePath() const { return path_; }

  // The radio sends bytes to the program.
  void send(const QByteArray& bytes);
  // The bytes the program has written since the last call, waiting with the event loop running
  // until at least `atLeast` have come or `timeoutMs` has passed.
  QByteArray received(int atLeast = 1, int timeoutMs = 2000);
  // The radio's side goes away, as when its adapter is pulled: from now on every read and
  // write on the program's end of the line fails.
  void hangUp();
  // The radio's end of the line, for a radio that plays on a thread of its own
  // (AnsweringRadio), which must be gone before the line hangs up.
  int radioEnd() const { return master_; }

 private:
  QByteArray readNow();
  int master_ = -1;
  int slave_ = -1;  // kept open so the device keeps its raw settings between the program's opens
  QString path_;
};

// Makes `ports` the system's serial ports for the running test.
void ListSerialPorts(const QList<Radio::ListedPort>& ports);

// Runs the event loop until `done()` holds or `timeoutMs` has passed; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 2000);

// The CPU time the whole process has used, in seconds: a program that keeps polling a dead
// line shows here.
double ProcessCpuSeconds();

}  // namespace Testing
