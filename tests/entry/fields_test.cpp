// The fields of the entry window as the operator types into them: the stored form each takes on
// leaving, where Return goes, the frequency and band rule, the country fill, the grid-square
// message, and which keys do nothing but type.

#include <QEnterEvent>
#include <QMessageBox>
#include <QScopeGuard>
#include <QWindow>

#include "app/mainwindow.h"
#include "formwidgets/previousqsosmodel.h"
#include "shell/shellhooks.h"
#include "entry_fixture.h"
#include "platform/qtdesktop.h"
#include "support/modal_answerer.h"
#include "support/window_helpers.h"
#include "tools/qsotimer.h"
#include "tools/toolsregistration.h"

namespace {

class Fields : public EntryTest {
 protected:
  struct Case { QLineEdit* LogEntry::*field; const char* typed; const char* after; bool red; };
  // The main window made active, then a click on `target` of the entry window, which the window
  // system activates once the click has been handled (or, `activatedAtOnce`, before the work the
  // click queued has run).
  void clickFromMainWindow(QWidget* target, bool activatedAtOnce) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    settle();
    ASSERT_FALSE(e->isActiveWindow());
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    if (activatedAtOnce) Testing::activateAtOnce(e);
    else settle();
    e->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    settle();
  }
  // The point of `field` where a press puts the cursor at `position` of its text.
  static QPoint pointAt(QLineEdit* field, int position) {
    const int y = field->height() / 2;
    int first = -1, last = -1;
    for (int x = 0; x < field->width(); ++x) {
      if (field->cursorPositionAt(QPoint(x, y)) != position) continue;
      if (first < 0) first = x;
      last = x;
    }
    return {(first + last) / 2, y};
  }
  // A click at `at` in `field` and a key, as the window system hands them over in one batch
  // (a click and a key typed at once on a busy machine): the press, the release and the key
  // delivered one right after the other, with no turn of the event loop between them.
  static void clickAndTypeAtOnce(QLineEdit* field, QPoint at, Qt::Key key, const QString& text) {
    QWindow* window = field->window()->windowHandle();
    const QPointF local = field->mapTo(field->window(), at);
    const QPointF global = window->mapToGlobal(local);
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;  // no double click
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, {}, QTest::lastMouseTimestamp);
    qt_handleMouseEvent(window, local, global, {}, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                        ++QTest::lastMouseTimestamp);
    qt_handleKeyEvent(window, QEvent::KeyPress, key, {}, text);
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, {}, text);
  }
  // Each field entered with its text typed, then left by Tab.
  template <std::size_t N>
  void expectLeaving(const Case (&cases)[N]) {
    for (const Case& c : cases) {
      QLineEdit* f = e->*(c.field);
      SCOPED_TRACE(f->objectName().toStdString() + " '" + c.typed + "'");
      enter(f, QString::fromLatin1(c.typed));
      EXPECT_EQ(f->text(), QString::fromLatin1(c.after));
      EXPECT_EQ(isRed(f), c.red);
    }
  }
};

}  // namespace

TEST_F(Fields, EachFieldTakesItsStoredFormWhenLeft) {
  Globals::LoadGlobals();
  const Case cases[] = {
      {&LogEntry::LogEntry_TextField_Call, " w1aw/p ", "W1AW/P", false},
      {&LogEntry::LogEntry_TextField_Name, "  john ", "john", false},
      {&LogEntry::LogEntry_TextField_ZORVA, " 1234 ", "1234", false},
      {&LogEntry::LogEntry_TextField_ZORVA, "none", "NONE", false},
      {&LogEntry::LogEntry_TextField_City, " new york ", "new york", false},
      {&LogEntry::LogEntry_TextField_Country, " Spain ", "Spain", false},
      {&LogEntry::LogEntry_TextField_RST_1, " 5nn ", "5NN", false},
      {&LogEntry::LogEntry_TextField_RST_2, "5nn", "5NN", false},
      {&LogEntry::LogEntry_TextField_TX_Pwr, "5w", "5", false},
      {&LogEntry::LogEntry_TextField_TX_Pwr, "05", "5", false},
      {&LogEntry::LogEntry_TextField_TX_Pwr, "100.0", "100", false},
      {&LogEntry::LogEntry_TextField_TX_Pwr, "5,5", "5.5", false},
      {&LogEntry::LogEntry_TextField_TX_Pwr, "0", "0", false},
      {&LogEntry::LogEntry_TextField_TX_Pwr, "-5", "-5", false},
      {&LogEntry::LogEntry_TextField_TX_Pwr, "qrp", "QRP", true},
      {&LogEntry::LogEntry_TextField_RX_Pwr, "2.50", "2.5", false},
      {&LogEntry::LogEntry_TextField_RX_Pwr, "005", "5", false},
      {&LogEntry::LogEntry_TextField_RX_Pwr, "abc", "ABC", true},
      {&LogEntry::LogEntry_TextField_GridSquare, " fn31pr ", "FN31pr", false},
      {&LogEntry::LogEntry_TextField_GridSquare, "FN31", "FN31", false},
      {&LogEntry::LogEntry_TextField_Comment, "  nice fist  ", "nice fist", false},
      {&LogEntry::LogEntry_TextField_Band, " 70cm ", "70CM", false},
      {&LogEntry::LogEntry_TextField_Band, "70", "70CM", false},
      {&LogEntry::LogEntry_TextField_Band, "20", "20M", false},
      {&LogEntry::LogEntry_TextField_Band, "2m", "2M", false},
      {&LogEntry::LogEntry_TextField_Band, "11", "11M", true},
      {&LogEntry::LogEntry_TextField_Time_Off, "1234", "12:34:00Z", false},
      {&LogEntry::LogEntry_TextField_Time_Off, "123456z", "12:34:56Z", false},
      {&LogEntry::LogEntry_TextField_Time_Off, "123", "123", true},
      {&LogEntry::LogEntry_TextField_Time_Off, "12:3:4", "12:3:4", true},
  };
  expectLeaving(cases);
}

