// The edit window's form, its opening with a contact from the log, and its closing.

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QWindow>

#include "app/mainmenu.h"
#include "edit_fixture.h"

using namespace Globals;
using EditTesting::settle;
using EditTesting::stored;

// The table samples controls by object name and compares exact geometry. The counts that follow
// catch a control added or lost outside the sample, and the two resizes check the layout rules. A
// deliberate change of the form has to be carried into all three parts.
TEST_F(EditTest, TheFormHasItsControlsWhereTheyBelongAndOnlyTheHeightChanges) {
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->windowTitle(), " Log Edit");
  struct Control {
    const char* name;
    const char* text;
    QRect geometry;
  };
  // One control of each area and kind, and every control anchored to the bottom.
  const Control controls[] = {
      {"LogEdit_Label_Date", "Date:", {5, 10, 50, 20}},
      {"LogEdit_TextField_Date", "", {62, 10, 95, 22}},
      {"LogEdit_Label_QSL_Status", "QSL Sent/Rcvd", {425, 15, 100, 20}},
      {"LogEdit_CheckBox_QSL_Rcvd", "Rcvd", {485, 40, 60, 20}},
      {"Separator1", "", {0, 69, 555, 4}},
      {"LogEdit_PushButton_QRZ", "QRZ", {275, 85, 45, 22}},
      {"LogEdit_TextField_Country", "", {385, 146, 155, 22}},
      {"LogEdit_Label_GridSquare", "GridSquare:", {200, 175, 80, 20}},
      {"LogEdit_TextField_Time_Off", "", {380, 205, 95, 22}},
      {"LogEdit_TextField_Comment", "", {15, 255, 525, 22}},
      {"LogEdit_TextField_ContestID", "", {285, 315, 125, 22}},
      {"LogEdit_PushButton_Save_Changes", "Save Changes", {440, 345, 100, 22}},
      {"LogEdit_Label_PreviousQSOs", "Previous QSOs:", {15, 356, 150, 18}},
      {"LogEdit_ListBox", "", {15, 380, 525, 70}},
      {"LogEdit_PushButton_Cancel", "Cancel", {460, 463, 80, 22}},
  };
  for (const Control& c : controls) {
    QWidget* widget = e->findChild<QWidget*>(c.name);
    // The assertion stops the test on a renamed control before the null pointer is used. Its
    // message names the control that was not found.
    ASSERT_TRUE(widget) << c.name;
    EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
    // The text is compared just for labels and for buttons, and check boxes count as buttons
    // because they derive from QAbstractButton. A line edit matches neither cast, so the empty
    // text in its table row is a filler and is not tested here.
    if (auto* l = qobject_cast<QLabel*>(widget)) EXPECT_EQ(l->text(), c.text);
    if (auto* b = qobject_cast<QAbstractButton*>(widget)) EXPECT_EQ(b->text(), c.text);
  }
  // 54 controls: 20 fields, 23 labels, 6 buttons, 2 boxes, 2 separators and the list.
  EXPECT_EQ(e->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 54);
  // Counting direct children keeps out widgets nested inside the controls, such as the viewport
  // and scroll bars of the list, which would otherwise raise the totals.
  EXPECT_EQ(e->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly).size(), 20);
  EXPECT_EQ(e->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).size(), 23);
  EXPECT_EQ(e->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly).size(), 6);
  EXPECT_EQ(e->LogEdit_TextField_Time->toolTip(), "QSO Time Format is \"hh:mm:ssZ\"");
  EXPECT_EQ(e->LogEdit_PushButton_QRZ->toolTip(), "Click to Lookup the Callsign on QRZsite");

  // Taller: only the list grows and only Cancel moves; shorter than the design is refused.
  e->resize(555, 800);
  settle();
  // The window grew by 300, from 500 to 800. The list takes all of it (70 + 300 = 370) and Cancel
  // moves down by the same amount (463 + 300 = 763), while Save Changes stays at 345.
  EXPECT_EQ(e->LogEdit_ListBox->geometry(), QRect(15, 380, 525, 370));
  EXPECT_EQ(e->LogEdit_PushButton_Cancel->geometry().top(), 763);
  EXPECT_EQ(e->LogEdit_PushButton_Save_Changes->geometry(), QRect(440, 345, 100, 22));
  e->resize(700, 300);
  settle();
  // The request was too wide and too low at once: 700 by 300 comes back as 555 by 500. The list
  // and Cancel must return to their design places, which shows that the earlier growth leaves
  // nothing behind.
  EXPECT_EQ(e->size(), QSize(555, 500));
  EXPECT_EQ(e->LogEdit_ListBox->geometry(), QRect(15, 380, 525, 70));
  EXPECT_EQ(e->LogEdit_PushButton_Cancel->geometry().top(), 463);
}

