#pragma once
// A run with the small anniversary-week log open: the data folder holds "week.adi" (six
// contacts from tests/data/reports-log.adi) named as the last log, so the start-up reopens it.
// Reports are written into a folder of their own under the test's home.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "app/app_fixture.h"
#include "logstore/backupworker.h"
#include "reports/anniversarywindows.h"
#include "reports/registration.h"
#include "support/window_helpers.h"

namespace ReportsTesting {

using Testing::readFile;

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

inline QByteArray golden(const char* name) { return readFile(Testing::testData(name)); }

}  // namespace ReportsTesting

class ReportsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    Reports::registerAnniversaryWindows();
    Reports::registerCommands();
    folder = Testing::makeDataFolder();
    logFile = folder + "/week.adi";
    ReportsTesting::writeFile(logFile, ReportsTesting::golden("reports-log.adi"));
    ReportsTesting::writeFile(folder + "/ZORVA Tallyrun.ini", ("Last Log: " + logFile + "\n").toUtf8());
    out = Testing::homeDir() + "/reports";
    QDir().mkpath(out);
    w = startRun();
    ASSERT_TRUE(w);
    ASSERT_TRUE(Globals::G_Log_DB.isSet());
    Globals::WaitForBackup();
    Testing::desktop().clear();
  }

  void TearDown() override {
    Globals::WaitForBackup();
    // The special-event windows outlive no test.
    if (QWidget* log = AnniversaryQSOLogGenerator::ifOpen()) log->close();
    if (QWidget* summary = AnniversarySummaryReport::ifOpen()) summary->close();
    AppTest::TearDown();
  }

  // Chooses a menu entry as the user does: the menu's enabling pass, then the entry.
  void choose(QAction* entry) {
    ASSERT_TRUE(entry);
    w->Event_EnableMenuItems();
    ASSERT_TRUE(entry->isEnabled()) << entry->text().toStdString();
    entry->trigger();
  }

  // Closes the open log (as after a failed opening): no log is open afterwards.
  void closeLog() {
    Globals::WaitForBackup();
    Globals::G_Log_DB.close();
  }

  // Makes every read of Log_DB fail.
  void breakLogTable() {
    ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db()).exec("ALTER TABLE Log_DB RENAME TO Log_Gone"));
  }

  QString folder, logFile, out;
  Main* w = nullptr;
};
