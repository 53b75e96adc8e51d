// The shared single-window life cycle and the saved-placement routine.

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QMenu>
#include <QPointer>
#include <QVariant>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

#include "shell/closingwindow.h"
#include "shell/windowslot.h"
#include "platform/modal.h"
#include "platform/qtdesktop.h"
#include "settings/globals.h"
#include "support/modal_answerer.h"
#include "support/nested_loops.h"
#include "support/window_helpers.h"

namespace {

void flushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

QWidget* makeWindow(int* made) {
  ++*made;
  auto* w = new QWidget;
  w->setAttribute(Qt::WA_DeleteOnClose);
  return w;
}

}  // namespace

TEST(WindowSlot, OpenMakesOneWindowIfOpenNeverMakesAndTheFlagFollowsItsLife) {
  bool flag = false;
  AppShell::WindowSlot<QWidget> slot(&flag);
  int made = 0;
  EXPECT_EQ(slot.ifOpen(), nullptr);
  EXPECT_EQ(made, 0);

  QWidget* first = slot.open([&] { return makeWindow(&made); });
  QWidget* again = slot.open([&] { return makeWindow(&made); });
  EXPECT_EQ(first, again);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(flag);
  EXPECT_EQ(slot.ifOpen(), first);

  first->show();
  first->close();
  flushDeletes();
  EXPECT_FALSE(flag);
  EXPECT_EQ(slot.ifOpen(), nullptr);

  // A window that is gone before its opener returns leaves nothing set.
  QWidget* gone = slot.open([] { return static_cast<QWidget*>(nullptr); });
  EXPECT_EQ(gone, nullptr);
  EXPECT_FALSE(flag);
}

TEST(WindowSlot, AWindowWhoseCloseHasRunIsNotOpenAndANewOneTakesItsPlace) {
  bool flag = false;
  AppShell::WindowSlot<QWidget> slot(&flag);
  int made = 0;
  auto closing = [](const QWidget* w) { return w->property("closing").toBool(); };
  bool isNew = false;
  QWidget* first = slot.openReplacingClosing([&] { return makeWindow(&made); }, closing, &isNew);
  EXPECT_TRUE(isNew);
  EXPECT_EQ(slot.openReplacingClosing([&] { return makeWindow(&made); }, closing, &isNew), first);
  EXPECT_FALSE(isNew);
  EXPECT_EQ(slot.ifOpenNotClosing(closing), first);
  EXPECT_EQ(made, 1);

  // Its close has run; Qt has not deleted it yet.
  first->setProperty("closing", true);
  EXPECT_EQ(slot.ifOpenNotClosing(closing), nullptr);
  EXPECT_EQ(slot.ifOpen(), first);
  QPointer<QWidget> old(first);
  QWidget* second = slot.openReplacingClosing([&] { return makeWindow(&made); }, closing, &isNew);
  EXPECT_TRUE(isNew);
  EXPECT_EQ(slot.ifOpenNotClosing(closing), second);
  EXPECT_TRUE(flag);
  EXPECT_EQ(made, 2);
  // The slot never deletes the closing window: its own close does, and its end leaves the new
  // window's flag alone.
  ASSERT_FALSE(old.isNull());
  old->close();
  flushDeletes();
  EXPECT_TRUE(old.isNull());
  EXPECT_TRUE(flag);
  delete second;
  EXPECT_FALSE(flag);
}

// Before the window system has framed a window, the program allows for a title bar 40 pixels
// tall and a border of 8 pixels on the other sides.
const QMargins kAllowedFrame(8, 40, 8, 8);

