/*
 * Hands the roster's count text and repaint requests to whichever main window is registered, and
 * drops them when there is none.
 */
#include "roster/mainwindowlink.h"

namespace Roster {

namespace {
MainWindowLink* registered = nullptr;
}  // namespace

// The pointer is not owned: the window must register nullptr before it is destroyed, or the
// forwarders would call a dead object.
void registerMainWindow(MainWindowLink* window) { registered = window; }

MainWindowLink* mainWindow() { return registered; }

void setMemberCountText(const QString& text) {
  if (registered) registered->setMemberCountText(text);
}

void repaintMainWindow() {
  if (registered) registered->repaintNow();
}

}  // namespace Roster
