#pragma once
// The life cycle every single-instance window shares, and the placement routine of every window
// that remembers where it stood.
//
// A window kind keeps one WindowSlot. open() makes the window when none exists and returns the
// one that does; ifOpen() returns the existing window or nullptr and never makes one. The slot's
// open flag (a Globals property, when the window has one) is true exactly while the window
// exists: it is set when the window is made and cleared when the window is destroyed. Windows
// are deleted when they close (Qt::WA_DeleteOnClose), so a closed window leaves no flag behind.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <utility>

#include "settings/globals.h"

namespace AppShell {

template <class W>
class WindowSlot {
 public:
  explicit WindowSlot(bool* openFlag = nullptr) : flag_(openFlag) {}

  // The existing window, or a new one made by `make()` (which returns a W* that this slot
  // watches but does not own). A window that is already gone again when `make()` returns (it
  // closed itself while opening) gives nullptr.
  template <class Make>
  W* open(Make&& make) {
    if (window_) return window_.data();
    W* made = std::forward<Make>(make)();
    if (!made) return nullptr;
    adopt(made);
    return window_.data();
  }

  // Takes `window` as the slot's window (for a window whose constructor must know its slot
  // early, before its opening steps run). Ignored while another window is open.
  void adopt(W* window) {
    if (!window || (window_ && window_.data() != window)) return;
    if (window_.data() == window) return;
    window_ = window;
    bool* flag = flag_;
    if (flag) *flag = true;
    QObject::connect(window, &QObject::destroyed, [flag] {
      if (flag) *flag = false;
    });
  }

  // The window while it exists; never makes one.
  W* ifOpen() const { return window_.data(); }

  // For windows whose close steps run before Qt deletes them: once `closing(window)` is true
  // the window only waits to be deleted and no longer counts as open.
  // The open window that is not closing, or nullptr; never makes one.
  template <class Closing>
  W* ifOpenNotClosing(Closing&& closing) const {
    W* w = window_.data();
    return w && !closing(w) ? w : nullptr;
  }
  // The open window that is not closing, or a new one made by `make()` in place of a closing
  // one (which is deleted first); `made` tells whether it is new.
  template <class Make, class Closing>
  W* openReplacingClosing(Make&& make, Closing&& closing, bool* made) {
    *made = false;
    if (W* w = window_.data()) {
      if (!closing(w)) return w;
      delete w;
    }
    W* w = open(std::forward<Make>(make));
    *made = w != nullptr;
    return w;
  }
  bool isOpen() const { return !window_.isNull(); }

 private:
  QPointer<W> window_;
  bool* flag_;
};

// Brings a window to the front: shown, not minimised, raised and active.
void showInFront(QWidget* window);

// Whether a saved top-left corner lies on one of the screens (the one test every saved placement
// passes before it is used, so no window reopens where the user cannot reach it).
bool topLeftOnAScreen(qint64 top, qint64 left);

// What a window takes back from its saved placement.
enum class SavedParts { TopLeft, TopLeftHeight, TopLeftHeightWidth };

// Moves `window` to its saved placement when window positions are remembered
// (G_RememberWindowPositions), the saved height is at least 1 and the saved top-left corner lies
// on a screen; a height taken back is at least `minHeight`. Returns whether it was applied.
bool applySavedPlacement(QWidget* window, const Globals::TLHW& saved, SavedParts parts,
                         int minHeight = 1);

// The window's normal (not minimised or maximised) geometry as Top, Left, Height, Width.
Globals::TLHW placementOf(const QWidget* window);

// Centres `window` on `over` (or on the screen `over` stands on, when `over` is null: the
// primary screen).
void centreOn(QWidget* window, const QWidget* over);

// Centres `window` on the available area of the screen that `opener` stands on (the primary
// screen when `opener` is null or on no screen).
void centreOnScreenOf(QWidget* window, const QWidget* opener);

}  // namespace AppShell
