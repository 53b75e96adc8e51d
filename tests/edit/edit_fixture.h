#pragma once
// A run with a log open for the edit window tests: the data folder holds "edit-sprint.adi"
// (tests/data, eight contacts) named as the last log, so the start-up reopens it, and the edit
// window's hooks are registered as the program registers them.
//
// The log, in list order (row: key call date time band):
//   0: 3 W9XYZ 20240101 090000 20M      4: 0 K1ABC 20240205 123456 20M (every column filled)
//   1: 4 W9XYZ/M 20240115 090000 40M    5: 1 W1AW 20240205 130000 40M
//   2: 5 W9XYZA 20240120 090000 40M     6: 7 VE3XY 20240206 140000 20M
//   3: 6 K4/W9XYZ 20240125 090000 40M   7: 2 W9XYZ/P 20240210 100000 40M

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include "app/app_fixture.h"
#include "formwidgets/previousqsoslist.h"
#include "formwidgets/previousqsosmodel.h"
#include "edit/editrows.h"
#include "edit/logedit.h"
#include "logstore/backupworker.h"
#include "logstore/logdbgateway.h"
#include "roster/roster_fixtures.h"  // rosters; also prints QString values readably


namespace EditTesting {

inline qint64 storedRows() {
  QSqlQuery q(Globals::G_Log_DB.db());
  if (!q.exec("SELECT COUNT(*) FROM Log_DB") || !q.next()) return -1;
  return q.value(0).toLongLong();
}

// The contacts stored under `key`.
inline QList<LogDbGateway::Contact> stored(qint64 key) {
  QList<LogDbGateway::Contact> rows;
  LogDbGateway::readContacts(key, &rows);
  return rows;
}

// Lets queued work (deferred focus handlers, deletions) run.
inline void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace EditTesting

class EditTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    Edit::registerEditWindow();
    folder = Testing::makeDataFolder();
    logFile = folder + "/edit-sprint.adi";
    ASSERT_TRUE(QFile::copy(Testing::testData("edit-sprint.adi"), logFile));
    QFile ini(folder + "/ZORVA Tallyrun.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("Last Log: " + logFile + "\n").toUtf8());
    ini.close();
    w = startRun();
    ASSERT_TRUE(w);
    ASSERT_TRUE(Globals::G_Log_DB.isSet());
    ASSERT_EQ(w->logModel->rowCount(), 8);
    Globals::WaitForBackup();
    Testing::desktop().clear();
  }

  void TearDown() override {
    if (LogEdit* e = LogEdit::instance()) {
      Globals::G_Notes_Window_Open.clear();
      e->close();
    }
    EditTesting::settle();
    Globals::WaitForBackup();
    AppTest::TearDown();
  }

  // The list row that shows the contact stored under `key`, or -1.
  int rowOfKey(qint64 key) const {
    for (int r = 0; r < w->logModel->rowCount(); ++r)
      if (w->logModel->cell(r, 0).toLongLong() == key) return r;
    return -1;
  }

  // Double-clicks the contact's row in the main log list, as the desktop delivers it, and
  // returns the edit window that opened (shown and active).
  LogEdit* openByDoubleClick(qint64 key) {
    const int row = rowOfKey(key);
    if (row < 0) return nullptr;
    const QPoint p = pointOfRow(row);
    QWidget* vp = w->Main_ListBox_LogBook->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, p);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, p);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, p);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, p);
    LogEdit* e = LogEdit::instance();
    if (e) activate(e);
    return e;
  }

  static void activate(QWidget* window) {
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
    EditTesting::settle();
  }

  // Types `text` into `field` (given the focus by a click) and presses Return.
  static void typeAndReturn(QLineEdit* field, const QString& text) {
    focusByClick(field);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    EditTesting::settle();
  }

  static void focusByClick(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, widget->height() / 2));
    EditTesting::settle();
  }

  QString folder, logFile;
  Main* w = nullptr;
};
