#pragma once
// A screen with a real window manager, for the behaviours that live in a window manager's
// handling of the program's windows (the frame it draws around them, the windows it minimises
// and brings back together), which the offscreen platform cannot show.
//
// A test makes a WindowManagerScreen: a virtual X screen (Xvfb) managed by openbox, each in a
// process of its own that ends with it. It then runs cases of this same test program on that
// screen, on Qt's X11 platform, in a process of their own (runCases); those cases skip themselves
// in every other run (onWindowManagerScreen). Nothing waits without a bound: a screen that does
// not come up in time fails the test, and cases that do not end in time are ended and fail.

#include <QProcess>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

struct _XDisplay;  // Xlib's connection to the screen

namespace Testing {

class WindowManagerScreen {
 public:
  WindowManagerScreen();
  ~WindowManagerScreen();
  WindowManagerScreen(const WindowManagerScreen&) = delete;
  WindowManagerScreen& operator=(const WindowManagerScreen&) = delete;

  // Empty while the screen runs with its window manager; else why it does not.
  QString failure() const { return failure_; }

  // Runs the cases of this test program that `filter` names (a --gtest_filter) on the screen.
  // Succeeds when at least one ran and every one passed; the failure holds their output.
  ::testing::AssertionResult runCases(const QString& filter);

 private:
  void start();
  void end(QProcess& process);

  QProcess server_;
  QProcess manager_;
  QString display_;
  QString failure_;
};

// A window as the window manager shows it to the user, read from a connection of its own to the
// screen, as another program would read it. Qt hears of the window manager's doings late and reads
// a window's state only when it gets to the news: a window minimised and brought back meanwhile
// (by the window manager acting on a request Qt sent before) is never minimised for Qt. Made
// before the window manager is asked anything, this one misses nothing the window manager did.
// Only on the screen of a WindowManagerScreen; the window must be shown.
class WindowOnTheScreen {
 public:
  explicit WindowOnTheScreen(const QWidget* window);
  ~WindowOnTheScreen();
  WindowOnTheScreen(const WindowOnTheScreen&) = delete;
  WindowOnTheScreen& operator=(const WindowOnTheScreen&) = delete;

  // Whether the window manager has taken the window off the screen (minimised or hidden it) at
  // any moment since this was made.
  bool wasTakenOff();
  // Whether the window stands on the screen now: mapped, and in the normal state for the window
  // manager (neither minimised nor withdrawn).
  bool onScreen();
  // Whether the window manager names the window as the active one.
  bool active();

 private:
  void readNews();

  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
  bool takenOff_ = false;
};

// Whether this run is one that a WindowManagerScreen started on its screen.
bool onWindowManagerScreen();

// On that screen, asks the window manager to minimise `window` (shown), as its title bar's button
// does: the window manager minimises it together with the windows it takes along, and Qt hears
// of it from the window manager only. (Qt's own showMinimized() marks the window minimised
// before it asks.) False when the request could not be sent.
bool minimiseByWindowManager(const QWidget* window);

}  // namespace Testing
