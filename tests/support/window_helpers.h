#pragma once
// Helpers for tests that drive real windows: a file's bytes, running what is queued, and a window
// shown and active so that keys and focus behave as on the desktop.

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QWidget>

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

}  // namespace Testing
