#pragma once
// Helpers for tests of windows that go while a function waits in a nested event loop (a box, a
// modal dialog or window, a context menu): when a window is deleted, and a context menu played
// from inside its own loop.

#include <QApplication>
#include <QMenu>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

namespace Testing {

// Counts the deletions of `watched`, and those that come while `waiting` holds: the test sets it
// false once the function that waited has returned.
class DeletionWatch {
 public:
  explicit DeletionWatch(const QObject* watched, bool waitingAtFirst = true)
      : waiting(waitingAtFirst) {
    QObject::connect(watched, &QObject::destroyed, &context_, [this] {
      ++deleted;
      if (waiting) ++whileWaiting;
    });
  }
  bool waiting;
  int deleted = 0, whileWaiting = 0;

 private:
  QObject context_;
};

// While it lives, plays the context menu that is open, from inside the menu's own loop, every
// 10 ms: `act` runs at the first turn, and the menu is closed once `done()` holds or at the fifth
// turn, so that what `act` queued has its turns in there first. `turns` counts the turns.
class MenuPlayer {
 public:
  MenuPlayer(std::function<void()> act, std::function<bool()> done) {
    QObject::connect(&timer_, &QTimer::timeout,
                     [this, act = std::move(act), done = std::move(done)] {
                       auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                       if (!menu) return;
                       if (++turns == 1) {
                         act();
                       } else if (done() || turns >= 5) {
                         timer_.stop();
                         menu->close();
                       }
                     });
    timer_.start(10);
  }
  int turns = 0;

 private:
  QTimer timer_;
};

}  // namespace Testing
