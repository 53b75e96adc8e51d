// The log list's commands: the context menu, the double-click, Ctrl+A and deleting rows.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include "commands_fixture.h"
#include "logstore/backup.h"
#include "shell/inputorder.h"
#include "logstore/logwindow.h"
#include "support/nested_loops.h"
#include "support/window_helpers.h"

using namespace CommandsTesting;

namespace {

// The entry window's "Save Log" button.
struct EntryButton : Globals::EntrySaveLogButton {
  // Keeps the last state the program set, for the tests to read. The parameter hides the field,
  // hence this->.
  void setSaveLogEnabled(bool enabled) override { this->enabled = enabled; }
  // Starts false, so true can only come from a call by the program.
  bool enabled = false;
};

// Four contacts whose calls all differ, so a test can tell from the call column alone which rows
// are left. View rows count from 0: row 2 is K3CC.
const QByteArray kFourContacts =
    "Four\n<EOH>\n"
    "<CALL:4>K1AA<QSO_DATE:8>20261215<TIME_ON:6>120000<FREQ:5>7.040<BAND:3>40M<MODE:2>CW"
    "<STATE:2>MA<ZORVA:1>1<EOR>\n"
    "<CALL:4>K2BB<QSO_DATE:8>20261215<TIME_ON:6>121000<FREQ:5>7.040<BAND:3>40M<MODE:2>CW"
    "<STATE:2>NY<ZORVA:1>2<EOR>\n"
    "<CALL:4>K3CC<QSO_DATE:8>20261215<TIME_ON:6>122000<FREQ:5>7.040<BAND:3>40M<MODE:2>CW"
    "<STATE:2>PA<ZORVA:1>3<EOR>\n"
    "<CALL:4>K4DD<QSO_DATE:8>20261215<TIME_ON:6>123000<FREQ:5>7.040<BAND:3>40M<MODE:2>CW"
    "<STATE:2>GA<ZORVA:1>4<EOR>\n";

}  // namespace

// Gives each test the four contacts open in the main window, with the dialogs shown while opening
// them already forgotten.
class ListCommandsTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // code below would go on with a window that may not exist.
    if (HasFatalFailure()) return;
    writeFile(logFile, kFourContacts);
    Testing::desktop().answerOpenFile(logFile);
    w->FileOpenLogFile_Action();
    ASSERT_EQ(column(w, 5), QStringList({"K1AA", "K2BB", "K3CC", "K4DD"}));
    // Waits for a backup begun by the opening, so it does not run on into the test.
    Globals::WaitForBackup();
    Testing::desktop().clear();
  }
  void TearDown() override {
    // Tests register the address of a local EntryButton, which is gone once the test body ends. It
    // must be unregistered before the base class ends the run.
    Globals::RegisterEntrySaveLogButton(nullptr);
    CommandsTest::TearDown();
  }
};

TEST_F(ListCommandsTest, ContextMenuOnARowAddsItToTheSelectionAndTagsItsEntries) {
  select({0});
  QMenu menu;
  const QPoint p = pointOfRow(2);
  EXPECT_TRUE(w->Main_ListBox_LogBook_ConstructContextualMenu(&menu, p.x(), p.y()));
  const QList<QAction*> a = menu.actions();
  ASSERT_EQ(a.size(), 5);
  EXPECT_EQ(a[0]->text(), "Edit Row");
  // The entry carries 3 for view row 2, and the hook below must receive that same 3.
  EXPECT_EQ(a[0]->data().toLongLong(), 3);
  EXPECT_TRUE(a[1]->isSeparator());
  EXPECT_EQ(a[2]->text(), "Delete Row");
  EXPECT_EQ(a[2]->data().toLongLong(), 3);
  EXPECT_TRUE(a[3]->isSeparator());
  EXPECT_EQ(a[4]->text(), "Save Selected As...");
  // The row under the pointer joins row 0 in the selection instead of replacing it.
  EXPECT_EQ(selectedRows(), QList<int>({0, 2}));

  // "Edit Row" names the row under the pointer, not the selection.
  qint64 edited = -1;
  AppShell::windowHooks().editRow = [&](qint64 row) { edited = row; };
  w->Main_ListBox_LogBook_ContextualMenuAction(a[0]);
  EXPECT_EQ(edited, 3);
  // While the edit window holds a contact, "Edit Row" does nothing.
  edited = -1;
  Globals::G_LogEdit_Window_Open = true;
  w->Main_ListBox_LogBook_ContextualMenuAction(a[0]);
  EXPECT_EQ(edited, -1);
  Globals::G_LogEdit_Window_Open = false;  // (no edit window was made)

  // "Delete Row" deletes that row alone after the single-row question.
  Testing::desktop().answerCustom(0);
  w->Main_ListBox_LogBook_ContextualMenuAction(a[2]);
  // Rows 0 and 2 were both selected when the menu was built, yet only K3CC, the row named in the
  // entry, is gone.
  EXPECT_EQ(column(w, 5), QStringList({"K1AA", "K2BB", "K4DD"}));
  EXPECT_EQ(Testing::desktop().ofKind(Testing::Shown::Custom).first().title, "Delete Log Entry");
}

