/*
 * Starts the real main window and checks what a user sees and reaches in it: where controls stand,
 * whether large scores fit, captions and tooltips, the Tab order, what Return does, and the
 * multiplier set by the key type. The tests take the window from startRun() and compare its
 * controls with literal expected values. Commands are observed by putting counting or recording
 * lambdas into AppShell::windowHooks() and by reading message boxes back from Testing::desktop().
 * Answers to file dialogs are queued before the command that asks for them, and settings or log
 * files are written before the run that reads them.
 */
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTest>

#include "app/loglist.h"
#include "app_fixture.h"
#include "support/window_helpers.h"

namespace {

// Maps the corner through whatever parents lie between, so nested controls share one coordinate
// system. The central widget must be an ancestor of c, as mapTo demands.
QRect inContent(Main* w, QWidget* c) { return QRect(c->mapTo(w->centralWidget(), QPoint(0, 0)), c->size()); }

// The width a line edit leaves for its text, as it paints it: the style's contents rectangle
// less the text margins and the 2 pixels QLineEdit keeps clear at either side of its text.
int textAreaWidth(const QLineEdit* f) {
  // Filled by hand because QLineEdit::initStyleOption is protected and can't be called from here.
  QStyleOptionFrame opt;
  opt.initFrom(f);
  opt.rect = f->rect();
  // A frameless field gets width 0, so the style takes no frame off its contents.
  opt.lineWidth = f->hasFrame() ? f->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, f) : 0;
  opt.midLineWidth = 0;
  opt.state |= QStyle::State_Sunken;
  if (f->isReadOnly()) opt.state |= QStyle::State_ReadOnly;
  const QRect contents =
      f->style()->subElementRect(QStyle::SE_LineEditContents, &opt, f).marginsRemoved(f->textMargins());
  // Two pixels go at each side: contents 86 wide leave 82 for text.
  return contents.width() - 2 * 2;
}

}  // namespace