TEST_F(Fields, DateAndTimeTypedByHandAreFilledOrReshapedWhenLeft) {
  click(e->LogEntry_CheckBox_TimeAuto);  // typed by hand from now on
  ASSERT_EQ(focused(), e->LogEntry_TextField_Date);
  Testing::clock().now = Platform::utcDateTime(QDate(2026, 12, 16), QTime(7, 5, 9));
  const Case cases[] = {
      {&LogEntry::LogEntry_TextField_Date, "", "12/16/2026", false},
      {&LogEntry::LogEntry_TextField_Date, "2026-12-01", "12/1/2026", false},
      {&LogEntry::LogEntry_TextField_Date, "12/17/26", "12/17/26", false},  // tomorrow: kept
      {&LogEntry::LogEntry_TextField_Date, "12/19/2026", "12/19/2026", true},
      {&LogEntry::LogEntry_TextField_Date, "13/45/2026", "13/45/2026", true},
      {&LogEntry::LogEntry_TextField_Date, "   ", "   ", true},
      {&LogEntry::LogEntry_TextField_Time, "", "07:05:09Z", false},
      {&LogEntry::LogEntry_TextField_Time, "1234", "12:34:00Z", false},
      {&LogEntry::LogEntry_TextField_Time, "12:34", "12:34:00Z", false},
      {&LogEntry::LogEntry_TextField_Time, " 12:34:56z ", "12:34:56Z", false},
      {&LogEntry::LogEntry_TextField_Time, "123", "123", true},
      {&LogEntry::LogEntry_TextField_Time, "2561", "25:61:00Z", true},
      {&LogEntry::LogEntry_TextField_Time, "   ", "", true},
      // Written with colons, each part is read where it stands.
      {&LogEntry::LogEntry_TextField_Time, "12:03:04", "12:03:04Z", false},
      {&LogEntry::LogEntry_TextField_Time, "12:3:4", "12:3:4", true},
      {&LogEntry::LogEntry_TextField_Time, "1:2:3:4:5:6", "1:2:3:4:5:6", true},
  };
  expectLeaving(cases);
}

TEST_F(Fields, ATimeWithASignOrAPointOrShortPartsIsRefusedAndNothingIsLogged) {
  click(e->LogEntry_CheckBox_TimeAuto);  // Date and Time typed
  typeFrequency();
  type("w1aw");
  // The time is left with a click in the name (leaving the frequency would send the focus to the
  // call).
  auto typeTime = [this](const char* typed) {
    click(e->LogEntry_TextField_Time);
    type(QString::fromLatin1(typed));
    click(e->LogEntry_TextField_Name);
  };
  struct Case { const char* typed; const char* shown; };
  for (const Case& c : {Case{"+1:00:00", "+1:00:00Z"}, Case{".10000", ".1:00:00Z"},
                        Case{"12.345", "12:.3:45Z"}, Case{"12:3:4", "12:3:4"}}) {
    SCOPED_TRACE(c.typed);
    typeTime(c.typed);
    EXPECT_EQ(e->LogEntry_TextField_Time->text(), QString::fromLatin1(c.shown));
    EXPECT_TRUE(isRed(e->LogEntry_TextField_Time));
    EXPECT_FALSE(e->LogEntry_PushButton_Log_It->isEnabled());
    e->ShortcutsSaveEntry()->trigger();
    settle();
    EXPECT_EQ(stored().size(), 2);
  }
  typeTime("100000");
  EXPECT_EQ(e->LogEntry_TextField_Time->text(), "10:00:00Z");
  EXPECT_FALSE(isRed(e->LogEntry_TextField_Time));
  e->ShortcutsSaveEntry()->trigger();
  settle();
  ASSERT_EQ(stored().size(), 3);
  EXPECT_EQ(stored().last()[LogDbGateway::Col::TIME_ON], "100000");
}

TEST_F(Fields, TheFrequencyDecidesTheBandItsOwnershipAndWhereTheFocusGoes) {
  struct Case { const char* typed; const char* freq; const char* band; bool bandTyped; bool red; };
  const Case cases[] = {
      {"7040", "7.040000", "40M", false, false},
      {"14.06", "14.060000", "20M", false, false},
      {"14,06", "14.060000", "20M", false, false},
      {"222.5", "222.500000", "1.25M", false, false},
      {"1810", "1.810000", "160M", false, false},
      {"1300", "1300", "", true, true},          // no division at exactly 1300, no band
      {"14060000", "14060000", "", true, true},  // hertz are not converted
      {"abc", "abc", "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    for (Qt::Key leaveBy : {Qt::Key_Tab, Qt::Key_Return}) {
      e->LogEntry_TextField_Band->setEnabled(true);
      e->LogEntry_TextField_Band->setText("80M");
      enter(e->LogEntry_TextField_Freq, QString::fromLatin1(c.typed), leaveBy);
      EXPECT_EQ(e->LogEntry_TextField_Freq->text(), QString::fromLatin1(c.freq));
      EXPECT_EQ(e->LogEntry_TextField_Band->text(), QString::fromLatin1(c.band));
      EXPECT_EQ(e->LogEntry_TextField_Band->isEnabled(), c.bandTyped);
      EXPECT_EQ(focused(), c.bandTyped ? static_cast<QWidget*>(e->LogEntry_TextField_Band)
                                       : e->LogEntry_TextField_Call);
      EXPECT_EQ(isRed(e->LogEntry_TextField_Freq), c.red);
    }
  }
  // Left with a click elsewhere, the rule runs all the same and the focus stays where the click
  // put it.
  click(e->LogEntry_TextField_Freq);
  type("3560");
  click(e->LogEntry_TextField_Comment);
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "80M");
  EXPECT_EQ(focused(), e->LogEntry_TextField_Comment);
  // An empty frequency hands the band to the operator and moves nothing.
  e->LogEntry_TextField_Band->setEnabled(false);
  enter(e->LogEntry_TextField_Freq, "", Qt::Key_Tab);
  EXPECT_TRUE(e->LogEntry_TextField_Band->isEnabled());
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "80M");
  EXPECT_FALSE(isRed(e->LogEntry_TextField_Band));
  // Return passes over a band that followed the last frequency; a click stays put.
  e->LogEntry_TextField_Band->setEnabled(false);
  enter(e->LogEntry_TextField_Freq, "", Qt::Key_Return);
  EXPECT_TRUE(e->LogEntry_TextField_Band->isEnabled());
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);
  click(e->LogEntry_TextField_Freq);
  click(e->LogEntry_TextField_Comment);
  EXPECT_EQ(focused(), e->LogEntry_TextField_Comment);
}

