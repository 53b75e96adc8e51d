// Once the program's registration has run, every hook that the main window, the menus and the
// other windows call is set. Each window adds its hooks to the table when it lands.

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "program/registration.h"
#include "shell/shellhooks.h"

namespace {

using Check = std::pair<const char*, std::function<bool()>>;

// Pairs each hook's name with a check that looks the hook up only when it is called, so the list
// may be built before or after registration. The list is kept by hand: a hook added to the tables
// is tested only once it has a row here.
std::vector<Check> registeredHooks() {
  // The checks run after this function has returned, so w and r must refer to tables that outlive
  // it, not to copies held here.
  const AppShell::WindowHooks& w = AppShell::windowHooks();
  const AppShell::RadioHooks& r = AppShell::radioHooks();
  // Converting a hook to bool tells whether it holds something to call without calling it, so no
  // window opens and no port is touched.
  return {
      {"radioHooks().openRadioPort", [&r] { return bool(r.openRadioPort); }},
      {"radioHooks().closePortAtExit", [&r] { return bool(r.closePortAtExit); }},
      {"showProgramOptions", [&] { return bool(w.showProgramOptions); }},
      {"closeProgramOptions", [&] { return bool(w.closeProgramOptions); }},
      {"showGMTCorrection", [&] { return bool(w.showGMTCorrection); }},
      {"showURLEditor", [&] { return bool(w.showURLEditor); }},
      {"showAbout", [&] { return bool(w.showAbout); }},
      {"showQZQSOReport", [&w] { return bool(w.showQZQSOReport); }},
      {"showQZSummaryReport", [&w] { return bool(w.showQZSummaryReport); }},
      {"printLog", [&w] { return bool(w.printLog); }},
      {"createScorePostReport", [&w] { return bool(w.createScorePostReport); }},
      {"exportLogToCSV", [&w] { return bool(w.exportLogToCSV); }},
      {"exportLogToText", [&w] { return bool(w.exportLogToText); }},
      {"showUpdateMembershipData", [&w] { return bool(w.showUpdateMembershipData); }},
      {"showNotes", [&w] { return bool(w.showNotes); }},
      {"closeNotes", [&w] { return bool(w.closeNotes); }},
      {"showFindTextSearch", [&w] { return bool(w.showFindTextSearch); }},
      {"showQSOTimer", [&w] { return bool(w.showQSOTimer); }},
      {"closeQSOTimer", [&w] { return bool(w.closeQSOTimer); }},
      {"showSPCDetails", [&w] { return bool(w.showSPCDetails); }},
      {"closeSPCDetails", [&w] { return bool(w.closeSPCDetails); }},
      {"showRadioSetup", [&] { return bool(w.showRadioSetup); }},
      {"closeRadioSetup", [&] { return bool(w.closeRadioSetup); }},
      {"showLogEntry", [&] { return bool(w.showLogEntry); }},
      {"closeLogEntry", [&] { return bool(w.closeLogEntry); }},
      {"qsoTimerClosed", [&] { return bool(w.qsoTimerClosed); }},
      {"radioSetupClosed", [&] { return bool(w.radioSetupClosed); }},
      {"showLogEdit", [&w] { return bool(w.showLogEdit); }},
      {"editRow", [&w] { return bool(w.editRow); }},
      {"editSelectedRows", [&w] { return bool(w.editSelectedRows); }},
  };
}

}  // namespace

// Starts from emptied tables, so a hook that an earlier test in the same process left set cannot
// hide one that registerWindows misses.
TEST(Registration, EveryHookIsSetOnceTheProgramIsWired) {
  AppShell::resetHooks();
  AppShell::registerWindows();
  // A missing hook is reported by name and the loop goes on, so one run lists them all and the
  // reset below is still reached.
  for (const Check& c : registeredHooks()) EXPECT_TRUE(c.second()) << c.first;
  AppShell::resetHooks();
}
