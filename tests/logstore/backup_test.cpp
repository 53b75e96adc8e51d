#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/stat.h>

#include "logstore/adifreader.h"
#include "logstore/adifwriter.h"
#include "logstore/backupworker.h"
#include "logstore/logdb.h"
#include "logstore/logdbgateway.h"
#include "logstore_fixture.h"
#include "safesave/diskflush.h"
#include "safesave/saverecords.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"
#include "support/held_folder.h"
#include "support/open_file.h"
#include "support/open_watch.h"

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

QByteArray readFileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList backupNames() {
  return QDir(DataFilePath("Backups"))
      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// What a copy of the program starts with, as every SQLite database does.
const QByteArray kDatabaseStart("SQLite format 3\0", 16);

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QDateTime createdTime(const QString& path) {
  for (const Backup::FolderItem& item : Backup::ListCopies(QFileInfo(path).absolutePath()))
    if (item.path == QFileInfo(path).absoluteFilePath()) return item.created;
  return {};
}

// Makes a copy-like file (a copy's name, a database's start) whose creation time (or
// modification time, where the file system keeps no creation time) is strictly later than
// `after`, by waiting for the file system's clock to move.
void makeCopyAfter(const QString& path, const QDateTime& after) {
  for (int attempt = 0; attempt < 100000; ++attempt) {
    writeBytes(path, kDatabaseStart);
    if (createdTime(path) > after) return;
    QFile::remove(path);
  }
  FAIL() << "the file system clock did not move";
}

// The name of a copy of the log "<log>.adi" made at `minute` past midnight.
QString copyName(const QString& log, int minute) {
  return Backup::CopyName(
      log + ".adi", Platform::utcDateTime(QDate(2024, 3, 14), QTime(0, 0)).addSecs(60 * minute));
}

class BackupCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    Testing::makeDataFolder();
    G_Log_File = Testing::homeDir() + "/logs/sprint.adi";
    G_Log_DB_File = DataFilePath(G_Log_DB_File_Name);
    Testing::clock().now = Platform::utcDateTime(QDate(2024, 3, 14), QTime(21, 5, 9));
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
      {"sprint.adi", Platform::utcDateTime(QDate(2024, 3, 14), QTime(21, 5, 9)),
       "sprint.adi on 2024-03-14 at 21.05.09Z.rsd"},
      {"Recovered-Log.adi", Platform::utcDateTime(QDate(2026, 1, 2), QTime(0, 0, 0)),
       "Recovered-Log.adi on 2026-01-02 at 00.00.00Z.rsd"},
      {"my log", Platform::utcDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)),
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

TEST_F(BackupCopies, FiftyFirstCopyRemovesExactlyTheOldestCopy) {
  makeDatabase(G_Log_DB_File, 1);
  const QString dir = DataFilePath("Backups");
  QDir().mkpath(dir);
  // The user's files, older than every copy, and the program's own folders: none counts.
  for (int i = 0; i < 60; ++i) writeBytes(dir + QString("/mine %1.txt").arg(i), "mine");
  QDir().mkpath(dir + "/Originals");
  QDir().mkpath(dir + "/Not Recovered");
  // The oldest copy sorts last by name, so only its age can make it the one removed.
  const QString oldest = dir + u'/' + copyName("zz-oldest", 0);
  makeCopyAfter(oldest, createdTime(dir));
  makeCopyAfter(dir + u'/' + copyName("a", 0), createdTime(oldest));
  for (int i = 1; i < 49; ++i) writeBytes(dir + u'/' + copyName("a", i), kDatabaseStart);
  ASSERT_EQ(Backup::ListCopies(dir).size(), 50);

  backupNow();
  QStringList names = backupNames();
  EXPECT_EQ(Backup::ListCopies(dir).size(), 50);
  EXPECT_FALSE(names.contains(QFileInfo(oldest).fileName()));
  EXPECT_TRUE(names.contains("sprint.adi on 2024-03-14 at 21.05.09Z.rsd"));
  EXPECT_TRUE(names.contains(copyName("a", 0)));
  for (int i = 0; i < 60; ++i) EXPECT_TRUE(names.contains(QString("mine %1.txt").arg(i)));
  EXPECT_TRUE(names.contains("Originals"));
  EXPECT_TRUE(names.contains("Not Recovered"));

  // With exactly 50 copies nothing more goes: the next copy again removes one.
  Testing::clock().now = Testing::clock().now.addSecs(1);
  backupNow();
  names = backupNames();
  EXPECT_EQ(Backup::ListCopies(dir).size(), 50);
  EXPECT_EQ(names.size(), 50 + 60 + 2);
  EXPECT_TRUE(names.contains("sprint.adi on 2024-03-14 at 21.05.10Z.rsd"));
  EXPECT_TRUE(names.contains("sprint.adi on 2024-03-14 at 21.05.09Z.rsd"));
}

