/*
 * Fills the main window's shared hook table with calls into the exports and reports, so that
 * nothing runs until the shell invokes a hook.
 */
#include "reports/registration.h"

#include "shell/shellhooks.h"
#include "reports/exports.h"
#include "reports/printout.h"

namespace Reports {

void registerCommands() {
  AppShell::WindowHooks& hooks = AppShell::windowHooks();
  hooks.printLog = [] { LogPrintout::printLog(); };
  hooks.createScorePostReport = [] { createScorePostReport(); };
  hooks.exportLogToCSV = [] { exportLogToCSV(); };
  hooks.exportLogToText = [] { exportLogToText(); };
}

}  // namespace Reports
