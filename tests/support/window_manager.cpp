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

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Testing {

namespace {

// Marks the runs a screen starts.
constexpr char kOnScreen[] = "ZORVA_WINDOW_MANAGER_SCREEN";
// How long the screen and its window manager may take to come up, and the cases to run.
constexpr int kStartBound = 20000;
constexpr int kCasesBound = 120000;

}  // namespace

WindowManagerScreen::WindowManagerScreen() {
  start();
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
  const QDeadlineTimer deadline(kStartBound);
  QByteArray said;
  while (!said.contains('\n') && server_.state() != QProcess::NotRunning &&
         !deadline.hasExpired()) {
    server_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    said += server_.readAllStandardOutput();
  }
  bool numbered = false;
  const int number = said.trimmed().toInt(&numbered);
  if (!numbered) {
    failure_ = QStringLiteral("Xvfb did not start: ") +
               QString::fromLocal8Bit(said + server_.readAllStandardError());
    return;
  }
  display_ = QStringLiteral(":%1").arg(number);

  // Openbox runs its start-up command once it manages the screen.
  const QString ready = QDir::temp().filePath(QStringLiteral("window-manager-ready"));
  QFile::remove(ready);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display_);
  manager_.setProcessEnvironment(env);
  manager_.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                           QStringLiteral("touch '%1'").arg(ready)});
  const auto ranOrEnded = [&] {
    return QFileInfo::exists(ready) || manager_.state() == QProcess::NotRunning;
  };
  if (!QTest::qWaitFor(ranOrEnded, int(std::max<qint64>(1, deadline.remainingTime()))) ||
      !QFileInfo::exists(ready)) {
    failure_ = QStringLiteral("openbox did not start: ") +
               QString::fromLocal8Bit(manager_.readAllStandardError());
    return;
  }
  QFile::remove(ready);
}

void WindowManagerScreen::end(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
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
  env.insert(QString::fromLatin1(kOnScreen), QStringLiteral("1"));
  QProcess cases;
  cases.setProcessEnvironment(env);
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
  const Status sent =
      XIconifyWindow(display, Window(window->winId()), DefaultScreen(display));
  XFlush(display);
  XCloseDisplay(display);
  return sent != 0;
}

bool onWindowManagerScreen() {
  return !qEnvironmentVariableIsEmpty(kOnScreen) &&
         QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace Testing