// Only the program's own copies count and go: a folder, a link, a pipe and a file of the user's
// named as copies are neither counted nor removed (nor opened, but the file), and a link to a file
// outside the folder is never followed.
TEST_F(BackupCopies, TrimmingTouchesNothingButTheProgramsOwnCopies) {
  makeDatabase(G_Log_DB_File, 1);
  const QString dir = DataFilePath("Backups");
  QDir().mkpath(dir);
  const QString folder = dir + u'/' + copyName("folder", 0), link = dir + u'/' + copyName("link", 0),
                pipe = dir + u'/' + copyName("pipe", 0), text = dir + u'/' + copyName("text", 0);
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString outside = Testing::homeDir() + "/precious.rsd";
  writeBytes(outside, kDatabaseStart + "keep me");
  ASSERT_TRUE(QFile::link(outside, link));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  writeBytes(text, "a note of the user's, named as a copy");
  const QString oldest = dir + u'/' + copyName("file", 0);
  makeCopyAfter(oldest, createdTime(dir));
  for (int i = 1; i < 50; ++i) writeBytes(dir + u'/' + copyName("file", i), kDatabaseStart);
  EXPECT_EQ(Backup::ListCopies(dir).size(), 50);
  const QStringList before = backupNames();

  Testing::OpenWatch watch(dir);
  backupNow();
  const QStringList opened = watch.opened();
  QStringList expected = before;
  expected.removeOne(QFileInfo(oldest).fileName());
  expected << "sprint.adi on 2024-03-14 at 21.05.09Z.rsd";
  expected.sort();
  EXPECT_EQ(backupNames(), expected);
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(readFileBytes(outside), kDatabaseStart + "keep me");
  EXPECT_FALSE(opened.contains(QFileInfo(pipe).fileName()));
  EXPECT_FALSE(opened.contains(QFileInfo(link).fileName()));
  EXPECT_FALSE(opened.contains(QFileInfo(folder).fileName()));

  // Among copies alone the limit holds: with fewer, nothing goes, whatever else is there.
  for (int i = 0; i < 60; ++i) writeBytes(dir + QString("/mine %1.txt").arg(i), "mine");
  EXPECT_EQ(Backup::TrimFolder(dir, 50), 0);
  EXPECT_EQ(Backup::TrimFolder(dir, 48), 2);
  EXPECT_EQ(Backup::ListCopies(dir).size(), 48);
  EXPECT_EQ(readFileBytes(text), "a note of the user's, named as a copy");
  for (int i = 0; i < 60; ++i) EXPECT_TRUE(QFileInfo::exists(dir + QString("/mine %1.txt").arg(i)));
}