TEST_F(Fields, ReturnInTheClockFrequencyBandAndEndTimeFieldsOnlyMovesTheFocus) {
  click(e->LogEntry_CheckBox_TimeAuto);  // Date and Time typed
  // A form that is valid and would log with Auto Log on.
  e->LogEntry_TextField_Date->setText("12/16/2026");
  e->LogEntry_TextField_Time->setText("11:59:00Z");
  e->LogEntry_TextField_Call->setText("W1AW");
  e->LogEntry_TextField_Band->setText("40M");
  struct Case { QLineEdit* from; QWidget* to; };
  const Case cases[] = {
      {e->LogEntry_TextField_Date, e->LogEntry_TextField_Time},
      {e->LogEntry_TextField_Time, e->LogEntry_TextField_Freq},
      {e->LogEntry_TextField_Band, e->LogEntry_TextField_Call},
      {e->LogEntry_TextField_Time_Off, e->LogEntry_PushButton_Log_It},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from->objectName().toStdString());
    click(c.from);
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), c.to);
    EXPECT_EQ(stored().size(), 2);
  }
  // Time hands to Call and Freq to Call while the field after them is disabled; keypad Enter
  // counts as Return.
  e->LogEntry_TextField_Freq->setEnabled(false);
  click(e->LogEntry_TextField_Time);
  press(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);
  e->LogEntry_TextField_Freq->setEnabled(true);
  e->LogEntry_TextField_Freq->setText("7.04");
  click(e->LogEntry_TextField_Freq);
  press(Qt::Key_Return);
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);
  EXPECT_EQ(stored().size(), 2);
}

TEST_F(Fields, LeavingTheEndTimeByAKeyHandsTheFocusToLogItAndAClickStaysWhereItLanded) {
  // A form that passes, so "Log It" can take the focus.
  typeFrequency();
  type("w1aw");
  click(e->LogEntry_TextField_Time_Off);
  type("1234");
  press(Qt::Key_Tab);
  EXPECT_EQ(e->LogEntry_TextField_Time_Off->text(), "12:34:00Z");
  EXPECT_EQ(focused(), e->LogEntry_PushButton_Log_It);
  EXPECT_EQ(stored().size(), 2);
  // Left with the mouse, the end time is rewritten and the click's field keeps the focus, so
  // what is typed next goes there.
  click(e->LogEntry_TextField_Time_Off);
  type("1240");
  click(e->LogEntry_TextField_Name);
  EXPECT_EQ(e->LogEntry_TextField_Time_Off->text(), "12:40:00Z");
  EXPECT_EQ(focused(), e->LogEntry_TextField_Name);
  type("Hiram");
  EXPECT_EQ(e->LogEntry_TextField_Name->text(), "Hiram");
  EXPECT_EQ(stored().size(), 2);
  // Any other field left with the mouse keeps the focus where the user put it.
  click(e->LogEntry_TextField_Comment);
  type("tnx");
  click(e->LogEntry_TextField_Name);
  EXPECT_EQ(focused(), e->LogEntry_TextField_Name);
}

TEST_F(Fields, AClickIntoTheDateAfterTheFrequencyTypesTheDateNotTheCall) {
  click(e->LogEntry_CheckBox_TimeAuto);  // "Use PC Time" off: Date and Time typed
  ASSERT_FALSE(e->LogEntry_CheckBox_TimeAuto->isChecked());
  e->LogEntry_TextField_Time->setText("11:59:00Z");
  e->LogEntry_TextField_Call->setText("W1AW");
  click(e->LogEntry_TextField_Freq);
  type("14050");
  click(e->LogEntry_TextField_Date);
  // The frequency's rule ran; the date the click went to takes what is typed.
  EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "14.050000");
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "20M");
  EXPECT_EQ(focused(), e->LogEntry_TextField_Date);
  type("2026-12-15");
  press(Qt::Key_Tab);
  EXPECT_EQ(e->LogEntry_TextField_Date->text(), "12/15/2026");
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "W1AW");
  EXPECT_EQ(focused(), e->LogEntry_TextField_Time);
  // The same frequency left by Tab goes on to the call, as before.
  click(e->LogEntry_TextField_Freq);
  type("14060");
  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);
  click(e->LogEntry_PushButton_Log_It);
  ASSERT_EQ(stored().size(), 3);
  EXPECT_EQ(stored().last()[LogDbGateway::Col::CALL], "W1AW");
  EXPECT_EQ(stored().last()[LogDbGateway::Col::QSO_DATE], "20261215");
}

TEST_F(Fields, TheStateFillsAnEmptyCountryOnKeysOnly) {
  Globals::LoadGlobals();
  struct Case { const char* state; const char* country; Qt::Key key; const char* after; };
  const Case cases[] = {
      {"va", "", Qt::Key_Tab, "United States"}, {"bc", "", Qt::Key_Return, "Canada"},
      {"va", "Spain", Qt::Key_Tab, "Spain"},    {"zz", "", Qt::Key_Tab, ""},
      {"dx", "", Qt::Key_Return, ""},           {"vaa", "", Qt::Key_Tab, ""},
      {"va", "", Qt::Key_unknown, ""},          // left with the mouse: no fill
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + "/" + c.country);
    e->LogEntry_TextField_Country->setText(QString::fromLatin1(c.country));
    click(e->LogEntry_TextField_State);
    e->LogEntry_TextField_State->clear();
    type(QString::fromLatin1(c.state));
    if (c.key == Qt::Key_unknown) click(e->LogEntry_TextField_Name);
    else press(c.key);
    EXPECT_EQ(e->LogEntry_TextField_State->text(), QString::fromLatin1(c.state).toUpper());
    EXPECT_EQ(e->LogEntry_TextField_Country->text(), QString::fromLatin1(c.after));
    if (c.key == Qt::Key_Return) EXPECT_EQ(focused(), e->LogEntry_TextField_Country);
  }
}

TEST_F(Fields, AStateReturnOnAValidFormLogsWithTheFilledCountry) {
  Globals::LoadGlobals();
  typeFrequency();
  type("w1aw");
  click(e->LogEntry_TextField_State);
  type("va");
  press(Qt::Key_Return);
  ASSERT_EQ(stored().size(), 3);
  EXPECT_EQ(stored().last()[LogDbGateway::Col::COUNTRY], "United States");
  EXPECT_EQ(stored().last()[LogDbGateway::Col::SPC], "VA");
}

