// The program's windows under a real window manager (openbox on a virtual screen): a modal window
// that the window manager minimises together with the window it stands over.
//
// Each test starts the screen and runs the cases below it on that screen; those cases skip
// themselves in every other run.

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "platform/modal.h"
#include "support/window_manager.h"

namespace {

constexpr int kBound = 10000;

#define ONLY_ON_THE_SCREEN()                                                 \
  do {                                                                       \
    if (!Testing::onWindowManagerScreen())                                   \
      GTEST_SKIP() << "runs only on the screen that another test starts";    \
  } while (false)

// Shows `w` and waits until the window manager has framed it.
bool showFramed(QWidget* w) {
  w->show();
  return QTest::qWaitFor([&] { return !w->windowHandle()->frameMargins().isNull(); }, kBound);
}

}  // namespace

TEST(UnderAWindowManager, AMinimisedModalWindowComesBackWhileAWindowItBlocksIsOnTheScreen) {
  Testing::WindowManagerScreen screen;
  ASSERT_TRUE(screen.failure().isEmpty()) << screen.failure().toStdString();
  EXPECT_TRUE(screen.runCases(QStringLiteral("OnTheWindowManagerScreen.ModalWindow*")));
}

// ---- Run on the screen ------------------------------------------------------------------------

// The modal window stands over `owner`; the window manager minimises `owner` with it and leaves
// `other` on the screen, which the modal window blocks too. It comes back at once, in front, and
// the window manager brings `owner` back with it.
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
  ASSERT_TRUE(QTest::qWaitForWindowActive(&modal, kBound));

  struct Watch : QObject {
    bool minimised = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::WindowStateChange &&
          static_cast<QWidget*>(watched)->isMinimized())
        minimised = true;
      return false;
    }
  } wm;
  modal.installEventFilter(&wm);
  ASSERT_TRUE(Testing::minimiseByWindowManager(&modal));
  ASSERT_TRUE(QTest::qWaitFor([&] { return wm.minimised; }, kBound));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return !modal.isMinimized() && !owner.isMinimized() &&
               QApplication::activeWindow() == &modal;
      },
      kBound))
      << "modal minimised: " << modal.isMinimized() << ", owner minimised: "
      << owner.isMinimized();
  EXPECT_TRUE(other.isVisible() && !other.isMinimized());
}
