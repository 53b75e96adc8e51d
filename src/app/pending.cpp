// Bridges from the main window to routines of the rules and log-store subsystems.

#include "app/loglist.h"
#include "platform/textforms.h"

namespace AppShell {

QString shortDateOfLogDate(const QString& stored) {
  return TextForms::formatShortDate(QDate::fromString(stored, QStringLiteral("yyyyMMdd")));
}

void refreshScore() {}

bool saveLogFromMainWindow() { return false; }

}  // namespace AppShell

// Routines of the settings, roster and log-store subsystems the start-up and shut-down call.
namespace AppShell::Pending {

void LoadGlobals() {}
void LoadIniFile(const QString&) {}
bool G_Font_Installed(const QString&) { return true; }
bool ConnectToZORVADataDB() { return false; }
void RecoverLastLog() {}
bool InitializeLogDatabase() { return false; }
void LoadLogFile(const QString&, bool) {}
void AddToRecentLogList(const QString&) {}
void SaveIniFile() {}
void WaitForBackup() {}

}  // namespace AppShell::Pending