TEST(SavedPlacement, TakenBackOnlyWhereTheTitleBarCanBeReachedElseMovedOntoTheScreen) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(screen);
  const QRect a = screen->availableGeometry();
  const int T = a.top(), L = a.left(), R = a.right(), B = a.bottom();
  const int inW = a.width() - 16, inH = a.height() - 48;  // the most the screen holds inside
  using P = AppShell::SavedParts;
  struct Case {
    const char* what;
    bool remember;
    Globals::TLHW saved;
    P parts;
    int minHeight;
    bool applied;
    QRect expected;  // the window starts at 10,10 (300 x 200)
  };
  const Case cases[] = {
      {"well on the screen", true, {T + 100, L + 50, 400, 500}, P::TopLeft, 1, true,
       {L + 50, T + 100, 300, 200}},
      {"height taken back", true, {T + 100, L + 50, 400, 500}, P::TopLeftHeight, 1, true,
       {L + 50, T + 100, 300, 400}},
      {"height and width taken back", true, {T + 100, L + 50, 400, 500},
       P::TopLeftHeightWidth, 1, true, {L + 50, T + 100, 500, 400}},
      {"height below its least", true, {T + 100, L + 50, 300, 500}, P::TopLeftHeight, 500, true,
       {L + 50, T + 100, 300, 500}},
      {"not remembered", false, {T + 100, L + 50, 400, 500}, P::TopLeft, 1, false,
       {10, 10, 300, 200}},
      {"never saved", true, {T + 100, L + 50, 0, 500}, P::TopLeft, 1, false, {10, 10, 300, 200}},
      {"title bar just below the top", true, {T + 40, L + 50, 400, 500}, P::TopLeft, 1, true,
       {L + 50, T + 40, 300, 200}},
      {"title bar above the top", true, {T + 39, L + 50, 400, 500}, P::TopLeft, 1, true,
       {L + 50, T + 40, 300, 200}},
      {"150 pixels of title bar on the screen", true, {T + 100, R - 141, 400, 500}, P::TopLeft, 1,
       true, {R - 141, T + 100, 300, 200}},
      {"149 pixels of title bar on the screen", true, {T + 100, R - 140, 400, 500}, P::TopLeft, 1,
       true, {R - 307, T + 100, 300, 200}},
      {"corner just on the screen", true, {B - 30, R - 40, 494, 555}, P::TopLeftHeight, 1, true,
       {R - 307, B - 501, 300, 494}},
      {"entirely off to the right", true, {T + 100, R + 5000, 400, 500}, P::TopLeft, 1, true,
       {R - 307, T + 100, 300, 200}},
      {"entirely off the bottom", true, {B + 5000, L + 50, 400, 500}, P::TopLeftHeightWidth, 1,
       true, {L + 50, B - 407, 500, 400}},
      {"larger than the screen, title bar on it", true, {T + 100, L + 50, 5000, 6000},
       P::TopLeftHeightWidth, 1, true, {L + 50, T + 100, 6000, 5000}},
      {"larger than the screen, off its corner", true, {T - 100, L - 100, 5000, 6000},
       P::TopLeftHeightWidth, 1, true, {L + 8, T + 40, inW, inH}},
      {"larger than the screen, below its least height", true, {T - 100, L - 100, 5000, 6000},
       P::TopLeftHeight, 5000, true, {L + 8, T + 40, 300, 5000}},
      {"negative coordinates", true, {-300, -400, 400, 500}, P::TopLeftHeight, 1, true,
       {L + 8, T + 40, 300, 400}},
      {"far beyond any screen", true, {Q_INT64_C(900000000000), Q_INT64_C(-900000000000), 400, 500},
       P::TopLeft, 1, true, {L + 8, B - 207, 300, 200}},
  };
  QWidget w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.setGeometry(10, 10, 300, 200);
    Globals::G_RememberWindowPositions = c.remember;
    EXPECT_EQ(AppShell::applySavedPlacement(&w, c.saved, c.parts, c.minHeight), c.applied);
    EXPECT_EQ(w.geometry(), c.expected);
  }
  w.setGeometry(10, 20, 300, 200);
  const Globals::TLHW stored = AppShell::placementOf(&w);
  EXPECT_EQ(stored, (Globals::TLHW{20, 10, 200, 300}));
}

TEST(SavedPlacement, AShownWindowIsPlacedWithTheFrameItHas) {
  Globals::G_RememberWindowPositions = true;
  const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget w;
  w.setGeometry(a.left() + 100, a.top() + 100, 300, 200);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const int titleBar = w.geometry().top() - w.frameGeometry().top();
  if (titleBar <= 0 || titleBar >= kAllowedFrame.top())
    GTEST_SKIP() << "the platform frames windows with a title bar of " << titleBar;
  // Its own title bar fits above a placement that the allowance would not leave room for.
  const Globals::TLHW saved{a.top() + titleBar, a.left() + 50, 200, 300};
  EXPECT_TRUE(AppShell::applySavedPlacement(&w, saved, AppShell::SavedParts::TopLeft));
  EXPECT_EQ(w.geometry().topLeft(), QPoint(a.left() + 50, a.top() + titleBar));
  // One pixel higher its title bar would leave the screen.
  const Globals::TLHW higher{a.top() + titleBar - 1, a.left() + 50, 200, 300};
  EXPECT_TRUE(AppShell::applySavedPlacement(&w, higher, AppShell::SavedParts::TopLeft));
  EXPECT_EQ(w.geometry().topLeft(), QPoint(a.left() + 50, a.top() + titleBar));
}

