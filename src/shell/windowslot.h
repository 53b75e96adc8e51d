#pragma once
// The life cycle every single-instance window shares, and the placement routine of every window
// that remembers where it stood.
//
// A window kind keeps one WindowSlot. open() makes the window when none exists and returns the
// one that does; ifOpen() returns the existing window or nullptr and never makes one. The slot
// is the only writer of the kind's open flag (a Globals property, when the window has one): the
// flag is set from the moment the slot starts making the window, so the window's opening steps
// already see it, and cleared as soon as the window's close steps have run (a ClosingWindow), a
// deletion hold takes it or it is destroyed, whichever comes first. Windows are deleted when they close
// (Qt::WA_DeleteOnClose), so a closed window leaves no flag behind. A flag is a bool (true while
// open) or a text that holds the name of whoever opened the window (empty while closed).
//
// A window whose close steps have run, or that a deletion hold has taken (it closed, or was
// deleted, while a nested loop ran: Platform::DeletionHold), only waits to be deleted: it counts
// as closed, its flag clears, and a new window of the kind takes its place at once. The slot never
// deletes the old one itself, since a function of it may still wait for a box's answer (the
// desktop deletes it once no box is open). The old window's end then leaves the new one's flag
// alone.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/modal.h"
#include "settings/globals.h"

namespace AppShell {

template <class W, class Flag = bool>
class WindowSlot {
 public:
  explicit WindowSlot(Flag* openFlag = nullptr) : flag_(openFlag) {}

  // The existing window, or a new one made by `make()` (which returns a W* that this slot
  // watches but does not own). A window that is already gone again when `make()` returns (it
  // closed itself while opening) gives nullptr.
  template <class Make>
  W* open(Make&& make) {
    return openAs(openValue(), std::forward<Make>(make));
  }
  // open(), with the flag holding `whileOpen` while a new window is open (an existing window
  // keeps the value it was opened with).
  template <class Make>
  W* openAs(const Flag& whileOpen, Make&& make) {
    if (W* w = current()) {
      if (!hasGone(w)) return w;
      // It only waits to be deleted: a new one takes its place.
      forget();
    }
    setFlag(whileOpen);
    W* made = std::forward<Make>(make)();
    if (!made || hasGone(made)) {
      setFlag(Flag{});
      return nullptr;
    }
    adopt(made);
    return current();
  }

  // The window while it is open (made, and not gone: see hasGone); never makes one.
  W* ifOpen() const { return ifOpenNotClosing(&hasGone); }

  // For windows whose close steps run before Qt deletes them: once `closing(window)` is true
  // the window only waits to be deleted and no longer counts as open.
  // The open window that is not closing, or nullptr; never makes one.
  template <class Closing>
  W* ifOpenNotClosing(Closing&& closing) const {
    W* w = current();
    return w && !hasGone(w) && !closing(w) ? w : nullptr;
  }
  // The open window that is not closing, or a new one made by `make()` in place of a closing
  // one (which is left to be deleted); `made` tells whether it is new.
  template <class Make, class Closing>
  W* openReplacingClosing(Make&& make, Closing&& closing, bool* made) {
    *made = false;
    if (W* w = current()) {
      if (!hasGone(w) && !closing(w)) return w;
      forget();
    }
    W* w = open(std::forward<Make>(make));
    *made = w != nullptr;
    return w;
  }

 private:
  // Whether a window only waits to be deleted: its close steps have run (a ClosingWindow's), or a
  // deletion hold has taken it.
  static bool hasGone(const W* window) {
    if (Platform::isHeldForDeletion(window)) return true;
    if constexpr (requires { window->closeRan(); }) return window->closeRan();
    else return false;
  }

  static Flag openValue() {
    if constexpr (std::is_same_v<Flag, bool>) return true;
    else return Flag{};
  }

  void setFlag(const Flag& value) {
    if (flag_) *flag_ = value;
  }

  // Watches `window` as the slot's window: its flag clears when its close steps have run, when
  // a deletion hold takes it or when it is destroyed, unless another window has taken its place
  // by then.
  void adopt(W* window) {
    if (!window || window_) return;
    window_ = window;
    // Compared as a QObject: while the window is being destroyed it is no longer a W, and
    // reading it as one would be undefined.
    const QObject* const watched = window;
    const auto cleared = [this, watched] {
      if (window_.isNull() || window_.data() == watched) setFlag(Flag{});
    };
    if constexpr (requires { window->whenCloseRan(std::function<void()>()); })
      window->whenCloseRan(cleared);
    Platform::whenHeldForDeletion(window, cleared);
    ended_ = QObject::connect(window, &QObject::destroyed, cleared);
  }

  // Lets go of the window, which only waits to be deleted: its end no longer touches the flag.
  void forget() {
    QObject::disconnect(ended_);
    window_ = nullptr;
  }

  // The window, while it lives; held as a QObject so that its end can be watched without
  // reading it as a W.
  W* current() const { return static_cast<W*>(window_.data()); }
  QPointer<QObject> window_;
  QMetaObject::Connection ended_;
  Flag* flag_;
};

// Brings a window to the front: shown, not minimised, raised and active. A modal window shown
// here stands over the window in front (Platform::standAsModalWindow).
void showInFront(QWidget* window);

// Where the program places a window, it keeps the window's frame (title bar included) on a
// screen: in the area the screen leaves to windows, as much of it as fits, and its title bar
// always. The frame is the one the window system drew around the window; before it has framed
// the window, the one it drew around the program's other windows with a title bar; only while it
// has framed none does the program allow for a title bar 40 pixels tall and a border of 8 pixels
// on the other sides, more than the common desktops draw.

// What a window takes back from its saved placement.
enum class SavedParts { TopLeft, TopLeftHeight, TopLeftHeightWidth };

// Moves `window` to its saved placement when window positions are remembered
// (G_RememberWindowPositions) and the saved height is at least 1; a height taken back is at least
// `minHeight`. The placement is taken back as saved only where the window's title bar stays
// reachable: all of its height, and at least 150 pixels of its width (all of it on a narrower
// window), on one screen. Otherwise the window goes onto the screen nearest to it, moved as
// little as it takes to stand on it whole; a height or width taken back that does not fit that
// screen is cut to it. A window placed before the window system framed it is placed once more by
// the same rule as soon as it has been framed, with the frame drawn, unless it was moved
// meanwhile. Returns whether the saved placement was used.
bool applySavedPlacement(QWidget* window, const Globals::TLHW& saved, SavedParts parts,
                         int minHeight = 1);

// The window's normal (not minimised or maximised) geometry as Top, Left, Height, Width.
Globals::TLHW placementOf(const QWidget* window);

// The placement a closing window leaves behind: a minimised or maximised window is first
// brought back to its normal state, then placementOf.
Globals::TLHW closingPlacementOf(QWidget* window);

// Centres `window`, frame included, on `over` (on the primary screen's area when `over` is null),
// then moves it as little as it takes to stand on the screen nearest to it.
void centreOn(QWidget* window, const QWidget* over);

// Centres `window`, frame included, on the area of the screen that `opener` stands on (the
// primary screen when `opener` is null or on no screen), and keeps it on that screen.
void centreOnScreenOf(QWidget* window, const QWidget* opener);

}  // namespace AppShell
