// The program's modal windows, opened by their commands from the main window: each stands over
// the main window it blocks, as a dialog of that window, so that window managers minimise and
// restore the two together, and one minimised on its own comes back.

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "app/commands_fixture.h"
#include "edit/logedit.h"
#include "program/registration.h"
#include "support/window_helpers.h"

namespace {

class ModalWindowsTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    AppShell::registerWindows();
  }
};

}  // namespace

TEST_F(ModalWindowsTest, EachStandsOverTheMainWindowAndComesBackWhenMinimisedAlone) {
  // How each opens from the active main window; `check` runs once it is the modal window in
  // front, and closes it.
  struct Case {
    const char* name;
    std::function<void(const std::function<void()>& check)> open;
  };
  const auto byCommand = [this](QAction* (Main::*command)() const) {
    return [this, command](const std::function<void()>& check) {
      (w->*command)()->trigger();
      check();
    };
  };
  const Case cases[] = {
      {"Configure Radio", byCommand(&Main::OptionsRadioSetup)},
      {"Set GMT Correction Factor", byCommand(&Main::ToolsSetGMTCorrectionFactor)},
      {"URL Editor", byCommand(&Main::ToolsURLEditor)},
      {"About", byCommand(&Main::HelpAbout)},
      // Edit Row(s) over two rows, the first edited: the edit window waits modally.
      {"Edit Row(s)",
       [this](const std::function<void()>& check) {
         select({0, 1});
         Testing::desktop().answerCustom(0);  // Edit
         Testing::desktop().answerCustom(1);  // Skip
         QTimer::singleShot(0, [check] { check(); });
         QTest::mouseClick(w->Main_PushButton_Edit_Row, Qt::LeftButton);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Testing::activate(w));
    bool checked = false;
    c.open([&] {
      checked = true;
      QPointer<QWidget> modal = QApplication::activeModalWidget();
      ASSERT_TRUE(modal);
      EXPECT_EQ(modal->windowType(), Qt::Dialog);
      ASSERT_TRUE(modal->windowHandle());
      EXPECT_EQ(modal->windowHandle()->transientParent(), w->windowHandle());

      // Minimised on its own, it comes back in front of the main window.
      ASSERT_TRUE(Testing::activate(modal));
      modal->showMinimized();
      EXPECT_TRUE(QTest::qWaitFor([&] { return modal && !modal->isMinimized(); }, 5000));
      EXPECT_FALSE(w->isMinimized());
      EXPECT_TRUE(QTest::qWaitForWindowActive(modal));

      if (auto* edit = qobject_cast<LogEdit*>(modal.data()))
        QTest::mouseClick(edit->LogEdit_PushButton_Cancel, Qt::LeftButton);
      else
        modal->close();
    });
    EXPECT_TRUE(checked);
    Testing::settle();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}
