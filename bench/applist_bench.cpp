// The main log list at 100,000 contacts: filling the list from the working database, sorting it
// by a column (as a click on the "Call" heading does), a refill that keeps that sort, and the
// peak memory of the program with that log open. Beside them the floor measured in the same run:
// the list's own ordered query with nothing made of its rows; each ratio is the median of the
// runs' ratios, each run timing the floor right before the list. Run:
// build/release/bench/applist_bench [rows]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "app/filetypes.h"
#include "app/loglist.h"
#include "app/mainwindow.h"
#include "bench_support.h"
#include "logstore/logdb.h"
#include "logstore/sqlite_util.h"
#include "platform/desktop.h"
#include "rules/score.h"
#include "settings/globals.h"

namespace {

// Fills the working database made by the log store with `rows` contacts spread over eight
// days, every column filled, in one transaction.
bool fillLog(int rows) {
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

// The floor: the list's own ordered query stepped over every row, each value's text fetched and
// nothing made of it. Returns the milliseconds taken, or -1 when the query fails.
double bareOrderedSelect() {
  QElapsedTimer t;
  t.start();
  sqlite3* h = LogStoreSql::handle(Globals::G_Log_DB.db());
  LogStoreSql::Statement st(h, "SELECT ROWID, * FROM Log_DB ORDER BY Log_QSO_DATE, Log_TIME_ON");
  if (!st.isValid()) return -1;
  const int columns = st.columnCount();
  std::size_t bytes = 0;
  int rc;
  while ((rc = st.step()) == SQLITE_ROW)
    for (int c = 0; c < columns; ++c) {
      sqlite3_column_text(st.get(), c);
      bytes += static_cast<std::size_t>(sqlite3_column_bytes(st.get(), c));
    }
  if (rc != SQLITE_DONE || bytes == 0) return -1;
  return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The program runs in a home of its own, so its start-up touches nothing of the user's.
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
  SetAccountHomeForTesting(home.path());

  Bench::ConsoleDesktop desktop;
  Platform::setDesktop(&desktop);
  FileTypes::initialize();
  QApplication app(argc, argv);
  Main* w = Main::create();
  if (!w || w->startupEndedEarly()) return 1;
  w->resize(1200, 700);
  QCoreApplication::processEvents();
  const double baseMb = Bench::peakMegabytes();

  QElapsedTimer t;
  t.start();
  if (!Globals::InitializeLogDatabase() || !fillLog(rows)) {
    std::fprintf(stderr, "could not build the log\n");
    return 1;
  }
  std::printf("building the %d-contact working database: %lld ms\n", rows, t.elapsed());
  Globals::G_Log_File_Name = "bench.adi";

  constexpr int kRuns = 7;
  std::vector<double> floor, fill, score, sort, refill, fillRatio, sortRatio;
  QHeaderView* header = w->Main_ListBox_LogBook->horizontalHeader();
  for (int run = 0; run < kRuns; ++run) {
    floor.push_back(bareOrderedSelect());
    header->setSortIndicator(-1, Qt::AscendingOrder);  // unsorted, as after the start
    t.restart();
    Globals::LoadListBoxFromLogDB();
    QCoreApplication::processEvents();
    fill.push_back(t.nsecsElapsed() / 1e6);

    t.restart();
    Globals::UpdateSprintStats();
    score.push_back(t.nsecsElapsed() / 1e6);

    // A click on the "Call" heading.
    t.restart();
    header->setSortIndicator(5, run % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
    QCoreApplication::processEvents();
    sort.push_back(t.nsecsElapsed() / 1e6);

    t.restart();
    Globals::LoadListBoxFromLogDB();
    QCoreApplication::processEvents();
    refill.push_back(t.nsecsElapsed() / 1e6);
    fillRatio.push_back(fill.back() / floor.back());
    sortRatio.push_back(sort.back() / floor.back());
  }
  std::printf("median of %d runs at %lld rows:\n", kRuns, Globals::G_Row_Count);
  std::printf("  floor, the bare ordered SELECT of every row and value: %.0f ms\n",
              Bench::median(floor));
  std::printf("  filling the list from the database (score included): %.0f ms (%.2f x floor)\n",
              Bench::median(fill), Bench::median(fillRatio));
  std::printf("  sorting by the Call column: %.0f ms (%.2f x floor)\n", Bench::median(sort),
              Bench::median(sortRatio));
  std::printf("  refilling the list, sorted again by Call: %.0f ms\n", Bench::median(refill));
  std::printf("  the score recounted on its own (as after logging a contact): %.0f ms\n",
              Bench::median(score));
  std::printf("peak memory: %.0f MB (%.0f MB before the log was opened)\n", Bench::peakMegabytes(),
              baseMb);
  w->close();
  return 0;
}
