/*
 * Shows, places and measures windows, keeping no state between calls and ignoring a null window. A
 * placement travels as top, left, height, width: placementOf reads it, and applySavedPlacement
 * puts it back once topLeftOnAScreen accepts its corner. The two centring functions move a window
 * without resizing it.
 */
#include "app/windowslot.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace AppShell {

void showInFront(QWidget* window) {
  if (!window) return;
  // A plain show() would leave a minimized window minimized.
  if (window->isMinimized()) window->showNormal();
  else window->show();
  window->raise();
  window->activateWindow();
}

// Tests against one rectangle enclosing all screens, edges included: two 1920-wide screens side by
// side accept left 0 to 3840.
bool topLeftOnAScreen(qint64 top, qint64 left) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) return false;
  qint64 l = 0, r = 0, t = 0, b = 0;
  bool first = true;
  for (QScreen* s : screens) {
    const QRect g = s->geometry();
    const QRect a = s->availableGeometry();
    const qint64 sl = g.left(), sr = g.left() + g.width(), st = g.top(),
                 sb = g.top() + a.height();
    if (first) {
      l = sl, r = sr, t = st, b = sb;
      first = false;
    } else {
      l = qMin(l, sl), r = qMax(r, sr), t = qMin(t, st), b = qMax(b, sb);
    }
  }
  return top >= t && top <= b && left >= l && left <= r;
}

bool applySavedPlacement(QWidget* window, const Globals::TLHW& saved, SavedParts parts,
                         int minHeight) {
  // A height below 1 counts as nothing saved, so the zeros placementOf gives for a null window are
  // refused.
  if (!window || !Globals::G_RememberWindowPositions || saved[2] < 1) return false;
  if (!topLeftOnAScreen(saved[0], saved[1])) return false;
  const int top = static_cast<int>(saved[0]);
  const int left = static_cast<int>(saved[1]);
  // Clamps before narrowing to int: with minHeight 300, a saved 120 becomes 300 and 50000 becomes
  // 32000.
  const auto clampSize = [](qint64 v, int low) {
    return static_cast<int>(std::clamp<qint64>(v, std::max(1, low), 32000));
  };
  // Starting from the current geometry keeps whichever sizes `parts` leaves out.
  QRect g = window->geometry();
  g.moveTopLeft(QPoint(left, top));
  if (parts != SavedParts::TopLeft) g.setHeight(clampSize(saved[2], minHeight));
  if (parts == SavedParts::TopLeftHeightWidth) g.setWidth(clampSize(saved[3], 1));
  window->setGeometry(g);
  return true;
}

Globals::TLHW placementOf(const QWidget* window) {
  if (!window) return {0, 0, 0, 0};
  // Prefers the restored geometry, so a maximized window doesn't report its full-screen size.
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
  QRect area;
  if (over) {
    area = over->frameGeometry();
  } else if (QScreen* s = QGuiApplication::primaryScreen()) {
    area = s->availableGeometry();
  } else {
    return;
  }
  QRect g = window->geometry();
  g.moveCenter(area.center());
  window->setGeometry(g);
}

void centreOnScreenOf(QWidget* window, const QWidget* opener) {
  if (!window) return;
  QScreen* screen = opener ? opener->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect g = window->geometry();
  g.moveCenter(screen->availableGeometry().center());
  window->setGeometry(g);
}

}  // namespace AppShell
