// The program options window driven as a user drives it: its layout and focus order, the rule
// each field runs when the user leaves it, the own member number, the recent-log maximum, the
// font choice, and the four ways it closes.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>

#include "app/mainmenu.h"
#include "options_fixture.h"
#include "platform/qtdesktop.h"
#include "roster/roster.h"
#include "membershipwindow/updatemembershipdata.h"
#include "settings/recentlogs.h"
#include "settings/settingsfile.h"
#include "support/modal_answerer.h"
#include "support/pseudo_terminal.h"
#include "support/queued_input.h"

using namespace OptionsTesting;
using namespace Globals;

namespace {

// The roster used by the own-call look-ups: the member data file's lines, header first.
const QByteArray kMembers =
    "MbrNr Name Call SPC\n"
    "1234 Ann N0CALL OH\n"
    "5678 Bob k1abc CT\n";

// Writes kMembers to the member data file and loads it through the program's own loader, so
// look-ups run on a roster built the usual way. A failed ASSERT returns from this helper only; the
// calling test carries on.
void buildRoster() {
  QFile f(DataFilePath(G_Mbr_DAT_FileName));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(kMembers);
  // Closing flushes QFile's buffer. The loader on the next line opens the file by itself and could
  // otherwise find it empty or cut short.
  f.close();
  ASSERT_TRUE(LoadMbrDB_From_Dat_File());
  ASSERT_TRUE(G_ZORVAData_DB.isSet());
}

// A member database that cannot answer the look-up (a file without the member table).
void connectDamagedRoster(const QString& folder) {
  // Lets go of any roster an earlier step loaded, so the look-up can only reach the damaged one
  // attached below.
  G_ZORVAData_DB.close();
  {
    // The handle lives in its own block because Qt keeps the connection registered under its name
    // after the handle is gone. The attach below needs only that name. SQLite opens a file that
    // does not exist yet as an empty database, so opening succeeds and only a query on the member
    // table fails.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damaged-roster");
    db.setDatabaseName(folder + "/damaged.sql");
    ASSERT_TRUE(db.open());
  }
  G_ZORVAData_DB.attach("damaged-roster");
}

// Names the widget holding the focus for comparison in the tests. The 16 column boxes share one
// object name, so they are told apart by their Index, for example "box 4". With no focus at all it
// gives "none", which makes a readable failure instead of a null access.
QString focusName() {
  QWidget* f = QApplication::focusWidget();
  if (!f) return "none";
  if (auto* box = qobject_cast<LogListColumnCheckBox*>(f))
    return "box " + QString::number(box->Index);
  return f->objectName();
}

// The note for a roster that answered but does not hold the call. In that case the own member
// number is emptied as well, unlike with kNoRoster.
const QString kNotFound =
    "Note: The Callsign you entered was not found in your local copy of the membership "
    "database.\n\nYou may want to download a fresh copy.\n\nEnter your Callsign Exactly as it "
    "appears in the online Membership Records.";
// The note for a roster that is not loaded. No look-up can be made, so the own member number stays
// as it was.
const QString kNoRoster =
    "Note: The Membership Database has not been downloaded yet\n\nPlease Update the Membership "
    "Database First";
// The note for an own call that is empty once its blanks are trimmed; the number is emptied with
// it.
const QString kNoCall =
    "Note: You will not be able to create an ScorePost Report without a callsign";
// Both limits belong to the allowed range: the tests below see 2 and 25 accepted, 1 and 26
// refused.
const QString kBadMax = "Invalid Value: Please enter a value between 2 and 25";

// The window's close box.
void closeBox(QWidget* w) { w->close(); }

}  // namespace

