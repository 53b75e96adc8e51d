// The entry window's "Previous QSOs" list on a log of 100,000 contacts made by 10,000 calls
// (prefixes K, W, N, VE, DL and JA): one rebuild of the list (the search, the rows and the view)
// for an exact call, a three-character prefix and a one-character prefix that matches a fifth of
// the log, with the list's memory for the last. Beside each figure a floor from the same run: a
// bare SQLite read of the same rows by the same statement.
// Run: build/release/bench/lookups_bench [rows]

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "shell/filetypes.h"
#include "app/mainwindow.h"
#include "bench_support.h"
#include "entry/entryregistration.h"
#include "entry/logentry.h"
#include "formwidgets/previousqsosmodel.h"
#include "logstore/backupworker.h"
#include "logstore/sqlite_util.h"
#include "settings/globals.h"

namespace {

constexpr int kRuns = 21;
constexpr int kCalls = 10000;

void settle() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// Call number `n` of the log: K and W a fifth of the calls each, N a fifth, VE, DL and JA the
// rest; a digit and two or three letters, every call different.
QString callOf(int n) {
  static const char* const prefixes[] = {"K", "K", "W", "W", "N", "N", "VE", "DL", "JA", "VE"};
  const char* prefix = prefixes[n % 10];
  const int k = n / 10;
  QString call = QString::fromLatin1(prefix) + QChar(u'0' + k % 10) +
                 QChar(u'A' + (k / 10) % 26) + QChar(u'A' + (k / 260) % 26);
  if (n % 3 == 0) call += QChar(u'A' + (k * 7) % 26);
  return call;
}

// A working database with `rows` contacts spread over the calls, in one transaction.
bool fillSpreadLog(int rows) {
  QSqlDatabase db = Globals::G_Log_DB.db();
  QSqlQuery q(db);
  db.transaction();
  q.prepare("INSERT INTO Log_DB (Log_DB_Key, Log_BAND, Log_CALL, Log_QSO_DATE, Log_TIME_ON, "
            "Log_ZORVA, Log_FREQ, Log_MODE, Log_Mbr_QSO) VALUES (?, ?, ?, ?, ?, ?, '7.040000', "
            "'CW', 'YES')");
  static const char* const bands[] = {"80M", "40M", "20M", "15M", "10M"};
  QRandomGenerator random(13);
  for (int i = 0; i < rows; ++i) {
    const int call = int(random.bounded(kCalls));
    const int secs = int(random.bounded(86400));
    q.addBindValue(i);
    q.addBindValue(bands[random.bounded(5)]);
    q.addBindValue(callOf(call));
    q.addBindValue(QString::asprintf("2026%02d%02d", 1 + int(random.bounded(12)),
                                     1 + int(random.bounded(28))));
    q.addBindValue(QString::asprintf("%02d%02d%02d", secs / 3600, secs / 60 % 60, secs % 60));
    q.addBindValue(QString::number(100 + call));
    if (!q.exec()) return false;
  }
  return db.commit();
}

// A bare read of the rows the list's search reads; milliseconds.
double bareRead(sqlite3* h, const QByteArray& pattern, qint64* rows) {
  QElapsedTimer t;
  t.start();
  LogStoreSql::Statement st(
      h, QByteArrayLiteral("SELECT Log_DB_Key, Log_QSO_DATE, Log_TIME_ON, Log_CALL, Log_ZORVA, "
                           "Log_BAND FROM Log_DB WHERE Log_CALL LIKE ? ESCAPE '\\' "
                           "ORDER BY Log_QSO_DATE DESC, Log_TIME_ON DESC"));
  st.bindText(1, pattern);
  *rows = Bench::readEveryColumn(st);
  return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  Bench::ConsoleDesktop desktop;
  Bench::ProgramRun run(argc, argv, desktop);
  Main* w = run.startMainWindow();
  if (!w) return 1;
  if (!Globals::InitializeLogDatabase() || !fillSpreadLog(rows)) {
    std::fprintf(stderr, "could not build the log\n");
    return 1;
  }
  Globals::G_Log_DB_DB_Key = rows;
  Globals::G_Log_File = Globals::G_Log_File_Name = run.home() + "/bench.adi";
  w->Main_PushButton_Start_Logging->setEnabled(true);
  Globals::WaitForBackup();

  Entry::registerEntryWindow();
  w->Main_PushButton_Start_Logging->click();
  LogEntry* e = LogEntry::instance();
  if (!e) return 1;
  e->show();
  settle();
  sqlite3* h = LogStoreSql::handle(Globals::G_Log_DB.db());

  // A call with contacts on several bands, the three characters it begins with, and "K".
  const QString exact = callOf(4321);
  struct Case { const char* what; QString call; bool partial; double target; };
  const Case cases[] = {
      {"exact call", exact, false, 5},
      {"three-character prefix", exact.left(3), true, 5},
      {"one-character prefix", QStringLiteral("K"), true, 100},
  };
  std::printf("lookups_bench: %d contacts, %d calls, median of %d\n", rows, kCalls, kRuns);
  for (const Case& c : cases) {
    std::vector<double> rebuild, floor;
    qint64 floorRows = 0;
    for (int run = 0; run < kRuns; ++run) {
      e->ListMatchingLogEntries(QStringLiteral("ZZ"), QStringLiteral("20M"), false);  // reset
      settle();
      QElapsedTimer t;
      t.start();
      e->ListMatchingLogEntries(c.call, QStringLiteral("20M"), c.partial);
      rebuild.push_back(t.nsecsElapsed() / 1e6);
      settle();  // the list draws itself afterwards, as in the window
      floor.push_back(bareRead(h, c.call.toUtf8() + '%', &floorRows));
    }
    const int listed = e->previousQsos()->rowCount();
    std::printf("  %-24s %-6s %6d rows  rebuild %7.2f ms (target %.0f ms)  floor %7.2f ms (%lld "
                "rows read)\n",
                c.what, qPrintable(c.call), listed, Bench::median(rebuild), c.target,
                Bench::median(floor), static_cast<long long>(floorRows));
    if (c.target >= 100)
      std::printf("  %-24s list memory %.2f MB (%.0f bytes a row)\n", "",
                  e->previousQsos()->memoryBytes() / 1048576.0,
                  double(e->previousQsos()->memoryBytes()) / std::max(1, listed));
  }
  std::printf("  peak process memory %.1f MB\n", Bench::peakMegabytes());

  e->LogEntry_TextField_Call->clear();
  e->close();
  settle();
  return 0;
}
