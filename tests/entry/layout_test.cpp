// The entry window's design: its controls by name, caption, help tag and place, the tab order,
// the size limits and anchoring, the fonts and the Shortcuts menu.

#include <QFrame>
#include <QMenuBar>

#include "entry/logentrymenu.h"
#include "entry_fixture.h"

namespace {

// Compares a live entry window, reached through the fixture's pointer e, with literal values
// written out below. One static table describes the controls, and the first test walks it, finds
// each widget by object name and reads back its properties. The other tests hold their
// expectations inline and read or drive the same window, by walking the focus chain, pressing keys
// or resizing. Two of them close the window and assign e again from openEntry(), so whatever they
// took from the earlier window must be fetched anew through e.
class Layout : public EntryTest {};

// One row of expected values. It is an aggregate of plain pointers and ints, so a row is written
// as a braced list in exactly this field order.
struct Control {
  // The Qt object name, which is the lookup key for findChild. It must match the widget's
  // objectName letter for letter.
  const char* name;
  // Compared with the exact class name from the meta-object, so a base class does not pass: the
  // time label has to be listed as ClickableLabel, not QLabel.
  const char* type;  // class name
  // The text that captionOf() should return. It is empty for fields that start blank and for
  // widgets that have no text, such as the separator.
  const char* caption;
  // Pixel geometry relative to the parent widget at the window's opening size, before any resize
  // moves or stretches the anchored controls.
  int x, y, width, height;
  // Has three special forms: nullptr skips the tool tip check for the row, "time" stands for the
  // text in kTime, and "" demands that the widget has no tool tip. Anything else must match
  // exactly, including a trailing newline where a row has one.
  const char* help;
};

// Expected tool tip of the two time fields, whose rows carry the marker "time" instead of this
// text.
const QString kTime = "QSO Time Format is \"hh:mm:ssZ\"";
// Shared by the two "Now" buttons. As a plain pointer it can stand directly in the help column.
const char* const kNow = "Click to Update Date & Time to Current";

// The 59 controls in the order they are made.
const Control kControls[] = {
    {"LogEntry_TextField_Date", "QLineEdit", "", 62, 36, 95, 22, nullptr},
    {"LogEntry_TextField_Time", "QLineEdit", "", 62, 66, 95, 22, "time"},
    {"LogEntry_TextField_Freq", "QLineEdit", "", 212, 36, 80, 22, "Fequency"},
    {"LogEntry_Label_Date", "QLabel", "Date:", 5, 36, 50, 20, ""},
    {"LogEntry_Label_Time", "ClickableLabel", "Time:", 5, 66, 50, 20, "Click to Open QSO Timer Window"},
    {"LogEntry_Label_Freq", "QLabel", "Freq:", 157, 36, 50, 20, ""},
    {"LogEntry_TextField_Call", "QLineEdit", "", 62, 110, 125, 22, "Callsign"},
    {"LogEntry_TextField_Name", "QLineEdit", "", 62, 201, 125, 22, "Name"},
    {"LogEntry_TextField_ZORVA", "QLineEdit", "", 395, 111, 65, 22, "ZORVA Number"},
    {"LogEntry_Label_Call", "QLabel", "Call:", 5, 111, 50, 20, ""},
    {"LogEntry_Label_Name", "QLabel", "Name:", 5, 201, 50, 20, ""},
    {"LogEntry_Label_ZORVA", "QLabel", "ZORVA:", 325, 111, 65, 20, ""},
    {"LogEntry_TextField_City", "QLineEdit", "", 62, 171, 110, 22, "City"},
    {"LogEntry_TextField_State", "QLineEdit", "", 233, 171, 60, 22, "State"},
    {"LogEntry_TextField_Country", "QLineEdit", "", 385, 171, 155, 22, "Country"},
    {"LogEntry_Label_City", "QLabel", "City:", 5, 171, 50, 20, ""},
    {"LogEntry_Label_State", "QLabel", "State:", 176, 171, 50, 20, ""},
    {"LogEntry_Label_Country", "QLabel", "Country:", 296, 171, 80, 20, ""},
    {"LogEntry_TextField_RST_1", "QLineEdit", "", 62, 141, 50, 22, "RST Sent"},
    {"LogEntry_TextField_RST_2", "QLineEdit", "", 245, 141, 50, 22, "RST Rcvd"},
    {"LogEntry_TextField_TX_Pwr", "QLineEdit", "", 62, 231, 50, 22, "My Power"},
    {"LogEntry_Label_RST_1", "QLabel", "RST Tx:", 5, 141, 50, 20, ""},
    {"LogEntry_Label_RST_2", "QLabel", "RST Rx:", 190, 141, 50, 20, ""},
    {"LogEntry_Label_TX_Pwr", "QLabel", "TX Pwr:", 5, 231, 50, 20, ""},
    {"LogEntry_ListBox", "PreviousQsosList", "", 15, 341, 525, 89, ""},
    {"LogEntry_TextField_Comment", "QLineEdit", "", 15, 282, 525, 22, "QSO Comments"},
    {"LogEntry_Label_Comment", "QLabel", "Comment:", 15, 261, 70, 18, ""},
    {"LogEntry_PushButton_Log_It", "QPushButton", "Log It", 460, 313, 80, 22, ""},
    {"LogEntry_Label_Freq_Format", "QLabel", "MHz", 297, 36, 43, 23, ""},
    {"LogEntry_CheckBox_TimeAuto", "QCheckBox", "Use PC Time", 60, 11, 105, 20,
     "Check to have Date & Time entered automatically"},
    {"LogEntry_CheckBox_FreqAuto", "QCheckBox", "Read VFO", 214, 11, 100, 20,
     "Check to have Freq & Band read from Radio\n"},
    {"LogEntry_PushButton_Clear_All", "QPushButton", "Clear All", 15, 442, 80, 22, ""},
    {"LogEntry_TextField_Band", "QLineEdit", "", 212, 66, 55, 22, "Band"},
    {"LogEntry_Label_Band", "QLabel", "Band:", 157, 67, 50, 20, ""},
    {"LogEntry_CheckBox_AutoFill", "QCheckBox", "Auto-Fill", 326, 141, 85, 20,
     "Click to Enable Auto-Fill of Fields From the Membership Data and Defaults"},
    {"LogEntry_PushButton_Close", "QPushButton", "Close", 460, 442, 80, 22, ""},
    {"LogEntry_PushButton_SaveLog", "QPushButton", "Save Log", 120, 442, 80, 22, ""},
    {"LogEntry_TextField_RX_Pwr", "QLineEdit", "", 190, 231, 50, 22, "His Power"},
    {"LogEntry_Label_TX_Pwr1", "QLabel", "RX Pwr:", 135, 231, 50, 20, ""},
    {"LogEntry_PushButton_Check_Call", "QPushButton", "Check", 196, 111, 70, 22,
     "Click to Check the Callsign in the Membership Database"},
    {"Separator1", "QFrame", "", 0, 95, 555, 4, ""},
    {"LogEntry_PushButton_Check_ZORVA", "QPushButton", "Check", 470, 111, 70, 22,
     "Click to Check the ZORVA Number in the Membership Database\n"},
    {"LogEntry_PushButton_QRZ", "QPushButton", "QRZ", 275, 111, 45, 22,
     "Click to Lookup the Callsign on QRZsite"},
    {"LogEntry_Label_PreviousQSOs", "QLabel", "Previous QSOs:", 15, 313, 150, 18, ""},
    {"LogEntry_CheckBox_AutoLog", "QCheckBox", "Auto Log", 354, 313, 80, 22, "Auto Log Option"},
    {"LogEntry_PushButton_Now", "QPushButton", "Now", 3, 9, 50, 22, kNow},
    {"LogEntry_Label_QSYFreq", "QLabel", "MHz", 507, 35, 33, 23, ""},
    {"LogEntry_PushButton_QSY", "QPushButton", "QSY", 365, 35, 45, 22,
     "Click to QSY to Entered Frequency"},
    {"LogEntry_TextField_QSYFreq", "QLineEdit", "", 418, 35, 80, 22,
     "Enter a Frequency in MHz and press Enter, Tab, or the QSY Button"},
    {"LogEntry_CheckBox_QSYAutoClear", "QCheckBox", "Auto Clear", 418, 11, 100, 20,
     "Check to Clear QSY Frequency Field When it is Selected"},
    {"LogEntry_PushButton_Run", "QPushButton", "Run", 135, 141, 50, 22,
     "Click to switch between Run and S&P Modes"},
    {"LogEntry_CheckBox_ShowPartialMatches", "QCheckBox", "Show Partial Matches", 182, 313, 160,
     20, "Show Partial Match Option"},
    {"LogEntry_PushButton_QSO_Notes", "QPushButton", "QSO Notes", 440, 141, 100, 22, ""},
    {"LogEntry_TextField_Time_Off", "QLineEdit", "", 380, 231, 95, 22, "time"},
    {"LogEntry_Label_Time_End", "QLabel", "Time End:", 295, 231, 80, 20, ""},
    {"LogEntry_PushButton_TimeEndNow", "QPushButton", "Now", 490, 231, 50, 22, kNow},
    {"LogEntry_CheckBox_TimeEndWhenLogged", "QCheckBox", "Time End When Logged, If Blank", 332,
     258, 220, 20, ""},
    {"LogEntry_TextField_GridSquare", "QLineEdit", "", 287, 201, 85, 22, ""},
    {"LogEntry_Label_GridSquare", "QLabel", "GridSquare:", 200, 201, 80, 20, ""},
};

// Returns the visible text whatever the kind of widget. qobject_cast also accepts subclasses, so
// ClickableLabel is read as a label, and push buttons and check boxes both pass as
// QAbstractButton. The separator and the list match no branch and give a null QString, which
// compares equal to the empty caption in their rows.
QString captionOf(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* f = qobject_cast<QLineEdit*>(w)) return f->text();
  return {};
}

}  // namespace

