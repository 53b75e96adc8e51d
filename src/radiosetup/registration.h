#pragma once
// Plugs the radio setup window into the main window's hooks.

namespace RadioSetupWindows {

// Registers showRadioSetup ("Configure Radio") and closeRadioSetup (the shut-down).
void registerWindows();

}  // namespace RadioSetupWindows