TEST(CentredPlacement, CentredWithItsFrameAndKeptOnTheScreen) {
  const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget over;
  struct Case {
    const char* what;
    QRect over;    // null: centred on the screen
    QSize size;
    QRect expected;
  };
  // The frame's centre is the inner area's centre raised by (40 - 8) / 2 pixels.
  const Case cases[] = {
      {"in the middle of the screen", {a.left() + 100, a.top() + 300, 400, 200}, {300, 100},
       {a.left() + 150, a.top() + 366, 300, 100}},
      {"over a window at the top", {a.left() + 100, a.top(), 400, 100}, {300, 400},
       {a.left() + 150, a.top() + 40, 300, 400}},
      {"over a window at the right", {a.right() - 99, a.top() + 300, 100, 100}, {300, 100},
       {a.right() - 307, a.top() + 316, 300, 100}},
      {"on the screen", {}, {300, 100}, {a.left() + a.width() / 2 - 150, a.top() + a.height() / 2 - 34,
                                        300, 100}},
      {"larger than the screen", {}, {a.width() + 100, a.height() + 100},
       {a.left() + 8, a.top() + 40, a.width() + 100, a.height() + 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget w;
    w.resize(c.size);
    if (c.over.isNull()) {
      AppShell::centreOn(&w, nullptr);
    } else {
      over.setGeometry(c.over);
      AppShell::centreOn(&w, &over);
    }
    EXPECT_EQ(w.geometry(), c.expected);
    if (c.over.isNull()) {
      QWidget again;
      again.resize(c.size);
      AppShell::centreOnScreenOf(&again, nullptr);
      EXPECT_EQ(again.geometry(), c.expected);
    }
  }
}

namespace {

// A window with the shared close handling whose close the test can refuse.
class Closable : public AppShell::ClosingWindow<QWidget> {
 public:
  Closable() { setAttribute(Qt::WA_DeleteOnClose); }
  bool refuse = false;
  int closeSteps = 0;

 protected:
  bool Event_CancelClose() override { return refuse; }
  void Event_Close() override { ++closeSteps; }
};

}  // namespace

TEST(WindowSlot, TheFlagIsSetWhileTheWindowOpensAndClearedOnceItsCloseHasRun) {
  bool flag = false;
  AppShell::WindowSlot<Closable> slot(&flag);
  bool flagWhileMaking = false;
  Closable* w = slot.open([&] {
    flagWhileMaking = flag;
    return new Closable;
  });
  ASSERT_TRUE(w);
  EXPECT_TRUE(flagWhileMaking);
  EXPECT_TRUE(flag);

  // A refused close changes nothing.
  w->refuse = true;
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(flag);
  EXPECT_EQ(slot.ifOpen(), w);
  EXPECT_EQ(w->closeSteps, 0);

  // An accepted close: the flag is clear before Qt deletes the window, and a second close
  // accepts without running the close steps again.
  w->refuse = false;
  QPointer<Closable> old(w);
  EXPECT_TRUE(w->close());
  EXPECT_FALSE(flag);
  EXPECT_EQ(slot.ifOpen(), nullptr);
  EXPECT_TRUE(w->close());
  EXPECT_EQ(w->closeSteps, 1);

  // A new window takes the place of one that only waits to be deleted; the old one's end
  // leaves the new one's flag alone.
  Closable* next = slot.open([] { return new Closable; });
  EXPECT_NE(next, nullptr);
  EXPECT_NE(next, old.data());
  EXPECT_TRUE(flag);
  flushDeletes();
  EXPECT_TRUE(old.isNull());
  EXPECT_TRUE(flag);
  next->close();
  EXPECT_FALSE(flag);
  flushDeletes();
}

TEST(WindowSlot, ATextFlagHoldsTheOpenersNameWhileTheWindowIsOpen) {
  QString openedBy;
  AppShell::WindowSlot<Closable, QString> slot(&openedBy);
  Closable* w = slot.openAs("LogEdit", [] { return new Closable; });
  ASSERT_TRUE(w);
  EXPECT_EQ(openedBy, "LogEdit");
  EXPECT_EQ(slot.openAs("LogEntry", [] { return new Closable; }), w);  // the open one stays
  EXPECT_EQ(openedBy, "LogEdit");
  w->close();
  EXPECT_TRUE(openedBy.isEmpty());
  flushDeletes();
}

// ---- Windows that close while a box waits for its answer ---------------------------------------

namespace {

// Runs `act` once the answering timer's call has returned.
void later(std::function<void()> act) { QTimer::singleShot(0, std::move(act)); }

}  // namespace

TEST(WindowSlot, AWindowClosedWhileAFunctionWaitsOnABoxGoesOnceTheBoxHasClosedAndOnlyThen) {
  // The window that closes is the one the box stands over, or another one; a plain window or one
  // of the shared close handling. Its flag follows its life.
  struct Case {
    bool boxOverIt;
    bool closingWindow;
  };
  const Case cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.boxOverIt ? "the box's window" : "another window")
                                    << (c.closingWindow ? ", the shared close handling"
                                                        : ", a plain window"));
    bool flag = false;
    AppShell::WindowSlot<QWidget> slot(&flag);
    QPointer<QWidget> window = slot.open([&]() -> QWidget* {
      if (c.closingWindow) return new Closable;
      auto* w = new QWidget;
      w->setAttribute(Qt::WA_DeleteOnClose);
      return w;
    });
    ASSERT_TRUE(window);
    QWidget other;
    ASSERT_TRUE(Testing::activate(window));
    other.show();
    ASSERT_TRUE(Testing::activate(c.boxOverIt ? window.data() : &other));
    bool destroyed = false;
    QObject::connect(window, &QObject::destroyed, [&] { destroyed = true; });
    Testing::DeletionWatch deletes(window);

    // A function of the window asks; meanwhile the window closes.
    int ticks = 0;
    bool aliveWhileTheBoxWasOpen = false;
    Testing::ModalAnswerer answerer([&](QWidget* box) {
      if (++ticks == 1) {
        later([&] { window->close(); });
      } else if (ticks == 3) {
        // What the close queued has had its turn while the box waits.
        aliveWhileTheBoxWasOpen = !window.isNull();
        later([box] { QTest::keyClick(box, Qt::Key_Escape); });
      }
    });
    Platform::QtDesktop().message("Log saved.", Platform::Icon::Information, {});
    deletes.waiting = false;
    const bool aliveWhenTheAnswerCame = !window.isNull();

    EXPECT_TRUE(aliveWhileTheBoxWasOpen);
    EXPECT_TRUE(aliveWhenTheAnswerCame);
    EXPECT_EQ(deletes.whileWaiting, 0);
    Testing::settle();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(window);
    EXPECT_FALSE(flag);
    EXPECT_EQ(deletes.deleted, 1);
    EXPECT_EQ(slot.ifOpen(), nullptr);
  }
}

