#include "app/registration.h"

#include "radio/radiocontrol.h"
#include "options/registration.h"
#include "radiosetup/registration.h"

namespace AppShell {

void registerWindows() {
  // Each window's own registration routine is called here, one line per window.
  Radio::RegisterRadioControl();
  Options::registerWindows();
  RadioSetupWindows::registerWindows();
}

}  // namespace AppShell