// Starting from Date, 21 presses cover the other 19 fields, then Save Changes, then Date again.
// The last stop proves that the chain closes and that the remaining buttons, the check boxes and
// the list are not on it.
TEST_F(EditTest, TabVisitsTheTwentyFieldsAndSaveChangesOnly) {
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  // The expected order begins with the field after Date, so a different starting focus would shift
  // the whole list and make its failure misleading.
  ASSERT_EQ(QApplication::focusWidget(), e->LogEdit_TextField_Date);
  // Without a frequency the Band field stays enabled (its rule then hands the focus to Band).
  e->LogEdit_TextField_Freq->setText("");
  QStringList visited;
  for (int i = 0; i < 21; ++i) {
    // The key goes to whichever widget holds the focus at that moment, so each press continues
    // from where the previous one landed. Settling before the name is read lets any focus change
    // made by a field's own rule finish first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    visited << QApplication::focusWidget()->objectName();
  }
  const QStringList expected = {
      "LogEdit_TextField_Time",          "LogEdit_TextField_Freq",
      "LogEdit_TextField_Band",          "LogEdit_TextField_Call",
      "LogEdit_TextField_ZORVA",         "LogEdit_TextField_RST_Sent",
      "LogEdit_TextField_RST_Rcvd",      "LogEdit_TextField_City",
      "LogEdit_TextField_State",         "LogEdit_TextField_Country",
      "LogEdit_TextField_Name",          "LogEdit_TextField_GridSquare",
      "LogEdit_TextField_TX_Pwr",        "LogEdit_TextField_RX_Pwr",
      "LogEdit_TextField_Time_Off",      "LogEdit_TextField_Comment",
      "LogEdit_TextField_Station_Call",  "LogEdit_TextField_Operator_Call",
      "LogEdit_TextField_ContestID",     "LogEdit_PushButton_Save_Changes",
      "LogEdit_TextField_Date"};
  EXPECT_EQ(visited, expected);
}

// Call is in the loop as the counterexample: it keeps "ab/1c" as typed, while the other three show
// "AB/1C" at once. The digit and the slash have no capital and must pass through unchanged.
TEST_F(EditTest, StateAndStationCallsAreUpperCaseAsTyped) {
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  for (QLineEdit* f : {e->LogEdit_TextField_State, e->LogEdit_TextField_Station_Call,
                       e->LogEdit_TextField_Operator_Call, e->LogEdit_TextField_Call}) {
    focusByClick(f);
    // The fields already hold stored text. Selecting it makes the first typed letter replace it,
    // so the comparison sees the typed letters alone.
    f->selectAll();
    QTest::keyClicks(f, "ab/1c");
    EXPECT_EQ(f->text(), f == e->LogEdit_TextField_Call ? "ab/1c" : "AB/1C") << qPrintable(f->objectName());
  }
  // A letter whose capital is two letters takes the cursor past both.
  focusByClick(e->LogEdit_TextField_State);
  e->LogEdit_TextField_State->selectAll();
  // The capital of "ß" is "SS", so one key press yields two characters. With the cursor put back
  // at position 1 the x would land between them and give "SXS"; placed after both, it gives "SSX".
  QTest::keyClicks(e->LogEdit_TextField_State, "ßx");
  EXPECT_EQ(e->LogEdit_TextField_State->text(), "SSX");
}

