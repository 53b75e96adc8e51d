#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <future>

#include "logstore/adifreader.h"
#include "logstore/adifwriter.h"
#include "logstore/backupworker.h"
#include "logstore/logdb.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"

using namespace Globals;

namespace {

// A small database of the working database's kind: a Log_DB table with `rows` contacts keyed
// 0 .. rows-1. Returns the Qt connection name (left open for further writes).
QString makeDatabase(const QString& path, int rows, const QString& connection = "backup-test") {
  QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
  db.setDatabaseName(path);
  EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
  QSqlQuery q(db);
  EXPECT_TRUE(q.exec("CREATE TABLE Log_DB ( Log_DB_Key integer, Log_CALL VarChar, "
                     "Log_QSO_DATE VarChar, Log_TIME_ON VarChar )"));
  db.transaction();
  q.prepare("INSERT INTO Log_DB VALUES (?, ?, ?, ?)");
  for (int i = 0; i < rows; ++i) {
    q.addBindValue(i);
    q.addBindValue(QString("K%1ABC").arg(i));
    q.addBindValue("20240314");
    q.addBindValue(QString("%1").arg(i % 240000, 6, 10, QChar('0')));
    EXPECT_TRUE(q.exec());
  }
  EXPECT_TRUE(db.commit());
  return connection;
}

void closeDatabase(const QString& connection) {
  { QSqlDatabase::database(connection, false).close(); }
  QSqlDatabase::removeDatabase(connection);
}

// Reads a copy back on its own connection: its rows as (key, call), ordered by key, and whether
// SQLite finds the file sound.
struct CopyContents {
  bool opened = false;
  bool sound = false;
  QList<QPair<qint64, QString>> rows;
};
CopyContents readCopy(const QString& path) {
  CopyContents c;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "backup-test-read");
    db.setDatabaseName(path);
    db.setConnectOptions("QSQLITE_OPEN_READONLY");
    c.opened = QFileInfo(path).isFile() && db.open();
    if (c.opened) {
      QSqlQuery q(db);
      c.sound = q.exec("PRAGMA integrity_check") && q.next() && q.value(0).toString() == "ok";
      q.finish();
      if (q.exec("SELECT Log_DB_Key, Log_CALL FROM Log_DB ORDER BY Log_DB_Key"))
        while (q.next()) c.rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    }
    db.close();
  }
  QSqlDatabase::removeDatabase("backup-test-read");
  return c;
}

QStringList backupNames() {
  return QDir(DataFilePath("Backups"))
      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Makes a file whose creation time (or modification time, where the file system keeps no
// creation time) is strictly later than `after`, by waiting for the file system's clock to move.
void makeFileAfter(const QString& path, const QDateTime& after) {
  for (int attempt = 0; attempt < 100000; ++attempt) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const QList<Backup::FolderItem> items = Backup::ListFolder(QFileInfo(path).absolutePath());
    for (const Backup::FolderItem& item : items)
      if (item.path == QFileInfo(path).absoluteFilePath() && item.created > after) return;
    QFile::remove(path);
  }
  FAIL() << "the file system clock did not move";
}

QDateTime createdTime(const QString& path) {
  for (const Backup::FolderItem& item : Backup::ListFolder(QFileInfo(path).absolutePath()))
    if (item.path == QFileInfo(path).absoluteFilePath()) return item.created;
  return {};
}

class BackupCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    Testing::makeDataFolder();
    G_Log_File = Testing::homeDir() + "/logs/sprint.adi";
    G_Log_DB_File = DataFilePath(G_Log_DB_File_Name);
    Testing::clock().now = QDateTime(QDate(2024, 3, 14), QTime(21, 5, 9), Qt::UTC);
  }
  void TearDown() override {
    Backup::SetWorkerStartHook({});
    WaitForBackup();
    for (const QString& c : QSqlDatabase::connectionNames()) closeDatabase(c);
  }
  // Requests one copy and waits for it.
  void backupNow() {
    RequestBackupCopy();
    WaitForBackup();
  }
};

}  // namespace

TEST(BackupNames, CopyNameCarriesTheLogNameAndTheMoment) {
  struct Case { const char* log; QDateTime at; const char* name; };
  const Case cases[] = {
      {"sprint.adi", QDateTime(QDate(2024, 3, 14), QTime(21, 5, 9), Qt::UTC),
       "sprint.adi on 2024-03-14 at 21.05.09Z.rsd"},
      {"Recovered-Log.adi", QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0), Qt::UTC),
       "Recovered-Log.adi on 2026-01-02 at 00.00.00Z.rsd"},
      {"my log", QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59), Qt::UTC),
       "my log on 2025-12-31 at 23.59.59Z.rsd"},
  };
  for (const Case& c : cases) EXPECT_EQ(Backup::CopyName(c.log, c.at), c.name);
}

