// The File menu's log-file commands: New, Open, Save Log As, Merge, the recent logs, and the
// rule that a changed log is saved before another one replaces it.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>

#include <functional>


#include "app/mainmenu.h"
#include "commands_fixture.h"
#include "logstore/adifreader.h"
#include "logstore/backup.h"
#include "logstore/logwindow.h"
#include "support/disk_full.h"
#include "support/named_pipe.h"
#include "support/read_only_folder.h"

using namespace CommandsTesting;

// Drives the File menu's commands through the main window against a simulated desktop. A test
// queues the answer a dialog is to give, runs the command, then checks what was shown and what was
// left behind. The answer has to be queued first, because the command asks for it while it runs.
// The state of a log is spread over globals, the working database, the list model, labels and
// buttons, the log file and the settings file, so the checks compare several of these to catch a
// command that updates one and forgets another. Tests that need unsaved changes call changeLog()
// before the command.
TEST_F(CommandsTest, NewCancelledKeepsTheOpenLogAfterSavingItsChanges) {
  changeLog();
  Testing::desktop().answerSaveFile(QString());  // Cancel
  EXPECT_TRUE(w->FileNewLogFile_Action());

  const auto dialogs = Testing::desktop().ofKind(Testing::Shown::SaveFile);
  // A wrong count has to end the test here, since dialogs[0] below would index an empty list.
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_EQ(dialogs[0].file.title, "Create New ADIF Log File");
  EXPECT_EQ(dialogs[0].file.buttonCaption, "Create Log");
  EXPECT_EQ(dialogs[0].file.filter, "ADIF (*.adi)");
  EXPECT_EQ(dialogs[0].file.folder, folder);
  EXPECT_EQ(dialogs[0].file.suggestedName, "logfile.adi");
  EXPECT_EQ(dialogs[0].file.defaultSuffix, "adi");
  // The changes were written before the dialog; nothing else changed.
  EXPECT_TRUE(readFile(logFile).contains("<NAME:5>Hiram"));
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
  EXPECT_EQ(Globals::G_Log_File_Name, logFile);
  // Column 5 of the list is the call. The list and the database are checked separately, because
  // rows on screen do not prove rows in storage.
  EXPECT_EQ(column(w, 5), QStringList({"W1AW", "K2BB"}));
  EXPECT_EQ(storedRows(), 2);
  EXPECT_EQ(Globals::RecentLogs().entries(), QStringList({logFile}));
}

TEST_F(CommandsTest, NewConfirmedReplacesTheChosenFileWithAnEmptyLog) {
  const QString fresh = folder + "/contest.adi";
  // The file exists beforehand with text that is easy to recognise, so its absence later shows
  // that the file was replaced and not appended to.
  writeFile(fresh, "old content that the new log replaces\n");
  Testing::desktop().answerSaveFile(fresh);
  w->FileNewLogFile_Action();

  EXPECT_TRUE(Globals::G_Log_DB.isSet());
  EXPECT_EQ(storedRows(), 0);
  EXPECT_EQ(Globals::G_Log_File_Name, fresh);
  EXPECT_EQ(w->logModel->rowCount(), 0);
  EXPECT_EQ(Globals::G_Row_Count, 0);
  const QByteArray written = readFile(fresh);
  // In ADIF a header ends with <EOH> and each contact with <EOR>, so a log with the first and none
  // of the second is valid and empty.
  EXPECT_TRUE(written.contains("<EOH>"));
  EXPECT_FALSE(written.contains("<EOR>"));
  EXPECT_FALSE(written.contains("old content"));
  EXPECT_EQ(readFile(logFile), kLog);  // the previous log is left as it was
  EXPECT_EQ(Globals::RecentLogs().entries(), QStringList({fresh, logFile}));
  EXPECT_TRUE(readFile(folder + "/ZORVA Tallyrun.ini").contains("Last Log: " + fresh.toUtf8()));
  EXPECT_EQ(w->Main_Label_LogFile->text(), "Log File: " + fresh);
  // An open log allows logging, while the save button stays off because a new log has no unsaved
  // changes.
  EXPECT_TRUE(w->Main_PushButton_Start_Logging->isEnabled());
  EXPECT_FALSE(w->Main_PushButton_Save_Log->isEnabled());
  // Either form of "no contacts" is accepted, so this test does not settle whether an empty log
  // shows a blank field or a zero.
  EXPECT_TRUE(w->Main_TF_QSO_Count->text().isEmpty() || w->Main_TF_QSO_Count->text() == "0")
      << w->Main_TF_QSO_Count->text().toStdString();
  EXPECT_TRUE(Testing::desktop().messages().isEmpty()) << Testing::desktop().lastMessage().toStdString();
}

