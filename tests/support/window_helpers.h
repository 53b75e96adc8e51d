#pragma once
// Helpers for tests that drive real windows: a file's bytes, running what is queued, and a window
// shown and active so that keys and focus behave as on the desktop.

#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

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
