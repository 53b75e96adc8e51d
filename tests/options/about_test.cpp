// The About box.

#include <QLabel>
#include <QPushButton>

#include "options_fixture.h"

using namespace OptionsTesting;

namespace {

// Opens the box through the shell's showAbout hook; each test checks the result for null before
// using it.
About* openAbout() { return openByHook<About>(AppShell::windowHooks().showAbout); }

}  // namespace

TEST_F(OptionsTest, AboutShowsVersionBuildAndCompilerAndClosesWithOkay) {
  // The labels show these values as soon as the box is open, so they are set first.
  Globals::G_Version = "v01.00.05 Linux 64-Bit";
  Globals::G_Build_Date = "2026-12-16 at 07:00:00 ET";
  Globals::G_Compiler_Version = "GNU 12.2.0";
  About* w = openAbout();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "About");
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
  // Equal minimum and maximum sizes mean that the box cannot be resized.
  EXPECT_EQ(w->minimumSize(), QSize(300, 230));
  EXPECT_EQ(w->maximumSize(), QSize(300, 230));
  struct Line {
    QLabel* label;
    QString text;
    QRect place;
  };
  // Rows are 25 apart and 22 high, leaving 3 between them, and 10 + 280 + 10 fills the width of
  // 300, so the centred text sits in the middle of the box.
  for (const Line& l :
       {Line{w->Label_Name, "ZORVA Tallyrun", {10, 20, 280, 22}},
        Line{w->Label_Version, "Version: v01.00.05 Linux 64-Bit", {10, 45, 280, 22}},
        Line{w->Label_Build, "Built: 2026-12-16 at 07:00:00 ET", {10, 70, 280, 22}},
        Line{w->Label_Compiler, "Compiler: GNU 12.2.0", {10, 95, 280, 22}}}) {
    EXPECT_EQ(l.label->text(), l.text);
    EXPECT_EQ(l.label->geometry(), l.place);
    EXPECT_EQ(l.label->alignment(), Qt::AlignCenter);
  }

  // "Okay" is the only control that takes the focus: Tab leaves it there.
  EXPECT_EQ(QApplication::focusWidget(), w->About_PushButton_Okay);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  settle();
  // Stops the test if Tab closed the box, since w could then point to a deleted window in the
  // lines that follow.
  ASSERT_EQ(About::ifOpen(), w);
  EXPECT_EQ(QApplication::focusWidget(), w->About_PushButton_Okay);
  QTest::mouseClick(w->About_PushButton_Okay, Qt::LeftButton);
  settle();
  EXPECT_FALSE(About::ifOpen());
}

TEST_F(OptionsTest, AboutClosesWithReturnEnterEscapeOrSpace) {
  const struct {
    Qt::Key key;
    const char* name;
  } keys[] = {{Qt::Key_Return, "Return"},
              {Qt::Key_Enter, "Enter"},
              {Qt::Key_Escape, "Escape"},
              {Qt::Key_Space, "Space"}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    // Each key closes the box, so each case needs a new one.
    About* w = openAbout();
    ASSERT_TRUE(w);
    ASSERT_EQ(QApplication::focusWidget(), w->About_PushButton_Okay);
    QTest::keyClick(QApplication::focusWidget(), k.key);
    settle();
    EXPECT_FALSE(About::ifOpen());
    // Closing by key must not bring up a message or open an address.
    EXPECT_TRUE(Testing::desktop().shown().isEmpty());
  }
}

TEST_F(OptionsTest, AboutShowsTheBarePrefixOfAnEmptyProperty) {
  Globals::G_Version.clear();
  Globals::G_Build_Date.clear();
  Globals::G_Compiler_Version.clear();
  About* w = openAbout();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Label_Version->text(), "Version: ");
  EXPECT_EQ(w->Label_Build->text(), "Built: ");
  EXPECT_EQ(w->Label_Compiler->text(), "Compiler: ");
}