TEST_F(CommandsTest, ANewLogWhoseFileCannotBeWrittenIsNotOpened) {
  // The parent folder does not exist, so the file cannot be created whatever rights the user has.
  const QString unwritable = folder + "/missing-folder/new.adi";
  Testing::desktop().answerSaveFile(unwritable);
  w->FileNewLogFile_Action();
  EXPECT_FALSE(Testing::desktop().messages().isEmpty());
  // By the time the write fails the previous log is closed, yet G_Log_File_Name still names it, as
  // checked below. The name alone therefore does not tell whether a log is open; G_Log_DB.isSet()
  // does.
  EXPECT_FALSE(Globals::G_Log_DB.isSet());
  EXPECT_FALSE(w->Main_PushButton_Start_Logging->isEnabled());
  EXPECT_EQ(w->Main_Label_LogFile->text(), "NO LOG FILE");
  EXPECT_EQ(Globals::G_Log_File_Name, logFile);
  EXPECT_EQ(Globals::RecentLogs().entries(), QStringList({logFile}));
  EXPECT_FALSE(readFile(folder + "/ZORVA Tallyrun.ini").contains("missing-folder"));
  EXPECT_EQ(readFile(logFile), kLog);
}

// Runs one body over pairs of command and forbidden target. The refusal must come before anything
// is touched: the open log, its rows and the settings file are the same afterwards, and the
// message begins with the name of the command that refused.
TEST_F(CommandsTest, NewAndSaveAsRefuseTheProgramsOwnFiles) {
  struct Case {
    std::function<bool()> command;
    QString target;
    QString caller;
  };
  const QList<Case> cases = {
      {[this] { return w->FileNewLogFile_Action(); }, folder + "/LogFileDB.rsd",
       "Main.FileNewLogFile"},
      {[this] { return w->FileNewLogFile_Action(); }, folder + "/ZORVA Tallyrun.ini",
       "Main.FileNewLogFile"},
      {[this] { return w->FileSaveLogAs_Action(); }, folder + "/ZORVA Tallyrun.ini",
       "Main.FileSaveLogAs"},
      {[this] { return w->FileSaveLogAs_Action(); }, folder + "/Backups/copy.adi",
       "Main.FileSaveLogAs"},
  };
  // Taken once before the loop and compared byte for byte after each case, since the settings file
  // is itself one of the targets.
  const QByteArray ini = readFile(folder + "/ZORVA Tallyrun.ini");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.toStdString());
    // Without this, lastMessage() could return the refusal of the case before and hide a command
    // that said nothing.
    Testing::desktop().clear();
    Testing::desktop().answerSaveFile(c.target);
    c.command();
    EXPECT_TRUE(Testing::desktop().lastMessage().startsWith(c.caller + ": "));
    EXPECT_EQ(Globals::G_Log_File_Name, logFile);
    EXPECT_EQ(storedRows(), 2);  // the working database is untouched
    EXPECT_EQ(readFile(folder + "/ZORVA Tallyrun.ini"), ini);
    EXPECT_FALSE(QFile::exists(folder + "/Backups/copy.adi"));
  }
}

TEST_F(CommandsTest, OpenMakesTheChosenFileTheOpenLog) {
  const QString other = folder + "/other.adi";
  // This file shares W1AW with the open log and brings VE3XY. Finding W1AW and VE3XY but no K2BB
  // afterwards shows that the log was replaced, not merged.
  writeFile(other, kMerge);
  Testing::desktop().answerOpenFile(other);
  w->FileOpenLogFile_Action();

  const auto dialogs = Testing::desktop().ofKind(Testing::Shown::OpenFile);
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_EQ(dialogs[0].file.title, "Open Existing ADIF Log File");
  EXPECT_EQ(dialogs[0].file.buttonCaption, "Open Log");
  EXPECT_EQ(dialogs[0].file.filter, "ADIF (*.adi)");
  EXPECT_EQ(dialogs[0].file.folder, folder);
  EXPECT_EQ(Globals::G_Log_File_Name, other);
  EXPECT_EQ(column(w, 5), QStringList({"W1AW", "VE3XY"}));
  EXPECT_EQ(w->Main_Label_LogFile->text(), "Log File: " + other);
  EXPECT_EQ(Globals::RecentLogs().entries(), QStringList({other, logFile}));
  EXPECT_TRUE(readFile(folder + "/ZORVA Tallyrun.ini").contains("Last Log: " + other.toUtf8()));
  // Opening only reads: the chosen file must not be rewritten in the program's own form.
  EXPECT_EQ(readFile(other), kMerge);
}

