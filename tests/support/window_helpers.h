#pragma once
// Helpers for tests that drive real windows: a file's bytes, running what is queued, and a window
// shown and active so that keys and focus behave as on the desktop.

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>

namespace Testing {

inline QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Runs what is queued (deferred field rules, deletions of closed windows).
inline void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// Shows `window` active.
inline bool activate(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

// Makes `window` (none, when null) the active window at once, as the window system's word that it
// was activated would, before anything queued runs. QWidget::activateWindow() only asks the window
// system, whose answer comes at a later turn of the event loop, after the queued work: the direct
// call, which Qt deprecates for programs, is kept here for tests that play the window system.
inline void activateAtOnce(QWidget* window) {
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  QApplication::setActiveWindow(window);
  QT_WARNING_POP
}

// A close request from outside the program, as the window manager sends it (the title bar's close
// box, Alt+F4): the platform hands it to the window's QWindow as a close event. Qt itself drops
// such a request only for a window that a modal box blocks and whose own close is not running;
// this one is always delivered. Returns whether the window accepted it.
inline bool closeFromWindowManager(QWidget* window) {
  QWindow* handle = window ? window->windowHandle() : nullptr;
  if (!handle) return false;
  QCloseEvent request;
  QCoreApplication::sendEvent(handle, &request);
  return request.isAccepted();
}

// A click as a quick tap makes it (a touchpad tap, a busy machine): the press and the release
// delivered through the window system one right after the other, with no turn of the event loop
// between them, at `at` in `target` (its middle when null).
inline void quickClick(QWidget* target, QPoint at = {}) {
  QWidget* window = target->window();
  const QPoint p = target->mapTo(window, at.isNull() ? target->rect().center() : at);
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, p);
}

// The mouse pointer moved onto `at` in `widget`, as the user moves it there: the window system
// reports the move to the window under the pointer, so Qt knows where the pointer stands (a
// QTest click sent to a widget never tells it).
inline void movePointer(QWidget* widget, QPoint at) {
  QTest::mouseMove(widget, at);
  Testing::settle();
}

// A click on the title of `menu` in the menu bar of its window, the pointer moved onto the title
// first: opens the menu, or closes it when it is open.
inline void clickMenuTitle(QMenuBar* bar, QMenu* menu) {
  EXPECT_TRUE(Testing::activate(bar->window()));
  const QPoint title = bar->actionGeometry(menu->menuAction()).center();
  movePointer(bar, title);
  QTest::mouseClick(bar, Qt::LeftButton, {}, title);
  Testing::settle();
}

// A click on `entry` of the open `menu`, the pointer moved from where it opened the menu onto the
// entry first, as the user's hand does. Qt 6.8's menu takes a click as a choice only once the
// pointer has moved since the menu opened (so that the press that opens a menu under the pointer
// chooses nothing); Qt 6.4's took any click.
inline void clickOpenMenuEntry(QMenu* menu, QAction* entry) {
  const QPoint at = menu->actionGeometry(entry).center();
  movePointer(menu, at);
  QTest::mouseClick(menu, Qt::LeftButton, {}, at);
  Testing::settle();
}

// `entry` of `menu`, chosen with two clicks: on the menu's title, then on the entry.
inline void clickMenuEntry(QMenuBar* bar, QMenu* menu, QAction* entry) {
  clickMenuTitle(bar, menu);
  EXPECT_TRUE(menu->isVisible());
  clickOpenMenuEntry(menu, entry);
}

// The screen's area left to windows (the tests run on one screen).
inline QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// A title bar on the common desktops is at least this tall.
inline constexpr int kTitleBarHeight = 30;

// Whether `window` stands where the user can take hold of it: its frame as the window system
// drew it (a window it has not framed is given a title bar kTitleBarHeight tall) has its
// top-left corner on the screen, and the rest of it is on the screen too, unless it is larger
// than the screen (it then starts at the screen's top or left edge, give or take a few pixels).
inline ::testing::AssertionResult standsOnScreen(const QWidget* window) {
  const QRect a = screenArea();
  const QWindow* handle = window->windowHandle();
  QMargins frame = handle ? handle->frameMargins() : QMargins();
  if (frame.isNull()) frame = QMargins(0, kTitleBarHeight, 0, 0);
  const QRect f = window->geometry().marginsAdded(frame);
  const bool titleBar = f.top() >= a.top() && f.left() >= a.left();
  const bool across = f.right() <= a.right() || f.left() <= a.left() + 10;
  const bool down = f.bottom() <= a.bottom() || f.top() <= a.top() + 20;
  if (titleBar && across && down) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the window framed at " << f.left() << "," << f.top() << " (" << f.width() << "x"
         << f.height() << ") is not on the screen's area " << a.left() << "," << a.top() << " ("
         << a.width() << "x" << a.height() << ")";
}

// Whether `window`, placed before the window system framed it, stands centred over `over`: it is
// centred with its frame, so its inner area lies up to half a title bar lower.
inline ::testing::AssertionResult centredOver(const QWidget* window, const QRect& over) {
  const QPoint off = window->geometry().center() - over.center();
  if (std::abs(off.x()) <= 2 && off.y() >= -2 && off.y() <= 25)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the window's centre is " << off.x() << "," << off.y() << " off the centre";
}

}  // namespace Testing