// Compares the opened window with a table of its design, control by control. A change to the
// layout has to be made in the window and in these tables together.
TEST_F(OptionsTest, WindowAndControlsStandAsDesigned) {
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), " Program Options");
  EXPECT_EQ(w->size(), QSize(510, 490));
  // Minimum and maximum equal to the size are what make the window fixed: the user cannot resize
  // it.
  EXPECT_EQ(w->minimumSize(), QSize(510, 490));
  EXPECT_EQ(w->maximumSize(), QSize(510, 490));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(w->windowModality(), Qt::NonModal);
  // Centred on the main window (nothing saved yet).
  EXPECT_TRUE(Testing::centredOver(w, main->frameGeometry()));

  // One row of the design table. The alignment is compared only for a QLabel or a QLineEdit; in
  // the other rows it stays empty and is not looked at.
  struct Place {
    const char* name;
    QRect place;
    Qt::Alignment align;  // fields and labels; 0 for the rest
  };
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter,
                      right = Qt::AlignRight | Qt::AlignVCenter;
  // Each rectangle is x, y, width, height in window coordinates. Label5 at {10, 40, 65, 15} thus
  // ends at x 75, eight pixels before its field at 83.
  const Place places[] = {
      {"Label4", {14, 10, 125, 23}, left},
      {"Label5", {10, 40, 65, 15}, right},
      {"ProgramOptions_TextField_RST_Rcvd", {83, 38, 55, 22}, Qt::AlignCenter},
      {"Label6", {10, 65, 65, 15}, right},
      {"ProgramOptions_TextField_RST_Sent", {83, 63, 55, 22}, Qt::AlignCenter},
      {"Label7", {10, 90, 65, 15}, right},
      {"ProgramOptions_TextField_TX_Pwr", {83, 88, 55, 22}, Qt::AlignCenter},
      {"ProgramOptions_PushButton_GetMemberFile", {150, 38, 200, 22}, {}},
      {"Label24", {150, 67, 100, 20}, left},
      {"ProgramOptions_TextField_Contest_ID", {150, 88, 200, 22}, left},
      {"Separator1", {4, 116, 355, 5}, {}},
      {"Label14", {14, 130, 152, 20}, left},
      {"Label19", {20, 155, 150, 20}, left},
      {"ProgramOptions_TextField_My_Callsign", {196, 155, 100, 22}, right},
      {"Label23", {20, 185, 150, 20}, left},
      {"ProgramOptions_TextField_Op_Callsign", {196, 185, 100, 22}, right},
      {"Label1", {20, 240, 230, 20}, left},
      {"ProgramOptions_CheckBox_CopyZORVA", {276, 240, 60, 20}, {}},
      {"Label15", {20, 265, 230, 20}, left},
      {"ProgramOptions_CheckBox_RefillLog", {276, 265, 60, 20}, {}},
      {"Label17", {20, 290, 230, 20}, left},
      {"ProgramOptions_CheckBox_RememberWindowPositions", {276, 290, 60, 20}, {}},
      {"Label18", {20, 315, 230, 20}, left},
      {"ProgramOptions_TextField_MaxRecent", {266, 315, 30, 22}, right},
      {"Label12", {301, 315, 60, 20}, left},
      {"Label8", {20, 340, 230, 20}, left},
      {"ProgramOptions_TextField_MbrFileAge", {266, 340, 30, 22}, right},
      {"Label13", {301, 340, 60, 20}, left},
      {"Label20", {20, 370, 40, 20}, left},
      {"ProgramOptions_PopupMenu_Font", {76, 370, 220, 22}, {}},
      {"ProgramOptions_PushButton_Save", {215, 413, 80, 25}, {}},
      {"ProgramOptions_PushButton_Cancel", {215, 448, 80, 25}, {}},
      {"GroupBox2", {368, 20, 132, 383}, {}},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    auto* c = w->findChild<QWidget*>(p.name);
    ASSERT_TRUE(c);
    // mapTo turns the control's position into window coordinates, so the table holds whatever
    // parent a control sits in.
    EXPECT_EQ(QRect(c->mapTo(w, QPoint(0, 0)), c->size()), p.place);
    EXPECT_TRUE(c->isVisible() && c->isEnabled());
    // A QLabel and a QLineEdit have no common base class with an alignment, so each is cast and
    // asked on its own.
    if (auto* label = qobject_cast<QLabel*>(c)) EXPECT_EQ(label->alignment(), p.align);
    if (auto* field = qobject_cast<QLineEdit*>(c)) {
      EXPECT_EQ(field->alignment(), p.align);
      EXPECT_TRUE(field->placeholderText().isEmpty());
    }
  }
  // The one heading whose bold text is wider than its design width keeps its place and shows
  // its whole text.
  EXPECT_EQ(w->Label21->pos(), QPoint(14, 215));
  EXPECT_GE(w->Label21->width(), w->Label21->sizeHint().width());

  for (QWidget* heading : {static_cast<QWidget*>(w->Label4), static_cast<QWidget*>(w->Label14),
                           static_cast<QWidget*>(w->Label21), static_cast<QWidget*>(w->GroupBox2)})
    EXPECT_TRUE(heading->font().bold() && heading->font().underline())
        << heading->objectName().toStdString();
  EXPECT_TRUE(w->ProgramOptions_PushButton_GetMemberFile->font().bold());
  EXPECT_FALSE(w->Label5->font().bold());

  // Only the recent-log field has a help tag, of two lines.
  for (QWidget* c : w->findChildren<QWidget*>()) {
    // The one field with a help tag is left out here and its text is compared right after the
    // loop.
    if (c == w->ProgramOptions_TextField_MaxRecent) continue;
    EXPECT_TRUE(c->toolTip().isEmpty()) << c->objectName().toStdString();
  }
  EXPECT_EQ(w->ProgramOptions_TextField_MaxRecent->toolTip(),
            "Number of Recent Logs to Maintain\nEnter a Number between 2 and 25");
  // No push button is the default: none of the three is pressed by Return.
  for (QPushButton* b : w->findChildren<QPushButton*>())
    EXPECT_FALSE(b->isDefault() || b->autoDefault());

  // The 16 column boxes, in the group, top to bottom.
  struct Box {
    int index;
    const char* caption;
    int top;
  };
  // The boxes stand 22 pixels apart, except that GridSquare sits one pixel higher: 263 to 284 is
  // 21 and 284 to 307 is 23. The index is the log list's column number, not the row in the group,
  // so Name is 6 although it is second.
  const Box boxes[] = {
      {4, "Time Off", 43},  {6, "Name", 65},       {7, "Freq", 87},        {8, "Band", 109},
      {9, "Mode", 131},     {10, "RST Sent", 153}, {11, "RST Rcvd", 175},  {12, "ZORVA", 197},
      {13, "City", 219},    {14, "State", 241},    {15, "Country", 263},   {16, "GridSquare", 284},
      {17, "QSL S/R", 307}, {18, "My Power", 329}, {19, "His Power", 351}, {20, "Comment", 373}};
  const QList<LogListColumnCheckBox*> all = w->GroupBox2->findChildren<LogListColumnCheckBox*>();
  // The loop below looks up only the indexes it knows; this count is what would catch an extra
  // box.
  EXPECT_EQ(all.size(), 16);
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.caption);
    LogListColumnCheckBox* box = w->ProgramOptions_Checkbox_LogListColumn(b.index);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Index, b.index);
    EXPECT_EQ(box->objectName(), "ProgramOptions_Checkbox_LogListColumn");
    EXPECT_EQ(box->text(), b.caption);
    EXPECT_EQ(box->parentWidget(), w->GroupBox2);
    // The box is a child of the group, which stands at (368, 20). In the group's own coordinates
    // the first box is therefore at (17, 23), which makes (385, 43) in the window.
    EXPECT_EQ(QRect(box->mapTo(w, QPoint(0, 0)), box->size()), QRect(385, b.top, 100, 20));
    // Qt passes a parent's font on to its children. The group's heading is bold and underlined, so
    // the boxes need a plain font of their own.
    EXPECT_FALSE(box->font().bold() || box->font().underline());
  }
  // Columns without a box give a null pointer, so callers have to check the result. Column 5 is a
  // gap in the middle of the range, between Time Off at 4 and Name at 6.
  for (int noBox : {0, 1, 2, 3, 5}) EXPECT_FALSE(w->ProgramOptions_Checkbox_LogListColumn(noBox));
}

