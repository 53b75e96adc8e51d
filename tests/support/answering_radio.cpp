#include "support/answering_radio.h"

#include <poll.h>
#include <unistd.h>

namespace Testing {

namespace {

// The radio's moment to think before it answers.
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
  const auto byteTime = std::chrono::microseconds(int(byteMicros_));
  std::this_thread::sleep_for(byteTime * ask_.size() + kThinkTime);
  const QByteArray bytes = reply_(hertz);
  const int holdAt = holdAt_.exchange(-1), breakAt = breakAt_.exchange(-1);
  // Each byte is on the line for its own time and reaches the program as its last bit ends,
  // however late the thread wakes.
  auto next = std::chrono::steady_clock::now();
  for (int i = 0; i < bytes.size() && !stop_; ++i) {
    if (i == breakAt) break;
    if (i == holdAt) {
      holding_ = true;
      release_ = false;
      while (!stop_ && !release_ && !programHasSent(std::chrono::milliseconds(10))) {
      }
      holding_ = false;
      next = std::chrono::steady_clock::now();
    }
    next += byteTime;
    std::this_thread::sleep_until(next);
    // What came while this byte was on its way is never heard.
    if (ignoresWhileSending) {
      char chunk[256];
      for (ssize_t n; (n = ::read(line_, chunk, sizeof chunk)) > 0;) ignored_ += int(n);
    }
    if (::write(line_, bytes.constData() + i, 1) != 1) return;
  }
  ++answered_;
}

}  // namespace Testing