TEST_F(CommandsTest, ALogThatFailsToOpenLeavesNoLogOpenAndItsFileAsItWas) {
  // The contact itself is well formed; what makes the file unacceptable is that no <EOH> ends the
  // header.
  const QByteArray broken = "no header\n<CALL:4>W1AW<EOR>\n";
  const QString bad = folder + "/broken.adi";
  writeFile(bad, broken);
  const QByteArray iniBefore = readFile(folder + "/ZORVA Tallyrun.ini");
  Testing::desktop().answerOpenFile(bad);
  w->FileOpenLogFile_Action();

  EXPECT_FALSE(Globals::G_Log_DB.isSet());
  EXPECT_FALSE(w->Main_PushButton_Start_Logging->isEnabled());
  EXPECT_FALSE(w->Main_PushButton_Save_Log->isEnabled());
  EXPECT_EQ(w->logModel->rowCount(), 0);
  EXPECT_EQ(w->Main_Label_LogFile->text(), "NO LOG FILE");
  EXPECT_EQ(Globals::RecentLogs().entries(), QStringList({logFile}));
  EXPECT_EQ(readFile(folder + "/ZORVA Tallyrun.ini"), iniBefore);
  EXPECT_EQ(readFile(bad), broken);
  EXPECT_EQ(readFile(logFile), kLog);
  // Called before the menu items are read, so that the checks see them as they are with no log
  // open. Open has to stay available, or the user could not get from here to another log.
  w->Event_EnableMenuItems();
  EXPECT_FALSE(w->FileSaveLog()->isEnabled());
  EXPECT_FALSE(w->FileImportMergeIntoCurrentLog()->isEnabled());
  EXPECT_TRUE(w->FileOpenLogFile()->isEnabled());
}

// A file that Open refuses leaves no log open, and nothing of the last log's score on screen:
// every score field follows the log that is open, none. Each refusal says why.
TEST_F(CommandsTest, ARefusedFileLeavesNoScoreOfTheLastLogOnScreen) {
  const QString fifo = folder + "/pipe.adi";
  ASSERT_TRUE(Testing::makeNamedPipe(fifo));
  const QString wide = folder + "/wide.adi";
  // The flag puts a byte-order mark in front of the text, so the file announces itself as
  // big-endian UTF-16.
  QStringEncoder encode(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
  writeFile(wide, encode(QString::fromUtf8(kLog)));
  const QString broken = folder + "/broken.adi";
  writeFile(broken, "no header\n<CALL:4>W1AW<EOR>\n");
  // Refusals come in two kinds: a path that is not opened as a log at all, and a file that is read
  // but whose content is not accepted. Each case below adds its own reason to one of these two
  // beginnings.
  const QString open = "Globals.LoadLogFile: ADIF log file failed to open !!!";
  const QString invalid = "LoadLogFile: Invalid ADIF File format - ";
  struct Case {
    const char* name;
    QString file;
    QString said;
  };
  const QList<Case> cases = {
      {"a file without <EOH>", broken, invalid + "No End-of-Header <EOH> Tag found"},
      {"a file in UTF-16", wide,
       invalid + "The file is not in a text encoding ZORVA Tallyrun reads (UTF-8 or Latin-1): it "
                 "is in UTF-16 (big-endian)."},
      {"a named pipe", fifo, open + "\n\n" + Testing::namedPipeText(fifo)},
      {"a device", "/dev/null",
       open + "\n\n/dev/null is not a regular file: it is a character device."},
  };
  // The order here is the order of the expected lists below: QSOs, member QSOs, points, SPCs, raw
  // score, sprint score.
  QLineEdit* const fields[] = {w->Main_TF_QSO_Count, w->Main_TF_Mbr_QSO_Count,
                               w->Main_TF_QSO_Points, w->Main_TF_SPC_Count,
                               w->Main_TF_Raw_Score,  w->Main_TF_Sprint_Score};
  const auto shown = [&] {
    QStringList out;
    for (QLineEdit* f : fields) out << f->text();
    return out;
  };
  w->Main_PopupMenu_KeyType->setCurrentIndex(1);  // Straight Key: the sprint score shows too
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round opens the good log again first. Otherwise the fields would still be blank from
    // the refusal before, and finding them blank would prove nothing.
    Testing::desktop().answerOpenFile(logFile);
    w->FileOpenLogFile_Action();
    ASSERT_TRUE(Globals::G_Log_DB.isSet());
    // Two QSOs, both with members at 2 points each, make 4 points; 4 points times 2 SPCs give a
    // raw score of 8, which this key type doubles to a sprint score of 16.
    ASSERT_EQ(shown(), QStringList({"2", "2", "4", "2", "8", "16"}));

    // Drops whatever opening the good log may have shown, because the messages are compared below
    // as a complete list.
    Testing::desktop().clear();
    Testing::desktop().answerOpenFile(c.file);
    w->FileOpenLogFile_Action();
    EXPECT_EQ(Testing::desktop().messages(), QStringList({c.said}));
    EXPECT_FALSE(Globals::G_Log_DB.isSet());
    EXPECT_EQ(w->Main_Label_LogFile->text(), "NO LOG FILE");
    EXPECT_EQ(shown(), QStringList({"", "", "", "", "", ""}));
  }
  // The key type changed with no log open shows no score either.
  w->Main_PopupMenu_KeyType->setCurrentIndex(2);
  // Changing the key type works out the sprint score anew, so this is a second way in which old
  // figures could come back.
  EXPECT_EQ(shown(), QStringList({"", "", "", "", "", ""}));
}