TEST_F(Fields, AnInvalidGridSquareIsReportedAndKeepsTheFocus) {
  for (Qt::Key leaveBy : {Qt::Key_Tab, Qt::Key_Return}) {
    Testing::desktop().clear();
    enter(e->LogEntry_TextField_GridSquare, "FN3", leaveBy);
    EXPECT_EQ(Testing::desktop().messages(), QStringList{"Invalid GridSquare Entry"});
    EXPECT_EQ(focused(), e->LogEntry_TextField_GridSquare);
    EXPECT_EQ(e->LogEntry_TextField_GridSquare->text(), "FN3");
    EXPECT_EQ(e->LogEntry_TextField_GridSquare->selectedText(), "FN3");
  }
  // Left with the mouse it is reported too; emptied, it is not.
  Testing::desktop().clear();
  click(e->LogEntry_TextField_Comment);
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"Invalid GridSquare Entry"});
  EXPECT_EQ(focused(), e->LogEntry_TextField_GridSquare);
  Testing::desktop().clear();
  e->LogEntry_TextField_GridSquare->clear();
  press(Qt::Key_Tab);
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  EXPECT_EQ(focused(), e->LogEntry_TextField_TX_Pwr);

  // Return on an otherwise valid form with a bad locator logs nothing.
  typeFrequency();
  type("w1aw");
  enter(e->LogEntry_TextField_GridSquare, "zz99", Qt::Key_Return);
  EXPECT_EQ(stored().size(), 2);
  EXPECT_EQ(focused(), e->LogEntry_TextField_GridSquare);
}

TEST_F(Fields, APowerTakesItsNumericFormOnlyWhenLeft) {
  typeFrequency();
  type("w1aw");
  click(e->LogEntry_TextField_TX_Pwr);
  type("5w");
  // Return sees "5W": no number, so no contact; the focus moves on and leaving converts it.
  press(Qt::Key_Return);
  EXPECT_EQ(stored().size(), 2);
  EXPECT_EQ(focused(), e->LogEntry_TextField_RX_Pwr);
  EXPECT_EQ(e->LogEntry_TextField_TX_Pwr->text(), "5");
  EXPECT_TRUE(e->LogEntry_PushButton_Log_It->isEnabled());
  EXPECT_FALSE(isRed(e->LogEntry_TextField_TX_Pwr));
}

TEST_F(Fields, TabRestsInTheMemberNumberAndThenInTheFirstReport) {
  typeFrequency();
  ASSERT_EQ(focused(), e->LogEntry_TextField_Call);
  type("w1aw");
  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), e->LogEntry_TextField_ZORVA);
  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), e->LogEntry_TextField_RST_1);
  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), e->LogEntry_TextField_RST_2);
  // Tab never logs, even on a valid form with Auto Log on.
  for (int i = 0; i < 10; ++i) press(Qt::Key_Tab);
  EXPECT_EQ(stored().size(), 2);
}

TEST_F(Fields, OrdinaryKeysOnlyTypeAndEnteringAFieldSelectsItsText) {
  e->LogEntry_CheckBox_AutoFill->setChecked(false);  // Tab in the call fills nothing
  click(e->LogEntry_TextField_Name);
  type("  john ");
  EXPECT_EQ(e->LogEntry_TextField_Name->text(), "  john ");  // no trim while typing
  click(e->LogEntry_TextField_Call);
  type("w1aw");
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "W1AW");      // upper case as typed
  click(e->LogEntry_TextField_State);
  type("va");
  EXPECT_EQ(e->LogEntry_TextField_State->text(), "VA");
  click(e->LogEntry_TextField_City);
  type("ab");
  EXPECT_EQ(e->LogEntry_TextField_City->text(), "ab");        // other fields as typed
  EXPECT_EQ(e->LogEntry_TextField_Country->text(), "");       // the fill needs a key
  // A click, Tab and Return each leave the whole text selected.
  click(e->LogEntry_TextField_Call);
  EXPECT_EQ(e->LogEntry_TextField_Call->selectedText(), "W1AW");
  press(Qt::Key_Tab);
  e->LogEntry_TextField_RST_1->setText("599");
  click(e->LogEntry_TextField_ZORVA);
  click(e->LogEntry_CheckBox_AutoLog);   // Auto Log off, so Return only moves on
  press(Qt::Key_Return);
  EXPECT_EQ(focused(), e->LogEntry_TextField_RST_1);
  EXPECT_EQ(e->LogEntry_TextField_RST_1->selectedText(), "599");
}

TEST_F(Fields, ADragSelectsWhatItCoversAndAPlainClickIntoAFieldSelectsItsWholeText) {
  e->LogEntry_CheckBox_AutoFill->setChecked(false);  // leaving the call fills nothing
  QLineEdit* call = e->LogEntry_TextField_Call;
  enum class From { Name, Call, MainWindow };  // where the operator is as the press comes
  struct Case {
    const char* what;
    From from;
    int pressAt, releaseAt;  // cursor positions in K1ABCDEF
    const char* selected;
    const char* typed;       // "Z" typed over it
    // The press and release back to back and "Z" typed at once, before the event loop turns.
    bool atOnce = false;
  };
  const Case cases[] = {
      {"a drag into a field from another", From::Name, 3, 6, "BCD", "K1AZEF"},
      {"a drag leftwards into a field from another", From::Name, 6, 3, "BCD", "K1AZEF"},
      {"a drag in the field the operator is in", From::Call, 3, 6, "BCD", "K1AZEF"},
      {"a drag into a field of the window at the back", From::MainWindow, 3, 6, "BCD", "K1AZEF"},
      {"a click into a field from another", From::Name, 3, 3, "K1ABCDEF", "Z"},
      {"a click into a field of the window at the back", From::MainWindow, 3, 3, "K1ABCDEF",
       "Z"},
      {"a click in the field the operator is in", From::Call, 3, 3, "", "K1AZBCDEF"},
      {"a click into a field from another, a key typed at once", From::Name, 3, 3, "", "Z", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    call->setText("K1ABCDEF");
    click(c.from == From::Call ? call : e->LogEntry_TextField_Name);
    if (c.from == From::MainWindow) {
      w->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(w));
      settle();
    }
    if (c.atOnce) {
      clickAndTypeAtOnce(call, pointAt(call, c.pressAt), Qt::Key_Z, "z");
      settle();
      EXPECT_EQ(call->text(), QString::fromLatin1(c.typed));
      continue;
    }
    // The press, the moves and the release come through the window as the desktop delivers
    // them, the event loop turning between them.
    auto at = [this, call](int position) { return call->mapTo(e, pointAt(call, position)); };
    QWindow* window = e->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, at(c.pressAt));
    settle();
    const int step = c.releaseAt > c.pressAt ? 1 : -1;
    for (int p = c.pressAt; p != c.releaseAt; p += step) {
      QTest::mouseMove(window, at(p + step));
      settle();
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(c.releaseAt));
    settle();
    if (c.from == From::MainWindow) {
      e->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(e));
      settle();
    }
    ASSERT_EQ(focused(), call);
    EXPECT_EQ(call->selectedText(), QString::fromLatin1(c.selected));
    type("z");
    EXPECT_EQ(call->text(), QString::fromLatin1(c.typed));
  }
}

