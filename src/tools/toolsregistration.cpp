/*
 * Stores pointers to the tool windows' static functions in the shell's hook table, so callers
 * there can show or close a window without knowing its class.
 */
#include "tools/toolsregistration.h"

#include "shell/shellhooks.h"
#include "tools/noteswindow.h"
#include "tools/qsotimer.h"
#include "tools/spcdetails.h"
#include "tools/toolsfindwindow.h"

namespace Tools {

void RegisterToolWindows() {
  // Must stay a reference: assignments to a copy would never reach the shell.
  AppShell::WindowHooks& hooks = AppShell::windowHooks();
  hooks.showNotes = &NotesWindow::showFor;
  hooks.closeNotes = &NotesWindow::closeWindow;
  hooks.showFindTextSearch = &ToolsFindWindow::showWindow;
  hooks.showQSOTimer = &QSOTimer::showWindow;
  hooks.closeQSOTimer = &QSOTimer::closeWindow;
  hooks.showSPCDetails = &SPCDetails::showWindow;
  hooks.closeSPCDetails = &SPCDetails::closeWindow;
}

}  // namespace Tools
