#pragma once
// Plugs the "Update Membership Data" window into the main window's hooks (src/shell/shellhooks.h).

namespace MembershipWindow {

void registerWindow();

}  // namespace MembershipWindow
