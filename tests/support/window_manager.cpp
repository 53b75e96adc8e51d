/*
 * Starts a virtual X server with a window manager on it, runs this same test program again there
 * with a filter, and judges that run by its exit and its output. The second run recognises its
 * place by an environment variable, and only there do the X helpers below work. They talk to the
 * server over connections of their own, apart from Qt's, to ask for a minimise and to follow what
 * really happened to a window.
 */
#include "support/window_manager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Testing {

namespace {

// Marks the runs a screen starts.
constexpr char kOnScreen[] = "ZORVA_WINDOW_MANAGER_SCREEN";
// How long the screen and its window manager may take to come up, and the cases to run: bounds
// against a hang only. On a busy machine starting the screen alone has taken 15 seconds.
constexpr int kStartBound = 60000;
constexpr int kCasesBound = 120000;

}  // namespace

WindowManagerScreen::WindowManagerScreen() {
  start();
  // A half-started screen is taken down at once; failure_ stays set, and runCases reports it
  // instead of running anything. The manager goes first, since it is a client of the server.
  if (!failure_.isEmpty()) {
    end(manager_);
    end(server_);
  }
}

WindowManagerScreen::~WindowManagerScreen() {
  end(manager_);
  end(server_);
}

void WindowManagerScreen::start() {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (xvfb.isEmpty() || openbox.isEmpty()) {
    failure_ = QStringLiteral("Xvfb and openbox are needed (scripts/setup installs them)");
    return;
  }
  // The server picks a free display itself and writes its number on its output.
  server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                       QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
  // One deadline covers both programs: what the server uses up is missing for the window manager.
  const QDeadlineTimer deadline(kStartBound);
  QByteArray said;
  // The number may arrive in pieces, so reading goes on until its line is complete, the server has
  // ended or time is up.
  while (!said.contains('\n') && server_.state() != QProcess::NotRunning &&
         !deadline.hasExpired()) {
    server_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    said += server_.readAllStandardOutput();
  }
  // Empty or partial nonsense fails to convert, so a server that ended or stayed silent is caught
  // here too.
  bool numbered = false;
  const int number = said.trimmed().toInt(&numbered);
  if (!numbered) {
    failure_ = QStringLiteral("Xvfb did not start: ") +
               QString::fromLocal8Bit(said + server_.readAllStandardError());
    return;
  }
  display_ = QStringLiteral(":%1").arg(number);
  // With 45000 ms left of 60000, the server took 15000.
  const qint64 serverTook = kStartBound - deadline.remainingTime();

  // Openbox runs its start-up command once it manages the screen.
  const QString ready = QDir::temp().filePath(QStringLiteral("window-manager-ready"));
  // A file left by an earlier start would make the manager look ready at once.
  QFile::remove(ready);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display_);
  manager_.setProcessEnvironment(env);
  manager_.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                           QStringLiteral("touch '%1'").arg(ready)});
  // Also true when the manager has ended, so a failed start does not use up the whole bound; the
  // file is therefore checked again after the wait.
  const auto ranOrEnded = [&] {
    return QFileInfo::exists(ready) || manager_.state() == QProcess::NotRunning;
  };
  if (!QTest::qWaitFor(ranOrEnded, int(std::max<qint64>(1, deadline.remainingTime()))) ||
      !QFileInfo::exists(ready)) {
    failure_ = QStringLiteral("openbox did not start (Xvfb took %1 ms, openbox %2 ms%3): ")
                   .arg(serverTook)
                   .arg(kStartBound - serverTook - deadline.remainingTime())
                   .arg(manager_.state() == QProcess::NotRunning
                            ? QStringLiteral(", and ended")
                            : QString()) +
               QString::fromLocal8Bit(manager_.readAllStandardError());
    return;
  }
  QFile::remove(ready);
}

void WindowManagerScreen::end(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  // Asked to end first, and killed only if it is still there after five seconds.
  process.terminate();
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished(5000);
  }
}