TEST_F(BackupCopies, FirstRequestMakesTheFolderAndACopyWithEveryRowAndKey) {
  const QString conn = makeDatabase(G_Log_DB_File, 3);
  ASSERT_FALSE(QFileInfo::exists(DataFilePath("Backups")));
  backupNow();
  EXPECT_EQ(G_Backup_Dir, DataFilePath("Backups"));
  // One item: no journal or unfinished file is left beside the copy.
  ASSERT_EQ(backupNames(), QStringList{"sprint.adi on 2024-03-14 at 21.05.09Z.rsd"});
  const CopyContents copy = readCopy(DataFilePath("Backups/" + backupNames()[0]));
  ASSERT_TRUE(copy.opened);
  EXPECT_TRUE(copy.sound);
  const QList<QPair<qint64, QString>> expected{{0, "K0ABC"}, {1, "K1ABC"}, {2, "K2ABC"}};
  EXPECT_EQ(copy.rows, expected);
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
  closeDatabase(conn);
}

TEST_F(BackupCopies, NameFollowsTheClockCorrection) {
  makeDatabase(G_Log_DB_File, 1);
  struct Case { double correction; const char* name; };
  const Case cases[] = {
      {1.0, "sprint.adi on 2024-03-14 at 22.05.09Z.rsd"},
      {-2.5, "sprint.adi on 2024-03-14 at 18.35.09Z.rsd"},
      {3.0, "sprint.adi on 2024-03-15 at 00.05.09Z.rsd"},
  };
  for (const Case& c : cases) {
    G_GMT_Correction = c.correction;
    backupNow();
    EXPECT_TRUE(backupNames().contains(c.name)) << c.name << " in " << backupNames().join(" | ").toStdString();
  }
  EXPECT_EQ(backupNames().size(), 3);
}

