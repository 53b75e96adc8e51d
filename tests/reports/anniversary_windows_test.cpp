// The two special-event windows, opened from the Tools menu and typed into as the user does:
// their form, the station information file, the contact log and the summary report.

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "platform/modal.h"
#include "reports_fixture.h"
#include "support/disk_full.h"

using namespace ReportsTesting;

namespace {

// A window deleted through deleteLater() stays alive until its DeferredDelete event is delivered,
// and a plain processEvents() call does not promise that here. Sending those events by type
// destroys closed windows now, so an ifOpen() check that follows sees the settled state, both
// where a window should be gone and where it should have stayed.
void flushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// Compared as a one-element message list, so a second message or a changed word fails the check.
const QString kFillIn = "Please fill in ALL Requested Fields and try again";

}  // namespace

// Fields, menus and files are driven through the base fixture; what is added here is the pair of
// windows and a table that lets one test body run over both.
class AnniversaryTest : public ReportsTest {
 protected:
  // Both windows read and write this same file, which is why facts saved by one turn up in the
  // other.
  QString infoFile() const { return folder + "/AnniversaryInfo.txt"; }

  // Goes through the Tools menu and then asks ifOpen(), so a menu entry that opens nothing yields
  // null instead of a stale pointer. If the window is already open, the same one comes back with
  // its typing.
  AnniversaryQSOLogGenerator* openLogWindow() {
    choose(w->ToolsCreataQZQSOReport());
    return AnniversaryQSOLogGenerator::ifOpen();
  }
  AnniversarySummaryReport* openSummaryWindow() {
    choose(w->ToolsCreateQZSummaryReport());
    return AnniversarySummaryReport::ifOpen();
  }

  // Chooses the event call and types the three fields.
  static void fillIn(AnniversaryWindow* win, const QString& call, const QString& op,
                     const QString& name, const QString& location) {
    // findText() gives -1 for a call that is not in the list, and setCurrentIndex(-1) then leaves
    // the popup without a choice, which the windows treat as an empty field.
    win->PU_QZ_Call()->setCurrentIndex(win->PU_QZ_Call()->findText(call));
    // The first element spells out std::pair so that the type of the list can be deduced; the bare
    // braces after it convert to that type.
    for (auto [field, text] : {std::pair{win->TF_Op_Call(), op}, {win->TF_Op_Name(), name},
                               {win->TF_Sta_Loc(), location}}) {
      // The fields may be prefilled from the information file, and keyClicks() would add to that
      // text. Typing by key, rather than setText(), also lets the operator call be upper-cased as
      // for a user.
      field->clear();
      QTest::keyClicks(field, text);
    }
  }

  // Both windows, for the cases they share.
  struct Kind {
    // Labels failures, and also serves as a file name and as the switch between the two expected
    // texts in the line-end test, so the value "log" matters.
    const char* name;
    // Holds the fixture's this pointer, so a Kind must not outlive the test that made it.
    std::function<AnniversaryWindow*()> open;
    // Looks without opening: null once the window has been destroyed.
    std::function<AnniversaryWindow*()> ifOpen;
    // Must be given a window of its own kind, because the cast inside is unchecked.
    std::function<QPushButton*(AnniversaryWindow*)> button;
    // The prefix that error messages of this kind start with.
    QString caller;  // the report routine
    QString ending;
  };
  // The order is log first, summary second. The first test pairs its expected texts with this list
  // by index, so a change of order here needs the same change there.
  QList<Kind> kinds() {
    return {{"log", [this] { return openLogWindow(); },
             [] { return AnniversaryQSOLogGenerator::ifOpen(); },
             [](AnniversaryWindow* x) {
               return static_cast<AnniversaryQSOLogGenerator*>(x)->PB_Create_Log();
             },
             "AnniversaryQSOLogGenerator.CreateQSOReport", "_log.txt"},
            {"summary", [this] { return openSummaryWindow(); },
             [] { return AnniversarySummaryReport::ifOpen(); },
             [](AnniversaryWindow* x) {
               return static_cast<AnniversarySummaryReport*>(x)->PB_Create_Report();
             },
             "AnniversarySummaryReport.CreateSummaryReport", "_summary.txt"}};
  }
};