TEST_F(EditTest, StoredLowerCaseLettersAreShownAndSavedAsStored) {
  // Only typed letters become capitals: a change of the name alone rewrites nothing else.
  QSqlQuery q(G_Log_DB.db());
  // The row is changed directly by SQL before the window opens, because typing these values into
  // the form would turn them into capitals. The three placeholders are filled by position: state,
  // station call, operator.
  ASSERT_TRUE(q.prepare("UPDATE Log_DB SET Log_STATE = ?, Log_STATION_CALLSIGN = ?, "
                        "Log_OPERATOR = ? WHERE Log_DB_Key = 0"));
  for (const char* v : {"ma", "k0op", "k0op/p"}) q.addBindValue(QString::fromLatin1(v));
  ASSERT_TRUE(q.exec());
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->LogEdit_TextField_State->text(), "ma");
  EXPECT_EQ(e->LogEdit_TextField_Station_Call->text(), "k0op");
  EXPECT_EQ(e->LogEdit_TextField_Operator_Call->text(), "k0op/p");
  // The save needs some edit to carry. Changing the name leaves the three lower-case fields
  // untouched by the keyboard, which is the condition under test.
  typeAndReturn(e->LogEdit_TextField_Name, "Annie");
  QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton);
  settle();
  ASSERT_FALSE(LogEdit::instance());
  // Saving moves the contact to a new key, so the row is looked up through G_Edit_Row_DB_Key as it
  // stands after the save and not through the 0 it was opened with.
  const QList<LogDbGateway::Contact> rows = stored(G_Edit_Row_DB_Key);
  ASSERT_EQ(rows.size(), 1);
  using LogDbGateway::Col;
  EXPECT_EQ(rows[0][Col::NAME], "Annie");
  EXPECT_EQ(rows[0][Col::STATE], "ma");
  // The UPDATE did not write this column. It is expected to hold the same text as the state, with
  // the case kept there too.
  EXPECT_EQ(rows[0][Col::SPC], "ma");
  EXPECT_EQ(rows[0][Col::STATION_CALLSIGN], "k0op");
  EXPECT_EQ(rows[0][Col::OPERATOR], "k0op/p");
}

// Both Enter keys go through the same steps: in the last field the key moves the focus to Save
// Changes without saving, and a second press, now on the focused button, saves and closes. Escape
// is tried in a field and on the button and must have no effect in either place.
TEST_F(EditTest, ReturnOnAFocusedSaveChangesSavesAndEscapeClosesNothing) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  };
  const Case cases[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};
  qint64 key = 0;  // K1ABC; each save stores it under a new key
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogEdit* e = openByDoubleClick(key);
    ASSERT_TRUE(e);
    // The counter is read before the save because it is the key the saved contact will get. An
    // unchanged counter later on also shows that no save has happened yet.
    const qint64 counter = G_Log_DB_DB_Key;
    // The keys are sent to the native window and not to a widget, so Qt routes them to the focused
    // widget as it does for real input. A key sent straight to a widget would not test where the
    // focus is.
    QWindow* screen = e->windowHandle();
    // Escape in a field, and the key in the last field of the chain, press no button.
    focusByClick(e->LogEdit_TextField_Name);
    QTest::keyClick(screen, Qt::Key_Escape);
    focusByClick(e->LogEdit_TextField_ContestID);
    // The field already holds text, "ZORVA-SPRINT" in the first round and "SPRINT-2" in the
    // second, yet the stored result must be exactly "SPRINT-2". The focusing step before it
    // therefore has to leave the old text selected.
    QTest::keyClicks(e->LogEdit_TextField_ContestID, "SPRINT-2");
    QTest::keyClick(screen, c.key, c.mods);
    settle();
    // This is an assertion because the rest of the round depends on it: with the focus elsewhere,
    // the second press of the key would not be a test of the button.
    ASSERT_EQ(QApplication::focusWidget(), e->LogEdit_PushButton_Save_Changes);
    QTest::keyClick(screen, Qt::Key_Escape);
    settle();
    ASSERT_EQ(LogEdit::instance(), e);
    EXPECT_EQ(G_Log_DB_DB_Key, counter);
    EXPECT_EQ(stored(key).size(), 1);

    // On the focused "Save Changes" it saves, as a click does.
    QTest::keyClick(screen, c.key, c.mods);
    settle();
    EXPECT_FALSE(LogEdit::instance());
    // A save replaces the contact and does not copy it: nothing is left under the old key, and
    // exactly one row is found under the former counter value.
    EXPECT_TRUE(stored(key).isEmpty());
    const QList<LogDbGateway::Contact> rows = stored(counter);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][LogDbGateway::Col::CONTEST_ID], "SPRINT-2");
    // The contact now lives under the key it was just given, so the second round has to open it
    // there; key 0 no longer exists.
    key = counter;
  }
}

