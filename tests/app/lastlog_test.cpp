// Runs with a log: reopening the last log, recovering a left-over working database, and what
// the shut-down writes.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <functional>

#include "app/loglist.h"
#include "app_fixture.h"
#include "support/window_helpers.h"
#include "logstore/adifwriter.h"
#include "logstore/backup.h"
#include "logstore/backupworker.h"
#include "settings/recentlogs.h"

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QString readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

const QByteArray kLog =
    "Sprint log\n<EOH>\n"
    "<CALL:4>K2BB<QSO_DATE:8>20261215<TIME_ON:6>130000<FREQ:5>7.040<BAND:3>40M<MODE:2>CW"
    "<STATE:2>NY<COUNTRY:13>United States<ZORVA:2>12<EOR>\n"
    "<CALL:4>W1AW<QSO_DATE:8>20261215<TIME_ON:6>120000<TIME_OFF:6>120130<FREQ:5>7.041"
    "<BAND:3>40M<MODE:2>CW<STATE:2>CT<COUNTRY:13>United States<ZORVA:4>1234<QSL_SENT:1>Y<EOR>\n";

// What a run killed in the middle of a commit leaves beside `dbFile`: the database as it stood
// while a transaction was under way (changes spilled into it), with its journal. Both are copied
// to "<name>.cut" and "<name>-journal.cut"; the transaction itself is then rolled back.
void copyDuringATransaction(const QString& dbFile) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "cut-writer");
    db.setDatabaseName(dbFile);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("PRAGMA cache_size = 1"));
    ASSERT_TRUE(q.exec("BEGIN"));
    ASSERT_TRUE(q.exec("UPDATE Log_DB SET Log_CALL = 'XX0XX', Log_NAME = hex(zeroblob(30000))"));
    for (int i = 0; i < 40; ++i)
      ASSERT_TRUE(q.exec("INSERT INTO Log_DB ( Log_CALL, Log_NAME ) VALUES ( 'XX1XX', "
                         "hex(zeroblob(30000)) )"));
    ASSERT_TRUE(QFile::copy(dbFile, dbFile + ".cut"));
    ASSERT_TRUE(QFile::copy(dbFile + "-journal", dbFile + "-journal.cut"));
    q.exec("ROLLBACK");
  }
  QSqlDatabase::removeDatabase("cut-writer");
}

// The message after a takeover: the recovered file, and the log the working database was filled
// from, with the advice to save over it when something was logged since.
QString recoveryMessage(const QString& recovered, const QString& usersLog, bool loggedSince) {
  return "A New ADIF Log File has been created using the Database from the previous session\n\n"
         " The Recovered Log File is: \n\n" +
         recovered + "\n\nThe contacts come from your log file:\n\n" + usersLog +
         (loggedSince
              ? "\n\nThat file holds only what was last saved to it; what was logged, changed or "
                "deleted since is only in the Recovered Log File. To bring your log file up to "
                "date, save the recovered log over it with File > Save Log As."
              : "\n\nNothing was logged, changed or deleted after that file was last read or "
                "saved: the Recovered Log File holds the same contacts.");
}

QStringList column(Main* w, int c) {
  QStringList out;
  for (int r = 0; r < w->logModel->rowCount(); ++r) out << w->logModel->cell(r, c);
  return out;
}

}  // namespace

class LastLogTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    folder = Testing::makeDataFolder();
    logFile = folder + "/sprint.adi";
    writeFile(logFile, kLog);
    writeFile(folder + "/ZORVA Tallyrun.ini",
              ("Last Log: " + logFile + "\nKey Type: Straight Key\n").toUtf8());
  }
  void TearDown() override {
    Globals::WaitForBackup();
    AppTest::TearDown();
  }

  // A run of the log that ends abnormally: its working database is left behind. The next run's
  // data folder is then set up afresh, its settings naming the log (or, with
  // `settingsAsTheRunLeftThem`, as the run wrote them last). `duringRun` runs while the log is
  // open.
  void endAbnormally(const std::function<void()>& duringRun = {},
                     bool settingsAsTheRunLeftThem = false) {
    {
      Main* w = startRun();
      ASSERT_TRUE(w);
      Globals::WaitForBackup();
      if (duringRun) duringRun();
      Globals::G_Log_DB.close();
      Globals::G_Log_DB_File.clear();  // as if the process died here
      Globals::G_App_Parent.clear();
      endRun();
    }
    ASSERT_TRUE(QFile::exists(folder + "/LogFileDB.rsd"));
    Globals::ResetState();
    Testing::desktop().clear();
    Testing::makeDataFolder();
    if (!settingsAsTheRunLeftThem)
      writeFile(folder + "/ZORVA Tallyrun.ini", ("Last Log: " + logFile + "\n").toUtf8());
  }

  // A contact logged after the last save: it reaches only the working database.
  static void logAContact() {
    ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db())
                    .exec("INSERT INTO Log_DB ( Log_DB_Key, Log_CALL, Log_QSO_DATE, Log_TIME_ON, "
                          "Log_BAND, Log_MODE ) VALUES ( 2, 'N5XX', '20261215', '140000', '40M', "
                          "'CW' )"));
  }

  // Starts the run after an abnormal end, answers Yes to the recovery and checks that the
  // contacts `calls` (one logged after the last save) are recovered into `recovered` and that the
  // message names `usersLog` (the log the working database was filled from), which is left as it
  // was.
  void expectTakeoverNaming(const QString& usersLog, const QString& recovered,
                            const QStringList& calls) {
    Testing::desktop().answerQuestion(Platform::Answer::Yes);
    Main* w = startRun();
    ASSERT_TRUE(w);
    EXPECT_EQ(Globals::G_Log_File_Name, recovered);
    EXPECT_EQ(column(w, 5), calls);
    const QStringList m = Testing::desktop().messages();
    EXPECT_TRUE(m.contains(recoveryMessage(recovered, usersLog, true)))
        << m.join("\n--\n").toStdString();
    EXPECT_EQ(readFile(logFile).toUtf8(), kLog);
    endRun();
  }

  QString folder, logFile;
};

TEST_F(LastLogTest, StartReopensTheLastLogWithItsRowsAndScore) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  // Only the membership paragraph: the log is open.
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList({"Main.Open - No Membership Data: Please Visit Program Options and "
                         "Download Latest Data File"}));
  EXPECT_TRUE(Globals::G_Log_DB.isSet());
  EXPECT_EQ(Globals::G_Log_File_Name, logFile);
  EXPECT_EQ(column(w, 5), QStringList({"W1AW", "K2BB"}));
  EXPECT_EQ(column(w, 3), QStringList({"12:00:00Z", "13:00:00Z"}));
  EXPECT_EQ(column(w, 4), QStringList({"12:01:30Z", ""}));
  EXPECT_EQ(column(w, 17), QStringList({"S", ""}));
  EXPECT_EQ(Globals::G_Row_Count, 2);
  EXPECT_EQ(w->Main_Label_LogFile->text(), "Log File: " + logFile);
  EXPECT_EQ(w->Main_TF_QSO_Count->text(), "2");
  EXPECT_EQ(w->Main_TF_SPC_Count->text(), "2");
  // The saved key type multiplies the raw score.
  EXPECT_EQ(w->Main_PopupMenu_KeyType->currentIndex(), 1);
  EXPECT_EQ(w->Main_TF_Sprint_Score->text(),
            QString::number(2 * w->Main_TF_Raw_Score->text().toInt()));
  EXPECT_TRUE(w->Main_PushButton_Start_Logging->isEnabled());
  EXPECT_FALSE(w->Main_PushButton_Save_Log->isEnabled());
  EXPECT_EQ(Globals::RecentLogs().entries(), QStringList({logFile}));
  EXPECT_TRUE(QFile::exists(folder + "/LogFileDB.rsd"));
  // The settings file was rewritten at once with the reopened log.
  EXPECT_TRUE(readFile(folder + "/ZORVA Tallyrun.ini").contains("Recent Log: " + logFile));

  // Choosing the empty key type empties the sprint score only.
  w->Main_PopupMenu_KeyType->setCurrentIndex(0);
  EXPECT_TRUE(w->Main_TF_Sprint_Score->text().isEmpty());
  EXPECT_EQ(w->Main_TF_QSO_Count->text(), "2");

  // A clean end removes the working database and leaves the log file as it was.
  endRun();
  EXPECT_FALSE(QFile::exists(folder + "/LogFileDB.rsd"));
  EXPECT_EQ(readFile(logFile).toUtf8(), kLog);
}

