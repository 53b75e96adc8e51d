#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QSqlQuery>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <csignal>
#include <functional>
#include <optional>

#include <unistd.h>

#include "app/loglist.h"
#include "app_fixture.h"
#include "logstore/backupworker.h"
#include "safesave/atomicfile.h"
#include "safesave/diskflush.h"
#include "safesave/saverecords.h"
#include "roster/roster.h"
#include "settings/recentlogs.h"
#include "support/held_folder.h"
#include "support/named_pipe.h"
#include "support/open_file.h"
#include "support/read_only_folder.h"
#include "support/window_helpers.h"
#include "tools/noteswindow.h"

namespace {

void writeFile(const QString& path, const QString& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}

QString readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// A lock file held as another running copy holds it.
bool holdLock(QLockFile& lock) {
  QDir().mkpath(QFileInfo(lock.fileName()).absolutePath());
  return lock.tryLock(0);
}

// What a second copy of the program, started in a process of its own, did at its start-up.
struct SecondCopy {
  bool finished = false;
  bool endedEarly = false;
  int questions = -1;
  QString message;  // the last message it showed
};

// Starts this test program again as a second copy installed in `installFolder`: it shares the
// test's home (so the data folder too) and the account's home, but its environment has no
// XDG_RUNTIME_DIR, as a copy started over ssh or from a scheduled job may have none.
SecondCopy runSecondCopy(const QString& installFolder) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  env.insert(QStringLiteral("ZORVA_SECOND_COPY_HOME"), Testing::homeDir());
  env.insert(QStringLiteral("ZORVA_SECOND_COPY_FOLDER"), installFolder);
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--gtest_filter=AppTest.RunsAsTheSecondCopyOfAnotherTest")});
  SecondCopy result;
  result.finished = p.waitForFinished(60000);
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
    if (line.startsWith("second copy ended early: ")) result.endedEarly = line.endsWith("yes");
    if (line.startsWith("second copy questions: ")) result.questions = line.section(": ", 1).toInt();
    if (line.startsWith("second copy message: ")) result.message = line.section(": ", 1);
  }
  return result;
}

// Starts a backup copy of `source` into `target` in a process of its own (this test program
// again, its saves recorded in `records`) and kills that process while it copies: the target's
// folder holds its writes meanwhile, so the copy waits with its file half made there.
void killACopyWhileItCopies(const QString& source, const QString& target, const QString& records) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "copied-source");
    db.setDatabaseName(source);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE Log_DB ( Log_DB_Key integer, Log_CALL VarChar )"));
    ASSERT_TRUE(q.exec("INSERT INTO Log_DB VALUES ( 0, 'W1AW' )"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZORVA_KILLED_COPY_SOURCE"), source);
    env.insert(QStringLiteral("ZORVA_KILLED_COPY_TARGET"), target);
    env.insert(QStringLiteral("ZORVA_KILLED_COPY_RECORDS"), records);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=AppTest.RunsAsABackupCopyThatIsKilled")});
    const QDir folder(QFileInfo(target).absolutePath());
    const QString temporaries = QFileInfo(target).fileName() + ".zorva-save-*";
    QElapsedTimer waited;
    waited.start();
    while (folder.entryList({temporaries}, QDir::Files | QDir::Hidden).isEmpty() &&
           waited.elapsed() < 30000)
      QThread::msleep(10);
    p.kill();
    p.waitForFinished();
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    db.close();
  }
  QSqlDatabase::removeDatabase("copied-source");
}

// Runs the program in a process of its own (this test program again, started up in this test's
// home) and kills it in the middle of a save (`does`: "save", "save as" to `to`, or "notes"),
// once every byte is written to the temporary file that the save makes in `in`: as the file is
// flushed, before its rename.
void killASave(const QString& does, const QString& in, const QString& to = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZORVA_KILLED_SAVE_HOME"), Testing::homeDir());
  env.insert(QStringLiteral("ZORVA_KILLED_SAVE_DOES"), does);
  env.insert(QStringLiteral("ZORVA_KILLED_SAVE_IN"), in);
  env.insert(QStringLiteral("ZORVA_KILLED_SAVE_TO"), to);
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--gtest_filter=AppTest.RunsAsASaveThatIsKilled")});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << p.readAllStandardOutput().toStdString();
}

// Kills this process as a file of a save in ZORVA_KILLED_SAVE_IN is flushed; every other flush
// is done.
QByteArray killedSaveFolder;
int killAtTheSavesFlush(int fd) {
  const Testing::OpenFile file = Testing::openFile(fd);
  if (file.isFileIn(killedSaveFolder) && file.path.contains(".zorva-save-"))
    ::kill(::getpid(), SIGKILL);
  return ::fsync(fd);
}

QStringList sortedEntries(const QString& folder) {
  QStringList names = QDir(folder).entryList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  names.sort();
  return names;
}

const QString kNoLogParagraph =
    "No Current Log File: You Must Open or Create a Log File Before Starting to Log";
const QString kFirstUseParagraph = "Note: First Time Use - Please Set Default Program Options";
const QString kNoMembersParagraph =
    "No Membership Data: Please Visit Program Options and Download Latest Data File";

}  // namespace

TEST_F(AppTest, FirstStartShowsOneNoticeAndQuittingLeavesSettingsAndNoWorkingDatabase) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->startupEndedEarly());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Globals::G_App_Parent, dataFolder());
  EXPECT_EQ(w->windowTitle(), " " + dataFolder() + "/ZORVA Tallyrun");
  ASSERT_EQ(Testing::desktop().messages(),
            QStringList({"Main.Open - " + kFirstUseParagraph + "\n\n" + kNoMembersParagraph +
                         "\n\n" + kNoLogParagraph}));
  EXPECT_EQ(w->Main_Label_MemberCount->text(), "NO MEMBERSHIP DATA");
  EXPECT_EQ(w->Main_Label_LogFile->text(), "NO LOG FILE");
  EXPECT_EQ(w->Main_Label_RadioStatus->text(), "No Radio Connected");
  EXPECT_FALSE(w->Main_PushButton_Start_Logging->isEnabled());
  EXPECT_FALSE(w->Main_PushButton_Save_Log->isEnabled());
  EXPECT_EQ(w->Main_PopupMenu_KeyType->currentIndex(), 0);
  // The built-in tables were loaded.
  EXPECT_EQ(Globals::G_LogListColumnLabels.size(), 21);

  w->quitApplication();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);
  EXPECT_TRUE(QFile::exists(dataFolder() + "/ZORVA Tallyrun.ini"));
  EXPECT_FALSE(QFile::exists(dataFolder() + "/LogFileDB.rsd"));
  const QString ini = readFile(dataFolder() + "/ZORVA Tallyrun.ini");
  EXPECT_TRUE(ini.contains("Log List Column Widths: DBKey:0; RowNr:50; Date:85")) << ini.toStdString();
}

