// The nested event loops the program waits in, and modal windows standing over the window they
// block. Each kind of loop is run for real, from inside a function that runs in an event loop as
// the program's functions do, and is played from a timer inside it.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/desktop.h"
#include "platform/modal.h"
#include "platform/qtdesktop.h"
#include "support/modal_answerer.h"
#include "support/nested_loops.h"
#include "support/window_helpers.h"

namespace {

// Each kind of nested loop of the program: a box of the desktop, a modal dialog, a context menu,
// and a modal window's wait.
enum class Loop { Box, Dialog, Menu, Wait };

const char* nameOf(Loop kind) {
  switch (kind) {
    case Loop::Box: return "a box";
    case Loop::Dialog: return "a dialog";
    case Loop::Menu: return "a context menu";
    case Loop::Wait: return "a modal window's wait";
  }
  return "";
}

// Runs a nested loop of `kind`, calling `step` every 10 ms from inside it with the turn's number
// (1, 2, ...); the loop ends at the first turn `step` answers true.
void waitIn(Loop kind, const std::function<bool(int turn)>& step) {
  QDialog dialog;
  QMenu menu;
  menu.addAction(QStringLiteral("Edit Row"));
  QEventLoop wait;
  int turn = 0;
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    if (!step(++turn)) return;
    ticks.stop();
    switch (kind) {
      case Loop::Box:
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
        break;
      case Loop::Dialog: dialog.reject(); break;
      case Loop::Menu: menu.close(); break;
      case Loop::Wait: wait.quit(); break;
    }
  });
  ticks.start(10);
  switch (kind) {
    case Loop::Box:
      Platform::QtDesktop().message(QStringLiteral("Log saved."), Platform::Icon::None, {});
      break;
    case Loop::Dialog: Platform::execModal(dialog); break;
    case Loop::Menu: Platform::execMenu(menu, QPoint(100, 100)); break;
    case Loop::Wait: Platform::execLoop(wait); break;
  }
}

// Runs `function` as the program runs its functions: called from an event of a running loop.
void runInTheEventLoop(const std::function<void()>& function) {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    function();
    loop.quit();
  });
  loop.exec();
}

// How a window comes to be deleted.
enum class Going { ClosedShown, ClosedHidden, DeleteLater };

const char* nameOf(Going going) {
  switch (going) {
    case Going::ClosedShown: return "closed while shown";
    case Going::ClosedHidden: return "closed while hidden";
    case Going::DeleteLater: return "deleteLater()";
  }
  return "";
}

// A window deleted when it closes, shown, or made and hidden again.
QWidget* makeWindow(Going going) {
  auto* w = new QWidget;
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setWindowTitle(QStringLiteral("Log Edit"));
  w->resize(300, 200);
  w->show();
  if (going == Going::ClosedHidden) w->hide();
  return w;
}

void letGo(QWidget* w, Going going) {
  if (going == Going::DeleteLater) w->deleteLater();
  else w->close();
}

}  // namespace

TEST(NestedLoops, AWindowThatGoesInsideAnyNestedLoopIsDeletedOnlyOnceTheWaitingFunctionIsDone) {
  for (const Loop kind : {Loop::Box, Loop::Dialog, Loop::Menu, Loop::Wait}) {
    for (const Going going : {Going::ClosedShown, Going::ClosedHidden, Going::DeleteLater}) {
      SCOPED_TRACE(testing::Message() << nameOf(kind) << ", " << nameOf(going));
      QPointer<QWidget> window = makeWindow(going);
      Testing::DeletionWatch watch(window, false);
      QString titleAfterTheLoop;
      runInTheEventLoop([&] {
        watch.waiting = true;
        // The window goes at the first turn; the loop ends once the deletion has had turns to
        // come (or has come).
        waitIn(kind, [&](int turn) {
          if (turn == 1 && window) letGo(window, going);
          return !window || turn >= 5;
        });
        watch.waiting = false;
        // The function goes on in the window it waited for.
        if (window) titleAfterTheLoop = window->windowTitle();
      });
      Testing::settle();
      EXPECT_EQ(watch.whileWaiting, 0);
      EXPECT_EQ(titleAfterTheLoop, "Log Edit");
      EXPECT_EQ(watch.deleted, 1);
      EXPECT_FALSE(window);
      delete window.data();
    }
  }
}

