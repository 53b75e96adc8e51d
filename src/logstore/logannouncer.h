#pragma once
// What changed in the open log, told to everyone who shows it. The log store's writers and
// loaders announce each change once it is committed; the main log list, the score and the
// "Save Log" buttons follow the announcements, so a writer only writes. An addition or a change
// also marks the log changed (G_Log_DB_Changed) and enables both "Save Log" buttons (the entry
// window's while it is open), after the followers have been told.
//
// Everything here runs on the GUI thread; the signals are delivered at once, in the order the
// followers connected.

#include <QList>
#include <QObject>

#include "logstore/logdbgateway.h"

class LogAnnouncer : public QObject {
  Q_OBJECT
 public:
  // The one announcer of the program.
  static LogAnnouncer& instance();

  // Contacts stored as they are given (their keys among them); a change of the log not yet saved.
  void announceAdded(const QList<LogDbGateway::Contact>& contacts);
  // Contacts changed or deleted; a change of the log not yet saved.
  void announceChanged();
  // A whole log in place of the one shown: opened, merged, recovered, started empty or closed.
  void announceReplaced();

  // Counts the announcements made so far: a follower that has already brought itself up to date
  // during the current announcement can tell so.
  quint64 generation() const { return generation_; }

 signals:
  void contactsAdded(const QList<LogDbGateway::Contact>& contacts);
  void contactsChanged();
  void logReplaced();

 private:
  LogAnnouncer();
  quint64 generation_ = 0;
};
