#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <vector>

#include "logstore/backupworker.h"
#include "logstore/adifreader.h"
#include "logstore/adifwriter.h"
#include "logstore/logdb.h"
#include "logstore/logsource.h"
#include "logstore/recovery.h"
#include "settings/globals.h"
#include "support/disk_full.h"
#include "support/fake_desktop.h"
#include "support/held_folder.h"

using namespace Globals;

namespace {

struct Contact {
  qint64 key;
  QString call;
  QString date;
  QString time;
};

const QString kRecoveredLog = "Recovered-Log.adi";

// Writes a database file of the working database's kind holding `contacts`, on a connection of
// its own that is closed again.
void makeLogDatabase(const QString& path, const QList<Contact>& contacts) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "recovery-test-make");
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(LogDbCreateTableStatement())) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec(LogDbCreateIndexStatement()));
    db.transaction();
    ASSERT_TRUE(q.prepare("INSERT INTO Log_DB ( Log_DB_Key, Log_CALL, Log_QSO_DATE, Log_TIME_ON, "
                          "Log_BAND, Log_FREQ, Log_MODE ) VALUES (?, ?, ?, ?, '20M', '14.060000', "
                          "'CW')"));
    for (const Contact& c : contacts) {
      q.addBindValue(c.key);
      q.addBindValue(c.call);
      q.addBindValue(c.date);
      q.addBindValue(c.time);
      ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    ASSERT_TRUE(db.commit());
    db.close();
  }
  QSqlDatabase::removeDatabase("recovery-test-make");
}

// Writes a database whose Log_DB is a view with every column of a log, over a table that holds
// one contact.
void makeLogView(const QString& path) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "recovery-test-view");
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery q(db);
    QString table = LogDbCreateTableStatement();
    table.replace("Log_DB", "Hidden");
    table.replace("Hidden_Key", "Log_DB_Key");
    ASSERT_TRUE(q.exec(table)) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec("INSERT INTO Hidden ( Log_DB_Key, Log_CALL, Log_QSO_DATE, Log_TIME_ON ) "
                       "VALUES ( 0, 'VIEW1', '20240101', '000000' )"));
    ASSERT_TRUE(q.exec("CREATE VIEW Log_DB AS SELECT * FROM Hidden"));
    db.close();
  }
  QSqlDatabase::removeDatabase("recovery-test-view");
}

// The contacts of the open log, in key order.
QList<Contact> openLogContacts() {
  QList<Contact> out;
  QSqlQuery q(G_Log_DB.db());
  EXPECT_TRUE(q.exec("SELECT Log_DB_Key, Log_CALL, Log_QSO_DATE, Log_TIME_ON FROM Log_DB "
                     "ORDER BY Log_DB_Key"))
      << q.lastError().text().toStdString();
  while (q.next())
    out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                q.value(3).toString()});
  return out;
}