// After a successful Save Log As the new file takes over everywhere: the current name, the label,
// the top of the recent logs and the settings file's last log. The save at the end proves the
// switch by where the bytes land, not only by the name.
TEST_F(CommandsTest, SaveLogAsMovesLaterSavesToTheNewFile) {
  const QString moved = folder + "/moved.adi";
  Testing::desktop().answerSaveFile(moved);
  w->FileSaveLogAs_Action();

  const auto dialogs = Testing::desktop().ofKind(Testing::Shown::SaveFile);
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_EQ(dialogs[0].file.title, "Save Log to ADIF File");
  EXPECT_EQ(dialogs[0].file.buttonCaption, "Save Log");
  EXPECT_EQ(dialogs[0].file.suggestedName, "sprint.adi");
  EXPECT_EQ(dialogs[0].file.filter, "ADIF (*.adi)");
  EXPECT_EQ(dialogs[0].file.defaultSuffix, "adi");
  EXPECT_EQ(Globals::G_Log_File_Name, moved);
  EXPECT_EQ(w->Main_Label_LogFile->text(), "Log File: " + moved);
  EXPECT_EQ(Globals::RecentLogs().at(0), moved);
  EXPECT_TRUE(readFile(folder + "/ZORVA Tallyrun.ini").contains("Last Log: " + moved.toUtf8()));
  EXPECT_TRUE(readFile(moved).contains("<CALL:4>W1AW"));

  // A later save goes to the new file; the old one keeps its last saved content.
  changeLog();
  w->FileSaveLog_Action();
  EXPECT_TRUE(readFile(moved).contains("<NAME:5>Hiram"));
  EXPECT_EQ(readFile(logFile), kLog);
}

// The switch to the new file depends on the write having succeeded. On failure the name, label and
// recent logs stay with the old file, no partial new file remains, and the log still counts as
// changed so that the user can try again.
TEST_F(CommandsTest, SaveLogAsThatCannotWriteKeepsTheLogWithItsOldFile) {
  changeLog();
  const QString moved = folder + "/moved.adi";
  Testing::desktop().answerSaveFile(moved);
  {
    // The full disk lasts only as long as this object, so the inner braces keep it to the command
    // and the checks run under normal conditions.
    Testing::DiskFull full;
    w->FileSaveLogAs_Action();
  }
  EXPECT_FALSE(QFile::exists(moved));
  EXPECT_EQ(Globals::G_Log_File_Name, logFile);
  EXPECT_TRUE(Globals::G_Log_DB_Changed);
  EXPECT_EQ(Globals::RecentLogs().entries(), QStringList({logFile}));
  EXPECT_EQ(w->Main_Label_LogFile->text(), "Log File: " + logFile);
}

// The button and the menu entry must fail alike: one message with the file and the reason, the old
// file whole, and the changes still waiting to be saved.
TEST_F(CommandsTest, SaveLogOnAFullDiskSaysWhyAndKeepsTheFileAndTheChanges) {
  struct Route {
    const char* name;
    std::function<void()> save;
  };
  const QList<Route> routes = {
      {"Save Log button",
       [this] { QTest::mouseClick(w->Main_PushButton_Save_Log, Qt::LeftButton); }},
      {"File menu", [this] {
         Testing::clickMenuEntry(w->menuBar(), w->FileMenu()->menu(), w->FileSaveLog());
       }},
  };
  // The log is changed once for both routes. The second has something to save only because the
  // first, having failed, left the changed flag set.
  changeLog();
  Globals::LogWindowCalls::setSaveLogButtonsEnabled(true);  // as the change left them
  for (const Route& r : routes) {
    SCOPED_TRACE(r.name);
    Testing::desktop().clear();
    {
      Testing::DiskFull full;
      r.save();
    }
    EXPECT_EQ(Testing::desktop().messages(),
              QStringList{"Globals.SaveLogFile: Unable to write the log file " +
                          QDir::toNativeSeparators(logFile) + ": " + Testing::diskFullReason()});
    EXPECT_EQ(readFile(logFile), kLog);
    EXPECT_TRUE(Globals::G_Log_DB_Changed);
    // The button has to stay enabled, or the user could not repeat the save from it after making
    // room.
    EXPECT_TRUE(w->Main_PushButton_Save_Log->isEnabled());
  }
}