// One table of rectangles serves both the position check and the overlap check at the smallest
// size. The window is then enlarged, and a few controls of each kind show which edges they follow.
TEST_F(AppTest, ControlsStandWhereTheyAreDesignedAndFollowTheirEdges) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  QWidget* content = w->centralWidget();
  // The score fields' room for nine-digit figures makes the window 890 wide at its smallest.
  EXPECT_EQ(content->size(), QSize(890, 251));
  // The window opens at its minimum, so the design rectangles below describe the tightest layout.
  EXPECT_EQ(content->minimumSize(), QSize(890, 251));
  struct Case { QWidget* control; QRect design; };
  const Case cases[] = {
      {w->Main_PushButton_Start_Logging, {12, 10, 125, 25}},
      {w->Main_PushButton_Save_Log, {175, 10, 110, 25}},
      {w->Main_PushButton_Edit_Row, {305, 10, 110, 25}},
      {w->Main_PushButton_Delete_Row, {435, 10, 110, 25}},
      {w->Main_ListBox_LogBook, {12, 45, 860, 117}},
      {w->Main_Label_MemberCount, {15, 171, 300, 22}},
      {w->Main_Label_RadioStatus, {15, 196, 300, 22}},
      {w->Main_Label_LogFile, {15, 221, 300, 22}},
      {w->Label1, {320, 171, 85, 20}},
      {w->Label7, {320, 196, 85, 20}},
      {w->Label8, {320, 221, 85, 20}},
      {w->Main_TF_QSO_Count, {413, 171, 90, 22}},
      {w->Main_TF_Mbr_QSO_Count, {413, 196, 90, 22}},
      {w->Main_TF_QSO_Points, {413, 221, 90, 22}},
      {w->Label9, {504, 171, 85, 20}},
      {w->Label6, {504, 196, 85, 20}},
      {w->Label2, {504, 221, 85, 20}},
      {w->Main_PopupMenu_KeyType, {597, 171, 275, 22}},
      {w->Main_TF_SPC_Count, {597, 196, 90, 22}},
      {w->Main_TF_Raw_Score, {597, 221, 90, 22}},
      {w->Label5, {690, 221, 85, 20}},
      {w->Main_TF_Sprint_Score, {782, 221, 90, 22}},
  };
  // The object name is printed because two differing rectangles alone would not tell which control
  // moved.
  for (const Case& c : cases) EXPECT_EQ(inContent(w, c.control), c.design) << c.control->objectName().toStdString();
  // No two controls overlap.
  for (const Case& a : cases)
    for (const Case& b : cases)
      if (&a < &b)
        EXPECT_FALSE(a.design.intersects(b.design))
            << a.control->objectName().toStdString() << " " << b.control->objectName().toStdString();
  // At the design size the bottom score row ends 8 pixels above the bottom edge.
  EXPECT_EQ(content->height() - (221 + 22), 8);

  // Grow by 300 x 100: buttons stay, the list takes the room, the member-count label keeps its
  // width at the bottom left, the two status labels stretch, the score block follows the corner.
  w->resize(w->width() + 300, w->height() + 100);
  // Lets the resize and the layout it causes reach the child widgets before their geometry is
  // read.
  QCoreApplication::processEvents();
  // 890 + 300 by 251 + 100. Every figure below rests on this size, so the test stops here if it is
  // wrong.
  ASSERT_EQ(content->size(), QSize(1190, 351));
  EXPECT_EQ(inContent(w, w->Main_PushButton_Start_Logging), QRect(12, 10, 125, 25));
  // The list is tied to all four edges: 860 + 300 = 1160 wide and 117 + 100 = 217 high, with its
  // corner unmoved.
  EXPECT_EQ(inContent(w, w->Main_ListBox_LogBook), QRect(12, 45, 1160, 217));
  EXPECT_EQ(inContent(w, w->Main_Label_MemberCount), QRect(15, 271, 300, 22));
  // Moves down by 100 and stretches by the full 300, unlike the member-count label above it, which
  // stays 300 wide.
  EXPECT_EQ(inContent(w, w->Main_Label_RadioStatus), QRect(15, 296, 600, 22));
  EXPECT_EQ(inContent(w, w->Main_Label_LogFile), QRect(15, 321, 600, 22));
  // Follows the bottom right corner without stretching: 597 + 300 = 897 and 171 + 100 = 271.
  EXPECT_EQ(inContent(w, w->Main_PopupMenu_KeyType), QRect(897, 271, 275, 22));
  EXPECT_EQ(inContent(w, w->Main_TF_Sprint_Score), QRect(1082, 321, 90, 22));
  EXPECT_EQ(inContent(w, w->Label1), QRect(620, 271, 85, 20));
  // The popup and the sprint-score field end 18 pixels from the right edge.
  EXPECT_EQ(1190 - inContent(w, w->Main_TF_Sprint_Score).right() - 1, 18);
  // QRect::right() is the last pixel inside, left + width - 1, hence the further 1: 897 + 275 - 1
  // = 1171, and 1190 - 1171 - 1 = 18.
  EXPECT_EQ(1190 - inContent(w, w->Main_PopupMenu_KeyType).right() - 1, 18);
}