TEST_F(EditTest, TheFieldsAndTheListTakeThePreferredFont) {
  // The font name is set before the window opens, so the test covers a window that is built with
  // the preference already in place.
  G_Font = "DejaVu Serif";
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  // The expectation comes from preferredFont and not from the literal name, so the test follows
  // whatever font that function settles on for the name.
  const QFont preferred = AppShell::preferredFont(G_Font);
  for (QLineEdit* f : e->findChildren<QLineEdit*>())
    EXPECT_EQ(f->font().family(), preferred.family()) << qPrintable(f->objectName());
  EXPECT_EQ(e->LogEdit_ListBox->font().family(), preferred.family());
  // Labels and buttons keep the application font. Without these two checks, a font set on the
  // whole window would pass as well.
  EXPECT_EQ(e->LogEdit_Label_Date->font().family(), QApplication::font().family());
  EXPECT_EQ(e->LogEdit_PushButton_Cancel->font().family(), QApplication::font().family());
}

TEST_F(EditTest, ADoubleClickedContactOpensWithEveryColumnInItsField) {
  // The clock on the 31st: a stored 5 February stays the 5th of February.
  Testing::clock().now = Platform::utcDateTime(QDate(2026, 3, 31), QTime(12, 0));
  // The stored power carries a unit, while the field is expected to show the bare number: "5W"
  // appears as "5".
  ASSERT_TRUE(QSqlQuery(G_Log_DB.db()).exec("UPDATE Log_DB SET Log_TX_PWR = '5W' WHERE Log_DB_Key = 0"));
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  EXPECT_TRUE(G_LogEdit_Window_Open);
  EXPECT_EQ(G_Edit_Row_DB_Key, 0);
  struct Shown {
    QLineEdit* field;
    const char* text;
  };
  const Shown shown[] = {
      {e->LogEdit_TextField_Date, "2/5/2024"},        {e->LogEdit_TextField_Time, "12:34:56Z"},
      {e->LogEdit_TextField_Freq, "14.025000"},       {e->LogEdit_TextField_Band, "20M"},
      {e->LogEdit_TextField_Call, "K1ABC"},           {e->LogEdit_TextField_ZORVA, "1234"},
      {e->LogEdit_TextField_RST_Sent, "599"},         {e->LogEdit_TextField_RST_Rcvd, "579"},
      {e->LogEdit_TextField_City, "Boston"},          {e->LogEdit_TextField_State, "MA"},
      {e->LogEdit_TextField_Country, "United States"}, {e->LogEdit_TextField_Name, "Ann"},
      {e->LogEdit_TextField_GridSquare, "FN42"},      {e->LogEdit_TextField_TX_Pwr, "5"},
      {e->LogEdit_TextField_RX_Pwr, "100"},           {e->LogEdit_TextField_Time_Off, "12:37:00Z"},
      {e->LogEdit_TextField_Comment, "first sprint"}, {e->LogEdit_TextField_Station_Call, "K0OP"},
      {e->LogEdit_TextField_Operator_Call, "K0OP"},   {e->LogEdit_TextField_ContestID, "ZORVA-SPRINT"},
  };
  // The object name is added to the failure text because the table holds pointers and texts, and a
  // mismatch alone would not tell which field was wrong.
  for (const Shown& s : shown) EXPECT_EQ(s.field->text(), s.text) << qPrintable(s.field->objectName());
  EXPECT_TRUE(e->LogEdit_CheckBox_QSL_Sent->isChecked());   // stored "y"
  EXPECT_FALSE(e->LogEdit_CheckBox_QSL_Rcvd->isChecked());  // stored "N"
  EXPECT_TRUE(e->LogEdit_PushButton_Save_Changes->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), e->LogEdit_TextField_Date);
  EXPECT_EQ(e->LogEdit_TextField_Date->toolTip(), "Enter QSO Date, e.g.: 3/31/2026");
  // The list of earlier contacts was built: K1ABC has none.
  ASSERT_EQ(e->LogEdit_ListBox->model()->rowCount(), 1);
  EXPECT_EQ(e->LogEdit_ListBox->model()->index(0, 0).data().toString(),
            "No Additional Log entries for K1ABC");
  // Opening a sound contact must raise no message or dialog of any kind.
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());

  // A second way in while the window is open changes nothing.
  ASSERT_FALSE(chooseFromListMenu(w, pointOfRow(rowOfKey(1)), "Edit Row").isEmpty());
  EXPECT_EQ(LogEdit::instance(), e);
  EXPECT_EQ(G_Edit_Row_DB_Key, 0);
  EXPECT_EQ(e->LogEdit_TextField_Call->text(), "K1ABC");
}

