// The QSO timer on a stand-in entry form: where its automatic start counts from, the clock and
// count shown by each tick, the four conditions its buttons move between, and its close.

#include <QHash>
#include <QTest>

#include "shell/shellhooks.h"
#include "rules/rules.h"
#include "tools/qsotimer.h"
#include "tools_fixture.h"

using F = Globals::QsoForm::Field;

namespace {

// The entry window's fields as the timer reads them.
class FakeEntryForm : public Globals::QsoForm {
 public:
  QHash<F, QString> texts;
  Kind kind() const override { return Kind::Entry; }
  QString text(F f) const override { return texts.value(f); }
  void setText(F f, const QString& t) override { texts[f] = t; }
  void setBackgroundColour(F, const QColor&) override {}
  void setCommitEnabled(bool) override {}
  void setCommitDefault(bool) override {}
};

class QsoTimerTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    // The clock stands at 12:02:05Z on 16 December 2026.
    Testing::clock().now = Platform::utcDateTime(QDate(2026, 12, 16), QTime(12, 2, 5));
    Globals::RegisterEntryForm(&form);
  }
  void TearDown() override {
    QSOTimer::closeWindow();
    Globals::RegisterEntryForm(nullptr);
    AppShell::resetHooks();
    ToolsTest::TearDown();
  }

  void setEntry(const QString& call, const QString& date, const QString& time) {
    form.texts = {{F::Call, call}, {F::Date, date}, {F::Time, time}};
  }
  QSOTimer* openTimer() {
    QSOTimer::showWindow();
    return QSOTimer::ifOpen();
  }
  void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

  FakeEntryForm form;
};

}  // namespace

TEST_F(QsoTimerTest, TheAutomaticStartCountsFromTheEntryWindowsQsoStart) {
  struct Case {
    QString call, date, time;
    QString firstTick;  // the elapsed display after one tick; "" when nothing started
  };
  const QList<Case> cases = {
      {"W1AW", "12/16/2026", "12:00:00Z", "00:02:06"},
      {"W1AW", "12/16/26", "12:00:00Z", "00:02:06"},  // a two-digit year is this century's
      {"W1AW", "12/16/2026", "12:02:05Z", "00:00:01"},  // a start equal to now
      {"W1AW", "12/15/2026", "11:02:05Z", "01:00:01"},  // 25 hours earlier
      {"W1AW", "12/16/2026", "12", "00:02:06"},         // missing pieces read as 0
      {"W1AW", "12/16/2026", "12:03:05Z", ""},          // in the future
      {"", "12/16/2026", "12:00:00Z", ""},
      {"W1AW", "", "12:00:00Z", ""},
      {"W1AW", "12/16/2026", "", ""},
      {"W1AW", "next week", "12:00:00Z", ""},
      {"W1AW", "12/15/2026", "24:00:00Z", ""},  // out of range starts nothing
      {"W1AW", "12/16/2026", "11:60:00Z", ""},
      {"W1AW", "12/16/2026", "11:00:60Z", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.date + " " + c.time + " " + c.call).toStdString());
    setEntry(c.call, c.date, c.time);
    QSOTimer* t = openTimer();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->windowTitle(), " QSO Timer");
    EXPECT_TRUE(t->Timer1->isActive());  // the clock runs either way
    EXPECT_EQ(t->Label_ElapsedSeconds->text(), "00:00:00");
    t->Timer1_Action();
    EXPECT_EQ(t->TF_Current->text(), "12/16/2026  12:02:05Z");
    const bool started = !c.firstTick.isEmpty();
    EXPECT_EQ(t->Label_ElapsedSeconds->text(), started ? c.firstTick : "00:00:00");
    EXPECT_EQ(t->PB_StartStop->text(), started ? "Stop" : "Start");
    EXPECT_EQ(t->PB_PauseResume->isEnabled(), started);
    EXPECT_EQ(t->PB_Reset->isEnabled(), started);
    t->close();
    ToolsTesting::flushDeletes();
  }
  // Without an entry form nothing starts either.
  Globals::RegisterEntryForm(nullptr);
  QSOTimer* t = openTimer();
  EXPECT_EQ(t->PB_StartStop->text(), "Start");
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