TEST_F(ListCommandsTest, ContextMenuBelowTheLastRowShowsNothing) {
  select({1});
  // Makes the list taller than its four rows, so there is empty space to click.
  w->Main_ListBox_LogBook->resize(600, 400);
  QMenu menu;
  const QPoint below = pointOfRow(3) + QPoint(0, 60);
  ASSERT_FALSE(w->Main_ListBox_LogBook->indexAt(below).isValid());
  // The result is true even though nothing was added, so it does not tell whether the menu has
  // entries.
  EXPECT_TRUE(w->Main_ListBox_LogBook_ConstructContextualMenu(&menu, below.x(), below.y()));
  EXPECT_TRUE(menu.actions().isEmpty());
  EXPECT_EQ(selectedRows(), QList<int>({1}));
}

TEST_F(ListCommandsTest, SaveSelectedAsFromTheContextMenuWritesEverySelectedRow) {
  select({1, 3});
  QMenu menu;
  const QPoint p = pointOfRow(0);
  w->Main_ListBox_LogBook_ConstructContextualMenu(&menu, p.x(), p.y());
  const QString out = folder + "/picked.adi";
  Testing::desktop().answerSaveFile(out);
  w->Main_ListBox_LogBook_ContextualMenuAction(menu.actions().last());
  const QByteArray file = readFile(out);
  // Rows 1 and 3 plus row 0, which the pointer added; K3CC in row 2 must stay out.
  EXPECT_EQ(file.count("<EOR>"), 3);
  EXPECT_FALSE(file.contains("K3CC"));
}

// A plain item view takes a right press on an unselected row as a new selection, which would drop
// rows 1 and 3 before the menu is built. The presses here are sent as real mouse events to show
// that this does not happen.
TEST_F(ListCommandsTest, ARightClickWithTheMouseAddsItsRowAndSaveSelectedWritesThemAll) {
  select({1, 3});
  QWidget* vp = w->Main_ListBox_LogBook->viewport();
  // The desktop delivers the press (and, for a quick second click, a double-click) before the
  // context menu is built.
  QTest::mousePress(vp, Qt::RightButton, {}, pointOfRow(0));
  QTest::mouseRelease(vp, Qt::RightButton, {}, pointOfRow(0));
  QTest::mouseDClick(vp, Qt::RightButton, {}, pointOfRow(0));
  QTest::mouseRelease(vp, Qt::RightButton, {}, pointOfRow(0));
  const QString out = folder + "/picked.adi";
  Testing::desktop().answerSaveFile(out);
  const QStringList menu = chooseFromListMenu(w, pointOfRow(0), "Save Selected As...", [&] {
    // After a press, a double-click and the menu request on row 0, the two earlier rows must still
    // be selected.
    EXPECT_EQ(selectedRows(), QList<int>({0, 1, 3}));
  });
  ASSERT_EQ(menu.size(), 5);
  const QByteArray file = readFile(out);
  EXPECT_EQ(file.count("<EOR>"), 3);
  for (const char* call : {"K1AA", "K2BB", "K4DD"}) EXPECT_TRUE(file.contains(call)) << call;

  // Below the last row a right-click leaves the selection as it was.
  select({0, 2});
  w->Main_ListBox_LogBook->resize(600, 400);
  QTest::mousePress(vp, Qt::RightButton, {}, pointOfRow(3) + QPoint(0, 60));
  QTest::mouseRelease(vp, Qt::RightButton, {}, pointOfRow(3) + QPoint(0, 60));
  EXPECT_EQ(selectedRows(), QList<int>({0, 2}));
}