// The cases run in one test and build on each other's log: the extra row stays once inserted, and
// the case that closes the log has to come last because the one before it needs the log open.
TEST_F(EditTest, AContactThatCannotBeLoadedWholeOpensEmptyAndCannotBeSaved) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* message;
  };
  const Case cases[] = {
      {"no key", [] { G_Edit_Row_DB_Key = 99; }, "LogEdit.Open: LogEdit Found 0 Records with DB_Key = 99"},
      {"two rows under one key",
       [] {
         ASSERT_TRUE(QSqlQuery(G_Log_DB.db())
                         .exec("INSERT INTO Log_DB ( Log_DB_Key, Log_CALL ) VALUES ( 1, 'W1XX' )"));
         G_Edit_Row_DB_Key = 1;
       },
       "LogEdit.Open: LogEdit Found 2 Records with DB_Key = 1"},
      {"no log",
       [] {
         G_Log_DB.close();
         G_Edit_Row_DB_Key = 0;
       },
       "LogEdit.Open: LogEdit Opened with a Nil Log_DB Value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::desktop().clear();
    c.arrange();
    // The rows are counted after the case is arranged, so the row inserted by the second case is
    // part of the baseline. With no log open there is nothing to count, and -1 is just a
    // placeholder that is not compared later.
    const qint64 rows = G_Log_DB.isSet() ? EditTesting::storedRows() : -1;
    // The window is opened through the hook because a double click would need a real row in the
    // list. The hook lets it open on whatever key G_Edit_Row_DB_Key holds, even one with no row
    // such as 99.
    AppShell::windowHooks().showLogEdit();
    LogEdit* e = LogEdit::instance();
    ASSERT_TRUE(e);
    activate(e);
    EXPECT_EQ(Testing::desktop().messages(), QStringList{c.message});
    for (QLineEdit* f : e->findChildren<QLineEdit*>()) EXPECT_EQ(f->text(), "");
    EXPECT_EQ(e->LogEdit_ListBox->model()->rowCount(), 0);
    EXPECT_TRUE(e->LogEdit_TextField_Date->toolTip().startsWith("Enter QSO Date, e.g.: "));
    EXPECT_FALSE(e->LogEdit_PushButton_Save_Changes->isEnabled());
    // Filling every checked field validly still stores nothing: nothing was loaded whole.
    typeAndReturn(e->LogEdit_TextField_Call, "K9ZZ");
    typeAndReturn(e->LogEdit_TextField_Date, "1/2/2024");
    typeAndReturn(e->LogEdit_TextField_Time, "1200");
    typeAndReturn(e->LogEdit_TextField_Freq, "7030");
    EXPECT_FALSE(e->LogEdit_PushButton_Save_Changes->isEnabled());
    // The disabled button would swallow a click, so the action is called directly. This shows that
    // the action itself refuses to store, whatever the state of the button.
    e->LogEdit_PushButton_Save_Changes_Action();
    if (G_Log_DB.isSet()) EXPECT_EQ(EditTesting::storedRows(), rows);
    // The window is closed before the next case so that the hook opens a fresh one. With the old
    // window still up, the second way in would change nothing.
    e->close();
    settle();
    EXPECT_FALSE(G_LogEdit_Window_Open);
  }
}

