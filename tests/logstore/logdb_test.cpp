/*
 * Exercises the working log database from creation to the deletion of single rows, reading the
 * results back out of SQLite instead of trusting return values alone. The tests share global
 * state: the open connection, the next key, the changed flag and the data folder. Around it, the
 * window, the entry window and the desktop record what they were told. An answer to a dialog
 * therefore has to be queued before the call that asks, and records left by the set-up have to be
 * cleared before that call.
 */
#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "logstore/backup.h"
#include "app/deleterows.h"
#include "logstore/logdb.h"
#include "closed_connection_watch.h"
#include "logstore_fixture.h"
#include "support/disk_full.h"

using namespace LogStoreTest;
using Globals::G_Log_DB;

namespace {

// Opens no log by itself, unlike DeleteRowTest below: each test decides when the first connection
// is made.
class LogDb : public LogStoreTestBase {};

// Returns the statement SQLite stored for a table or index. A missing object or a failed query
// gives an empty string, so the caller's comparison fails instead of reading an invalid row.
QString schemaSql(const QString& type, const QString& name) {
  QSqlQuery q(G_Log_DB.db());
  q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = ? AND name = ?"));
  q.addBindValue(type);
  q.addBindValue(name);
  q.exec();
  return q.next() ? q.value(0).toString() : QString();
}

}  // namespace

