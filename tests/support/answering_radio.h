#pragma once
// A radio that answers by itself on the far end of a pseudo-terminal, on a thread of its own and
// a byte at a time at the pace of its line (9600 baud and 1 stop bit unless set: each byte takes
// a start bit, 8 data bits and its stop bits), as a real one does: each read command it hears is
// answered, after a moment to think, with its reply for the frequency the radio is on. Commands
// that come while it answers wait until it is done, or (ignoresWhileSending) are never heard. A
// radio on an Icom CI-V bus first hears every command back on the bus. One answer can be held
// halfway until the program's next command arrives or the test lets it go on, or broken off
// halfway for good.

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "support/pseudo_terminal.h"

namespace Testing {

class AnsweringRadio {
 public:
  // `ask`: the read command the radio answers; `reply`: its answer for a frequency in hertz
  // (called on the radio's thread); `echoes`: every command comes back first, as on a CI-V bus.
  AnsweringRadio(PseudoTerminal& line, QByteArray ask, std::function<QByteArray(qint64)> reply,
                 bool echoes = false);
  ~AnsweringRadio();
  AnsweringRadio(const AnsweringRadio&) = delete;
  AnsweringRadio& operator=(const AnsweringRadio&) = delete;

  // Where the radio is: the next answer begun reports it.
  std::atomic<qint64> hertz{7030000};
  // Commands that come while it sends are lost, as on a radio that does not listen meanwhile.
  std::atomic<bool> ignoresWhileSending{false};
  // The line's speed, for the answers begun from now on.
  void setLine(int baud, int stopBits) {
    byteMicros_ = (1 + 8 + stopBits) * 1000000 / baud;
  }
  // The next answer stops after `bytes` bytes until the radio hears the program's next command,
  // then goes on; or stops there for good.
  void holdNextAnswerAfter(int bytes) { holdAt_ = bytes; }
  void breakNextAnswerAfter(int bytes) { breakAt_ = bytes; }
  // A held answer goes on.
  void release() { release_ = true; }

  int asked() const { return asked_; }        // read commands heard
  int answered() const { return answered_; }  // answers done with (sent whole or broken off)
  int ignored() const { return ignored_; }    // bytes that came while it sent, never heard
  bool holding() const { return holding_; }   // an answer waits halfway for the next command

 private:
  void run();
  void answer();
  // Waits up to `timeout` for bytes from the program; whether there are some.
  bool programHasSent(std::chrono::milliseconds timeout) const;

  int line_;
  QByteArray ask_;
  std::function<QByteArray(qint64)> reply_;
  bool echoes_;
  std::atomic<int> holdAt_{-1}, breakAt_{-1};
  std::atomic<int> asked_{0}, answered_{0}, ignored_{0};
  std::atomic<int> byteMicros_{1042};
  std::atomic<bool> holding_{false}, release_{false}, stop_{false};
  std::thread thread_;
};

}  // namespace Testing
