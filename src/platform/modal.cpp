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

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/desktop.h"

namespace Platform {

namespace {

// Popups and tool tips are the toolkit's own passing windows, which it deletes as it goes.
bool isPassingWindow(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return type == Qt::Popup || type == Qt::ToolTip;
}

constexpr char kHeld[] = "_zorva_held_for_deletion";

// What is to run when a hold takes the window it is a child of.
class HeldWatch : public QObject {
 public:
  using QObject::QObject;
  static HeldWatch* of(const QWidget* window) {
    for (QObject* child : window->children())
      if (auto* watch = dynamic_cast<HeldWatch*>(child)) return watch;
    return nullptr;
  }
  void add(std::function<void()> done) { done_.push_back(std::move(done)); }
  void run() {
    for (const auto& done : std::exchange(done_, {})) done();
  }

 private:
  std::vector<std::function<void()>> done_;
};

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
    if (held_.contains(w)) return;
    held_.append(w);
    if (isHeldForDeletion(w)) return;  // kept again, for a later hold
    w->setProperty(kHeld, true);
    if (HeldWatch* watch = HeldWatch::of(w)) watch->run();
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
  return window && window->isVisible() && !isClosing(window) && !isHeldForDeletion(window);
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

// Whether `w` stands over `over`: `over` is one of the windows `w`'s window stands over, or its
// parents' windows.
bool standsOverWindow(const QWidget* w, const QWidget* over) {
  for (const QWindow* h = w->windowHandle(); h;
       h = h->transientParent() ? h->transientParent() : h->parent())
    if (h == over->windowHandle()) return true;
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (p->window() == over) return true;
  return false;
}

// Whether the modal window `modal` blocks `w` while `w` is on the screen (shown and not
// minimised): an application-modal window blocks every other window but the ones that stand
// over it; a window-modal one the windows it stands over.
bool blocksShown(const QWidget* modal, const QWidget* w) {
  if (w == modal || isPassingWindow(w) || !w->isVisible() || w->isMinimized()) return false;
  if (modal->windowModality() == Qt::WindowModal) return standsOverWindow(modal, w);
  return !standsOverWindow(w, modal);
}

// Property of a window that is never minimised.
constexpr char kNeverMinimised[] = "_zorva_never_minimised";

// Keeps every modal window in sight while a window it blocks is on the screen: one minimised
// then is brought back at once, and one that stays minimised is brought back when a window it
// blocks comes back or is shown. A window manager that minimises a window minimises the windows
// it stands over and the ones standing over it along with it, but not the program's other
// windows, which the modal window blocks as well: they would stay on the screen and take no
// input, with nothing on the screen to bring the modal window back. A window marked never to be
// minimised is brought back whenever it is.
//
// Looks at the windows once the window system's word on them has come in: after any window's
// state changes or a window is shown, once control is back in the event loop.
class ModalWindowsInSight : public QObject {
 public:
  static ModalWindowsInSight& instance() {
    static ModalWindowsInSight* keeper = new ModalWindowsInSight;
    return *keeper;
  }

  // From now on every window's state change or showing is watched.
  void watch() {
    if (watching_) return;
    watching_ = true;
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::WindowStateChange || type == QEvent::Show) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow() && !pending_) {
      pending_ = true;
      QMetaObject::invokeMethod(this, [this] { bringBack(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  static bool mustBeInSight(const QWidget* w, const QWidgetList& windows) {
    if (!w->isVisible() || !w->isMinimized() || isClosing(w) || isHeldForDeletion(w))
      return false;
    if (w->property(kNeverMinimised).toBool()) return true;
    if (w->windowModality() == Qt::NonModal) return false;
    return std::any_of(windows.begin(), windows.end(),
                       [w](const QWidget* other) { return blocksShown(w, other); });
  }

  void bringBack() {
    pending_ = false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    QList<QWidget*> back;
    for (QWidget* w : windows)
      if (mustBeInSight(w, windows)) back.append(w);
    if (back.isEmpty()) return;
    for (QWidget* w : back) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    // The modal window in front takes the input; any other brought back stands behind it.
    QWidget* front = QApplication::activeModalWidget();
    if (!front || !front->isVisible() || front->isMinimized()) front = back.last();
    front->raise();
    front->activateWindow();
  }

  bool watching_ = false;
  bool pending_ = false;
};

}  // namespace

bool isHeldForDeletion(const QWidget* window) {
  return window && window->property(kHeld).toBool();
}

void whenHeldForDeletion(QWidget* window, std::function<void()> done) {
  if (!window || !done) return;
  HeldWatch* watch = HeldWatch::of(window);
  if (!watch) watch = new HeldWatch(window);
  watch->add(std::move(done));
}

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

void closeMenusOf(const QWidget* window) {
  if (!window) return;
  const auto belongs = [window](const QWidget* popup) {
    for (const QWidget* p = popup->parentWidget(); p; p = p->parentWidget())
      if (p == window) return true;
    return false;
  };
  // Menus open one over another, the last opened in front; each closes the ones it opened.
  while (QWidget* popup = QApplication::activePopupWidget()) {
    if (!belongs(popup)) break;
    popup->close();
    if (QApplication::activePopupWidget() == popup) break;
  }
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
  if (!window->parentWidget()) standOver(window, owner);
  ModalWindowsInSight::instance().watch();
}

void neverMinimised(QWidget* window) {
  if (!window) return;
  window->setProperty(kNeverMinimised, true);
  ModalWindowsInSight::instance().watch();
}

}  // namespace Platform
