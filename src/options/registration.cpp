#include "options/registration.h"

#include "shell/shellhooks.h"
#include "shell/windowslot.h"
#include "options/about.h"
#include "options/programoptions.h"
#include "options/setgmtcorrectionfactor.h"
#include "options/urleditor.h"

namespace Options {

void registerWindows() {
  AppShell::WindowHooks& hooks = AppShell::windowHooks();
  // Each command makes its window when none is open; an open one is only brought to the front.
  hooks.showProgramOptions = [] { AppShell::showInFront(ProgramOptions::open()); };
  // The main window's shut-down: only the window's own closing steps run.
  hooks.closeProgramOptions = [] {
    if (ProgramOptions* w = ProgramOptions::ifOpen()) w->closeFromOutside();
  };
  hooks.showGMTCorrection = [] { AppShell::showInFront(SetGMTCorrectionFactor::open()); };
  hooks.showURLEditor = [] { AppShell::showInFront(URL_Editor::open()); };
  hooks.showAbout = [] { AppShell::showInFront(About::open()); };
}

}  // namespace Options