TEST_F(AnniversaryTest, WindowsOpenEmptyFixedCentredAndOnlyOnce) {
  struct Texts {
    QString title, heading, button;
  };
  // Entry k belongs to kinds()[k].
  const QList<Texts> texts = {
      {"ZORVA Anniversary QSO Log Generator",
       "ZORVA Anniversary QSO Log Generator. Fill In the Information below.", "Create Log"},
      {"ZORVA Anniversary Summary Report Generator", "ZORVA Anniversary Summary Report Generator.",
       "Create Report"}};
  const QList<Kind> all = kinds();
  for (int k = 0; k < all.size(); ++k) {
    SCOPED_TRACE(all[k].name);
    AnniversaryWindow* win = all[k].open();
    ASSERT_TRUE(win);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->windowTitle(), texts[k].title);
    EXPECT_EQ(win->Label9()->text(), texts[k].heading);
    EXPECT_EQ(all[k].button(win)->text(), texts[k].button);
    EXPECT_TRUE(all[k].button(win)->font().bold());
    EXPECT_EQ(win->size(), QSize(500, 300));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(win->minimumSize(), QSize(500, 300));
    EXPECT_EQ(win->maximumSize(), QSize(500, 300));
    EXPECT_FALSE(win->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(win->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(win->isModal());
    EXPECT_TRUE(Testing::centredOver(win, Testing::screenArea()));
    EXPECT_TRUE(Testing::standsOnScreen(win));

    QComboBox* calls = win->PU_QZ_Call();
    ASSERT_EQ(calls->count(), 14);
    EXPECT_EQ(calls->itemText(0), "Q1Z/0");
    EXPECT_EQ(calls->itemText(13), "Q1Z/KP4");
    // No call is preselected: index -1 goes with an empty text, so the user has to make a choice
    // before a report can be created.
    EXPECT_EQ(calls->currentIndex(), -1);
    EXPECT_EQ(calls->currentText(), "");
    for (QLineEdit* f : {win->TF_Op_Call(), win->TF_Op_Name(), win->TF_Sta_Loc()})
      EXPECT_EQ(f->text(), "");

    // The operator call is upper-cased as typed; a second Tools choice keeps the typing.
    QTest::keyClicks(win->TF_Op_Call(), "k0op/p");
    EXPECT_EQ(win->TF_Op_Call()->text(), "K0OP/P");
    QTest::keyClicks(win->TF_Op_Name(), "Pat");
    // The same pointer proves that the existing window was brought back, not a second one made.
    EXPECT_EQ(all[k].open(), win);
    EXPECT_EQ(win->TF_Op_Call()->text(), "K0OP/P");
    EXPECT_EQ(win->TF_Op_Name()->text(), "Pat");
  }
  // Both may be open at once; nothing was shown.
  EXPECT_TRUE(AnniversaryQSOLogGenerator::ifOpen());
  EXPECT_TRUE(AnniversarySummaryReport::ifOpen());
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

TEST_F(AnniversaryTest, AWindowClosedWhileTheEditWindowWaitsOpensAgainAsANewWindowThatStays) {
  // The edit window waits in a loop of its own while it is open; a window closed meanwhile is
  // kept until that loop ends. Chosen again from the Tools menu meanwhile, the window opens anew,
  // and the end of the wait takes only the closed one away.
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    // A QPointer turns null when its window is destroyed, so the checks below can tell a kept
    // window from a deleted one without touching freed memory.
    QPointer<AnniversaryWindow> old = k.open();
    ASSERT_TRUE(old);
    QPointer<AnniversaryWindow> reopened;
    bool oldKept = false;
    QEventLoop loop;
    // The zero timer fires only once the loop runs, so the close happens inside the wait and not
    // before it.
    QTimer::singleShot(0, &loop, [&] { EXPECT_TRUE(Testing::closeFromWindowManager(old)); });
    // Once the close's deletion has had its turn in the loop (or the window is gone), the user
    // chooses the window again.
    QTimer turns;
    int turn = 0;
    QObject::connect(&turns, &QTimer::timeout, &loop, [&] {
      // Keeps waiting while the old window is alive and not yet held. The counter is a way out:
      // ticks 1 to 999 return, tick 1000 goes on, so a window that is never held leads to failed
      // checks rather than an endless loop.
      if (old && !Platform::isHeldForDeletion(old) && ++turn < 1000) return;
      turns.stop();
      // Recorded inside the loop, because the old window may go as soon as the wait ends.
      oldKept = !old.isNull();
      reopened = k.open();
      loop.quit();
    });
    turns.start(1);
    Platform::execLoop(loop);

    EXPECT_TRUE(oldKept);
    ASSERT_TRUE(reopened);
    EXPECT_NE(reopened.data(), old.data());
    Testing::settle();
    EXPECT_FALSE(old);
    // Checked again after settle(): had the clean-up taken the new window as well, this stops the
    // test before the pointer is used.
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->isVisible());
    // The old window's destruction must not clear or replace the record of the open window, which
    // by then belongs to the new one.
    EXPECT_EQ(k.ifOpen(), reopened.data());
    reopened->close();
    flushDeletes();
    EXPECT_EQ(k.ifOpen(), nullptr);
  }
}