// A score of a million or more shows all its digits: each score field holds "999,999,999" whole,
// in the toolkit's font and in a preferred font chosen in the options, at the window's smallest.
TEST_F(AppTest, ScoreFieldsShowLargeFiguresWhole) {
  using F = Globals::ScoreView::Field;
  // Each pass is a complete run of the program, because the preferred font is given through the
  // settings file that is written before the window is made.
  for (const QString font : {QString("System"), QString("DejaVu Sans Mono")}) {
    SCOPED_TRACE(font.toStdString());
    // Clears what the previous pass left in the global state before a new data folder is made.
    Globals::ResetState();
    const QString folder = Testing::makeDataFolder();
    {
      // The enclosing block matters: the QFile closes and flushes at its end, before startRun()
      // can read the settings.
      QFile settings(folder + "/ZORVA Tallyrun.ini");
      ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
      settings.write(("Preferred Font: " + font + "\n").toUtf8());
    }
    Main* w = startRun();
    ASSERT_TRUE(w);
    // Confirms the window is at its narrowest; in a wider one a fit would prove less.
    ASSERT_EQ(w->centralWidget()->width(), w->centralWidget()->minimumWidth());
    // Text is set through the enum value and read from the widget, so a field wired to the wrong
    // control fails too.
    const std::pair<F, QLineEdit*> fields[] = {
        {F::QsoCount, w->Main_TF_QSO_Count}, {F::MbrQsoCount, w->Main_TF_Mbr_QSO_Count},
        {F::QsoPoints, w->Main_TF_QSO_Points}, {F::SpcCount, w->Main_TF_SPC_Count},
        {F::RawScore, w->Main_TF_Raw_Score},   {F::SprintScore, w->Main_TF_Sprint_Score}};
    // family() gives the family asked for, so this shows that the preference reached the field.
    if (font != "System") EXPECT_EQ(w->Main_TF_Raw_Score->font().family(), font);
    for (const QString figure : {QString("1,080,000"), QString("999,999,999")}) {
      for (const auto& [field, edit] : fields) {
        SCOPED_TRACE(edit->objectName().toStdString() + " " + figure.toStdString());
        w->setFieldText(field, figure);
        // The text must arrive unaltered first; otherwise a shortened figure could pass the width
        // check below.
        EXPECT_EQ(edit->text(), figure);
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), textAreaWidth(edit));
      }
    }
    // Ends this run before the next pass resets the state and makes another window.
    endRun();
  }
}

TEST_F(AppTest, CaptionsHelpTagsFontsAndFocus) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Main_PushButton_Start_Logging->text(), "Start Logging");
  EXPECT_TRUE(w->Main_PushButton_Start_Logging->font().bold());
  EXPECT_EQ(w->Main_PushButton_Start_Logging->toolTip(), "Open Log Entry Window");
  EXPECT_EQ(w->Main_PushButton_Save_Log->toolTip(), "Save ADIF Log File");
  EXPECT_EQ(w->Main_PushButton_Edit_Row->toolTip(), "Edit Selected Row(s)");
  EXPECT_EQ(w->Main_PushButton_Delete_Row->toolTip(), "Delete Selected Row(s)");
  EXPECT_EQ(w->Main_Label_MemberCount->toolTip(), "Click to Download Current Data File");
  EXPECT_EQ(w->Label6->toolTip(), "Click for SPC Details");
  EXPECT_TRUE(w->Main_Label_MemberCount->font().underline());
  EXPECT_TRUE(w->Label6->font().underline());
  EXPECT_FALSE(w->Label1->font().underline());
  for (QLineEdit* f : {w->Main_TF_QSO_Count, w->Main_TF_Mbr_QSO_Count, w->Main_TF_QSO_Points,
                       w->Main_TF_SPC_Count, w->Main_TF_Raw_Score, w->Main_TF_Sprint_Score}) {
    EXPECT_TRUE(f->isReadOnly());
    // TabFocus is one bit of the policy: StrongFocus contains it and ClickFocus does not, so a
    // field may still take the focus by a click.
    EXPECT_FALSE(f->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(f->alignment() & Qt::AlignRight);
  }
  EXPECT_FALSE(w->Main_ListBox_LogBook->focusPolicy() & Qt::TabFocus);
  // Tab moves Start Logging -> Save Log -> Delete Row(s) -> Edit Row(s) -> key type.
  QWidget* expected[] = {w->Main_PushButton_Start_Logging, w->Main_PushButton_Save_Log,
                         w->Main_PushButton_Delete_Row, w->Main_PushButton_Edit_Row,
                         w->Main_PopupMenu_KeyType};
  // Follows the focus chain past widgets that are hidden, disabled or not reached by Tab. It stops
  // when it comes back to its start, so it returns that widget instead of looping forever if there
  // is no other stop.
  auto nextTabStop = [w](QWidget* from) {
    QWidget* n = from->nextInFocusChain();
    while (n != from && !(n->isVisibleTo(w) && (n->focusPolicy() & Qt::TabFocus) && n->isEnabled()))
      n = n->nextInFocusChain();
    return n;
  };
  // Disabled buttons would be skipped by the walk, so all five stops are enabled first.
  for (QWidget* b : expected) b->setEnabled(true);
  // Compares the four neighbouring pairs; the check after the loop closes the ring from the last
  // stop to the first.
  for (int i = 0; i + 1 < 5; ++i) EXPECT_EQ(nextTabStop(expected[i]), expected[i + 1]) << i;
  EXPECT_EQ(nextTabStop(expected[4]), expected[0]);

  // Hovering over a clickable label makes it bold; leaving makes it normal again.
  emit w->Label6->mouseEntered();
  EXPECT_TRUE(w->Label6->font().bold());
  // The hover must change only the weight and keep the underline that marks the label as
  // clickable.
  EXPECT_TRUE(w->Label6->font().underline());
  emit w->Label6->mouseLeft();
  EXPECT_FALSE(w->Label6->font().bold());
  emit w->Main_Label_MemberCount->mouseEntered();
  EXPECT_TRUE(w->Main_Label_MemberCount->font().bold());
  emit w->Main_Label_MemberCount->mouseLeft();
  EXPECT_FALSE(w->Main_Label_MemberCount->font().bold());
}