QStringList callsOf(const QList<Contact>& contacts) {
  QStringList calls;
  for (const Contact& c : contacts) calls.append(c.call);
  return calls;
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// The calls of the blocks of an ADIF file, in file order.
QStringList adifCalls(const QByteArray& adif) {
  QStringList calls;
  const QString text = QString::fromUtf8(adif);
  qsizetype at = 0;
  while ((at = text.indexOf("<CALL:", at)) >= 0) {
    const qsizetype close = text.indexOf('>', at);
    const int length = text.mid(at + 6, close - at - 6).toInt();
    calls.append(text.mid(close + 1, length));
    at = close;
  }
  return calls;
}

// The message after taking over a database that keeps no record of the log file it was filled
// from (made here by hand, or by an earlier version).
QString takeoverMessage() {
  return "A New ADIF Log File has been created using the Database from the previous session\n\n"
         " The Recovered Log File is: \n\n" +
         QDir::toNativeSeparators(DataFilePath(kRecoveredLog)) +
         "\n\nZORVA Tallyrun cannot tell which log file the database was read from, nor whether "
         "it was read whole: check the Recovered Log File before you save it over a log file.";
}

class Recovery : public ::testing::Test {
 protected:
  void SetUp() override {
    Testing::makeDataFolder();
    Testing::clock().now = Platform::utcDateTime(QDate(2024, 3, 14), QTime(21, 5, 9));
  }
  void TearDown() override {
    WaitForBackup();
    G_Log_DB.close();
  }

  // Opens a log "sprint.adi" whose working database holds `contacts`.
  void openLog(const QList<Contact>& contacts) {
    ASSERT_TRUE(InitializeLogDatabase());
    G_Log_File = Testing::homeDir() + "/sprint.adi";
    G_Log_File_Name = QDir::toNativeSeparators(G_Log_File);
    QSqlQuery q(G_Log_DB.db());
    for (const Contact& c : contacts) {
      q.prepare("INSERT INTO Log_DB ( Log_DB_Key, Log_CALL, Log_QSO_DATE, Log_TIME_ON, Log_BAND ) "
                "VALUES (?, ?, ?, ?, '20M')");
      q.addBindValue(c.key);
      q.addBindValue(c.call);
      q.addBindValue(c.date);
      q.addBindValue(c.time);
      ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    G_Log_DB_DB_Key = contacts.size();
  }

  // Leaves `contacts` in a working database as a previous run would, and points the start-up's
  // G_Log_DB_File at it.
  void leaveWorkingDatabase(const QList<Contact>& contacts) {
    G_Log_DB_File = DataFilePath(G_Log_DB_File_Name);
    makeLogDatabase(G_Log_DB_File, contacts);
  }

  // A backup copy of a database holding `contacts`, made the way the program makes them.
  QString makeBackupCopy(const QString& name, const QList<Contact>& contacts) {
    const QString source = Testing::homeDir() + "/source-" + name;
    makeLogDatabase(source, contacts);
    QDir().mkpath(DataFilePath("Backups"));
    const QString copy = DataFilePath("Backups/" + name);
    QString error;
    EXPECT_TRUE(Backup::CopyDatabase(source, copy, &error)) << error.toStdString();
    return copy;
  }
};

const QList<Contact> kThree = {
    {12, "K3LR", "20240315", "010000"},
    {5, "W1AW", "20240314", "235959"},
    {9, "N0AX", "20240315", "000000"},
};

}  // namespace

TEST_F(Recovery, TakeoverContinuesKeysAboveTheLargestAndWritesTheRecoveredLog) {
  struct Case { const char* what; QList<Contact> contacts; qint64 next; };
  const QList<Case> cases = {
      {"largest key 41", {{3, "W1AW", "20240314", "120000"}, {41, "K3LR", "20240314", "120100"},
                          {17, "N0AX", "20240314", "115900"}}, 42},
      {"empty table", {}, 0},
      {"only key 0", {{0, "W1AW", "20240314", "120000"}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    G_Log_DB.close();
    QFile::remove(DataFilePath(G_Log_DB_File_Name));
    QFile::remove(DataFilePath(kRecoveredLog));
    G_Log_File.clear();
    G_Log_File_Name.clear();
    Testing::desktop().clear();
    leaveWorkingDatabase(c.contacts);

    EXPECT_TRUE(RecoverLastLog());
    ASSERT_TRUE(G_Log_DB.isSet());
    EXPECT_EQ(G_Log_DB_DB_Key, c.next);
    EXPECT_FALSE(G_Log_DB_Changed);
    EXPECT_EQ(G_Log_File, DataFilePath(kRecoveredLog));
    EXPECT_EQ(G_Log_File_Name, QDir::toNativeSeparators(DataFilePath(kRecoveredLog)));
    EXPECT_EQ(Testing::desktop().messages(), QStringList{takeoverMessage()});
    // Taken over as it was: the same file, the same keys; and every contact in the file.
    EXPECT_EQ(G_Log_DB.db().databaseName(), G_Log_DB_File);
    EXPECT_EQ(openLogContacts().size(), c.contacts.size());
    EXPECT_EQ(adifCalls(readFile(G_Log_File)).size(), c.contacts.size());
  }
}

TEST_F(Recovery, TakeoverGivesTheWorkingDatabaseTheCallIndexOnce) {
  // A database left by an earlier version lacks the case-blind call index; one left by this
  // version has it already.
  for (const bool hadIndex : {false, true}) {
    SCOPED_TRACE(hadIndex ? "index already there" : "older database");
    G_Log_DB.close();
    QFile::remove(DataFilePath(G_Log_DB_File_Name));
    QFile::remove(DataFilePath(kRecoveredLog));
    G_Log_File.clear();
    G_Log_File_Name.clear();
    Testing::desktop().clear();
    leaveWorkingDatabase(kThree);
    if (hadIndex) {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "recovery-test-index");
      db.setDatabaseName(G_Log_DB_File);
      ASSERT_TRUE(db.open());
      ASSERT_TRUE(QSqlQuery(db).exec(LogDbCreateCallIndexStatement()));
      db.close();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase("recovery-test-index");
    }

    ASSERT_TRUE(RecoverLastLog());
    EXPECT_EQ(Testing::desktop().messages(), QStringList{takeoverMessage()});
    QSqlQuery q(G_Log_DB.db());
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                       "name = 'Log_Call_Index'") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // The search for the calls that begin with a text reads the index, not the whole table.
    ASSERT_TRUE(q.prepare("EXPLAIN QUERY PLAN SELECT Log_DB_Key FROM Log_DB WHERE Log_CALL LIKE ? "
                          "ESCAPE '\\' ORDER BY Log_QSO_DATE DESC, Log_TIME_ON DESC"));
    q.addBindValue(QStringLiteral("w1%"));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QString plan;
    while (q.next()) plan += q.value(3).toString() + "\n";
    EXPECT_TRUE(plan.contains("USING INDEX Log_Call_Index")) << plan.toStdString();
    EXPECT_EQ(openLogContacts().size(), kThree.size());
  }
}

TEST_F(Recovery, TakeoverRefusesAFileThatIsNotALogAndOpensNothing) {
  struct Case { const char* what; std::function<void(const QString&)> make; };
  const QList<Case> cases = {
      {"missing", [](const QString&) {}},
      {"not a database", [](const QString& p) { writeFile(p, QByteArray(4096, 'x')); }},
      {"another table", [](const QString& p) {
         QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
         db.setDatabaseName(p);
         ASSERT_TRUE(db.open());
         QSqlQuery(db).exec("CREATE TABLE Mbr ( Mbr_Call VarChar )");
         db.close();
         db = QSqlDatabase();
         QSqlDatabase::removeDatabase("other");
       }},
      {"a view named Log_DB", [](const QString& p) { makeLogView(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::desktop().clear();
    G_Log_DB_File = DataFilePath(G_Log_DB_File_Name);
    QFile::remove(G_Log_DB_File);
    c.make(G_Log_DB_File);
    EXPECT_FALSE(RecoverLastLog());
    ASSERT_EQ(Testing::desktop().messages().size(), 1);
    EXPECT_TRUE(Testing::desktop().lastMessage().startsWith(
        "Globals.RecoverLastLog: Database Creation Error: "));
    EXPECT_FALSE(G_Log_DB.isSet());
    EXPECT_TRUE(G_Log_File.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(DataFilePath(kRecoveredLog)));
  }
}

TEST_F(Recovery, AbnormalEndIsRecoveredWithEveryCommittedContact) {
  // A previous run logs 300 contacts, one committed transaction each, then dies by SIGKILL in
  // the middle of a transaction whose pages have already reached the file.
  const QString path = DataFilePath(G_Log_DB_File_Name);
  // Everything the dying run executes is prepared here, so the child only calls SQLite.
  const QByteArray file = QFile::encodeName(path);
  const QByteArray table = LogDbCreateTableStatement().toUtf8();
  std::vector<QByteArray> committed, unfinished;
  for (int i = 0; i < 300; ++i)
    committed.push_back(QString("BEGIN TRANSACTION; INSERT INTO Log_DB ( Log_DB_Key, Log_CALL, "
                                "Log_QSO_DATE, Log_TIME_ON, Log_BAND ) VALUES ( %1, 'K%1ABC', "
                                "'20240314', '%2', '20M' ); COMMIT;")
                            .arg(i)
                            .arg(100000 + i)
                            .toUtf8());
  for (int i = 0; i < 2000; ++i)
    unfinished.push_back(QString("INSERT INTO Log_DB ( Log_DB_Key, Log_CALL, Log_COMMENT ) "
                                 "VALUES ( %1, 'LOST%1', '%2' )")
                             .arg(1000 + i)
                             .arg(QString(200, 'x'))
                             .toUtf8());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.constData(), &db) != SQLITE_OK) _exit(2);
    sqlite3_exec(db, table.constData(), nullptr, nullptr, nullptr);
    // Committed data outlives a killed process without waiting for the disk.
    sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    for (const QByteArray& sql : committed)
      if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
    // A tiny page cache makes the unfinished transaction spill into the database file.
    sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN TRANSACTION;", nullptr, nullptr, nullptr);
    for (const QByteArray& sql : unfinished)
      sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  ASSERT_TRUE(QFileInfo::exists(path + "-journal")) << "the killed run left no journal";

  // The next start-up finds the working database and the user chooses to recover it.
  G_Log_DB_File = DataFilePath(G_Log_DB_File_Name);
  ASSERT_TRUE(QFileInfo::exists(G_Log_DB_File));
  ASSERT_TRUE(RecoverLastLog());
  EXPECT_EQ(Testing::desktop().messages(), QStringList{takeoverMessage()});
  EXPECT_EQ(G_Log_DB_DB_Key, 300);

  QStringList expected;
  for (int i = 0; i < 300; ++i) expected.append(QString("K%1ABC").arg(i));
  EXPECT_EQ(adifCalls(readFile(DataFilePath(kRecoveredLog))), expected);
  EXPECT_EQ(callsOf(openLogContacts()), expected);
}

TEST_F(Recovery, RecoveryFromABackupCopyRenumbersKeysInDateAndTimeOrder) {
  openLog({{0, "OLD1", "20240101", "000000"}});
  const QString copy = makeBackupCopy("sprint.adi on 2024-03-15 at 01.00.00Z.rsd", kThree);
  const QByteArray copyBytes = readFile(copy);

  Testing::desktop().answerOpenFile(copy);
  EXPECT_TRUE(RecoverFromBackup());
  const QList<Testing::Shown> dialogs = Testing::desktop().ofKind(Testing::Shown::OpenFile);
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_EQ(dialogs[0].file.title, "Recover ADIF From Backup Database File");
  EXPECT_EQ(dialogs[0].file.buttonCaption, "Open");
  EXPECT_TRUE(dialogs[0].file.filter.contains("*.rsd"));
  // Where the copies are, although no backup has been asked for yet in this run.
  EXPECT_EQ(dialogs[0].file.folder, DataFilePath("Backups"));

  const QList<Contact> rows = openLogContacts();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(callsOf(rows), QStringList({"W1AW", "N0AX", "K3LR"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[i].key, i);
  EXPECT_EQ(G_Log_DB_DB_Key, 3);
  EXPECT_EQ(G_Log_File, DataFilePath(kRecoveredLog));
  EXPECT_EQ(G_Log_DB.db().databaseName(), DataFilePath(G_Log_DB_File_Name));
  EXPECT_FALSE(G_Log_DB_Changed);
  EXPECT_EQ(adifCalls(readFile(DataFilePath(kRecoveredLog))), QStringList({"W1AW", "N0AX", "K3LR"}));
  EXPECT_EQ(readFile(copy), copyBytes);  // the copy was only read
  // The reader's caution about the reserved name, and not the takeover's message.
  ASSERT_EQ(Testing::desktop().ofKind(Testing::Shown::Message).size(), 1);
  EXPECT_EQ(Testing::desktop().ofKind(Testing::Shown::Message)[0].title,
            "Warning: Recovered Log File");

  // A second recovery keeps the first recovered file and writes the next free name, which it
  // names; it starts in "Backups" again.
  WaitForBackup();
  const QByteArray first = readFile(DataFilePath(kRecoveredLog));
  const QString second = makeBackupCopy("second.rsd", {{7, "VE3XYZ", "20240316", "120000"}});
  Testing::desktop().clear();
  Testing::desktop().answerOpenFile(second);
  EXPECT_TRUE(RecoverFromBackup());
  EXPECT_EQ(Testing::desktop().ofKind(Testing::Shown::OpenFile)[0].file.folder,
            DataFilePath("Backups"));
  const QString numbered = DataFilePath("Recovered-Log 2.adi");
  EXPECT_EQ(readFile(DataFilePath(kRecoveredLog)), first);
  EXPECT_EQ(adifCalls(readFile(numbered)), QStringList{"VE3XYZ"});
  EXPECT_EQ(G_Log_File, numbered);
  EXPECT_EQ(callsOf(openLogContacts()), QStringList{"VE3XYZ"});
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"Recovered-Log.adi already exists and has been kept.\n\n The Recovered "
                        "Log File is: \n\n" + QDir::toNativeSeparators(numbered)});
}

TEST_F(Recovery, ACopyThatIsNotALogIsRefusedAndTheOpenLogStays) {
  struct Case { const char* what; std::function<QString()> make; };
  const QList<Case> cases = {
      {"another table", [] {
         const QString p = Testing::homeDir() + "/roster.rsd";
         {
           QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
           db.setDatabaseName(p);
           EXPECT_TRUE(db.open());
           QSqlQuery(db).exec("CREATE TABLE Mbr ( Mbr_Call VarChar )");
           db.close();
         }
         QSqlDatabase::removeDatabase("other");
         return p;
       }},
      {"Log_DB without Log_CALL", [] {
         const QString p = Testing::homeDir() + "/nocall.rsd";
         {
           QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
           db.setDatabaseName(p);
           EXPECT_TRUE(db.open());
           QSqlQuery(db).exec("CREATE TABLE Log_DB ( Log_DB_Key integer, Log_BAND VarChar )");
           db.close();
         }
         QSqlDatabase::removeDatabase("other");
         return p;
       }},
      {"not a database", [] {
         const QString p = Testing::homeDir() + "/text.rsd";
         writeFile(p, "<EOH>\n<CALL:4>FAKE<EOR>\n");
         return p;
       }},
      {"missing file", [] { return Testing::homeDir() + "/gone.rsd"; }},
      {"a view named Log_DB", [] {
         const QString p = Testing::homeDir() + "/view.rsd";
         makeLogView(p);
         return p;
       }},
  };
  openLog({{0, "KEEP1", "20240101", "000000"}, {1, "KEEP2", "20240101", "000100"}});
  G_Log_DB_DB_Key = 2;
  const QString connection = G_Log_DB.connectionName();
  const QString logFile = G_Log_File;
  // An earlier recovered log must never be loaded in place of the refused copy.
  writeFile(DataFilePath(kRecoveredLog), "stale\n<EOH>\n<CALL:5>STALE<EOR>\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::desktop().clear();
    Testing::desktop().answerOpenFile(c.make());
    EXPECT_FALSE(RecoverFromBackup());
    ASSERT_EQ(Testing::desktop().messages().size(), 1);
    EXPECT_TRUE(Testing::desktop().lastMessage().startsWith("Main.ToolsRecoverFromBackup: "))
        << Testing::desktop().lastMessage().toStdString();
    EXPECT_EQ(G_Log_DB.connectionName(), connection);
    EXPECT_EQ(callsOf(openLogContacts()), QStringList({"KEEP1", "KEEP2"}));
    EXPECT_EQ(G_Log_File, logFile);
    EXPECT_EQ(G_Log_DB_DB_Key, 2);
    EXPECT_EQ(readFile(DataFilePath(kRecoveredLog)), "stale\n<EOH>\n<CALL:5>STALE<EOR>\n");
  }
}

TEST_F(Recovery, FailedWriteOfTheRecoveredLogKeepsTheContacts) {
  // From a backup copy, the disk full: reported, and the open log is left exactly as it was.
  openLog({{0, "KEEP1", "20240101", "000000"}});
  const QString connection = G_Log_DB.connectionName();
  const QString logFile = G_Log_File;
  const QString copy = makeBackupCopy("copy.rsd", kThree);
  Testing::desktop().answerOpenFile(copy);
  {
    Testing::DiskFull full;
    EXPECT_FALSE(RecoverFromBackup());
  }
  EXPECT_FALSE(QFileInfo::exists(DataFilePath(kRecoveredLog)));
  EXPECT_FALSE(Testing::desktop().messages().isEmpty());
  EXPECT_EQ(G_Log_DB.connectionName(), connection);
  EXPECT_EQ(G_Log_File, logFile);
  EXPECT_EQ(callsOf(openLogContacts()), QStringList{"KEEP1"});
  for (const Testing::Shown& shown : Testing::desktop().shown())
    EXPECT_NE(shown.title, "Warning: Recovered Log File");  // nothing was loaded

  // After an abnormal end: reported; the taken-over database stays open and counts as unsaved.
  G_Log_DB.close();
  QFile::remove(DataFilePath(G_Log_DB_File_Name));
  G_Log_File.clear();
  G_Log_File_Name.clear();
  Testing::desktop().clear();
  leaveWorkingDatabase(kThree);
  {
    Testing::DiskFull full;
    EXPECT_FALSE(RecoverLastLog());
  }
  EXPECT_FALSE(QFileInfo::exists(DataFilePath(kRecoveredLog)));
  EXPECT_FALSE(Testing::desktop().messages().isEmpty());
  EXPECT_FALSE(Testing::desktop().messages().contains(takeoverMessage()));
  ASSERT_TRUE(G_Log_DB.isSet());
  EXPECT_TRUE(G_Log_DB_Changed);
  EXPECT_EQ(G_Log_DB_DB_Key, 13);
  EXPECT_EQ(openLogContacts().size(), 3);
  EXPECT_TRUE(QFileInfo(DataFilePath(G_Log_DB_File_Name)).isFile());
}

TEST_F(Recovery, ChangedLogIsSavedFirstAndCancelLeavesTheOpenLog) {
  openLog({{0, "KEEP1", "20240101", "000000"}});
  G_Log_DB_Changed = true;
  Testing::desktop().answerOpenFile("");
  EXPECT_FALSE(RecoverFromBackup());
  EXPECT_FALSE(G_Log_DB_Changed);
  EXPECT_EQ(adifCalls(readFile(G_Log_File)), QStringList{"KEEP1"});
  EXPECT_EQ(G_Log_File, Testing::homeDir() + "/sprint.adi");
  EXPECT_EQ(callsOf(openLogContacts()), QStringList{"KEEP1"});
  EXPECT_FALSE(QFileInfo::exists(DataFilePath(kRecoveredLog)));
}

TEST_F(Recovery, ChangedLogThatCannotBeSavedStopsTheCommand) {
  openLog({{0, "KEEP1", "20240101", "000000"}});
  ASSERT_TRUE(QDir().mkpath(G_Log_File));  // a folder in the way of the log file
  G_Log_DB_Changed = true;
  EXPECT_FALSE(RecoverFromBackup());
  EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::OpenFile).isEmpty());
  EXPECT_TRUE(G_Log_DB_Changed);
  EXPECT_EQ(callsOf(openLogContacts()), QStringList{"KEEP1"});
}