// Each row is checked on its own, so a control that is moved, renamed or reworded in the window
// needs the same change in its row.
TEST_F(Layout, EveryControlHasItsNameCaptionHelpTagAndPlace) {
  // Counts the rows of the table, not the children of the window, so adding or dropping a row
  // means changing this number too.
  ASSERT_EQ(std::size(kControls), 59u);
  for (const Control& c : kControls) {
    // Adds the control's name to failures inside this pass of the loop, which otherwise would show
    // only the shared line.
    SCOPED_TRACE(c.name);
    auto* w = e->findChild<QWidget*>(QString::fromLatin1(c.name));
    // Has to be an ASSERT, since the following lines dereference w. The first missing control
    // therefore ends the whole test.
    ASSERT_TRUE(w);
    EXPECT_STREQ(w->metaObject()->className(), c.type);
    EXPECT_EQ(w->geometry(), QRect(c.x, c.y, c.width, c.height));
    // The fields start empty but for the date and time the clock fills at once.
    if (w != e->LogEntry_TextField_Date && w != e->LogEntry_TextField_Time)
      EXPECT_EQ(captionOf(w), QString::fromLatin1(c.caption));
    if (c.help == nullptr) continue;  // the date's help tag is set by the opening
    // The null case has already been skipped here. Without that, a null pointer would become an
    // empty string and the date field would be expected to have no tool tip.
    const QString help = QString(c.help) == "time" ? kTime : QString::fromLatin1(c.help);
    EXPECT_EQ(w->toolTip(), help);
  }
  // The date field's row holds nullptr, so its tool tip is checked here instead.
  EXPECT_EQ(e->LogEntry_TextField_Date->toolTip(), "Enter QSO Date, e.g.: 12/16/2026");
  EXPECT_TRUE(e->LogEntry_Label_Time->font().underline());
  for (const char* name : {"Timer_Radio", "Timer_Date_Time", "Timer_Notes_Check"})
    EXPECT_TRUE(e->findChild<QTimer*>(name)) << name;
  // Four labels are left-aligned, the others right-aligned.
  for (QLabel* l : e->findChildren<QLabel*>()) {
    // A QLabel starts out with AlignLeft in its alignment, so a label that is not one of these
    // four must be given another alignment explicitly or the comparison below fails.
    const bool left = l == e->LogEntry_Label_Comment || l == e->LogEntry_Label_PreviousQSOs ||
                      l == e->LogEntry_Label_Freq_Format || l == e->LogEntry_Label_QSYFreq;
    EXPECT_EQ(bool(l->alignment() & Qt::AlignLeft), left) << l->objectName().toStdString();
  }
}

