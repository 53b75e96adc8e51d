#pragma once
// How the entry window plugs into the main window: "Start Logging" and the shut-down.

namespace Entry {

// Sets showLogEntry (make the window when none is open, bring it to the front), closeLogEntry
// (close an open window through its own close, which may refuse), qsoTimerClosed (the QSO timer
// window opened from the "Time:" label has closed), radioSetupClosed (the radio setup window,
// which took the radio's answers, has closed) and clockCorrectionChanged (a new clock correction
// is in force).
void registerEntryWindow();

// Tests: forgets what the entry window keeps for the whole run (the radio poll's fallback flag),
// as at the program's start.
void resetRunState();

}  // namespace Entry