TEST(NestedLoops, AWindowThatGoesInsideOneLoopOutlivesTheLoopsAfterItAndAroundIt) {
  // Before the program's event loop runs (its start-up), one box after another; and, in the
  // program, a box opened from inside a context menu.
  struct Case {
    const char* name;
    bool inTheEventLoop;
    bool inside;  // the second loop runs inside the first, else after it
  };
  const Case cases[] = {
      {"one after another at start-up", false, false},
      {"one after another", true, false},
      {"a box inside a context menu", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QPointer<QWidget> window = makeWindow(Going::ClosedShown);
    Testing::DeletionWatch watch(window, false);
    const auto function = [&] {
      watch.waiting = true;
      if (c.inside) {
        waitIn(Loop::Menu, [&](int turn) {
          if (turn != 1) return true;
          // A box from a choice in the menu; the window goes while it is up.
          waitIn(Loop::Box, [&](int inner) {
            if (inner == 1) window->close();
            return !window || inner >= 5;
          });
          return false;
        });
      } else {
        waitIn(Loop::Box, [&](int turn) {
          if (turn == 1) window->close();
          return !window || turn >= 5;
        });
        waitIn(Loop::Dialog, [&](int turn) { return !window || turn >= 5; });
      }
      watch.waiting = false;
    };
    if (c.inTheEventLoop) runInTheEventLoop(function);
    else function();
    Testing::settle();
    EXPECT_EQ(watch.whileWaiting, 0);
    EXPECT_EQ(watch.deleted, 1);
    delete window.data();
  }
}

// ---- Modal windows ------------------------------------------------------------------------------

namespace {

// The window another stands over, or nullptr.
QWindow* standsOver(const QWidget* w) {
  return w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
}

// A window as the program makes its modal ones: a plain window with its own title bar buttons,
// placed before it is shown, modal.
std::unique_ptr<QWidget> modalWindow(QWidget* parent = nullptr) {
  auto w = std::make_unique<QWidget>(parent, Qt::Window | Qt::CustomizeWindowHint |
                                                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                 Qt::WindowMinimizeButtonHint);
  w->setGeometry(300, 250, 320, 200);
  w->setWindowModality(Qt::ApplicationModal);
  return w;
}

}  // namespace

TEST(ModalWindows, AModalWindowStandsAsADialogOverTheWindowItBlocks) {
  enum class Before { OwnerActive, ABoxOverTheOwnerJustClosed, OwnerIsItsParent, NotModal };
  struct Case {
    const char* name;
    Before before;
  };
  const Case cases[] = {
      {"the window it blocks is active", Before::OwnerActive},
      // A window manager activates the window behind a box some time after the box has gone.
      {"a box over it has just closed, nothing is active yet", Before::ABoxOverTheOwnerJustClosed},
      {"the window it blocks is its parent", Before::OwnerIsItsParent},
      {"a window that is not modal", Before::NotModal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget owner;
    owner.setGeometry(40, 40, 640, 480);
    QWidget other;
    other.setGeometry(700, 40, 200, 200);
    other.show();
    ASSERT_TRUE(Testing::activate(&owner));
    if (c.before == Before::ABoxOverTheOwnerJustClosed) {
      Testing::ModalAnswerer answerer(
          [](QWidget* box) { QTimer::singleShot(0, box, [box] { box->close(); }); });
      Platform::QtDesktop().message(QStringLiteral("Log saved."), Platform::Icon::None, {});
      Testing::activateAtOnce(nullptr);
      ASSERT_EQ(QApplication::activeWindow(), nullptr);
    }
    std::unique_ptr<QWidget> w =
        modalWindow(c.before == Before::OwnerIsItsParent ? &owner : nullptr);
    if (c.before == Before::NotModal) w->setWindowModality(Qt::NonModal);
    Platform::standAsModalWindow(w.get(), Platform::windowInFront());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));

    if (c.before == Before::NotModal) {
      EXPECT_EQ(w->windowType(), Qt::Window);
      EXPECT_EQ(standsOver(w.get()), nullptr);
      continue;
    }
    EXPECT_EQ(w->windowType(), Qt::Dialog);
    EXPECT_EQ(standsOver(w.get()), owner.windowHandle());
    // Its buttons, its place and its modality stay as they were.
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->geometry(), QRect(300, 250, 320, 200));
    EXPECT_EQ(QApplication::activeModalWidget(), w.get());
  }
}

