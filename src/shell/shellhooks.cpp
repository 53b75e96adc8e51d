/*
 * Keeps one program-wide set of each hook struct; resetting assigns in place, so references stay
 * valid.
 */
#include "shell/shellhooks.h"

namespace AppShell {

namespace {
WindowHooks windows;
RadioHooks radio;
}  // namespace

WindowHooks& windowHooks() { return windows; }
RadioHooks& radioHooks() { return radio; }

void resetHooks() {
  windows = WindowHooks{};
  radio = RadioHooks{};
}

}  // namespace AppShell
