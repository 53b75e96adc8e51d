#include "app/registration.h"

#include "tools/toolsregistration.h"

namespace AppShell {

void registerWindows() {
  // Each window's own registration routine is called here, one line per window.
  Tools::RegisterToolWindows();
}

}  // namespace AppShell
