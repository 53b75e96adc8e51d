#include "program/registration.h"

#include "shell/shellhooks.h"

#include "entry/entryregistration.h"
#include "edit/editrows.h"
#include "radio/radiocontrol.h"
#include "radio/radiocontroller.h"
#include "options/registration.h"
#include "radiosetup/registration.h"
#include "membershipwindow/registration.h"
#include "reports/anniversarywindows.h"
#include "reports/registration.h"
#include "tools/toolsregistration.h"

namespace AppShell {

namespace {

// Radio control: the start-up reopens the radio through it and the shut-down closes its port.
void registerRadioControl() {
  Radio::Controller();
  RadioHooks& hooks = radioHooks();
  hooks.openRadioPort = [](const Globals::RadioConfig& settings) {
    return Globals::OpenRadioPort(settings);
  };
  hooks.closePortAtExit = [] { Radio::Controller().closeAtExit(); };
}

}  // namespace

void registerWindows() {
  // Each window's own registration routine is called here, one line per window.
  registerRadioControl();
  Options::registerWindows();
  Reports::registerAnniversaryWindows();
  Reports::registerCommands();
  MembershipWindow::registerWindow();
  Tools::RegisterToolWindows();
  RadioSetupWindows::registerWindows();
  Entry::registerEntryWindow();
  Edit::registerEditWindow();
}

}  // namespace AppShell
