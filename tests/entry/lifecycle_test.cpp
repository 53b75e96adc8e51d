// Opening and closing the entry window: what the opening takes from the settings, the refusal to
// close, and the main window waiting for it.

#include "shell/shellhooks.h"
#include "entry_fixture.h"
#include "settings/globals.h"
#include "support/window_helpers.h"

namespace {

class Lifecycle : public EntryTest {
 protected:
  // Closes the window, runs `meanwhile` (the close has saved the placement by then) and opens a
  // new one.
  void reopen(const std::function<void()>& meanwhile = {}) {
    closeEntry();
    if (meanwhile) meanwhile();
    e = openEntry();
    ASSERT_TRUE(e);
  }
};

}  // namespace

TEST_F(Lifecycle, TheTitleShowsTheOwnCallAndThenTheOwnNumber) {
  struct Case { const char* call; const char* number; const char* title; };
  const Case cases[] = {
      {"", "", " Add Log Entry"},
      {"", "1234", " Add Log Entry"},
      {"K0OP", "", " Add Log Entry - K0OP"},
      {"K0OP", "1234", " Add Log Entry - K0OP - ZORVA: 1234"},
  };
  for (const Case& c : cases) {
    Globals::G_My_Callsign = c.call;
    Globals::G_My_ZORVA_Nr = c.number;
    reopen();
    EXPECT_EQ(e->windowTitle(), QString(c.title));
  }
}

TEST_F(Lifecycle, TheRadioPortDecidesReadVfoTheFrequencyFieldsAndTheFirstFocus) {
  // Closed (as the fixture opened it).
  EXPECT_FALSE(e->LogEntry_CheckBox_FreqAuto->isChecked());
  EXPECT_FALSE(e->LogEntry_CheckBox_FreqAuto->isEnabled());
  EXPECT_TRUE(e->LogEntry_TextField_Freq->isEnabled());
  EXPECT_TRUE(e->LogEntry_TextField_Band->isEnabled());
  EXPECT_FALSE(e->LogEntry_TextField_QSYFreq->isEnabled());
  EXPECT_FALSE(e->LogEntry_PushButton_QSY->isEnabled());
  EXPECT_FALSE(e->Timer_Radio->isActive());
  EXPECT_EQ(focused(), e->LogEntry_TextField_Freq);

  Globals::G_Radio_PortOpen = true;
  Globals::G_Read_Radio_Freq_Period = 7;
  reopen();
  EXPECT_TRUE(e->LogEntry_CheckBox_FreqAuto->isChecked());
  EXPECT_TRUE(e->LogEntry_CheckBox_FreqAuto->isEnabled());
  EXPECT_FALSE(e->LogEntry_TextField_Freq->isEnabled());
  EXPECT_FALSE(e->LogEntry_TextField_Band->isEnabled());
  EXPECT_TRUE(e->LogEntry_TextField_QSYFreq->isEnabled());
  EXPECT_TRUE(e->LogEntry_PushButton_QSY->isEnabled());
  EXPECT_TRUE(e->Timer_Radio->isActive());
  EXPECT_EQ(e->Timer_Radio->interval(), 7000);
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);
  Globals::G_Radio_PortOpen = false;
}

TEST_F(Lifecycle, TheOpeningTakesTheOptionsFromTheSettings) {
  // As the fixture opened it: the initial settings.
  EXPECT_TRUE(e->LogEntry_CheckBox_TimeAuto->isChecked());
  EXPECT_FALSE(e->LogEntry_TextField_Date->isEnabled());
  EXPECT_EQ(e->LogEntry_TextField_Date->text(), "12/16/2026");
  EXPECT_EQ(e->LogEntry_TextField_Time->text(), "12:00:00Z");
  EXPECT_TRUE(e->Timer_Date_Time->isActive());
  EXPECT_TRUE(e->LogEntry_CheckBox_AutoLog->isChecked());
  EXPECT_FALSE(e->LogEntry_CheckBox_ShowPartialMatches->isChecked());
  EXPECT_FALSE(e->LogEntry_CheckBox_TimeEndWhenLogged->isChecked());
  EXPECT_FALSE(e->LogEntry_CheckBox_QSYAutoClear->isChecked());
  EXPECT_TRUE(e->LogEntry_CheckBox_AutoFill->isChecked());
  EXPECT_FALSE(e->LogEntry_PushButton_Log_It->isEnabled());
  EXPECT_FALSE(e->LogEntry_PushButton_SaveLog->isEnabled());
  EXPECT_TRUE(e->Timer_Notes_Check->isActive());
  EXPECT_EQ(e->Timer_Notes_Check->interval(), 1000);

  // Every saved option the other way round, the log changed and a clock correction.
  Globals::G_Use_PC_Time = false;
  Globals::G_AutoLog_Option = false;
  Globals::G_List_Partial_Call_Matches = true;
  Globals::G_TimeEndWhenLogged = true;
  Globals::G_QSY_Field_Auto_Clear = true;
  Globals::G_Log_DB_Changed = true;
  Globals::G_GMT_Correction = -13;
  reopen();
  EXPECT_FALSE(e->LogEntry_CheckBox_TimeAuto->isChecked());
  EXPECT_TRUE(e->LogEntry_TextField_Date->isEnabled());
  EXPECT_TRUE(e->LogEntry_TextField_Time->isEnabled());
  EXPECT_EQ(e->LogEntry_TextField_Date->text(), "");
  EXPECT_FALSE(e->Timer_Date_Time->isActive());
  EXPECT_FALSE(e->LogEntry_CheckBox_AutoLog->isChecked());
  EXPECT_TRUE(e->LogEntry_CheckBox_ShowPartialMatches->isChecked());
  EXPECT_TRUE(e->LogEntry_CheckBox_TimeEndWhenLogged->isChecked());
  EXPECT_TRUE(e->LogEntry_CheckBox_QSYAutoClear->isChecked());
  EXPECT_TRUE(e->LogEntry_CheckBox_AutoFill->isChecked());
  EXPECT_TRUE(e->LogEntry_PushButton_SaveLog->isEnabled());
  EXPECT_EQ(e->LogEntry_TextField_Date->toolTip(), "Enter QSO Date, e.g.: 12/15/2026");
}

