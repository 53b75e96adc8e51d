#include "app/registration.h"

namespace AppShell {

void registerWindows() {
  // Each window's own registration routine is called here, one line per window.
}

}  // namespace AppShell
