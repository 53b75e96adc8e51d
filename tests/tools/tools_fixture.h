#pragma once
// Shared set-up for the tool window tests: a data folder with the built-in tables loaded, the
// file types built, and helpers to let closed windows go and to read and write files.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "shell/filetypes.h"
#include "roster/roster_fixtures.h"  // also prints QString values readably
#include "settings/globals.h"
#include "support/fake_desktop.h"

namespace ToolsTesting {

// Lets windows that closed be deleted.
inline void flushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

inline QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

}  // namespace ToolsTesting

class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = Testing::makeDataFolder();
    Globals::LoadGlobals();
    if (!FileTypes::Text()) FileTypes::initialize();
  }
  void TearDown() override { ToolsTesting::flushDeletes(); }

  QString folder;
};