TEST(BackupTrimOrder, ChoosesTheOldestItemsInAgeOrder) {
  const QDateTime t0 = Platform::utcDateTime(QDate(2024, 1, 1), QTime(0, 0));
  auto item = [&](int minutes) {
    return Backup::FolderItem{QString::number(minutes), t0.addSecs(60 * minutes), 0};
  };
  struct Case {
    const char* what;
    QList<Backup::FolderItem> items;
    int limit;
    QList<int> chosen;
  };
  const QList<Case> cases = {
      {"at the limit nothing goes", {item(3), item(1)}, 2, {}},
      {"one above the limit: the oldest", {item(3), item(1), item(2)}, 2, {1}},
      {"two above: the two oldest, oldest first", {item(5), item(1), item(9), item(2)}, 2, {1, 3}},
      {"equal times: the first in the folder's order", {item(4), item(1), item(1)}, 2, {1}},
      {"no limit: every item, oldest first", {item(2), item(1)}, 0, {1, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Backup::ChooseOldest(c.items, c.limit), c.chosen) << c.what;
}

namespace {

// Each flush to the disk, in order: a folder or a file, which one, and where the file was.
struct SeenFlush {
  bool folder;
  ino_t inode;
  QByteArray path;
};
std::mutex seenLock;
std::vector<SeenFlush> seenFlushes;
int noteFlush(int fd) {
  const Testing::OpenFile file = Testing::openFile(fd);
  struct stat st {};
  ::fstat(fd, &st);
  {
    const std::lock_guard<std::mutex> hold(seenLock);
    seenFlushes.push_back({S_ISDIR(st.st_mode), st.st_ino, file.path});
  }
  return ::fsync(fd);
}

}  // namespace

// A copy is written as every file of the program is: recorded before it is named, flushed before
// its rename, and its folder flushed after it, so that a power cut finds the copy whole and a kill
// leaves nothing the next start does not remove.
TEST_F(BackupCopies, ACopyIsRecordedAndFlushedAsEverySaveIs) {
  const QString conn = makeDatabase(G_Log_DB_File, 3);
  const QString records = DataFilePath(".unfinished-saves");
  ASSERT_TRUE(SafeSave::recordSavesIn(records));
  const QByteArray recordFolder = QFile::encodeName(QFileInfo(records).canonicalFilePath());
  seenFlushes.clear();
  SafeSave::setSyncForTesting(noteFlush);
  backupNow();
  SafeSave::setSyncForTesting(nullptr);
  const QString copy = DataFilePath("Backups/sprint.adi on 2024-03-14 at 21.05.09Z.rsd");
  EXPECT_EQ(backupNames(), QStringList{QFileInfo(copy).fileName()});
  EXPECT_TRUE(readCopy(copy).sound);
  struct stat copyStat {}, folderStat {};
  ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &copyStat), 0);
  ASSERT_EQ(::stat(QFile::encodeName(DataFilePath("Backups")).constData(), &folderStat), 0);
  const auto at = [](auto match) {
    for (std::size_t i = 0; i < seenFlushes.size(); ++i)
      if (match(seenFlushes[i])) return int(i);
    return -1;
  };
  const int record = at([&](const SeenFlush& f) { return f.path.startsWith(recordFolder + '/'); });
  const int file = at([&](const SeenFlush& f) { return !f.folder && f.inode == copyStat.st_ino; });
  const int folder = at([&](const SeenFlush& f) { return f.folder && f.inode == folderStat.st_ino; });
  EXPECT_GE(record, 0);
  EXPECT_GT(file, record);
  EXPECT_GT(folder, file);
  // Its record names nothing once the copy is made.
  for (const QString& name : QDir(records).entryList(QDir::Files | QDir::Hidden))
    EXPECT_EQ(QFileInfo(records + u'/' + name).size(), 0);
  closeDatabase(conn);
}

// A copy is the database whatever its page size: the snapshot in memory takes the source's.
TEST_F(BackupCopies, ADatabaseOfAnyPageSizeIsCopiedWhole) {
  // The page size as a database file's header gives it (1 stands for 65536).
  const auto pageSizeOf = [](const QString& path) {
    const QByteArray header = readFileBytes(path).left(18);
    if (header.size() < 18) return 0;
    const int size = (uchar(header[16]) << 8) | uchar(header[17]);
    return size == 1 ? 65536 : size;
  };
  for (const int pageSize : {512, 1024, 8192, 65536}) {
    const QString source = DataFilePath(QString("pages-%1.rsd").arg(pageSize));
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "backup-test-pages");
      db.setDatabaseName(source);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(QString("PRAGMA page_size = %1").arg(pageSize)));
      ASSERT_TRUE(q.exec("CREATE TABLE Log_DB ( Log_DB_Key integer, Log_CALL VarChar )"));
      ASSERT_TRUE(q.exec("WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n "
                         "WHERE k < 499) INSERT INTO Log_DB SELECT k, 'K' || k || 'ABC' FROM n"));
    }
    closeDatabase("backup-test-pages");
    ASSERT_EQ(pageSizeOf(source), pageSize);
    const QString copy = DataFilePath(QString("copy-%1.rsd").arg(pageSize));
    QString error;
    EXPECT_TRUE(Backup::CopyDatabase(source, copy, &error)) << pageSize << ": " << error.toStdString();
    const CopyContents contents = readCopy(copy);
    EXPECT_TRUE(contents.sound) << pageSize;
    EXPECT_EQ(contents.rows.size(), 500) << pageSize;
    EXPECT_EQ(pageSizeOf(copy), pageSize);
  }
}

