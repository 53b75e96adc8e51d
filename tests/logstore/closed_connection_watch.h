#pragma once
// Catches calls on an SQLite connection after it has been closed. While a ClosedConnectionWatch
// lives, memory that SQLite gives back is wiped to zeros and held instead of being freed, so a
// closed connection reads as one that was never opened; every misuse that SQLite reports (such
// as a call on a connection that is not open) is recorded. SQLite is stopped and started again
// around the watch: no connection may be open when it begins or when it ends.

#include <QStringList>

#include <sqlite3.h>

#include <cstring>
#include <vector>

namespace LogStoreTest {

class ClosedConnectionWatch {
 public:
  ClosedConnectionWatch() {
    sqlite3_initialize();  // so that the default allocator is known
    sqlite3_shutdown();
    sqlite3_config(SQLITE_CONFIG_GETMALLOC, &original_);
    sqlite3_mem_methods held = original_;
    held.xFree = &hold;
    current_ = this;
    sqlite3_config(SQLITE_CONFIG_MALLOC, &held);
    sqlite3_config(SQLITE_CONFIG_LOG, &log, this);
    sqlite3_initialize();
  }
  ~ClosedConnectionWatch() {
    sqlite3_shutdown();
    for (void* p : held_) original_.xFree(p);
    sqlite3_config(SQLITE_CONFIG_MALLOC, &original_);
    sqlite3_config(SQLITE_CONFIG_LOG, nullptr, nullptr);
    current_ = nullptr;
    sqlite3_initialize();
  }
  ClosedConnectionWatch(const ClosedConnectionWatch&) = delete;
  ClosedConnectionWatch& operator=(const ClosedConnectionWatch&) = delete;

  // What SQLite reported as misuse while the watch lived.
  const QStringList& misuses() const { return misuses_; }

 private:
  static void hold(void* p) {
    if (!p) return;
    std::memset(p, 0, std::size_t(current_->original_.xSize(p)));
    current_->held_.push_back(p);
  }
  static void log(void* self, int code, const char* message) {
    if ((code & 0xff) == SQLITE_MISUSE)
      static_cast<ClosedConnectionWatch*>(self)->misuses_ << QString::fromUtf8(message);
  }

  static inline ClosedConnectionWatch* current_ = nullptr;
  sqlite3_mem_methods original_{};
  std::vector<void*> held_;
  QStringList misuses_;
};

}  // namespace LogStoreTest
