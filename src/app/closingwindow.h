#pragma once
// The close handling every window shares.
//
// A window class derives from ClosingWindow<QWidget> or ClosingWindow<QMainWindow> and overrides
// Event_CancelClose (true refuses the close: the window stays as it was) and Event_Close (the
// window's close steps: placement, timers, registrations). Every close - the close box, a
// button, another window's close - asks Event_CancelClose and then runs Event_Close; once the
// close steps have run the window only waits to be deleted (Qt::WA_DeleteOnClose), and any later
// close is accepted without asking or running them again. Whoever watches the window (its
// WindowSlot, which clears the window's open flag) hears of it through whenCloseRan.

#include <QCloseEvent>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

#include "platform/desktop.h"

namespace AppShell {

template <class QtBase>
class ClosingWindow : public QtBase {
 public:
  using QtBase::QtBase;

  // Whether the close steps have run.
  bool closeRan() const { return closeRan_; }

  // `done` runs once the close steps have run.
  void whenCloseRan(std::function<void()> done) { closeRanWatchers_.push_back(std::move(done)); }

 protected:
  virtual bool Event_CancelClose() { return false; }
  virtual void Event_Close() {}

  void closeEvent(QCloseEvent* event) override {
    if (closeRan_) {
      event->accept();
      return;
    }
    if (Event_CancelClose()) {
      event->ignore();
      return;
    }
    // From here on the window is going: no box is parented to it.
    Platform::markClosing(this);
    Event_Close();
    closeRan_ = true;
    for (const auto& done : std::exchange(closeRanWatchers_, {})) done();
    event->accept();
  }

 private:
  bool closeRan_ = false;
  std::vector<std::function<void()>> closeRanWatchers_;
};

}  // namespace AppShell