// Presses Tab over and over and records where the focus lands, which covers the order as well as
// the side effects of leaving each field.
TEST_F(OptionsTest, TabWalksTheDesignedOrderWithTheContestIdLast) {
  // A call is needed here: passing through an empty own-call field would show kNoCall instead of
  // the kNoRoster expected at the end.
  G_My_Callsign = "N0CALL";
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);
  EXPECT_EQ(focusName(), "ProgramOptions_TextField_RST_Rcvd");
  QStringList walked;
  // The round has 31 stops. The 31st Tab comes back to RST_Rcvd, where the walk began, and the
  // 32nd reaches RST_Sent again, which shows that the order closes into a ring and repeats.
  for (int i = 0; i < 32; ++i) {
    // The key goes to the widget that holds the focus at that moment, so the focus is asked for
    // anew on each turn.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    walked << focusName();
  }
  const QStringList expected = {"ProgramOptions_TextField_RST_Sent",
                                "ProgramOptions_TextField_TX_Pwr",
                                "ProgramOptions_PushButton_GetMemberFile",
                                "ProgramOptions_TextField_My_Callsign",
                                "ProgramOptions_TextField_Op_Callsign",
                                "ProgramOptions_CheckBox_CopyZORVA",
                                "ProgramOptions_CheckBox_RefillLog",
                                "ProgramOptions_CheckBox_RememberWindowPositions",
                                "ProgramOptions_TextField_MaxRecent",
                                "ProgramOptions_TextField_MbrFileAge",
                                "ProgramOptions_PopupMenu_Font",
                                "box 4",
                                "box 6",
                                "box 7",
                                "box 8",
                                "box 9",
                                "box 10",
                                "box 11",
                                "box 12",
                                "box 13",
                                "box 14",
                                "box 15",
                                "box 16",
                                "box 17",
                                "box 18",
                                "box 19",
                                "box 20",
                                "ProgramOptions_PushButton_Save",
                                "ProgramOptions_PushButton_Cancel",
                                "ProgramOptions_TextField_Contest_ID",
                                "ProgramOptions_TextField_RST_Rcvd",
                                "ProgramOptions_TextField_RST_Sent"};
  EXPECT_EQ(walked, expected);
  // Walking through changes nothing and shows nothing but the own-call note (no roster).
  EXPECT_TRUE(ProgramOptions::ifOpen());
  // The list is compared whole, so a message from any other field passed on the way fails the test
  // too. The own call is left only once in the 32 steps.
  EXPECT_EQ(Testing::desktop().messages(), QStringList{kNoRoster});
}

// Sends Return, Enter and Escape to a text field and to both closing buttons, nine presses in all.
// None may close the window or write the settings file.
TEST_F(OptionsTest, ReturnAndEscapePressNeitherSaveNorCancel) {
  // Taken before the window opens; a Save set off by one of the keys would show up as a difference
  // at the end.
  const QByteArray before = iniText();
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);
  // Gives the window a changed setting, so that a Save set off by a key would have something new
  // to write.
  typeInto(w->ProgramOptions_TextField_Contest_ID, "SPRINT");
  for (QWidget* target : {static_cast<QWidget*>(w->ProgramOptions_TextField_Contest_ID),
                          static_cast<QWidget*>(w->ProgramOptions_PushButton_Save),
                          static_cast<QWidget*>(w->ProgramOptions_PushButton_Cancel)}) {
    target->setFocus(Qt::TabFocusReason);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QTest::keyClick(target, key);
      settle();
      // An ASSERT, because once the window has closed the remaining keys would be sent to widgets
      // that may no longer exist.
      ASSERT_EQ(ProgramOptions::ifOpen(), w) << target->objectName().toStdString() << " " << key;
    }
  }
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(G_Program_Options_Window_Open);
  EXPECT_EQ(iniText(), before);
}

// Each field's rule when the user leaves it with Tab: the setting, the field's text and the
// message shown.
TEST_F(OptionsTest, LeavingAFieldRunsItsRule) {
  // One entry gives the count at the end something to lose. The smallest maximum accepted in the
  // table is 2, so no row may drop it.
  AddToRecentLogList("/logs/a.adi");
  // The setting is a function and not a value, because it has to be read after the field's rule
  // has run.
  struct Case {
    const char* field;
    QString typed;
    std::function<QString()> setting;
    QString settingAfter;
    QString fieldAfter;
    QString message;
  };
  auto maxRecent = [] { return QString::number(G_Max_Recent_Logs); };
  auto age = [] { return QString::number(G_Mbr_File_Reminder); };
  // The setting and the field's text are listed apart because they can differ. " 3.9 " sets the
  // maximum to 3 while the field shows the trimmed "3.9", and "7.9" sets the age to 7 the same
  // way. An age that is no number becomes 1, and "-4" and "0.5" become 0, in the field as well.
  const QList<Case> cases = {
      {"ProgramOptions_TextField_MaxRecent", "1", maxRecent, "5", "5", kBadMax},
      {"ProgramOptions_TextField_MaxRecent", "26", maxRecent, "5", "5", kBadMax},
      {"ProgramOptions_TextField_MaxRecent", "", maxRecent, "5", "5", kBadMax},
      {"ProgramOptions_TextField_MaxRecent", "ten", maxRecent, "5", "5", kBadMax},
      {"ProgramOptions_TextField_MaxRecent", "2", maxRecent, "2", "2", ""},
      {"ProgramOptions_TextField_MaxRecent", "25", maxRecent, "25", "25", ""},
      {"ProgramOptions_TextField_MaxRecent", " 3.9 ", maxRecent, "3", "3.9", ""},
      {"ProgramOptions_TextField_MbrFileAge", "", age, "1", "1", ""},
      {"ProgramOptions_TextField_MbrFileAge", "abc", age, "1", "1", ""},
      {"ProgramOptions_TextField_MbrFileAge", "-4", age, "0", "0", ""},
      {"ProgramOptions_TextField_MbrFileAge", "0.5", age, "0", "0", ""},
      {"ProgramOptions_TextField_MbrFileAge", "7.9", age, "7", "7.9", ""},
      {"ProgramOptions_TextField_MbrFileAge", "400", age, "400", "400", ""},
      {"ProgramOptions_TextField_TX_Pwr", "abc", [] { return G_Default_TX_Pwr; }, "", "", ""},
      {"ProgramOptions_TextField_TX_Pwr", " 100 ", [] { return G_Default_TX_Pwr; }, "100", "100",
       ""},
      {"ProgramOptions_TextField_TX_Pwr", "", [] { return G_Default_TX_Pwr; }, "", "", ""},
      {"ProgramOptions_TextField_RST_Rcvd", " 579 ", [] { return G_Default_RST_Rcvd; }, "579",
       "579", ""},
      {"ProgramOptions_TextField_RST_Sent", "", [] { return G_Default_RST_Sent; }, "", "", ""},
      {"ProgramOptions_TextField_Contest_ID", " zorva sprint ", [] { return G_Contest_ID; },
       "zorva sprint", "zorva sprint", ""},
      {"ProgramOptions_TextField_Op_Callsign", " qq0ab ", [] { return G_Op_Callsign; }, "QQ0AB",
       "QQ0AB", ""},
  };
  // One window serves all the rows, so a field still holds what the row before left in it;
  // typeAndLeave replaces the whole text.
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " '" + c.typed.toStdString() + "'");
    // Set anew for each row, past the open window. A refused maximum then has to leave 5 in the
    // setting and bring 5 back into the field, whichever rows ran before.
    G_Max_Recent_Logs = 5;
    G_Mbr_File_Reminder = 15;
    Testing::desktop().clear();
    auto* field = w->findChild<QLineEdit*>(c.field);
    ASSERT_TRUE(field);
    typeAndLeave(field, c.typed);
    EXPECT_EQ(c.setting(), c.settingAfter);
    EXPECT_EQ(field->text(), c.fieldAfter);
    // Comparing the whole list means that a row without a message expects silence, and a row with
    // one expects it exactly once.
    EXPECT_EQ(Testing::desktop().messages(),
              c.message.isEmpty() ? QStringList() : QStringList{c.message});
  }
  // A refused maximum or a raised one leaves the recent-log list alone.
  EXPECT_EQ(RecentLogs().count(), 1);
}