TEST_F(LastLogTest, QuittingWithUnsavedChangesWritesTheLogOnce) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db())
                  .exec("UPDATE Log_DB SET Log_NAME = 'Hiram' WHERE Log_CALL = 'W1AW'"));
  Globals::G_Log_DB_Changed = true;
  // The entry window is open: the quit saves the log and closes the window first.
  int entryClosed = 0;
  AppShell::windowHooks().closeLogEntry = [&] {
    ++entryClosed;
    Globals::G_LogEntry_Window_Open = false;
  };
  Globals::G_LogEntry_Window_Open = true;
  w->quitApplication();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);
  EXPECT_EQ(entryClosed, 1);
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
  EXPECT_TRUE(readFile(logFile).contains("<NAME:5>Hiram"));
  EXPECT_FALSE(QFile::exists(folder + "/LogFileDB.rsd"));
}

TEST_F(LastLogTest, AFailedSaveAtExitKeepsTheWorkingDatabaseForRecovery) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  Globals::G_Log_DB_Changed = true;
  // The log file's folder is gone, so the log cannot be written.
  Globals::G_Log_File_Name = folder + "/missing/sprint.adi";
  Testing::desktop().clear();
  endRun();
  EXPECT_TRUE(QFile::exists(folder + "/LogFileDB.rsd"));
  const QStringList m = Testing::desktop().messages();
  ASSERT_GE(m.size(), 2);
  EXPECT_TRUE(m.last().startsWith("Main.Close: The log could not be saved")) << m.last().toStdString();

  // The next start offers the recovery.
  Globals::ResetState();
  Testing::desktop().clear();
  Testing::makeDataFolder();
  Testing::desktop().answerQuestion(Platform::Answer::Yes);
  Main* again = startRun();
  ASSERT_TRUE(again);
  EXPECT_EQ(Testing::desktop().ofKind(Testing::Shown::Question).size(), 1);
  EXPECT_EQ(Globals::G_Log_File_Name, folder + "/Recovered-Log.adi");
}

TEST_F(LastLogTest, LeftOverWorkingDatabaseRecoveredBecomesTheOpenLog) {
  endAbnormally();
  Testing::desktop().answerQuestion(Platform::Answer::Yes);
  Main* w = startRun();
  ASSERT_TRUE(w);
  const QString recovered = folder + "/Recovered-Log.adi";
  EXPECT_EQ(Globals::G_Log_File_Name, recovered);
  EXPECT_EQ(column(w, 5), QStringList({"W1AW", "K2BB"}));
  EXPECT_EQ(Globals::RecentLogs().at(0), recovered);
  EXPECT_TRUE(w->Main_PushButton_Start_Logging->isEnabled());
  EXPECT_TRUE(readFile(recovered).contains("<CALL:4>W1AW"));
  EXPECT_TRUE(readFile(folder + "/ZORVA Tallyrun.ini").contains("Last Log: " + recovered));
  // No paragraph about the log in the notice.
  for (const QString& m : Testing::desktop().messages())
    EXPECT_FALSE(m.contains("No Current Log File")) << m.toStdString();
}

// After a recovery the user saves the recovered log over their own log, as the recovery
// advises: a log of another logger is kept as it was before it is written over, although this
// run never opened it.
TEST_F(LastLogTest, SaveLogAsAfterARecoveryKeepsTheUsersLogOfAnotherLoggerFirst) {
  endAbnormally();
  const QByteArray foreign =
      "N3FJP export\n<EOH>\n"
      "<CALL:4>W1AW<QSO_DATE:8>20261215<TIME_ON:4>1200<BAND:3>40M<N3FJP_SPCNUM:2>CT<EOR>\n";
  const QString users = folder + "/field day.adi";
  writeFile(users, foreign);
  Testing::desktop().answerQuestion(Platform::Answer::Yes);
  Main* w = startRun();
  ASSERT_TRUE(w);
  ASSERT_EQ(Globals::G_Log_File_Name, folder + "/Recovered-Log.adi");

  Testing::desktop().clear();
  Testing::desktop().answerSaveFile(users);
  w->FileSaveLogAs_Action();
  EXPECT_EQ(Globals::G_Log_File_Name, users);
  EXPECT_TRUE(readFile(users).contains("<CALL:4>K2BB"));
  const QString copy = folder + "/Backups/Originals/field day before saving 2026-12-16 12.00.00Z.adi";
  EXPECT_EQ(readFile(copy).toUtf8(), foreign);
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_TRUE(Testing::desktop().messages()[0].endsWith(copy));
}

