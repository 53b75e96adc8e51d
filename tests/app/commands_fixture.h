#pragma once
// A run with a log open, for the tests of the main window's commands: the data folder holds the
// log "sprint.adi" (two contacts) named as the last log in the settings file, so the start-up
// reopens it.

#include <QFile>
#include <QSqlQuery>
#include <QStringList>

#include "app_fixture.h"
#include "logstore/backupworker.h"
#include "settings/recentlogs.h"
#include "support/window_helpers.h"

namespace CommandsTesting {

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

using Testing::readFile;

inline const QByteArray kLog =
    "Sprint log\n<EOH>\n"
    "<CALL:4>K2BB<QSO_DATE:8>20261215<TIME_ON:6>130000<FREQ:5>7.040<BAND:3>40M<MODE:2>CW"
    "<STATE:2>NY<COUNTRY:13>United States<ZORVA:2>12<EOR>\n"
    "<CALL:4>W1AW<QSO_DATE:8>20261215<TIME_ON:6>120000<FREQ:5>7.041<BAND:3>40M<MODE:2>CW"
    "<STATE:2>CT<COUNTRY:13>United States<ZORVA:4>1234<EOR>\n";

// One contact that sprint.adi does not hold and one that it does.
inline const QByteArray kMerge =
    "Other log\n<EOH>\n"
    "<CALL:5>VE3XY<QSO_DATE:8>20261215<TIME_ON:6>140000<FREQ:6>14.040<BAND:3>20M<MODE:2>CW"
    "<STATE:2>ON<COUNTRY:6>Canada<ZORVA:3>777<EOR>\n"
    "<CALL:4>W1AW<QSO_DATE:8>20261215<TIME_ON:6>120000<FREQ:5>7.041<BAND:3>40M<MODE:2>CW"
    "<STATE:2>CT<COUNTRY:13>United States<ZORVA:4>1234<EOR>\n";

// The text of column `c` of every list row, top to bottom.
inline QStringList column(Main* w, int c) {
  QStringList out;
  for (int r = 0; r < w->logModel->rowCount(); ++r) out << w->logModel->cell(r, c);
  return out;
}

inline qint64 storedRows() {
  QSqlQuery q(Globals::G_Log_DB.db());
  if (!q.exec("SELECT COUNT(*) FROM Log_DB") || !q.next()) return -1;
  return q.value(0).toLongLong();
}

}  // namespace CommandsTesting

class CommandsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    folder = Testing::makeDataFolder();
    logFile = folder + "/sprint.adi";
    CommandsTesting::writeFile(logFile, CommandsTesting::kLog);
    CommandsTesting::writeFile(folder + "/ZORVA Tallyrun.ini",
                               ("Last Log: " + logFile + "\n").toUtf8());
    w = startRun();
    ASSERT_TRUE(w);
    ASSERT_TRUE(Globals::G_Log_DB.isSet());
    Globals::WaitForBackup();
    Testing::desktop().clear();
  }
  void TearDown() override {
    Globals::WaitForBackup();
    // An entry window left "open" by a test would refuse the close of the main window.
    Globals::G_LogEntry_Window_Open = false;
    AppTest::TearDown();
  }

  // Changes a stored contact and marks the log changed, as an edit would.
  void changeLog() {
    ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db())
                    .exec("UPDATE Log_DB SET Log_NAME = 'Hiram' WHERE Log_CALL = 'W1AW'"));
    Globals::G_Log_DB_Changed = true;
  }

  QString folder, logFile;
  Main* w = nullptr;
};