TEST_F(OptionsTest, CallsignFieldsShowTypedLettersInUpperCase) {
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);
  for (QLineEdit* f :
       {w->ProgramOptions_TextField_My_Callsign, w->ProgramOptions_TextField_Op_Callsign}) {
    // typeInto stays in the field, so the capitals seen next come from the typing itself and not
    // from the rule that runs on leaving.
    typeInto(f, "ve3/k1abc");
    EXPECT_EQ(f->text(), "VE3/K1ABC") << f->objectName().toStdString();
  }
  // These are pointers: both fields use one and the same validator object, so a change to its
  // rules reaches both.
  EXPECT_EQ(w->ProgramOptions_TextField_My_Callsign->validator(),
            w->ProgramOptions_TextField_Op_Callsign->validator());
}

// Leaving the own-call field, changed or not, looks the member number up in the roster.
TEST_F(OptionsTest, OwnCallLooksUpTheOwnMemberNumber) {
  // One own-call look-up: how the roster is prepared, what is typed, and the call, number and
  // message expected afterwards.
  struct Case {
    const char* name;
    std::function<void()> roster;
    QString typed;
    QString callAfter;
    QString numberAfter;  // G_My_ZORVA_Nr was "999" before
    QString message;      // "ProgramOptions: ..." is matched by its start
  };
  // A local copy that the lambda below can hold by value; capturing the fixture's member would
  // capture the fixture itself.
  const QString f = folder;
  // A roster that answers decides the number: 5678 for a hit, empty for a miss. When it cannot
  // answer, because it is missing or its query fails, the old 999 stays. The first row also shows
  // that the match ignores letter case: " k1abc " is stored as K1ABC and still finds the roster's
  // k1abc.
  const QList<Case> cases = {
      {"found", buildRoster, " k1abc ", "K1ABC", "5678", ""},
      {"found, upper-cased stored call", buildRoster, "n0call", "N0CALL", "1234", ""},
      {"not found", buildRoster, "w9xyz", "W9XYZ", "", kNotFound},
      {"empty", buildRoster, "  ", "", "", kNoCall},
      {"no roster", [] { G_ZORVAData_DB.close(); }, "k1abc", "K1ABC", "999", kNoRoster},
      {"failing query", [f] { connectDamagedRoster(f); }, "k1abc", "K1ABC", "999",
       "ProgramOptions: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row prepares the roster itself, since the row before may have closed it or replaced it
    // with the damaged one.
    c.roster();
    ProgramOptions* w = openOptions();
    ASSERT_TRUE(w);
    // Set once the window is open, so every row starts from 999 whatever number the previous one
    // left behind.
    G_My_ZORVA_Nr = "999";
    Testing::desktop().clear();
    typeAndLeave(w->ProgramOptions_TextField_My_Callsign, c.typed);
    EXPECT_EQ(G_My_Callsign, c.callAfter);
    EXPECT_EQ(w->ProgramOptions_TextField_My_Callsign->text(), c.callAfter);
    EXPECT_EQ(G_My_ZORVA_Nr, c.numberAfter);
    const QStringList shown = Testing::desktop().messages();
    if (c.message.isEmpty()) {
      EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
    } else {
      ASSERT_EQ(shown.size(), 1);
      EXPECT_TRUE(shown[0].startsWith(c.message)) << shown[0].toStdString();
      // "no such table" is SQLite's own wording. It shows that the database's error reaches the
      // user and that the failure is the missing table.
      if (c.message == "ProgramOptions: ") EXPECT_TRUE(shown[0].contains("no such table"));
    }
    // Tab has already moved the focus to the next field, so closing here does not run the own-call
    // look-up a second time.
    w->close();
    settle();
  }
}

// Clicks into the field and leaves it without typing, so the look-up has to depend on leaving and
// not on a change of text.
TEST_F(OptionsTest, LeavingTheOwnCallUnchangedLooksItUpAgain) {
  buildRoster();
  // A call that kMembers does not hold makes the repeated look-up visible twice over: the
  // not-found note appears and the 42 is emptied.
  G_My_Callsign = "W9XYZ";
  G_My_ZORVA_Nr = "42";
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);
  QTest::mouseClick(w->ProgramOptions_TextField_My_Callsign, Qt::LeftButton);
  settle();
  QTest::keyClick(w->ProgramOptions_TextField_My_Callsign, Qt::Key_Tab);
  settle();
  EXPECT_EQ(Testing::desktop().messages(), QStringList{kNotFound});
  EXPECT_EQ(G_My_ZORVA_Nr, "");
  // A message box or another window taking the focus is no leaving of the field.
  Testing::desktop().clear();
  QTest::mouseClick(w->ProgramOptions_TextField_My_Callsign, Qt::LeftButton);
  settle();
  // Activating the main window takes the focus from the field without the user moving on inside
  // the options window. The number is already empty by now, so the absence of a note is what tells
  // that no look-up ran.
  ASSERT_TRUE(activate(main));
  settle();
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

// Checks that the not-found note, which has an event loop of its own, does not swallow keys meant
// for the field the user has already moved to.
TEST_F(OptionsTest, KeysTypedOnPastTheOwnCallReachTheNextFieldAndNotItsNotFoundBox) {
  buildRoster();
  // Emptied before opening, because the click below only places the cursor; any text already there
  // would mix with the typed SPRINT7.
  G_Contest_ID = "";
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);
  // The real desktop: the note is a message box with its own event loop, answered by OK.
  Platform::QtDesktop realDesktop;
  Platform::setDesktop(&realDesktop);
  // Puts the test desktop back on every way out, a failed ASSERT included. Locals are destroyed in
  // reverse order, so this guard, declared after realDesktop, runs before that object goes away
  // and no pointer to it is left behind.
  const auto restore = qScopeGuard([] { Platform::setDesktop(&Testing::desktop()); });
  Testing::OkAnswerer okBoxes;
  // A reference, so boxes answered later show up in it without being fetched again.
  const QStringList& boxes = okBoxes.texts;

  // A call the roster does not hold; a click into the empty Contest ID leaves it, and the
  // operator types the contest's name at once: the keys come in as the look-up runs, before its
  // note appears.
  typeInto(w->ProgramOptions_TextField_My_Callsign, "w9xyz");
  QTest::mouseClick(w->ProgramOptions_TextField_Contest_ID, Qt::LeftButton);
  // The click has returned and no note has been shown: it does not come up inside the click's own
  // handling. That leaves the gap in which the keys below arrive.
  ASSERT_TRUE(boxes.isEmpty());
  // Queued, not called directly, so the keys are put in while the event loop turns in the wait
  // below and not before it starts.
  QMetaObject::invokeMethod(
      qApp, [w] { Testing::queueKeys(w, "SPRINT7"); }, Qt::QueuedConnection);
  ASSERT_TRUE(Testing::WaitUntil(
      [&] {
        // A turn of the program's event loop, its deferred deletions included.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // All three must hold at once: the note was shown, no modal box is left open, and the keys
        // reached the field complete. The text alone could be right before the note had appeared.
        return !boxes.isEmpty() && !QApplication::activeModalWidget() &&
               w->ProgramOptions_TextField_Contest_ID->text() == "SPRINT7";
      },
      5000))
      << "Contest ID: " << w->ProgramOptions_TextField_Contest_ID->text().toStdString();
  settle();
  EXPECT_EQ(boxes, QStringList{kNotFound});
  EXPECT_EQ(G_My_Callsign, "W9XYZ");
  EXPECT_EQ(G_My_ZORVA_Nr, "");
  // Asks the window for its own focus widget, which Qt keeps even while the window is not the
  // active one, as can happen just after a message box.
  EXPECT_EQ(w->focusWidget(), w->ProgramOptions_TextField_Contest_ID);
  EXPECT_EQ(boxes.size(), 1);
}

