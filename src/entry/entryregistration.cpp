#include "entry/entryregistration.h"

#include "shell/shellhooks.h"
#include "shell/windowslot.h"
#include "entry/logentry.h"

namespace Entry {

void registerEntryWindow() {
  AppShell::WindowHooks& hooks = AppShell::windowHooks();
  hooks.showLogEntry = [] {
    if (LogEntry* w = LogEntry::open()) AppShell::showInFront(w);
  };
  hooks.closeLogEntry = [] {
    if (LogEntry* w = LogEntry::instance()) w->close();
  };
  // The QSO timer window, closing, tells the entry window that opened it.
  hooks.qsoTimerClosed = [] {
    if (LogEntry* w = LogEntry::instance()) w->QSOTimer_Window_Opened = false;
  };
  // The radio setup window, closing, hands the radio back to the entry window.
  hooks.radioSetupClosed = [] {
    if (LogEntry* w = LogEntry::instance()) w->Radio_SetupClosed();
  };
  // A new clock correction moves the times the entry window stamped from the clock.
  hooks.clockCorrectionChanged = [](double before, double after) {
    if (LogEntry* w = LogEntry::instance()) w->ClockCorrectionChanged(before, after);
  };
  // Every save of the log stores first the contacts the entry window holds for it.
  hooks.storeHeldContacts = [] {
    LogEntry* w = LogEntry::instance();
    return w ? w->storeHeldContacts() : QStringList();
  };
}

void resetRunState() { LogEntry::radio_read_failed = false; }

}  // namespace Entry