TEST_F(AppTest, SecondCopyFromTheSameFolderIsRefusedAndTouchesNothing) {
  const QString folder = Testing::makeDataFolder();
  writeFile(folder + "/ZORVA Tallyrun.ini", "Last Log: /logs/keep.adi\n");
  writeFile(folder + "/LogFileDB.rsd", "live database of the first copy");
  QLockFile first(AppShell::instanceLockPath("ZORVA Tallyrun"));
  ASSERT_TRUE(holdLock(first));
  Globals::G_App_Parent.clear();

  Main* w = startRun();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->startupEndedEarly());
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_EQ(Testing::desktop().lastMessage(),
            "ZORVA Tallyrun has detected an active instance of the program running on this PC. "
            "Multiple instances of the ZORVA Tallyrun running from the same Directory are not "
            "allowed.\n\nIf you WANT to run multiple copies on your PC simultaneously, you must "
            "run each from separate folders and each folder must have a unique name such as "
            "ZORVA Tallyrun1, ZORVA Tallyrun2, ZORVA Tallyrun3, etc.");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);  // the refused copy has closed
  EXPECT_EQ(readFile(folder + "/ZORVA Tallyrun.ini"), "Last Log: /logs/keep.adi\n");
  EXPECT_EQ(readFile(folder + "/LogFileDB.rsd"), "live database of the first copy");
  // The first copy keeps its lock.
  EXPECT_TRUE(first.isLocked());
  QLockFile again(AppShell::instanceLockPath("ZORVA Tallyrun"));
  EXPECT_FALSE(again.tryLock(0));
}

TEST_F(AppTest, SecondCopyFromAnotherFolderFindsTheDataFolderInUse) {
  const QString folder = Testing::makeDataFolder();
  writeFile(folder + "/ZORVA Tallyrun.ini", "Last Log: /logs/keep.adi\n");
  writeFile(folder + "/LogFileDB.rsd", "live database of the first copy");
  // The first copy runs from "ZORVA Tallyrun1" and holds the data folder.
  QLockFile firstInstance(AppShell::instanceLockPath("ZORVA Tallyrun1"));
  QLockFile firstData(AppShell::dataFolderLockPath(folder));
  ASSERT_TRUE(holdLock(firstInstance));
  ASSERT_TRUE(holdLock(firstData));

  Main* w = startRun();  // this copy runs from "ZORVA Tallyrun"
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->startupEndedEarly());
  ASSERT_EQ(Testing::desktop().ofKind(Testing::Shown::Question).size(), 0);  // no recovery question
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_TRUE(Testing::desktop().lastMessage().contains("using the data folder"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(readFile(folder + "/ZORVA Tallyrun.ini"), "Last Log: /logs/keep.adi\n");
  EXPECT_EQ(readFile(folder + "/LogFileDB.rsd"), "live database of the first copy");
  // Its own instance lock was given back.
  QLockFile mine(AppShell::instanceLockPath("ZORVA Tallyrun"));
  EXPECT_TRUE(mine.tryLock(0));
}

// A lock file the program cannot judge from here: one that another computer wrote (the data
// folder synced from a computer that stopped with the program open), or one that is empty or
// damaged. The first is named with its holder and may be taken over; the others are stale.
TEST_F(AppTest, ALockFileOfAnotherComputerMayBeTakenOverAndAnEmptyOneIsStale) {
  const QString folder = Testing::makeDataFolder();
  writeFile(folder + "/ZORVA Tallyrun.ini", "Key Type: Straight Key\n");
  const QString lockFile = AppShell::dataFolderLockPath(folder);
  // As QLockFile writes it on the other computer: process, program, host, machine id, boot id.
  const QByteArray otherComputer =
      "4242\nZORVA Tallyrun\nfieldday-laptop\n0123456789abcdef0123456789abcdef\n"
      "fedcba98-7654-3210-fedc-ba9876543210\n";
  struct Case {
    const char* what;
    QByteArray lock;
    std::optional<Platform::Answer> answer;  // to the question, when one is asked
    bool starts;
  };
  const Case cases[] = {
      {"another computer's, taken over", otherComputer, Platform::Answer::Yes, true},
      {"another computer's, left", otherComputer, Platform::Answer::No, false},
      {"empty", "", std::nullopt, true},
      {"damaged", "\x01garbage\nno number\n", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::desktop().clear();
    writeFile(lockFile, QString::fromLatin1(c.lock));
    if (c.answer) Testing::desktop().answerQuestion(*c.answer);
    Main* w = startRun();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->startupEndedEarly(), !c.starts);
    const auto questions = Testing::desktop().ofKind(Testing::Shown::Question);
    if (c.answer) {
      ASSERT_EQ(questions.size(), 1);
      EXPECT_EQ(questions[0].title, "Lock Held on Another Computer");
      EXPECT_TRUE(questions[0].question.secondIsDefault);
      EXPECT_TRUE(questions[0].text.startsWith(
          "The lock file " + lockFile + " says that ZORVA Tallyrun is running on another "
          "computer, \"fieldday-laptop\" (process 4242). Whether it still runs there cannot be "
          "checked from this computer.")) << questions[0].text.toStdString();
    } else {
      EXPECT_EQ(questions.size(), 0);
    }
    if (c.starts) {
      // The lock is this run's now.
      QLockFile mine(lockFile);
      qint64 pid = 0;
      EXPECT_TRUE(mine.getLockInfo(&pid, nullptr, nullptr));
      EXPECT_EQ(pid, QCoreApplication::applicationPid());
      EXPECT_EQ(Globals::G_Key_Type, "Straight Key");
    } else {
      EXPECT_EQ(Testing::desktop().messages(),
                QStringList({"ZORVA Tallyrun has not started: the lock file " + lockFile +
                             " says that it is running on the computer \"fieldday-laptop\" "
                             "(process 4242).\n\nOnce it has ended there, or if it does not run "
                             "there, start ZORVA Tallyrun again and take the lock over."}));
      QFile f(lockFile);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), c.lock);
    }
    endRun();
    Globals::ResetState();
    Testing::makeDataFolder();
  }
}

