#pragma once
// Modal windows and the nested event loops the program waits in.
//
// A function that waits in a nested event loop - a box or dialog waiting for its answer, a modal
// window its caller waits on, a context menu waiting for a choice - may be a function of a window
// that closes meanwhile, and would go on in a deleted window. So while any nested loop runs, no
// window is deleted: a window whose deletion is asked meanwhile (its close went ahead with
// Qt::WA_DeleteOnClose, shown or hidden, or deleteLater() was called on it) stays until the
// outermost loop has ended, and goes once control is back in the event loop that ran that loop's
// caller. Every nested loop of the program runs through execModal, execMenu or execLoop (or
// under a DeletionHold of its own), so the one rule holds for each of them.
//
// A modal window stands over the window it blocks as that window's transient window, so that
// window managers keep it above that window and minimise and restore the two together. It also
// blocks the program's other windows, which the window manager leaves alone: while any window
// it blocks is on the screen, a modal window is never left minimised (brought back at once, or
// as soon as such a window comes back).

#include <functional>

class QAction;
class QDialog;
class QEventLoop;
class QMenu;
class QPoint;
class QWidget;

namespace Platform {

// While one lives, no window is deleted (see above). Holds nest: the outermost one keeps the
// windows for all of them.
class DeletionHold {
 public:
  DeletionHold();
  ~DeletionHold();
  DeletionHold(const DeletionHold&) = delete;
  DeletionHold& operator=(const DeletionHold&) = delete;
};

// Whether `window` has been taken by a hold: its deletion was asked while a hold lived, and it
// waits only for the outermost hold to end to be deleted. For the program it has gone; it holds
// on to nothing but its memory.
bool isHeldForDeletion(const QWidget* window);

// Runs `done` once, when a hold takes `window` (at the asking of its deletion), unless the window
// is deleted first.
void whenHeldForDeletion(QWidget* window, std::function<void()> done);

// QDialog::exec(), QMenu::exec() and QEventLoop::exec() (as a dialog's loop), each under a
// DeletionHold.
int execModal(QDialog& dialog);
QAction* execMenu(QMenu& menu, const QPoint& at);
int execLoop(QEventLoop& loop);

// The window a box, dialog or modal window stands over: the active window, else the nearest
// window it stands over, else the modal window in front (and the windows it stands over), else
// the window the last box, dialog or modal window stood over (and the windows it stands over);
// each only while it is shown and not closing. Null when none of them is.
QWidget* windowInFront();

// Closes the open menus of `window` (context menus, menu bar menus and their submenus, a combo
// box's list): a menu waiting for a choice ends with no choice. A menu belongs to the window of
// the widget it was opened for, and goes when that window does.
void closeMenusOf(const QWidget* window);

// Makes `window` (a window without a parent, not yet shown) stand over `owner` as its transient
// window: the desktop keeps it above `owner` and Qt centres a dialog there. It is not a child of
// `owner`, so nothing that happens to `owner` takes it along. A null owner leaves it standing
// over none.
void standOver(QWidget* window, QWidget* owner);

// Readies `window`, a modal window about to be shown, to stand over `owner`, the window it
// blocks (its parent's window instead, when it has a parent), as a dialog of that window: the
// desktop's window managers keep a window above another and minimise them together only for a
// dialog that names the other as the window it stands over. From then on, the window minimised
// while a window it blocks is on the screen is brought back. Does nothing for a window that is
// not modal or is already shown.
void standAsModalWindow(QWidget* window, QWidget* owner);

// Keeps `window` from staying minimised: minimised by the desktop (a window manager minimises
// it along with the window it stands over), it is brought back at once.
void neverMinimised(QWidget* window);

}  // namespace Platform
