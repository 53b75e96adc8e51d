// The shared single-window life cycle and the saved-placement routine.

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QVariant>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

#include "app/closingwindow.h"
#include "app/windowslot.h"
#include "platform/qtdesktop.h"
#include "settings/globals.h"
#include "support/modal_answerer.h"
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

TEST(SavedPlacement, AppliedOnlyWhenRememberedSavedAndOnAScreen) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(screen);
  const QRect area = screen->geometry();
  QWidget w;
  w.setGeometry(10, 10, 300, 200);

  struct Case {
    bool remember;
    Globals::TLHW saved;
    AppShell::SavedParts parts;
    int minHeight;
    bool applied;
    QRect expected;
  };
  const int t = area.top() + 40, l = area.left() + 50;
  const Case cases[] = {
      {true, {t, l, 400, 500}, AppShell::SavedParts::TopLeft, 1, true, {l, t, 300, 200}},
      {true, {t, l, 400, 500}, AppShell::SavedParts::TopLeftHeight, 1, true, {l, t, 300, 400}},
      {true, {t, l, 400, 500}, AppShell::SavedParts::TopLeftHeightWidth, 1, true,
       {l, t, 500, 400}},
      {true, {t, l, 300, 500}, AppShell::SavedParts::TopLeftHeight, 500, true, {l, t, 300, 500}},
      {false, {t, l, 400, 500}, AppShell::SavedParts::TopLeft, 1, false, {10, 10, 300, 200}},
      {true, {t, l, 0, 500}, AppShell::SavedParts::TopLeft, 1, false, {10, 10, 300, 200}},
      {true, {area.bottom() + 5000, l, 400, 500}, AppShell::SavedParts::TopLeft, 1, false,
       {10, 10, 300, 200}},
      {true, {t, area.left() - 5000, 400, 500}, AppShell::SavedParts::TopLeft, 1, false,
       {10, 10, 300, 200}},
  };
  for (const Case& c : cases) {
    w.setGeometry(10, 10, 300, 200);
    Globals::G_RememberWindowPositions = c.remember;
    EXPECT_EQ(AppShell::applySavedPlacement(&w, c.saved, c.parts, c.minHeight), c.applied)
        << c.saved[0] << "," << c.saved[1];
    EXPECT_EQ(w.geometry(), c.expected) << c.saved[0] << "," << c.saved[1];
  }
  w.setGeometry(10, 20, 300, 200);
  const Globals::TLHW stored = AppShell::placementOf(&w);
  EXPECT_EQ(stored, (Globals::TLHW{20, 10, 200, 300}));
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

// Counts the deferred deletions that reach `watched` and those among them that come while a box
// is open, as the whole program sees them (before any filter of the window's own).
class DeferredDeleteCounter : public QObject {
 public:
  explicit DeferredDeleteCounter(const QObject* watched) : watched_(watched) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~DeferredDeleteCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
  int delivered = 0, whileABoxIsOpen = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == watched_ && e->type() == QEvent::DeferredDelete) {
      ++delivered;
      if (QApplication::activeModalWidget()) ++whileABoxIsOpen;
    }
    return false;
  }

 private:
  const QObject* watched_;
};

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
    const DeferredDeleteCounter deletes(window);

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
    const bool aliveWhenTheAnswerCame = !window.isNull();

    EXPECT_TRUE(aliveWhileTheBoxWasOpen);
    EXPECT_TRUE(aliveWhenTheAnswerCame);
    EXPECT_EQ(deletes.whileABoxIsOpen, 0);
    Testing::settle();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(window);
    EXPECT_FALSE(flag);
    EXPECT_EQ(deletes.delivered, 1);  // its deletion asked once, and done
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