// The working log says which file it holds whole and whether it changed since, in the
// transactions that fill, change and save it: a filling that stops records nothing; every kind of
// change marks the file; a save records the file written, unchanged.
TEST_F(Recovery, TheWorkingLogSaysWhichFileItHoldsAndWhetherItChangedSince) {
  const QString log = Testing::homeDir() + "/field day.adi";
  const QString other = Testing::homeDir() + "/other.adi";
  const QByteArray adif =
      "<EOH>\n<CALL:4>W1AW<QSO_DATE:8>20240314<TIME_ON:6>120000<BAND:3>20M<EOR>\n"
      "<CALL:4>K3LR<QSO_DATE:8>20240314<TIME_ON:6>120100<BAND:3>20M<EOR>\n";
  writeFile(other, "<EOH>\n<CALL:4>N0AX<QSO_DATE:8>20240315<TIME_ON:6>120000<BAND:3>20M<EOR>\n");
  const auto source = [] { return ReadLogSource(G_Log_DB.db()); };
  using State = LogSource::State;

  const auto run = [](const char* sql) { ASSERT_TRUE(QSqlQuery(G_Log_DB.db()).exec(sql)); };
  struct Case {
    const char* what;
    std::function<void()> change;
    bool changes;
  };
  const QList<Case> cases = {
      {"nothing", [] {}, false},
      {"a contact stored",
       [&] { run("INSERT INTO Log_DB ( Log_DB_Key, Log_CALL ) VALUES ( 9, 'N5XX' )"); }, true},
      {"a contact changed",
       [&] { run("UPDATE Log_DB SET Log_NAME = 'Hiram' WHERE Log_CALL = 'W1AW'"); }, true},
      {"a contact deleted", [&] { run("DELETE FROM Log_DB WHERE Log_CALL = 'K3LR'"); }, true},
      {"a log merged in", [&] { ASSERT_TRUE(LoadLogFile(other, true)); }, true},
  };
  writeFile(log, adif);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made, not yet filled.
    ASSERT_TRUE(InitializeLogDatabase());
    EXPECT_EQ(source().state, State::Unfinished);
    ASSERT_TRUE(LoadLogFile(log, false));
    EXPECT_EQ(source().state, State::Filled);
    EXPECT_EQ(source().file, log);
    c.change();
    EXPECT_EQ(source().changedSince, c.changes);
    // A change that is rolled back leaves no mark.
    if (!c.changes) {
      QSqlDatabase db = G_Log_DB.db();
      ASSERT_TRUE(db.transaction());
      ASSERT_TRUE(QSqlQuery(db).exec("DELETE FROM Log_DB"));
      ASSERT_TRUE(db.rollback());
      EXPECT_FALSE(source().changedSince);
    }
    // Saved under another name: that file is the one held whole, unchanged since.
    G_Log_File = Testing::homeDir() + "/saved.adi";
    G_Log_File_Name = G_Log_File;
    ASSERT_TRUE(SaveLogFile());
    EXPECT_EQ(source().file, G_Log_File);
    EXPECT_FALSE(source().changedSince);
    QFile::remove(G_Log_File);
  }
}