TEST_F(Fields, AnotherWindowTakingTheFocusIsNoLeaving) {
  click(e->LogEntry_TextField_Name);
  type(" john ");
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  settle();
  EXPECT_EQ(e->LogEntry_TextField_Name->text(), " john ");
  e->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(e));
  settle();
  EXPECT_EQ(focused(), e->LogEntry_TextField_Name);
  press(Qt::Key_Tab);
  EXPECT_EQ(e->LogEntry_TextField_Name->text(), "john");
}

TEST_F(Fields, AClickFromAnotherWindowSelectsTheFieldItLandsInAndComingBackWithoutOneDoesNot) {
  struct Case {
    const char* path;
    QLineEdit* LogEntry::*typedIn;  // where the operator was before going to the main window
  };
  const Case cases[] = {
      {"from another field", &LogEntry::LogEntry_TextField_Name},
      {"from the same field", &LogEntry::LogEntry_TextField_Comment},
  };
  QLineEdit* comment = e->LogEntry_TextField_Comment;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    click(comment);
    comment->setText("worked him in CT");
    click(e->*(c.typedIn));
    type("x");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    settle();
    // The click arrives while the entry window is not active; the window system activates the
    // window once the click has been handled.
    ASSERT_FALSE(e->isActiveWindow());
    QTest::mouseClick(comment, Qt::LeftButton);
    settle();
    e->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    settle();
    ASSERT_EQ(focused(), comment);
    type("QQ");
    EXPECT_EQ(comment->text(), "QQ");
  }

  // Coming back without a click (Alt+Tab, a box closing) leaves the cursor where the typing was.
  comment->setText("worked him in CT");
  comment->setCursorPosition(7);
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  settle();
  e->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(e));
  settle();
  ASSERT_EQ(focused(), comment);
  EXPECT_FALSE(comment->hasSelectedText());
  type("QQ ");
  EXPECT_EQ(comment->text(), "worked QQ him in CT");
}

TEST_F(Fields, AClickFromAnotherWindowLeavesTheFieldTheOperatorWasInFirst) {
  click(e->LogEntry_CheckBox_TimeAuto);  // Date and Time typed
  struct Case {
    const char* path;
    QLineEdit* LogEntry::*left;  // where the operator typed before going to the main window
    const char* typed;
    QLineEdit* LogEntry::*clicked;
    const char* after;
    const char* band;
    QLineEdit* LogEntry::*focus;  // where the focus ends, its whole text selected
    QStringList messages;
  };
  const Case cases[] = {
      {"the frequency fills the band, the click's field keeps the focus",
       &LogEntry::LogEntry_TextField_Freq, "7040", &LogEntry::LogEntry_TextField_Name, "7.040000",
       "40M", &LogEntry::LogEntry_TextField_Name, {}},
      {"a time takes its form", &LogEntry::LogEntry_TextField_Time, "1234",
       &LogEntry::LogEntry_TextField_Name, "12:34:00Z", "", &LogEntry::LogEntry_TextField_Name, {}},
      {"a bad grid square is refused once and keeps the focus",
       &LogEntry::LogEntry_TextField_GridSquare, "FN3", &LogEntry::LogEntry_TextField_Comment,
       "FN3", "", &LogEntry::LogEntry_TextField_GridSquare, {"Invalid GridSquare Entry"}},
  };
  for (const Case& c : cases) {
    // The window system may activate the window before the work the click queued has run.
    for (const bool activatedAtOnce : {false, true}) {
      SCOPED_TRACE(std::string(c.path) + (activatedAtOnce ? ", activated at once" : ""));
      e->LogEntry_TextField_Freq->clear();
      e->LogEntry_TextField_Band->setEnabled(true);
      e->LogEntry_TextField_Band->clear();
      e->LogEntry_TextField_Call->setText("W1AW");
      QLineEdit* left = e->*(c.left);
      click(left);
      // The field clicked into is only passed through where the focus moves on: never left.
      e->LogEntry_TextField_Name->setText(" john ");
      e->LogEntry_TextField_Comment->setText(" tnx ");
      left->clear();
      type(QString::fromLatin1(c.typed));
      Testing::desktop().clear();
      w->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(w));
      settle();
      ASSERT_FALSE(e->isActiveWindow());
      QTest::mouseClick(e->*(c.clicked), Qt::LeftButton);
      if (activatedAtOnce) Testing::activateAtOnce(e);
      else settle();
      e->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(e));
      settle();
      EXPECT_EQ(left->text(), QString::fromLatin1(c.after));
      EXPECT_EQ(e->LogEntry_TextField_Band->text(), QString::fromLatin1(c.band));
      EXPECT_EQ(Testing::desktop().messages(), c.messages);
      EXPECT_EQ(e->LogEntry_TextField_Name->text(), " john ");
      EXPECT_EQ(e->LogEntry_TextField_Comment->text(), " tnx ");
      QLineEdit* focus = e->*(c.focus);
      EXPECT_EQ(focused(), focus);
      EXPECT_EQ(focus->selectedText(), focus->text());
    }
  }
}

