#include "radiosetup/registration.h"

#include "shell/shellhooks.h"
#include "shell/windowslot.h"
#include "radiosetup/radiosetup.h"

namespace RadioSetupWindows {

void registerWindows() {
  AppShell::WindowHooks& hooks = AppShell::windowHooks();
  // The command makes the window when none is open; an open one is only brought to the front.
  hooks.showRadioSetup = [] { AppShell::showInFront(RadioSetup::open()); };
  // The main window's shut-down: the window's own closing steps run; the port stays as it is.
  hooks.closeRadioSetup = [] {
    if (RadioSetup* w = RadioSetup::ifOpen()) w->close();
  };
}

}  // namespace RadioSetupWindows
