#include "app/registration.h"

#include "options/registration.h"

namespace AppShell {

void registerWindows() {
  // Each window's own registration routine is called here, one line per window.
  Options::registerWindows();
}

}  // namespace AppShell
