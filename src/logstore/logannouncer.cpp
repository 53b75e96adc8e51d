#include "logstore/logannouncer.h"

#include "logstore/logwindow.h"
#include "settings/globals.h"

namespace {

// The log holds changes its file does not have yet: the "Save Log" buttons say so.
void markLogChanged() {
  Globals::G_Log_DB_Changed = true;
  Globals::LogWindowCalls::setSaveLogButtonsEnabled(true);
}

}  // namespace

LogAnnouncer& LogAnnouncer::instance() {
  static LogAnnouncer* announcer = new LogAnnouncer;
  return *announcer;
}

LogAnnouncer::LogAnnouncer() = default;

void LogAnnouncer::announceAdded(const QList<LogDbGateway::Contact>& contacts) {
  ++generation_;
  emit contactsAdded(contacts);
  // Once the list and the score have followed, the buttons: the order a contact is shown in.
  markLogChanged();
}

void LogAnnouncer::announceChanged() {
  ++generation_;
  emit contactsChanged();
  markLogChanged();
}

void LogAnnouncer::announceReplaced() {
  ++generation_;
  emit logReplaced();
}