// After File > New the working log records nothing yet; when the record of the file then written
// cannot be written (the data folder's disk full), the record rides along with the next change of
// the log, in its transaction: a recovery never reads the log as one whose filling did not
// finish while it holds contacts logged after the save.
TEST_F(Recovery, ARecordOfAFileWrittenThatCannotBeWrittenComesWithTheNextChange) {
  using namespace std::chrono_literals;
  {
    // The working database is opened through the layer that lets a test fill the disk.
    Testing::HeldFolder layer(G_App_Parent, 20s, Testing::HeldFolder::Fault::Full);
    layer.release();
    ASSERT_TRUE(InitializeLogDatabase());
  }
  const auto source = [] { return ReadLogSource(G_Log_DB.db()); };
  G_Log_File = Testing::homeDir() + "/new log.adi";
  G_Log_File_Name = QDir::toNativeSeparators(G_Log_File);
  {
    Testing::HeldFolder full(G_App_Parent, 20s, Testing::HeldFolder::Fault::Full);
    ASSERT_TRUE(SaveLogFile());
    EXPECT_TRUE(QFileInfo(G_Log_File).isFile());
  }
  // Nothing is said: the record comes with the next change, the first moment it can matter.
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  // Nothing was logged since: what the log says holds as it did before the save.
  EXPECT_EQ(source().state, LogSource::State::Unfinished);

  // A change that is rolled back takes the record back with it.
  QSqlQuery q(G_Log_DB.db());
  ASSERT_TRUE(G_Log_DB.db().transaction());
  ASSERT_TRUE(q.exec("INSERT INTO Log_DB ( Log_DB_Key, Log_CALL ) VALUES ( 0, 'K3LR' )"));
  ASSERT_TRUE(G_Log_DB.db().rollback());
  EXPECT_EQ(source().state, LogSource::State::Unfinished);

  ASSERT_TRUE(q.exec("INSERT INTO Log_DB ( Log_DB_Key, Log_CALL ) VALUES ( 0, 'W1AW' )"))
      << q.lastError().text().toStdString();
  EXPECT_EQ(source().state, LogSource::State::Filled);
  EXPECT_EQ(source().file, G_Log_File);
  EXPECT_TRUE(source().changedSince);
  // Once written, the record is not written again by later changes.
  ASSERT_TRUE(q.exec("DELETE FROM Log_Source"));
  ASSERT_TRUE(q.exec("INSERT INTO Log_DB ( Log_DB_Key, Log_CALL ) VALUES ( 1, 'N0AX' )"));
  EXPECT_EQ(source().state, LogSource::State::Unfinished);
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST(RecoveryColumns, ALogNeedsTheColumnsTheWriterReads) {
  QStringList all;
  for (const char* c : LogDbColumns) all.append(c);
  EXPECT_TRUE(MissingLogColumns(all, true).isEmpty());
  // The five columns older logs may lack, and the three never written, are not required...
  QStringList older = all;
  for (const char* c : {"Log_OPERATOR", "Log_QSL_RCVD", "Log_QSL_SENT", "Log_STATION_CALLSIGN",
                        "Log_TIME_OFF", "Log_SPC", "Log_Mbr_QSO"})
    older.removeAll(c);
  EXPECT_TRUE(MissingLogColumns(older, true).isEmpty());
  // ...except the key, for a takeover; names are compared without letter case.
  older.removeAll("Log_DB_Key");
  EXPECT_TRUE(MissingLogColumns(older, false).isEmpty());
  EXPECT_EQ(MissingLogColumns(older, true), QStringList{"Log_DB_Key"});
  QStringList lower;
  for (const QString& c : all) lower.append(c.toLower());
  EXPECT_TRUE(MissingLogColumns(lower, true).isEmpty());
  EXPECT_EQ(MissingLogColumns({"Log_DB_Key", "Log_CALL"}, false).size(), 17);
}
