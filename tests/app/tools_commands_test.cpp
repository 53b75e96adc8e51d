// The Options, Tools and Help commands and the score-submission page.

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "commands_fixture.h"
#include "logstore/backup.h"
#include "score/score.h"
#include "tools/spcdetails.h"
#include "tools/toolsregistration.h"

using namespace CommandsTesting;

TEST_F(CommandsTest, ResetSavedWindowPositionsZeroesSixPlacementsOnOk) {
  using Globals::TLHW;
  const TLHW saved{10, 20, 300, 400};
  for (TLHW* p : {&Globals::G_ProgramOptions_TLHW, &Globals::G_LogEntry_TLHW,
                  &Globals::G_LogEdit_TLHW, &Globals::G_RadioSetup_TLHW,
                  &Globals::G_SPCDetails_TLHW, &Globals::G_NotesWindow_TLHW,
                  &Globals::G_Main_TLHW, &Globals::G_QSOTimer_TLHW})
    *p = saved;
  const QByteArray ini = readFile(folder + "/ZORVA Tallyrun.ini");

  Testing::desktop().answerQuestion(Platform::Answer::Cancel);
  w->ToolsResetSavedWindowPositions_Action();
  EXPECT_EQ(Globals::G_LogEntry_TLHW, saved);
  EXPECT_EQ(Globals::G_NotesWindow_TLHW, saved);
  const auto q = Testing::desktop().ofKind(Testing::Shown::Question);
  ASSERT_EQ(q.size(), 1);
  EXPECT_EQ(q[0].question.title, "Reset Window Positions");
  EXPECT_EQ(q[0].question.buttons, Platform::Buttons::OkCancel);
  EXPECT_EQ(q[0].question.icon, Platform::Icon::Information);
  EXPECT_FALSE(q[0].question.secondIsDefault);
  EXPECT_EQ(q[0].question.text.split("\n\n").size(), 4);
  EXPECT_TRUE(q[0].question.text.endsWith("Press \"OK\" when ready or \"Cancel\" to cancel this action."));

  Testing::desktop().answerQuestion(Platform::Answer::Ok);
  w->ToolsResetSavedWindowPositions_Action();
  const TLHW zero{0, 0, 0, 0};
  EXPECT_EQ(Globals::G_ProgramOptions_TLHW, zero);
  EXPECT_EQ(Globals::G_LogEntry_TLHW, zero);
  EXPECT_EQ(Globals::G_LogEdit_TLHW, zero);
  EXPECT_EQ(Globals::G_RadioSetup_TLHW, zero);
  EXPECT_EQ(Globals::G_SPCDetails_TLHW, zero);
  EXPECT_EQ(Globals::G_NotesWindow_TLHW, zero);
  EXPECT_EQ(Globals::G_Main_TLHW, saved);
  EXPECT_EQ(Globals::G_QSOTimer_TLHW, saved);
  // The zeros reach the settings file with its next save, not now.
  EXPECT_EQ(readFile(folder + "/ZORVA Tallyrun.ini"), ini);
}

TEST_F(CommandsTest, UserGuideOpensTheFirstDocumentFound) {
  const QString chm = folder + "/ZORVA Tallyrun.chm", pdf = folder + "/ZORVA Tallyrun User Guide.pdf";
  struct Case {
    bool chm, pdf;
    QString launched;  // empty: the "not available" message
  };
  const QList<Case> cases = {{true, true, chm}, {false, true, pdf}, {false, false, QString()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launched.toStdString());
    QFile::remove(chm);
    QFile::remove(pdf);
    if (c.chm) writeFile(chm, "chm");
    if (c.pdf) writeFile(pdf, "pdf");
    Testing::desktop().clear();
    w->HelpUserGuide_Action();
    const auto launches = Testing::desktop().ofKind(Testing::Shown::Launch);
    if (c.launched.isEmpty()) {
      EXPECT_TRUE(launches.isEmpty());
      EXPECT_EQ(Testing::desktop().messages(),
                QStringList({"Sorry - The User Guide is not available on this platform"}));
    } else {
      ASSERT_EQ(launches.size(), 1);
      EXPECT_EQ(QDir::cleanPath(launches[0].text), c.launched);
      EXPECT_TRUE(Testing::desktop().messages().isEmpty());
    }
  }
}

