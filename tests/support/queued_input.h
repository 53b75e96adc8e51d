#pragma once
// Input the user makes while the program is busy (waiting for the log, the disk or the radio):
// the window system keeps it and hands it to the window it was meant for (its QWindow, which
// passes it on to the focused control) once the program's event loop turns again. Queued here
// the same way, for the turn of the event loop after the wait: a box shown meanwhile blocks that
// window, as on the desktop.
//
// And another connection of the working log in the middle of its read: while it holds, a write
// of the program waits SQLite's busy time and fails with "database is locked".

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <sqlite3.h>

namespace Testing {

// A key pressed and released, for `window`.
inline void queueKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     const QString& text = {}) {
  QWindow* handle = window->window()->windowHandle();
  QCoreApplication::postEvent(handle, new QKeyEvent(QEvent::KeyPress, key, mods, text));
  QCoreApplication::postEvent(handle, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
}

// Letters and digits typed, for `window`.
inline void queueKeys(QWidget* window, const QString& text) {
  for (const QChar c : text) {
    const QChar upper = c.toUpper();
    Qt::Key key = Qt::Key_unknown;
    if (upper >= u'A' && upper <= u'Z') key = Qt::Key(Qt::Key_A + (upper.unicode() - u'A'));
    else if (c >= u'0' && c <= u'9') key = Qt::Key(Qt::Key_0 + (c.unicode() - u'0'));
    else if (c == u' ') key = Qt::Key_Space;
    queueKey(window, key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
  }
}

// A left click in the middle of `target`, for its window.
inline void queueClick(QWidget* target) {
  QWidget* window = target->window();
  const QPointF at = target->mapTo(window, target->rect().center());
  const QPointF global = window->mapToGlobal(at);
  QWindow* handle = window->windowHandle();
  QCoreApplication::postEvent(handle, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                      Qt::LeftButton, Qt::LeftButton,
                                                      Qt::NoModifier));
  QCoreApplication::postEvent(handle, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                      Qt::LeftButton, Qt::NoButton,
                                                      Qt::NoModifier));
}

// Another reader of the database `file` in the middle of its read, until released.
class ReaderHolding {
 public:
  explicit ReaderHolding(const QString& file) {
    if (sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
      return;
    holding = sqlite3_exec(db_, "BEGIN; SELECT COUNT(*) FROM Log_DB;", nullptr, nullptr,
                           nullptr) == SQLITE_OK;
  }
  ~ReaderHolding() { release(); }
  ReaderHolding(const ReaderHolding&) = delete;
  ReaderHolding& operator=(const ReaderHolding&) = delete;
  void release() {
    if (!db_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }
  bool holding = false;

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace Testing