TEST_F(LastLogTest, RecoveryKeepsTheUsersFilesOfTheRecoveredLogsNameAndNamesTheNewOne) {
  endAbnormally();
  // The user's own logs under the name a recovery writes, and the next numbered one.
  const QByteArray own =
      "My big log\n<EOH>\n<CALL:4>N0AX<QSO_DATE:8>20250101<TIME_ON:6>100000<EOR>\n";
  const QByteArray own2 =
      "Another\n<EOH>\n<CALL:4>K3LR<QSO_DATE:8>20250101<TIME_ON:6>110000<EOR>\n";
  writeFile(folder + "/Recovered-Log.adi", own);
  writeFile(folder + "/Recovered-Log 2.adi", own2);

  Testing::desktop().answerQuestion(Platform::Answer::Yes);
  Main* w = startRun();
  ASSERT_TRUE(w);
  const QString recovered = folder + "/Recovered-Log 3.adi";
  EXPECT_EQ(readFile(folder + "/Recovered-Log.adi").toUtf8(), own);
  EXPECT_EQ(readFile(folder + "/Recovered-Log 2.adi").toUtf8(), own2);
  EXPECT_EQ(Globals::G_Log_File_Name, recovered);
  EXPECT_EQ(w->Main_Label_LogFile->text(), "Log File: " + recovered);
  EXPECT_EQ(column(w, 5), QStringList({"W1AW", "K2BB"}));
  EXPECT_TRUE(readFile(recovered).contains("<CALL:4>W1AW"));
  EXPECT_EQ(Globals::RecentLogs().at(0), recovered);
  EXPECT_TRUE(Testing::desktop().messages().contains(recoveryMessage(recovered, logFile, false)));
}

