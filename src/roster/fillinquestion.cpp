#include "roster/fillinquestion.h"

#include "platform/desktop.h"

namespace Roster {

FillInOption AskFillInOption() {
  Platform::CustomDialog d;
  d.title = QStringLiteral("Select Fill-In Option");
  d.message = QStringLiteral("Some Auto-Fill Fields are Non-Blank");
  d.explanation = QStringLiteral("You can Overwrite ALL Fields, Fill-In Blank Fields, or Leave ALL As-Is");
  d.buttons = {QStringLiteral("Overwrite All"), QStringLiteral("Fill-In Blanks"),
               QStringLiteral("Leave As-Is")};
  d.icon = Platform::Icon::Question;
  // The action button is the default; the cancel role is "Leave As-Is", so Escape leaves the
  // fields alone.
  d.defaultButton = 0;
  d.cancelButton = 2;
  switch (Platform::desktop().custom(d)) {
    case 0: return FillInOption::Overwrite;
    case 2: return FillInOption::Leave;
    default: return FillInOption::FillInBlanks;
  }
}

}  // namespace Roster