// The tab order is read from Qt's focus chain, then partly repeated with real key presses, because
// the chain alone does not show how disabled controls are passed over.
TEST_F(Layout, SeventeenControlsTakeTheFocusByTabInOrderAndTheRestByClickOnly) {
  QStringList order;
  QWidget* first = e->LogEntry_TextField_Date;
  QWidget* w = first;
  do {
    // The chain also links widgets that refuse Tab, such as labels and click-only buttons, and the
    // policy test leaves them out. Disabled widgets stay in, which is why Date and Time are listed
    // even though the keyboard skips them.
    if ((w->focusPolicy() & Qt::TabFocus) && w->window() == e) order << w->objectName();
    // The chain is a ring, so the walk ends when it is back at the first widget. The do-while form
    // lets that first widget be recorded before it is compared.
    w = w->nextInFocusChain();
  } while (w != first);
  EXPECT_EQ(order, QStringList({"LogEntry_TextField_Date", "LogEntry_TextField_Time",
                                "LogEntry_TextField_Freq", "LogEntry_TextField_Band",
                                "LogEntry_TextField_Call", "LogEntry_TextField_ZORVA",
                                "LogEntry_TextField_RST_1", "LogEntry_TextField_RST_2",
                                "LogEntry_TextField_City", "LogEntry_TextField_State",
                                "LogEntry_TextField_Country", "LogEntry_TextField_Name",
                                "LogEntry_TextField_GridSquare", "LogEntry_TextField_TX_Pwr",
                                "LogEntry_TextField_RX_Pwr", "LogEntry_TextField_Comment",
                                "LogEntry_PushButton_Log_It"}));
  // A sample of the click-only controls. The casts give the list one element type, without which
  // the range-for could not deduce it.
  for (QWidget* c : {static_cast<QWidget*>(e->LogEntry_TextField_QSYFreq),
                     static_cast<QWidget*>(e->LogEntry_TextField_Time_Off),
                     static_cast<QWidget*>(e->LogEntry_ListBox),
                     static_cast<QWidget*>(e->LogEntry_CheckBox_AutoLog),
                     static_cast<QWidget*>(e->LogEntry_PushButton_Clear_All)})
    EXPECT_EQ(c->focusPolicy(), Qt::ClickFocus) << c->objectName().toStdString();

  // With the keyboard: Comment, "Log It" (once the form passes), then round to the frequency
  // (Date and Time follow the clock and are disabled).
  typeFrequency();
  type("w1aw");
  // Clicking puts the focus straight into Comment, so the Tab presses start at the second last
  // stop instead of walking through the earlier fields.
  click(e->LogEntry_TextField_Comment);
  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), e->LogEntry_PushButton_Log_It);
  // "Log It" is the last stop, so this Tab wraps round to the start of the order, where the first
  // enabled control is the third entry.
  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), e->LogEntry_TextField_Freq);
}