TEST_F(LogDb, CreationMakesTheExactTableAndIndexAndReplacesALeftOverFile) {
  // A left-over working database full of rows is replaced, not reused.
  openLog();
  insertRow({{"Log_DB_Key", "7"}, {"Log_CALL", "K1ABC"}});
  // Each value here differs from what a fresh log must have, so the checks after the second
  // openLog prove a reset: the key goes from 8 to 0, and both flags from true to false.
  Globals::G_Log_DB_DB_Key = 8;
  Globals::G_Log_DB_Changed = true;
  window.saveLog = true;

  openLog();
  EXPECT_EQ(Globals::G_Log_DB_File, data + "/LogFileDB.rsd");
  EXPECT_TRUE(QFile::exists(data + "/LogFileDB.rsd"));
  EXPECT_EQ(rowCount(), 0);
  EXPECT_EQ(Globals::G_Log_DB_DB_Key, 0);
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
  EXPECT_EQ(window.saveLog, false);
  // Log_DB_Key is a plain integer with neither a primary key nor a unique constraint, so SQLite
  // accepts the same key twice; DeleteRow has to count the matches itself. The later comparison
  // ignores case but not spacing, down to the two blanks before the closing bracket.
  const QString table =
            "Create Table Log_DB ( Log_DB_Key integer, Log_BAND VarChar, Log_CALL VarChar, "
            "Log_COMMENT VarChar, Log_CONTEST_ID VarChar, Log_COUNTRY VarChar, Log_FREQ VarChar, "
            "Log_GRIDSQUARE VarChar, Log_MODE VarChar, Log_NAME VarChar, Log_OPERATOR VarChar, "
            "Log_QSL_RCVD VarChar, Log_QSL_SENT VarChar, Log_QSO_DATE VarChar, Log_QTH VarChar, "
            "Log_RST_RCVD VarChar, Log_RST_SENT VarChar, Log_RX_PWR VarChar, Log_ZORVA VarChar, "
            "Log_SPC VarChar, Log_STATION_CALLSIGN VarChar, Log_STATE VarChar, Log_TIME_OFF VarChar, "
            "Log_TIME_ON VarChar, Log_TX_PWR VarChar, Log_Mbr_QSO VarChar  )";
  const QString index = "Create Index Log_Index on Log_DB ( Log_CALL, Log_QSO_DATE, Log_TIME_ON )";
  EXPECT_EQ(Globals::LogDbCreateTableStatement(), table);
  EXPECT_EQ(Globals::LogDbCreateIndexStatement(), index);
  // SQLite keeps the statements as given, only its leading keywords upper-cased.
  EXPECT_EQ(schemaSql("table", "Log_DB").compare(table, Qt::CaseInsensitive), 0);
  EXPECT_EQ(schemaSql("index", "Log_Index").compare(index, Qt::CaseInsensitive), 0);
  // The call index is made "If Not Exists" (SQLite keeps it without those words).
  EXPECT_EQ(Globals::LogDbCreateCallIndexStatement(),
            "Create Index If Not Exists Log_Call_Index on Log_DB ( Log_CALL COLLATE NOCASE )");
  EXPECT_EQ(schemaSql("index", "Log_Call_Index")
                .compare("Create Index Log_Call_Index on Log_DB ( Log_CALL COLLATE NOCASE )",
                         Qt::CaseInsensitive),
            0);
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(LogDb, FailedCreationLeavesNoLogOpen) {
  struct Case {
    const char* what;
    std::function<void(const QString& data)> spoil;
    const char* messageStart;
  };
  const Case cases[] = {
      // A folder of the working name cannot be deleted.
      {"folder in the way",
       [](const QString& d) {
         // The file left by openLog has to go first, since no folder can be made under a name in
         // use. The inner folder keeps the outer one from being empty, so a plain folder removal
         // fails as well.
         QFile::remove(d + "/LogFileDB.rsd");
         QDir(d).mkpath("LogFileDB.rsd/inside");
       },
       "Globals.InitializeLogDatabase: Log Database Creation Error: "},
      // The data folder is not a folder: the file cannot be created.
      {"data folder is a file",
       [](const QString& d) {
         QFile f(d + "/plain");
         f.open(QIODevice::WriteOnly);
         // The working file's path now runs through a regular file, so nothing can be created
         // there. The loop points the global back to the data folder after the call.
         Globals::G_App_Parent = d + "/plain";
       },
       "Globals.InitializeLogDatabase: Log Database Creation Error: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A good log is opened first, so the checks below show that a failure drops the earlier
    // connection and turns logging off, not merely that neither was ever set.
    openLog();
    window.startLogging = true;
    Testing::desktop().clear();
    c.spoil(data);
    EXPECT_FALSE(Globals::InitializeLogDatabase());
    // Undone before the first ASSERT, and in time for the next case, whose openLog needs a usable
    // data folder.
    Globals::G_App_Parent = data;
    QDir(data + "/LogFileDB.rsd").removeRecursively();
    ASSERT_EQ(Testing::desktop().messages().size(), 1);
    EXPECT_TRUE(Testing::desktop().lastMessage().startsWith(c.messageStart))
        << Testing::desktop().lastMessage().toStdString();
    EXPECT_FALSE(G_Log_DB.isSet());
    EXPECT_EQ(window.startLogging, false);
  }
}

TEST_F(LogDb, FullDiskWhileCreatingEndsTheTransactionBeforeTheConnectionCloses) {
  {
    // No log is opened before this, because the watch restarts SQLite and allows no open
    // connection at its start or end. For the same reason its block closes before openLog is
    // called below.
    ClosedConnectionWatch watch;
    {
      Testing::DiskFull full(64);
      EXPECT_FALSE(Globals::InitializeLogDatabase());
    }
    // A rollback sent after the close would show up here as a misuse, though the call would still
    // return false. The list has to be read while the watch lives.
    EXPECT_EQ(watch.misuses(), QStringList());
  }
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_TRUE(Testing::desktop().lastMessage().startsWith(
      "Globals.InitializeLogDatabase: Log Database Creation Error: "))
      << Testing::desktop().lastMessage().toStdString();
  EXPECT_FALSE(G_Log_DB.isSet());
  EXPECT_EQ(window.startLogging, false);

  // With room on the disk again a log opens as usual.
  openLog();
  insertRow({{"Log_DB_Key", "0"}, {"Log_CALL", "K1ABC"}});
  EXPECT_EQ(rowCount(), 1);
}

namespace {

// Starts each test with three rows whose keys 0, 1 and 2 stand at list rows 1, 2 and 3. Their
// frequencies differ on purpose: one given, one empty, one not stored.
class DeleteRowTest : public LogStoreTestBase {
 protected:
  void SetUp() override {
    LogStoreTestBase::SetUp();
    openLog();
    insertRow({{"Log_DB_Key", "0"}, {"Log_CALL", "K1ABC"}, {"Log_QSO_DATE", "20240314"},
               {"Log_TIME_ON", "210509"}, {"Log_FREQ", "14.060500"}, {"Log_BAND", "20M"}});
    insertRow({{"Log_DB_Key", "1"}, {"Log_CALL", "W2XYZ"}, {"Log_QSO_DATE", "20240315"},
               {"Log_TIME_ON", "010203"}, {"Log_FREQ", ""}, {"Log_BAND", "40M"}});
    insertRow({{"Log_DB_Key", "2"}, {"Log_CALL", "N3Q"}, {"Log_QSO_DATE", "20240316"},
               {"Log_TIME_ON", "000000"}, {"Log_BAND", "80M"}});
    window.refillLogList();
    // Forgets the refill and any save state from the set-up, so the tests count only what
    // DeleteRow causes.
    window.refills = 0;
    window.saveLog.reset();
  }
};

}  // namespace

TEST_F(DeleteRowTest, ConfirmedDeleteRemovesTheRowAndMarksTheLogChanged) {
  struct Case {
    int row;
    bool entryOpen;
    const char* message;
    const char* gone;
  };
  // Both cases delete row 1: once K1ABC is gone and the list is refilled, W2XYZ has moved up into
  // its place. Its empty frequency makes the message name the band instead.
  const Case cases[] = {
      {1, false, "Delete: 3/14/2024 at 21:05:09Z with K1ABC on 14.060500 MHz ?", "K1ABC"},
      {1, true, "Delete: 3/15/2024 at 01:02:03Z with W2XYZ on 40M", "W2XYZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Globals::G_LogEntry_Window_Open = c.entryOpen;
    Globals::G_Log_DB_Changed = false;
    window.saveLog.reset();
    entry.saveLog.reset();
    const qint64 backups = Globals::BackupRequestCount();
    const qint64 before = rowCount();
    // The answer is the button's index: 0 is Delete, 1 is Cancel.
    Testing::desktop().answerCustom(0);
    Globals::DeleteRow(c.row);

    // Dialogs pile up over the cases, so the last one belongs to this deletion.
    const QList<Testing::Shown> dialogs = Testing::desktop().ofKind(Testing::Shown::Custom);
    ASSERT_FALSE(dialogs.isEmpty());
    const Platform::CustomDialog& d = dialogs.last().custom;
    EXPECT_EQ(d.title, "Delete Log Entry");
    EXPECT_EQ(d.message, c.message);
    EXPECT_EQ(d.explanation, "Press \"Delete\" to Delete or \"Cancel\" to Cancel");
    EXPECT_EQ(d.buttons, QStringList({"Delete", "Cancel"}));
    EXPECT_EQ(d.icon, Platform::Icon::Question);

    EXPECT_EQ(rowCount(), before - 1);
    for (const StoredRow& r : storedRows()) EXPECT_NE(r.at("Log_CALL"), c.gone);
    EXPECT_EQ(Globals::BackupRequestCount(), backups + 1);
    EXPECT_TRUE(Globals::G_Log_DB_Changed);
    EXPECT_EQ(window.saveLog, true);
    // An empty optional means the entry window was never told, which is required while it is
    // closed; false would not pass.
    EXPECT_EQ(entry.saveLog, c.entryOpen ? std::optional<bool>(true) : std::nullopt);
    EXPECT_EQ(window.rows.size(), before - 1);
  }
  EXPECT_EQ(window.refills, 2);
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(DeleteRowTest, CancelKeepsEverythingAndClearsTheSelection) {
  // Something has to be selected beforehand, or the count of 0 below would prove nothing.
  window.select({0, 2});
  const qint64 backups = Globals::BackupRequestCount();
  Testing::desktop().answerCustom(1);
  Globals::DeleteRow(3);
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"Log Entry Deletion Cancelled"});
  EXPECT_EQ(window.selectedCount(), 0);
  EXPECT_EQ(rowCount(), 3);
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
  EXPECT_FALSE(window.saveLog.has_value());
  EXPECT_EQ(Globals::BackupRequestCount(), backups);
  EXPECT_EQ(window.refills, 0);
}

TEST_F(DeleteRowTest, KeyStoredTwiceOrNotAtAllDeletesNothing) {
  insertRow({{"Log_DB_Key", "2"}, {"Log_CALL", "N3Q"}});  // key 2 now twice
  // DeleteRow finds the record by the key in the list row's first cell, so changing that cell
  // makes the list and the database disagree.
  window.rows[0].cells[0] = "2";
  Globals::DeleteRow(1);
  window.rows[0].cells[0] = "99";
  Globals::DeleteRow(1);
  window.rows[0].cells[0] = "abc";  // no number reads as key 0, which exists once...
  insertRow({{"Log_DB_Key", "0"}, {"Log_CALL", "DUP"}});  // ...and now twice
  Globals::DeleteRow(1);
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList({"Globals.DeleteRow: 2 Records found with Log_DB_Key = 2",
                         "Globals.DeleteRow: 0 Records found with Log_DB_Key = 99",
                         "Globals.DeleteRow: 2 Records found with Log_DB_Key = 0"}));
  EXPECT_EQ(rowCount(), 5);
  // The matches are counted before the question is asked, so no confirmation appears and no answer
  // had to be queued.
  EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::Custom).isEmpty());
}

TEST_F(DeleteRowTest, FailedDeleteIsReportedAndRolledBack) {
  // A trigger makes the delete fail inside its transaction.
  QSqlQuery q(G_Log_DB.db());
  // RAISE(ABORT) undoes the failing statement but leaves its transaction open, so DeleteRow has to
  // roll back itself.
  ASSERT_TRUE(q.exec("CREATE TRIGGER no_delete BEFORE DELETE ON Log_DB BEGIN "
                     "SELECT RAISE(ABORT, 'locked by test'); END"));
  Testing::desktop().answerCustom(0);
  Globals::DeleteRow(1);
  EXPECT_EQ(Testing::desktop().lastMessage(), "Globals.DeleteRow: Log Database Error: locked by test");
  EXPECT_EQ(rowCount(), 3);
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
  // No transaction is left open: a new one can begin.
  EXPECT_TRUE(q.exec("BEGIN TRANSACTION"));
  q.exec("ROLLBACK");
}