// Follows the list through lowering, raising, lowering again and Cancel. Only the first step may
// change its entries.
TEST_F(OptionsTest, LoweringTheRecentLogMaximumDropsTheOldestLogs) {
  // Set before the logs are added, so that all eight fit, and before the window opens, so that 10
  // is the value Cancel has to bring back.
  G_Max_Recent_Logs = 10;
  // Added from 8 down to 1, which makes log1 the newest. The newest entry stands first, so a
  // maximum of 3 keeps log1 to log3 and drops log4 to log8.
  for (int i = 8; i >= 1; --i) AddToRecentLogList(QString("/logs/log%1.adi").arg(i));
  ASSERT_EQ(RecentLogs().count(), 8);
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);

  typeAndLeave(w->ProgramOptions_TextField_MaxRecent, "3");
  EXPECT_EQ(G_Max_Recent_Logs, 3);
  EXPECT_EQ(RecentLogs().entries(),
            QStringList({"/logs/log1.adi", "/logs/log2.adi", "/logs/log3.adi"}));
  // The File menu follows the list.
  QStringList menu;
  for (OpenRecentMenuItem* item : MainMenu::instance()->recentLogItems()) menu << item->path();
  EXPECT_EQ(menu, RecentLogs().entries());

  // Raising it brings nothing back; "Cancel" restores the maximum, not the entries.
  typeAndLeave(w->ProgramOptions_TextField_MaxRecent, "10");
  EXPECT_EQ(G_Max_Recent_Logs, 10);
  EXPECT_EQ(RecentLogs().count(), 3);
  // 4 is still more than the three entries left, so nothing is dropped. It also moves the maximum
  // away from 10, without which the restoring by Cancel could not be seen.
  typeAndLeave(w->ProgramOptions_TextField_MaxRecent, "4");
  EXPECT_EQ(RecentLogs().count(), 3);
  QTest::mouseClick(w->ProgramOptions_PushButton_Cancel, Qt::LeftButton);
  settle();
  EXPECT_FALSE(ProgramOptions::ifOpen());
  EXPECT_EQ(G_Max_Recent_Logs, 10);
  EXPECT_EQ(RecentLogs().count(), 3);
  // The File menu has to agree with the list after Cancel too, not only after the maximum was
  // lowered.
  EXPECT_EQ(MainMenu::instance()->recentLogItems().size(), 3);
}

// "Save" or "Cancel" clicked while the user is still in a field runs the field's rule first and
// then acts, also when the rule showed a message.
TEST_F(OptionsTest, SaveOrCancelClickedFromAnEditedFieldLeavesItFirst) {
  {
    // First of three rounds that share the settings: the 9 saved here is what the refused value in
    // the second round has to leave standing.
    ProgramOptions* w = openOptions();
    ASSERT_TRUE(w);
    typeInto(w->ProgramOptions_TextField_Contest_ID, "  ZORVA-SPRINT ");
    // Clicking into this field already leaves Contest ID, so only the maximum is still being
    // edited when Save is clicked.
    typeInto(w->ProgramOptions_TextField_MaxRecent, "9");
    QTest::mouseClick(w->ProgramOptions_PushButton_Save, Qt::LeftButton);
    settle();
    EXPECT_FALSE(ProgramOptions::ifOpen());
    EXPECT_EQ(G_Max_Recent_Logs, 9);
    EXPECT_EQ(G_Contest_ID, "ZORVA-SPRINT");
    // Finding 9 in the file proves the order: the field's rule ran before the file was written.
    EXPECT_TRUE(iniText().contains("Maximum Recent Log Count: 9\n"));
    EXPECT_TRUE(iniText().contains("Contest ID: ZORVA-SPRINT\n"));
  }
  {
    Testing::desktop().clear();
    ProgramOptions* w = openOptions();
    ASSERT_TRUE(w);
    typeInto(w->ProgramOptions_TextField_MaxRecent, "1");
    QTest::mouseClick(w->ProgramOptions_PushButton_Save, Qt::LeftButton);
    settle();
    // The refusal is shown once and Save still goes through: the window closes and the maximum
    // stays at 9.
    EXPECT_EQ(Testing::desktop().messages(), QStringList{kBadMax});
    EXPECT_FALSE(ProgramOptions::ifOpen());
    EXPECT_EQ(G_Max_Recent_Logs, 9);
  }
  {
    Testing::desktop().clear();
    ProgramOptions* w = openOptions();
    ASSERT_TRUE(w);
    typeInto(w->ProgramOptions_TextField_My_Callsign, "k1abc");
    QTest::mouseClick(w->ProgramOptions_PushButton_Cancel, Qt::LeftButton);
    settle();
    // The note shows that the own-call rule did run before Cancel put the old call back; the empty
    // call checked below would look the same if it had not.
    EXPECT_EQ(Testing::desktop().messages(), QStringList{kNoRoster});
    EXPECT_FALSE(ProgramOptions::ifOpen());
    EXPECT_EQ(G_My_Callsign, "");  // put back by "Cancel"
  }
}

