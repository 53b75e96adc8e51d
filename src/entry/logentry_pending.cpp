// Members the window already calls at their places whose work comes with the look-ups (earlier
// contacts, member checks, auto-fill, call look-up, notes) and with radio control.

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

// ---- Radio control ------------------------------------------------------------------------------

void LogEntry::GetFreqFromRadio() {
  // The frequency request is sent by radio control.
}

void LogEntry::Timer_Radio_Action() {
  // The radio poll belongs to radio control.
}

void LogEntry::LogEntry_CheckBox_FreqAuto_Action() {
  // "Read VFO" is switched by radio control.
}

void LogEntry::LogEntry_CheckBox_QSYAutoClear_Action() {
  // "Auto Clear" is saved by radio control.
}

void LogEntry::LogEntry_PushButton_QSY_Action() {
  // The QSY command belongs to radio control.
}

bool LogEntry::LogEntry_TextField_QSYFreq_KeyDown(char16_t key) {
  // Return, Enter and Tab end a QSY frequency (radio control sends it); they never log.
  return key == AppShell::kKeyReturn || key == AppShell::kKeyEnter || key == AppShell::kKeyTab;
}

void LogEntry::LogEntry_TextField_QSYFreq_GotFocus() {
  // Radio control empties the field here while "Auto Clear" is checked.
  LogEntry_TextField_QSYFreq->selectAll();
}

bool LogEntry::LogEntry_TextField_QSYFreq_MouseWheel(int, int, int, int) {
  // The wheel steps the QSY frequency in radio control.
  return false;
}
