// The shared single-window life cycle and the saved-placement routine.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QVariant>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/closingwindow.h"
#include "app/windowslot.h"
#include "settings/globals.h"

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
  EXPECT_TRUE(old.isNull());  // the closing window went first
  EXPECT_EQ(slot.ifOpenNotClosing(closing), second);
  EXPECT_TRUE(flag);
  EXPECT_EQ(made, 2);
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
  EXPECT_TRUE(old.isNull());
  EXPECT_TRUE(flag);
  flushDeletes();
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
