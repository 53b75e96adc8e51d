// The exports and reports at 100,000 contacts: the score-submission file, the pipe-separated and
// CSV exports, the special-event contact log of every row and the summary, the printout's lines
// and pages, and the whole log printed into a PDF file; beside them the floor, a bare SQLite read
// of the same rows, and the peak memory each adds.
// Run: build/release/bench/reports_bench [rows] [--no-pdf]

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "shell/filetypes.h"
#include "app/loglist.h"
#include "app/mainwindow.h"
#include "bench_support.h"
#include "logstore/logrows.h"
#include "logstore/sqlite_util.h"
#include "reports/anniversarywindows.h"
#include "reports/exports.h"
#include "reports/printout.h"
#include "reports/reportframe.h"
#include "settings/globals.h"

namespace {

// Answers every save dialog with the next file and every printer dialog with a PDF file.
class BenchDesktop : public Bench::ConsoleDesktop {
 public:
  QString saveAs, pdf;
  int messages = 0;
  void message(const QString& text, Platform::Icon icon, const QString& title) override {
    // The count goes up on every message because it is tested first. The first three are printed
    // whatever they say; after that "File Export Complete" is dropped, while other texts, such as
    // errors, still reach the console, cut to 200 characters.
    if (++messages <= 3 || text != QLatin1String("File Export Complete"))
      Bench::ConsoleDesktop::message(text.left(200), icon, title);
  }
  // Returns whatever path `saveAs` holds at that moment, so it has to be set before a report runs;
  // repeated runs get the same path.
  QString saveFile(const Platform::FileDialog&) override { return saveAs; }
  bool choosePrinter(QPrinter& printer, const QString&) override {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  }
};

// A floor: every row of `sql`, every column read as text.
void bareRead(const QByteArray& sql) {
  sqlite3* db = LogStoreSql::handle(Globals::G_Log_DB.db());
  LogStoreSql::Statement q(db, sql);
  qint64 bytes = 0;
  // A result other than SQLITE_ROW ends the loop, so a query that fails at once leaves the sum at
  // zero and shows up in the message below.
  while (q.step() == SQLITE_ROW)
    for (int c = 0; c < q.columnCount(); ++c) bytes += q.columnText(c).size();
  if (bytes == 0) std::fprintf(stderr, "the floor read nothing\n");
}

// `ms` is the median of the runs; `peakMb` is the whole peak, from which `report` takes the
// baseline away.
struct Result {
  double ms;
  double peakMb;
};

Result measure(const std::function<void()>& run, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    run();
    times.push_back(t.nsecsElapsed() / 1e6);
  }
  return {Bench::median(times), Bench::peakMegabytes()};
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  // The flag is looked for only as the second argument, so a row count has to come before it.
  const bool pdf = !(argc > 2 && QByteArray(argv[2]) == "--no-pdf");

  BenchDesktop desktop;
  Bench::ProgramRun run(argc, argv, desktop);
  Main* w = run.startMainWindow();
  if (!w || !Bench::openFilledLog(rows, run.home() + "/bench.adi")) return 1;
  Globals::G_My_Callsign = "K0OP";
  // The list has to be filled before `selectAll`, or there would be no rows to select for the
  // contact log; the events are then processed so that this work stays out of the timings.
  Globals::LoadListBoxFromLogDB();
  w->Main_ListBox_LogBook->selectAll();
  QCoreApplication::processEvents();
  const QString out = run.home() + "/out";
  QDir().mkpath(out);
  // Taken once the log is open and listed, so the differences printed later leave out the memory
  // of the window and its list.
  const double baseMb = Bench::peakMegabytes();
  std::printf("%d contacts; peak memory with the log open and listed: %.0f MB\n", rows, baseMb);

  constexpr int kRuns = 3;
  // The limit is only printed, never compared: a slow report does not change the exit code. The
  // floors pass 0 because they have no limit.
  const auto report = [&](const char* what, const Result& r, double limitMs) {
    std::printf("  %-44s %7.0f ms (limit %5.0f ms)   peak +%.0f MB\n", what, r.ms, limitMs,
                r.peakMb - baseMb);
  };