TEST_F(Fields, ComingBackWithoutAClickLeavesNothingAndAClickAfterwardsLeavesOnce) {
  QLineEdit* grid = e->LogEntry_TextField_GridSquare;
  auto activate = [](QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    settle();
  };
  // The click lands in another field, on a check box or on a button.
  for (QWidget* clicked : std::initializer_list<QWidget*>{e->LogEntry_TextField_Comment,
                                                          e->LogEntry_CheckBox_AutoLog,
                                                          e->LogEntry_PushButton_QRZ}) {
    SCOPED_TRACE(clicked->objectName().toStdString());
    Testing::desktop().clear();
    click(grid);
    grid->selectAll();
    type("FN3");
    activate(w);
    activate(e);
    EXPECT_TRUE(Testing::desktop().messages().isEmpty());
    EXPECT_EQ(focused(), grid);
    EXPECT_FALSE(grid->hasSelectedText());

    activate(w);
    QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    activate(e);
    EXPECT_EQ(Testing::desktop().messages(), QStringList{"Invalid GridSquare Entry"});
    EXPECT_EQ(focused(), grid);
    // Back once more without a click: the field is not left again.
    activate(w);
    activate(e);
    EXPECT_EQ(Testing::desktop().messages(), QStringList{"Invalid GridSquare Entry"});
  }
}

TEST_F(Fields, AClickOnLogItLeavesTheOperatorsFieldBeforeStoring) {
  using Col = LogDbGateway::Col;
  click(e->LogEntry_CheckBox_TimeEndWhenLogged);  // the end time is taken once the start froze
  ASSERT_TRUE(e->LogEntry_CheckBox_TimeEndWhenLogged->isChecked());
  typeFrequency();  // 7.040000, 40M; the focus in Call
  struct Case {
    const char* path;
    QLineEdit* LogEntry::*left;  // where the operator typed before the click
    const char* typed;
    Col column;
    const char* stored;
  };
  const Case cases[] = {
      // Leaving the call froze the start time, so "Log It" takes the end time.
      {"a call freezes the start", &LogEntry::LogEntry_TextField_Call, " w1aw ", Col::TIME_OFF,
       "120000"},
      {"a call takes its form", &LogEntry::LogEntry_TextField_Call, " w1aw ", Col::CALL, "W1AW"},
      // Only the leave rule makes the power a number the check lets through.
      {"a power takes its form", &LogEntry::LogEntry_TextField_TX_Pwr, " 5w", Col::TX_PWR, "5"},
  };
  // The click comes from another window, which the window system activates after the click has
  // been handled or before the work it queued has run; or it comes as a quick tap in the active
  // window, its release right behind its press.
  enum class Way { FromAnotherWindow, FromAnotherWindowActivatedAtOnce, QuickInTheActiveWindow };
  const std::pair<Way, const char*> ways[] = {
      {Way::FromAnotherWindow, "from another window"},
      {Way::FromAnotherWindowActivatedAtOnce, "from another window, activated at once"},
      {Way::QuickInTheActiveWindow, "quick, in the active window"}};
  qsizetype rows = stored().size();
  for (const Case& c : cases) {
    for (const auto& [way, how] : ways) {
      SCOPED_TRACE(std::string(c.path) + ", " + how);
      if (c.left != &LogEntry::LogEntry_TextField_Call) enter(e->LogEntry_TextField_Call, "W1AW");
      QLineEdit* left = e->*(c.left);
      click(left);
      left->selectAll();
      type(QString::fromLatin1(c.typed));
      ASSERT_TRUE(e->LogEntry_PushButton_Log_It->isEnabled());
      if (way == Way::QuickInTheActiveWindow) {
        Testing::quickClick(e->LogEntry_PushButton_Log_It);
        settle();
      } else {
        clickFromMainWindow(e->LogEntry_PushButton_Log_It,
                            way == Way::FromAnotherWindowActivatedAtOnce);
      }
      ASSERT_EQ(stored().size(), ++rows);
      EXPECT_EQ(stored().last()[c.column], QString::fromLatin1(c.stored));
      EXPECT_EQ(e->LogEntry_TextField_Call->text(), "");
      EXPECT_EQ(focused(), e->LogEntry_TextField_Call);
      // The next quick click lands where it falls.
      Testing::quickClick(e->LogEntry_TextField_TX_Pwr);
      settle();
      EXPECT_EQ(focused(), e->LogEntry_TextField_TX_Pwr);
    }
  }
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(Fields, AClickOnADisabledLogItFromAnotherWindowLeavesNothingAndStoresNothing) {
  // A frequency typed without a band: only leaving the frequency would make the form whole.
  e->LogEntry_TextField_Band->clear();
  e->LogEntry_TextField_Call->setText("W1AW");
  click(e->LogEntry_TextField_Freq);
  type("7040");
  ASSERT_FALSE(e->LogEntry_PushButton_Log_It->isEnabled());
  const qsizetype rows = stored().size();
  for (const bool activatedAtOnce : {false, true}) {
    SCOPED_TRACE(activatedAtOnce ? "activated at once" : "activated afterwards");
    clickFromMainWindow(e->LogEntry_PushButton_Log_It, activatedAtOnce);
    // As in the active window, a click on a disabled button moves nothing: the operator is
    // still in the frequency, where the typing goes on.
    EXPECT_EQ(stored().size(), rows);
    EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "7040");
    EXPECT_EQ(e->LogEntry_TextField_Band->text(), "");
    EXPECT_EQ(focused(), e->LogEntry_TextField_Freq);
    EXPECT_FALSE(e->LogEntry_TextField_Freq->hasSelectedText());
  }
  // Left by Tab, the frequency gives the band, and the contact can be logged.
  press(Qt::Key_Tab);
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "40M");
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);
  click(e->LogEntry_PushButton_Log_It);
  ASSERT_EQ(stored().size(), rows + 1);
  EXPECT_EQ(stored().last()[LogDbGateway::Col::FREQ], "7.040000");
}

