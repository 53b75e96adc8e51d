#pragma once
// Shared set-up for the main window tests: a private runtime folder for the lock files, the
// program "installed" in a folder under the test's home, and a helper to start and end a run.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/filetypes.h"
#include "app/mainwindow.h"
#include "app/shellhooks.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString run = Testing::homeDir() + QStringLiteral("/run");
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", run.toUtf8());
    installFolder = Testing::homeDir() + QStringLiteral("/ZORVA Tallyrun");
    QDir().mkpath(installFolder);
    SetExecutableFolderForTesting(installFolder);
    AppShell::resetHooks();
    if (!FileTypes::Text()) FileTypes::initialize();
  }

  void TearDown() override {
    endRun();
    AppShell::resetHooks();
    SetExecutableFolderForTesting(QString());
  }

  // Starts a run: makes the main window, whose opening is the start-up.
  Main* startRun() {
    window = Main::create();
    return window;
  }

  // Closes the main window (the shut-down) and lets it be deleted.
  void endRun() {
    if (window) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  QString dataFolder() const {
    return Testing::homeDir() + QStringLiteral("/Documents/ZORVALogger");
  }

  QString installFolder;
  QPointer<Main> window;
};
