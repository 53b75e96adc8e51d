#include "shell/windowslot.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <limits>

#include "platform/modal.h"

namespace AppShell {

void showInFront(QWidget* window) {
  if (!window) return;
  Platform::standAsModalWindow(window, Platform::windowInFront());
  if (window->isMinimized()) window->showNormal();
  else window->show();
  window->raise();
  window->activateWindow();
}

namespace {

// The frame allowed for while the program knows of no frame the window system draws: a title
// bar taller than the common desktops' (about 19 to 37 pixels) and a border as wide as the
// invisible resize border some of them add.
constexpr QMargins kAssumedFrame(8, 40, 8, 8);
// How much of a title bar's width must lie on a screen for the user to take hold of it: more
// than the buttons at one of its ends.
constexpr int kTitleBarHold = 150;
// Saved coordinates and sizes beyond these stand for nothing on any screen.
constexpr qint64 kFarthest = 1000000;
constexpr qint64 kLargest = 32000;

// The frame the window system drew around `window`; null while it has drawn none (the window
// has not been framed yet, or nothing frames it).
QMargins drawnFrame(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

// Whether the window system frames `window` with a title bar, as it frames the program's other
// such windows.
bool hasTitleBar(const QWidget* window) {
  const Qt::WindowType type = window->windowType();
  return (type == Qt::Window || type == Qt::Dialog) &&
         !window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// The frame around `window`'s inner area: the one the window system drew around it; until it has
// framed it, the one it drew around another shown window of the program with a title bar (a
// window manager frames such windows alike); the allowance only while it has framed none.
QMargins frameOf(const QWidget* window) {
  if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
  const QMargins own = drawnFrame(window);
  if (!own.isNull() || !hasTitleBar(window)) return own.isNull() ? kAssumedFrame : own;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible() || !hasTitleBar(other)) continue;
    const QMargins frame = drawnFrame(other);
    if (!frame.isNull()) return frame;
  }
  return kAssumedFrame;
}

// The areas the screens leave to windows.
QList<QRect> screenAreas() {
  QList<QRect> areas;
  for (const QScreen* s : QGuiApplication::screens()) areas << s->availableGeometry();
  return areas;
}

// Whether the title bar of a window standing in `frame` can be taken hold of: all of its height
// and enough of its width lie on one screen.
bool titleBarReachable(const QRect& frame, int titleBarHeight) {
  const QRect bar(frame.left(), frame.top(), frame.width(), std::max(1, titleBarHeight));
  const int hold = std::min(bar.width(), kTitleBarHold);
  for (const QRect& area : screenAreas()) {
    if (bar.top() < area.top() || bar.bottom() > area.bottom()) continue;
    if (bar.intersected(area).width() >= hold) return true;
  }
  return false;
}

// The area of the screen nearest to `frame`: the one it overlaps most, else the one it lies
// closest to. Null without screens.
QRect nearestArea(const QRect& frame) {
  QRect best;
  qint64 bestOverlap = -1;
  qint64 bestGap = std::numeric_limits<qint64>::max();
  for (const QRect& area : screenAreas()) {
    const QRect on = frame.intersected(area);
    const qint64 overlap = on.isEmpty() ? 0 : qint64(on.width()) * on.height();
    const qint64 gapX = std::max({0, area.left() - frame.right(), frame.left() - area.right()});
    const qint64 gapY = std::max({0, area.top() - frame.bottom(), frame.top() - area.bottom()});
    const qint64 gap = gapX * gapX + gapY * gapY;
    if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && gap < bestGap)) {
      best = area;
      bestOverlap = overlap;
      bestGap = gap;
    }
  }
  return best;
}

// `frame` moved as little as it takes to lie inside `area`; a frame larger than the area keeps
// its top-left corner, and so its title bar, on it.
QRect keptInside(QRect frame, const QRect& area) {
  frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
  frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
  return frame;
}

// Gives `window` the inner area `inner`, moved as little as it takes for the window with its
// frame `frame` to stand on `area` (by default the area of the screen nearest to it).
void placeOnScreen(QWidget* window, const QRect& inner, const QMargins& frame,
                   QRect area = QRect()) {
  const QRect framed = inner.marginsAdded(frame);
  if (area.isNull()) area = nearestArea(framed);
  window->setGeometry(area.isNull() ? inner : keptInside(framed, area).marginsRemoved(frame));
}

// A window's inner area at `inner`, its size within the window's own limits.
QRect withinSizeLimits(const QWidget* window, QRect inner) {
  inner.setSize(inner.size().expandedTo(window->minimumSize()).boundedTo(window->maximumSize()));
  return inner;
}

// Gives `window` the inner area `inner` (its saved placement, within its size limits) seen with
// the frame `frame`: as saved where its title bar can be reached, otherwise on the screen nearest
// to it, what was taken back of the size cut to fit that screen.
void placeAsSaved(QWidget* window, QRect inner, const QMargins& frame, SavedParts parts,
                  int minHeight) {
  if (titleBarReachable(inner.marginsAdded(frame), frame.top())) {
    window->setGeometry(inner);
    return;
  }
  const QRect area = nearestArea(inner.marginsAdded(frame));
  const QRect room = area.marginsRemoved(frame);
  if (parts != SavedParts::TopLeft && inner.height() > room.height())
    inner.setHeight(std::max({room.height(), minHeight, 1}));
  if (parts == SavedParts::TopLeftHeightWidth && inner.width() > room.width())
    inner.setWidth(std::max(room.width(), 1));
  placeOnScreen(window, withinSizeLimits(window, inner), frame, area);
}

