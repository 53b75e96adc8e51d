// Bridges from the main window to routines of the rules and log-store subsystems.

#include "app/loglist.h"
#include "platform/textforms.h"

namespace AppShell {

bool saveLogFromMainWindow() { return false; }

}  // namespace AppShell

// Routines of the settings, roster and log-store subsystems the start-up and shut-down call.
namespace AppShell::Pending {

void RecoverLastLog() {}
bool InitializeLogDatabase() { return false; }
void LoadLogFile(const QString&, bool) {}
void WaitForBackup() {}

}  // namespace AppShell::Pending