// A step of the program's input order added before the main window was made: it still sees
// every key and press of the log list before the list's own handling does.
class ListInputOrderTest : public ListCommandsTest {
 protected:
  // The step is added before the base class makes the window, which is the order under test. Until
  // list is set at the end, step() lets all input pass, so the start of the run is undisturbed.
  void SetUp() override {
    AppShell::InputOrder::add(&stepOwner, AppShell::InputOrder::Stage::LeaveField,
                              [this](QWidget* target, QEvent* e) { return step(target, e); });
    ListCommandsTest::SetUp();
    if (HasFatalFailure()) return;
    list = w->Main_ListBox_LogBook;
  }

  // Returning true ends the input and false passes it on. Keys arrive at the table and mouse
  // presses at its viewport, so both count as the list.
  bool step(QWidget* target, QEvent* e) {
    if (!list || (target != list && target != list->viewport())) return false;
    // Qt sends ShortcutOverride before it matches a shortcut, so the state changes just ahead of
    // that decision.
    if (e->type() == QEvent::ShortcutOverride && changeStateAtShortcut)
      Globals::G_LogEntry_Window_Open = true;
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_A)
      selectionAtKeys << selectedRows();
    if (AppShell::InputOrder::isPress(e) &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
      ++rightPresses;
    return endInput;
  }

  QObject stepOwner;
  // Becomes null when the table is deleted, so events that arrive while the window is taken down
  // are ignored by step().
  QPointer<QTableView> list;
  // One entry for each press of the A key, holding the selection as it stood before the list acted
  // on it.
  QList<QList<int>> selectionAtKeys;
  int rightPresses = 0;
  bool endInput = false;
  bool changeStateAtShortcut = false;
};

TEST_F(ListInputOrderTest, EveryStageRunsBeforeTheListsOwnHandlingAndBeforeTheMenusAreEnabled) {
  ASSERT_TRUE(Testing::activate(w));
  select({1});
  list->setFocus();
  // Ctrl+A reaches the step with the selection as it was, then selects every row.
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(selectionAtKeys.size(), 1);
  EXPECT_EQ(selectionAtKeys[0], QList<int>({1}));
  EXPECT_EQ(selectedRows(), QList<int>({0, 1, 2, 3}));
  // A right press reaches the step, though the list leaves it alone.
  QTest::mousePress(list->viewport(), Qt::RightButton, {}, pointOfRow(0));
  QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, pointOfRow(0));
  EXPECT_EQ(rightPresses, 1);

  // A step that ends the input: the list never sees it.
  endInput = true;
  // select() does not go through the input order, so it still works while the step ends all input
  // on the list.
  select({1});
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(selectedRows(), QList<int>({1}));
  endInput = false;

  // What an earlier stage changes is seen by the menu items' enabling before a shortcut is
  // matched: with the entry window open, Ctrl+Q does nothing.
  changeStateAtShortcut = true;
  QTest::keyClick(list, Qt::Key_Q, Qt::ControlModifier);
  // The step set the entry-window flag only during this key's ShortcutOverride, so a disabled Quit
  // shows that the enabling ran after the step.
  EXPECT_FALSE(w->FileQuit()->isEnabled());
  EXPECT_TRUE(window);
  // No entry window exists to clear the flag, so the test does it.
  Globals::G_LogEntry_Window_Open = false;
}