TEST_F(Fields, AClickOnACheckBoxFromAnotherWindowLeavesTheFieldFirstAndGivesTheFocusBack) {
  typeFrequency();  // 40M, where the log holds W1AW
  type("w1aw");
  ASSERT_EQ(e->previousQsos()->rowCount(), 0);
  clickFromMainWindow(e->LogEntry_CheckBox_AutoLog, false);
  // The call was left: its earlier contacts are listed with the dupe mark of the band, and the
  // start time is frozen.
  EXPECT_FALSE(Globals::G_AutoLog_Option);
  ASSERT_EQ(e->previousQsos()->rowCount(), 1);
  EXPECT_EQ(e->previousQsos()->index(0, 4).data().toString(), "W1AW");
  EXPECT_EQ(e->previousQsos()->index(0, 1).data().toString(), "DUPE");
  EXPECT_TRUE(e->QSO_Start_Time_Set);
  // The box gave the focus back to the call, entered as in the active window: typing replaces it.
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);
  EXPECT_EQ(e->LogEntry_TextField_Call->selectedText(), "W1AW");

  // A bad grid square is reported and keeps the operator in it: the box does not act, and the
  // square is entered again, its text selected.
  QLineEdit* grid = e->LogEntry_TextField_GridSquare;
  click(grid);
  for (const bool activatedAtOnce : {false, true}) {
    SCOPED_TRACE(activatedAtOnce ? "activated at once" : "activated afterwards");
    grid->selectAll();
    type("FN3");
    Testing::desktop().clear();
    clickFromMainWindow(e->LogEntry_CheckBox_ShowPartialMatches, activatedAtOnce);
    EXPECT_EQ(Testing::desktop().messages(), QStringList{"Invalid GridSquare Entry"});
    EXPECT_FALSE(e->LogEntry_CheckBox_ShowPartialMatches->isChecked());
    EXPECT_FALSE(Globals::G_List_Partial_Call_Matches);
    EXPECT_EQ(focused(), grid);
    EXPECT_EQ(grid->selectedText(), "FN3");
  }
}

TEST_F(Fields, AQuickClickOnAButtonOrBoxLeavesTheFieldFirstAndTheFocusComesBackWhereTheRulePutIt) {
  struct Case {
    QLineEdit* left;  // where the operator typed before the click
    const char* typed;
    QAbstractButton* clicked;
    const char* after;
    QLineEdit* focus;
  };
  const Case cases[] = {
      // The frequency fills the band; the box hands the focus back to the frequency.
      {e->LogEntry_TextField_Freq, "7040", e->LogEntry_CheckBox_AutoLog, "7.040000",
       e->LogEntry_TextField_Freq},
      {e->LogEntry_TextField_TX_Pwr, " 5w", e->LogEntry_PushButton_Run, "5",
       e->LogEntry_TextField_TX_Pwr},
      {e->LogEntry_TextField_Name, " john ", e->LogEntry_PushButton_Now, "john",
       e->LogEntry_TextField_Name},
  };
  for (const Case& c : cases) {
    QLineEdit* left = c.left;
    QAbstractButton* control = c.clicked;
    SCOPED_TRACE(left->objectName().toStdString() + " " + control->objectName().toStdString());
    e->LogEntry_TextField_Band->clear();
    click(left);
    left->selectAll();
    type(QString::fromLatin1(c.typed));
    int acted = 0;
    const QMetaObject::Connection counted =
        QObject::connect(control, &QAbstractButton::clicked, [&acted] { ++acted; });
    Testing::quickClick(control, QPoint(5, 5));
    settle();
    QObject::disconnect(counted);
    EXPECT_EQ(acted, 1);
    EXPECT_EQ(left->text(), QString::fromLatin1(c.after));
    EXPECT_EQ(focused(), c.focus);
    EXPECT_EQ(e->LastFocus, c.focus);
  }
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(Fields, ARealMessageShownAsAClickLeavesTheFieldEndsThatClick) {
  // The desktop's own message box, answered as the user answers it; the click comes through the
  // window as the desktop delivers it.
  Platform::QtDesktop real;
  Platform::setDesktop(&real);
  const auto restore = qScopeGuard([] { Platform::setDesktop(&Testing::desktop()); });
  QLineEdit* grid = e->LogEntry_TextField_GridSquare;
  QCheckBox* box = e->LogEntry_CheckBox_ShowPartialMatches;
  const QPoint at = box->mapTo(e, QPoint(5, 5));
  // The click comes to the window at the back or to the active one. The mouse button comes up
  // while the message is shown (the window it was pressed in is blocked then), or only after it
  // was answered from the keyboard.
  for (const bool atTheBack : {true, false})
  for (const bool releasedUnderTheMessage : {true, false}) {
    SCOPED_TRACE(std::string(atTheBack ? "at the back, " : "active, ") +
                 (releasedUnderTheMessage ? "released under the message" : "released after it"));
    click(grid);
    grid->selectAll();
    type("FN3");
    if (atTheBack) {
      w->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(w));
      settle();
    }
    QStringList shown;
    Testing::ModalAnswerer answer([&](QWidget* modal) {
      auto* message = qobject_cast<QMessageBox*>(modal);
      if (!message) return;
      shown << message->text();
      if (releasedUnderTheMessage) QTest::mouseRelease(e->windowHandle(), Qt::LeftButton, {}, at);
      message->button(QMessageBox::Ok)->click();
    });
    QTest::mousePress(e->windowHandle(), Qt::LeftButton, {}, at);
    if (!releasedUnderTheMessage) QTest::mouseRelease(e->windowHandle(), Qt::LeftButton, {}, at);
    settle();
    e->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    settle();
    EXPECT_EQ(shown, QStringList{"Invalid GridSquare Entry"});
    // The box neither acted nor stays pressed; the operator is back in the square.
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isDown());
    EXPECT_EQ(focused(), grid);
    EXPECT_EQ(grid->selectedText(), "FN3");
  }
}

TEST_F(Fields, TheTimeLabelIsBoldUnderThePointerAndOpensTheQsoTimer) {
  QLabel* label = e->LogEntry_Label_Time;
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QCoreApplication::sendEvent(label, &enter);
  EXPECT_TRUE(label->font().bold());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(label, &leave);
  EXPECT_FALSE(label->font().bold());
  EXPECT_TRUE(label->font().underline());

  // Without a QSO timer window the flag stays down.
  click(label);
  EXPECT_FALSE(e->QSOTimer_Window_Opened);
  // The real timer window, its opening and closing counted on the way.
  Tools::RegisterToolWindows();
  AppShell::WindowHooks& hooks = AppShell::windowHooks();
  int shown = 0, closed = 0;
  hooks.showQSOTimer = [&shown, show = hooks.showQSOTimer] { ++shown; show(); };
  hooks.closeQSOTimer = [&closed, close = hooks.closeQSOTimer] { ++closed; close(); };
  click(label);
  click(label);
  EXPECT_TRUE(e->QSOTimer_Window_Opened);
  EXPECT_EQ(shown, 2);
  // The timer window closing by itself clears the flag; opened again, it is set again.
  ASSERT_TRUE(QSOTimer::ifOpen());
  QSOTimer::ifOpen()->close();
  settle();
  EXPECT_FALSE(e->QSOTimer_Window_Opened);
  click(label);
  ASSERT_TRUE(e->QSOTimer_Window_Opened);
  ASSERT_TRUE(QSOTimer::ifOpen());
  // Closing the entry window closes the timer window it opened.
  closeEntry();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(QSOTimer::ifOpen());
}

