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

// Whether this run is one that a WindowManagerScreen started on its screen.
bool onWindowManagerScreen();

// On that screen, asks the window manager to minimise `window` (shown), as its title bar's button
// does: the window manager minimises it together with the windows it takes along, and Qt hears
// of it from the window manager only. (Qt's own showMinimized() marks the window minimised
// before it asks.) False when the request could not be sent.
bool minimiseByWindowManager(const QWidget* window);

}  // namespace Testing
