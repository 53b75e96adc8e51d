// The tool windows at 100,000 contacts: a keystroke in the text search field while every row of
// the main log list is selected, a Find Next through every row in all eight columns without a
// match, and a score update while the SPC details window is open. Each figure is printed beside
// a floor from the same run: a bare SQLite query over the same rows.
// Run: build/release/bench/tools_bench [rows]

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "shell/filetypes.h"
#include "app/loglist.h"
#include "app/mainwindow.h"
#include "bench_support.h"
#include "score/score.h"
#include "settings/globals.h"
#include "tools/spcdetails.h"
#include "tools/toolsfindwindow.h"

namespace {

constexpr int kRuns = 5;

// The medians of `kRuns` timings of `work`, wall-clock and the GUI thread's processor time (on a
// busy machine the wall clock also counts the waits for a processor), in milliseconds; `prepare`
// runs untimed before each.
struct Timing {
  double wall, cpu;
};
Timing medianMs(const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> wall, cpu;
  Bench::Stopwatch t;
  for (int i = 0; i < kRuns; ++i) {
    prepare();
    t.start();
    work();
    wall.push_back(t.wallSeconds() * 1e3);
    cpu.push_back(t.cpuSeconds() * 1e3);
  }
  return {Bench::median(wall), Bench::median(cpu)};
}

// Runs a query and steps through its rows.
void runQuery(const QString& sql, const QStringList& binds = {}) {
  QSqlQuery q(Globals::G_Log_DB.db());
  q.setForwardOnly(true);
  q.prepare(sql);
  for (const QString& b : binds) q.addBindValue(b);
  q.exec();
  while (q.next()) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  Bench::ConsoleDesktop desktop;
  Bench::ProgramRun run(argc, argv, desktop);
  Main* w = run.startMainWindow();
  if (!w || !Bench::openFilledLog(rows, run.home() + "/bench.adi")) return 1;
  Globals::LoadListBoxFromLogDB();
  QCoreApplication::processEvents();
  QTableView* list = w->Main_ListBox_LogBook;

  ToolsFindWindow::showWindow();
  ToolsFindWindow* find = ToolsFindWindow::ifOpen();
  QCoreApplication::processEvents();

  // A keystroke in the search field with every row selected: the change deselects the list.
  const Timing keystroke = medianMs(
      [&] {
        find->TF_FindText->clear();
        list->selectAll();
        QCoreApplication::processEvents();
      },
      [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QApplication::sendEvent(find->TF_FindText, &press);
        QCoreApplication::processEvents();
      });
  const Timing countFloor =
      medianMs([] {}, [] { runQuery(QStringLiteral("SELECT COUNT(*) FROM Log_DB")); });

  // Find Next through every row in all eight columns, finding nothing.
  find->PB_Select_All_Action();
  const Timing findNext = medianMs([&] { find->TF_FindText->setText(QStringLiteral("zzqq")); },
                                   [&] { find->PB_FindNext_Action(); });
  const Timing scanFloor = medianMs([] {}, [] {
    QStringList terms, binds;
    for (const char* c : {"Log_CALL", "Log_NAME", "Log_MODE", "Log_ZORVA", "Log_QTH",
                          "Log_STATE", "Log_COUNTRY", "Log_COMMENT"}) {
      terms << QStringLiteral("instr(lower(%1), ?) > 0").arg(QLatin1String(c));
      binds << QStringLiteral("zzqq");
    }
    runQuery("SELECT Log_DB_Key FROM Log_DB WHERE " + terms.join(" OR "), binds);
  });

  // A score update with the SPC details window open, and the same update without it.
  const Timing scoreAlone = medianMs([] {}, [] {
    Globals::UpdateSprintStats();
    QCoreApplication::processEvents();
  });
  SPCDetails::showWindow();
  QCoreApplication::processEvents();
  const Timing score = medianMs([] {}, [] {
    Globals::UpdateSprintStats();
    QCoreApplication::processEvents();
  });
  const Timing distinctFloor = medianMs(
      [] {}, [] { runQuery(QStringLiteral("SELECT DISTINCT Log_SPC FROM Log_DB")); });

  auto line = [](const char* what, Timing t, int target, const char* floorWhat, Timing floor) {
    std::printf("  %s: %.1f ms (%.1f ms of processor time; target %d) - floor %s: %.1f ms (%.1f)\n",
                what, t.wall, t.cpu, target, floorWhat, floor.wall, floor.cpu);
  };
  std::printf("median of %d runs at %lld rows:\n", kRuns, Globals::G_Row_Count);
  line("keystroke in the search field, every row selected", keystroke, 20, "SELECT COUNT(*)",
       countFloor);
  line("Find Next through every row, eight columns, no match", findNext, 100,
       "SQLite scan of the eight columns", scanFloor);
  line("score update with the SPC details window open", score, 50, "SELECT DISTINCT Log_SPC",
       distinctFloor);
  std::printf("    the same update without the window: %.1f ms (%.1f)\n", scoreAlone.wall,
              scoreAlone.cpu);
  w->close();
  return 0;
}
