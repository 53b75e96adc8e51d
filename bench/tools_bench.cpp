// The tool windows at 100,000 contacts: a keystroke in the text search field while every row of
// the main log list is selected, a Find Next through every row in all eight columns without a
// match, and a score update while the SPC details window is open. Each figure is printed beside
// a floor from the same run: a bare SQLite query over the same rows.
// Run: build/release/bench/tools_bench [rows]

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/filetypes.h"
#include "app/loglist.h"
#include "app/mainwindow.h"
#include "bench_log.h"
#include "bench_support.h"
#include "rules/score.h"
#include "settings/globals.h"
#include "tools/spcdetails.h"
#include "tools/toolsfindwindow.h"

namespace {

constexpr int kRuns = 5;

// The median of `kRuns` timings of `work`, in milliseconds; `prepare` runs untimed before each.
double medianMs(const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> runs;
  QElapsedTimer t;
  for (int i = 0; i < kRuns; ++i) {
    prepare();
    t.start();
    work();
    runs.push_back(t.nsecsElapsed() / 1e6);
  }
  return Bench::median(runs);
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
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  Bench::useOwnHome(home.path());
  Bench::ConsoleDesktop desktop;
  Platform::setDesktop(&desktop);
  FileTypes::initialize();
  QApplication app(argc, argv);
  Main* w = Main::create();
  if (!w || w->startupEndedEarly()) return 1;
  w->resize(1200, 700);
  if (!Globals::InitializeLogDatabase() || !Bench::fillLog(rows)) {
    std::fprintf(stderr, "could not build the log\n");
    return 1;
  }
  Globals::G_Log_File_Name = "bench.adi";
  Globals::LoadListBoxFromLogDB();
  QCoreApplication::processEvents();
  QTableView* list = w->Main_ListBox_LogBook;

  ToolsFindWindow::showWindow();
  ToolsFindWindow* find = ToolsFindWindow::ifOpen();
  QCoreApplication::processEvents();

  // A keystroke in the search field with every row selected: the change deselects the list.
  const double keystroke = medianMs(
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
  const double countFloor =
      medianMs([] {}, [] { runQuery(QStringLiteral("SELECT COUNT(*) FROM Log_DB")); });

  // Find Next through every row in all eight columns, finding nothing.
  find->PB_Select_All_Action();
  const double findNext = medianMs([&] { find->TF_FindText->setText(QStringLiteral("zzqq")); },
                                   [&] { find->PB_FindNext_Action(); });
  const double scanFloor = medianMs([] {}, [] {
    QStringList terms, binds;
    for (const char* c : {"Log_CALL", "Log_NAME", "Log_MODE", "Log_ZORVA", "Log_QTH",
                          "Log_STATE", "Log_COUNTRY", "Log_COMMENT"}) {
      terms << QStringLiteral("instr(lower(%1), ?) > 0").arg(QLatin1String(c));
      binds << QStringLiteral("zzqq");
    }
    runQuery("SELECT Log_DB_Key FROM Log_DB WHERE " + terms.join(" OR "), binds);
  });

  // A score update with the SPC details window open, and the same update without it.
  const double scoreAlone = medianMs([] {}, [] {
    Globals::UpdateSprintStats();
    QCoreApplication::processEvents();
  });
  SPCDetails::showWindow();
  QCoreApplication::processEvents();
  const double score = medianMs([] {}, [] {
    Globals::UpdateSprintStats();
    QCoreApplication::processEvents();
  });
  const double distinctFloor = medianMs(
      [] {}, [] { runQuery(QStringLiteral("SELECT DISTINCT Log_SPC FROM Log_DB")); });

  std::printf("median of %d runs at %lld rows:\n", kRuns, Globals::G_Row_Count);
  std::printf("  keystroke in the search field, every row selected: %.1f ms (target 20; "
              "floor SELECT COUNT(*): %.1f ms)\n", keystroke, countFloor);
  std::printf("  Find Next through every row, eight columns, no match: %.1f ms (target 100; "
              "floor SQLite scan of the eight columns: %.1f ms)\n", findNext, scanFloor);
  std::printf("  score update with the SPC details window open: %.1f ms (target 50; "
              "floor SELECT DISTINCT Log_SPC: %.1f ms)\n", score, distinctFloor);
  std::printf("    the same update without the window: %.1f ms\n", scoreAlone);
  w->close();
  return 0;
}
