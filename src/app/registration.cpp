#include "app/registration.h"

#include "entry/entryregistration.h"
#include "edit/editrows.h"
#include "radio/radiocontrol.h"
#include "options/registration.h"
#include "radiosetup/registration.h"
#include "reports/anniversarywindows.h"
#include "tools/toolsregistration.h"

namespace AppShell {

void registerWindows() {
  // Each window's own registration routine is called here, one line per window.
  Radio::RegisterRadioControl();
  Options::registerWindows();
  Reports::registerAnniversaryWindows();
  Tools::RegisterToolWindows();
  RadioSetupWindows::registerWindows();
  Entry::registerEntryWindow();
  Edit::registerEditWindow();
}

}  // namespace AppShell