TEST_F(AnniversaryTest, ReturnCreatesTheContactLogOfTheSelectedRows) {
  AnniversaryQSOLogGenerator* win = openLogWindow();
  ASSERT_TRUE(win);
  // The call is typed in lower case, yet the file name and the report carry K0OP.
  fillIn(win, "Q1Z/3", "k0op", "Pat Smith", "Springfield, IL");
  for (int row : {0, 2, 4}) w->setLogListRowSelected(row, true);
  // The slash of "Q1Z/3" cannot stand in a file name and becomes a hyphen: Q1Z-3.
  const QString target = out + "/Q1Z-3_K0OP_log.txt";
  // The answer has to be in place before the key press, since the save dialog comes up while the
  // press is handled.
  Testing::desktop().answerSaveFile(target);
  QTest::keyClick(win->TF_Sta_Loc(), Qt::Key_Return);

  EXPECT_EQ(readFile(target), golden("reports-event-log.txt"));
  EXPECT_EQ(readFile(infoFile()), golden("reports-anniversary-info.txt"));
  // These are log keys, not row numbers: rows 0, 2 and 4 of the list show the contacts with keys
  // 1, 2 and 5.
  EXPECT_EQ(win->SelectedRows, QStringList({"1", "2", "5"}));
  const auto dialogs = Testing::desktop().ofKind(Testing::Shown::SaveFile);
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_EQ(dialogs[0].file.title, "Create Anniversary Log Text File");
  EXPECT_EQ(dialogs[0].file.buttonCaption, "Create File");
  EXPECT_EQ(dialogs[0].file.filter, FileTypes::Text()->filter());
  EXPECT_EQ(dialogs[0].file.folder, folder);
  EXPECT_EQ(dialogs[0].file.suggestedName, "Q1Z-3_K0OP_log.txt");
  const auto launches = Testing::desktop().ofKind(Testing::Shown::Launch);
  ASSERT_EQ(launches.size(), 1);
  EXPECT_EQ(launches[0].text, target);
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  // A successful report closes its window, but the object goes only with its deferred deletion,
  // hence the flush before the check.
  flushDeletes();
  EXPECT_FALSE(AnniversaryQSOLogGenerator::ifOpen());
}

TEST_F(AnniversaryTest, ContactLogSkipsAKeyWithoutARow) {
  AnniversaryQSOLogGenerator* win = openLogWindow();
  fillIn(win, "Q1Z/3", "K0OP", "Pat Smith", "Springfield, IL");
  for (int row : {0, 2, 4}) w->setLogListRowSelected(row, true);
  // The list and the log out of step: the second selected contact is gone from the log.
  ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db()).exec("DELETE FROM Log_DB WHERE Log_DB_Key = 2"));
  Testing::desktop().answerSaveFile(out + "/typed");  // no ending: ".txt" is added
  QTest::mouseClick(win->PB_Create_Log(), Qt::LeftButton);
  QStringList expected = QString::fromUtf8(golden("reports-event-log.txt")).split('\n');
  // Index 9 is the tenth line of the full report, the one for key 2. Removing it whole means that
  // the missing contact leaves no blank line behind and the contacts around it are still written.
  expected.removeAt(9);
  EXPECT_EQ(QString::fromUtf8(readFile(out + "/typed.txt")), expected.join('\n'));
}

