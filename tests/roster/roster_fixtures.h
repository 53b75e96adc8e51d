#pragma once
// Helpers shared by the roster tests: writing a member data file, building a roster from it, and
// a main window stand-in that records what the roster shows in it.

#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

#include "roster/mainwindowlink.h"
#include "roster/roster.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace RosterTest {

// Writes `bytes` as the member data file in the data folder (made when missing).
inline void writeDatFile(const QByteArray& bytes) {
  if (Globals::G_App_Parent.isEmpty()) Testing::makeDataFolder();
  QFile f(Globals::DataFilePath(Globals::G_Mbr_DAT_FileName));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Builds the roster from `bytes`; the build must succeed without a message.
inline void buildRoster(const QByteArray& bytes) {
  writeDatFile(bytes);
  const qsizetype before = Testing::desktop().shown().size();
  ASSERT_TRUE(Globals::LoadMbrDB_From_Dat_File());
  ASSERT_EQ(Testing::desktop().shown().size(), before) << Testing::desktop().lastMessage().toStdString();
  ASSERT_TRUE(Globals::G_ZORVAData_DB.isSet());
}

// The roster's table disappears behind the program's back: every look-up then fails.
inline void loseRosterTable() {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "lose-roster-table");
    db.setDatabaseName(Globals::DataFilePath(Globals::G_ZORVAData_DB_FileName));
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(QSqlQuery(db).exec("ALTER TABLE ZORVAData_DB RENAME TO Gone"));
    db.close();
  }
  QSqlDatabase::removeDatabase("lose-roster-table");
}

// The main window as the roster sees it; registered for the life of the object.
struct FakeMainWindow : Roster::MainWindowLink {
  QStringList labels;
  int repaints = 0;
  std::function<void()> onLabel;  // runs while the roster sets the label (inside a build)

  FakeMainWindow() { Roster::registerMainWindow(this); }
  ~FakeMainWindow() override { Roster::registerMainWindow(nullptr); }
  void setMemberCountText(const QString& text) override {
    labels << text;
    if (onLabel) onLabel();
  }
  void repaintNow() override { ++repaints; }
};

}  // namespace RosterTest