// A table by default uses Tab to move between its cells, which would change the current row; here
// Tab and Shift+Tab must leave the list instead.
TEST_F(ListCommandsTest, TabLeavesTheListWithoutMovingItsSelection) {
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QTableView* list = w->Main_ListBox_LogBook;
  QWidget* vp = list->viewport();
  QTest::mouseClick(vp, Qt::LeftButton, {}, pointOfRow(1));
  ASSERT_TRUE(list->hasFocus());  // a click gives the list the focus
  ASSERT_EQ(selectedRows(), QList<int>({1}));
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
    // The previous key moved the focus away, so each pass clicks the row again.
    QTest::mouseClick(vp, Qt::LeftButton, {}, pointOfRow(1));
    ASSERT_TRUE(list->hasFocus());
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier set.
    QTest::keyClick(list, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_FALSE(list->hasFocus()) << key;
    EXPECT_EQ(selectedRows(), QList<int>({1})) << key;
  }
}

// Calls the handler directly to cover none, one and several selected rows; the route from real
// mouse events has its own test.
TEST_F(ListCommandsTest, DoubleClickOpensOneSelectedContactForEditing) {
  int shown = 0;
  AppShell::windowHooks().showLogEdit = [&] { ++shown; };

  select({});
  w->Main_ListBox_LogBook_DoubleClick();
  EXPECT_EQ(Testing::desktop().lastMessage(), "Error: No Rows Selected");

  select({2});
  w->Main_ListBox_LogBook_DoubleClick();
  EXPECT_EQ(shown, 1);
  // Column 0 of the model holds the database key, which is how the edit window learns its contact.
  EXPECT_EQ(Globals::G_Edit_Row_DB_Key, w->logModel->cell(2, 0).toLongLong());

  Testing::desktop().clear();
  select({1, 2});
  w->Main_ListBox_LogBook_DoubleClick();
  // Still 1 from the single row before: several rows bring a message and no edit window.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Testing::desktop().lastMessage(),
            "Multiple Rows Selected: Use \"Edit Row(s)\" Button to Edit Multiple Rows as a Batch.");

  // While the edit window is open a double-click does nothing at all.
  Testing::desktop().clear();
  Globals::G_LogEdit_Window_Open = true;
  // An empty selection would normally bring an error, so silence shows that the open edit window
  // is checked first.
  select({});
  w->Main_ListBox_LogBook_DoubleClick();
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
  // (No edit window was made: the main window may close at the end.)
  Globals::G_LogEdit_Window_Open = false;
}

TEST_F(ListCommandsTest, EditRowsButtonHandsOverToTheEditWindowWhenOneIsThere) {
  w->Main_PushButton_Edit_Row->click();  // nothing registered: nothing happens
  int runs = 0;
  // Set after the window was made, so the button must look the hook up at each click.
  AppShell::windowHooks().editSelectedRows = [&] { ++runs; };
  w->Main_PushButton_Edit_Row->click();
  EXPECT_EQ(runs, 1);
}

TEST_F(ListCommandsTest, CtrlASelectsEveryRowAndIsConsumed) {
  select({1});
  w->Main_ListBox_LogBook->setFocus();
  QTest::keyClick(w->Main_ListBox_LogBook, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(selectedRows(), QList<int>({0, 1, 2, 3}));
  // A plain "a" is not taken, so it stays available to other handling.
  EXPECT_FALSE(w->Main_ListBox_LogBook_KeyDown(QChar('a')));

  w->logModel->clear();
  // QChar(1) is the character Ctrl+A produces. With no rows there is nothing to select and the key
  // is not consumed.
  EXPECT_FALSE(w->Main_ListBox_LogBook_KeyDown(QChar(1)));
}

TEST_F(ListCommandsTest, DeletingOneRowAsksTheSingleRowQuestion) {
  EntryButton entry;
  Globals::RegisterEntrySaveLogButton(&entry);
  // Cancel: nothing changes.
  select({1});
  // Answer 1 is the cancelling button and answer 0, used further down, the confirming one.
  Testing::desktop().answerCustom(1);
  w->Main_PushButton_Delete_Row->click();
  EXPECT_EQ(storedRows(), 4);
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
  // One row uses the custom dialog; the Yes/No question is for several rows.
  EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::Question).isEmpty());

  select({1});
  Testing::desktop().answerCustom(0);
  w->Main_PushButton_Delete_Row->click();
  EXPECT_EQ(column(w, 5), QStringList({"K1AA", "K3CC", "K4DD"}));
  EXPECT_EQ(storedRows(), 3);
  EXPECT_TRUE(Globals::G_Log_DB_Changed);
  EXPECT_TRUE(w->Main_PushButton_Save_Log->isEnabled());
  EXPECT_FALSE(entry.enabled);  // the entry window is closed
  EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::Question).isEmpty());

  Testing::desktop().clear();
  select({});
  w->Main_PushButton_Delete_Row->click();
  EXPECT_EQ(Testing::desktop().messages(), QStringList({"No Rows Have Been Selected."}));
}