TEST_F(Lifecycle, TheSavedPlacementGivesTopLeftAndHeightButNeverTheWidth) {
  e->move(40, 60);
  e->resize(e->width(), e->height() + 50);
  settle();
  const QRect before = e->geometry();
  reopen();  // the close keeps the placement, the opening takes it back
  EXPECT_EQ(Globals::G_LogEntry_TLHW,
            (Globals::TLHW{before.top(), before.left(), before.height(), before.width()}));
  EXPECT_EQ(e->geometry(), before);

  const int height = e->height() + 80;
  reopen([&] { Globals::G_LogEntry_TLHW = {100, 120, height, 900}; });
  EXPECT_EQ(e->geometry().topLeft(), QPoint(120, 100));
  EXPECT_EQ(e->centralWidget()->width(), 555);
  EXPECT_EQ(e->height(), height);

  for (bool remember : {true, false}) {
    reopen([&] {
      Globals::G_RememberWindowPositions = remember;
      Globals::G_LogEntry_TLHW = {100, 120, remember ? 0 : 600, 555};  // never saved / not wanted
    });
    EXPECT_NE(e->geometry().topLeft(), QPoint(120, 100));
  }
}

// A placement saved on a larger screen (a laptop that stood at a large monitor) comes back on
// this one, with the field that has the focus on it.
TEST_F(Lifecycle, APlacementSavedOnALargerScreenComesBackWhereItCanBeReached) {
  const QRect a = Testing::screenArea();
  struct Case { const char* what; qint64 top, left; };
  const Case cases[] = {
      {"a corner of it on this screen", a.bottom() - 10, a.right() - 45},
      {"its title bar just off the top", a.top(), a.left() + 100},
      {"on a screen left of this one", a.top() + 100, a.left() - 1400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reopen([&] { Globals::G_LogEntry_TLHW = {c.top, c.left, 494, 555}; });
    EXPECT_TRUE(Testing::standsOnScreen(e));
    EXPECT_EQ(e->height(), 494);
    QWidget* field = focused();
    ASSERT_TRUE(field);
    EXPECT_TRUE(a.contains(QRect(field->mapToGlobal(QPoint(0, 0)), field->size())));
  }
}

TEST_F(Lifecycle, AHalfTypedContactAsksBeforeTheWindowCloses) {
  struct Case { QLineEdit* LogEntry::*field; const char* text; bool asks; };
  const Case cases[] = {
      {nullptr, "", false},                                   // an empty form
      {&LogEntry::LogEntry_TextField_Comment, "hi", false},   // not a contact field
      {&LogEntry::LogEntry_TextField_Time_Off, "12:00:00Z", false},
      {&LogEntry::LogEntry_TextField_QSYFreq, "7.03", false},
      {&LogEntry::LogEntry_TextField_Name, " ", true},        // a blank counts
      {&LogEntry::LogEntry_TextField_GridSquare, "FN31", true},
      {&LogEntry::LogEntry_TextField_RX_Pwr, "5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (int answer : {0, 1}) {
      if (!LogEntry::instance()) e = openEntry();
      ASSERT_TRUE(e);
      Testing::desktop().clear();
      if (c.field) (e->*(c.field))->setText(QString::fromLatin1(c.text));
      if (c.asks) Testing::desktop().answerCustom(answer);
      click(e->LogEntry_PushButton_Close);
      const QList<Testing::Shown> asked = Testing::desktop().ofKind(Testing::Shown::Custom);
      ASSERT_EQ(asked.size(), c.asks ? 1 : 0);
      const bool closed = !c.asks || answer == 1;
      EXPECT_EQ(LogEntry::instance() == nullptr, closed);
      EXPECT_EQ(Globals::G_LogEntry_Window_Open, !closed);
      if (c.asks) {
        const Platform::CustomDialog& d = asked[0].custom;
        EXPECT_EQ(d.title, "Confirm Log Entry Close");
        EXPECT_EQ(d.message, "It appears that you may have an incomplete log entry.");
        EXPECT_EQ(d.explanation, "Please choose either \"Don't Close\" or \"Okay to Close\"");
        EXPECT_EQ(d.buttons, QStringList({"Don't Close", "Okay to Close"}));
        EXPECT_EQ(d.defaultButton, 0);
        EXPECT_EQ(d.cancelButton, -1);
        EXPECT_EQ(d.icon, Platform::Icon::Warning);
      }
      if (!closed) EXPECT_EQ((e->*(c.field))->text(), QString::fromLatin1(c.text));
      closeEntry();
    }
  }
}

TEST_F(Lifecycle, AnOpenNotesWindowKeepsTheEntryWindowOpen) {
  int notesShown = 0;
  QString shownFor;
  AppShell::windowHooks().showNotes = [&](const QString& opener) {
    ++notesShown;
    shownFor = opener;
  };
  Globals::G_Notes_Window_Open = "LogEdit";
  e->close();
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"Error: QSO Notes Window is Still Open"});
  EXPECT_EQ(notesShown, 1);
  EXPECT_EQ(shownFor, "LogEdit");  // the open window comes to the front as it is
  EXPECT_EQ(LogEntry::instance(), e);
  EXPECT_TRUE(Globals::G_LogEntry_Window_Open);
  EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::Custom).isEmpty());
}