// A symbolic link in the lock file's place that leads to no file (its target gone, or a link
// to itself) names no running copy: the start says what it was, removes the link (nothing where
// it pointed is made or touched) and takes the lock, as it takes an empty lock file's.
TEST_F(AppTest, ALockFileThatIsALinkToNothingIsSaidAndTakenOver) {
  const QString folder = Testing::makeDataFolder();
  writeFile(folder + "/ZORVA Tallyrun.ini", "Key Type: Straight Key\n");
  const QString lockFile = AppShell::dataFolderLockPath(folder);
  const QString gone = Testing::homeDir() + "/synced/ZORVA Tallyrun.lock";
  struct Case {
    const char* what;
    QString target;
  };
  const Case cases[] = {
      {"a link to a file in a folder that is not there", gone},
      {"a link to a file that is not there", Testing::homeDir() + "/old.lock"},
      {"a link to itself", lockFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::desktop().clear();
    ASSERT_TRUE(QFile::link(c.target, lockFile));
    Main* w = startRun();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->startupEndedEarly());
    EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::Question).isEmpty());
    const QStringList messages = Testing::desktop().messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages[0], "The lock file " + lockFile + " was a symbolic link to " + c.target +
                               ", where there is no file: it named no running copy of ZORVA "
                               "Tallyrun. The link has been removed, and this copy has taken the "
                               "lock.");
    // The lock is this run's, in a file of its own where the link was.
    EXPECT_FALSE(QFileInfo(lockFile).isSymLink());
    QLockFile mine(lockFile);
    qint64 pid = 0;
    EXPECT_TRUE(mine.getLockInfo(&pid, nullptr, nullptr));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    EXPECT_EQ(Globals::G_Key_Type, "Straight Key");
    EXPECT_FALSE(QFileInfo::exists(Testing::homeDir() + "/synced"));
    EXPECT_FALSE(QFileInfo::exists(Testing::homeDir() + "/old.lock"));
    EXPECT_FALSE(QFileInfo::exists(lockFile + ".rmlock"));
    endRun();
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    Globals::ResetState();
    Testing::makeDataFolder();
  }
}

TEST_F(AppTest, ASecondCopyInAnotherEnvironmentIsRefusedAndLeavesTheLiveLogAlone) {
  // The first copy runs with a runtime folder of its own and a log open: its working database
  // is live.
  const QString run = Testing::homeDir() + "/run";
  QDir().mkpath(run);
  QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", run.toUtf8());
  const QString folder = Testing::makeDataFolder();
  writeFile(folder + "/sprint.adi", "<EOH>\n<CALL:4>W1AW<QSO_DATE:8>20261216<TIME_ON:6>120000<EOR>\n");
  writeFile(folder + "/ZORVA Tallyrun.ini", "Last Log: " + folder + "/sprint.adi\n");
  Main* w = startRun();
  ASSERT_TRUE(w);
  ASSERT_TRUE(Globals::G_Log_DB.isSet());
  ASSERT_TRUE(QFile::exists(folder + "/LogFileDB.rsd"));
  const QString ini = readFile(folder + "/ZORVA Tallyrun.ini");

  struct Case { const char* installedIn; const char* refusal; };
  const Case cases[] = {
      {"ZORVA Tallyrun", "has detected an active instance"},   // the same folder name
      {"ZORVA Tallyrun2", "using the data folder"},            // another name, the same data
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.installedIn);
    const QString other = Testing::homeDir() + "/" + c.installedIn;
    QDir().mkpath(other);
    const SecondCopy second = runSecondCopy(other);
    ASSERT_TRUE(second.finished);
    EXPECT_TRUE(second.endedEarly);
    EXPECT_EQ(second.questions, 0);  // no offer to recover the first copy's live database
    EXPECT_TRUE(second.message.contains(c.refusal)) << second.message.toStdString();
    EXPECT_TRUE(QFile::exists(folder + "/LogFileDB.rsd"));
    EXPECT_EQ(readFile(folder + "/ZORVA Tallyrun.ini"), ini);
  }
  // The first copy still has its log.
  QSqlQuery q(Globals::G_Log_DB.db());
  ASSERT_TRUE(q.exec("SELECT Log_CALL FROM Log_DB") && q.next());
  EXPECT_EQ(q.value(0).toString(), "W1AW");
}

// The second copy of the test above, in its own process; skipped in an ordinary run.
TEST_F(AppTest, RunsAsTheSecondCopyOfAnotherTest) {
  const QString home = qEnvironmentVariable("ZORVA_SECOND_COPY_HOME");
  if (home.isEmpty()) GTEST_SKIP() << "runs only as the second copy started by another test";
  // The test main gave this process a runtime folder of its own; the copy runs without one.
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("HOME", home.toUtf8());
  qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
  SetAccountHomeForTesting(home);
  SetExecutableFolderForTesting(qEnvironmentVariable("ZORVA_SECOND_COPY_FOLDER"));
  Main* w = startRun();
  ASSERT_TRUE(w);
  std::printf("second copy ended early: %s\n", w->startupEndedEarly() ? "yes" : "no");
  std::printf("second copy questions: %d\n",
              int(Testing::desktop().ofKind(Testing::Shown::Question).size()));
  std::printf("second copy message: %s\n",
              qPrintable(Testing::desktop().lastMessage().replace(u'\n', u' ')));
  std::fflush(stdout);
}

