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
//
// While a close is being decided or its steps run (a question may be waiting for its answer),
// every further close request to the window is refused: the window manager's (its close box),
// close() from the program, and the ones Qt lets through to a window that is in its own close.
// The first close alone decides, by its answer.

#include <QCloseEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>
#include <vector>

#include "platform/desktop.h"
#include "platform/modal.h"

namespace AppShell {

// While it lives, every close request that reaches `window` is refused. Qt hands a close
// request from the window system (and close() of a shown window) to the window's QWindow; a
// request that is ignored there leaves the window as it is.
class CloseRequestsRefused : public QObject {
 public:
  explicit CloseRequestsRefused(QWidget* window);
  ~CloseRequestsRefused() override;
  CloseRequestsRefused(const CloseRequestsRefused&) = delete;
  CloseRequestsRefused& operator=(const CloseRequestsRefused&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWindow> handle_;
};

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
    // A close that is already being decided is the one that counts.
    if (closing_) {
      event->ignore();
      return;
    }
    closing_ = true;
    // The window's menus go with it, whether or not the close goes ahead: a question may be
    // asked now, and a menu would hold the keyboard and pointer from it.
    Platform::closeMenusOf(this);
    const CloseRequestsRefused refused(this);
    const bool cancelled = Event_CancelClose();
    if (cancelled) {
      closing_ = false;
      event->ignore();
      return;
    }
    // From here on the window is going: no box stands over it.
    Platform::markClosing(this);
    Event_Close();
    closeRan_ = true;
    closing_ = false;
    for (const auto& done : std::exchange(closeRanWatchers_, {})) done();
    event->accept();
  }

 private:
  bool closeRan_ = false;
  bool closing_ = false;
  std::vector<std::function<void()>> closeRanWatchers_;
};

}  // namespace AppShell
