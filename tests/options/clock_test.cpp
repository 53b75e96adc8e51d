// The clock correction window: the offset under test, the two clock lines and "Save".

#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "options_fixture.h"
#include "platform/textforms.h"
#include "support/locale_text.h"

using namespace OptionsTesting;

namespace {

SetGMTCorrectionFactor* openClock() {
  return openByHook<SetGMTCorrectionFactor>(AppShell::windowHooks().showGMTCorrection);
}

QString line(const QDateTime& t) {
  return TextForms::formatAbbreviatedDate(t.date()) + " at " + TextForms::formatLongTime(t.time());
}

// A clock line as shown, its spaces plain whichever the locale puts before "AM"/"PM".
QString shownTime(const QLineEdit* clock) { return Testing::withPlainSpaces(clock->text()); }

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
  EXPECT_EQ(shownTime(w->TF_GMT_Time), "Wed, Dec 16, 2026 at 8:00:00 AM");
}

TEST_F(OptionsTest, TestItAndSaveTakeOnlyACorrectionWithinADay) {
  // What the field shows after "Test It" is what the GMT line runs at, what "Save" keeps, what
  // the settings file holds and what the program's "now" applies; anything outside -24 to +24
  // hours is refused and changes nothing.
  struct Case {
    const char* typed;
    const char* shown;    // nullptr: refused
    const char* gmtLine;  // the fake clock is 2026-12-16 12:00:00 UTC
  };
  const Case cases[] = {
      {"24", "+24.0", "Thu, Dec 17, 2026 at 12:00:00 PM"},
      {"-24", "-24.0", "Tue, Dec 15, 2026 at 12:00:00 PM"},
      {"+5.0", "+5.0", "Wed, Dec 16, 2026 at 5:00:00 PM"},
      {" 5 ", "+5.0", "Wed, Dec 16, 2026 at 5:00:00 PM"},
      {"5.26", "+5.3", "Wed, Dec 16, 2026 at 5:18:00 PM"},
      {"5,5", "+5.5", "Wed, Dec 16, 2026 at 5:30:00 PM"},
      {"-13", "-13.0", "Tue, Dec 15, 2026 at 11:00:00 PM"},
      {"-0.04", "+0.0", "Wed, Dec 16, 2026 at 12:00:00 PM"},
      {"24.05", nullptr, nullptr},
      {"-24.01", nullptr, nullptr},
      {"25", nullptr, nullptr},
      {"99999999", nullptr, nullptr},
      {"1e308", nullptr, nullptr},
      {"nan", nullptr, nullptr},
      {"inf", nullptr, nullptr},
      {"-inf", nullptr, nullptr},
      {"", nullptr, nullptr},
      {"abc", nullptr, nullptr},
      {"5abc", nullptr, nullptr},
  };
  const QString refusal =
      "Invalid Value: Please enter a correction between -24.0 and +24.0 hours";
  const QDateTime now = Testing::clock().now;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Globals::G_GMT_Correction = 1;
    QFile::remove(iniPath);
    Testing::desktop().clear();
    SetGMTCorrectionFactor* w = openClock();
    ASSERT_TRUE(w);

    test(w, c.typed);
    w->Timer1_Action();
    EXPECT_EQ(Globals::G_GMT_Correction, 1.0);  // nothing outside changes before "Save"
    if (!c.shown) {
      // Refused: the field and the GMT line stay at the offset under test.
      EXPECT_EQ(Testing::desktop().messages(), QStringList{refusal});
      EXPECT_EQ(w->TF_GMT_Correction->text(), "+1.0");
      EXPECT_EQ(shownTime(w->TF_GMT_Time), "Wed, Dec 16, 2026 at 1:00:00 PM");
      // "Save" reads the field too, and refuses it the same way.
      typeInto(w->TF_GMT_Correction, c.typed);
      QTest::mouseClick(w->PB_Save, Qt::LeftButton);
      settle();
      EXPECT_EQ(Testing::desktop().messages(), (QStringList{refusal, refusal}));
      ASSERT_EQ(SetGMTCorrectionFactor::ifOpen(), w);
      EXPECT_EQ(w->TF_GMT_Correction->text(), "+1.0");
      EXPECT_EQ(Globals::G_GMT_Correction, 1.0);
      EXPECT_EQ(Globals::Now(), now.addSecs(3600));
      EXPECT_FALSE(QFile::exists(iniPath));
      QTest::mouseClick(w->PB_Cancel, Qt::LeftButton);
      settle();
      continue;
    }
    EXPECT_TRUE(Testing::desktop().shown().isEmpty());
    EXPECT_EQ(w->TF_GMT_Correction->text(), c.shown);
    EXPECT_EQ(shownTime(w->TF_GMT_Time), c.gmtLine);

    QTest::mouseClick(w->PB_Save, Qt::LeftButton);
    settle();
    EXPECT_FALSE(SetGMTCorrectionFactor::ifOpen());
    const double hours = QLocale::c().toDouble(QString::fromLatin1(c.shown));
    EXPECT_EQ(Globals::G_GMT_Correction, hours);
    EXPECT_EQ(Globals::Now(), now.addSecs(std::llround(hours * 3600)));
    EXPECT_TRUE(iniText().contains("\nGMT Correction: " + QByteArray(c.shown) + "\n"))
        << iniText().toStdString();
    w = openClock();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->TF_GMT_Correction->text(), c.shown);
    w->close();
    settle();
  }

  // Pressing "Test It" again reads the rewritten field back.
  SetGMTCorrectionFactor* w = openClock();
  ASSERT_TRUE(w);
  test(w, "5.26");
  QTest::mouseClick(w->PB_Test, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(w->GMT_Correction, 5.3);
  EXPECT_EQ(w->TF_GMT_Correction->text(), "+5.3");
}