// The answer is queued before the click because the question is asked and answered while the click
// is still running.
TEST_F(ListCommandsTest, DeletingSeveralRowsAsksFirstAndNoChangesNothing) {
  select({0, 2});
  Testing::desktop().answerQuestion(Platform::Answer::No);
  w->Main_PushButton_Delete_Row->click();

  const auto q = Testing::desktop().ofKind(Testing::Shown::Question);
  ASSERT_EQ(q.size(), 1);
  EXPECT_EQ(q[0].question.title, "Confirm Multiple Record Deletion");
  EXPECT_TRUE(q[0].question.text.startsWith(
      "You have requested to Delete a total of 2 QSO Records.\n\nThis Action will be Permanent"));
  EXPECT_TRUE(q[0].question.text.endsWith(
      "\n\nPlease Click \"Yes\" to Proceed or \"No\" to Cancel the Request."));
  EXPECT_EQ(q[0].question.buttons, Platform::Buttons::YesNo);
  // "No" is the default button, so a hasty Return does not delete anything.
  EXPECT_TRUE(q[0].question.secondIsDefault);
  EXPECT_EQ(q[0].question.icon, Platform::Icon::Warning);
  EXPECT_EQ(Testing::desktop().lastMessage(), "Multiple Record Deletion Request Cancelled.");
  EXPECT_EQ(storedRows(), 4);
  // The selection survives the refusal, so the user can try again without picking the rows anew.
  EXPECT_EQ(selectedRows(), QList<int>({0, 2}));
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
}

