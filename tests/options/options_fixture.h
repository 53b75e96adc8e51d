#pragma once
// A running program with its options windows registered: the main window is up (no log open),
// the data folder exists, and the helpers drive the options windows as a user would.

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

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace OptionsTesting {

inline QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Runs what is queued (deferred field rules, deletions of closed windows).
inline void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// Shows `window` active, so that keys and focus behave as on the desktop.
inline bool activate(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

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

  // "Set Program Options" from the main window's menu; the window shown and active.
  ProgramOptions* openOptions() {
    main->OptionsProgramOptions_Action();
    ProgramOptions* w = ProgramOptions::ifOpen();
    if (w) EXPECT_TRUE(OptionsTesting::activate(w));
    return w;
  }

  QByteArray iniText() const { return OptionsTesting::readFile(iniPath); }

  QString folder, iniPath;
  Main* main = nullptr;
};