// A window manager minimises a window together with the windows it stands over and the ones
// that stand over it, and leaves the program's other windows alone; an application-modal window
// blocks those too. It never stays minimised while one of them is on the screen.
TEST(ModalWindows, AModalWindowIsNeverLeftMinimisedWhileAWindowItBlocksIsOnTheScreen) {
  enum Window { Modal = 1, Owner = 2, Other = 4 };
  struct Case {
    const char* name;
    int minimised;     // the windows minimised, the modal window last
    bool modal;        // else it is no longer modal
    bool comesBack;    // at once
    int restored = 0;  // then restored (it comes back with it)
  };
  const Case cases[] = {
      {"minimised on its own (its title bar's button)", Modal, true, true},
      {"minimised with the window it stands over, another window it blocks shown",
       Modal | Owner, true, true},
      {"minimised with every window it blocks", Modal | Owner | Other, true, false, Other},
      {"minimised with every window it blocks, the one it stands over restored",
       Modal | Owner | Other, true, false, Owner},
      {"a window that is no longer modal", Modal, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget owner, other;
    owner.setGeometry(40, 40, 640, 480);
    other.setGeometry(700, 40, 300, 300);
    other.show();
    ASSERT_TRUE(Testing::activate(&owner));
    std::unique_ptr<QWidget> w = modalWindow();
    Platform::standAsModalWindow(w.get(), Platform::windowInFront());
    ASSERT_TRUE(Testing::activate(w.get()));
    if (!c.modal) {
      w->hide();
      w->setWindowModality(Qt::NonModal);
      w->show();
    }
    if (c.minimised & Owner) owner.showMinimized();
    if (c.minimised & Other) other.showMinimized();
    w->showMinimized();
    ASSERT_TRUE(w->isMinimized());
    if (c.comesBack) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isMinimized(); }, 5000));
      EXPECT_TRUE(w->isVisible());
      EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
      continue;
    }
    for (int i = 0; i < 5; ++i) Testing::settle();
    EXPECT_TRUE(w->isMinimized());
    if (!c.restored) continue;
    (c.restored == Owner ? owner : other).showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isMinimized(); }, 5000));
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
  }
}

TEST(ModalWindows, ABoxOfTheDesktopMinimisedWhileAWindowItBlocksIsShownComesBack) {
  for (const bool withOwner : {false, true}) {
    SCOPED_TRACE(withOwner ? "minimised with the window it stands over, another one shown"
                           : "minimised on its own");
    QWidget owner, other;
    owner.setGeometry(40, 40, 640, 480);
    other.setGeometry(700, 40, 300, 300);
    other.show();
    ASSERT_TRUE(Testing::activate(&owner));
    int ticks = 0;
    bool minimised = false, cameBack = false;
    Testing::ModalAnswerer answerer([&](QWidget* box) {
      if (++ticks == 1) {
        QTimer::singleShot(0, box, [&, box] {
          if (withOwner) owner.showMinimized();
          box->showMinimized();
          minimised = box->isMinimized();
        });
      } else if (ticks > 2 && !box->isMinimized()) {
        cameBack = minimised;
        QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Escape); });
      }
    });
    Platform::QtDesktop().message(QStringLiteral("Log saved."), Platform::Icon::None, {});
    EXPECT_TRUE(minimised);
    EXPECT_TRUE(cameBack);
    if (!withOwner) EXPECT_FALSE(owner.isMinimized());
  }
}
