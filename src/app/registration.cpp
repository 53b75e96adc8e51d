#include "app/registration.h"

#include "edit/editrows.h"

namespace AppShell {

void registerWindows() {
  // Each window's own registration routine is called here, one line per window.
  Edit::registerEditWindow();
}

}  // namespace AppShell