TEST_F(Fields, ThePartialListFollowsTheTypedCallOnlyWhileAskedFor) {
  click(e->LogEntry_TextField_Call);
  type("w1");
  EXPECT_EQ(LogEntry::Last_Call, "");  // "Show Partial Matches" is off
  click(e->LogEntry_CheckBox_ShowPartialMatches);
  ASSERT_EQ(focused(), e->LogEntry_TextField_Call);
  press(Qt::Key_End);
  type("a");
  EXPECT_EQ(LogEntry::Last_Call, "W1A");
  // The same text again, in any letter case, is not listed anew.
  LogEntry::Last_Call = "w1a";
  e->LogEntry_TextField_Call->setText("W1A");
  EXPECT_EQ(LogEntry::Last_Call, "w1a");
  press(Qt::Key_Backspace);
  EXPECT_EQ(LogEntry::Last_Call, "W1");
  // It outlives the window.
  click(e->LogEntry_CheckBox_ShowPartialMatches);  // off, so emptying the form lists nothing
  closeEntry();
  e = openEntry();
  ASSERT_TRUE(e);
  EXPECT_EQ(LogEntry::Last_Call, "W1");
}

TEST_F(Fields, AFrequencyRetypedAfterShiftTabFromTheCallReplacesTheOldOne) {
  // Keys only, as an operator corrects a frequency: the call's leaving rule must not write the
  // frequency field again once the focus is there, or the new digits join the old text.
  ASSERT_TRUE(Globals::G_AutoLog_Option);
  ASSERT_EQ(focused(), e->LogEntry_TextField_Freq);
  type("14060");
  press(Qt::Key_Tab);
  type("W1AW");
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(focused(), e->LogEntry_TextField_Freq);
  EXPECT_EQ(e->LogEntry_TextField_Freq->selectedText(), "14.060000");
  type("7030");
  press(Qt::Key_Tab);
  press(Qt::Key_Return);
  ASSERT_EQ(stored().size(), 3);
  EXPECT_EQ(stored().last()[LogDbGateway::Col::CALL], "W1AW");
  EXPECT_EQ(stored().last()[LogDbGateway::Col::FREQ], "7.030000");
  EXPECT_EQ(stored().last()[LogDbGateway::Col::BAND], "40M");
}

TEST_F(Fields, TextTypedIntoTheFrequencyOrGridSquareReachedByKeyboardReplacesTheOldText) {
  using Col = LogDbGateway::Col;
  click(e->LogEntry_CheckBox_TimeAuto);  // Date and Time typed, so Time hands on by key
  ASSERT_FALSE(e->LogEntry_CheckBox_TimeAuto->isChecked());
  click(e->LogEntry_CheckBox_AutoLog);   // Return in the name only moves on
  ASSERT_FALSE(Globals::G_AutoLog_Option);
  struct Case {
    const char* path;
    QLineEdit* LogEntry::*from;
    Qt::Key key;
    QLineEdit* LogEntry::*to;
    bool outOfPlan;  // the frequency lies in no band, so Band is enabled and takes the focus
    const char* typed;
    Col column;
    const char* stored;
  };
  const Case cases[] = {
      {"Shift+Tab from Call", &LogEntry::LogEntry_TextField_Call, Qt::Key_Backtab,
       &LogEntry::LogEntry_TextField_Freq, false, "7030", Col::FREQ, "7.030000"},
      {"Tab from Time", &LogEntry::LogEntry_TextField_Time, Qt::Key_Tab,
       &LogEntry::LogEntry_TextField_Freq, false, "7030", Col::FREQ, "7.030000"},
      {"Return from Time", &LogEntry::LogEntry_TextField_Time, Qt::Key_Return,
       &LogEntry::LogEntry_TextField_Freq, false, "7030", Col::FREQ, "7.030000"},
      {"Shift+Tab from Band", &LogEntry::LogEntry_TextField_Band, Qt::Key_Backtab,
       &LogEntry::LogEntry_TextField_Freq, true, "7030", Col::FREQ, "7.030000"},
      {"Tab from Name", &LogEntry::LogEntry_TextField_Name, Qt::Key_Tab,
       &LogEntry::LogEntry_TextField_GridSquare, false, "EM10", Col::GRIDSQUARE, "EM10"},
      {"Return from Name", &LogEntry::LogEntry_TextField_Name, Qt::Key_Return,
       &LogEntry::LogEntry_TextField_GridSquare, false, "EM10", Col::GRIDSQUARE, "EM10"},
      {"Shift+Tab from TX Pwr", &LogEntry::LogEntry_TextField_TX_Pwr, Qt::Key_Backtab,
       &LogEntry::LogEntry_TextField_GridSquare, false, "EM10", Col::GRIDSQUARE, "EM10"},
  };
  qsizetype rows = stored().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A whole contact on 20M, FN31pr (or one whose frequency still has to be corrected).
    enter(e->LogEntry_TextField_Date, "12/16/2026");
    enter(e->LogEntry_TextField_Time, "11:59:00Z");
    enter(e->LogEntry_TextField_Freq, c.outOfPlan ? "1300" : "14060");
    enter(e->LogEntry_TextField_Call, "W1AW");
    enter(e->LogEntry_TextField_Name, "Ann");
    enter(e->LogEntry_TextField_GridSquare, "fn31pr");
    enter(e->LogEntry_TextField_TX_Pwr, "5");

    QLineEdit* to = e->*(c.to);
    click(e->*(c.from));
    press(c.key, c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    ASSERT_EQ(focused(), to);
    EXPECT_FALSE(to->text().isEmpty());
    EXPECT_EQ(to->selectedText(), to->text());
    type(QString::fromLatin1(c.typed));
    press(Qt::Key_Tab);
    click(e->LogEntry_PushButton_Log_It);

    ASSERT_EQ(stored().size(), ++rows);
    const LogDbGateway::Contact last = stored().last();
    EXPECT_EQ(last[c.column], QString::fromLatin1(c.stored));
    EXPECT_EQ(last[Col::BAND], c.column == Col::FREQ ? "40M" : "20M");
    EXPECT_EQ(last[Col::GRIDSQUARE], c.column == Col::GRIDSQUARE ? "EM10" : "FN31pr");
  }
}
