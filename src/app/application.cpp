#include "app/application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "shell/filetypes.h"
#include "app/mainmenu.h"
#include "app/mainwindow.h"

namespace {
QString executableFolderOverride;
QString accountHomeOverride;
}

ZORVA_Tally_Run::ZORVA_Tally_Run(int& argc, char** argv) : QApplication(argc, argv) {}

ZORVA_Tally_Run* App() { return qobject_cast<ZORVA_Tally_Run*>(QCoreApplication::instance()); }

QString ExecutableFolder() {
  if (!executableFolderOverride.isEmpty()) return executableFolderOverride;
  return QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
}

void SetExecutableFolderForTesting(const QString& folder) { executableFolderOverride = folder; }

QString AccountHome() {
  if (!accountHomeOverride.isEmpty()) return accountHomeOverride;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry {};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir)
    return QFile::decodeName(found->pw_dir);
  // An account without an entry (some containers): the environment's home is all there is.
  return QDir::homePath();
}

void SetAccountHomeForTesting(const QString& folder) { accountHomeOverride = folder; }

namespace AppShell {

namespace {

void initFileTypes() { FileTypes::initialize(); }

void applicationAddMenuHandlers() {
  // The application object handles no menu command of its own.
}

}  // namespace

int runMain(int argc, char** argv, void (*registerWindows)()) {
  // Every Globals property already holds its initial value (set when the program is loaded).
  initFileTypes();
  ZORVA_Tally_Run app(argc, argv);
  ZORVA_Tally_Run::setApplicationName(QStringLiteral("ZORVA Tallyrun"));
  ZORVA_Tally_Run::setApplicationVersion(QStringLiteral("1.0.0"));
  // The shared menu bar is built here, before any window exists.
  app.setMenuBar(MainMenu::instance());
  applicationAddMenuHandlers();

  // Every window built on the main window plugs in before the start-up runs.
  registerWindows();

  // The main window's opening is the program's start-up; it may end the program at once.
  QPointer<Main> window = Main::create();
  if (!window || window->startupEndedEarly()) return 0;
  QObject::connect(window, &Main::closed, &app, &QApplication::quit, Qt::QueuedConnection);
  return app.exec();
}

}  // namespace AppShell