TEST_F(AppTest, ReturnPushesStartLoggingOnlyWhileItIsEnabled) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  int shown = 0;
  // Counts the requests to show the entry window instead of showing one.
  AppShell::windowHooks().showLogEntry = [&] { ++shown; };
  ASSERT_FALSE(w->Main_PushButton_Start_Logging->isEnabled());
  // The key goes to the window, not to a button, so the window's own handling of Return is tested.
  QTest::keyClick(w, Qt::Key_Return);
  EXPECT_EQ(shown, 0);
  w->Main_PushButton_Start_Logging->setEnabled(true);
  QTest::keyClick(w, Qt::Key_Return);
  QTest::keyClick(w, Qt::Key_Enter);
  // One for Return and one for the keypad's Enter, which Qt reports as separate keys.
  EXPECT_EQ(shown, 2);
}

TEST_F(AppTest, ReturnOnAFocusedButtonPressesThatButtonAndElsewhereStartLogging) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  w->activateWindow();
  // QApplication::focusWidget() names a widget only while its window is active, so the focus
  // checks below depend on this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QStringList pressed;
  AppShell::windowHooks().showLogEntry = [&] { pressed << "Start Logging"; };
  AppShell::windowHooks().editSelectedRows = [&] { pressed << "Edit Row(s)"; };
  // A disabled button accepts neither the focus nor a key press.
  for (QPushButton* b : {w->Main_PushButton_Start_Logging, w->Main_PushButton_Save_Log,
                         w->Main_PushButton_Edit_Row, w->Main_PushButton_Delete_Row})
    b->setEnabled(true);
  // A null pressed means no hook may run, and a null message means no box may appear. Delete and
  // Save have no recording hook here, so the message each one gives shows that it was pressed.
  struct Case { QWidget* focus; Qt::Key key; const char* pressed; const char* message; };
  const Case cases[] = {
      {w->Main_PushButton_Edit_Row, Qt::Key_Return, "Edit Row(s)", nullptr},
      {w->Main_PushButton_Delete_Row, Qt::Key_Enter, nullptr, "No Rows Have Been Selected."},
      {w->Main_PushButton_Save_Log, Qt::Key_Return, nullptr, "Globals.SaveLogFile - "},
      {w->Main_PushButton_Start_Logging, Qt::Key_Return, "Start Logging", nullptr},
      {w->Main_PopupMenu_KeyType, Qt::Key_Return, "Start Logging", nullptr},
      {w->Main_ListBox_LogBook, Qt::Key_Enter, "Start Logging", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus->objectName().toStdString());
    pressed.clear();
    Testing::desktop().clear();
    c.focus->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), c.focus);
    QTest::keyClick(c.focus, c.key);
    EXPECT_EQ(pressed, c.pressed ? QStringList({c.pressed}) : QStringList());
    const QStringList m = Testing::desktop().messages();
    if (c.message) {
      // Exactly one box is required before m[0] is read; only the start of its text is compared.
      ASSERT_EQ(m.size(), 1);
      EXPECT_TRUE(m[0].startsWith(c.message)) << m[0].toStdString();
    } else {
      EXPECT_TRUE(m.isEmpty());
    }
  }
}