// The four ways the window closes: what each does besides the closing steps, which all of them
// run (normal placement stored, open flag cleared).
TEST_F(OptionsTest, EachWayOfClosingKeepsOrPutsBackWhatItShould) {
  // One way of closing, with the two things that set the ways apart: whether the settings file is
  // written and whether the values from the opening come back.
  struct Case {
    const char* way;
    std::function<void(ProgramOptions*)> close;
    bool fileWritten;
    bool snapshotBack;
  };
  const QList<Case> cases = {
      {"Save",
       [](ProgramOptions* w) {
         QTest::mouseClick(w->ProgramOptions_PushButton_Save, Qt::LeftButton);
       },
       true, false},
      {"Cancel",
       [](ProgramOptions* w) {
         QTest::mouseClick(w->ProgramOptions_PushButton_Cancel, Qt::LeftButton);
       },
       false, true},
      {"close box", closeBox, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    // With the file gone beforehand, its mere existence after closing tells whether this way wrote
    // it.
    QFile::remove(iniPath);
    G_Contest_ID = "OLD";
    G_CopyZORVANrToComment = true;
    // Clears the placement stored by the round before, so the window opens centred and the value
    // compared below has to come from this round's closing.
    G_ProgramOptions_TLHW = {0, 0, 0, 0};
    ProgramOptions* w = openOptions();
    ASSERT_TRUE(w);
    ASSERT_TRUE(G_Program_Options_Window_Open);
    typeAndLeave(w->ProgramOptions_TextField_Contest_ID, "NEW");
    // The click is aimed at the left end, where the check mark is, halfway down the 20-pixel box.
    QTest::mouseClick(w->ProgramOptions_CheckBox_CopyZORVA, Qt::LeftButton, {}, QPoint(8, 10));
    ASSERT_EQ(G_CopyZORVANrToComment, false);
    w->move(40, 60);
    // Read back before closing, as the window may be gone afterwards. move() places the window's
    // frame while geometry() leaves the frame out, so the expected values need not be 40 and 60.
    const QRect normal = w->geometry();
    c.close(w);
    settle();
    EXPECT_FALSE(ProgramOptions::ifOpen());
    EXPECT_FALSE(G_Program_Options_Window_Open);
    // The order is top, left, height, width, which differs from QRect's x, y, width, height.
    EXPECT_EQ(G_ProgramOptions_TLHW,
              (TLHW{normal.top(), normal.left(), normal.height(), normal.width()}));
    EXPECT_EQ(G_Contest_ID, c.snapshotBack ? "OLD" : "NEW");
    // The box was ticked at the opening and unticked since, so the flag itself is the expected
    // value: true when the opening values come back, false when the change stays.
    EXPECT_EQ(G_CopyZORVANrToComment, c.snapshotBack);
    EXPECT_EQ(QFile::exists(iniPath), c.fileWritten);
  }
  // The main window closing closes it with its closing steps only; the main window then writes
  // the settings file with what the fields set and the stored placement.
  G_Contest_ID = "OLD";
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);
  // Leaves the field before the program ends, so KEPT is already in the setting when the main
  // window closes this one.
  typeAndLeave(w->ProgramOptions_TextField_Contest_ID, "KEPT");
  w->move(50, 70);
  const QRect normal = w->geometry();
  endRun();
  EXPECT_FALSE(ProgramOptions::ifOpen());
  EXPECT_FALSE(G_Program_Options_Window_Open);
  EXPECT_EQ(G_Contest_ID, "KEPT");
  // The same order as in TLHW, top;left;height;width, here as the line the settings file holds.
  const QString stored = QString("ProgramOptions Window: %1;%2;%3;%4\n")
                             .arg(normal.top())
                             .arg(normal.left())
                             .arg(normal.height())
                             .arg(normal.width());
  EXPECT_TRUE(iniText().contains(stored.toUtf8())) << iniText().toStdString();
  EXPECT_TRUE(iniText().contains("Contest ID: KEPT\n"));
}

// Text typed into the field that still holds the focus takes effect through that field's rule
// when the close box closes the window, as it does when "Save" is clicked.
TEST_F(OptionsTest, TheCloseBoxLeavesTheFocusedFieldFirst) {
  // The field is given as a pointer to a member because each row opens a new window; w->*c.edit
  // finds the field in the current one.
  struct Case {
    const char* field;
    QLineEdit* ProgramOptions::*edit;
    QString typed;
    std::function<bool()> inEffect;
    QStringList messages;
  };
  // The order of the rows matters: "recent logs" sets the maximum to 7, and the refused 30 in the
  // next row has to leave that 7 in place.
  const QList<Case> cases = {
      {"contest", &ProgramOptions::ProgramOptions_TextField_Contest_ID, "  SPRINT-2 ",
       [] { return G_Contest_ID == "SPRINT-2"; }, {}},
      {"operator", &ProgramOptions::ProgramOptions_TextField_Op_Callsign, " k1xyz",
       [] { return G_Op_Callsign == "K1XYZ"; }, {}},
      {"power", &ProgramOptions::ProgramOptions_TextField_TX_Pwr, "abc",
       [] { return G_Default_TX_Pwr.isEmpty(); }, {}},
      {"recent logs", &ProgramOptions::ProgramOptions_TextField_MaxRecent, "7",
       [] { return G_Max_Recent_Logs == 7; }, {}},
      {"recent logs refused", &ProgramOptions::ProgramOptions_TextField_MaxRecent, "30",
       [] { return G_Max_Recent_Logs == 7; }, {kBadMax}},
      {"member-file age", &ProgramOptions::ProgramOptions_TextField_MbrFileAge, "12",
       [] { return G_Mbr_File_Reminder == 12; }, {}},
      {"own call", &ProgramOptions::ProgramOptions_TextField_My_Callsign, "k1abc ",
       [] { return G_My_Callsign == "K1ABC"; }, {kNoRoster}},
  };
  // A value to lose: "abc" has to empty the power, which could not be seen if it were empty from
  // the start.
  G_Default_TX_Pwr = "100";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Testing::desktop().clear();
    QFile::remove(iniPath);
    ProgramOptions* w = openOptions();
    ASSERT_TRUE(w);
    typeInto(w->*c.edit, c.typed);
    // Makes sure the rule has not run yet. Had the focus already moved on, closing would have
    // nothing left to do and the row would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), w->*c.edit);
    closeBox(w);
    settle();
    EXPECT_FALSE(ProgramOptions::ifOpen());
    EXPECT_TRUE(c.inEffect());
    EXPECT_EQ(Testing::desktop().messages(), c.messages);
    EXPECT_FALSE(QFile::exists(iniPath));  // the close box writes no settings file
  }
}

