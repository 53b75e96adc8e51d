#include "app/registration.h"

#include "entry/entryregistration.h"

namespace AppShell {

void registerWindows() {
  // Each window's own registration routine is called here, one line per window.
  Entry::registerEntryWindow();
}

}  // namespace AppShell
