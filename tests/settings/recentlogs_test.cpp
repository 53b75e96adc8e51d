/*
 * Checks the list of recently used logs, newest first, through the one shared object that
 * RecentLogs() returns. AddToRecentLogList() moves a known path to the top or inserts a new one
 * there, and G_Max_Recent_Logs decides whether the oldest entry has to leave. The changed signal
 * is counted with a spy to show that it follows real changes alone.
 */
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "settings/globals.h"
#include "settings/recentlogs.h"
#include "support/fake_desktop.h"

using namespace Globals;

namespace {

// Adding puts a path at the top, so the entries are added from last to first: for A, B, C the
// calls are C, B, A. The entries must be distinct and fit the current maximum, or the check at the
// end fails.
void setList(const QStringList& entries) {
  RecentLogs().reset();
  for (auto it = entries.crbegin(); it != entries.crend(); ++it) AddToRecentLogList(*it);
  ASSERT_EQ(RecentLogs().entries(), entries);
}

}  // namespace

TEST(RecentLogList, AddingPutsThePathAtTheTop) {
  struct Case {
    const char* name;
    QStringList before;
    qint64 maximum;
    QString path;
    QStringList after;
  };
  // A new path pushes out at most one entry, and only when the count has reached the maximum. With
  // A, B, C and a maximum of 2, C leaves and D enters, so three remain.
  const Case cases[] = {
      {"empty list takes A", {}, 5, "A", {"A"}},
      {"listed entry moves up", {"A", "B", "C"}, 5, "B", {"B", "A", "C"}},
      {"top entry stays", {"A", "B", "C"}, 5, "A", {"A", "B", "C"}},
      {"last entry moves up", {"A", "B", "C"}, 5, "C", {"C", "A", "B"}},
      {"new path grows the list", {"A", "B", "C"}, 5, "D", {"D", "A", "B", "C"}},
      {"full list drops its oldest", {"A", "B", "C", "D", "E"}, 5, "F", {"F", "A", "B", "C", "D"}},
      {"a lowered maximum never shortens", {"A", "B", "C"}, 2, "D", {"D", "A", "B"}},
      {"maximum 0: an empty list still takes one", {}, 0, "A", {"A"}},
      {"maximum 0: then it rotates", {"A"}, 0, "B", {"B"}},
      {"maximum 1", {"A"}, 1, "B", {"B"}},
      {"negative maximum", {"A", "B"}, -4, "C", {"C", "A"}},
      {"paths differing in letter case are two files", {"/Logs/A.ADI", "/logs/b.adi"}, 5,
       "/logs/a.adi", {"/logs/a.adi", "/Logs/A.ADI", "/logs/b.adi"}},
      {"the path spelt as listed moves up", {"/logs/b.adi", "/Logs/A.ADI"}, 5, "/Logs/A.ADI",
       {"/Logs/A.ADI", "/logs/b.adi"}},
      {"an empty path is an entry", {"A"}, 5, "", {"", "A"}},
      {"a second empty path finds the first", {"A", ""}, 5, "", {"", "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The starting list is built under a maximum of 5; the case's own maximum applies to the one
    // call under test. Otherwise a list longer than the maximum could not be set up.
    G_Max_Recent_Logs = 5;
    setList(c.before);
    G_Max_Recent_Logs = c.maximum;
    AddToRecentLogList(c.path);
    EXPECT_EQ(RecentLogs().entries(), c.after);
  }
}

TEST(RecentLogList, EveryChangeIsAnnouncedAndNoChangeIsNot) {
  QSignalSpy spy(&RecentLogs(), &RecentLogList::changed);
  AddToRecentLogList("A");
  AddToRecentLogList("B");
  EXPECT_EQ(spy.count(), 2);
  AddToRecentLogList("B");  // already at the top
  EXPECT_EQ(spy.count(), 2);
  AddToRecentLogList("A");
  EXPECT_EQ(spy.count(), 3);
  EXPECT_EQ(RecentLogs().entries(), (QStringList{"A", "B"}));
}

TEST(RecentLogList, RemovingFromTheEnd) {
  setList({"A", "B", "C"});
  // Created after the list is filled, so those additions are not counted.
  QSignalSpy spy(&RecentLogs(), &RecentLogList::changed);
  RecentLogs().removeLast();
  EXPECT_EQ(RecentLogs().entries(), (QStringList{"A", "B"}));
  RecentLogs().removeLast();
  RecentLogs().removeLast();
  EXPECT_EQ(RecentLogs().count(), 0);
  RecentLogs().removeLast();  // nothing left: no change
  // Four calls but three signals, as the last call found an empty list.
  EXPECT_EQ(spy.count(), 3);
  // Reading past the end gives an empty text.
  EXPECT_EQ(RecentLogs().at(0), "");
  AddToRecentLogList("D");
  EXPECT_EQ(RecentLogs().entries(), QStringList{"D"});
}

TEST(RecentLogList, ResetStateEmptiesTheList) {
  setList({"A", "B"});
  ResetState();
  EXPECT_EQ(RecentLogs().count(), 0);
}
