#pragma once
// Helpers for tests that drive real windows: a file's bytes, running what is queued, and a window
// shown and active so that keys and focus behave as on the desktop.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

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

// A click on the title of `menu` in the menu bar of its window: opens the menu, or closes it
// when it is open.
inline void clickMenuTitle(QMenuBar* bar, QMenu* menu) {
  EXPECT_TRUE(Testing::activate(bar->window()));
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  Testing::settle();
}

// `entry` of `menu`, chosen with two clicks: on the menu's title, then on the entry.
inline void clickMenuEntry(QMenuBar* bar, QMenu* menu, QAction* entry) {
  clickMenuTitle(bar, menu);
  EXPECT_TRUE(menu->isVisible());
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
  Testing::settle();
}

}  // namespace Testing
