#pragma once
// The benchmarks' log: the working database made by the log store, filled with a given number of
// contacts spread over eight days, every column filled.

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include "logstore/logdb.h"
#include "settings/globals.h"

namespace Bench {

// Points HOME and the runtime folder into `home`, so the program's start-up touches nothing of
// the user's.
inline void useOwnHome(const QString& home) {
  qputenv("HOME", home.toUtf8());
  qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
  QDir().mkpath(home + "/run");
  QFile::setPermissions(home + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", (home + "/run").toUtf8());
}

// Fills the working database made by the log store with `rows` contacts spread over eight
// days, every column filled, in one transaction.
inline bool fillLog(int rows) {
  QSqlDatabase db = Globals::G_Log_DB.db();
  QSqlQuery q(db);
  db.transaction();
  QStringList columns, marks;
  for (const char* c : Globals::LogDbColumns) {
    columns << QString::fromLatin1(c);
    marks << "?";
  }
  q.prepare("INSERT INTO Log_DB (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")");
  static const char* const states[] = {"OH", "CT", "TX", "CA", "ON", "QC", "WA", "FL"};
  for (int i = 0; i < rows; ++i) {
    const int secs = (i * 37) % 86400;
    const QString time = QString::asprintf("%02d%02d%02d", secs / 3600, secs / 60 % 60, secs % 60);
    q.addBindValue(i);
    q.addBindValue(i % 2 ? "40M" : "20M");
    q.addBindValue(QString::asprintf("K%dX%c%c", i % 10, 'A' + (i / 7) % 26, 'A' + (i / 3) % 26) +
                   QString::number(i % 97));
    q.addBindValue(i % 5 ? QString() : QStringLiteral("nice signal, see you next sprint"));
    q.addBindValue("ZORVA-SPRINT");
    q.addBindValue(i % 9 ? "United States" : "Canada");
    q.addBindValue(i % 2 ? "7.040000" : "14.060000");
    q.addBindValue("EN91");
    q.addBindValue("CW");
    q.addBindValue(QStringLiteral("Operator %1").arg(i % 500));
    q.addBindValue("K0OP");
    q.addBindValue(i % 3 ? "N" : "Y");
    q.addBindValue(i % 4 ? "N" : "Y");
    q.addBindValue(QString::asprintf("202612%02d", 10 + i % 8));
    q.addBindValue(QStringLiteral("Springfield %1").arg(i % 50));
    q.addBindValue("579");
    q.addBindValue("599");
    q.addBindValue("5");
    q.addBindValue(QString::number(1000 + i % 4000));
    q.addBindValue(states[i % 8]);
    q.addBindValue("K0OP");
    q.addBindValue(states[i % 8]);
    q.addBindValue(time);
    q.addBindValue(time);
    q.addBindValue("5");
    q.addBindValue(i % 3 ? "YES" : "NO");
    if (!q.exec()) return false;
  }
  return db.commit();
}

}  // namespace Bench