TEST_F(QsoTimerTest, TheButtonsMoveBetweenTheFourConditionsAndTheCountFollowsTheTicks) {
  setEntry("", "", "");  // the automatic start cannot start
  QSOTimer* t = openTimer();
  ASSERT_TRUE(t);
  struct Step {
    const char* action;  // what is done before the check
    bool timerRuns, paused;
    const char *startStop, *pauseResume;
    bool pauseEnabled, resetEnabled;
    const char* current;
    const char* shownAfterTick;
  };
  const Step steps[] = {
      {"open", true, true, "Start", "Pause", false, false, "Current:", "00:00:00"},
      {"uncheck+start", true, false, "Stop", "Pause", true, true, "Current:", "00:00:01"},
      {"pause", true, true, "Stop", "Resume", true, true, "Current:", "00:00:01"},
      {"reset", true, true, "Stop", "Resume", true, true, "Current:", "00:00:00"},
      {"resume", true, false, "Stop", "Pause", true, true, "Current:", "00:00:01"},
      {"pause", true, true, "Stop", "Resume", true, true, "Current:", "00:00:01"},
      {"stop", false, true, "Start", "Resume", false, false, "Stopped:", "00:00:01"},
      {"start", true, false, "Stop", "Pause", true, true, "Current:", "00:00:01"},
      {"tick", true, false, "Stop", "Pause", true, true, "Current:", "00:00:03"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.action);
    const QString a = s.action;
    if (a == "uncheck+start") {
      QTest::mouseClick(t->CB_UseQSOStartTime, Qt::LeftButton, {}, QPoint(8, 10));
      ASSERT_FALSE(t->CB_UseQSOStartTime->isChecked());
      click(t->PB_StartStop);
    } else if (a == "pause" || a == "resume") {
      click(t->PB_PauseResume);
    } else if (a == "reset") {
      click(t->PB_Reset);
    } else if (a == "stop" || a == "start") {
      click(t->PB_StartStop);
    } else if (a == "tick") {
      t->Timer1_Action();
    }
    EXPECT_EQ(t->Timer1->isActive(), s.timerRuns);
    EXPECT_EQ(t->Timer_Paused, s.paused);
    EXPECT_EQ(t->PB_StartStop->text(), s.startStop);
    EXPECT_TRUE(t->PB_StartStop->isEnabled());
    EXPECT_EQ(t->PB_PauseResume->text(), s.pauseResume);
    EXPECT_EQ(t->PB_PauseResume->isEnabled(), s.pauseEnabled);
    EXPECT_EQ(t->PB_Reset->isEnabled(), s.resetEnabled);
    EXPECT_EQ(t->Label_Current->text(), s.current);
    if (s.timerRuns) t->Timer1_Action();
    EXPECT_EQ(t->Label_ElapsedSeconds->text(), s.shownAfterTick);
  }
  // The count is the number of ticks, whatever the clock did meanwhile.
  Testing::clock().now = Testing::clock().now.addSecs(3600);
  t->Timer1_Action();
  EXPECT_EQ(t->Label_ElapsedSeconds->text(), "00:00:04");
  t->Seconds_Elapsed = 86400 + 3660;
  t->Timer1_Action();
  EXPECT_EQ(t->Label_ElapsedSeconds->text(), "01:01:01");
}

TEST_F(QsoTimerTest, CloseTellsTheEntryWindowAndStoresThePlacementForTheNextOpening) {
  int told = 0;
  AppShell::windowHooks().qsoTimerClosed = [&told] { ++told; };
  setEntry("W1AW", "12/16/2026", "12:00:00Z");
  QSOTimer* t = openTimer();
  ASSERT_TRUE(t);
  t->Timer1_Action();
  // A second opening only brings the window back: the count goes on.
  QSOTimer::showWindow();
  EXPECT_EQ(QSOTimer::ifOpen(), t);
  t->Timer1_Action();
  EXPECT_EQ(t->Label_ElapsedSeconds->text(), "00:02:07");

  t->move(40, 50);
  const QRect frame = t->geometry();
  t->close();
  ToolsTesting::flushDeletes();
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(QSOTimer::ifOpen());
  EXPECT_EQ(Globals::G_QSOTimer_TLHW,
            (Globals::TLHW{frame.top(), frame.left(), frame.height(), frame.width()}));

  t = openTimer();
  EXPECT_EQ(t->geometry().topLeft(), frame.topLeft());
  EXPECT_EQ(t->size(), QSize(300, 175));
  EXPECT_EQ(t->Label_ElapsedSeconds->text(), "00:00:00");  // each opening starts afresh
}
