// The edit window on a log of 100,000 contacts: opening it with its list of earlier contacts, a
// rebuild of that list, the save's write and the whole save, and one question of the "Edit
// Row(s)" walk with 1,000 rows selected. Each figure is printed beside a floor from the same run:
// the bare SQLite work the step cannot do without.
// Run: build/release/bench/edit_bench [rows]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include "shell/filetypes.h"
#include "logstore/logannouncer.h"
#include "app/loglist.h"
#include "app/mainwindow.h"
#include "bench_support.h"
#include "edit/editrows.h"
#include "edit/logedit.h"
#include "contactdata/showncontact.h"
#include "logstore/backupworker.h"
#include "logstore/logdbgateway.h"
#include "logstore/logwindow.h"
#include "settings/globals.h"

namespace {

constexpr int kRuns = 7;

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// The console desktop, whose walk questions are all answered alike: with no button at all (the
// rows stay selected), or with "Skip" (the selection is cleared and made again for the next).
class WalkDesktop : public Bench::ConsoleDesktop {
 public:
  int questions = 0;
  int answer = -1;
  int custom(const Platform::CustomDialog&) override {
    ++questions;
    return answer;
  }
};

// Steps a prepared query to its end; the number of rows.
int stepAll(QSqlQuery& q) {
  int n = 0;
  q.exec();
  while (q.next()) ++n;
  q.finish();
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;

  WalkDesktop desktop;
  Bench::ProgramRun run(argc, argv, desktop);
  Edit::registerEditWindow();
  Main* w = run.startMainWindow();
  if (!w) return 1;
  if (!Globals::InitializeLogDatabase() || !Bench::fillLog(rows)) {
    std::fprintf(stderr, "could not build the log\n");
    return 1;
  }
  Globals::G_Log_DB_DB_Key = rows;
  Globals::G_Log_File_Name = "bench.adi";
  Globals::LoadListBoxFromLogDB();
  QCoreApplication::processEvents();
  QSqlDatabase db = Globals::G_Log_DB.db();

  // The contact edited: one in the middle of the log, and its call.
  qint64 key = rows / 2;
  QString call;
  {
    QSqlQuery q(db);
    q.prepare("SELECT Log_CALL FROM Log_DB WHERE Log_DB_Key = ?");
    q.addBindValue(key);
    if (q.exec() && q.next()) call = q.value(0).toString();
  }

  // ---- Opening with the list, and a rebuild of the list ----------------------------------------
  std::vector<double> open, openFloor, list, listFloor;
  QSqlQuery byKey(db), byCall(db);
  byKey.prepare("SELECT * FROM Log_DB WHERE Log_DB_Key = ?");
  byCall.prepare("SELECT Log_DB_Key, Log_QSO_DATE, Log_TIME_ON, Log_CALL, Log_ZORVA, Log_BAND "
                 "FROM Log_DB WHERE Log_CALL LIKE ? ORDER BY Log_QSO_DATE DESC, Log_TIME_ON DESC");
  int listed = 0;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer t;
    t.start();
    byKey.addBindValue(key);
    stepAll(byKey);
    byCall.addBindValue(call + "%");
    listed = stepAll(byCall);
    openFloor.push_back(ms(t));

    t.restart();
    byCall.addBindValue(call + "%");
    stepAll(byCall);
    listFloor.push_back(ms(t));

    Globals::G_Edit_Row_DB_Key = key;
    t.restart();
    LogEdit* e = LogEdit::open();
    e->show();
    QCoreApplication::processEvents();
    open.push_back(ms(t));

    t.restart();
    e->ListMatchingLogEntries(call, "40M");
    QCoreApplication::processEvents();
    list.push_back(ms(t));
    e->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // ---- Saving --------------------------------------------------------------------------------
  std::vector<double> write, writeFloor, save, refill;
  for (int run = 0; run < kRuns; ++run) {
    // The bare write: the same insert and delete in one transaction.
    const qint64 scratch = Globals::G_Log_DB_DB_Key + 1000000;
    QElapsedTimer t;
    t.start();
    db.transaction();
    QSqlQuery ins(db), del(db);
    ins.prepare("INSERT INTO Log_DB ( Log_DB_Key, Log_CALL, Log_QSO_DATE, Log_TIME_ON ) "
                "VALUES ( ?, 'K0FLOOR', '20261210', '120000' )");
    ins.addBindValue(scratch);
    ins.exec();
    del.prepare("DELETE FROM Log_DB WHERE Log_DB_Key = ?");
    del.addBindValue(scratch);
    del.exec();
    db.commit();
    writeFloor.push_back(ms(t));

    // The save's write through the gateway, on a copy of the contact.
    Globals::G_Edit_Row_DB_Key = key;
    LogEdit* e = LogEdit::open();
    const LogDbGateway::Contact row = ContactForm::storedContact(
        ContactForm::showContact([&] {
          QList<LogDbGateway::Contact> c;
          LogDbGateway::readContacts(key, &c);
          return c.value(0);
        }()),
        Globals::G_Log_DB_DB_Key);
    // Only the write: the followers of the change (the list and the score) are held back; the
    // whole save below has them.
    {
      const QSignalBlocker quiet(&LogAnnouncer::instance());
      t.restart();
      LogDbGateway::replaceContact(key, row);
      write.push_back(ms(t));
    }
    key = Globals::G_Log_DB_DB_Key++;
    e->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The whole save, from the press to the closed window, beside the list refill alone.
    Globals::WaitForBackup();
    t.restart();
    Globals::LoadListBoxFromLogDB();
    QCoreApplication::processEvents();
    refill.push_back(ms(t));

    Globals::G_Edit_Row_DB_Key = key;
    e = LogEdit::open();
    e->show();
    QCoreApplication::processEvents();
    t.restart();
    e->LogEdit_PushButton_Save_Changes_Action();
    QCoreApplication::processEvents();
    save.push_back(ms(t));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    key = Globals::G_Edit_Row_DB_Key;
    Globals::WaitForBackup();
  }

  // ---- One walk question with 1,000 rows selected --------------------------------------------
  // Each figure is the walk's time over its 1,000 questions, per question.
  std::vector<double> question, skipped, questionFloor;
  constexpr int kSelected = 1000;
  QList<qint64> chosen;
  for (int i = 0; i < kSelected; ++i) chosen << qint64(i) * (rows / kSelected);
  for (int run = 0; run < 3; ++run) {
    // Floor: one pass over the list reading every row's key.
    QElapsedTimer t;
    t.start();
    qint64 sum = 0;
    const qint64 n = Globals::LogWindowCalls::rowCount();
    for (qint64 r = 0; r < n; ++r) sum += Globals::LogWindowCalls::rowKey(r);
    questionFloor.push_back(ms(t));
    if (sum == -1) std::printf("\n");

    for (int answer : {-1, 1}) {
      w->Main_ListBox_LogBook->clearSelection();
      Globals::LogWindowCalls::selectRows(chosen);
      desktop.questions = 0;
      desktop.answer = answer;
      t.restart();
      Edit::EditSelectedRows();
      (answer < 0 ? question : skipped).push_back(ms(t) / std::max(1, desktop.questions));
    }
  }

  std::printf("edit window, median of %d runs, %d contacts, %d listed for %s:\n", kRuns, rows,
              listed, qPrintable(call));
  std::printf("  open with its list:      %6.1f ms  (floor, the contact and list queries: %.1f ms)\n",
              Bench::median(open), Bench::median(openFloor));
  std::printf("  list rebuild:            %6.1f ms  (floor, the list query: %.1f ms)\n",
              Bench::median(list), Bench::median(listFloor));
  std::printf("  the save's write:        %6.1f ms  (floor, a bare insert and delete: %.1f ms)\n",
              Bench::median(write), Bench::median(writeFloor));
  std::printf("  whole save:              %6.1f ms  (the list refill alone: %.1f ms)\n",
              Bench::median(save), Bench::median(refill));
  std::printf("  walk question, %d rows:  %6.1f ms, after Skip %.1f ms  (floor, one pass reading "
              "the list's keys: %.1f ms)\n",
              kSelected, Bench::median(question), Bench::median(skipped),
              Bench::median(questionFloor));
  Globals::G_Log_DB_Changed = false;
  w->close();
  return 0;
}