TEST_F(AppTest, StartUpRemovesWhatKilledBackupCopiesLeftAndNothingElse) {
  const QString backups = dataFolder() + "/Backups";
  QDir().mkpath(backups);
  const QString copy = "sprint.adi on 2026-12-15 at 10.00.00Z.rsd";
  killACopyWhileItCopies(Testing::homeDir() + "/LogFileDB.rsd", backups + u'/' + copy,
                         dataFolder() + "/.unfinished-saves");
  const QStringList cut = QDir(backups).entryList({copy + ".zorva-save-*"}, QDir::Files | QDir::Hidden);
  ASSERT_EQ(cut.size(), 1);
  // A finished copy, the user's own files (one named as copies being written were named once),
  // and a folder and a link named like the copy cut short.
  const QString finished = "sprint.adi on 2026-12-15 at 09.00.00Z.rsd";
  writeFile(backups + "/" + finished, "copy");
  writeFile(backups + "/notes.part", "mine");
  writeFile(backups + "/.backup-notes.txt", "mine");
  writeFile(backups + "/.backup-Ab12Cd.part", "mine");
  QDir().mkpath(backups + "/" + copy + ".zorva-save-Folder");
  ASSERT_TRUE(QFile::link(backups + "/notes.part", backups + "/" + copy + ".zorva-save-Linked"));

  Main* w = startRun();
  ASSERT_TRUE(w);
  QStringList kept = {finished,
                      "notes.part",
                      ".backup-notes.txt",
                      ".backup-Ab12Cd.part",
                      copy + ".zorva-save-Folder",
                      copy + ".zorva-save-Linked"};
  kept.sort();
  EXPECT_EQ(sortedEntries(backups), kept);
  EXPECT_EQ(readFile(backups + "/notes.part"), "mine");
}

// A Backups folder linked to a share that has gone away answers no look-up at all: the start
// waits for it a few moments at most, says so once, and opens the last log without it; the
// file a killed copy left there is left for a later start. Copies resume once it answers.
TEST_F(AppTest, AStartWithABackupsFolderThatDoesNotAnswerSaysSoOnceAndOpensTheLog) {
  using namespace std::chrono_literals;
  const QString folder = Testing::makeDataFolder();
  const QString backups = folder + "/Backups";
  QDir().mkpath(backups);
  const QString copy = "sprint.adi on 2026-12-15 at 10.00.00Z.rsd";
  killACopyWhileItCopies(Testing::homeDir() + "/LogFileDB.rsd", backups + u'/' + copy,
                         folder + "/.unfinished-saves");
  const QStringList cut =
      QDir(backups).entryList({copy + ".zorva-save-*"}, QDir::Files | QDir::Hidden);
  ASSERT_EQ(cut.size(), 1);
  writeFile(folder + "/ZORVA Tallyrun.ini", "Last Log: " + folder + "/sprint.adi\n");
  writeFile(folder + "/sprint.adi",
            "<EOH>\n<CALL:4>W1AW<QSO_DATE:8>20261215<TIME_ON:6>120000<BAND:3>20M<EOR>\n");

  Globals::Backup::SetLimits({60s, 5s, 10s, 300ms});
  struct RestoreLimits {
    ~RestoreLimits() { Globals::Backup::SetLimits({}); }
  } restore;
  Testing::HeldFolder held(backups, 20s, Testing::HeldFolder::Fault::NoAnswer);
  Main* w = startRun();
  ASSERT_TRUE(w);
  EXPECT_TRUE(held.holding()) << "the start waited for the Backups folder";
  const QStringList messages = Testing::desktop().messages();
  EXPECT_EQ(messages.filter("Backups folder").size(), 1) << messages.join("\n").toStdString();
  EXPECT_TRUE(messages.contains(Globals::Backup::NoAnswerText(backups, 300ms)));
  EXPECT_EQ(messages.filter("could not all be looked at").size(), 1);
  // The log is open and takes contacts.
  ASSERT_TRUE(Globals::G_Log_DB.isSet());
  EXPECT_EQ(w->logModel->rowCount(), 1);
  EXPECT_TRUE(w->Main_PushButton_Start_Logging->isEnabled());
  // Once the folder answers again, the next request makes its copy there, and nothing more is
  // said.
  held.release();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        Globals::RequestBackupCopy();
        Globals::WaitForBackup();
        return !QDir(backups).entryList({"sprint.adi on *Z.rsd"}, QDir::Files).isEmpty();
      },
      10000));
  EXPECT_EQ(Testing::desktop().messages(), messages);
}

// A Backups folder linked to a share that stops answering right after its look-up: a declined
// recovery waits on it a few moments at most, keeps the left-over database in the data folder
// instead, says so, and starts. Nothing goes into the share once it answers again.
TEST_F(AppTest, ADeclinedRecoveryWithABackupsFolderThatStopsAnsweringKeepsTheDatabaseInTheDataFolder) {
  using namespace std::chrono_literals;
  const QString folder = Testing::makeDataFolder();
  const QString backups = folder + "/Backups";
  QDir().mkpath(backups);
  writeFile(folder + "/ZORVA Tallyrun.ini", "Last Log: " + folder + "/sprint.adi\n");
  writeFile(folder + "/sprint.adi", "<EOH>\n");
  writeFile(folder + "/LogFileDB.rsd", "left over");
  Testing::desktop().answerQuestion(Platform::Answer::No);

  Globals::Backup::SetLimits({60s, 5s, 10s, 300ms});
  struct RestoreLimits {
    ~RestoreLimits() { Globals::Backup::SetLimits({}); }
  } restore;
  Testing::HeldFolder held(backups, 20s, Testing::HeldFolder::Fault::NoAnswer);
  held.answerLookUps(1);  // the look-up finds the folder; the move into it finds no answer
  Main* w = startRun();
  ASSERT_TRUE(w);
  EXPECT_TRUE(held.holding()) << "the start waited for the Backups folder";
  const QString moved = folder + "/LogFileDB.rsd not recovered on 2026-12-16 at 12.00.00Z.rsd";
  EXPECT_EQ(readFile(moved), "left over");
  EXPECT_FALSE(QFile::exists(folder + "/LogFileDB.rsd"));
  const QStringList messages = Testing::desktop().messages();
  ASSERT_EQ(messages.size(), 3) << messages.join("\n").toStdString();
  EXPECT_EQ(messages[0], Globals::Backup::NoAnswerText(backups, 300ms));
  EXPECT_EQ(messages[1], "Main.Open: The database of the previous session has not been "
                         "recovered. It has been kept as:\n\n" + moved +
                             "\n\nIts contacts can be recovered at any time with Tools > "
                             "Recover From Backup, choosing that file.");
  EXPECT_FALSE(Globals::G_Log_DB.isSet());
  EXPECT_FALSE(w->Main_PushButton_Start_Logging->isEnabled());

  // Once the share answers and the move that found no answer has ended, nothing of it is there.
  held.release();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return Globals::Backup::LookUpFolder(backups, false) == Globals::Backup::Found::Folder;
      },
      10000));
  EXPECT_EQ(QDir(backups).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
  endRun();
  EXPECT_EQ(readFile(moved), "left over");
}

