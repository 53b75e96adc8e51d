/*
 * Stores the hook that opens the Update Membership Data window, or brings the one already open to
 * the front.
 */
#include "membershipwindow/registration.h"

#include "shell/shellhooks.h"
#include "membershipwindow/updatemembershipdata.h"

namespace MembershipWindow {

void registerWindow() {
  AppShell::windowHooks().showUpdateMembershipData = [] {
    if (UpdateMembershipData* u = UpdateMembershipData::instance()) {
      u->show();
      u->raise();
      u->activateWindow();
    }
  };
}

}  // namespace MembershipWindow
