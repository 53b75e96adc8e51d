// The clock feed: Date and Time follow the corrected UTC clock until the call field is left with a
// call, stay frozen until the contact is logged or cleared, and the two "Now" buttons.

#include "entry_fixture.h"
#include "options/registration.h"
#include "options/setgmtcorrectionfactor.h"
#include "support/window_helpers.h"

namespace {

class Clock : public EntryTest {
 protected:
  // One second later, one tick of the clock timer.
  void tick(int seconds = 1) {
    Testing::clock().now = Testing::clock().now.addSecs(seconds);
    e->Timer_Date_Time_Action();
  }
  QString date() const { return e->LogEntry_TextField_Date->text(); }
  QString time() const { return e->LogEntry_TextField_Time->text(); }
  QString settingsFile() const {
    return QString::fromUtf8(CommandsTesting::readFile(folder + "/ZORVA Tallyrun.ini"));
  }
};

}  // namespace

TEST_F(Clock, TheStartTimeFollowsTheClockUntilTheCallIsLeftAndAgainAfterTheContact) {
  EXPECT_EQ(time(), "12:00:00Z");
  tick();
  EXPECT_EQ(time(), "12:00:01Z");
  typeFrequency();
  type("w1aw");
  tick(4);
  EXPECT_EQ(time(), "12:00:05Z");   // typing a call does not freeze
  press(Qt::Key_Tab);               // Tab stamps the moment, leaving freezes it
  EXPECT_TRUE(e->QSO_Start_Time_Set);
  EXPECT_EQ(time(), "12:00:05Z");
  tick(30);
  EXPECT_EQ(time(), "12:00:05Z");
  // A call typed over the first does not move it.
  enter(e->LogEntry_TextField_Call, "k2bb");
  tick();
  EXPECT_EQ(time(), "12:00:05Z");
  EXPECT_TRUE(e->QSO_Start_Time_Set);

  press(Qt::Key_Return);            // logged
  EXPECT_FALSE(e->QSO_Start_Time_Set);
  EXPECT_EQ(stored().last()[LogDbGateway::Col::TIME_ON], "120005");
  tick();
  EXPECT_EQ(time(), "12:00:37Z");

  // Clear All thaws it as well, and stamps the time at once.
  type("k3cc");
  press(Qt::Key_Tab);
  tick(10);
  EXPECT_EQ(time(), "12:00:37Z");
  Testing::clock().now = Testing::clock().now.addSecs(3);
  press(Qt::Key_Escape);
  EXPECT_FALSE(e->QSO_Start_Time_Set);
  EXPECT_EQ(time(), "12:00:50Z");
}

// A call emptied ends the contact that had begun: the start follows the clock again at once, and
// the next call, however much later, starts its own, also across midnight.
TEST_F(Clock, AnEmptiedCallLiftsTheFreezeAndTheNextCallStartsItsOwn) {
  struct Case {
    const char* what;
    Qt::Key leaveBy;   // how the emptied call is left
    bool clickAway;    // left by a click in the name instead
  };
  const Case cases[] = {{"Tab", Qt::Key_Tab, false},
                        {"Return", Qt::Key_Return, false},
                        {"a click elsewhere", Qt::Key_unknown, true}};
  typeFrequency();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::clock().now = Platform::utcDateTime(QDate(2026, 12, 16), QTime(23, 55, 27));
    tick(0);
    enter(e->LogEntry_TextField_Call, "zl3xx");
    ASSERT_TRUE(e->QSO_Start_Time_Set);
    ASSERT_EQ(time(), "23:55:27Z");
    tick(40);
    // The call emptied and left: the start follows the clock again, at once.
    click(e->LogEntry_TextField_Call);
    e->LogEntry_TextField_Call->selectAll();
    press(Qt::Key_Backspace);
    if (c.clickAway) click(e->LogEntry_TextField_Name);
    else press(c.leaveBy);
    EXPECT_FALSE(e->QSO_Start_Time_Set);
    EXPECT_EQ(time(), "23:56:07Z");
    // Ten minutes later, past midnight, the next contact.
    tick(600);
    EXPECT_EQ(date(), "12/17/2026");
    EXPECT_EQ(time(), "00:06:07Z");
    click(e->LogEntry_TextField_Call);
    type("zl4cc");
    press(Qt::Key_Tab);
    type("24");
    press(Qt::Key_Return);
    const LogDbGateway::Contact logged = stored().last();
    EXPECT_EQ(logged[LogDbGateway::Col::CALL], "ZL4CC");
    EXPECT_EQ(logged[LogDbGateway::Col::QSO_DATE], "20261217");
    EXPECT_EQ(logged[LogDbGateway::Col::TIME_ON], "000607");
  }
}

