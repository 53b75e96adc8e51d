// The main of every test program: a QApplication on the offscreen platform, and for every test
// case a fresh temporary HOME, fresh program state, and a scripted desktop and fixed clock.
//
// Nothing a run makes outlives it. The case's HOME is also its temporary folder (TMPDIR), so
// whatever a case makes there, and the home of every process it starts (this program again, as
// the two-process tests do), lies inside the case's HOME and goes with it, even when that process
// is killed and never removes its own. A run without a runtime folder (XDG_RUNTIME_DIR) gets one
// of its own for the same reason: Qt would otherwise make one in the system's temporary folder.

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
#include "logstore/backupworker.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "safesave/diskflush.h"
#include "safesave/saverecords.h"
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

// The temporary folder and the runtime folder the program was started with.
QByteArray runTempFolder;
QByteArray runRuntimeFolder;

class PerCaseSetup : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    current = new CaseState;
    current->home = std::make_unique<QTemporaryDir>();
    const QString home = current->home->path();
    qputenv("TMPDIR", home.toUtf8());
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
    // A backup copy still running would write into the home after it is gone, and so make it
    // anew where nothing removes it.
    Globals::WaitForBackup();
    releaseHeldInput();
    closeWindowFlags();
    Radio::ResetRadioControl();
    Entry::resetRunState();
    Globals::ResetState();
    Platform::setDesktop(nullptr);
    Platform::setClock(nullptr);
    // Saves of the next case are recorded only where that case asks, never in this case's home.
    SafeSave::recordSavesIn(QString());
    SafeSave::setSyncForTesting(nullptr);
    delete current;
    current = nullptr;
    // The next case's home is made where the run's temporary folder is, and a case that gave
    // itself a runtime folder of its own leaves none behind.
    qputenv("TMPDIR", runTempFolder);
    qputenv("XDG_RUNTIME_DIR", runRuntimeFolder);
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
  Testing::runTempFolder = QDir::tempPath().toUtf8();
  // Made before the application, which may ask for it; removed after it.
  std::unique_ptr<QTemporaryDir> runtime;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    runtime = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                              QStringLiteral("/ZORVA Tallyrun runtime-XXXXXX"));
    if (runtime->isValid()) qputenv("XDG_RUNTIME_DIR", runtime->path().toUtf8());
  }
  Testing::runRuntimeFolder = qgetenv("XDG_RUNTIME_DIR");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZORVA Tallyrun"));
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  listeners.Append(new Testing::PerCaseSetup);
  return RUN_ALL_TESTS();
}