// The backup copy killed by the test above, in its own process; skipped in an ordinary run.
TEST_F(AppTest, RunsAsABackupCopyThatIsKilled) {
  const QString source = qEnvironmentVariable("ZORVA_KILLED_COPY_SOURCE");
  if (source.isEmpty()) GTEST_SKIP() << "runs only as the copy another test kills";
  ASSERT_TRUE(SafeSave::recordSavesIn(qEnvironmentVariable("ZORVA_KILLED_COPY_RECORDS")));
  const QString target = qEnvironmentVariable("ZORVA_KILLED_COPY_TARGET");
  Testing::HeldFolder held(QFileInfo(target).absolutePath());
  Globals::Backup::CopyDatabase(source, target);
}

TEST_F(AppTest, StartUpRemovesWhatKilledSavesLeftAndNothingElse) {
  const QString folder = Testing::makeDataFolder();
  const QString home = Testing::homeDir();
  const QString logs = home + "/logs", elsewhere = home + "/elsewhere", real = home + "/real";
  const QString originals = folder + "/Backups/Originals", notes = folder + "/Notes";
  for (const QString& f : {logs, elsewhere, real, originals, notes}) QDir().mkpath(f);
  writeFile(logs + "/sprint.adi", "<EOH>\n");
  // A log of another logger, with a field this program does not keep.
  writeFile(logs + "/qrz.adi", "<EOH>\n<CALL:4>W1AW<QSO_DATE:8>20261215<TIME_ON:4>1200<BAND:3>40M"
                               "<MODE:2>CW<APP_QRZLOG_LOGID:3>123<EOR>\n");
  writeFile(real + "/real.adi", "<EOH>\n");
  ASSERT_TRUE(QFile::link(real + "/real.adi", logs + "/linked.adi"));
  // The user's own files named like temporary files, in every folder a save is killed in.
  QMap<QString, QStringList> kept;
  for (const QString& f : {logs, elsewhere, real, originals, notes, folder}) {
    kept[f] = sortedEntries(f);
    for (const QString& name : {"contest.zorva-save-2024AB", "real.adi.zorva-save-Q1w2E3"}) {
      writeFile(f + u'/' + name, "mine");
      kept[f] << name;
    }
    kept[f].sort();
  }
  const auto temporariesIn = [&](const QString& f) {
    QStringList found;
    for (const QString& name : sortedEntries(f))
      if (name.contains(".zorva-save-") && !kept[f].contains(name)) found << f + u'/' + name;
    return found;
  };

  // Saves killed one after another, each in a run of its own; the start of each run removes
  // what the save before it left.
  struct Killed {
    QString does, lastLog, in, to;
  };
  const Killed saves[] = {
      {"save as", logs + "/sprint.adi", elsewhere, elsewhere + "/sprint copy.adi"},
      {"save", logs + "/qrz.adi", originals, {}},  // the copy of the foreign log
      {"notes", logs + "/sprint.adi", notes, {}},
      {"save", logs + "/linked.adi", real, {}},  // beside the file the link leads to
  };
  QString before;
  for (const Killed& k : saves) {
    SCOPED_TRACE((k.does + " in " + k.in).toStdString());
    writeFile(folder + "/ZORVA Tallyrun.ini", "Last Log: " + k.lastLog + "\n");
    killASave(k.does, k.in, k.to);
    // The killed run's working database would make the next start ask about a recovery.
    QFile::remove(folder + "/LogFileDB.rsd");
    const QStringList left = temporariesIn(k.in);
    ASSERT_EQ(left.size(), 1);
    EXPECT_GT(QFileInfo(left[0]).size(), 0);
    if (!before.isEmpty()) EXPECT_FALSE(QFileInfo::exists(before)) << before.toStdString();
    before = left[0];
  }

  // A save of the same log by a copy with another data folder, still under way.
  SafeSave::AtomicFile running(logs + "/sprint.adi");
  ASSERT_TRUE(running.open());
  const QString runningName = QFileInfo(running.temporaryPath()).fileName();

  writeFile(folder + "/ZORVA Tallyrun.ini", "Last Log: " + logs + "/sprint.adi\n");
  Main* w = startRun();
  ASSERT_TRUE(w);
  ASSERT_TRUE(Globals::G_Log_DB.isSet());
  EXPECT_FALSE(QFileInfo::exists(before)) << before.toStdString();
  for (const QString& f : {elsewhere, real, originals, notes}) {
    SCOPED_TRACE(f.toStdString());
    EXPECT_EQ(temporariesIn(f), QStringList());
    for (const QString& name : kept[f]) EXPECT_TRUE(QFileInfo::exists(f + u'/' + name));
  }
  EXPECT_EQ(temporariesIn(logs), QStringList({logs + u'/' + runningName}));
  for (const QString& name : kept[logs]) EXPECT_TRUE(QFileInfo::exists(logs + u'/' + name));
  EXPECT_EQ(readFile(folder + "/contest.zorva-save-2024AB"), "mine");
  EXPECT_EQ(readFile(real + "/real.adi"), "<EOH>\n");
  EXPECT_TRUE(QFileInfo(logs + "/linked.adi").isSymLink());
  // Once the backup copy of the loaded log is made, no save of this run is under way: what
  // records the run keeps for its next saves name nothing, and go with the run's end.
  Globals::WaitForBackup();
  for (const QString& name : sortedEntries(folder + "/.unfinished-saves"))
    EXPECT_EQ(QFileInfo(folder + "/.unfinished-saves/" + name).size(), 0) << name.toStdString();
  EXPECT_TRUE(running.write("still saving") && running.commit());
  EXPECT_EQ(readFile(logs + "/sprint.adi"), "still saving");
  endRun();
  EXPECT_EQ(sortedEntries(folder + "/.unfinished-saves"), QStringList());
}