TEST_F(Clock, TheClockCorrectionShiftsDateAndTimeTogether) {
  Testing::clock().now = Platform::utcDateTime(QDate(2026, 12, 16), QTime(0, 0, 30));
  Globals::G_GMT_Correction = -5.0;
  tick(0);
  EXPECT_EQ(date(), "12/15/2026");
  EXPECT_EQ(time(), "19:00:30Z");
  Globals::G_GMT_Correction = 0.0;
  Testing::clock().now = Platform::utcDateTime(QDate(2026, 12, 17), QTime(0, 0, 0));
  tick(0);
  EXPECT_EQ(date(), "12/17/2026");
  EXPECT_EQ(time(), "00:00:00Z");
  Testing::clock().now = Platform::utcDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
  tick(0);
  EXPECT_EQ(date(), "1/2/2026");
  EXPECT_EQ(time(), "03:04:05Z");
}

// A contact begun at one clock correction and logged after "Save" in the clock correction
// window put another in force starts and ends at the new one: the start and end times the clock
// stamped move with the correction; times typed by hand stay as typed.
TEST_F(Clock, ACorrectionSavedMidContactMovesTheTimesTheClockStampedWithIt) {
  Options::registerWindows();
  struct Case {
    const char* what;
    bool typedStart;   // Date and Time typed by hand instead of stamped
    bool endStamped;   // "Now" beside Time End pressed before the correction
    const char *date, *timeOn, *timeOff;  // as stored
  };
  const Case cases[] = {
      {"start stamped, end when logged", false, false, "20261215", "190025", "190102"},
      {"start and end stamped", false, true, "20261215", "190025", "190050"},
      {"start typed", true, false, "20261216", "000010", "190102"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Globals::G_GMT_Correction = 0.0;
    Testing::clock().now = Platform::utcDateTime(QDate(2026, 12, 16), QTime(0, 0, 25));
    if (c.typedStart == e->LogEntry_CheckBox_TimeAuto->isChecked())
      click(e->LogEntry_CheckBox_TimeAuto);
    if (c.typedStart) {
      enter(e->LogEntry_TextField_Date, "12/16/2026");
      enter(e->LogEntry_TextField_Time, "000010");
    } else {
      tick(0);
    }
    if (!e->LogEntry_CheckBox_TimeEndWhenLogged->isChecked())
      click(e->LogEntry_CheckBox_TimeEndWhenLogged);
    typeFrequency();
    enter(e->LogEntry_TextField_Call, "k3ccc");
    ASSERT_TRUE(e->QSO_Start_Time_Set);
    tick(25);
    if (c.endStamped) click(e->LogEntry_PushButton_TimeEndNow);
    tick(12);

    // Tools > Set GMT Correction Factor, -5.0, Save.
    w->Event_EnableMenuItems();
    w->ToolsSetGMTCorrectionFactor()->trigger();
    SetGMTCorrectionFactor* clockWindow = SetGMTCorrectionFactor::ifOpen();
    ASSERT_TRUE(clockWindow);
    ASSERT_TRUE(Testing::activate(clockWindow));
    QLineEdit* correction = clockWindow->TF_GMT_Correction;
    correction->selectAll();
    QTest::keyClick(correction, Qt::Key_Backspace);
    QTest::keyClicks(correction, "-5.0");
    QTest::mouseClick(clockWindow->PB_Save, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(SetGMTCorrectionFactor::ifOpen());
    ASSERT_EQ(Globals::G_GMT_Correction, -5.0);
    e->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    settle();

    click(e->LogEntry_PushButton_Log_It);
    ASSERT_FALSE(e->QSO_Start_Time_Set);
    const LogDbGateway::Contact logged = stored().last();
    EXPECT_EQ(logged[LogDbGateway::Col::CALL], "K3CCC");
    EXPECT_EQ(logged[LogDbGateway::Col::QSO_DATE], QString::fromLatin1(c.date));
    EXPECT_EQ(logged[LogDbGateway::Col::TIME_ON], QString::fromLatin1(c.timeOn));
    EXPECT_EQ(logged[LogDbGateway::Col::TIME_OFF], QString::fromLatin1(c.timeOff));
  }
}

TEST_F(Clock, UsePcTimeSwitchesBetweenTheClockAndTypingAndIsSavedAtOnce) {
  typeFrequency();
  click(e->LogEntry_CheckBox_TimeAuto);  // off
  EXPECT_FALSE(Globals::G_Use_PC_Time);
  EXPECT_TRUE(settingsFile().contains("Use PC Time: NO"));
  EXPECT_TRUE(e->LogEntry_TextField_Date->isEnabled());
  EXPECT_TRUE(e->LogEntry_TextField_Time->isEnabled());
  EXPECT_EQ(date(), "");
  EXPECT_EQ(time(), "");
  EXPECT_FALSE(e->Timer_Date_Time->isActive());
  EXPECT_EQ(focused(), e->LogEntry_TextField_Date);
  EXPECT_FALSE(e->LogEntry_PushButton_Log_It->isEnabled());
  tick();
  EXPECT_EQ(time(), "");   // no clock while typing by hand

  click(e->LogEntry_TextField_Name);
  click(e->LogEntry_CheckBox_TimeAuto);  // on: filled, and the focus back in the name
  EXPECT_TRUE(Globals::G_Use_PC_Time);
  EXPECT_TRUE(settingsFile().contains("Use PC Time: YES"));
  EXPECT_FALSE(e->LogEntry_TextField_Date->isEnabled());
  EXPECT_EQ(time(), "12:00:01Z");
  EXPECT_TRUE(e->Timer_Date_Time->isActive());
  EXPECT_EQ(focused(), e->LogEntry_TextField_Name);

  // Switched on again while frozen, the frozen time stays.
  click(e->LogEntry_TextField_Call);
  type("w1aw");
  press(Qt::Key_Tab);
  ASSERT_TRUE(e->QSO_Start_Time_Set);
  click(e->LogEntry_CheckBox_TimeAuto);
  e->LogEntry_TextField_Time->setText("11:11:11Z");
  tick();
  click(e->LogEntry_CheckBox_TimeAuto);
  EXPECT_EQ(time(), "11:11:11Z");
}

TEST_F(Clock, TheNowButtonsStampTheStartAndTheEndTimeAndGiveTheFocusBack) {
  // The end time is stamped only once the start time is frozen.
  click(e->LogEntry_TextField_Comment);
  click(e->LogEntry_PushButton_TimeEndNow);
  EXPECT_EQ(e->LogEntry_TextField_Time_Off->text(), "");
  EXPECT_EQ(focused(), e->LogEntry_TextField_Comment);
  typeFrequency();
  type("w1aw");
  press(Qt::Key_Tab);
  tick(42);
  click(e->LogEntry_PushButton_TimeEndNow);
  EXPECT_EQ(e->LogEntry_TextField_Time_Off->text(), "12:00:42Z");
  EXPECT_EQ(focused(), e->LogEntry_TextField_ZORVA);

  // The date "Now" overwrites a frozen start time (the freeze itself stays), also when the
  // clock is off.
  tick(8);
  click(e->LogEntry_PushButton_Now);
  EXPECT_EQ(time(), "12:00:50Z");
  EXPECT_TRUE(e->QSO_Start_Time_Set);
  EXPECT_EQ(focused(), e->LogEntry_TextField_ZORVA);
  click(e->LogEntry_CheckBox_TimeAuto);  // off: empties both
  tick(10);
  click(e->LogEntry_PushButton_Now);
  EXPECT_EQ(date(), "12/16/2026");
  EXPECT_EQ(time(), "12:01:00Z");
}
