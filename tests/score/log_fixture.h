#pragma once
// A working log database with the program's Log_DB table in a temporary file, connected as
// G_Log_DB, and a quick way to add contacts to it.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

#include "logstore/logdb.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"

namespace TestLog {

// Creates a new, empty log database under the test's home folder and connects it as G_Log_DB
// (in place of any connected before).
inline void open() {
  static int count = 0;
  ++count;
  const QString name = QStringLiteral("test-log-%1").arg(count);
  Globals::G_Log_DB.close();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(Testing::homeDir() + QStringLiteral("/LogFileDB-%1.rsd").arg(count));
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(Globals::LogDbCreateTableStatement())) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec(Globals::LogDbCreateIndexStatement())) << q.lastError().text().toStdString();
  }
  Globals::G_Log_DB.attach(name);
}

// A NULL column value.
inline const QVariant Null{};

// One contact: the four columns the score reads (an invalid QVariant, TestLog::Null, stands for NULL).
struct Qso {
  QVariant band, call, member, spc;
};

inline void add(const QList<Qso>& rows) {
  QSqlDatabase db = Globals::G_Log_DB.db();
  ASSERT_TRUE(db.transaction());
  QSqlQuery q(db);
  ASSERT_TRUE(q.prepare(QStringLiteral(
      "INSERT INTO Log_DB (Log_DB_Key, Log_BAND, Log_CALL, Log_Mbr_QSO, Log_SPC, Log_QSO_DATE, "
      "Log_TIME_ON) VALUES (?, ?, ?, ?, ?, '20261216', '120000')")));
  for (const Qso& r : rows) {
    q.addBindValue(Globals::G_Log_DB_DB_Key++);
    for (const QVariant& v : {r.band, r.call, r.member, r.spc})
      q.addBindValue(v.isValid() ? v : QVariant(QString()));  // a null QString binds as NULL
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }
  ASSERT_TRUE(db.commit());
}

}  // namespace TestLog