TEST_F(CommandsTest, ScorePostPageOpensOnlyAWebAddress) {
  struct Case {
    QString address;
    bool opened;
  };
  const QList<Case> cases = {{"https://www.zorva.example/scorepost.php", true},
                             {"http://zorva.example/scorepost.php", true},
                             {"javascript:alert(1)", false},
                             {"file:///etc/passwd", false},
                             {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    Testing::desktop().clear();
    Globals::G_ScorePost_URL = c.address;
    w->FileOpenScorePostWebpage_Action();
    const auto urls = Testing::desktop().ofKind(Testing::Shown::Url);
    if (c.opened) {
      ASSERT_EQ(urls.size(), 1);
      EXPECT_EQ(urls[0].text, c.address);
    } else {
      EXPECT_TRUE(urls.isEmpty());
      EXPECT_TRUE(Testing::desktop().lastMessage().startsWith(
          "Main.FileOpenScorePostWebpage: Invalid Web Address: "));
    }
  }
}

// Windows that come with later parts of the program: each command reaches its window's opener
// once one is registered, and does nothing before. The commands write no open flag: only a
// window's slot does, while the window exists.
TEST_F(CommandsTest, WindowCommandsReachTheirRegisteredWindows) {
  auto& hooks = AppShell::windowHooks();
  struct Case {
    const char* name;
    std::function<void()>* hook;
    bool (Main::*command)();
    bool* flag;
  };
  const QList<Case> cases = {
      {"ProgramOptions", &hooks.showProgramOptions, &Main::OptionsProgramOptions_Action,
       &Globals::G_Program_Options_Window_Open},
      {"RadioSetup", &hooks.showRadioSetup, &Main::OptionsRadioSetup_Action,
       &Globals::G_RadioSetup_Window_Open},
      {"Find", &hooks.showFindTextSearch, &Main::ToolsFindTextSearch_Action, nullptr},
      {"GMT", &hooks.showGMTCorrection, &Main::ToolsSetGMTCorrectionFactor_Action, nullptr},
      {"URL", &hooks.showURLEditor, &Main::ToolsURLEditor_Action, nullptr},
      {"QZLog", &hooks.showQZQSOReport, &Main::ToolsCreataQZQSOReport_Action, nullptr},
      {"QZSummary", &hooks.showQZSummaryReport, &Main::ToolsCreateQZSummaryReport_Action, nullptr},
      {"About", &hooks.showAbout, &Main::HelpAbout_Action, nullptr},
  };
  // The commands are called on a local pointer, never as `w->*command`: built with GCC 12's
  // undefined-behaviour checks, a call through a member-function pointer on a member of the
  // fixture takes the fixture's address from a stack slot that only the branch for virtual
  // functions fills, finds it null and crashes.
  Main* const main = w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE((main->*c.command)());
    if (c.flag) EXPECT_FALSE(*c.flag);
    int shown = 0;
    *c.hook = [&] { ++shown; };
    (main->*c.command)();
    EXPECT_EQ(shown, 1);
    if (c.flag) EXPECT_FALSE(*c.flag);  // no window was made
    *c.hook = nullptr;
  }
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

TEST_F(CommandsTest, RecoverFromBackupMakesTheRecoveredLogTheOpenLog) {
  // A backup copy of the log as it is now.
  Globals::BackupLogDB();
  Globals::WaitForBackup();
  const QStringList copies = QDir(Globals::G_Backup_Dir).entryList({"*.rsd"}, QDir::Files);
  ASSERT_FALSE(copies.isEmpty());
  const QString copy = Globals::G_Backup_Dir + "/" + copies.first();

  // Cancel changes nothing.
  Testing::desktop().answerOpenFile(QString());
  w->ToolsRecoverFromBackup_Action();
  EXPECT_EQ(Globals::G_Log_File_Name, logFile);
  EXPECT_TRUE(Globals::G_Log_DB.isSet());

  Testing::desktop().answerOpenFile(copy);
  w->ToolsRecoverFromBackup_Action();
  const QString recovered = folder + "/Recovered-Log.adi";
  EXPECT_EQ(Globals::G_Log_File_Name, recovered);
  EXPECT_EQ(column(w, 5), QStringList({"W1AW", "K2BB"}));
  EXPECT_EQ(w->Main_Label_LogFile->text(), "Log File: " + recovered);
  EXPECT_TRUE(w->Main_PushButton_Start_Logging->isEnabled());
  EXPECT_TRUE(readFile(recovered).contains("<CALL:4>W1AW"));
  const auto dialogs = Testing::desktop().ofKind(Testing::Shown::OpenFile);
  ASSERT_EQ(dialogs.size(), 2);
  EXPECT_EQ(dialogs[1].file.title, "Recover ADIF From Backup Database File");
  EXPECT_EQ(dialogs[1].file.folder, folder + "/Backups");
  // The recent list does not name the recovered log; the settings name it as the last log, the
  // log whose contacts the working database holds.
  EXPECT_EQ(Globals::RecentLogs().entries(), QStringList({logFile}));
  EXPECT_TRUE(readFile(folder + "/ZORVA Tallyrun.ini").contains("Last Log: " + recovered.toUtf8()));
}

TEST_F(CommandsTest, RecoverFromBackupKeepsAUsersLogOfTheRecoveredLogsName) {
  Globals::BackupLogDB();
  Globals::WaitForBackup();
  const QStringList copies = QDir(Globals::G_Backup_Dir).entryList({"*.rsd"}, QDir::Files);
  ASSERT_FALSE(copies.isEmpty());
  // The user's own log, of 4,999 contacts, under the name a recovery writes.
  QByteArray own = "My log\n<EOH>\n";
  for (int i = 0; i < 4999; ++i)
    own += QString("<CALL:6>K%1<QSO_DATE:8>20250101<TIME_ON:6>100000<EOR>\n")
               .arg(i, 5, 10, QChar('0'))
               .toUtf8();
  writeFile(folder + "/Recovered-Log.adi", own);

  Testing::desktop().answerOpenFile(Globals::G_Backup_Dir + "/" + copies.first());
  Testing::clickMenuEntry(w->menuBar(), w->ToolsMenu()->menu(), w->ToolsRecoverFromBackup());
  const QString recovered = folder + "/Recovered-Log 2.adi";
  EXPECT_EQ(readFile(folder + "/Recovered-Log.adi"), own);
  EXPECT_EQ(Globals::G_Log_File_Name, recovered);
  EXPECT_EQ(w->Main_Label_LogFile->text(), "Log File: " + recovered);
  EXPECT_EQ(column(w, 5), QStringList({"W1AW", "K2BB"}));
  EXPECT_TRUE(readFile(recovered).contains("<CALL:4>W1AW"));
  // The message names the file written, in place of the caution about the reserved name.
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"Recovered-Log.adi already exists and has been kept.\n\n The Recovered "
                        "Log File is: \n\n" + recovered});
}