namespace {

// A log open in the working database, as the windows store into it, with a Backups folder whose
// disk does not answer until the test lets it.
class BackupFolderHeld : public LogStoreTest::LogStoreTestBase {
 protected:
  void SetUp() override {
    LogStoreTestBase::SetUp();
    openLog();
    G_Log_File = Testing::homeDir() + "/sprint.adi";
    Testing::clock().now = Platform::utcDateTime(QDate(2024, 3, 14), QTime(21, 5, 9));
    QDir().mkpath(DataFilePath("Backups"));
    held = std::make_unique<Testing::HeldFolder>(DataFilePath("Backups"));
  }
  void TearDown() override {
    held->release();
    WaitForBackup();
    held.reset();
    Backup::SetLimits({});
    LogStoreTestBase::TearDown();
  }
  static LogDbGateway::Contact contact(qint64 key, const QString& call) {
    LogDbGateway::Contact c;
    c.key = key;
    c[LogDbGateway::Col::CALL] = call;
    c[LogDbGateway::Col::QSO_DATE] = "20240314";
    c[LogDbGateway::Col::TIME_ON] = QString("2100%1").arg(key, 2, 10, QChar('0'));
    return c;
  }
  // Logs W1AW, whose store asks for the copy that the Backups folder then holds.
  void startHeldCopy() {
    ASSERT_TRUE(LogDbGateway::insertContact(contact(0, "W1AW")).ok());
    ASSERT_TRUE(BackupRunning());
    ASSERT_TRUE(held->waitUntilHolding());
  }
  // The one copy in the Backups folder, once the folder has taken it.
  CopyContents theCopy() {
    held->release();
    WaitForBackup();
    const QStringList names = backupNames();
    EXPECT_EQ(names, QStringList{"sprint.adi on 2024-03-14 at 21.05.09Z.rsd"});
    return names.size() == 1 ? readCopy(DataFilePath("Backups/" + names[0])) : CopyContents{};
  }

  std::unique_ptr<Testing::HeldFolder> held;
};

}  // namespace

// However long the Backups folder takes, every store goes on as with no copy: the copy read the
// log only while it took its snapshot, and is the log as it was when it was asked for.
TEST_F(BackupFolderHeld, StoresGoOnWhileTheFolderHoldsTheCopy) {
  startHeldCopy();
  using namespace LogDbGateway;
  struct Store {
    const char* what;
    std::function<WriteResult()> store;
  };
  const Store stores[] = {
      {"Log It", [] { return insertContact(contact(1, "K2BBB")); }},
      {"Save Changes", [] { return replaceContact(0, contact(2, "W1AW")); }},
      {"Delete Row", [] { return deleteKeys({1}); }},
      {"Log It again", [] { return insertContact(contact(3, "K3CCC")); }},
  };
  for (const Store& s : stores) {
    const WriteResult result = s.store();
    EXPECT_TRUE(result.ok()) << s.what << ": " << result.error.toStdString();
  }
  EXPECT_TRUE(held->holding()) << "a store waited for the Backups folder";
  const QList<QPair<qint64, QString>> now{{2, "W1AW"}, {3, "K3CCC"}};
  QList<QPair<qint64, QString>> stored;
  for (const LogStoreTest::StoredRow& row : storedRows())
    stored.append({row.at("Log_DB_Key").toLongLong(), row.at("Log_CALL")});
  EXPECT_EQ(stored, now);

  const CopyContents copy = theCopy();
  EXPECT_TRUE(copy.sound);
  const QList<QPair<qint64, QString>> then{{0, "W1AW"}};
  EXPECT_EQ(copy.rows, then);
  // The copy in memory left nothing beside the working database or in the Backups folder.
  EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden),
            QStringList{G_Log_DB_File_Name});
}

// Opening or starting a log, and closing one that failed, replace or drop the working database
// without waiting on the Backups folder; the copy still under way is the log it was asked of.
TEST_F(BackupFolderHeld, CommandsThatReplaceTheLogDoNotWaitForTheFolder) {
  startHeldCopy();
  struct Command {
    const char* what;
    std::function<void()> run;
  };
  const Command commands[] = {
      {"new or open", [] { EXPECT_TRUE(InitializeLogDatabase()); }},
      {"a log that failed closes", [] { CloseFailedLog(); }},
  };
  for (const Command& c : commands) {
    c.run();
    EXPECT_TRUE(held->holding()) << c.what << " waited for the Backups folder";
  }
  EXPECT_FALSE(held->openedByItself());
  const CopyContents copy = theCopy();
  EXPECT_TRUE(copy.sound);
  const QList<QPair<qint64, QString>> then{{0, "W1AW"}};
  EXPECT_EQ(copy.rows, then);
}

