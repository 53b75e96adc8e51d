// The main log list at 100,000 contacts: filling the list from the working database, sorting it
// by a column (as a click on the "Call" heading does), a refill that keeps that sort, hiding and
// showing a column from the program options window, giving the list a new font, and the peak
// memory of the program with that log open. Beside the fill and the sort the floor measured in
// the same run: the list's own ordered query with nothing made of its rows; each of their ratios
// is the median of the runs' ratios, each run timing the floor right before the list. Run:
// build/release/bench/applist_bench [rows]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "shell/filetypes.h"
#include "app/loglist.h"
#include "app/mainwindow.h"
#include "bench_support.h"
#include "logstore/logdb.h"
#include "options/programoptions.h"
#include "platform/desktop.h"
#include "score/score.h"
#include "settings/globals.h"

namespace {

// The floor: the list's own ordered query stepped over every row, each value's text fetched and
// nothing made of it. Returns the milliseconds taken, or -1 when the query fails.
double bareOrderedSelect() {
  QElapsedTimer t;
  t.start();
  sqlite3* h = LogStoreSql::handle(Globals::G_Log_DB.db());
  LogStoreSql::Statement st(h, "SELECT ROWID, * FROM Log_DB ORDER BY Log_QSO_DATE, Log_TIME_ON");
  if (!st.isValid() || Bench::readEveryColumn(st) == 0) return -1;
  return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;

  Bench::ConsoleDesktop desktop;
  Bench::ProgramRun run(argc, argv, desktop);
  Main* w = run.startMainWindow();
  if (!w) return 1;
  QCoreApplication::processEvents();
  const double baseMb = Bench::peakMegabytes();

  QElapsedTimer t;
  t.start();
  if (!Globals::InitializeLogDatabase() || !Bench::fillLog(rows)) {
    std::fprintf(stderr, "could not build the log\n");
    return 1;
  }
  std::printf("building the %d-contact working database: %lld ms\n", rows, t.elapsed());
  Globals::G_Log_File_Name = "bench.adi";

  constexpr int kRuns = 7;
  std::vector<double> selectFloor, fill, score, sort, refill, fillRatio, sortRatio;
  QHeaderView* header = w->Main_ListBox_LogBook->horizontalHeader();
  for (int run = 0; run < kRuns; ++run) {
    selectFloor.push_back(bareOrderedSelect());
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
    fillRatio.push_back(fill.back() / selectFloor.back());
    sortRatio.push_back(sort.back() / selectFloor.back());
  }
  std::printf("median of %d runs at %lld rows:\n", kRuns, Globals::G_Row_Count);
  std::printf("  floor, the bare ordered SELECT of every row and value: %.0f ms\n",
              Bench::median(selectFloor));
  std::printf("  filling the list from the database (score included): %.0f ms (%.2f x floor)\n",
              Bench::median(fill), Bench::median(fillRatio));
  std::printf("  sorting by the Call column: %.0f ms (%.2f x floor)\n", Bench::median(sort),
              Bench::median(sortRatio));
  std::printf("  refilling the list, sorted again by Call: %.0f ms\n", Bench::median(refill));
  std::printf("  the score recounted on its own (as after logging a contact): %.0f ms\n",
              Bench::median(score));

  // The floor of the two list changes below: one column of every row read straight from SQLite.
  std::vector<double> floor;
  for (int run = 0; run < kRuns; ++run) {
    t.restart();
    QSqlQuery q(Globals::G_Log_DB.db());
    q.setForwardOnly(true);
    q.exec("SELECT Log_CALL FROM Log_DB");
    qint64 n = 0;
    while (q.next()) n += q.value(0).toString().size();
    floor.push_back(t.nsecsElapsed() / 1e6);
    if (n == 0) std::fprintf(stderr, "no rows read\n");
  }

  // The "Name" box of the options window unchecked and checked again, each followed by the
  // list's redraw.
  ProgramOptions* options = ProgramOptions::open();
  options->show();
  QCoreApplication::processEvents();
  LogListColumnCheckBox* nameBox = options->ProgramOptions_Checkbox_LogListColumn(6);
  std::vector<double> hide, show;
  for (int run = 0; run < kRuns; ++run) {
    t.restart();
    nameBox->setChecked(false);
    QCoreApplication::processEvents();
    hide.push_back(t.nsecsElapsed() / 1e6);
    t.restart();
    nameBox->setChecked(true);
    QCoreApplication::processEvents();
    show.push_back(t.nsecsElapsed() / 1e6);
  }
  options->close();
  QCoreApplication::processEvents();

  // A newly saved font applied to the list, the score fields and the key-type popup.
  std::vector<double> font;
  for (int run = 0; run < kRuns; ++run) {
    Globals::G_Font = run % 2 ? "DejaVu Sans" : "DejaVu Serif";
    t.restart();
    w->applyPreferredFont();
    QCoreApplication::processEvents();
    font.push_back(t.nsecsElapsed() / 1e6);
  }
  std::printf("  hiding a column from the options window: %.1f ms (target 50)\n", Bench::median(hide));
  std::printf("  showing it again: %.1f ms (target 50)\n", Bench::median(show));
  std::printf("  applying a new preferred font to the list: %.1f ms (target 100)\n",
              Bench::median(font));
  std::printf("    floor: reading the Call column of every row from SQLite: %.1f ms\n",
              Bench::median(floor));
  std::printf("peak memory: %.0f MB (%.0f MB before the log was opened)\n", Bench::peakMegabytes(),
              baseMb);
  w->close();
  return 0;
}