TEST_F(AnniversaryTest, SummaryCoversTheWholeLogWhateverIsSelected) {
  AnniversarySummaryReport* win = openSummaryWindow();
  ASSERT_TRUE(win);
  fillIn(win, "Q1Z/3", "K0OP", "Pat Smith", "Springfield, IL");
  // One selected row would shorten the report if the summary looked at the selection; the result
  // must still equal the one for the full log.
  w->setLogListRowSelected(1, true);
  const QString target = out + "/Q1Z-3_K0OP_summary.txt";
  Testing::desktop().answerSaveFile(target);
  // Enter, the keypad key, has to work like Return.
  QTest::keyClick(win->TF_Op_Call(), Qt::Key_Enter);

  EXPECT_EQ(readFile(target), golden("reports-summary.txt"));
  EXPECT_EQ(readFile(infoFile()), golden("reports-anniversary-info.txt"));
  const auto dialogs = Testing::desktop().ofKind(Testing::Shown::SaveFile);
  ASSERT_EQ(dialogs.size(), 1);
  // The summary's save dialog has the same title as the contact log's; only the suggested name
  // tells them apart.
  EXPECT_EQ(dialogs[0].file.title, "Create Anniversary Log Text File");
  EXPECT_EQ(dialogs[0].file.suggestedName, "Q1Z-3_K0OP_summary.txt");
  EXPECT_EQ(Testing::desktop().ofKind(Testing::Shown::Launch).size(), 1);
  flushDeletes();
  EXPECT_FALSE(AnniversarySummaryReport::ifOpen());
}

// In the summary a DX contact that carries a state of its own country counts as DX; the United
// States and Canada count as themselves under the names other loggers give them ("USA", LoTW's
// "UNITED STATES OF AMERICA"), and a contact of theirs without a state under the state its SPC
// names, as the score counts it: they are never DX.
TEST_F(AnniversaryTest, SummaryCountsTheUnitedStatesByAnyCommonNameAndNeverAsDx) {
  QSqlQuery q(Globals::G_Log_DB.db());
  // A state next to a foreign country: NSW must not be counted among the US states, so this
  // contact adds Australia to the DX list.
  ASSERT_TRUE(q.exec("UPDATE Log_DB SET Log_STATE = 'NSW', Log_COUNTRY = 'Australia' "
                     "WHERE Log_CALL = 'K9ZZ'"));
  ASSERT_TRUE(q.exec("UPDATE Log_DB SET Log_STATE = 'TX', Log_COUNTRY = 'USA' "
                     "WHERE Log_CALL = 'N2CC'"));
  ASSERT_TRUE(q.exec("UPDATE Log_DB SET Log_STATE = 'NJ', Log_COUNTRY = 'UNITED STATES OF "
                     "AMERICA' WHERE Log_CALL = 'K2BB'"));
  // With no state stored, the contact falls back on its SPC, which puts ME in the list of states.
  // This row has NULL and the Canadian one below an empty string, so both forms of a missing state
  // are covered.
  ASSERT_TRUE(q.exec("UPDATE Log_DB SET Log_STATE = NULL, Log_COUNTRY = 'U.S.A.', "
                     "Log_SPC = 'ME' WHERE Log_CALL = 'W1AW'"));
  ASSERT_TRUE(q.exec("UPDATE Log_DB SET Log_STATE = '', Log_COUNTRY = 'CANADA' "
                     "WHERE Log_CALL = 'VE3XY'"));
  AnniversarySummaryReport* win = openSummaryWindow();
  ASSERT_TRUE(win);
  fillIn(win, "Q1Z/3", "K0OP", "Pat Smith", "Springfield, IL");
  const QString target = out + "/summary.txt";
  Testing::desktop().answerSaveFile(target);
  QTest::mouseClick(win->PB_Create_Report(), Qt::LeftButton);

  const QStringList lines = QString::fromUtf8(readFile(target)).split('\n');
  // Found by its text, so the lines above the totals do not matter here. If the count is wrong the
  // index is -1, and the next check prints the whole report.
  const qsizetype first = lines.indexOf("2. Total number of US States worked = 3");
  ASSERT_GE(first, 0) << readFile(target).toStdString();
  // Twelve lines are six facts, each followed by a blank line. The names stand in alphabetical
  // order with a space after each, the last one included.
  EXPECT_EQ(lines.mid(first, 12),
            QStringList({"2. Total number of US States worked = 3", "",
                         "3. Total number of VE Provinces worked = 1", "",
                         "4. Total number of DX worked = 2", "",
                         "5. US States worked: ME NJ TX ", "",
                         "6. Canadian Provinces worked: ON ", "",
                         "7. DX Countries worked: Australia Germany ", ""}));
}