// A copy that the folder does not take within its time is said once, from the event loop, not
// from inside the store whose request found it running; later requests say nothing more.
TEST_F(BackupFolderHeld, ACopyTheFolderDoesNotTakeIsSaidOnce) {
  Backup::SetLimits({std::chrono::milliseconds(0), std::chrono::seconds(5)});
  startHeldCopy();
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  ASSERT_TRUE(LogDbGateway::insertContact(contact(1, "K2BBB")).ok());
  EXPECT_TRUE(Testing::desktop().messages().isEmpty()) << "said from inside the store";
  QCoreApplication::processEvents();
  const QStringList once{Backup::OverdueText(DataFilePath("Backups"), std::chrono::milliseconds(0))};
  EXPECT_EQ(Testing::desktop().messages(), once);
  ASSERT_TRUE(LogDbGateway::insertContact(contact(2, "K3CCC")).ok());
  ASSERT_TRUE(LogDbGateway::insertContact(contact(3, "K4DDD")).ok());
  QCoreApplication::processEvents();
  EXPECT_EQ(Testing::desktop().messages(), once);
  EXPECT_TRUE(theCopy().sound);
}

// Whoever replaces the working database waits for a copy's snapshot a bounded time, whatever
// holds the copy up: the copy not yet begun, or the working database held by a commit that does
// not end (here another connection's exclusive lock). Past the bound the copy is given up, said
// once, and leaves nothing in the Backups folder; the copy's own waits for the database end by
// themselves too.
TEST_F(BackupCopies, TheWaitForASnapshotIsBoundedAndAGivenUpCopyIsSaidOnce) {
  using namespace std::chrono_literals;
  struct Case {
    const char* what;
    bool holdTheStart;  // else the working database is held
  };
  const Case cases[] = {{"the copy not yet begun", true}, {"the working database held", false}};
  makeDatabase(G_Log_DB_File, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::desktop().clear();
    Backup::SetLimits({60s, 5s, 300ms, 3s});
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    if (c.holdTheStart)
      Backup::SetWorkerStartHook([&started, released] {
        started.set_value();
        released.wait_for(20s);  // a program that waits without a bound fails, not hangs
      });
    QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "backup-test-holder");
    holder.setDatabaseName(G_Log_DB_File);
    ASSERT_TRUE(holder.open());
    if (!c.holdTheStart) ASSERT_TRUE(QSqlQuery(holder).exec("BEGIN EXCLUSIVE"));

    RequestBackupCopy();
    if (c.holdTheStart) started.get_future().wait();
    QElapsedTimer waited;
    waited.start();
    WaitForBackupSnapshot();
    WaitForBackupSnapshot();  // given up already: neither waited for nor said again
    EXPECT_LT(waited.elapsed(), 10000);
    EXPECT_EQ(Testing::desktop().messages(),
              QStringList{Backup::SnapshotGivenUpText(300ms)});
    if (!c.holdTheStart) {
      // The copy's own retries end too, with the database still held.
      WaitForBackup();
      EXPECT_LT(waited.elapsed(), 10000);
      ASSERT_TRUE(QSqlQuery(holder).exec("COMMIT"));
    }
    release.set_value();
    WaitForBackup();
    EXPECT_TRUE(backupNames().isEmpty()) << backupNames().join(" | ").toStdString();
    Backup::SetWorkerStartHook({});
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase("backup-test-holder");
  }
  Backup::SetLimits({});
  // The next request makes its copy as ever.
  backupNow();
  EXPECT_EQ(backupNames().size(), 1);
}

// The program's end waits for a copy its own few seconds at most, counted from the start of the
// wait, even for a copy that has not yet taken its snapshot.
TEST_F(BackupCopies, TheEndWaitsItsBoundEvenForACopyNotYetBegun) {
  using namespace std::chrono_literals;
  makeDatabase(G_Log_DB_File, 3);
  Backup::SetLimits({60s, 300ms, 10s, 3s});
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> started;
  Backup::SetWorkerStartHook([&started, released] {
    started.set_value();
    released.wait_for(20s);
  });
  RequestBackupCopy();
  started.get_future().wait();
  QElapsedTimer waited;
  waited.start();
  FinishBackupsAtExit();
  EXPECT_LT(waited.elapsed(), 5000);
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{Backup::GivenUpText(DataFilePath("Backups"), 300ms)});
  release.set_value();
  WaitForBackup();
  EXPECT_TRUE(backupNames().isEmpty());
  Backup::SetLimits({});
}