// A log that may be written, in a folder in which no file may be made: a save, which writes a
// new file beside the log and renames it over the log, is refused, and the message names the
// folder as the cause, not the file, whether a file is there already or not. The files and the
// changes stay.
TEST_F(CommandsTest, ASaveIntoAReadOnlyFolderNamesTheFolder) {
  const QString logs = folder + "/logs";
  ASSERT_TRUE(QDir().mkpath(logs));
  const QString log = logs + "/sprint.adi", other = logs + "/inro.adi";
  writeFile(log, kLog);
  writeFile(other, kLog);
  Testing::desktop().answerOpenFile(log);
  w->FileOpenLogFile_Action();
  // The later checks compare against this log, so they would mislead if it had not become the open
  // one.
  ASSERT_EQ(Globals::G_Log_File_Name, log);
  changeLog();
  Globals::LogWindowCalls::setSaveLogButtonsEnabled(true);  // as the change left them
  const QString readOnly =
      "The folder " + logs + " is read-only (" + Testing::permissionDeniedReason() + ")";
  struct Route {
    const char* name;
    std::function<void()> save;
    QStringList said;
  };
  // A file whose contacts the open log was not read from is kept first.
  const QString keptOther = folder + "/Backups/Originals/inro before saving 2026-12-16 12.00.00Z.adi";
  // The third route expects two messages in this order: the notice about the kept copy, then the
  // refusal. The copy can be made although the save fails, because it goes to Backups/Originals,
  // outside the locked folder.
  const QList<Route> routes = {
      {"Save Log", [this] { QTest::mouseClick(w->Main_PushButton_Save_Log, Qt::LeftButton); },
       {"Globals.SaveLogFile: Unable to write the log file " + log + ": " + readOnly}},
      {"Save Log As a new file in the folder",
       [&] {
         Testing::desktop().answerSaveFile(logs + "/copy.adi");
         w->FileSaveLogAs_Action();
       },
       {"Globals.SaveLogFile: Unable to write the log file " + logs + "/copy.adi: " + readOnly}},
      {"Save Log As over a file in the folder",
       [&] {
         Testing::desktop().answerSaveFile(other);
         w->FileSaveLogAs_Action();
       },
       {"The file " + other +
            " holds contacts, and the open log was not read from that file nor saved to it "
            "whole; saving writes the open log in its place.\n\nThe file as it was before the "
            "save is kept, unchanged, as:\n\n" +
            keptOther,
        "Globals.SaveLogFile: Unable to write the log file " + other + ": " + readOnly}},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.name);
    Testing::desktop().clear();
    {
      // The folder is locked only while the route runs.
      Testing::ReadOnlyFolder locked(logs);
      r.save();
    }
    EXPECT_EQ(Testing::desktop().messages(), r.said);
    EXPECT_EQ(readFile(log), kLog);
    EXPECT_EQ(readFile(other), kLog);
    // Hidden files are listed as well, so that a temporary file left beside the log would be
    // noticed. The list also shows that copy.adi was not made.
    EXPECT_EQ(QDir(logs).entryList(QDir::Files | QDir::Hidden),
              QStringList({"inro.adi", "sprint.adi"}));
    EXPECT_EQ(Globals::G_Log_File_Name, log);
    EXPECT_TRUE(Globals::G_Log_DB_Changed);
  }
}

TEST_F(CommandsTest, SaveLogAsWithoutAnOpenLogSaysSo) {
  // The database is closed directly, which leaves the file name set. No dialog answer is queued,
  // since the command is expected to end with its message.
  Globals::G_Log_DB.close();
  w->FileSaveLogAs_Action();
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList({"Main.FileSaveLogAs: There is no log data to save..."}));
}