namespace {

// A window of the shared close handling whose function asks on the real desktop.
class Asking : public AppShell::ClosingWindow<QWidget> {
 public:
  Asking() { setAttribute(Qt::WA_DeleteOnClose); }
  // Asks, then notes the answer in the window, as a window's function does; false when the
  // window was gone by the time the answer came (nothing is touched then).
  bool ask() {
    const QPointer<Asking> self(this);
    Platform::Question q;
    q.text = "Replace the log?";
    const Platform::Answer answer = Platform::QtDesktop().question(q);
    if (!self) return false;
    lastAnswer = answer;
    return true;
  }
  Platform::Answer lastAnswer = Platform::Answer::Cancel;
};

}  // namespace

TEST(WindowSlot, ANewWindowTakesThePlaceOfAClosedOneWhoseFunctionStillWaitsOnABox) {
  // The operator closed the window while its question was up and asks for the window again: a
  // new one opens at once, and the old one stays until its question has been answered.
  bool flag = false;
  AppShell::WindowSlot<Asking> slot(&flag);
  QPointer<Asking> old = slot.open([] { return new Asking; });
  ASSERT_TRUE(old);
  ASSERT_TRUE(Testing::activate(old));

  QPointer<Asking> next;
  bool oldThereWithTheNewOne = false, flagForTheNewOne = false;
  int ticks = 0;
  Testing::ModalAnswerer answerer([&](QWidget* box) {
    if (++ticks == 1) {
      later([&] {
        old->close();
        next = slot.open([] { return new Asking; });
      });
    } else if (ticks == 3) {
      oldThereWithTheNewOne = !old.isNull();
      flagForTheNewOne = flag;
      later([box] { QTest::keyClick(box, Qt::Key_Escape); });
    }
  });
  EXPECT_TRUE(old->ask());
  EXPECT_EQ(old ? old->lastAnswer : Platform::Answer::Cancel, Platform::Answer::No);

  ASSERT_TRUE(next);
  EXPECT_NE(next.data(), old.data());
  EXPECT_TRUE(oldThereWithTheNewOne);
  EXPECT_TRUE(flagForTheNewOne);
  EXPECT_EQ(slot.ifOpen(), next.data());
  // The old window goes now; the new one and its flag stay.
  Testing::settle();
  EXPECT_FALSE(old);
  EXPECT_TRUE(flag);
  EXPECT_EQ(slot.ifOpen(), next.data());
  next->close();
  Testing::settle();
  EXPECT_FALSE(flag);
  EXPECT_FALSE(next);
}

