#pragma once
// Shared set-up for the main window tests: the test's home as the account's home (where the
// single-instance lock lives), the program "installed" in a folder under it, and a helper to
// start and end a run.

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
    SetAccountHomeForTesting(Testing::homeDir());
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
    SetAccountHomeForTesting(QString());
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
