#pragma once
// Plugs the File menu's exports and reports into the main window's hooks (src/shell/shellhooks.h).

namespace Reports {

void registerCommands();

}  // namespace Reports