TEST_F(BackupCopies, FileInTheWayIsReportedOnceAndNoCopyIsMade) {
  makeDatabase(G_Log_DB_File, 1);
  QFile blocker(DataFilePath("Backups"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  backupNow();
  backupNow();
  backupNow();
  const QString expected = "Critcal Error: Unable to create Log Backup Folder\n" +
                           QDir::toNativeSeparators(DataFilePath("Backups")) +
                           "\nYou may already have a file by that name that shouod be deleted";
  EXPECT_EQ(Testing::desktop().messages(), QStringList{expected});
  EXPECT_TRUE(G_Backup_Dir.isEmpty());
  EXPECT_TRUE(QFileInfo(DataFilePath("Backups")).isFile());
  // Removing the file during the run does not bring the copies back for this run.
  QFile::remove(DataFilePath("Backups"));
  backupNow();
  EXPECT_FALSE(QFileInfo::exists(DataFilePath("Backups")));
}

TEST_F(BackupCopies, NothingIsCopiedWithoutALogFileOrWorkingDatabase) {
  makeDatabase(G_Log_DB_File, 1);
  G_Log_File.clear();
  backupNow();
  EXPECT_TRUE(QFileInfo(DataFilePath("Backups")).isDir());
  EXPECT_TRUE(backupNames().isEmpty());
  // A working database file that is named but missing is not created by the copy.
  G_Log_File = "/x/sprint.adi";
  G_Log_DB_File = DataFilePath("missing.rsd");
  backupNow();
  EXPECT_TRUE(backupNames().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(G_Log_DB_File));
}

TEST_F(BackupCopies, RequestWhileACopyRunsIsDroppedNotQueued) {
  makeDatabase(G_Log_DB_File, 2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> started;
  bool first = true;
  Backup::SetWorkerStartHook([&, released]() {
    if (first) {
      first = false;
      started.set_value();
      released.wait();
    }
  });
  RequestBackupCopy();
  started.get_future().wait();
  ASSERT_TRUE(BackupRunning());

  // The worker took its values when the copy was requested: changing them now changes nothing.
  const QString firstLog = G_Log_File;
  G_Log_File = Testing::homeDir() + "/other.adi";
  Testing::clock().now = Testing::clock().now.addSecs(10);
  RequestBackupCopy();  // dropped
  G_Log_File = firstLog;
  release.set_value();
  WaitForBackup();
  EXPECT_FALSE(BackupRunning());
  EXPECT_EQ(backupNames(), QStringList{"sprint.adi on 2024-03-14 at 21.05.09Z.rsd"});

  // The next request after the copy ended makes the next copy; the dropped one never comes.
  Testing::clock().now = Testing::clock().now.addSecs(10);
  backupNow();
  EXPECT_EQ(backupNames(), QStringList({"sprint.adi on 2024-03-14 at 21.05.09Z.rsd",
                                        "sprint.adi on 2024-03-14 at 21.05.29Z.rsd"}));
}

TEST_F(BackupCopies, CopyTakenWhileRowsAreWrittenHoldsEveryCommittedRow) {
  // A database large enough that the copy takes a while, and a writer that keeps committing
  // batches of ten rows on the GUI thread's connection until the copy is done.
  const int initial = 20000;
  const QString conn = makeDatabase(G_Log_DB_File, initial);
  QSqlDatabase db = QSqlDatabase::database(conn);
  QSqlQuery q(db);
  std::promise<void> started;
  std::shared_future<void> go = started.get_future().share();
  Backup::SetWorkerStartHook([&started]() { started.set_value(); });
  RequestBackupCopy();
  go.wait();
  int key = initial;
  int batches = 0;
  // Writes while the copy runs (at least one batch, so the copy never sees a still source).
  do {
    ASSERT_TRUE(db.transaction());
    q.prepare("INSERT INTO Log_DB VALUES (?, ?, '20240314', '120000')");
    for (int i = 0; i < 10; ++i, ++key) {
      q.addBindValue(key);
      q.addBindValue(QString("K%1ABC").arg(key));
      ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    ASSERT_TRUE(db.commit()) << db.lastError().text().toStdString();
    ++batches;
  } while (BackupRunning() && batches < 100000);
  WaitForBackup();

  ASSERT_EQ(backupNames().size(), 1);
  const CopyContents copy = readCopy(DataFilePath("Backups/" + backupNames()[0]));
  ASSERT_TRUE(copy.opened);
  EXPECT_TRUE(copy.sound);
  // Every row committed before the copy was asked for, and whole batches only.
  ASSERT_GE(copy.rows.size(), initial);
  EXPECT_EQ((copy.rows.size() - initial) % 10, 0);
  for (int i = 0; i < copy.rows.size(); ++i) {
    ASSERT_EQ(copy.rows[i].first, i);
    ASSERT_EQ(copy.rows[i].second, QString("K%1ABC").arg(i));
  }
}

TEST_F(BackupCopies, LoadingALogLeavesACopyOfItsWorkingDatabase) {
  // The log store's own requests reach the worker: the reader asks for a copy after a load.
  const QString log = Testing::homeDir() + "/field-day.adi";
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("log\n<EOH>\n<CALL:4>W1AW<QSO_DATE:8>20240314<TIME_ON:6>120000<BAND:3>20M<EOR>\n"
             "<CALL:4>K3LR<QSO_DATE:8>20240314<TIME_ON:6>120100<BAND:3>40M<EOR>\n");
  file.close();
  ASSERT_TRUE(InitializeLogDatabase());
  G_Log_File = log;
  G_Log_File_Name = QDir::toNativeSeparators(log);
  ASSERT_TRUE(LoadLogFile(log, false));
  WaitForBackup();
  ASSERT_EQ(backupNames(), QStringList{"field-day.adi on 2024-03-14 at 21.05.09Z.rsd"});
  const CopyContents copy = readCopy(DataFilePath("Backups/" + backupNames()[0]));
  EXPECT_TRUE(copy.sound);
  const QList<QPair<qint64, QString>> expected{{0, "W1AW"}, {1, "K3LR"}};
  EXPECT_EQ(copy.rows, expected);
  // Saving a log without unsaved changes asks for no copy.
  Testing::clock().now = Testing::clock().now.addSecs(5);
  ASSERT_TRUE(SaveLogFile());
  WaitForBackup();
  EXPECT_EQ(backupNames().size(), 1);
}

TEST_F(BackupCopies, FiftyFirstItemRemovesExactlyTheOldest) {
  makeDatabase(G_Log_DB_File, 1);
  QDir().mkpath(DataFilePath("Backups"));
  // The oldest item sorts last by name, so only its age can make it the one removed.
  const QString oldest = DataFilePath("Backups/zz-oldest.rsd");
  QFile f(oldest);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  makeFileAfter(DataFilePath("Backups/a-000.rsd"), createdTime(oldest));
  for (int i = 1; i < 49; ++i) {
    QFile other(DataFilePath(QString("Backups/a-%1.rsd").arg(i, 3, 10, QChar('0'))));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  }
  ASSERT_EQ(backupNames().size(), 50);

  backupNow();
  const QStringList names = backupNames();
  EXPECT_EQ(names.size(), 50);
  EXPECT_FALSE(names.contains("zz-oldest.rsd"));
  EXPECT_TRUE(names.contains("sprint.adi on 2024-03-14 at 21.05.09Z.rsd"));
  EXPECT_TRUE(names.contains("a-000.rsd"));

  // With exactly 50 items nothing more goes: the next copy again removes one.
  Testing::clock().now = Testing::clock().now.addSecs(1);
  backupNow();
  EXPECT_EQ(backupNames().size(), 50);
  EXPECT_TRUE(backupNames().contains("sprint.adi on 2024-03-14 at 21.05.10Z.rsd"));
  EXPECT_TRUE(backupNames().contains("sprint.adi on 2024-03-14 at 21.05.09Z.rsd"));
}

TEST_F(BackupCopies, TrimmingNeverRemovesFoldersOrGoesThroughLinks) {
  makeDatabase(G_Log_DB_File, 1);
  const QString dir = DataFilePath("Backups");
  QDir().mkpath(dir);
  // The two oldest items: an empty sub-folder and a link to a file outside the folder.
  ASSERT_TRUE(QDir(dir).mkdir("old-folder"));
  const QString outside = Testing::homeDir() + "/precious.adi";
  QFile target(outside);
  ASSERT_TRUE(target.open(QIODevice::WriteOnly));
  target.write("keep me");
  target.close();
  ASSERT_TRUE(QFile::link(outside, dir + "/old-link.rsd"));
  makeFileAfter(dir + "/file-000.rsd", std::max(createdTime(dir + "/old-folder"),
                                               createdTime(dir + "/old-link.rsd")));
  for (int i = 1; i < 48; ++i) {
    QFile other(dir + QString("/file-%1.rsd").arg(i, 3, 10, QChar('0')));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  }
  ASSERT_EQ(backupNames().size(), 50);

  backupNow();
  const QStringList names = backupNames();
  EXPECT_EQ(names.size(), 50);
  EXPECT_TRUE(names.contains("old-folder"));
  EXPECT_TRUE(names.contains("old-link.rsd"));
  EXPECT_FALSE(names.contains("file-000.rsd"));  // the oldest regular file went instead
  QFile check(outside);
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  EXPECT_EQ(check.readAll(), QByteArray("keep me"));
}

TEST_F(BackupCopies, TrimmingEndsWhenTooFewItemsMayBeDeleted) {
  const QString dir = DataFilePath("Backups");
  for (int i = 0; i < 5; ++i) QDir(dir).mkpath(QString("sub-%1").arg(i));
  QFile file(dir + "/only-file.rsd");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // Limit 2 over six items: only the one regular file may go, and the trimming then ends.
  EXPECT_EQ(Backup::TrimFolder(dir, 2), 1);
  EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 5);
  EXPECT_EQ(Backup::TrimFolder(dir, 2), 0);
}

TEST(BackupTrimOrder, ChoosesTheOldestRemovableItemsInAgeOrder) {
  const QDateTime t0(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
  auto item = [&](int minutes, bool removable) {
    return Backup::FolderItem{QString::number(minutes), t0.addSecs(60 * minutes), removable};
  };
  struct Case {
    const char* what;
    QList<Backup::FolderItem> items;
    int limit;
    QList<int> chosen;
  };
  const QList<Case> cases = {
      {"at the limit nothing goes", {item(3, true), item(1, true)}, 2, {}},
      {"one above the limit: the oldest", {item(3, true), item(1, true), item(2, true)}, 2, {1}},
      {"two above: the two oldest, oldest first", {item(5, true), item(1, true), item(9, true),
                                                   item(2, true)}, 2, {1, 3}},
      {"equal times: the first in the folder's order", {item(4, true), item(1, true),
                                                        item(1, true)}, 2, {1}},
      {"folders and links are passed over", {item(1, false), item(2, false), item(3, true),
                                            item(4, true)}, 3, {2}},
      {"too few removable items: only those", {item(1, false), item(2, true), item(3, false)}, 1,
       {1}},
  };
  for (const Case& c : cases) EXPECT_EQ(Backup::ChooseOldest(c.items, c.limit), c.chosen) << c.what;
}