TEST_F(CommandsTest, TheSpcCountLabelOpensTheSpcWindowOnlyWhenThereIsOne) {
  struct Details : Globals::SpcDetailsView {
    void Update_SPC_Stats(const QStringList& s) override { spcs = s; }
    void repaintNow() override {}
    QStringList spcs;
  } details;
  Globals::RegisterSpcDetailsView(&details);
  // No SPC window in the program: the click changes nothing, and no open flag is left set that
  // no window would ever clear.
  QTest::mouseClick(w->Label6, Qt::LeftButton);
  EXPECT_FALSE(Globals::G_SPCDetails_Window_Open);
  EXPECT_TRUE(details.spcs.isEmpty());
  Globals::RegisterSpcDetailsView(nullptr);

  // With the window: it opens and shows the log's SPCs at once.
  Tools::RegisterToolWindows();
  QTest::mouseClick(w->Label6, Qt::LeftButton);
  SPCDetails* spc = SPCDetails::ifOpen();
  ASSERT_TRUE(spc);
  EXPECT_TRUE(Globals::G_SPCDetails_Window_Open);
  QStringList checked;
  for (QCheckBox* b : spc->CB_US)
    if (b->isChecked()) checked << b->text();
  checked.sort();
  EXPECT_EQ(checked, QStringList({"CT", "NY"}));
  spc->close();
  Testing::settle();
  EXPECT_FALSE(Globals::G_SPCDetails_Window_Open);
  AppShell::resetHooks();
}