// The data folder's record folder made a link to a folder of the user's, or a file of the
// user's in its place: the start-up neither cleans it up nor records saves in it, leaves it and
// what is there as it is, and says so once, naming it and what a save cut short then leaves.
TEST_F(AppTest, ARecordFolderThatIsALinkIsLeftAloneAndSaidAtStartUp) {
  const QString folder = Testing::makeDataFolder();
  const QString records = folder + "/.unfinished-saves", stuff = Testing::homeDir() + "/stuff";
  QDir().mkpath(stuff);
  for (const char* name : {"save-the-date.txt", "save-game.sav", "save-ABCDEFGHIJKL"})
    writeFile(stuff + u'/' + name, "mine");
  writeFile(folder + "/sprint.adi", "<EOH>\n<CALL:4>W1AW<QSO_DATE:8>20261215<TIME_ON:4>1200<EOR>\n");
  writeFile(folder + "/ZORVA Tallyrun.ini", "Last Log: " + folder + "/sprint.adi\n");
  const QStringList before = sortedEntries(stuff);
  struct Case {
    const char* what;
    std::function<void()> put;
  };
  const QList<Case> cases = {
      {"is a link", [&] { ASSERT_TRUE(QFile::link(stuff, records)); }},
      {"is not a folder", [&] { writeFile(records, "mine"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(records);
    c.put();
    Testing::desktop().clear();
    Main* w = startRun();
    ASSERT_TRUE(w);
    ASSERT_TRUE(Globals::G_Log_DB.isSet());
    QStringList said;
    for (const QString& m : Testing::desktop().messages())
      if (m.contains(".unfinished-saves")) said << m;
    EXPECT_EQ(said,
              QStringList{"Main.Open: The folder " + records + " " + c.what +
                          ", so ZORVA Tallyrun keeps no record of its saves in it.\n\nA save cut "
                          "short by a crash or a power cut then leaves its temporary file (a "
                          "full copy, named after the file saved with \".zorva-save-\" and six "
                          "letters or digits added) beside the file, and no later start removes "
                          "it. Once nothing of that name is in the data folder, the next start "
                          "makes the folder anew."});
    Testing::desktop().clear();
    w->FileSaveLog_Action();
    Globals::WaitForBackup();
    EXPECT_TRUE(Testing::desktop().messages().isEmpty());
    EXPECT_EQ(sortedEntries(stuff), before);
    for (const QString& name : before) EXPECT_EQ(readFile(stuff + u'/' + name), "mine");
    endRun();
  }
  EXPECT_EQ(readFile(records), "mine");
}

// A save killed by the test above: a run of the program in that test's home, in a process of its
// own; skipped in an ordinary run.
TEST_F(AppTest, RunsAsASaveThatIsKilled) {
  const QString home = qEnvironmentVariable("ZORVA_KILLED_SAVE_HOME");
  if (home.isEmpty()) GTEST_SKIP() << "runs only as the save another test kills";
  qputenv("HOME", home.toUtf8());
  qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
  SetAccountHomeForTesting(home);
  SetExecutableFolderForTesting(home + "/ZORVA Tallyrun");
  killedSaveFolder = QFile::encodeName(
      QFileInfo(qEnvironmentVariable("ZORVA_KILLED_SAVE_IN")).canonicalFilePath());
  SafeSave::setSyncForTesting(killAtTheSavesFlush);
  Main* w = startRun();
  ASSERT_TRUE(w);
  const QString does = qEnvironmentVariable("ZORVA_KILLED_SAVE_DOES");
  if (does != "roster") ASSERT_TRUE(Globals::G_Log_DB.isSet());
  if (does == "save as") {
    Testing::desktop().answerSaveFile(qEnvironmentVariable("ZORVA_KILLED_SAVE_TO"));
    w->FileSaveLogAs_Action();
  } else if (does == "save") {
    w->FileSaveLog_Action();
  } else if (does == "roster") {
    Globals::LoadMbrDB_From_Dat_File();
  } else if (does == "notes") {
    Globals::G_Notes_Callsign = "QQ1AA";
    NotesWindow::showFor("LogEntry");
    NotesWindow* n = NotesWindow::ifOpen();
    ASSERT_TRUE(n);
    n->NotesTextArea->setPlainText("Worked him on 40m");
    QTest::mouseClick(n->PB_Save, Qt::LeftButton);
  }
  std::printf("the save ended: %s\n", qPrintable(Testing::desktop().messages().join(" | ")));
}

// Update Membership Data killed before the new member database is put in place: the next start
// removes the database it was building (nothing else), and the old one stays in use.
TEST_F(AppTest, StartUpRemovesTheMemberDatabaseAKilledUpdateWasBuilding) {
  const QString folder = Testing::makeDataFolder();
  writeFile(folder + "/ZORVA.dat", "1234 Ann N0CALL OH\n");
  ASSERT_TRUE(Globals::LoadMbrDB_From_Dat_File());
  Globals::G_ZORVAData_DB.close();
  writeFile(folder + "/ZORVA Tallyrun.ini", "Key Type: Straight Key\n");
  const QStringList before = sortedEntries(folder);

  QString data;
  for (int n = 1; n <= 20000; ++n) data += QString("%1 Member W%1X OH\n").arg(n);
  writeFile(folder + "/ZORVA.dat", data);
  killASave("roster", folder);
  const auto buildFiles = [&] {
    QStringList found;
    for (const QString& name : sortedEntries(folder))
      if (name.startsWith("ZORVAData_DB.sql") && !before.contains(name)) found << name;
    return found;
  };
  const QStringList left = buildFiles();
  ASSERT_EQ(left.size(), 1) << left.join(", ").toStdString();
  EXPECT_GT(QFileInfo(folder + u'/' + left[0]).size(), 100000);

  Main* w = startRun();
  ASSERT_TRUE(w);
  EXPECT_EQ(buildFiles(), QStringList());
  for (const QString& name : before) EXPECT_TRUE(QFileInfo::exists(folder + u'/' + name));
  EXPECT_EQ(w->Main_Label_MemberCount->text(), "Max Mbr Nr in DB: 1,234  (Click to Update)");
}

TEST_F(AppTest, AFileInPlaceOfTheDataFolderEndsTheProgram) {
  QDir().mkpath(Testing::homeDir() + "/Documents");
  writeFile(Testing::homeDir() + "/Documents/ZORVALogger", "not a folder");
  Main* w = startRun();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->startupEndedEarly());
  const QStringList m = Testing::desktop().messages();
  ASSERT_EQ(m.size(), 2);
  EXPECT_EQ(m[0], "Unable to create " + Testing::homeDir() +
                      "/Documents/ZORVALogger as a Folder: \n You may already have a file by that name.");
  EXPECT_EQ(m[1], "Unable to continue - Program will shutdown");
  EXPECT_TRUE(Globals::G_App_Parent.isEmpty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(readFile(Testing::homeDir() + "/Documents/ZORVALogger"), "not a folder");
}

// A last log that is gone, or that is something other than a regular file (never opened: a
// named pipe would wait for a writer for good), is reported, with what it is, and forgotten.
TEST_F(AppTest, LastLogThatNoLongerExistsIsReportedAndForgotten) {
  const QString folder = Testing::makeDataFolder();
  const QString fifo = folder + "/pipe.adi";
  ASSERT_TRUE(Testing::makeNamedPipe(fifo));
  const struct {
    QString log;
    QString said;
  } cases[] = {
      {folder + "/gone.adi", "Main.Open: Last Log File " + folder + "/gone.adi Failed to Open."},
      {fifo, "Main.Open: Last Log File " + fifo + " Failed to Open.\n\n" +
                 Testing::namedPipeText(fifo)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log.toStdString());
    Testing::desktop().clear();
    writeFile(folder + "/ZORVA Tallyrun.ini", "Last Log: " + c.log + "\n");
    Main* w = startRun();
    ASSERT_TRUE(w);
    const QStringList m = Testing::desktop().messages();
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0], c.said);
    EXPECT_EQ(m[1], "Main.Open - " + kNoMembersParagraph + "\n\n" + kNoLogParagraph);
    EXPECT_TRUE(Globals::G_Log_File_Name.isEmpty());
    EXPECT_FALSE(w->Main_PushButton_Start_Logging->isEnabled());
    endRun();
    Globals::ResetState();
  }
}

// A data folder in which nothing can be made: the program starts, and says once, at start-up,
// that the folder cannot be written and why - not again as the last log is reopened (it is not:
// no working database can be made), nor first when a log fails to open.
TEST_F(AppTest, ADataFolderThatCannotBeWrittenIsSaidOnceAtStartUp) {
  const QString folder = Testing::makeDataFolder();
  const QString lastLog = Testing::homeDir() + "/last.adi";
  writeFile(lastLog, "Last\n<EOH>\n<CALL:4>K2BB<EOR>\n");
  Main* w = nullptr;
  for (const QString& settings : {"Key Type: Straight Key\nLast Log: " + lastLog + "\n",
                                  QString("Key Type: Straight Key\n")}) {
    SCOPED_TRACE(settings.toStdString());
    writeFile(folder + "/ZORVA Tallyrun.ini", settings.toUtf8());
    Testing::desktop().clear();
    Testing::ReadOnlyFolder readOnly(folder);
    w = startRun();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->startupEndedEarly());
    const QStringList m = Testing::desktop().messages();
    ASSERT_EQ(m.size(), 2) << m.join(" | ").toStdString();
    EXPECT_EQ(m[0], "Main.Open: The data folder " + folder + " cannot be written: " +
                        Testing::permissionDeniedReason() +
                        ".\n\nNo log can be opened or created, and no setting is saved, until "
                        "files can be made in it.");
    EXPECT_EQ(m[1], "Main.Open - " + kNoMembersParagraph + "\n\n" + kNoLogParagraph);
    EXPECT_FALSE(Globals::G_Log_DB.isSet());
    if (settings.contains("Last Log")) {
      endRun();
      continue;
    }

    // Opening a log then fails with its own message; the cause is not said again.
    Testing::desktop().clear();
    const QString log = Testing::homeDir() + "/sprint.adi";
    writeFile(log, "Sprint\n<EOH>\n<CALL:4>W1AW<EOR>\n");
    Testing::desktop().answerOpenFile(log);
    w->FileOpenLogFile_Action();
    EXPECT_FALSE(Globals::G_Log_DB.isSet());
    EXPECT_EQ(Testing::desktop().messages().size(), 1);
    EXPECT_FALSE(Testing::desktop().lastMessage().contains("cannot be written"));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"ZORVA Tallyrun.ini"}));
  }
}

