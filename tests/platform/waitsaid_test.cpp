// A wait on the GUI thread for something that ends by itself: the program goes on answering,
// and a wait the user can see is said while it lasts.

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/waitsaid.h"
#include "support/fake_desktop.h"
#include "support/queued_input.h"

using namespace std::chrono_literals;

// The wait ends when it is over or at its bound; only a wait that lasts is said, and its notice
// goes with it. Timers come due meanwhile; input does not act until the wait is over.
TEST(WaitSaid, AWaitThatLastsIsSaidUntilItEndsAndTheProgramGoesOnAnswering) {
  struct Case {
    const char* what;
    std::chrono::milliseconds overAfter;  // -1: never
    bool over, said;
  };
  const Case cases[] = {
      {"over at once", 0ms, true, false},
      {"over in a moment", 100ms, true, false},
      {"over after a while", 900ms, true, true},
      {"never over", -1ms, false, true},
  };
  const std::chrono::milliseconds bound = 1500ms;
  QWidget window;
  auto* field = new QLineEdit(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  field->setFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::desktop().clear();
    field->clear();
    int fired = 0;
    bool noticeWhileWaiting = false, typedWhileWaiting = false, queued = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      ++fired;
      noticeWhileWaiting = noticeWhileWaiting || Testing::desktop().noticeUp();
      if (!queued) {
        queued = true;
        Testing::queueKeys(field, "w1aw");
      }
      typedWhileWaiting = typedWhileWaiting || !field->text().isEmpty();
    });
    timer.start();
    QElapsedTimer waited;
    waited.start();
    const bool over = Platform::waitSaid("Waiting", "Something ends by itself.",
                                         QDeadlineTimer(bound), [&] {
                                           return c.overAfter >= 0ms &&
                                                  waited.elapsed() >= c.overAfter.count();
                                         });
    timer.stop();
    EXPECT_EQ(over, c.over);
    if (!c.over) EXPECT_GE(waited.elapsed(), bound.count());
    EXPECT_LT(waited.elapsed(), bound.count() + 1000);
    EXPECT_FALSE(Testing::desktop().noticeUp());
    const QList<Testing::Shown> notices = Testing::desktop().ofKind(Testing::Shown::Notice);
    EXPECT_EQ(notices.size(), c.said ? 1 : 0);
    if (c.said) {
      EXPECT_EQ(notices[0].title, "Waiting");
      EXPECT_EQ(notices[0].text, "Something ends by itself.");
      EXPECT_TRUE(noticeWhileWaiting);
      // A wait that lasts turns the event loop: the timer came due again and again.
      EXPECT_GT(fired, 5);
    }
    EXPECT_FALSE(typedWhileWaiting);
    if (queued) QTRY_COMPARE(field->text(), QString("w1aw"));
  }
}
