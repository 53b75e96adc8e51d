#pragma once
// What the member roster needs of the main window, which is built later than the roster.
//
// The main window implements MainWindowLink and registers itself with registerMainWindow() when it
// is created (and registers nullptr when it goes away). While none is registered, every call below
// does nothing, so the roster works without a main window (tests, start-up before the window).

#include <QString>

namespace Roster {

class MainWindowLink {
 public:
  virtual ~MainWindowLink() = default;
  // Shows `text` in the member-count label (Main_Label_MemberCount).
  virtual void setMemberCountText(const QString& text) = 0;
  // Repaints the main window at once, so that a new member count is visible straight away.
  virtual void repaintNow() = 0;
};

// Registers the main window (not owned); nullptr unregisters.
void registerMainWindow(MainWindowLink* window);
// The registered main window, or nullptr.
MainWindowLink* mainWindow();

// Forwarders that do nothing while no main window is registered.
void setMemberCountText(const QString& text);
void repaintMainWindow();

}  // namespace Roster