TEST_F(CommandsTest, MergeTwiceAddsOnlyNewContactsAndMarksTheLogChanged) {
  const QString other = folder + "/other.adi";
  writeFile(other, kMerge);
  // In round one W1AW is already in the log and only VE3XY is added, making 2 + 1 = 3 rows. In
  // round two both contacts are known, so the count stays at 3.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    Testing::desktop().answerOpenFile(other);
    w->FileImportMergeIntoCurrentLog_Action();
    EXPECT_EQ(column(w, 5), QStringList({"W1AW", "K2BB", "VE3XY"}));
    EXPECT_EQ(storedRows(), 3);
    EXPECT_EQ(w->Main_TF_QSO_Count->text(), "3");
    // Nothing resets the flag between the rounds, so round two shows only that it stays set.
    EXPECT_TRUE(Globals::G_Log_DB_Changed);
    EXPECT_TRUE(w->Main_PushButton_Save_Log->isEnabled());
  }
  const auto dialogs = Testing::desktop().ofKind(Testing::Shown::OpenFile);
  ASSERT_EQ(dialogs.size(), 2);
  EXPECT_EQ(dialogs[0].file.title, "Merge Existing ADIF Log File");
  EXPECT_EQ(dialogs[0].file.buttonCaption, "Open Log");
  // The log keeps its file and the recent list is not touched.
  EXPECT_EQ(Globals::G_Log_File_Name, logFile);
  // Merged contacts live in the working database until the next save; the log's file still has its
  // old content.
  EXPECT_EQ(readFile(logFile), kLog);
  EXPECT_EQ(Globals::RecentLogs().entries(), QStringList({logFile}));
}

TEST_F(CommandsTest, ChoosingARecentLogOpensItAndMovesItToTheTop) {
  const QString a = folder + "/a.adi", b = folder + "/b.adi";
  writeFile(a, kMerge);
  writeFile(b, kLog);
  Globals::AddToRecentLogList(a);
  Globals::AddToRecentLogList(b);  // list: b, a, sprint
  auto* bar = MainMenu::existing();
  ASSERT_TRUE(bar);
  QList<OpenRecentMenuItem*> items = bar->recentLogItems();
  ASSERT_EQ(items.size(), 3);
  // Index 1 is chosen because it is not the top entry, so the move to the top can be seen.
  ASSERT_EQ(items[1]->path(), a);
  w->Event_EnableMenuItems();
  items[1]->trigger();  // as the user's choice in the submenu
  // Carries out pending deleteLater() calls, which otherwise wait for an event loop. Menu items
  // replaced by the command may be gone after this, so the pointers in items are not used again
  // and the bar is asked for its items afresh.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_EQ(Globals::G_Log_File_Name, a);
  EXPECT_EQ(column(w, 5), QStringList({"W1AW", "VE3XY"}));
  EXPECT_EQ(Globals::RecentLogs().entries(), QStringList({a, b, logFile}));
  EXPECT_EQ(bar->recentLogItems().first()->path(), a);
  EXPECT_TRUE(readFile(folder + "/ZORVA Tallyrun.ini").contains("Last Log: " + a.toUtf8()));
}

// Needs a file system that tells letter case apart; elsewhere the second write would overwrite the
// first file. The two files hold different contacts, so the calls in the list show which one was
// really opened.
TEST_F(CommandsTest, LogsWhoseNamesDifferInLetterCaseAreTwoRecentLogs) {
  const QString upper = folder + "/Log.adi", lower = folder + "/log.adi";
  writeFile(upper, kMerge);
  writeFile(lower, kLog);
  for (const QString& file : {upper, lower}) {
    Testing::desktop().answerOpenFile(file);
    w->FileOpenLogFile_Action();
  }
  EXPECT_EQ(Globals::RecentLogs().entries(), QStringList({lower, upper, logFile}));
  // The newest entry of the menu reopens the file opened last, and the other the other one.
  auto* bar = MainMenu::existing();
  ASSERT_TRUE(bar);
  w->Event_EnableMenuItems();
  // With the list at lower, upper, sprint, index 1 is the file opened first.
  bar->recentLogItems()[1]->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Globals::G_Log_File_Name, upper);
  EXPECT_EQ(column(w, 5), QStringList({"W1AW", "VE3XY"}));
  EXPECT_EQ(Globals::RecentLogs().entries(), QStringList({upper, lower, logFile}));
}