// Places a window that was placed before the window system framed it once more from its saved
// placement, with the frame the window system drew, as soon as it has drawn one: a frame other
// than the one the first placement saw may leave the title bar off the screen, or have moved the
// window where it need not have. A window moved meanwhile stays where it was moved to.
class PlacedOnceFramed : public QObject {
 public:
  PlacedOnceFramed(QWidget* window, const QRect& saved, const QMargins& seen, SavedParts parts,
                   int minHeight)
      : QObject(window), window_(window), saved_(saved), seen_(seen), placed_(window->geometry()),
        parts_(parts), minHeight_(minHeight) {
    // A window placed again drops the watch its earlier placement set.
    for (QObject* child : window->children())
      if (auto* earlier = dynamic_cast<PlacedOnceFramed*>(child); earlier && earlier != this)
        earlier->deleteLater();
    window->installEventFilter(this);
    watchHandle();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == window_ && type == QEvent::Show) watchHandle();
    if (watched == handle_ && type == QEvent::Expose)
      QMetaObject::invokeMethod(this, [this] { placeFramed(); }, Qt::QueuedConnection);
    return false;
  }

 private:
  void watchHandle() {
    QWindow* handle = window_->windowHandle();
    if (!handle || handle == handle_) return;
    if (handle_) handle_->removeEventFilter(this);
    handle_ = handle;
    handle_->installEventFilter(this);
  }

  void placeFramed() {
    if (done_ || !window_->isVisible()) return;
    const QMargins frame = drawnFrame(window_);
    if (frame.isNull()) return;  // not framed yet
    done_ = true;
    deleteLater();
    const QRect now = window_->geometry();
    if (now.topLeft() != placed_.topLeft() || frame == seen_) return;
    // A size the window has taken since (its layout's) is kept.
    const QRect inner(saved_.topLeft(), now.size() == placed_.size() ? saved_.size() : now.size());
    placeAsSaved(window_, inner, frame, parts_, minHeight_);
  }

  QWidget* window_;
  QPointer<QWindow> handle_;
  QRect saved_;
  QMargins seen_;
  QRect placed_;
  SavedParts parts_;
  int minHeight_;
  bool done_ = false;
};

}  // namespace

bool applySavedPlacement(QWidget* window, const Globals::TLHW& saved, SavedParts parts,
                         int minHeight) {
  if (!window || !Globals::G_RememberWindowPositions || saved[2] < 1) return false;
  if (QGuiApplication::screens().isEmpty()) return false;
  const auto coordinate = [](qint64 v) {
    return static_cast<int>(std::clamp<qint64>(v, -kFarthest, kFarthest));
  };
  const auto size = [](qint64 v, int low) {
    return static_cast<int>(std::clamp<qint64>(v, std::max(1, low), kLargest));
  };
  QRect inner = window->geometry();
  inner.moveTopLeft(QPoint(coordinate(saved[1]), coordinate(saved[0])));
  if (parts != SavedParts::TopLeft) inner.setHeight(size(saved[2], minHeight));
  if (parts == SavedParts::TopLeftHeightWidth) inner.setWidth(size(saved[3], 1));
  inner = withinSizeLimits(window, inner);
  const QMargins frame = frameOf(window);
  placeAsSaved(window, inner, frame, parts, minHeight);
  if (drawnFrame(window).isNull() && !window->windowFlags().testFlag(Qt::FramelessWindowHint))
    new PlacedOnceFramed(window, inner, frame, parts, minHeight);
  return true;
}

Globals::TLHW placementOf(const QWidget* window) {
  if (!window) return {0, 0, 0, 0};
  const QRect g = window->normalGeometry().isValid() ? window->normalGeometry()
                                                     : window->geometry();
  return {g.top(), g.left(), g.height(), g.width()};
}

Globals::TLHW closingPlacementOf(QWidget* window) {
  if (!window) return {0, 0, 0, 0};
  if (window->isMinimized() || window->isMaximized()) window->showNormal();
  return placementOf(window);
}

void centreOn(QWidget* window, const QWidget* over) {
  if (!window) return;
  QRect target;
  if (over) {
    target = over->frameGeometry();
  } else if (QScreen* s = QGuiApplication::primaryScreen()) {
    target = s->availableGeometry();
  } else {
    return;
  }
  const QMargins frame = frameOf(window);
  QRect framed = window->geometry().marginsAdded(frame);
  framed.moveCenter(target.center());
  placeOnScreen(window, framed.marginsRemoved(frame), frame);
}

void centreOnScreenOf(QWidget* window, const QWidget* opener) {
  if (!window) return;
  QScreen* screen = opener ? opener->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins frame = frameOf(window);
  QRect framed = window->geometry().marginsAdded(frame);
  framed.moveCenter(area.center());
  placeOnScreen(window, framed.marginsRemoved(frame), frame, area);
}

}  // namespace AppShell
