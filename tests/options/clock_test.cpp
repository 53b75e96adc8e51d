// The clock correction window: the offset under test, the two clock lines and "Save".

#include <QPushButton>
#include <QTimer>

#include "options_fixture.h"
#include "platform/textforms.h"

using namespace OptionsTesting;

namespace {

SetGMTCorrectionFactor* openClock() {
  return openByHook<SetGMTCorrectionFactor>(AppShell::windowHooks().showGMTCorrection);
}

QString line(const QDateTime& t) {
  return TextForms::formatAbbreviatedDate(t.date()) + " at " + TextForms::formatLongTime(t.time());
}

void test(SetGMTCorrectionFactor* w, const QString& typed) {
  typeInto(w->TF_GMT_Correction, typed);
  QTest::mouseClick(w->PB_Test, Qt::LeftButton);
}

}  // namespace

TEST_F(OptionsTest, ClockWindowOpensWithTheCorrectionInForceAndEmptyClockLines) {
  Globals::G_GMT_Correction = -4;
  SetGMTCorrectionFactor* w = openClock();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), " Set GMT Correction Factor");
  EXPECT_EQ(w->minimumSize(), QSize(550, 200));
  EXPECT_EQ(w->maximumSize(), QSize(550, 200));
  EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(w->TF_GMT_Correction->text(), "-4.0");
  EXPECT_TRUE(w->TF_PC_Time->text().isEmpty());
  EXPECT_TRUE(w->TF_GMT_Time->text().isEmpty());
  EXPECT_TRUE(w->Timer1->isActive());
  EXPECT_EQ(w->Timer1->interval(), 1000);
  for (QLineEdit* clock : {w->TF_PC_Time, w->TF_GMT_Time}) {
    EXPECT_FALSE(clock->isEnabled());
    EXPECT_TRUE(clock->font().bold());
  }

  // A tick: the computer's local time and the moment at GMT plus the correction.
  const QDateTime now = Testing::clock().now;
  w->Timer1_Action();
  EXPECT_EQ(w->TF_PC_Time->text(), line(now.toLocalTime()));
  EXPECT_EQ(w->TF_GMT_Time->text(), "Wed, Dec 16, 2026 at 8:00:00 AM");
}

TEST_F(OptionsTest, TestItTakesAnyOffsetAndShowsItRounded) {
  struct Case {
    const char* typed;
    const char* field;
    const char* gmtLine;  // the fake clock is 2026-12-16 12:00:00 UTC
  };
  const Case cases[] = {
      {"5", "+5.0", "Wed, Dec 16, 2026 at 5:00:00 PM"},
      {"+5.0", "+5.0", "Wed, Dec 16, 2026 at 5:00:00 PM"},
      {"5.26", "+5.3", "Wed, Dec 16, 2026 at 5:15:36 PM"},
      {"+5.3", "+5.3", "Wed, Dec 16, 2026 at 5:18:00 PM"},
      {"5,5", "+5.5", "Wed, Dec 16, 2026 at 5:30:00 PM"},
      {"abc", "+0.0", "Wed, Dec 16, 2026 at 12:00:00 PM"},
      {"5abc", "+0.0", "Wed, Dec 16, 2026 at 12:00:00 PM"},
      {"", "+0.0", "Wed, Dec 16, 2026 at 12:00:00 PM"},
      {"25", "+25.0", "Thu, Dec 17, 2026 at 1:00:00 PM"},
      {"-13", "-13.0", "Tue, Dec 15, 2026 at 11:00:00 PM"},
  };
  SetGMTCorrectionFactor* w = openClock();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->TF_GMT_Correction->text(), "+0.0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    test(w, c.typed);
    EXPECT_EQ(w->TF_GMT_Correction->text(), c.field);
    w->Timer1_Action();
    EXPECT_EQ(w->TF_GMT_Time->text(), c.gmtLine);
    EXPECT_EQ(Globals::G_GMT_Correction, 0.0);  // nothing outside changes before "Save"
  }
  // Pressing it again reads the rewritten field back.
  test(w, "5.26");
  QTest::mouseClick(w->PB_Test, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(w->GMT_Correction, 5.3);
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

TEST_F(OptionsTest, SaveKeepsTheLastTestedOffset) {
  {
    SetGMTCorrectionFactor* w = openClock();
    ASSERT_TRUE(w);
    test(w, "3");
    typeInto(w->TF_GMT_Correction, "4");
    QTest::mouseClick(w->PB_Save, Qt::LeftButton);
    settle();
    EXPECT_FALSE(SetGMTCorrectionFactor::ifOpen());
    EXPECT_EQ(Globals::G_GMT_Correction, 3.0);
    EXPECT_TRUE(iniText().contains("GMT Correction: +3.0\n"));
  }
  {
    // Unrounded in use, one decimal in the file.
    SetGMTCorrectionFactor* w = openClock();
    ASSERT_TRUE(w);
    test(w, "5.26");
    QTest::mouseClick(w->PB_Save, Qt::LeftButton);
    settle();
    EXPECT_EQ(Globals::G_GMT_Correction, 5.26);
    EXPECT_TRUE(iniText().contains("GMT Correction: +5.3\n"));
  }
  {
    // Nothing tested: the value it opened with, and the file written all the same.
    QFile::remove(iniPath);
    SetGMTCorrectionFactor* w = openClock();
    ASSERT_TRUE(w);
    typeInto(w->TF_GMT_Correction, "9");
    QTest::mouseClick(w->PB_Save, Qt::LeftButton);
    settle();
    EXPECT_EQ(Globals::G_GMT_Correction, 5.26);
    EXPECT_TRUE(iniText().contains("GMT Correction: +5.3\n"));
  }
}

TEST_F(OptionsTest, CancelReturnOrEscapeDropTheTestedOffset) {
  Globals::G_GMT_Correction = 2;
  SetGMTCorrectionFactor* w = openClock();
  ASSERT_TRUE(w);
  test(w, "7");
  // Return and Escape press nothing, in the field and on the buttons.
  for (QWidget* target : std::initializer_list<QWidget*>{w->TF_GMT_Correction, w->PB_Test,
                                                         w->PB_Save, w->PB_Cancel}) {
    target->setFocus(Qt::TabFocusReason);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
      QTest::keyClick(target, key);
    settle();
    ASSERT_EQ(SetGMTCorrectionFactor::ifOpen(), w) << target->objectName().toStdString();
  }
  EXPECT_EQ(Globals::G_GMT_Correction, 2.0);
  QTest::mouseClick(w->PB_Cancel, Qt::LeftButton);
  settle();
  EXPECT_FALSE(SetGMTCorrectionFactor::ifOpen());
  EXPECT_EQ(Globals::G_GMT_Correction, 2.0);
  EXPECT_FALSE(QFile::exists(iniPath));

  // The close box after a test, and a fresh window shows the stored value.
  w = openClock();
  ASSERT_TRUE(w);
  test(w, "7");
  w->close();
  settle();
  EXPECT_EQ(Globals::G_GMT_Correction, 2.0);
  w = openClock();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->TF_GMT_Correction->text(), "+2.0");
  EXPECT_DOUBLE_EQ(w->GMT_Correction, 2.0);
}
