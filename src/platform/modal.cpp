#include "platform/modal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <utility>

#include "platform/desktop.h"

namespace Platform {

namespace {

// Popups and tool tips are the toolkit's own passing windows, which it deletes as it goes.
bool isPassingWindow(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return type == Qt::Popup || type == Qt::ToolTip;
}

// Keeps the windows whose deletion is asked while a hold lives. Qt deletes a window that closed
// with Qt::WA_DeleteOnClose, or that deleteLater() was called on, when a deferred deletion
// reaches it; while a hold lives, that deletion is taken from it, and once the outermost hold
// has gone the windows are deleted in its stead. A window's deleteLater() has been asked by then
// (and, from Qt 6.7, a window asks it only once): a stand-in object is asked instead and takes
// the windows along when it goes, so they go, as a window's own deleteLater() would, once
// control is back in the event loop that ran the outermost hold.
class WindowKeeper : public QObject {
 public:
  static WindowKeeper& instance() {
    static WindowKeeper* keeper = new WindowKeeper;
    return *keeper;
  }

  void hold() {
    if (depth_++ == 0) QCoreApplication::instance()->installEventFilter(this);
  }

  void release() {
    if (--depth_ > 0) return;
    QCoreApplication::instance()->removeEventFilter(this);
    deleteHeldLater();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::DeferredDelete || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!w->isWindow() || isPassingWindow(w)) return false;
    keep(w);
    return true;
  }

 private:
  void keep(QWidget* w) {
    if (!held_.contains(w)) held_.append(w);
  }

  void deleteHeldLater() {
    QList<QPointer<QWidget>> windows = std::exchange(held_, {});
    windows.removeAll(nullptr);
    if (windows.isEmpty()) return;
    auto* standIn = new QObject;
    QObject::connect(standIn, &QObject::destroyed, [windows] {
      WindowKeeper& keeper = instance();
      for (const QPointer<QWidget>& w : windows) {
        if (!w) continue;
        // Its turn came inside another nested loop: it waits for that one too.
        if (keeper.depth_ > 0) keeper.keep(w);
        else delete w.data();
      }
    });
    standIn->deleteLater();
  }

  int depth_ = 0;
  QList<QPointer<QWidget>> held_;
};

// A box may stand over a window that is shown and not closing. A window that has closed only
// waits to be deleted.
bool canCarry(const QWidget* window) {
  return window && window->isVisible() && !isClosing(window);
}

// `start`'s window or the nearest window it stands over that can carry a box.
QWidget* carrierFrom(QWidget* start) {
  for (QWidget* w = start ? start->window() : nullptr; w;
       w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
    if (canCarry(w)) return w;
  return nullptr;
}

// The window a box, dialog or modal window stood over last. While a window manager moves the
// activation from a box that has just closed to the window behind it, no window is active; the
// window the box stood over is the one in front then.
QPointer<QWidget>& lastOwner() {
  static QPointer<QWidget> owner;
  return owner;
}

// Brings back a modal window that was minimised while the window it stands over was not, and
// when the window it stands over comes back while it stays minimised: a window that blocks the
// others must never be out of sight while they are on the screen. A window manager that knows
// the one stands over the other minimises and restores them together; this undoes the rest.
class MinimisedAloneUndone : public QObject {
 public:
  explicit MinimisedAloneUndone(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

  void standOver(QWidget* owner) {
    if (owner_) owner_->removeEventFilter(this);
    owner_ = owner;
    if (owner_) owner_->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Looked at once the window system's word on both windows has come in.
    if (event->type() == QEvent::WindowStateChange)
      QMetaObject::invokeMethod(this, [this] { bringBack(); }, Qt::QueuedConnection);
    return false;
  }

 private:
  void bringBack() {
    if (!window_->isVisible() || !window_->isMinimized() ||
        window_->windowModality() == Qt::NonModal)
      return;
    if (owner_ && owner_->isVisible() && owner_->isMinimized()) return;
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->raise();
    window_->activateWindow();
  }

  QWidget* window_;
  QPointer<QWidget> owner_;
};

}  // namespace

DeletionHold::DeletionHold() { WindowKeeper::instance().hold(); }

DeletionHold::~DeletionHold() { WindowKeeper::instance().release(); }

int execModal(QDialog& dialog) {
  const DeletionHold hold;
  return dialog.exec();
}

QAction* execMenu(QMenu& menu, const QPoint& at) {
  const DeletionHold hold;
  return menu.exec(at);
}

int execLoop(QEventLoop& loop) {
  const DeletionHold hold;
  return loop.exec(QEventLoop::DialogExec);
}

QWidget* windowInFront() {
  for (QWidget* start : {QApplication::activeWindow(), QApplication::activeModalWidget(),
                         lastOwner().data()})
    if (QWidget* w = carrierFrom(start)) return w;
  return nullptr;
}

void standOver(QWidget* window, QWidget* owner) {
  if (!window) return;
  QWindow* over = owner ? owner->windowHandle() : nullptr;
  if (owner && !over) return;
  window->winId();  // makes the window's own QWindow
  if (QWindow* own = window->windowHandle()) own->setTransientParent(over);
  if (owner) lastOwner() = owner;
}

void standAsModalWindow(QWidget* window, QWidget* owner) {
  if (!window || !window->isWindow() || window->isVisible() ||
      window->windowModality() == Qt::NonModal)
    return;
  // The X11 desktops read which window another stands over (WM_TRANSIENT_FOR) from dialogs only.
  if (window->windowType() == Qt::Window) {
    // New flags take the window's place back as a place of its frame: its inner area is put
    // back where it was placed.
    const bool placed = window->testAttribute(Qt::WA_Moved);
    const QRect inner = window->geometry();
    window->setWindowFlags((window->windowFlags() & ~Qt::WindowFlags(Qt::WindowType_Mask)) |
                           Qt::Dialog);
    if (placed) window->setGeometry(inner);
  }
  // Qt makes a window with a parent stand over its parent by itself.
  if (QWidget* parent = window->parentWidget()) owner = parent->window();
  else standOver(window, owner);
  MinimisedAloneUndone* undo = nullptr;
  for (QObject* child : window->children())
    if (!undo) undo = dynamic_cast<MinimisedAloneUndone*>(child);
  if (!undo) undo = new MinimisedAloneUndone(window);
  undo->standOver(owner);
}

}  // namespace Platform