TEST_F(Lifecycle, TheClosingStepsEndTheWindowAndANewOneStartsAfresh) {
  typeFrequency();
  type("w1aw");
  press(Qt::Key_Tab);  // freezes the start time
  click(e->LogEntry_PushButton_Run);
  click(e->LogEntry_CheckBox_AutoFill);  // off
  ASSERT_TRUE(e->QSO_Start_Time_Set);
  ASSERT_TRUE(e->LastFocus);

  // "Start Logging" while the window is open only brings it to the front.
  LogEntry* const first = e;
  w->Main_PushButton_Start_Logging->click();
  EXPECT_EQ(LogEntry::instance(), first);
  EXPECT_EQ(first->LogEntry_TextField_Call->text(), "W1AW");
  EXPECT_TRUE(first->QSO_Start_Time_Set);

  Testing::desktop().answerCustom(1);  // "Okay to Close"
  first->close();
  // Closed at once, before the window object is gone.
  EXPECT_FALSE(Globals::G_LogEntry_Window_Open);
  EXPECT_EQ(LogEntry::instance(), nullptr);
  EXPECT_EQ(Globals::EntryForm(), nullptr);
  EXPECT_FALSE(first->Timer_Notes_Check->isActive());
  EXPECT_FALSE(first->Timer_Date_Time->isActive());

  // A new window right away, even before the old one is deleted.
  e = openEntry();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "");
  EXPECT_FALSE(e->QSO_Start_Time_Set);
  EXPECT_FALSE(e->LastFocus);
  EXPECT_EQ(e->Radio_Read_Request_Count, 0);
  EXPECT_FALSE(e->QSOTimer_Window_Opened);
  EXPECT_EQ(e->LogEntry_PushButton_Run->text(), "Run");
  EXPECT_TRUE(e->LogEntry_CheckBox_AutoFill->isChecked());
  EXPECT_EQ(e->LogEntry_ListBox->model()->rowCount(), 0);
  EXPECT_EQ(Globals::EntryForm(), e);
  EXPECT_TRUE(Globals::G_LogEntry_Window_Open);
}

TEST_F(Lifecycle, TheMainWindowStaysWhileTheEntryWindowRefusesToClose) {
  // A plain close of the main window is refused while the entry window is open.
  EXPECT_FALSE(w->close());
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"Log Entry Window is Open"});

  // Quitting with unsaved changes saves the log and closes the entry window through its
  // refusal: a kept half-typed contact keeps the program running.
  typeFrequency();
  type("w1aw");
  press(Qt::Key_Return);  // logged: the log has changed
  ASSERT_TRUE(Globals::G_Log_DB_Changed);
  type("k2bb");
  Testing::desktop().clear();
  Testing::desktop().answerCustom(0);  // "Don't Close"
  w->quitApplication();
  settle();
  EXPECT_TRUE(window);
  EXPECT_EQ(LogEntry::instance(), e);
  EXPECT_TRUE(Globals::G_LogEntry_Window_Open);
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "K2BB");
  EXPECT_FALSE(Globals::G_Log_DB_Changed);  // the save came first
  EXPECT_TRUE(CommandsTesting::readFile(logFile).contains("<CALL:4>W1AW"));

  // Answered "Okay to Close", both windows go.
  Globals::G_Log_DB_Changed = true;
  Testing::desktop().answerCustom(1);
  w->quitApplication();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);
  EXPECT_EQ(LogEntry::instance(), nullptr);
}