// With no log open the focus passes over the disabled "Start Logging" and "Save Log" to
// "Delete Row(s)"; once a log is opened or made, Return must start logging, not ask for rows.
TEST_F(AppTest, OpeningOrMakingALogGivesTheFocusToStartLogging) {
  const QString folder = Testing::makeDataFolder();
  {
    QFile log(folder + "/sprint.adi");
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // The number in each ADIF tag is the length of its value, as in CALL:4 for W1AW, and must be
    // changed along with the value.
    log.write("Sprint log\n<EOH>\n<CALL:4>W1AW<QSO_DATE:8>20261215<TIME_ON:6>120000<FREQ:5>7.041"
              "<BAND:3>40M<MODE:2>CW<EOR>\n");
  }
  Main* w = startRun();
  ASSERT_TRUE(w);
  ASSERT_TRUE(Testing::activate(w));
  // Proves the focus does not start on "Start Logging", so finding it there later is the command's
  // doing.
  ASSERT_EQ(QApplication::focusWidget(), w->Main_PushButton_Delete_Row);
  int shown = 0;
  AppShell::windowHooks().showLogEntry = [&] { ++shown; };
  // Opening a log first, then making one while that log is open (its making disables "Start
  // Logging" again for a moment).
  struct Case {
    const char* command;
    QAction* entry;
    // Queues the file dialog's answer. It must run before the menu entry is clicked, since the
    // command asks for the file during that click.
    std::function<void()> answer;
  };
  const QList<Case> cases = {
      {"open", w->FileOpenLogFile(),
       [&] { Testing::desktop().answerOpenFile(folder + "/sprint.adi"); }},
      {"new", w->FileNewLogFile(),
       [&] { Testing::desktop().answerSaveFile(folder + "/new.adi"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Testing::desktop().clear();
    shown = 0;
    c.answer();
    // Goes through the menu bar instead of triggering the action, so the focus changes that a menu
    // brings take part.
    Testing::clickMenuEntry(w->menuBar(), w->FileMenu()->menu(), c.entry);
    ASSERT_TRUE(Globals::G_Log_DB.isSet());
    ASSERT_TRUE(Testing::activate(w));
    EXPECT_EQ(QApplication::focusWidget(), w->Main_PushButton_Start_Logging);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(shown, 1);
    // Had Return reached "Delete Row(s)", its message about missing rows would show up here.
    EXPECT_TRUE(Testing::desktop().messages().isEmpty()) << Testing::desktop().lastMessage().toStdString();
  }
}

TEST_F(AppTest, KeyTypeSetsTheMultiplier) {
  Main* w = startRun();
  ASSERT_TRUE(w);
  QComboBox* k = w->Main_PopupMenu_KeyType;
  ASSERT_EQ(k->count(), 4);
  EXPECT_EQ(k->currentIndex(), 0);
  EXPECT_EQ(Globals::G_Bonus_Mult, 0.0);
  struct Case { int row; const char* text; double mult; };
  // The order makes every step a real change of row. The box starts at row 0, and setting the
  // current index again sends no change signal, so row 0 comes last.
  const Case cases[] = {{2, "Semi-Automatic Bug", 1.5}, {1, "Straight Key", 2.0},
                        {3, "Keyer/Keyboard", 1.0}, {0, "", 0.0}};
  for (const Case& c : cases) {
    k->setCurrentIndex(c.row);
    EXPECT_EQ(Globals::G_Key_Type, QString::fromLatin1(c.text));
    // 0, 1, 1.5 and 2 are exact in binary, so comparing doubles for equality holds.
    EXPECT_EQ(Globals::G_Bonus_Mult, c.mult);
  }
}
