// The form's option boxes, "Save Log", "Close" and the focus rule: a press on a button or box
// keeps the field the operator was typing in.

#include <QSignalSpy>

#include "entry_fixture.h"

namespace {

class Options : public EntryTest {
 protected:
  QString settingsFile() const {
    return QString::fromUtf8(CommandsTesting::readFile(folder + "/ZORVA Tallyrun.ini"));
  }
};

}  // namespace

TEST_F(Options, TheSavedOptionsFollowTheirBoxesAndAreWrittenAtOnce) {
  struct Case { QCheckBox* LogEntry::*box; bool* option; const char* key; };
  const Case cases[] = {
      {&LogEntry::LogEntry_CheckBox_AutoLog, &Globals::G_AutoLog_Option, "Auto Log Option: "},
      {&LogEntry::LogEntry_CheckBox_ShowPartialMatches, &Globals::G_List_Partial_Call_Matches,
       "Callsign Partial Matches: "},
      {&LogEntry::LogEntry_CheckBox_TimeEndWhenLogged, &Globals::G_TimeEndWhenLogged,
       "Time End When Logged: "},
  };
  for (const Case& c : cases) {
    QCheckBox* box = e->*(c.box);
    SCOPED_TRACE(box->objectName().toStdString());
    for (int round = 0; round < 2; ++round) {
      e->LogEntry_TextField_Comment->setText("hi");
      e->LogEntry_TextField_City->setFocus();
      click(e->LogEntry_TextField_Comment);
      const bool was = *c.option;
      click(box);
      EXPECT_EQ(box->isChecked(), !was);
      EXPECT_EQ(*c.option, !was);
      EXPECT_TRUE(settingsFile().contains(QString(c.key) + (!was ? "YES" : "NO")));
      // The operator is back in the comment, its text selected.
      EXPECT_EQ(focused(), e->LogEntry_TextField_Comment);
      EXPECT_EQ(e->LogEntry_TextField_Comment->selectedText(), "hi");
    }
  }
  // Switching Auto Log does not by itself run the check: the default role follows the next one.
  e->LogEntry_CheckBox_AutoFill->setChecked(false);  // Tab in the call fills nothing
  typeFrequency();
  type("w1aw");
  ASSERT_TRUE(e->logItIsDefault());
  click(e->LogEntry_CheckBox_AutoLog);
  EXPECT_TRUE(e->logItIsDefault());
  press(Qt::Key_Tab);
  EXPECT_FALSE(e->logItIsDefault());
  EXPECT_TRUE(e->LogEntry_PushButton_Log_It->isEnabled());
}

TEST_F(Options, AutoFillIsNeverSavedAndCheckingItNormalisesTheCall) {
  click(e->LogEntry_TextField_Name);
  e->LogEntry_TextField_Call->setText(" w1aw ");
  const QString typed = e->LogEntry_TextField_Call->text();
  click(e->LogEntry_CheckBox_AutoFill);  // off: nothing changes
  EXPECT_FALSE(e->LogEntry_CheckBox_AutoFill->isChecked());
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), typed);
  click(e->LogEntry_CheckBox_AutoFill);  // on: the call trimmed and upper-cased
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "W1AW");
  EXPECT_EQ(focused(), e->LogEntry_TextField_Name);
  EXPECT_FALSE(settingsFile().contains("Auto-Fill"));
  click(e->LogEntry_CheckBox_AutoFill);
  closeEntry();
  e = openEntry();
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->LogEntry_CheckBox_AutoFill->isChecked());
}

TEST_F(Options, SaveLogWritesTheLogWhenTheButtonGoesDown) {
  typeFrequency();
  type("n1mm");
  press(Qt::Key_Return);
  ASSERT_TRUE(e->LogEntry_PushButton_SaveLog->isEnabled());
  click(e->LogEntry_TextField_Name);
  QTest::mousePress(e->LogEntry_PushButton_SaveLog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // Done before the button comes up.
  EXPECT_TRUE(CommandsTesting::readFile(logFile).contains("<CALL:4>N1MM"));
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
  EXPECT_FALSE(e->LogEntry_PushButton_SaveLog->isEnabled());
  EXPECT_FALSE(w->Main_PushButton_Save_Log->isEnabled());
  EXPECT_EQ(focused(), e->LogEntry_TextField_Name);
  QTest::mouseRelease(e->LogEntry_PushButton_SaveLog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  settle();
  EXPECT_EQ(focused(), e->LogEntry_TextField_Name);
}

TEST_F(Options, APressOnAButtonOrBoxKeepsTheFieldBeingTypedIn) {
  // Every control of the focus rule stores the field that had the focus before the press.
  QWidget* const participants[] = {
      e->LogEntry_CheckBox_TimeAuto, e->LogEntry_CheckBox_AutoFill, e->LogEntry_CheckBox_AutoLog,
      e->LogEntry_CheckBox_QSYAutoClear, e->LogEntry_CheckBox_ShowPartialMatches,
      e->LogEntry_CheckBox_TimeEndWhenLogged, e->LogEntry_PushButton_QRZ,
      e->LogEntry_PushButton_QSO_Notes, e->LogEntry_PushButton_Run, e->LogEntry_PushButton_Now,
      e->LogEntry_PushButton_TimeEndNow, e->LogEntry_PushButton_Check_ZORVA};
  QLineEdit* const typingIn[] = {e->LogEntry_TextField_Name, e->LogEntry_TextField_Comment};
  int k = 0;
  for (QWidget* p : participants) {
    QLineEdit* field = typingIn[k++ % 2];
    SCOPED_TRACE(p->objectName().toStdString());
    click(field);
    QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    settle();
    EXPECT_EQ(e->LastFocus, field);
    QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    settle();
    // Put the state back for the next press.
    if (p == e->LogEntry_CheckBox_TimeAuto) click(p);
  }
  // These give the focus back when their action ends.
  for (QWidget* p : {static_cast<QWidget*>(e->LogEntry_PushButton_Run),
                     static_cast<QWidget*>(e->LogEntry_PushButton_Now),
                     static_cast<QWidget*>(e->LogEntry_PushButton_TimeEndNow),
                     static_cast<QWidget*>(e->LogEntry_CheckBox_AutoFill)}) {
    SCOPED_TRACE(p->objectName().toStdString());
    click(e->LogEntry_TextField_City);
    click(p);
    EXPECT_EQ(focused(), e->LogEntry_TextField_City);
  }
  // Buttons outside the rule store nothing.
  click(e->LogEntry_TextField_Name);
  click(e->LogEntry_PushButton_Run);
  ASSERT_EQ(e->LastFocus, e->LogEntry_TextField_Name);
  click(e->LogEntry_TextField_Country);
  for (QWidget* p : {static_cast<QWidget*>(e->LogEntry_PushButton_Check_Call),
                     static_cast<QWidget*>(e->LogEntry_PushButton_Clear_All)}) {
    click(p);
    EXPECT_EQ(e->LastFocus, e->LogEntry_TextField_Name);
  }
}

TEST_F(Options, CloseAsksTheWindowToCloseLikeItsCloseBox) {
  click(e->LogEntry_TextField_Name);
  type("Hiram");
  Testing::desktop().answerCustom(0);  // "Don't Close"
  click(e->LogEntry_PushButton_Close);
  EXPECT_EQ(LogEntry::instance(), e);
  Testing::desktop().answerCustom(1);
  click(e->LogEntry_PushButton_Close);
  EXPECT_EQ(LogEntry::instance(), nullptr);
}
