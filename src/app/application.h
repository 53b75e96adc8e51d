#pragma once
// The application object and the process start-up chain. The application object has no
// behaviour of its own: it carries the version data and the shared menu bar.

#include <QApplication>
#include <QPointer>

#include "app/mainmenu.h"

class ZORVA_Tally_Run : public QApplication {
  Q_OBJECT
 public:
  ZORVA_Tally_Run(int& argc, char** argv);
  // The shared menu bar, given when the application object is made.
  MainMenu* menuBar() const { return menuBar_; }
  void setMenuBar(MainMenu* bar) { menuBar_ = bar; }

 private:
  QPointer<MainMenu> menuBar_;
};

// The running application object (nullptr when the running QApplication is not one, as in tests).
ZORVA_Tally_Run* App();

// The folder that holds the program's executable; its display name names the single-instance
// lock. Tests may set another folder to play a copy installed elsewhere.
QString ExecutableFolder();
void SetExecutableFolderForTesting(const QString& folder);  // empty: the real one

// The home folder of the account running the program, as the system's account database has it.
// Unlike HOME and the XDG variables it is the same for every copy the user starts, from a
// desktop session, a terminal over ssh or a scheduled job. Tests and benchmarks may set another
// folder so that runs side by side do not meet.
QString AccountHome();
void SetAccountHomeForTesting(const QString& folder);  // empty: the real one

namespace AppShell {

// The process start-up chain: builds the file types, the application object with its menu bar,
// plugs every window built on the main window in (`registerWindows`), then makes the main window
// (whose opening is the program's start-up) and runs the event loop. Returns the process's exit
// status.
int runMain(int argc, char** argv, void (*registerWindows)());

}  // namespace AppShell