TEST_F(ListCommandsTest, DeletingSeveralRowsOnYesRemovesThemAndMarksTheLogChanged) {
  EntryButton entry;
  Globals::RegisterEntrySaveLogButton(&entry);
  // With the entry window marked open, the deletion must also enable that window's save button;
  // the single-row test shows it left alone when closed.
  Globals::G_LogEntry_Window_Open = true;
  const qint64 backups = Globals::BackupRequestCount();
  select({0, 2, 3});
  Testing::desktop().answerQuestion(Platform::Answer::Yes);
  w->Main_PushButton_Delete_Row->click();

  EXPECT_EQ(column(w, 5), QStringList({"K2BB"}));
  EXPECT_EQ(storedRows(), 1);
  EXPECT_EQ(Globals::G_Row_Count, 1);
  // The score fields are brought up to date by the deletion itself.
  EXPECT_EQ(w->Main_TF_QSO_Count->text(), "1");
  EXPECT_TRUE(Globals::G_Log_DB_Changed);
  EXPECT_TRUE(w->Main_PushButton_Save_Log->isEnabled());
  EXPECT_TRUE(entry.enabled);
  // The three rows together ask for one backup, not one each.
  EXPECT_EQ(Globals::BackupRequestCount(), backups + 1);
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(ListCommandsTest, ARefusedDeletionRollsEveryRowBack) {
  // The database refuses to delete K3CC, the second of the three rows.
  ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db())
                  .exec("CREATE TRIGGER refuse BEFORE DELETE ON Log_DB WHEN old.Log_CALL = 'K3CC' "
                        "BEGIN SELECT RAISE(ABORT, 'row is locked'); END"));
  const qint64 backups = Globals::BackupRequestCount();
  select({0, 2, 3});
  Testing::desktop().answerQuestion(Platform::Answer::Yes);
  w->Main_PushButton_Delete_Row->click();

  EXPECT_EQ(Testing::desktop().messages(),
            QStringList({"Main.Main_PushButton_Delete_Row.Action: Log Database Error: row is locked"}));
  // K1AA comes before the refused row, so a count of 4 shows that its deletion was undone too.
  EXPECT_EQ(storedRows(), 4);
  // The list is checked apart from the database: it must not have dropped rows that are still
  // stored.
  EXPECT_EQ(column(w, 5), QStringList({"K1AA", "K2BB", "K3CC", "K4DD"}));
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
  EXPECT_FALSE(w->Main_PushButton_Save_Log->isEnabled());
  // A rolled-back deletion leaves nothing new to back up.
  EXPECT_EQ(Globals::BackupRequestCount(), backups);
  // No transaction is left open: a later write goes through.
  EXPECT_TRUE(QSqlQuery(Globals::G_Log_DB.db()).exec("DROP TRIGGER refuse"));
  // Rows 0 and 3 are K1AA and K4DD, both part of the failed attempt, and they can now be deleted.
  select({0, 3});
  Testing::desktop().answerQuestion(Platform::Answer::Yes);
  w->Main_PushButton_Delete_Row->click();
  EXPECT_EQ(column(w, 5), QStringList({"K2BB", "K3CC"}));
}

TEST_F(ListCommandsTest, DoubleClickingARowWithTheMouseOpensThatContact) {
  int shown = 0;
  AppShell::windowHooks().showLogEdit = [&] { ++shown; };
  select({});
  // As the desktop delivers it: press, release, then the second press as a double-click.
  QWidget* vp = w->Main_ListBox_LogBook->viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, pointOfRow(1));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, pointOfRow(1));
  QTest::mouseDClick(vp, Qt::LeftButton, {}, pointOfRow(1));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, pointOfRow(1));
  // The two presses together open the edit window once.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Globals::G_Edit_Row_DB_Key, w->logModel->cell(1, 0).toLongLong());
  // The selection began empty, so having no message shows that the first press selected the row
  // before the double-click was handled.
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

TEST_F(ListCommandsTest, TheMainWindowClosedUnderItsListMenuGoesOnlyOnceTheMenuHasReturned) {
  QPointer<Main> main = w;
  // Counts deletions of the window, and separately those that happen while the menu call has not
  // yet returned.
  Testing::DeletionWatch watch(w);
  // From inside the menu's own loop the main window closes.
  Testing::MenuPlayer player([&] { main->close(); }, [&] { return !main; });
  // The right-click as the desktop delivers it: the press, the menu's request, the release.
  QWidget* vp = w->Main_ListBox_LogBook->viewport();
  const QPoint at = pointOfRow(1);
  QTest::mousePress(vp, Qt::RightButton, {}, at);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, vp->mapToGlobal(at));
  // Returns only when the menu's own event loop has ended, so the close happens inside this call.
  QApplication::sendEvent(vp, &request);
  // From here on a deletion no longer counts as one made during the menu.
  watch.waiting = false;

  // Shows that the close did run from inside the menu; without it the checks below would prove
  // nothing.
  EXPECT_GE(player.turns, 1);
  EXPECT_EQ(watch.whileWaiting, 0);
  // The window is closed and hidden but must still exist, because the code that ran the menu
  // belongs to it and was still on the call stack.
  ASSERT_TRUE(main);
  EXPECT_FALSE(main->isVisible());
  QTest::mouseRelease(vp, Qt::RightButton, {}, at);
  // Runs the pending events, among them the postponed deletion of the window.
  Testing::settle();
  EXPECT_FALSE(main);
  // The window is deleted exactly once, after the menu has returned.
  EXPECT_EQ(watch.deleted, 1);
}