TEST_F(AppTest, LeftOverWorkingDatabaseDeclinedStartsWithNoLog) {
  const QString folder = Testing::makeDataFolder();
  writeFile(folder + "/ZORVA Tallyrun.ini", "Last Log: " + folder + "/sprint.adi\n");
  writeFile(folder + "/sprint.adi", "<EOH>\n");
  writeFile(folder + "/LogFileDB.rsd", "left over");
  Testing::desktop().answerQuestion(Platform::Answer::No);
  Main* w = startRun();
  ASSERT_TRUE(w);
  const auto questions = Testing::desktop().ofKind(Testing::Shown::Question);
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(questions[0].title, "Recover Last Log");
  EXPECT_TRUE(questions[0].question.secondIsDefault);
  EXPECT_EQ(questions[0].question.buttons, Platform::Buttons::YesNo);
  EXPECT_EQ(questions[0].text,
            "ZORVA Tallyrun has detected an Abnormal Shutdown during the previous session\n\n"
            "You can either recover the Last Log File or start with No Log File\n\n"
            "Do you want recover the last log used ?\n\n");
  // The left-over file is kept out of the way of the next working database and of the end of
  // the run, and the user is told where.
  const QString moved =
      folder + "/Backups/Not Recovered/LogFileDB.rsd not recovered on 2026-12-16 at 12.00.00Z.rsd";
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList({"Main.Open: The database of the previous session has not been "
                         "recovered. It has been kept as:\n\n" + moved +
                             "\n\nIts contacts can be recovered at any time with Tools > "
                             "Recover From Backup, choosing that file.",
                         "Main.Open - " + kNoMembersParagraph + "\n\n" + kNoLogParagraph}));
  EXPECT_FALSE(Globals::G_Log_DB.isSet());
  EXPECT_FALSE(w->Main_PushButton_Start_Logging->isEnabled());
  EXPECT_FALSE(QFile::exists(folder + "/LogFileDB.rsd"));
  endRun();
  EXPECT_EQ(readFile(moved), "left over");
}

TEST_F(AppTest, SavedKeyTypeAndPlacementAreRestored) {
  const QString folder = Testing::makeDataFolder();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const int top = screen.top() + 40, left = screen.left() + 30;
  writeFile(folder + "/ZORVA Tallyrun.ini",
            QString("Key Type: straight key\nMain Window: %1;%2;400;1000\n").arg(top).arg(left));
  Main* w = startRun();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Main_PopupMenu_KeyType->currentIndex(), 1);
  EXPECT_EQ(Globals::G_Key_Type, "Straight Key");
  EXPECT_EQ(Globals::G_Bonus_Mult, 2.0);
  EXPECT_EQ(w->geometry(), QRect(left, top, 1000, 400));
  // The placement is saved again at the end of the run.
  w->setGeometry(left + 5, top + 7, 1010, 420);
  endRun();
  EXPECT_EQ(Globals::G_Main_TLHW, (Globals::TLHW{top + 7, left + 5, 420, 1010}));
  EXPECT_TRUE(readFile(dataFolder() + "/ZORVA Tallyrun.ini")
                  .contains(QString("%1;%2;420;1010").arg(top + 7).arg(left + 5)));
}