  report("floor: every column in date order", measure([] {
           bareRead("SELECT ROWID, * FROM Log_DB ORDER BY Log_QSO_DATE, Log_TIME_ON");
         }, kRuns), 0);
  report("floor: six columns in date order", measure([] {
           bareRead(LogDbGateway::logRowsQuery({"Log_TIME_ON", "Log_BAND", "Log_CALL", "Log_STATE",
                                              "Log_COUNTRY", "Log_ZORVA"}));
         }, kRuns), 0);
  // No ORDER BY here, so the gap to the first floor shows roughly what putting the rows in date
  // order costs.
  report("floor: every column in table order", measure([] {
           bareRead("SELECT * FROM Log_DB");
         }, kRuns), 0);
  desktop.saveAs = out + "/bench-ScorePost.txt";
  report("score-submission file", measure(Reports::createScorePostReport, kRuns), 1000);
  desktop.saveAs = out + "/bench-PipeDelimited.txt";
  report("pipe-separated export", measure(Reports::exportLogToText, kRuns), 1000);
  desktop.saveAs = out + "/bench-Excel-Format.csv";
  report("CSV export", measure(Reports::exportLogToCSV, kRuns), 1000);

  // The special-event windows' create buttons, every row selected for the contact log.
  const auto press = [&](AnniversaryWindow* win, QPushButton* button, const QString& file) {
    // The window, button and file name are copied into the returned function, but the desktop is
    // held by reference, because the path must be set on the very object that answers the dialog.
    // Filling in the fields is part of the measured time.
    return [=, &desktop] {
      desktop.saveAs = file;
      win->PU_QZ_Call()->setCurrentIndex(3);
      win->TF_Op_Call()->setText("K0OP");
      win->TF_Op_Name()->setText("Pat Smith");
      win->TF_Sta_Loc()->setText("Springfield, IL");
      button->click();
    };
  };
  {
    AnniversaryQSOLogGenerator* log = AnniversaryQSOLogGenerator::open();
    // With the attribute left on, a close would delete the window while later runs and the row
    // count below still use it; the explicit delete takes over that job.
    log->setAttribute(Qt::WA_DeleteOnClose, false);  // measured more than once
    report("special-event contact log, every row",
           measure(press(log, log->PB_Create_Log(), out + "/Q1Z-3_K0OP_log.txt"), kRuns), 1000);
    std::printf("    (%lld rows selected)\n", static_cast<long long>(log->SelectedRows.size()));
    delete log;
  }
  {
    AnniversarySummaryReport* summary = AnniversarySummaryReport::open();
    summary->setAttribute(Qt::WA_DeleteOnClose, false);
    report("special-event summary",
           measure(press(summary, summary->PB_Create_Report(), out + "/Q1Z-3_K0OP_summary.txt"),
                   kRuns),
           500);
    delete summary;
  }

  // Declared outside the lambda so that the last run's page count is still there to print; the
  // lines are read afresh in each run.
  qsizetype pages = 0;
  report("printout lines and pages", measure([&] {
           QStringList lines;
           QString error;
           LogPrintout::readContactLines(lines, error);
           pages = LogPrintout::paginate(lines.size(), 80).size();
         }, kRuns),
         500);
  std::printf("    (%lld pages at 80 lines a page)\n", static_cast<long long>(pages));
  if (pdf) {
    desktop.pdf = out + "/log.pdf";
    // Printed once only, so the median is that single time.
    report("the log printed into a PDF file", measure(LogPrintout::printLog, 1), 20000);
    std::printf("    (%.1f MB of PDF)\n", QFileInfo(desktop.pdf).size() / 1e6);
  }
  std::printf("peak memory: %.0f MB, %.0f MB above the log open and listed (limit 150 MB)\n",
              Bench::peakMegabytes(), Bench::peakMegabytes() - baseMb);
  w->close();
  return 0;
}
