// The clock feed: Date and Time follow the corrected UTC clock until the call field is left with a
// call, stay frozen until the contact is logged or cleared, and the two "Now" buttons.

#include "entry_fixture.h"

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
  // A blanked call does not thaw it, nor does a second call move it.
  enter(e->LogEntry_TextField_Call, "");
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
