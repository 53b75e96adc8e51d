// Save Selected As on the real main window: a log of 100,000 contacts with half of its rows
// selected in the main log list, the command timed as the File menu runs it (reading the
// selection, writing the file, clearing the selection). Two shapes of selection: every other
// row (the most ranges a selection can have) and one block of rows. Beside them the floor from
// the same run: a bare SQLite query of as many rows, every column read.
// Run: build/release/bench/saveselected_bench [contacts [runs]]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shell/filetypes.h"
#include "app/mainwindow.h"
#include "bench_support.h"
#include "logstore/adifreader.h"
#include "logstore/adifwriter.h"
#include "logstore/logdb.h"
#include "logstore/sqlite_util.h"
#include "settings/globals.h"
#include "synthetic_log.h"

namespace {

// Answers the save dialog with one file and keeps the messages to itself.
class SavingDesktop : public Bench::ConsoleDesktop {
 public:
  QString target;
  QStringList messages;
  void message(const QString& text, Platform::Icon, const QString&) override { messages << text; }
  QString saveFile(const Platform::FileDialog&) override { return target; }
};

// Selects every other row of the list, or the first half as one block.
void selectHalf(QTableView* list, bool everyOther) {
  QAbstractItemModel* model = list->model();
  const int rows = model->rowCount();
  const int lastColumn = model->columnCount() - 1;
  QItemSelection selection;
  if (everyOther) {
    for (int r = 0; r < rows; r += 2)
      selection.select(model->index(r, 0), model->index(r, lastColumn));
  } else {
    selection.select(model->index(0, 0), model->index(rows / 2 - 1, lastColumn));
  }
  list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// The floor: one query reading every column of as many rows (every second key).
qint64 bareQuery() {
  LogStoreSql::Statement q(LogStoreSql::handle(Globals::G_Log_DB.db()),
                           "SELECT ROWID, * FROM Log_DB WHERE Log_DB_Key % 2 = 0");
  return Bench::readEveryColumn(q);
}

}  // namespace

int main(int argc, char** argv) {
  const int contacts = argc > 1 ? std::max(2, std::atoi(argv[1])) : 100000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

  SavingDesktop desktop;
  Bench::ProgramRun run(argc, argv, desktop);
  Main* w = run.startMainWindow();
  if (!w) return 1;
  QCoreApplication::processEvents();

  const QString source = run.home() + "/synthetic.adi";
  if (!Bench::writeSyntheticLog(source, contacts)) return 1;
  Globals::G_Log_File = source;
  Globals::G_Log_File_Name = QDir::toNativeSeparators(source);
  if (!Globals::InitializeLogDatabase() || !Globals::LoadLogFile(source, false)) return 2;
  QCoreApplication::processEvents();
  QTableView* list = w->Main_ListBox_LogBook;
  const qint64 selected = (list->model()->rowCount() + 1) / 2;
  std::printf("contacts: %d, selected: %lld\n", list->model()->rowCount(), selected);
  desktop.target = run.home() + "/selected.adi";
  const QByteArray count = "Record Count: " + QByteArray::number(selected) + "\n";

  QElapsedTimer t;
  std::vector<double> times;
  for (bool everyOther : {true, false}) {
    for (int r = 0; r < runs; ++r) {
      selectHalf(list, everyOther);
      QCoreApplication::processEvents();
      desktop.messages.clear();
      t.start();
      Globals::SaveSelectedAs();
      times.push_back(double(t.nsecsElapsed()) / 1e9);
      QFile written(desktop.target);
      if (desktop.messages != QStringList{QStringLiteral("File Save Complete.")} ||
          !written.open(QIODevice::ReadOnly) || !written.read(4096).contains(count) ||
          list->selectionModel()->hasSelection()) {
        std::fprintf(stderr, "the save did not complete: %s\n", qPrintable(desktop.messages.join(' ')));
        return 3;
      }
    }
    std::printf("save selected as, %s: %.3f s\n", everyOther ? "every other row" : "one block of rows",
                Bench::median(times));
    times.clear();
  }
  for (int r = 0; r < runs; ++r) {
    t.start();
    if (bareQuery() != selected) return 4;
    times.push_back(double(t.nsecsElapsed()) / 1e9);
  }
  std::printf("  floor, a bare query of as many rows: %.3f s\n", Bench::median(times));
  w->close();
  return 0;
}
