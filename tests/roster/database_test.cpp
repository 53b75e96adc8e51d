// Building the member database from the member data file, the start-up connection and its age
// reminder.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "roster/roster.h"
#include "roster_fixtures.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"
#include "support/read_only_folder.h"

using namespace Globals;
using RosterTest::buildRoster;
using RosterTest::FakeMainWindow;
using RosterTest::writeDatFile;

namespace {

// Holds one stored row as text, plus the SQL type of its number, so that 1234 kept as an integer
// differs from the heading MbrNr kept as text. rosterRows() fills it by position, so the order of
// the fields must match the columns of its SELECT.
struct Row {
  QString zorvaType;
  QString zorva;
  QString call;
  QString name;
  QString qth;
  QString spc;
  bool operator==(const Row&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row. The
// quotes make empty fields and stray blanks visible in a failure message.
void PrintTo(const Row& r, std::ostream* os) {
  *os << "{" << r.zorvaType.toStdString() << " '" << r.zorva.toStdString() << "' '"
      << r.call.toStdString() << "' '" << r.name.toStdString() << "' '" << r.qth.toStdString()
      << "' '" << r.spc.toStdString() << "'}";
}

QList<Row> rosterRows() {
  QList<Row> rows;
  QSqlQuery q(G_ZORVAData_DB.db());
  // A NULL and an empty text both turn into an empty QString, so the CASE spells out NULL for
  // Mbr_QTH; an expected "" there means that empty text was stored. Ordering by rowid keeps the
  // rows comparable with a fixed list.
  EXPECT_TRUE(q.exec("SELECT typeof(Mbr_ZORVA), Mbr_ZORVA, Mbr_Call, Mbr_Name, "
                     "CASE WHEN Mbr_QTH IS NULL THEN '<null>' ELSE Mbr_QTH END, Mbr_SPC "
                     "FROM ZORVAData_DB ORDER BY rowid"));
  // If the query failed, next() returns false and the list stays empty. The failure is already
  // recorded by EXPECT_TRUE; ASSERT_TRUE cannot be used in a function that returns a value.
  while (q.next())
    rows << Row{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
  return rows;
}

// The starting value tells two outcomes apart: "" means the look-up ran and found nobody, while
// "untouched" means it never wrote the number, as happens when no roster is connected.
QString memberOf(const QString& call) {
  QString number = "untouched";
  GetMemberCall(call, number);
  return number;
}

// Counts back from the fake clock, so the age does not depend on when the test runs. The 64-bit
// cast matters: 400 days are 34,560,000,000 ms, more than 32 bits hold.
void setAge(const QString& path, double days) {
  QFile f(path);
  // setFileTime() needs an open file, and ReadWrite opens it without emptying it.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const QDateTime modified = Testing::clock().now.addMSecs(qint64(-days * 86400.0 * 1000.0));
  ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

}  // namespace

TEST(MemberDatabase, BuildStoresEachLineAsTheDataFileHoldsIt) {
  FakeMainWindow main;
  QFile fixture(Testing::testData("roster-members.dat"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  buildRoster(fixture.readAll());

  const QList<Row> expected = {
      {"text", "MbrNr", "CALL", "Name", "", "SPC"},       // a heading is just another line
      {"integer", "1234", "N0CALL", "Ann", "", "oh"},     // call upper-cased, SPC as written
      {"integer", "5678", "K1ABC", "Bob", "", "CT"},      // runs of blanks, blanks around
      {"integer", "12", "", "Bob", "", ""},               // two fields
      {"integer", "13", "", "", "", ""},                  // one field
      {"text", "15\tTabby\tW1TAB\tMA", "", "", "", ""},   // tabs separate nothing
      {"integer", "16", "W2JO", "Jo\tAnn", "", "NY"},     // a tab stays inside its field
      {"integer", "18", "W3CR", "Cr", "", "PA"},          // CR LF line end
  };  // the five-field line and the empty and blank lines are not stored
  EXPECT_EQ(rosterRows(), expected);

  // The heading and the line with tabs are stored as text and do not count; among 1234, 5678, 12,
  // 13, 16 and 18 the highest is 5678.
  EXPECT_EQ(G_Max_Mbr_Nr, 5678);
  // Comparing the whole list also proves that one build sets the label exactly once.
  EXPECT_EQ(main.labels, QStringList{"Max Mbr in DB: 5,678  (Click to Update)"});
  // Nothing of the build is left beside the roster.
  EXPECT_EQ(QDir(G_App_Parent).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({G_Mbr_DAT_FileName, G_ZORVAData_DB_FileName}));

  QSqlQuery q(G_ZORVAData_DB.db());
  ASSERT_TRUE(q.exec("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'ZORVAData_DB'"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "Mbr_Index");
}

TEST(MemberDatabase, HighestMemberNumberCountsOnlyWholeNumbers) {
  struct Case {
    const char* data;
    qint64 max;
    const char* shown;
  };
  // Text such as 99Z and a fraction such as 20.5 are both passed over, even when larger: 20.5
  // beside 3 gives 3. With no whole number left the result is 0.
  const Case cases[] = {
      {"", 0, "0"},
      {"\n   \n\n", 0, "0"},
      {"12345 A N0A OH\n7 B N0B OH\n", 12345, "12,345"},
      {"Number Name Call SPC\n7 B N0B OH\n", 7, "7"},  // text ranks above numbers in SQL
      {"99Z A N0A OH\n8 B N0B OH\n", 8, "8"},
      {"20.5 A N0A OH\n3 B N0B OH\n", 3, "3"},
      {"abc A N0A OH\n", 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    // A new window for each case starts with no labels, so value(0) below can only come from this
    // build.
    FakeMainWindow main;
    buildRoster(c.data);
    EXPECT_EQ(G_Max_Mbr_Nr, c.max);
    EXPECT_EQ(main.labels.value(0), QString("Max Mbr in DB: ") + c.shown + "  (Click to Update)");
  }
}

TEST(MemberDatabase, DataFileIsReadAsUtf8OrElseLatin1) {
  buildRoster("1 Zo\xc3\xab N0A OH\n");
  EXPECT_EQ(rosterRows().value(0).name, QString::fromUtf8("Zo\xc3\xab"));
  // The byte e9 followed by a blank is not valid UTF-8, so the whole file is read as Latin-1,
  // where it is é. The blank also ends the hex escape, which would otherwise swallow a following
  // hex digit.
  buildRoster("2 Jos\xe9 EA1XX SP\n");
  EXPECT_EQ(rosterRows().value(0).name, QString::fromUtf8("Jos\xc3\xa9"));
}

TEST(MemberDatabase, RebuildReplacesTheOldRoster) {
  buildRoster("1 Old N0OLD OH\n");
  EXPECT_EQ(memberOf("N0OLD"), "1");
  buildRoster("2 New N0NEW OH\n");
  EXPECT_EQ(memberOf("N0OLD"), "");
  EXPECT_EQ(memberOf("N0NEW"), "2");
  EXPECT_EQ(G_Max_Mbr_Nr, 2);

  // The replacement is the file the next start connects to.
  G_ZORVAData_DB.close();
  ASSERT_TRUE(ConnectToZORVADataDB());
  EXPECT_EQ(memberOf("N0NEW"), "2");
}

TEST(MemberDatabase, FailedRebuildLeavesTheOldRosterInUse) {
  FakeMainWindow main;
  buildRoster("4321 Old N0OLD OH\n");
  // Only the data file is replaced here; the roster built from the previous one is still
  // connected.
  writeDatFile("1 New N0NEW OH\n");
  main.labels.clear();

  // The new database file cannot be made: the data folder refuses.
  {
    // The braces limit the folder guard to the failing load, so it is gone before the roster is
    // reopened below.
    Testing::ReadOnlyFolder readOnly(G_App_Parent);
    EXPECT_FALSE(LoadMbrDB_From_Dat_File());
  }

  const QStringList messages = Testing::desktop().messages();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("Globals.Initialize_ZORVAData_DB - Database File Creation Error: \n\n"))
      << messages[0].toStdString();
  EXPECT_EQ(memberOf("N0OLD"), "4321");
  EXPECT_EQ(memberOf("N0NEW"), "");
  EXPECT_EQ(G_Max_Mbr_Nr, 4321);
  EXPECT_TRUE(main.labels.isEmpty());

  // Up to here the answers came through the connection that stayed open; reconnecting shows that
  // the file on disk is still the old one too.
  G_ZORVAData_DB.close();
  ASSERT_TRUE(ConnectToZORVADataDB());
  EXPECT_EQ(memberOf("N0OLD"), "4321");
}

TEST(MemberDatabase, MissingDataFileLeavesTheRosterAsItWas) {
  // Without any roster: nothing is made.
  Testing::makeDataFolder();
  // A missing data file still returns true, so the result alone does not prove a build. That is
  // why buildRoster() also checks that no message was shown.
  EXPECT_TRUE(LoadMbrDB_From_Dat_File());
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"Globals.LoadMbrDB_From_Dat_File: ZORVA.dat file failed to load !!!"});
  EXPECT_FALSE(G_ZORVAData_DB.isSet());
  EXPECT_FALSE(QFileInfo::exists(DataFilePath(G_ZORVAData_DB_FileName)));

  // With a roster: it stays.
  buildRoster("4321 Old N0OLD OH\n");
  ASSERT_TRUE(QFile::remove(DataFilePath(G_Mbr_DAT_FileName)));
  Testing::desktop().clear();
  EXPECT_TRUE(LoadMbrDB_From_Dat_File());
  EXPECT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_EQ(memberOf("N0OLD"), "4321");
  EXPECT_EQ(G_Max_Mbr_Nr, 4321);
  const QStringList left = QDir(G_App_Parent).entryList(QDir::Files);
  EXPECT_EQ(left, QStringList{G_ZORVAData_DB_FileName});
}

TEST(MemberDatabase, ConnectWithoutRosterFileDoesNothing) {
  FakeMainWindow main;
  Testing::makeDataFolder();
  EXPECT_FALSE(ConnectToZORVADataDB());
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
  EXPECT_FALSE(G_ZORVAData_DB.isSet());
  EXPECT_TRUE(main.labels.isEmpty());
  EXPECT_EQ(G_Max_Mbr_Nr, 0);
}

TEST(MemberDatabase, ConnectShowsHighestMemberNumber) {
  buildRoster("5678 A N0A OH\nHeading B N0B OH\n12 C N0C OH\n");
  // Closing the connection and zeroing the number means that the values checked below must come
  // from ConnectToZORVADataDB() and not from the build.
  G_ZORVAData_DB.close();
  G_Max_Mbr_Nr = 0;
  FakeMainWindow main;
  EXPECT_TRUE(ConnectToZORVADataDB());
  EXPECT_EQ(G_Max_Mbr_Nr, 5678);
  // The label set on connecting reads "Max Mbr Nr in DB", while a build writes "Max Mbr in DB".
  EXPECT_EQ(main.labels, QStringList{"Max Mbr Nr in DB: 5,678  (Click to Update)"});
  EXPECT_EQ(memberOf("N0C"), "12");
}

TEST(MemberDatabase, AgeReminder) {
  struct Case {
    qint64 reminderDays;
    double ageDays;
    const char* message;  // nullptr: none
  };
  // The exact age is compared with the limit and only the shown number is rounded: 15.4 is over 15
  // and shows 15, 15.6 shows 16, and exactly 15.0 gives no note. A limit of zero or below turns
  // the reminder off.
  const Case cases[] = {
      {15, 15.4, "Note: Membership records are 15 days old."},
      {15, 15.6, "Note: Membership records are 16 days old."},
      {15, 15.0, nullptr},
      {15, 14.9, nullptr},
      {0, 400.0, nullptr},
      {-1, 400.0, nullptr},
      {1, 1.0001, "Note: Membership records are 1 days old."},
  };
  buildRoster("1 A N0A OH\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.reminderDays << " / " << c.ageDays);
    G_ZORVAData_DB.close();
    // The age is set after the connection is closed and before the next one opens, because
    // connecting is what reads it.
    setAge(DataFilePath(G_ZORVAData_DB_FileName), c.ageDays);
    G_Mbr_File_Reminder = c.reminderDays;
    Testing::desktop().clear();
    EXPECT_TRUE(ConnectToZORVADataDB());
    if (c.message)
      EXPECT_EQ(Testing::desktop().messages(), QStringList{c.message});
    else
      EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  }
}

TEST(MemberDatabase, ConnectRefusesAFileThatIsNoMemberDatabase) {
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // The two files fail at different points: 2048 letters are no SQLite file at all, while a file
  // of zero bytes is a valid empty database that merely lacks the table.
  const Case cases[] = {
      {"garbage", QByteArray(2048, 'x')},
      {"empty database without the member table", QByteArray()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::makeDataFolder();
    {
      // The inner braces close the file, and so flush it, before the connection tries to read it.
      QFile f(DataFilePath(G_ZORVAData_DB_FileName));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.bytes);
    }
    Testing::desktop().clear();
    EXPECT_FALSE(ConnectToZORVADataDB());
    const QStringList messages = Testing::desktop().messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Globals.ConnectToZORVADataDB - Failed to Connect to Membership DB: \n"));
    // Being longer than the fixed start means that some reason follows it.
    EXPECT_GT(messages[0].size(), QString("Globals.ConnectToZORVADataDB - Failed to Connect to Membership DB: \n").size());
    EXPECT_FALSE(G_ZORVAData_DB.isSet());
    EXPECT_EQ(memberOf("N0A"), "untouched");

    // A build still works over it.
    buildRoster("1 A N0A OH\n");
    EXPECT_EQ(memberOf("N0A"), "1");
    G_ZORVAData_DB.close();
  }
}