TEST_F(EditTest, TheWindowTakesBackItsSavedPlaceAndStoresItOnClose) {
  // The order is top, left, height, width, so the window is expected at x 140 and y 120. The saved
  // height of 300 is below the design height and is raised to 500.
  G_LogEdit_TLHW = {120, 140, 300, 555};
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->geometry().topLeft(), QPoint(140, 120));
  EXPECT_EQ(e->height(), 500);
  e->resize(555, 640);
  e->move(60, 80);
  settle();
  // The position is read back after the move and not assumed to be (60, 80), because the platform
  // decides where a window really ends up.
  const QRect placed = e->geometry();
  e->LogEdit_PushButton_Cancel->click();
  settle();
  EXPECT_EQ(G_LogEdit_TLHW, (TLHW{placed.top(), placed.left(), 640, 555}));

  // With remembering off the saved place is ignored, yet the close still stores one.
  G_RememberWindowPositions = false;
  // The saved height of 700 differs from the design height on purpose: opening at 500 shows that
  // it was ignored, and 500 at index 2 after closing shows that it was overwritten.
  G_LogEdit_TLHW = {10, 10, 700, 555};
  e = openByDoubleClick(1);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->height(), 500);
  e->close();
  settle();
  EXPECT_EQ(G_LogEdit_TLHW[2], 500);
}

TEST_F(EditTest, CancelStoresNothingAndClearsTheSelection) {
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  // Several rows are selected after the window has opened, so the empty selection at the end must
  // come from the closing and cannot be left over from the opening.
  select({0, 4, 5});
  typeAndReturn(e->LogEdit_TextField_Name, "Changed");
  QTest::mouseClick(e->LogEdit_PushButton_Cancel, Qt::LeftButton);
  settle();
  EXPECT_FALSE(LogEdit::instance());
  EXPECT_FALSE(G_LogEdit_Window_Open);
  EXPECT_TRUE(selectedRows().isEmpty());
  // The contact is still found under key 0 with its old name. A save would have moved it to
  // another key, so the row itself shows that none took place.
  EXPECT_EQ(stored(0).value(0)[LogDbGateway::Col::NAME], "Ann");
  EXPECT_FALSE(G_Log_DB_Changed);
  // The next opening shows the stored values again.
  e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->LogEdit_TextField_Name->text(), "Ann");
}

