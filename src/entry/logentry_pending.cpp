// Members the window already calls at their places whose work comes with the look-ups (earlier
// contacts, member checks, auto-fill, call look-up, notes).

#include <QLineEdit>

#include "app/formfields.h"
#include "entry/logentry.h"

// ---- Look-ups -----------------------------------------------------------------------------------

void LogEntry::ListMatchingLogEntries(const QString&, const QString&, bool) {
  // The earlier contacts with this call are listed by the look-ups.
}

void LogEntry::AutoFillFromCall(const QString&) {
  // The roster and the default settings fill the contact in the look-ups.
}

void LogEntry::AutoFillComment() {
  // The member comment is written by the look-ups.
}

void LogEntry::LogEntry_PushButton_Check_Call_Action() {
  // The member check by call belongs to the look-ups.
}

void LogEntry::LogEntry_PushButton_Check_ZORVA_Action() {
  // The member check by number belongs to the look-ups.
}

void LogEntry::LogEntry_PushButton_QRZ_Action() {
  // The call look-up page is opened by the look-ups.
}

void LogEntry::LogEntry_PushButton_QSO_Notes_Action() {
  // The notes window is opened by the look-ups.
}

void LogEntry::Timer_Notes_Check_Action() {
  // The notes indicator belongs to the look-ups.
}
