// Members the window already calls at their places whose work comes with radio control.

#include <QLineEdit>

#include "app/formfields.h"
#include "entry/logentry.h"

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
