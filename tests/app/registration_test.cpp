// Once the program's registration has run, every hook that the main window, the menus and the
// other windows call is set. Each window adds its hooks to the table when it lands.

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "app/registration.h"
#include "app/shellhooks.h"

namespace {

using Check = std::pair<const char*, std::function<bool()>>;

std::vector<Check> registeredHooks() {
  const AppShell::WindowHooks& w = AppShell::windowHooks();
  return {
      {"showLogEntry", [&] { return bool(w.showLogEntry); }},
      {"closeLogEntry", [&] { return bool(w.closeLogEntry); }},
  };
}

}  // namespace

TEST(Registration, EveryHookIsSetOnceTheProgramIsWired) {
  AppShell::resetHooks();
  AppShell::registerWindows();
  for (const Check& c : registeredHooks()) EXPECT_TRUE(c.second()) << c.first;
  AppShell::resetHooks();
}
