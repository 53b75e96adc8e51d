#include "settings/recentlogs.h"

#include "settings/globals.h"

namespace Globals {

void RecentLogList::add(const QString& path) {
  const qsizetype n = entries_.size();
  if (n == 0) {
    entries_.append(path);
    emit changed();
    return;
  }
  for (qsizetype k = 0; k < n; ++k) {
    // Paths compare as the file system compares names: "Log.adi" and "log.adi" are two files.
    if (entries_[k].compare(path, Qt::CaseSensitive) != 0) continue;
    if (k == 0) return;  // already at the top
    entries_.move(k, 0);
    emit changed();
    return;
  }
  entries_.prepend(path);
  if (n >= G_Max_Recent_Logs) entries_.removeLast();  // full: the oldest entry drops off
  emit changed();
}

void RecentLogList::removeLast() {
  if (entries_.isEmpty()) return;
  entries_.removeLast();
  emit changed();
}

void RecentLogList::reset() {
  if (entries_.isEmpty()) return;
  entries_.clear();
  emit changed();
}

RecentLogList& RecentLogs() {
  static RecentLogList list;
  return list;
}

void AddToRecentLogList(const QString& path) { RecentLogs().add(path); }

}  // namespace Globals
