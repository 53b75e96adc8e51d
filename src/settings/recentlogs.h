#pragma once
// The recent-log list: the log files used last, newest first (entry 0), at most G_Max_Recent_Logs
// of them. The File menu's "Re-Open Recent Logs" submenu mirrors it: after every change the list
// emits changed(), and the menu rebuilds its items from entries(), one item per entry in list
// order, each item's text the entry's path exactly as stored. The list itself is the one place
// the recent logs live while the program runs; the settings file carries it between runs.

#include <QObject>
#include <QString>
#include <QStringList>

namespace Globals {

class RecentLogList : public QObject {
  Q_OBJECT

 public:
  qsizetype count() const { return entries_.size(); }
  // Entry i (0 = newest), or "" when i is not an entry's index.
  QString at(qsizetype i) const { return entries_.value(i); }
  const QStringList& entries() const { return entries_; }

  // Puts `path` at the top. A path already listed (compared as the file system compares names,
  // letter case counting) moves to the top. A new path is put at the top; the list grows while it holds
  // fewer than G_Max_Recent_Logs entries (an empty list always takes its first entry) and
  // otherwise loses its last entry. Adding never shortens the list.
  void add(const QString& path);

  // Removes the oldest entry; nothing when the list is empty. The options window removes entries
  // this way when the maximum is lowered, and the menu's "clear" command until none is left.
  void removeLast();

  // Empties the list (process start).
  void reset();

 signals:
  void changed();

 private:
  QStringList entries_;
};

// The program's one recent-log list.
RecentLogList& RecentLogs();

// Puts `path` at the top of the recent-log list (RecentLogList::add). Checks nothing: an empty
// path or a path of a missing file is stored like any other. Does not write the settings file.
void AddToRecentLogList(const QString& path);

}  // namespace Globals