// A recent log that is gone, or is now something other than a regular file (said as such, and
// never opened), is reported and stays in the list; the open log stays open.
TEST_F(CommandsTest, AMissingRecentLogIsReportedAndStaysInTheList) {
  const QString gone = folder + "/gone.adi";
  const QString fifo = folder + "/pipe.adi";
  ASSERT_TRUE(Testing::makeNamedPipe(fifo));
  const struct {
    QString log;
    QString said;
  } cases[] = {
      {gone, "OpenRecentMenuItem.Action: Failed To Open Log File: " + gone},
      {fifo, "OpenRecentMenuItem.Action: Failed To Open Log File: " + fifo + "\n\n" +
                 Testing::namedPipeText(fifo)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log.toStdString());
    Testing::desktop().clear();
    // Puts the entry at the top although it cannot be opened. In the second round the list is
    // therefore the pipe, the missing file, then the open log.
    Globals::AddToRecentLogList(c.log);
    w->OpenRecentMenuItem_Action(c.log);
    EXPECT_EQ(Testing::desktop().messages(), QStringList({c.said}));
    // mid(0, 1) gives an empty list when there are no entries, so a lost list fails the comparison
    // instead of indexing out of range.
    EXPECT_EQ(Globals::RecentLogs().entries().mid(0, 1), QStringList({c.log}));
    EXPECT_TRUE(Globals::RecentLogs().entries().contains(logFile));
    EXPECT_TRUE(Globals::G_Log_DB.isSet());
    EXPECT_EQ(Globals::G_Log_File_Name, logFile);
    EXPECT_EQ(storedRows(), 2);
  }
}

// The four names added here and the open log make five entries. Cancel is tried first because it
// must leave all five for the OK that follows.
TEST_F(CommandsTest, ClearRecentLogListKeepsOnlyTheNewestAfterOk) {
  for (const char* name : {"/1.adi", "/2.adi", "/3.adi", "/4.adi"})
    Globals::AddToRecentLogList(folder + name);
  const QStringList five = Globals::RecentLogs().entries();
  ASSERT_EQ(five.size(), 5);
  // Read after the entries were added, so a later difference could only come from the clear
  // command.
  const QByteArray ini = readFile(folder + "/ZORVA Tallyrun.ini");

  Testing::desktop().answerQuestion(Platform::Answer::Cancel);
  w->FileClearRecentLogList_Action();
  EXPECT_EQ(Globals::RecentLogs().entries(), five);
  const auto q = Testing::desktop().ofKind(Testing::Shown::Question);
  ASSERT_EQ(q.size(), 1);
  EXPECT_EQ(q[0].question.title, "Confirm Recent Log List Clear");
  EXPECT_EQ(q[0].question.text,
            "This action will clear the Recent Log List\n\nPlease Press \"OK\" to Clear the List "
            "or \"Cancel\" to cancel the request.");
  EXPECT_EQ(q[0].question.buttons, Platform::Buttons::OkCancel);
  EXPECT_FALSE(q[0].question.secondIsDefault);

  Testing::desktop().answerQuestion(Platform::Answer::Ok);
  w->FileClearRecentLogList_Action();
  // The newest is the one added last, 4.adi, not the log that is open.
  EXPECT_EQ(Globals::RecentLogs().entries(), QStringList({five.first()}));
  EXPECT_EQ(MainMenu::existing()->recentLogItems().size(), 1);
  // The settings file gets the shortened list later.
  EXPECT_EQ(readFile(folder + "/ZORVA Tallyrun.ini"), ini);
}

// New, Open, a recent log and Recover From Backup never replace a changed log that could not
// be saved first.
TEST_F(CommandsTest, AFailingSaveFirstStopsTheCommand) {
  const QString other = folder + "/other.adi";
  writeFile(other, kMerge);
  Globals::AddToRecentLogList(other);
  struct Case {
    const char* name;
    std::function<void()> command;
  };
  const QList<Case> cases = {
      {"New", [this] { w->FileNewLogFile_Action(); }},
      {"Open", [this] { w->FileOpenLogFile_Action(); }},
      {"Recent", [this, other] { w->OpenRecentMenuItem_Action(other); }},
      {"Recover", [this] { w->ToolsRecoverFromBackup_Action(); }},
  };
  // Changed once for all the cases: each failed save must leave the flag and the contacts in
  // place, or the next case would have nothing to save and would go on to its dialog.
  changeLog();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::desktop().clear();
    {
      Testing::DiskFull full;
      c.command();  // no dialog is scripted: none may be shown
    }
    EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::OpenFile).isEmpty());
    EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::SaveFile).isEmpty());
    EXPECT_FALSE(Testing::desktop().messages().isEmpty());
    EXPECT_TRUE(Globals::G_Log_DB.isSet());
    EXPECT_TRUE(Globals::G_Log_DB_Changed);
    EXPECT_EQ(Globals::G_Log_File_Name, logFile);
    EXPECT_EQ(storedRows(), 2);
    EXPECT_EQ(w->logModel->rowCount(), 2);
    EXPECT_EQ(readFile(logFile), kLog);
    EXPECT_EQ(Globals::RecentLogs().at(0), other);
  }
  // The contacts are all still there to be saved.
  QSqlQuery q(Globals::G_Log_DB.db());
  // Asks the database itself, past the list and the flag: the name that changeLog() gave W1AW must
  // have survived every failed command.
  ASSERT_TRUE(q.exec("SELECT Log_NAME FROM Log_DB WHERE Log_CALL = 'W1AW'") && q.next());
  EXPECT_EQ(q.value(0).toString(), "Hiram");
}