TEST_F(OptionsTest, CancelPutsBackTheOwnNumberSetMeanwhile) {
  G_Contest_ID = "OLD";
  // Set before the window opens, so 1234 belongs to the values that Cancel brings back.
  G_My_ZORVA_Nr = "1234";
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);
  // The membership-update window opened from here sets the own number on its own.
  QTest::mouseClick(w->ProgramOptions_PushButton_GetMemberFile, Qt::LeftButton);
  settle();
  ASSERT_TRUE(UpdateMembershipData::openInstance());
  EXPECT_TRUE(ProgramOptions::ifOpen());
  // Stands for what the membership window does with the number. The options window is not told of
  // it, yet its Cancel has to undo it.
  G_My_ZORVA_Nr = "5678";
  UpdateMembershipData::openInstance()->close();
  // The options window must be active again before typing, or the field would not get the focus
  // and its rule would not run on leaving.
  ASSERT_TRUE(activate(w));
  typeAndLeave(w->ProgramOptions_TextField_Contest_ID, "NEW");
  QTest::mouseClick(w->ProgramOptions_PushButton_Cancel, Qt::LeftButton);
  settle();
  EXPECT_EQ(G_My_ZORVA_Nr, "1234");
  EXPECT_EQ(G_Contest_ID, "OLD");
}

TEST_F(OptionsTest, TheMenuAgainOnlyBringsTheOpenWindowToTheFront) {
  G_Contest_ID = "OLD";
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);
  // From here the setting and the field hold TYPED while the value kept from the opening is still
  // OLD; the menu must not disturb either.
  typeAndLeave(w->ProgramOptions_TextField_Contest_ID, "TYPED");
  ASSERT_TRUE(activate(main));
  chooseProgramOptions();
  settle();
  // The same pointer means the same window: choosing the entry again neither adds a second one nor
  // replaces the first.
  EXPECT_EQ(ProgramOptions::ifOpen(), w);
  EXPECT_TRUE(QTest::qWaitForWindowActive(w));
  EXPECT_EQ(w->ProgramOptions_TextField_Contest_ID->text(), "TYPED");
  // Had the second choice taken the opening values afresh, this would read TYPED, and the value
  // from the real opening would be lost.
  EXPECT_EQ(w->PO_Contest_ID, "OLD");
}

// Stores a placement, opens the window and checks which of three results follows: centred, at the
// stored corner, or moved so that it stands on the screen.
TEST_F(OptionsTest, OpensAtItsSavedCornerOnlyWhenOneIsSavedAndRemembered) {
  const QRect a = Testing::screenArea();
  enum Place { Centred, AtSaved, OnScreen };
  struct Case {
    const char* what;
    bool remember;
    TLHW saved;
    Place place;
  };
  // The values are top, left, height, width. A height and width of 0 count as never saved, even
  // with a corner given. In the second row {1, 7} is enough to count as saved, yet the window
  // keeps its 510 by 490: only the corner is used, and top 120, left 90 becomes QRect(90, 120,
  // ...).
  const QList<Case> cases = {
      {"never saved", true, {120, 90, 0, 0}, Centred},
      {"saved", true, {120, 90, 1, 7}, AtSaved},
      {"not remembered", false, {120, 90, 490, 510}, Centred},
      {"saved with the title bar off the top", true, {a.top(), 90, 490, 510}, OnScreen},
      {"saved off to the right", true, {120, a.right() + 100, 490, 510}, OnScreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    G_RememberWindowPositions = c.remember;
    // Needed in every round, because closing the window at the end of the round before has stored
    // a new placement here.
    G_ProgramOptions_TLHW = c.saved;
    chooseProgramOptions();
    ProgramOptions* w = ProgramOptions::ifOpen();
    ASSERT_TRUE(w);
    if (c.place == AtSaved) EXPECT_EQ(w->geometry(), QRect(90, 120, 510, 490));
    if (c.place == Centred) EXPECT_TRUE(Testing::centredOver(w, main->frameGeometry()));
    if (c.place == OnScreen) EXPECT_TRUE(Testing::standsOnScreen(w));
    EXPECT_EQ(w->size(), QSize(510, 490));
    w->close();
    settle();
  }
}

// Opened over a main window at the top of the screen, the window is not centred so far up that
// its title bar leaves the screen.
TEST_F(OptionsTest, OverAMainWindowAtTheTopItsTitleBarStaysOnTheScreen) {
  const QRect a = Testing::screenArea();
  main->move(a.left() + 40, a.top());
  settle();
  // Checks that the set-up really provokes the case. 245 is half the window's height of 490, so
  // with the main window's centre at y 200, plain centring would put the top at -45.
  ASSERT_LT(main->frameGeometry().center().y() - 245, a.top() + Testing::kTitleBarHeight);
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);
  EXPECT_TRUE(Testing::standsOnScreen(w));
  // Only the height may be corrected. Sideways the window stays centred, with two pixels allowed
  // for rounding.
  EXPECT_LE(std::abs(w->geometry().center().x() - main->frameGeometry().center().x()), 2);
}