// The recovered contacts are in a new file: the message names the log they came from, as the
// working database says (whatever the settings name), whose file holds only what was last saved
// to it.
TEST_F(LastLogTest, TheRecoveryNamesTheLogTheContactsCameFromAndWhatItsFileHolds) {
  struct Case {
    const char* what;
    bool settingsNameNoLog;
    QStringList calls;
  };
  const QList<Case> cases = {{"a contact logged after the last save", false, {"W1AW", "K2BB", "N5XX"}},
                             {"settings that name no log", true, {"W1AW", "K2BB", "N5XX"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Globals::ResetState();
    Testing::desktop().clear();
    Testing::makeDataFolder();
    QFile::remove(folder + "/Recovered-Log.adi");
    writeFile(folder + "/ZORVA Tallyrun.ini", ("Last Log: " + logFile + "\n").toUtf8());
    endAbnormally(logAContact);
    if (c.settingsNameNoLog) writeFile(folder + "/ZORVA Tallyrun.ini", "");
    expectTakeoverNaming(logFile, folder + "/Recovered-Log.adi", c.calls);
  }
}

// A log recovered from a backup copy is the log of the working database from then on: the
// settings name it, and a later recovery names it as the log the contacts came from.
TEST_F(LastLogTest, AfterRecoverFromBackupATakeoverNamesTheRecoveredLog) {
  endAbnormally(
      [this] {
        Globals::BackupLogDB();
        Globals::WaitForBackup();
        const QString backups = folder + "/Backups";
        const QStringList copies = QDir(backups).entryList({"*.rsd"}, QDir::Files);
        ASSERT_EQ(copies.size(), 1);
        Testing::desktop().answerOpenFile(backups + "/" + copies[0]);
        Testing::clickMenuEntry(window->menuBar(), window->ToolsMenu()->menu(),
                                window->ToolsRecoverFromBackup());
        ASSERT_EQ(Globals::G_Log_File_Name, folder + "/Recovered-Log.adi");
        Globals::WaitForBackup();
        logAContact();
      },
      true);
  expectTakeoverNaming(folder + "/Recovered-Log.adi", folder + "/Recovered-Log 2.adi",
                       {"W1AW", "K2BB", "N5XX"});
  EXPECT_FALSE(readFile(folder + "/Recovered-Log.adi").contains("N5XX"));
}

// Recover From Backup opens where the copies are, also before the first copy of a run (as after
// a declined recovery, whose message names a file in "Backups/Not Recovered"), never in the
// program's working directory.
TEST_F(LastLogTest, RecoverFromBackupOpensWhereTheBackupsAreFromTheStartOfARun) {
  const auto dialogFolder = [](Main* w) {
    Testing::desktop().answerOpenFile(QString());
    Testing::clickMenuEntry(w->menuBar(), w->ToolsMenu()->menu(), w->ToolsRecoverFromBackup());
    const auto dialogs = Testing::desktop().ofKind(Testing::Shown::OpenFile);
    return dialogs.size() == 1 ? dialogs[0].file.folder : QString("(no single dialog)");
  };
  endAbnormally();
  Testing::desktop().answerQuestion(Platform::Answer::No);
  Main* w = startRun();
  ASSERT_TRUE(w);
  ASSERT_TRUE(Globals::G_Backup_Dir.isEmpty());  // no copy made in this run
  ASSERT_TRUE(QDir(folder + "/Backups/Not Recovered").exists());
  Testing::desktop().clear();
  EXPECT_EQ(dialogFolder(w), folder + "/Backups");
  endRun();

  // A data folder that holds no backups yet: the data folder.
  Globals::ResetState();
  Testing::desktop().clear();
  Testing::makeDataFolder();
  QDir(folder + "/Backups").removeRecursively();
  writeFile(folder + "/ZORVA Tallyrun.ini", "");
  w = startRun();
  ASSERT_TRUE(w);
  Testing::desktop().clear();
  EXPECT_EQ(dialogFolder(w), folder);
}

TEST_F(LastLogTest, ALastLogThatCannotBeReadLeavesNoLogOpen) {
  writeFile(logFile, "no header here\n<CALL:4>W1AW<EOR>\n");
  Main* w = startRun();
  ASSERT_TRUE(w);
  EXPECT_FALSE(Globals::G_Log_DB.isSet());
  EXPECT_FALSE(w->Main_PushButton_Start_Logging->isEnabled());
  EXPECT_EQ(w->logModel->rowCount(), 0);
  EXPECT_EQ(Globals::G_Row_Count, 0);
  EXPECT_TRUE(Globals::RecentLogs().entries().isEmpty());
  EXPECT_EQ(readFile(logFile), "no header here\n<CALL:4>W1AW<EOR>\n");
  // The reader's own report, then the notice with the paragraph about the log.
  const QStringList m = Testing::desktop().messages();
  ASSERT_GE(m.size(), 2);
  EXPECT_TRUE(m.last().startsWith("Main.Open - ")) << m.last().toStdString();
  EXPECT_TRUE(m.last().endsWith("\n\nNo Current Log File: You Must Open or Create a Log File "
                                "Before Starting to Log"))
      << m.last().toStdString();
  w->Event_EnableMenuItems();
  EXPECT_FALSE(w->FileSaveLog()->isEnabled());
}

TEST_F(LastLogTest, AFailedRecoveryMovesTheLeftOverDatabaseWhereNothingDeletesIt) {
  struct Case { const char* what; std::function<void(const QString&)> make; const char* error; };
  const Case cases[] = {
      {"damaged", [](const QString& f) { writeFile(f, QByteArray(4096, 'x')); }, "not a database"},
      {"another program's database",
       [](const QString& f) {
         {
           QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
           db.setDatabaseName(f);
           ASSERT_TRUE(db.open());
           ASSERT_TRUE(QSqlQuery(db).exec("CREATE TABLE members (call TEXT)"));
         }
         QSqlDatabase::removeDatabase("foreign");
       },
       "no Log_DB table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Globals::ResetState();
    Testing::desktop().clear();
    Testing::makeDataFolder();
    const QString backups = folder + "/Backups";
    QDir(backups).removeRecursively();
    const QString leftOver = folder + "/LogFileDB.rsd";
    c.make(leftOver);
    const QByteArray contents = readFile(leftOver).toUtf8();
    // A full backup folder: its trimming deletes the oldest item, and the left-over file is
    // older than every copy.
    QDir().mkpath(backups);
    for (int i = 0; i < 50; ++i)
      writeFile(backups + QString::asprintf("/sprint.adi on 2026-12-15 at 10.%02d.00Z.rsd", i), "copy");

    Testing::desktop().answerQuestion(Platform::Answer::Yes);
    Main* w = startRun();
    ASSERT_TRUE(w);
    EXPECT_FALSE(Globals::G_Log_DB.isSet());
    const QString moved = backups + "/Not Recovered/LogFileDB.rsd not recovered on 2026-12-16 at 12.00.00Z.rsd";
    EXPECT_FALSE(QFile::exists(leftOver));
    EXPECT_EQ(readFile(moved).toUtf8(), contents);
    const QStringList m = Testing::desktop().messages();
    ASSERT_GE(m.size(), 2);
    EXPECT_TRUE(m[0].startsWith("Globals.RecoverLastLog: Database Creation Error: ")) << m[0].toStdString();
    EXPECT_TRUE(m[0].contains(c.error, Qt::CaseInsensitive)) << m[0].toStdString();
    EXPECT_EQ(m[1], "Main.Open: The database of the previous session could not be recovered. It "
                    "has been moved to:\n\n" + moved);
    // The recovery reported itself: no paragraph about the log.
    EXPECT_FALSE(m.last().contains("No Current Log File")) << m.last().toStdString();

    // Opening a log makes a new working database and a backup copy, which trims the folder.
    EXPECT_TRUE(w->OpenRecentMenuItem_Action(logFile));
    ASSERT_TRUE(Globals::G_Log_DB.isSet());
    Globals::WaitForBackup();
    endRun();
    EXPECT_EQ(readFile(moved).toUtf8(), contents);
    EXPECT_FALSE(QFile::exists(leftOver));
  }
}

TEST_F(LastLogTest, DecliningTheRecoveryKeepsTheUnsavedContactsRecoverableFromBackup) {
  struct Case { const char* what; bool cutInACommit; };
  const Case cases[] = {{"a run killed between contacts", false},
                        {"a run killed in the middle of a commit", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Globals::ResetState();
    Testing::desktop().clear();
    Testing::makeDataFolder();
    QDir(folder + "/Backups").removeRecursively();
    writeFile(folder + "/ZORVA Tallyrun.ini", ("Last Log: " + logFile + "\n").toUtf8());
    const QString workingDb = folder + "/LogFileDB.rsd";
    // A contact logged after the last save reaches only the working database.
    endAbnormally([&] {
      ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db())
                      .exec("INSERT INTO Log_DB ( Log_DB_Key, Log_CALL, Log_QSO_DATE, "
                            "Log_TIME_ON, Log_BAND, Log_MODE ) VALUES ( 2, 'N5XX', '20261215', "
                            "'140000', '40M', 'CW' )"));
      if (c.cutInACommit) copyDuringATransaction(workingDb);
    });
    if (c.cutInACommit) {
      ASSERT_TRUE(QFile::remove(workingDb));
      ASSERT_TRUE(QFile::rename(workingDb + ".cut", workingDb));
      ASSERT_TRUE(QFile::rename(workingDb + "-journal.cut", workingDb + "-journal"));
    }
    ASSERT_EQ(readFile(logFile).toUtf8(), kLog);  // the file holds two contacts, not three

    // No, the default answer.
    Testing::desktop().answerQuestion(Platform::Answer::No);
    Main* w = startRun();
    ASSERT_TRUE(w);
    EXPECT_FALSE(Globals::G_Log_DB.isSet());
    const QString moved = folder + "/Backups/Not Recovered/LogFileDB.rsd not recovered on "
                                   "2026-12-16 at 12.00.00Z.rsd";
    const QStringList m = Testing::desktop().messages();
    ASSERT_FALSE(m.isEmpty());
    EXPECT_EQ(m[0], "Main.Open: The database of the previous session has not been recovered. It "
                    "has been kept as:\n\n" + moved + "\n\nIts contacts can be recovered at any "
                    "time with Tools > Recover From Backup, choosing that file.");
    EXPECT_FALSE(QFile::exists(workingDb + "-journal"));

    // A clean quit, and a run in which the log is opened again, leave it where it is.
    endRun();
    ASSERT_TRUE(QFile::exists(moved));
    EXPECT_FALSE(QFile::exists(workingDb));
    Globals::ResetState();
    Testing::desktop().clear();
    Testing::makeDataFolder();
    w = startRun();
    ASSERT_TRUE(w);
    EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::Question).isEmpty());
    ASSERT_TRUE(w->OpenRecentMenuItem_Action(logFile));
    Globals::WaitForBackup();

    // Tools > Recover From Backup takes it, through a dialog that offers it.
    Testing::desktop().answerOpenFile(moved);
    Testing::clickMenuEntry(w->menuBar(), w->ToolsMenu()->menu(), w->ToolsRecoverFromBackup());
    const auto dialogs = Testing::desktop().ofKind(Testing::Shown::OpenFile);
    ASSERT_EQ(dialogs.size(), 1);
    const QString pattern = dialogs[0].file.filter.section('(', 1).section(')', 0, 0);
    EXPECT_TRUE(QDir::match(pattern, QFileInfo(moved).fileName())) << pattern.toStdString();
    EXPECT_EQ(Globals::G_Log_File_Name, folder + "/Recovered-Log.adi");
    EXPECT_EQ(column(w, 5), QStringList({"W1AW", "K2BB", "N5XX"}));
    EXPECT_TRUE(readFile(folder + "/Recovered-Log.adi").contains("<CALL:4>N5XX"));
    endRun();
    QFile::remove(folder + "/Recovered-Log.adi");
  }
}