// Values pasted with a line end into the station fields, and a stored call holding one, leave
// the station information file, the contact log and the summary with one line per fact and
// per contact.
TEST_F(AnniversaryTest, PastedOrStoredLineEndsBreakNoLineOfTheEventFiles) {
  QSqlQuery q(Globals::G_Log_DB.db());
  // char(10) is a line feed and char(13) a carriage return. The altered country matches no name of
  // the United States, so the contact counts as DX and "Ger many" sorts before "Germany", a space
  // coming before letters.
  ASSERT_TRUE(q.exec("UPDATE Log_DB SET Log_CALL = 'W1' || char(10) || 'AW', "
                     "Log_COUNTRY = 'Ger' || char(13) || 'many' WHERE Log_CALL = 'W1AW'"));
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    Testing::desktop().clear();
    AnniversaryWindow* win = k.open();
    ASSERT_TRUE(win);
    fillIn(win, "Q1Z/3", "K0OP", "Pat", "");
    for (auto [field, text] : {std::pair{win->TF_Op_Name(), QString("Pat\nSmith")},
                               {win->TF_Sta_Loc(), QString("Springfield,\r\nIL")}}) {
      QGuiApplication::clipboard()->setText(text);
      field->selectAll();
      // Pasted with the keyboard over the selected text, because typed keys could not bring a line
      // end into the field.
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    w->setLogListRowSelected(0, true);  // W1AW
    const QString target = out + "/" + k.name + ".txt";
    Testing::desktop().answerSaveFile(target);
    QTest::mouseClick(k.button(win), Qt::LeftButton);
    flushDeletes();

    const QString text = QString::fromUtf8(readFile(target));
    EXPECT_FALSE(text.contains('\r'));
    // Each line-end character becomes one space: "\n" gives the single space in "Pat Smith", while
    // "\r\n" gives two after "Springfield,".
    EXPECT_TRUE(text.contains("\nOPERATOR NAME: Pat Smith\nLOCATION: Springfield,  IL\n"))
        << text.toStdString();
    if (QString(k.name) == "log")
      EXPECT_TRUE(text.endsWith("\nW1 AW     2026-12-14     01:00     40M       599\n"))
          << text.toStdString();
    else
      EXPECT_TRUE(text.contains("\n7. DX Countries worked: Ger many Germany \n")) << text.toStdString();
    EXPECT_EQ(readFile(infoFile()),
              "ZORVA Anniversary Event Information\n\nQZ Call: Q1Z/3\nOp Call: K0OP\n"
              "Op Name: Pat Smith\nStation Location: Springfield,  IL\n");
  }
}

TEST_F(AnniversaryTest, InformationFilePrefillsEitherWindow) {
  // The lines probe the parser: "OP CALL" is accepted in capitals, the blank after "Hiram" is
  // dropped, only the first colon separates name from value so "Newington: CT" stays whole, and of
  // the two QZ Call lines the later one shows in the popup.
  writeFile(infoFile(), "qz call: q1z/kh6\nOP CALL: W1AW\n Op Name: skipped\nOp Name: Hiram \n"
                        "Station Location: Newington: CT\nQZ Call: Q1Z/KL7\n");
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    AnniversaryWindow* win = k.open();
    EXPECT_EQ(win->PU_QZ_Call()->currentText(), "Q1Z/KL7");
    EXPECT_EQ(win->TF_Op_Call()->text(), "W1AW");
    EXPECT_EQ(win->TF_Op_Name()->text(), "Hiram");
    EXPECT_EQ(win->TF_Sta_Loc()->text(), "Newington: CT");
  }
  // A file written by one window fills the other when that one is next opened.
  AnniversaryQSOLogGenerator* log = AnniversaryQSOLogGenerator::ifOpen();
  fillIn(log, "Q1Z/9", "N0CALL", "Ann Other", "Town");
  // No selection: refused after the file is written.
  QTest::mouseClick(log->PB_Create_Log(), Qt::LeftButton);
  // The refusal comes after the save, so the new facts are on disk although no log was created;
  // the rest of the test depends on that.
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList({"No QSOs have been selected (Highlighted) in the Log List Box\nTry again."}));
  EXPECT_TRUE(AnniversaryQSOLogGenerator::ifOpen());
  // An open window keeps its typing when chosen again and would not show the new file. It has to
  // be closed and destroyed first, so that the next choice builds a window that reads the file.
  AnniversarySummaryReport::ifOpen()->close();
  flushDeletes();
  AnniversaryWindow* summary = openSummaryWindow();
  EXPECT_EQ(summary->PU_QZ_Call()->currentText(), "Q1Z/9");
  EXPECT_EQ(summary->TF_Op_Call()->text(), "N0CALL");
  EXPECT_EQ(summary->TF_Op_Name()->text(), "Ann Other");
  EXPECT_EQ(summary->TF_Sta_Loc()->text(), "Town");
}