TEST_F(OptionsTest, CorrectionTypedWithTheLocalesDecimalComma) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QDateTime now = Testing::clock().now;
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"5,5", "+5.5"}, {"-3,25", "-3.3"}, {"+2.5", "+2.5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SetGMTCorrectionFactor* w = openClock();
    ASSERT_TRUE(w);
    test(w, c.typed);
    EXPECT_EQ(w->TF_GMT_Correction->text(), c.shown);
    QTest::mouseClick(w->PB_Save, Qt::LeftButton);
    settle();
    const double hours = QLocale::c().toDouble(QString::fromLatin1(c.shown));
    EXPECT_EQ(Globals::G_GMT_Correction, hours);
    EXPECT_EQ(Globals::Now(), now.addSecs(std::llround(hours * 3600)));
    EXPECT_TRUE(iniText().contains("\nGMT Correction: " + QByteArray(c.shown) + "\n"));
  }
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

TEST_F(OptionsTest, SaveKeepsTheOffsetTheFieldShows) {
  {
    // Tested, then typed over: the typed value is kept.
    SetGMTCorrectionFactor* w = openClock();
    ASSERT_TRUE(w);
    test(w, "3");
    typeInto(w->TF_GMT_Correction, "4");
    QTest::mouseClick(w->PB_Save, Qt::LeftButton);
    settle();
    EXPECT_FALSE(SetGMTCorrectionFactor::ifOpen());
    EXPECT_EQ(Globals::G_GMT_Correction, 4.0);
    EXPECT_TRUE(iniText().contains("GMT Correction: +4.0\n"));
  }
  {
    // One decimal in use as in the file.
    SetGMTCorrectionFactor* w = openClock();
    ASSERT_TRUE(w);
    test(w, "5.26");
    QTest::mouseClick(w->PB_Save, Qt::LeftButton);
    settle();
    EXPECT_EQ(Globals::G_GMT_Correction, 5.3);
    EXPECT_TRUE(iniText().contains("GMT Correction: +5.3\n"));
  }
  {
    // Nothing tested: the typed value all the same.
    QFile::remove(iniPath);
    SetGMTCorrectionFactor* w = openClock();
    ASSERT_TRUE(w);
    typeInto(w->TF_GMT_Correction, "9");
    QTest::mouseClick(w->PB_Save, Qt::LeftButton);
    settle();
    EXPECT_EQ(Globals::G_GMT_Correction, 9.0);
    EXPECT_TRUE(iniText().contains("GMT Correction: +9.0\n"));
  }
  {
    // Opened and saved untouched: the file is rewritten with the correction in force.
    QFile::remove(iniPath);
    SetGMTCorrectionFactor* w = openClock();
    ASSERT_TRUE(w);
    QTest::mouseClick(w->PB_Save, Qt::LeftButton);
    settle();
    EXPECT_EQ(Globals::G_GMT_Correction, 9.0);
    EXPECT_TRUE(iniText().contains("GMT Correction: +9.0\n"));
  }
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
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