TEST(WindowSlot, AWindowTakenByADeletionHoldIsClosedForItsSlotAndANewOneTakesItsPlace) {
  // While a nested loop runs (the edit window's, a box's), a window that closes or is deleted is
  // kept until the loop ends. Asked for again meanwhile, its kind opens a new window, which the
  // old one's deletion at the end of the hold leaves alone, flag and all.
  struct Case {
    const char* name;
    bool closingWindow;
    bool closed;  // else deleteLater() without a close
  };
  const Case cases[] = {{"a plain window closed", false, true},
                        {"a plain window deleted", false, false},
                        {"a window of the shared close handling deleted", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool flag = false;
    AppShell::WindowSlot<QWidget> slot(&flag);
    const auto make = [&]() -> QWidget* {
      if (c.closingWindow) return new Closable;
      auto* w = new QWidget;
      w->setAttribute(Qt::WA_DeleteOnClose);
      return w;
    };
    QPointer<QWidget> old = slot.open(make);
    ASSERT_TRUE(old);
    ASSERT_TRUE(Testing::activate(old));
    QPointer<QWidget> next;
    {
      const Platform::DeletionHold hold;
      if (c.closed) old->close();
      else old->deleteLater();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      ASSERT_TRUE(old);
      EXPECT_FALSE(flag);
      EXPECT_EQ(slot.ifOpen(), nullptr);
      next = slot.open(make);
      ASSERT_TRUE(next);
      EXPECT_NE(next.data(), old.data());
      EXPECT_TRUE(flag);
      EXPECT_EQ(slot.ifOpen(), next.data());
      next->show();
    }
    Testing::settle();
    EXPECT_FALSE(old);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->isVisible());
    EXPECT_TRUE(flag);
    EXPECT_EQ(slot.ifOpen(), next.data());
    next->close();
    Testing::settle();
    EXPECT_FALSE(flag);
  }
}

// A close request that reaches a window while one of its menus is open (from a script or a
// session manager: the menu holds the pointer and the keyboard) closes the menus first, so that
// none stays on the screen to act on a window that is gone or to hold the input from a question
// the close asks.
TEST(ClosingWindow, ItsOpenMenusCloseWithItsCloseWhetherOrNotTheCloseGoesAhead) {
  struct Case {
    const char* name;
    bool submenuOpen;
    bool refused;
  };
  const Case cases[] = {
      {"a context menu", false, false},
      {"a context menu with a submenu open", true, false},
      {"a context menu, the close refused", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QPointer<Closable> w = new Closable;
    w->refuse = c.refused;
    ASSERT_TRUE(Testing::activate(w));
    // The window's own, as a text field's context menu is.
    auto* menu = new QMenu(w);
    menu->addAction(QStringLiteral("Undo"));
    QMenu* more = menu->addMenu(QStringLiteral("More"));
    more->addAction(QStringLiteral("Select All"));
    bool accepted = false, menusOpenAfter = true;
    Testing::MenuPlayer player(
        [&] {
          if (c.submenuOpen) more->popup(menu->mapToGlobal(QPoint(menu->width(), 0)));
          ASSERT_EQ(QApplication::activePopupWidget(), c.submenuOpen ? more : menu);
          accepted = Testing::closeFromWindowManager(w);
          menusOpenAfter = menu->isVisible() || more->isVisible();
          // Menus left open would wait for a choice: they are closed here, the submenu first.
          if (more->isVisible()) more->close();
          if (menu->isVisible()) menu->close();
        },
        [] { return false; });
    EXPECT_EQ(Platform::execMenu(*menu, w->mapToGlobal(QPoint(20, 20))), nullptr);
    EXPECT_FALSE(menusOpenAfter);
    EXPECT_EQ(accepted, !c.refused);
    EXPECT_EQ(w->closeSteps, c.refused ? 0 : 1);
    if (w) w->refuse = false;
    if (w) w->close();
    Testing::settle();
    EXPECT_FALSE(w);
  }
}