TEST_F(AnniversaryTest, AnEmptyFieldRefusesAndLeavesTheFileAlone) {
  // Q1Z/KP9 is not among the offered calls, and the name and location are absent, so the operator
  // call is the only field that starts filled in.
  writeFile(infoFile(), "QZ Call: Q1Z/KP9\nOp Call: K0OP\n");
  const QByteArray before = readFile(infoFile());
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    AnniversaryWindow* win = k.open();
    // A call not in the list selects nothing: the popup counts as empty.
    EXPECT_EQ(win->PU_QZ_Call()->currentIndex(), -1);
    // With this blank accepted, the unselected event call is the one thing left that can cause the
    // refusal.
    QTest::keyClicks(win->TF_Op_Name(), " ");  // blanks count as filled in
    QTest::keyClicks(win->TF_Sta_Loc(), "Here");
    Testing::desktop().clear();
    QTest::keyClick(win->TF_Op_Name(), Qt::Key_Return);
    EXPECT_EQ(Testing::desktop().messages(), QStringList({kFillIn}));
    // The fields are checked before the file is written, so a refused form never replaces good
    // facts with incomplete ones.
    EXPECT_EQ(readFile(infoFile()), before);

    // The second round turns the case around: a call is chosen and the operator call is empty,
    // which shows that the popup and the text field are each checked.
    win->PU_QZ_Call()->setCurrentIndex(0);
    win->TF_Op_Call()->clear();
    Testing::desktop().clear();
    QTest::mouseClick(k.button(win), Qt::LeftButton);
    EXPECT_EQ(Testing::desktop().messages(), QStringList({kFillIn}));
    EXPECT_EQ(readFile(infoFile()), before);
    EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::SaveFile).isEmpty());
    EXPECT_EQ(k.ifOpen(), win);
  }
}

TEST_F(AnniversaryTest, ReportsRefuseWithoutALogAfterKeepingTheStationFacts) {
  // Closed before the window is opened: the window itself needs no log, only its report does.
  closeLog();
  AnniversarySummaryReport* summary = openSummaryWindow();
  fillIn(summary, "Q1Z/3", "K0OP", "Pat Smith", "Springfield, IL");
  QTest::mouseClick(summary->PB_Create_Report(), Qt::LeftButton);
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList({"AnniversarySummaryReport.CreateSummaryReport: There is No Log File "
                         "Currently Open"}));
  // The facts are saved before the log is looked for, so the user need not type them again after
  // opening one.
  EXPECT_EQ(readFile(infoFile()), golden("reports-anniversary-info.txt"));
  EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::SaveFile).isEmpty());
  EXPECT_TRUE(AnniversarySummaryReport::ifOpen());
}

