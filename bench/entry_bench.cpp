// Logging contacts from the entry window into a 1,000-contact and a 100,000-contact log: from
// Return in the comment field (Auto Log on) until the form is ready for the next contact, score
// included, with the main list unsorted and sorted by call. Beside each figure its floor from the
// same run: a bare SQLite insert of the same row in its own transaction. Targets: at most 5 times
// the floor, and the figure at 1,000 contacts and at 100,000 within 20% of each other (logging
// does not slow down as the log grows). The time is split where it falls: storing the row (until
// the main list gets it), the list's place and the score, and the rest.
// Run: build/release/bench/entry_bench [rows ...]   (default: 1000 100000)

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "shell/filetypes.h"
#include "app/loglist.h"
#include "app/mainwindow.h"
#include "bench_support.h"
#include "entry_support.h"
#include "entry/entryregistration.h"
#include "entry/logentry.h"
#include "logstore/backupworker.h"
#include "logstore/logdb.h"
#include "logstore/sqlite_util.h"
#include "score/score.h"
#include "settings/globals.h"

namespace {

constexpr int kContacts = 40;

// When, during one contact, the main list got its row and the score fields their first text.
struct Marks {
  QElapsedTimer clock;
  double rowAt = -1, scoreAt = -1;
};

// The main window's score fields, passed through, noting when the recount writes them.
class TimedScoreView : public Globals::ScoreView {
 public:
  TimedScoreView(Globals::ScoreView* main, Marks& marks) : main_(main), marks_(marks) {}
  void setFieldText(Field field, const QString& text) override {
    if (marks_.scoreAt < 0) marks_.scoreAt = marks_.clock.nsecsElapsed() / 1e6;
    main_->setFieldText(field, text);
  }

 private:
  Globals::ScoreView* main_;
  Marks& marks_;
};

// Return in the comment until the form is ready again; milliseconds.
double logOne(LogEntry* e, Marks& marks) {
  marks.rowAt = marks.scoreAt = -1;
  marks.clock.start();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(e->LogEntry_TextField_Comment, &press);
  Bench::settle();
  return marks.clock.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 100000};
  // The program in a home of its own.
  Bench::ConsoleDesktop desktop;
  Bench::ProgramRun run(argc, argv, desktop);
  Main* w = run.startMainWindow();
  if (!w) return 1;
  w->show();
  Entry::registerEntryWindow();
  LogEntry* e = nullptr;

  Marks marks;
  QObject::connect(w->logModel, &QAbstractItemModel::rowsInserted, [&marks] {
    if (marks.rowAt < 0) marks.rowAt = marks.clock.nsecsElapsed() / 1e6;
  });
  TimedScoreView scoreView(w, marks);
  QHeaderView* header = w->Main_ListBox_LogBook->horizontalHeader();
  double load[1] = {0};
  getloadavg(load, 1);
  std::printf("load average %.1f on %d processors\n", load[0], QThread::idealThreadCount());
  // The unsorted figure of each size, for the comparison across sizes.
  std::vector<std::pair<int, double>> unsortedTotals, sortedTotals;
  int n = 0;
  for (int rows : sizes) {
    // The log open and listed, the entry window open on it.
    if (e) e->close();
    Bench::settle();
    if (!Bench::openFilledLog(rows, run.home() + "/bench.adi")) return 1;
    Globals::LoadListBoxFromLogDB();
    w->Main_PushButton_Start_Logging->setEnabled(true);
    Globals::WaitForBackup();
    w->Main_PushButton_Start_Logging->click();
    e = LogEntry::instance();
    if (!e) return 1;
    e->activateWindow();
    Bench::settle();
    // The frequency typed once: it stays from contact to contact.
    e->LogEntry_TextField_Freq->setText("7.040000");
    e->LogEntry_TextField_Band->setText("40M");
    e->LogEntry_TextField_Band->setEnabled(false);
    Globals::RegisterScoreView(&scoreView);
    sqlite3* h = LogStoreSql::handle(Globals::G_Log_DB.db());

    for (int sorted = 0; sorted < 2; ++sorted) {
      header->setSortIndicator(sorted ? 5 : -1, Qt::AscendingOrder);
      Bench::settle();
      std::vector<double> contact, stored, placed, rest, insertFloor;
      for (int i = 0; i < kContacts + 2; ++i) {
        Bench::prepareContact(e, "BEN", n++);
        const double ms = logOne(e, marks);
        // The backup copy this contact asked for finishes, and reaches the disk, before the
        // next contact: each contact starts from a quiet disk, whatever the size of the copy.
        Globals::WaitForBackup();
        ::sync();
        if (i < 2) continue;  // warm-up
        contact.push_back(ms);
        stored.push_back(marks.rowAt);
        placed.push_back(marks.scoreAt - marks.rowAt);
        rest.push_back(ms - marks.scoreAt);
        insertFloor.push_back(Bench::bareInsert(h, 1000000 + n));
      }
      const double total = Bench::median(contact), floor = Bench::median(insertFloor);
      (sorted ? sortedTotals : unsortedTotals).push_back({rows, total});
      std::printf("list %s, median of %d contacts at %lld rows:\n",
                  sorted ? "sorted by Call" : "unsorted", kContacts, Globals::G_Row_Count);
      std::printf("  Return in Comment to the form ready, score included: %.2f ms; floor, a bare "
                  "insert of the row in its transaction: %.2f ms; %.1f x floor (target at most 5)\n",
                  total, floor, total / floor);
      std::printf("    storing the row until the list has it: %.2f ms\n", Bench::median(stored));
      std::printf("    the list's place, scrolling and the score: %.2f ms\n", Bench::median(placed));
      std::printf("    after the score (clearing the form, the checks of the field left and the "
                  "redraw of the main list): %.2f ms\n",
                  Bench::median(rest));
    }
    Globals::RegisterScoreView(w);
  }
  for (const auto* totals : {&unsortedTotals, &sortedTotals}) {
    if (totals->size() < 2) break;
    const auto& [smallRows, small] = totals->front();
    const auto& [largeRows, large] = totals->back();
    std::printf("list %s: %d contacts %.2f ms against %d contacts %.2f ms: %+.0f%% (target within "
                "20%%)\n",
                totals == &unsortedTotals ? "unsorted" : "sorted by Call", smallRows, small,
                largeRows, large, (large / small - 1) * 100);
  }
  Globals::G_Log_DB_Changed = false;
  if (e) e->close();
  w->close();
  return 0;
}
