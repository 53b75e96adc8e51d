#pragma once
// A running program with its options windows registered: the main window is up (no log open),
// the data folder exists, and the helpers drive the options windows as a user would.

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <functional>
#include <ostream>

#include "app/app_fixture.h"
#include "options/about.h"
#include "options/programoptions.h"
#include "options/registration.h"
#include "options/setgmtcorrectionfactor.h"
#include "options/urleditor.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"
#include "support/window_helpers.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace OptionsTesting {

using Testing::activate;
using Testing::readFile;
using Testing::settle;

// Clicks into `field` and replaces its text by typing `text`, staying in it.
inline void typeInto(QLineEdit* field, const QString& text) {
  QTest::mouseClick(field, Qt::LeftButton);
  settle();
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, text);
}

// The same, and leaves the field with Tab.
inline void typeAndLeave(QLineEdit* field, const QString& text) {
  typeInto(field, text);
  QTest::keyClick(field, Qt::Key_Tab);
  settle();
}

// Runs a menu command's window hook; the window it opened, shown and active.
template <class W>
W* openByHook(const std::function<void()>& hook) {
  hook();
  W* w = W::ifOpen();
  if (w) EXPECT_TRUE(activate(w));
  return w;
}

}  // namespace OptionsTesting

class OptionsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    folder = Testing::makeDataFolder();
    iniPath = folder + QStringLiteral("/ZORVA Tallyrun.ini");
    Options::registerWindows();
    main = startRun();
    ASSERT_TRUE(main);
    Testing::desktop().clear();
  }

  void TearDown() override {
    ProgramOptions::setFontFamilySource({});
    for (QWidget* w : std::initializer_list<QWidget*>{SetGMTCorrectionFactor::ifOpen(),
                                                      URL_Editor::ifOpen(), About::ifOpen()})
      if (w) w->close();
    OptionsTesting::settle();
    AppTest::TearDown();
  }

  // Chooses "Set Program Options" in the main window's menu as the user does: a click opens the
  // menu (its enabling pass runs), a click on the entry chooses it.
  void chooseProgramOptions() {
    QAction* entry = main->OptionsProgramOptions();
    ASSERT_TRUE(entry);
    QMenu* menu = main->OptionsMenu()->menu();
    Testing::clickMenuTitle(main->menuBar(), menu);
    ASSERT_TRUE(menu->isVisible());
    ASSERT_TRUE(entry->isEnabled());
    Testing::clickOpenMenuEntry(menu, entry);
  }

  // "Set Program Options" from the main window's menu; the window shown and active.
  ProgramOptions* openOptions() {
    chooseProgramOptions();
    ProgramOptions* w = ProgramOptions::ifOpen();
    if (w) EXPECT_TRUE(OptionsTesting::activate(w));
    return w;
  }

  QByteArray iniText() const { return OptionsTesting::readFile(iniPath); }

  QString folder, iniPath;
  Main* main = nullptr;
};
