#pragma once
// Shared pieces of the entry window's benchmarks: the events a step leaves queued run, a contact
// typed into the form, and the floor of logging it (a bare insert of the same row).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <sqlite3.h>

#include "entry/logentry.h"
#include "logstore/sqlite_util.h"

namespace Bench {

// Runs what the last step left queued (the checks of a field left, redraws).
inline void settle() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// Contact `n` typed into the form (its call made from `callStem`), the cursor in the comment.
inline void prepareContact(LogEntry* e, const QString& callStem, int n) {
  e->LogEntry_TextField_Call->setText(QStringLiteral("W%1").arg(n % 10) + callStem +
                                      QChar(u'A' + n % 26));
  e->LogEntry_TextField_ZORVA->setText(QString::number(5000 + n));
  e->LogEntry_TextField_RST_1->setText("599");
  e->LogEntry_TextField_RST_2->setText("579");
  e->LogEntry_TextField_State->setText("OH");
  e->LogEntry_TextField_Country->setText("United States");
  e->LogEntry_TextField_Name->setText("Bench");
  e->LogEntry_TextField_Comment->setText("a contact from the benchmark");
  e->LogEntry_TextField_Comment->setFocus();
  settle();
}

// A bare insert of the same row under `key` in its own transaction: the floor of logging a
// contact. Milliseconds.
inline double bareInsert(sqlite3* h, qint64 key) {
  QElapsedTimer t;
  t.start();
  LogStoreSql::exec(h, "BEGIN TRANSACTION");
  LogStoreSql::Statement st(
      h, QByteArrayLiteral("INSERT INTO Log_DB (Log_DB_Key, Log_BAND, Log_CALL, Log_COMMENT, "
                           "Log_COUNTRY, Log_FREQ, Log_MODE, Log_NAME, Log_QSO_DATE, "
                           "Log_RST_RCVD, Log_RST_SENT, Log_ZORVA, Log_SPC, Log_STATE, "
                           "Log_TIME_ON, Log_Mbr_QSO) VALUES (?, '40M', 'W0BARE', 'a contact', "
                           "'United States', '7.040000', 'CW', 'Bench', '20261216', '579', "
                           "'599', '5000', 'OH', 'OH', '120000', 'YES')"));
  st.bindInt(1, key);
  st.step();
  LogStoreSql::exec(h, "COMMIT");
  return t.nsecsElapsed() / 1e6;
}

}  // namespace Bench