// The whole road: open a log, add contacts through the log store, save, open it again.
TEST_F(CommandsTest, ASavedAndReopenedLogShowsWhatTheFileHolds) {
  Testing::desktop().answerOpenFile(logFile);
  w->FileOpenLogFile_Action();
  ASSERT_EQ(storedRows(), 2);
  const QString extra = folder + "/extra.adi";
  writeFile(extra, kMerge);
  // With true the file's contacts are added to the open log, as the calls checked at the end show.
  ASSERT_TRUE(Globals::LoadLogFile(extra, true));
  // Set by hand, so that the save does not depend on the loader having marked the log as changed.
  Globals::G_Log_DB_Changed = true;
  w->FileSaveLog_Action();
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
  EXPECT_FALSE(w->Main_PushButton_Save_Log->isEnabled());

  QList<QStringList> before;
  // Starts at 1 because column 0 is the database key: the contacts must come back the same, while
  // their keys are not compared.
  for (int c = 1; c < LogListModel::kColumns; ++c) before << column(w, c);
  Testing::desktop().answerOpenFile(logFile);
  w->FileOpenLogFile_Action();
  QList<QStringList> after;
  for (int c = 1; c < LogListModel::kColumns; ++c) after << column(w, c);
  EXPECT_EQ(after, before);
  EXPECT_EQ(column(w, 5), QStringList({"W1AW", "K2BB", "VE3XY"}));
  const QByteArray file = readFile(logFile);
  // One <EOR> for each contact: W1AW, which is in both files, was written once and not twice.
  EXPECT_EQ(file.count("<EOR>"), 3);
  for (const char* call : {"<CALL:4>W1AW", "<CALL:4>K2BB", "<CALL:5>VE3XY"})
    EXPECT_TRUE(file.contains(call)) << call;
  EXPECT_EQ(Globals::RecentLogs().entries(), QStringList({logFile}));
}

// A working database that cannot be made: no log is open afterwards, and the chosen file is
// neither the log's file nor a recent log.
TEST_F(CommandsTest, AWorkingDatabaseThatCannotBeMadeLeavesNoLogOpen) {
  const QString other = folder + "/other.adi";
  writeFile(other, kMerge);
  struct Case {
    const char* name;
    std::function<void()> command;
  };
  // New and Open queue their answers inside the command, because the loop clears the desktop just
  // before it runs. The recent log is opened by its path and needs no dialog.
  const QList<Case> cases = {
      {"New", [this] { Testing::desktop().answerSaveFile(folder + "/new.adi"); w->FileNewLogFile_Action(); }},
      {"Open", [this, other] { Testing::desktop().answerOpenFile(other); w->FileOpenLogFile_Action(); }},
      {"Recent", [this, other] { w->OpenRecentMenuItem_Action(other); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reopen the log, then make its working database impossible to create.
    Globals::G_Log_DB_File_Name = "LogFileDB.rsd";
    Testing::desktop().answerOpenFile(logFile);
    w->FileOpenLogFile_Action();
    // Each case has to start from an open log; otherwise finding none open afterwards would prove
    // nothing.
    ASSERT_TRUE(Globals::G_Log_DB.isSet());
    // The folder in this name does not exist, so the database file cannot be created in it.
    Globals::G_Log_DB_File_Name = "no-such-folder/LogFileDB.rsd";
    Testing::desktop().clear();
    c.command();
    EXPECT_TRUE(Testing::desktop().lastMessage().startsWith("Globals.InitializeLogDatabase: "))
        << Testing::desktop().lastMessage().toStdString();
    EXPECT_FALSE(Globals::G_Log_DB.isSet());
    EXPECT_FALSE(w->Main_PushButton_Start_Logging->isEnabled());
    EXPECT_EQ(w->Main_Label_LogFile->text(), "NO LOG FILE");
    EXPECT_EQ(w->logModel->rowCount(), 0);
    EXPECT_EQ(Globals::G_Log_File_Name, logFile);
    EXPECT_EQ(Globals::RecentLogs().entries(), QStringList({logFile}));
    // New must not leave a log file behind when there is no database to go with it.
    EXPECT_FALSE(QFile::exists(folder + "/new.adi"));
    EXPECT_EQ(readFile(other), kMerge);
  }
  // The name is a global and outlives this test, so it is put back for whatever runs next in the
  // same process.
  Globals::G_Log_DB_File_Name = "LogFileDB.rsd";
}
