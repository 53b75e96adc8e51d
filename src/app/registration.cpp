#include "app/registration.h"

#include "radio/radiocontrol.h"
#include "tools/toolsregistration.h"

namespace AppShell {

void registerWindows() {
  // Each window's own registration routine is called here, one line per window.
  Radio::RegisterRadioControl();
  Tools::RegisterToolWindows();
}

}  // namespace AppShell