// The font popup: sorted names, the preferred font selected (letter case ignored), a preview on
// the window's fields, and the main window's fonts changed by "Save" only when the chosen font
// differs from the one in use.
TEST_F(OptionsTest, FontPopupSelectsPreviewsAndSavesTheChosenFont) {
  // A family name that is not among the installed ones. QFont reports the name it was given, so
  // finding it again after Save proves that the main window's fonts were not touched.
  const QString marker = "Marker Family";
  struct Case {
    const char* name;
    QStringList installed;
    QString preferred;
    QStringList rows;
    int selected;
  };
  // The sorting ignores letter case: arial comes before DejaVu Sans, where a plain comparison
  // would put the small letter last. Without a match nothing is selected, which is row -1. Of two
  // names that differ only in case, the later row wins, hence 1 for MONO.
  const QList<Case> cases = {
      {"none installed", {}, "System", {"System"}, 0},
      {"case-only match",
       {"Zeta", "DejaVu Sans", "arial"},
       "dejavu sans",
       {"arial", "DejaVu Sans", "Zeta"},
       1},
      {"no match", {"Zeta", "Arial"}, "System", {"Arial", "Zeta"}, -1},
      {"equal names, the last kept", {"Mono", "mono"}, "MONO", {"Mono", "mono"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Captured by value, so the source does not depend on the loop's variable. TearDown takes it
    // out again for the tests that follow.
    ProgramOptions::setFontFamilySource([c] { return c.installed; });
    G_Font = c.preferred;
    QFont mark = main->Main_ListBox_LogBook->font();
    mark.setFamily(marker);
    main->Main_ListBox_LogBook->setFont(mark);
    main->Main_TF_QSO_Count->setFont(mark);
    ProgramOptions* w = openOptions();
    ASSERT_TRUE(w);
    QComboBox* popup = w->ProgramOptions_PopupMenu_Font;
    QStringList rows;
    for (int i = 0; i < popup->count(); ++i) rows << popup->itemText(i);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(popup->currentIndex(), c.selected);
    // Opening previews nothing on the fields.
    EXPECT_EQ(w->ProgramOptions_TextField_RST_Rcvd->font().family(), w->font().family());
    QTest::mouseClick(w->ProgramOptions_PushButton_Save, Qt::LeftButton);
    settle();
    EXPECT_FALSE(ProgramOptions::ifOpen());
    // The stored name keeps its own spelling: "dejavu sans" is not replaced by the installed
    // "DejaVu Sans", and in the row without a match "System" survives although nothing is
    // selected.
    EXPECT_EQ(G_Font, c.preferred);
    EXPECT_EQ(main->Main_ListBox_LogBook->font().family(), marker);
    EXPECT_EQ(main->Main_TF_QSO_Count->font().family(), marker);
    EXPECT_TRUE(iniText().contains(("Preferred Font: " + c.preferred + "\n").toUtf8()));
  }

  // A choice previews on the popup and seven fields, and "Save" applies it to the main window.
  ProgramOptions::setFontFamilySource([] { return QStringList{"Alpha Face", "Beta Face"}; });
  G_Font = "Alpha Face";
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);
  QComboBox* popup = w->ProgramOptions_PopupMenu_Font;
  EXPECT_EQ(popup->font().family(), "Alpha Face");
  popup->setFocus(Qt::TabFocusReason);
  // One step down with the key, a choice made as a user makes it, which is what sets off the
  // preview.
  QTest::keyClick(popup, Qt::Key_Down);
  ASSERT_EQ(popup->currentText(), "Beta Face");
  for (QWidget* f : std::initializer_list<QWidget*>{
           popup, w->ProgramOptions_TextField_MaxRecent, w->ProgramOptions_TextField_My_Callsign,
           w->ProgramOptions_TextField_Op_Callsign, w->ProgramOptions_TextField_RST_Rcvd,
           w->ProgramOptions_TextField_RST_Sent, w->ProgramOptions_TextField_TX_Pwr,
           w->ProgramOptions_TextField_Contest_ID})
    EXPECT_EQ(f->font().family(), "Beta Face") << f->objectName().toStdString();
  // The member-file age field and the labels are not part of the preview and keep their font.
  EXPECT_NE(w->ProgramOptions_TextField_MbrFileAge->font().family(), "Beta Face");
  EXPECT_NE(w->Label5->font().family(), "Beta Face");
  // Until Save the choice is only shown: the setting still names the font in use, which Save
  // compares with the chosen one.
  EXPECT_EQ(G_Font, "Alpha Face");
  QTest::mouseClick(w->ProgramOptions_PushButton_Save, Qt::LeftButton);
  settle();
  EXPECT_EQ(G_Font, "Beta Face");
  for (QWidget* c : std::initializer_list<QWidget*>{
           main->Main_ListBox_LogBook, main->Main_TF_QSO_Count, main->Main_TF_Raw_Score,
           main->Main_TF_SPC_Count, main->Main_TF_Sprint_Score, main->Main_TF_Mbr_QSO_Count,
           main->Main_TF_QSO_Points, main->Main_PopupMenu_KeyType})
    EXPECT_EQ(c->font().family(), "Beta Face") << c->objectName().toStdString();
  // Save changes the listed displays of the main window only; its button keeps its font.
  EXPECT_NE(main->Main_PushButton_Start_Logging->font().family(), "Beta Face");
  EXPECT_TRUE(iniText().contains("Preferred Font: Beta Face\n"));
}

TEST_F(OptionsTest, OptionBoxesWriteTheirSettingsWhenClicked) {
  // Two boxes start ticked and one unticked, so the single round of clicks below covers both
  // directions.
  G_CopyZORVANrToComment = true;
  G_RefillLogAfterWindowResize = false;
  G_RememberWindowPositions = true;
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->ProgramOptions_CheckBox_CopyZORVA->isChecked());
  EXPECT_FALSE(w->ProgramOptions_CheckBox_RefillLog->isChecked());
  EXPECT_TRUE(w->ProgramOptions_CheckBox_RememberWindowPositions->isChecked());
  for (QCheckBox* box : {w->ProgramOptions_CheckBox_CopyZORVA, w->ProgramOptions_CheckBox_RefillLog,
                         w->ProgramOptions_CheckBox_RememberWindowPositions})
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
  // Checked with the window still open: a click writes the setting at once, without waiting for
  // Save.
  EXPECT_FALSE(G_CopyZORVANrToComment);
  EXPECT_TRUE(G_RefillLogAfterWindowResize);
  EXPECT_FALSE(G_RememberWindowPositions);
  // A click on a box leaves the focus in the field the user was in.
  EXPECT_EQ(focusName(), "ProgramOptions_TextField_RST_Rcvd");
}