TEST_F(EditTest, ANotesWindowOpenedFromTheEditWindowKeepsItOpen) {
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  // The flag is set by hand, without a real notes window. This lower-case spelling has to be
  // recognised as the edit window, although the notes button names its opener "LogEdit".
  G_Notes_Window_Open = "logedit";
  e->close();
  settle();
  EXPECT_EQ(LogEdit::instance(), e);
  EXPECT_TRUE(G_LogEdit_Window_Open);
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"Error: QSO Notes Window is Still Open"});
  // A notes window of the entry window does not hold it.
  G_Notes_Window_Open = "LogEntry";
  e->close();
  settle();
  EXPECT_FALSE(LogEdit::instance());
  EXPECT_FALSE(G_LogEdit_Window_Open);
  // The flag is a global that this test wrote itself, so it is emptied again before leaving.
  G_Notes_Window_Open.clear();
}

TEST_F(EditTest, TheLogStaysOpenUnderTheEditWindowUntilItCloses) {
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  typeAndReturn(e->LogEdit_TextField_Name, "Annie");
  MainMenu* bar = MainMenu::existing();
  ASSERT_TRUE(bar);
  QMenu* file = bar->FileMenu()->menu();
  ASSERT_TRUE(file);
  // The commands are collected anew at each call, so the recent-log entries are those the menu bar
  // holds at that moment and not pointers kept from before the save.
  const auto logCommands = [bar] {
    QList<QAction*> commands{bar->FileNewLogFile(), bar->FileOpenLogFile(),
                             bar->FileReOpenRecentLogs(), bar->FileClearRecentLogList(),
                             bar->FileQuit(), bar->ToolsRecoverFromBackup()};
    for (OpenRecentMenuItem* r : bar->recentLogItems()) commands << r;
    return commands;
  };
  // With no recent logs, the loops over the commands would pass without having checked a single
  // recent-log entry.
  ASSERT_FALSE(bar->recentLogItems().isEmpty());

  // The File menu opened beside the edit window: nothing that would take the log from under
  // the edits can be chosen, and a choice of Open does nothing (no file dialog is scripted).
  Testing::clickMenuTitle(w->menuBar(), file);
  ASSERT_TRUE(file->isVisible());
  for (QAction* command : logCommands())
    EXPECT_FALSE(command->isEnabled()) << command->text().toStdString();
  Testing::clickOpenMenuEntry(file, bar->FileOpenLogFile());
  // Clicking a disabled entry can leave the menu open. An open popup takes the keyboard, so it has
  // to be closed before Ctrl+Q is sent to the main window.
  if (file->isVisible()) QTest::keyClick(file, Qt::Key_Escape);
  settle();
  // Quit's key and the close box leave the program running: the close box says why and brings
  // the edit window to the front.
  Testing::desktop().clear();
  QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
  settle();
  ASSERT_TRUE(window);
  ASSERT_TRUE(G_Log_DB.isSet());
  // The two ways out differ: the key is expected to do nothing at all, without a message, while
  // the close box that follows is refused with one.
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
  EXPECT_FALSE(Testing::closeFromWindowManager(w));
  settle();
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"Log Edit Window is Open"});
  ASSERT_TRUE(G_Log_DB.isSet());
  EXPECT_TRUE(w->isVisible());
  ASSERT_EQ(LogEdit::instance(), e);
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(e->LogEdit_TextField_Name->text(), "Annie");

  // The edits are saved into the log they came from; then the commands are there again.
  activate(e);
  // The refused close must leave the edit window fully usable. The name typed before all these
  // attempts is what gets saved.
  QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton);
  settle();
  ASSERT_FALSE(LogEdit::instance());
  // The save gives the contact a new key, here 8, so it is no longer found under the 0 it was
  // opened with.
  EXPECT_EQ(stored(8).value(0)[LogDbGateway::Col::NAME], "Annie");
  Testing::clickMenuTitle(w->menuBar(), file);
  for (QAction* command : logCommands())
    EXPECT_TRUE(command->isEnabled()) << command->text().toStdString();
  if (file->isVisible()) QTest::keyClick(file, Qt::Key_Escape);
  settle();
}
