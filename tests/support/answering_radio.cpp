#include "support/answering_radio.h"

#include <poll.h>
#include <unistd.h>

namespace Testing {

namespace {

// One byte on a 9600-baud line with 8 data bits and 1 stop bit, and the radio's moment to think.
constexpr auto kByteTime = std::chrono::microseconds(1042);
constexpr auto kThinkTime = std::chrono::milliseconds(5);

}  // namespace

AnsweringRadio::AnsweringRadio(PseudoTerminal& line, QByteArray ask,
                               std::function<QByteArray(qint64)> reply, bool echoes)
    : line_(line.radioEnd()), ask_(std::move(ask)), reply_(std::move(reply)), echoes_(echoes) {
  thread_ = std::thread([this] { run(); });
}

AnsweringRadio::~AnsweringRadio() {
  stop_ = true;
  thread_.join();
}

bool AnsweringRadio::programHasSent(std::chrono::milliseconds timeout) const {
  pollfd p{line_, POLLIN, 0};
  return ::poll(&p, 1, int(timeout.count())) > 0 && (p.revents & POLLIN);
}

void AnsweringRadio::run() {
  QByteArray heard;
  while (!stop_) {
    if (!programHasSent(std::chrono::milliseconds(10))) continue;
    char chunk[256];
    const ssize_t n = ::read(line_, chunk, sizeof chunk);
    if (n <= 0) continue;
    if (echoes_ && ::write(line_, chunk, size_t(n)) != n) return;
    heard.append(chunk, n);
    for (qsizetype at; (at = heard.indexOf(ask_)) >= 0;) {
      heard.remove(0, at + ask_.size());
      ++asked_;
      answer();
    }
    // Whatever else came (a set command) is no read command: only the start of one is kept.
    heard = heard.right(ask_.size() - 1);
  }
}

void AnsweringRadio::answer() {
  std::this_thread::sleep_for(kByteTime * ask_.size() + kThinkTime);
  const QByteArray bytes = reply_(hertz);
  const int holdAt = holdAt_.exchange(-1), breakAt = breakAt_.exchange(-1);
  for (int i = 0; i < bytes.size() && !stop_; ++i) {
    if (i == breakAt) break;
    if (i == holdAt) {
      holding_ = true;
      while (!stop_ && !programHasSent(std::chrono::milliseconds(10))) {
      }
      holding_ = false;
    }
    if (::write(line_, bytes.constData() + i, 1) != 1) return;
    std::this_thread::sleep_for(kByteTime);
  }
  ++answered_;
}

}  // namespace Testing