TEST_F(AnniversaryTest, UnreadableInformationFileOpensEmptyAndAFailedWriteStopsNoReport) {
  // A folder at this path makes both the reading and the writing of the file fail.
  QDir().mkpath(infoFile());  // a folder where the file should be
  AnniversarySummaryReport* win = openSummaryWindow();
  ASSERT_TRUE(win);
  EXPECT_EQ(win->TF_Op_Call()->text(), "");
  fillIn(win, "Q1Z/3", "K0OP", "Pat Smith", "Springfield, IL");
  const QString target = out + "/summary.txt";
  Testing::desktop().answerSaveFile(target);
  QTest::mouseClick(win->PB_Create_Report(), Qt::LeftButton);
  const QStringList m = Testing::desktop().messages();
  // A single message for the whole test: the failed read at opening was silent, and only the
  // failed write is reported.
  ASSERT_EQ(m.size(), 1);
  EXPECT_TRUE(m[0].startsWith("AnniversarySummaryReport.SaveAnniversaryInfo: File Write Error: "))
      << m[0].toStdString();
  // The save of the facts is a side task; its failure is reported and the report is still created
  // in full.
  EXPECT_EQ(readFile(target), golden("reports-summary.txt"));
  EXPECT_EQ(Testing::desktop().ofKind(Testing::Shown::Launch).size(), 1);
}

TEST_F(AnniversaryTest, FailedReportsKeepTheWindowOpenAndTheOldFile) {
  // Used below as if it were a folder, so that creating a file under it must fail.
  writeFile(out + "/plainfile", "x");
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    AnniversaryWindow* win = k.open();
    fillIn(win, "Q1Z/3", "K0OP", "Pat Smith", "Springfield, IL");
    // Without a selected row the log window would refuse before it reached the failures tested
    // here.
    w->setLogListRowSelected(0, true);
    const QString target = out + "/report" + k.ending;
    // Known old content, so that an emptied or half-written report file can be told from an
    // untouched one.
    writeFile(target, "old\n");

    struct Failure {
      const char* what;
      // An empty name stands for a cancelled save dialog.
      QString chosen;
      // Run right before and right after the click, to set up a fault and to undo it.
      std::function<void()> before, after;
      // Empty when the case must pass without a message, as a cancel does.
      QString messageStart;
    };
    const QList<Failure> failures = {
        {"cancel", QString(), [] {}, [] {}, QString()},
        {"parent is a file", out + "/plainfile/r.txt", [] {}, [] {},
         "File Creation Error - File may be already open - Export Cancelled"},
        {"the open log", logFile, [] {}, [] {}, k.caller + ": "},
        {"failed query", target, [this] { breakLogTable(); },
         [] {
           // Restores the table name for the cases and the window kind that follow. A failed
           // ASSERT here leaves only this lambda, not the test.
           ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db()).exec("ALTER TABLE Log_Gone RENAME TO Log_DB"));
         },
         k.caller + ": Database Retrieval Error: no such table: Log_DB"},
    };
    for (const Failure& f : failures) {
      SCOPED_TRACE(f.what);
      Testing::desktop().clear();
      Testing::desktop().answerSaveFile(f.chosen);
      f.before();
      QTest::mouseClick(k.button(win), Qt::LeftButton);
      // Comes before the checks, since an ASSERT among them ends the test and would otherwise
      // leave the table renamed.
      f.after();
      const QStringList m = Testing::desktop().messages();
      if (f.messageStart.isEmpty()) {
        EXPECT_TRUE(m.isEmpty());
      } else {
        ASSERT_EQ(m.size(), 1);
        EXPECT_TRUE(m[0].startsWith(f.messageStart)) << m[0].toStdString();
      }
      // The failed query is the case that names this very file, so there it shows that a report
      // which cannot be finished leaves the earlier one whole.
      EXPECT_EQ(readFile(target), "old\n");
      EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::Launch).isEmpty());
      // Delivers a deletion that a failed report might have asked for, so that the next check
      // would notice it.
      flushDeletes();
      EXPECT_EQ(k.ifOpen(), win);
    }

    // A full disk: the old file stays, the write is reported.
    Testing::desktop().clear();
    Testing::desktop().answerSaveFile(target);
    {
      // The inner block ends the full-disk condition before the results are read.
      Testing::DiskFull full(64);
      QTest::mouseClick(k.button(win), Qt::LeftButton);
    }
    EXPECT_EQ(readFile(target), "old\n");
    const QStringList m = Testing::desktop().messages();
    ASSERT_FALSE(m.isEmpty());
    // The last message is compared, not the number of messages, because the same click also saves
    // the station facts, and that write may report its own failure first.
    EXPECT_EQ(m.last(), k.caller + ": File Write Error: " + Testing::diskFullReason());
    EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::Launch).isEmpty());
    flushDeletes();
    EXPECT_EQ(k.ifOpen(), win);
  }
}
