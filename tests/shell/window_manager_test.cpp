// The program's windows under a real window manager (openbox on a virtual screen): where a saved
// placement brings a window back, judged with the frame the window manager draws, and a modal
// window that the window manager minimises together with the window it stands over.
//
// Each test starts the screen and runs the cases below it on that screen; those cases skip
// themselves in every other run.

#include <QApplication>
#include <QMargins>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

#include "shell/windowslot.h"
#include "platform/modal.h"
#include "settings/globals.h"
#include "support/window_helpers.h"
#include "support/window_manager.h"

namespace {

constexpr int kBound = 10000;

#define ONLY_ON_THE_SCREEN()                                                 \
  do {                                                                       \
    if (!Testing::onWindowManagerScreen())                                   \
      GTEST_SKIP() << "runs only on the screen that another test starts";    \
  } while (false)

// The frame the window manager draws around a window with a title bar: learnt on a window shown
// for it, which is gone again when this returns.
QMargins frameDrawn() {
  QWidget probe;
  probe.setGeometry(400, 400, 300, 200);
  probe.show();
  QMargins frame;
  const bool framed = QTest::qWaitFor([&] {
    frame = probe.windowHandle() ? probe.windowHandle()->frameMargins() : QMargins();
    return !frame.isNull();
  }, kBound);
  return framed ? frame : QMargins();
}

// Shows `w` and waits until the window manager has framed it.
bool showFramed(QWidget* w) {
  w->show();
  return QTest::qWaitFor([&] { return !w->windowHandle()->frameMargins().isNull(); }, kBound);
}

}  // namespace

TEST(UnderAWindowManager, ASavedPlacementComesBackWhereItWasLeftWhenItsTitleBarCanBeReachedThere) {
  Testing::WindowManagerScreen screen;
  ASSERT_TRUE(screen.failure().isEmpty()) << screen.failure().toStdString();
  EXPECT_TRUE(screen.runCases(QStringLiteral("OnTheWindowManagerScreen.SavedPlacement*")));
}

TEST(UnderAWindowManager, AMinimisedModalWindowComesBackWhileAWindowItBlocksIsOnTheScreen) {
  Testing::WindowManagerScreen screen;
  ASSERT_TRUE(screen.failure().isEmpty()) << screen.failure().toStdString();
  EXPECT_TRUE(screen.runCases(QStringLiteral("OnTheWindowManagerScreen.ModalWindow*")));
}

// ---- Run on the screen ------------------------------------------------------------------------

// The settings file says `LogEntry Window: 20;1;494;555`: the window comes back there (its title
// bar, about 20 pixels tall, fits above it), whether it is the program's first window (placed
// before the window manager has framed any) or another one is framed already (then it stands
// there from the moment it is shown). One pixel higher than its title bar allows, it moves down
// by that pixel and no more.
TEST(OnTheWindowManagerScreen, SavedPlacementJudgedWithTheFrameDrawn) {
  ONLY_ON_THE_SCREEN();
  Globals::G_RememberWindowPositions = true;
  const QRect a = Testing::screenArea();
  const QMargins f = frameDrawn();
  ASSERT_GT(f.top(), 0);
  ASSERT_LE(f.top(), 20) << "a title bar this tall does not fit above 20;1";
  ASSERT_LE(f.left(), 1);
  struct Case {
    const char* what;
    Globals::TLHW saved;
    QPoint expected;
  };
  const Case cases[] = {
      {"as the settings file had it", {20, 1, 494, 555}, {1, 20}},
      {"its title bar just on the screen", {a.top() + f.top(), a.left() + 700, 494, 555},
       {a.left() + 700, a.top() + f.top()}},
      {"its title bar a pixel above the screen", {a.top() + f.top() - 1, a.left() + 700, 494, 555},
       {a.left() + 700, a.top() + f.top()}},
  };
  for (const bool anotherFramed : {false, true}) {
    SCOPED_TRACE(anotherFramed ? "another window framed already" : "the first window");
    std::unique_ptr<QWidget> other;
    if (anotherFramed) {
      other = std::make_unique<QWidget>();
      other->setGeometry(600, 500, 300, 200);
      ASSERT_TRUE(showFramed(other.get()));
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      QWidget w;
      w.resize(555, 300);
      ASSERT_TRUE(AppShell::applySavedPlacement(&w, c.saved, AppShell::SavedParts::TopLeft));
      if (anotherFramed) EXPECT_EQ(w.geometry().topLeft(), c.expected);
      ASSERT_TRUE(showFramed(&w));
      EXPECT_TRUE(QTest::qWaitFor([&] { return w.geometry().topLeft() == c.expected; }, kBound))
          << "the window stands at " << w.geometry().left() << "," << w.geometry().top();
      EXPECT_GE(w.frameGeometry().top(), a.top());
    }
  }
}

// The modal window stands over `owner`; the window manager minimises `owner` with it and leaves
// `other` on the screen, which the modal window blocks too. It comes back at once, in front, and
// the window manager brings `owner` back with it. Judged as the user sees the windows: by the
// window manager's own word on them (which Qt may hear of too late to ever see the modal window
// minimised) and by the window the program takes input in.
TEST(OnTheWindowManagerScreen, ModalWindowMinimisedWithTheWindowItStandsOver) {
  ONLY_ON_THE_SCREEN();
  QWidget owner, other;
  owner.setGeometry(50, 100, 500, 400);
  other.setGeometry(700, 100, 400, 300);
  ASSERT_TRUE(showFramed(&other));
  ASSERT_TRUE(showFramed(&owner));
  QWidget modal(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  modal.setGeometry(150, 200, 300, 150);
  modal.setWindowModality(Qt::ApplicationModal);
  Platform::standAsModalWindow(&modal, &owner);
  ASSERT_TRUE(showFramed(&modal));
  Testing::WindowOnTheScreen modalOnScreen(&modal), ownerOnScreen(&owner);
  // Active for the program and for the window manager before it is minimised. A window standing
  // over the active window counts as active already for QWindow::isActive() (and so for
  // QTest::qWaitForWindowActive), while the request to activate it that Qt sends as it shows a
  // modal window may still be on its way to the window manager: coming in after the minimising,
  // it would bring the window back before Qt had heard that it was minimised.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return QApplication::activeWindow() == &modal && modalOnScreen.active(); }, kBound));

  ASSERT_TRUE(Testing::minimiseByWindowManager(&modal));
  ASSERT_TRUE(QTest::qWaitFor([&] { return modalOnScreen.wasTakenOff(); }, kBound))
      << "the window manager did not minimise the modal window";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return modalOnScreen.onScreen() && modalOnScreen.active() &&
               QApplication::activeWindow() == &modal && !modal.isMinimized() &&
               ownerOnScreen.onScreen() && !owner.isMinimized();
      },
      kBound))
      << "modal on the screen: " << modalOnScreen.onScreen()
      << ", active: " << modalOnScreen.active()
      << ", the program's active window is the modal: " << (QApplication::activeWindow() == &modal)
      << ", owner on the screen: " << ownerOnScreen.onScreen()
      << ", modal minimised for Qt: " << modal.isMinimized()
      << ", owner minimised for Qt: " << owner.isMinimized();
  EXPECT_TRUE(other.isVisible() && !other.isMinimized());
}