::testing::AssertionResult WindowManagerScreen::runCases(const QString& filter) {
  if (!failure_.isEmpty()) return ::testing::AssertionFailure() << failure_.toStdString();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display_);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  // Makes onWindowManagerScreen true in the started run, given the xcb platform set above.
  env.insert(QString::fromLatin1(kOnScreen), QStringLiteral("1"));
  QProcess cases;
  cases.setProcessEnvironment(env);
  // Errors and results come through one channel, so the failure message below shows them together.
  cases.setProcessChannelMode(QProcess::MergedChannels);
  cases.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + filter});
  const bool ended = cases.waitForFinished(kCasesBound);
  if (!ended) {
    cases.kill();
    cases.waitForFinished(5000);
  }
  const QString output = QString::fromLocal8Bit(cases.readAll());
  const QRegularExpressionMatch passed =
      QRegularExpression(QStringLiteral("\\[  PASSED  \\] (\\d+) test")).match(output);
  // An exit code of 0 is not enough: a filter that matches no case, or cases that skip themselves,
  // also give it. "[  PASSED  ] 3 tests." captures 3 and counts; 0 passed, or one skipped case
  // among passed ones, is a failure.
  if (ended && cases.exitStatus() == QProcess::NormalExit && cases.exitCode() == 0 &&
      passed.hasMatch() && passed.captured(1).toInt() > 0 &&
      !output.contains(QStringLiteral("[  SKIPPED ]")))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << (ended ? "the cases on the screen failed" : "the cases on the screen did not end")
         << ":\n" << output.toStdString();
}

bool minimiseByWindowManager(const QWidget* window) {
  if (!onWindowManagerScreen() || !window || !window->windowHandle()) return false;
  // A connection of its own, as another program's request would come.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  // A nonzero status says only that the request was sent. The window manager acts on it later, so
  // the caller has to wait for the effect.
  const Status sent =
      XIconifyWindow(display, Window(window->winId()), DefaultScreen(display));
  XFlush(display);
  XCloseDisplay(display);
  return sent != 0;
}

namespace {

// A window's WM_STATE as the window manager last set it (1 normal, 3 minimised, 0 withdrawn);
// -1 when it has set none.
long wmState(Display* display, Window window) {
  const Atom wmStateAtom = XInternAtom(display, "WM_STATE", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  long state = -1;
  // Xlib hands back format 32 data as an array of long, even where long has 64 bits, hence the
  // cast below. The type is checked because a missing property still returns Success, with type
  // None.
  if (XGetWindowProperty(display, window, wmStateAtom, 0, 2, False, wmStateAtom, &type, &format,
                         &items, &after, &data) == Success &&
      type == wmStateAtom && format == 32 && items >= 1)
    state = reinterpret_cast<long*>(data)[0];
  if (data) XFree(data);
  return state;
}

}  // namespace

WindowOnTheScreen::WindowOnTheScreen(const QWidget* window) {
  if (!onWindowManagerScreen() || !window || !window->windowHandle()) return;
  display_ = XOpenDisplay(nullptr);
  if (!display_) return;
  window_ = Window(window->winId());
  XSelectInput(display_, window_, StructureNotifyMask | PropertyChangeMask);
  // From here on every unmapping and state change of the window is news on this connection.
  XSync(display_, False);
}

WindowOnTheScreen::~WindowOnTheScreen() {
  if (display_) XCloseDisplay(display_);
}

void WindowOnTheScreen::readNews() {
  if (!display_) return;
  const Atom wmStateAtom = XInternAtom(display_, "WM_STATE", False);
  // XPending keeps this from blocking: XNextEvent on an empty queue would wait for the next event.
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.xany.window != window_) continue;
    // Stays set for the object's life, so a window that was hidden briefly and is back still
    // counts as taken off.
    if (event.type == UnmapNotify) takenOff_ = true;
    // The event tells only that the property changed, so its present value is read. A removed
    // property reads as -1 and counts as taken off too.
    if (event.type == PropertyNotify && event.xproperty.atom == wmStateAtom &&
        wmState(display_, window_) != NormalState)
      takenOff_ = true;
  }
}

bool WindowOnTheScreen::wasTakenOff() {
  readNews();
  return takenOff_;
}

bool WindowOnTheScreen::onScreen() {
  readNews();
  if (!display_) return false;
  XWindowAttributes attributes;
  // Viewable means that the window and all its ancestors are mapped; the state must also be normal
  // in the window manager's own record.
  return XGetWindowAttributes(display_, window_, &attributes) &&
         attributes.map_state == IsViewable && wmState(display_, window_) == NormalState;
}

bool WindowOnTheScreen::active() {
  readNews();
  if (!display_) return false;
  const Atom activeAtom = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool named = false;
  // The window manager keeps the active window's id on the root window. If the property is absent
  // or of another form, the answer is false.
  if (XGetWindowProperty(display_, DefaultRootWindow(display_), activeAtom, 0, 1, False,
                         XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && items == 1)
    named = reinterpret_cast<Window*>(data)[0] == window_;
  if (data) XFree(data);
  return named;
}

bool onWindowManagerScreen() {
  // The variable alone does not suffice: the helpers use winId() as an X window id, which holds
  // only on the xcb platform.
  return !qEnvironmentVariableIsEmpty(kOnScreen) &&
         QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace Testing
