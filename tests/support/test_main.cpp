// The main of every test program: a QApplication on the offscreen platform, and for every test
// case a fresh temporary HOME, fresh program state, and a scripted desktop and fixed clock.

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#include "entry/entryregistration.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "radio/radiocontrol.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"

namespace Testing {

namespace {

struct CaseState {
  std::unique_ptr<QTemporaryDir> home;
  std::unique_ptr<FakeDesktop> desktop;
  std::unique_ptr<FakeClock> clock;
};
CaseState* current = nullptr;

// The windows' open flags, which the program clears only from the windows themselves: a case
// that sets one to stand in for a window leaves the next case a window that is not there.
void closeWindowFlags() {
  Globals::G_LogEntry_Window_Open = false;
  Globals::G_LogEdit_Window_Open = false;
  Globals::G_RadioSetup_Window_Open = false;
  Globals::G_Program_Options_Window_Open = false;
  Globals::G_SPCDetails_Window_Open = false;
  Globals::G_Notes_Window_Open.clear();
}

// Synthetic input leaves Qt believing keys and buttons are still held: QTest sends the release of
// a modifier key with that modifier still set, and a double-click without its release leaves the
// button down. Releases that hold nothing give the next case a keyboard and mouse at rest, as a
// desktop user's would be.
void releaseHeldInput() {
  QWidget receiver;
  QTestPrivate::qtestMouseButtons = Qt::NoButton;
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    if (!QGuiApplication::mouseButtons().testFlag(button)) continue;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), button, Qt::NoButton,
                        Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&release);
    QApplication::instance()->notify(&receiver, &release);
  }
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier);
  QSpontaneKeyEvent::setSpontaneous(&release);
  QApplication::instance()->notify(&receiver, &release);
}

class PerCaseSetup : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    current = new CaseState;
    current->home = std::make_unique<QTemporaryDir>();
    const QString home = current->home->path();
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toUtf8());
    QDir(home).mkpath(QStringLiteral(".config"));
    current->desktop = std::make_unique<FakeDesktop>();
    current->clock = std::make_unique<FakeClock>();
    Platform::setDesktop(current->desktop.get());
    Platform::setClock(current->clock.get());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Globals::ResetState();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    releaseHeldInput();
    closeWindowFlags();
    Radio::ResetRadioControl();
    Entry::resetRunState();
    Globals::ResetState();
    Platform::setDesktop(nullptr);
    Platform::setClock(nullptr);
    // Saves of the next case are recorded only where that case asks, never in this case's home.
    Platform::recordSavesIn(QString());
    Platform::setSyncForTesting(nullptr);
    delete current;
    current = nullptr;
  }
};

}  // namespace

FakeDesktop& desktop() { return *current->desktop; }
FakeClock& clock() { return *current->clock; }
QString homeDir() { return current->home->path(); }

QString makeDataFolder() {
  const QString folder = homeDir() + QStringLiteral("/Documents/ZORVALogger");
  QDir().mkpath(folder);
  Globals::G_App_Parent = folder;
  return folder;
}

QString testData(const QString& name) {
  return QStringLiteral(ZORVA_TEST_DATA_DIR) + u'/' + name;
}

}  // namespace Testing

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZORVA Tallyrun"));
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  listeners.Append(new Testing::PerCaseSetup);
  return RUN_ALL_TESTS();
}