// Width is locked and extra height goes to the list, while the controls above it stay put and the
// row of buttons below it moves down.
TEST_F(Layout, OnlyTheHeightChangesAndTheListAndBottomRowFollowIt) {
  QWidget* content = e->centralWidget();
  EXPECT_EQ(content->size(), QSize(555, 475));
  EXPECT_EQ(content->minimumSize(), QSize(555, 475));
  // Same width as the minimum, which locks it, while the height is left practically open.
  EXPECT_EQ(content->maximumSize(), QSize(555, 32000));
  EXPECT_FALSE(e->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(e->windowFlags() & Qt::WindowMinimizeButtonHint);
  // Grows the window, not the central widget. All 100 pixels should arrive in the content, taking
  // it from 475 to 575.
  e->resize(e->width(), e->height() + 100);
  settle();
  EXPECT_EQ(content->size(), QSize(555, 575));
  // The list keeps its top edge at 341 and stretches from 89 to 189.
  EXPECT_EQ(e->LogEntry_ListBox->geometry(), QRect(15, 341, 525, 189));
  // The bottom row keeps its size and moves from y 442 to 542, so its gap to the lower edge is
  // unchanged.
  EXPECT_EQ(e->LogEntry_PushButton_Clear_All->geometry(), QRect(15, 542, 80, 22));
  EXPECT_EQ(e->LogEntry_PushButton_SaveLog->geometry(), QRect(120, 542, 80, 22));
  EXPECT_EQ(e->LogEntry_PushButton_Close->geometry(), QRect(460, 542, 80, 22));
  // Controls above the list keep the places they have in the table.
  EXPECT_EQ(e->LogEntry_PushButton_Log_It->geometry(), QRect(460, 313, 80, 22));
  EXPECT_EQ(e->LogEntry_TextField_Comment->geometry(), QRect(15, 282, 525, 22));
  // Narrower or wider is not possible: the window itself, not only its inner area, keeps 555.
  EXPECT_EQ(e->minimumWidth(), 555);
  EXPECT_EQ(e->maximumWidth(), 555);
  // Both widths are computed before the loop starts, so with a window of 555 they are 755 and 455,
  // and each must be brought back to 555.
  for (int width : {e->width() + 200, e->width() - 100}) {
    e->resize(width, e->height());
    settle();
    EXPECT_EQ(e->width(), 555);
    EXPECT_EQ(content->width(), 555);
  }
}

// The window is closed before the preference changes and opened again afterwards, so the fonts
// checked belong to a window built with the new setting.
TEST_F(Layout, TheFieldsAndTheListTakeThePreferredFontAndTheRestTheSystemFont) {
  closeEntry();
  Globals::G_Font = "Courier";
  e = openEntry();
  ASSERT_TRUE(e);
  const QList<QLineEdit*> fields = e->findChildren<QLineEdit*>();
  // The sixteen fields in the tab order plus the two click-only ones, QSY frequency and time off.
  // A new field changes this count.
  EXPECT_EQ(fields.size(), 18);
  // family() reports the family that was requested, not the one the system substitutes, so the
  // check does not depend on Courier being installed.
  for (QLineEdit* f : fields) EXPECT_EQ(f->font().family(), "Courier") << f->objectName().toStdString();
  EXPECT_EQ(e->LogEntry_ListBox->font().family(), "Courier");
  EXPECT_NE(e->LogEntry_PushButton_Log_It->font().family(), "Courier");
  EXPECT_NE(e->LogEntry_Label_Call->font().family(), "Courier");
}

// Checks the menu action by action, then once more on a second window.
TEST_F(Layout, TheShortcutsMenuHasItsEightEntriesInOrderWithTheirKeys) {
  auto* bar = qobject_cast<LogEntryMenu*>(e->menuBar());
  ASSERT_TRUE(bar);
  ASSERT_TRUE(e->ShortcutsMenu());
  EXPECT_EQ(e->ShortcutsMenu()->text(), "Shortcuts");
  const QList<QAction*> items = e->ShortcutsMenu()->menu()->actions();
  // Text is compared with its ampersand, which marks the mnemonic. That is what tells the two
  // clear entries apart: the Escape one has none, the Alt+C one does.
  struct Item { const char* name; const char* text; QKeySequence key; };
  const Item expected[] = {
      {"ShortcutsClearAll1", "Clear All", QKeySequence(Qt::Key_Escape)},
      {"ShortcutsClearAll", "&Clear All", QKeySequence(Qt::ALT | Qt::Key_C)},
      {"ShortcutsEnterQSYFrequency", "Enter QSY &Frequency", QKeySequence(Qt::ALT | Qt::Key_F)},
      {"ShortcutsCheckMemberCall", "Check &Member Call", QKeySequence(Qt::ALT | Qt::Key_M)},
      {"ShortcutsCheckZORVANumber", "Check Member &Number", QKeySequence(Qt::ALT | Qt::Key_N)},
      {"ShortcutsSaveEntry", "&Save Log Entry", QKeySequence(Qt::ALT | Qt::Key_S)},
      {"ShortcutsQRZLookup", "QR&Z Lookup", QKeySequence(Qt::ALT | Qt::Key_Z)},
      {"ShortcutsWipeAll", "&Wipe All", QKeySequence(Qt::ALT | Qt::Key_W)},
  };
  // Must stop the test on a mismatch, because the loop indexes both lists up to 7.
  ASSERT_EQ(items.size(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(items[i]->objectName(), expected[i].name);
    EXPECT_EQ(items[i]->text(), expected[i].text);
    EXPECT_EQ(items[i]->shortcut(), expected[i].key);
  }
  // Compares pointers, so the accessor has to return the very action shown last in the menu, not
  // another with the same text.
  EXPECT_EQ(e->ShortcutsWipeAll(), items[7]);
  // A new window has a menu of its own with the same entries.
  closeEntry();
  e = openEntry();
  ASSERT_TRUE(e);
  // Goes through the new e, because items and bar still refer to the window that was closed.
  EXPECT_EQ(e->ShortcutsMenu()->menu()->actions().size(), 8);
  EXPECT_EQ(e->ShortcutsSaveEntry()->text(), "&Save Log Entry");
}