TEST_F(AppTest, TheSavedPlacementComesBackOnlyWhereItsTitleBarCanBeReached) {
  const QRect a = Testing::screenArea();
  struct Case {
    const char* what;
    qint64 top, left, height, width;
    bool asSaved;  // else moved onto the screen, its size kept where it fits
  };
  const Case cases[] = {
      {"well on the screen", a.top() + 100, a.left() + 20, 300, 900, true},
      {"the title bar reachable, the rest off to the right", a.top() + 100, a.right() - 200,
       300, 900, true},
      {"larger than the screen, the title bar on it", a.top() + 100, a.left() + 20, 3000, 3000,
       true},
      {"a corner just on the screen", a.bottom() - 10, a.right() - 10, 300, 900, false},
      {"the title bar above the top", a.top(), a.left() + 20, 300, 900, false},
      {"entirely off to the right", a.top() + 100, a.right() + 500, 300, 900, false},
      {"entirely off the bottom", a.bottom() + 500, a.left() + 20, 300, 900, false},
      {"on a screen left of this one that is gone", a.top() + 100, a.left() - 2000, 300, 900,
       false},
      {"larger than the screen, off its corner", a.top() - 50, a.left() - 50, 3000, 3000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Globals::ResetState();
    Testing::desktop().clear();
    Testing::makeDataFolder();
    writeFile(dataFolder() + "/ZORVA Tallyrun.ini", QString("Main Window: %1;%2;%3;%4\n")
                                                        .arg(c.top).arg(c.left).arg(c.height)
                                                        .arg(c.width));
    Main* w = startRun();
    ASSERT_TRUE(w);
    if (c.asSaved) {
      EXPECT_EQ(w->geometry(), QRect(c.left, c.top, c.width, c.height));
    } else {
      EXPECT_TRUE(Testing::standsOnScreen(w));
      if (c.height + Testing::kTitleBarHeight < a.height())
        EXPECT_EQ(w->height(), c.height);
      else
        EXPECT_LE(w->height(), a.height() - Testing::kTitleBarHeight);
    }
    endRun();
  }
  // Never saved: the designed placement, centred on the screen and on it.
  Globals::ResetState();
  Testing::makeDataFolder();
  writeFile(dataFolder() + "/ZORVA Tallyrun.ini", "Main Window: 100;20;0;900\n");
  Main* w = startRun();
  ASSERT_TRUE(w);
  EXPECT_NE(w->geometry().topLeft(), QPoint(20, 100));
  EXPECT_TRUE(Testing::standsOnScreen(w));
  endRun();
}

TEST_F(AppTest, ClosingIsRefusedWhileTheEntryWindowIsOpen) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  Testing::desktop().clear();
  int shown = 0, closedEntry = 0;
  AppShell::windowHooks().showLogEntry = [&] { ++shown; };
  AppShell::windowHooks().closeLogEntry = [&] { ++closedEntry; Globals::G_LogEntry_Window_Open = false; };
  Globals::G_LogEntry_Window_Open = true;
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(window);
  EXPECT_EQ(Testing::desktop().messages(), QStringList({"Log Entry Window is Open"}));
  EXPECT_EQ(shown, 1);
  // A quit with nothing unsaved is refused in the same way.
  Globals::G_Log_DB_Changed = false;
  EXPECT_TRUE(w->Event_CancelClose(true));
  EXPECT_EQ(shown, 2);
  // The close order: radio setup, entry, program options, SPC details.
  QStringList order;
  AppShell::windowHooks().closeRadioSetup = [&] { order << "radio"; };
  AppShell::windowHooks().closeLogEntry = [&] { order << "entry"; };
  AppShell::windowHooks().closeProgramOptions = [&] { order << "options"; };
  AppShell::windowHooks().closeSPCDetails = [&] { order << "spc"; };
  Globals::G_RadioSetup_Window_Open = Globals::G_Program_Options_Window_Open =
      Globals::G_SPCDetails_Window_Open = true;
  w->Event_Close();
  EXPECT_EQ(order, QStringList({"radio", "entry", "options", "spc"}));
  Globals::G_LogEntry_Window_Open = false;
  AppShell::resetHooks();
}

TEST_F(AppTest, RecentLogsAddedThroughTheListShowInTheFileMenu) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  Globals::AddToRecentLogList("/logs/a.adi");
  Globals::AddToRecentLogList("/logs/b.adi");
  QStringList shown;
  for (QAction* a : w->FileReOpenRecentLogs()->menu()->actions()) shown << a->data().toString();
  EXPECT_EQ(shown, QStringList({"/logs/b.adi", "/logs/a.adi"}));
  Globals::RecentLogs().removeLast();
  EXPECT_EQ(w->FileReOpenRecentLogs()->menu()->actions().size(), 1);
}

TEST_F(AppTest, WithAMemberDatabaseTheLabelShowsItsHighestNumber) {
  const QString folder = Testing::makeDataFolder();
  writeFile(folder + "/ZORVA.dat", "MbrNr Name Call SPC\n1234 Ann N0CALL OH\n12 Bob K1ABC CT\n");
  ASSERT_TRUE(Globals::LoadMbrDB_From_Dat_File());
  Globals::G_ZORVAData_DB.close();
  writeFile(folder + "/ZORVA Tallyrun.ini", "Key Type: Keyer/Keyboard\n");
  Testing::desktop().clear();
  Main* w = startRun();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Main_Label_MemberCount->text(), "Max Mbr Nr in DB: 1,234  (Click to Update)");
  EXPECT_EQ(Testing::desktop().messages(), QStringList({"Main.Open - " + kNoLogParagraph}));
  EXPECT_EQ(w->Main_PopupMenu_KeyType->currentIndex(), 3);
  // The key type chosen during the run reaches the settings file at the end.
  w->Main_PopupMenu_KeyType->setCurrentIndex(2);
  endRun();
  EXPECT_TRUE(readFile(folder + "/ZORVA Tallyrun.ini").contains("Key Type: Semi-Automatic Bug"));
}
