// What leaving each field of the edit window does, driven by keys and clicks on the real window.

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>

#include "edit_fixture.h"
#include "support/window_helpers.h"

using namespace Globals;
using EditTesting::settle;

namespace {

bool paintedBad(QLineEdit* f) { return f->palette().color(QPalette::Base) == FieldBadColour; }

}  // namespace

TEST_F(EditTest, ReturnWalksTheChainAndTabOnlyInComment) {
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  QStringList visited;
  for (int i = 0; i < 19; ++i) {
    QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Return : Qt::Key_Enter);
    settle();
    visited << QApplication::focusWidget()->objectName();
  }
  // Freq hands straight to Call (its frequency lies in the plan); the chain ends on Save Changes.
  const QStringList expected = {
      "LogEdit_TextField_Time",         "LogEdit_TextField_Freq",
      "LogEdit_TextField_Call",         "LogEdit_TextField_ZORVA",
      "LogEdit_TextField_RST_Sent",     "LogEdit_TextField_RST_Rcvd",
      "LogEdit_TextField_City",         "LogEdit_TextField_State",
      "LogEdit_TextField_Country",      "LogEdit_TextField_Name",
      "LogEdit_TextField_GridSquare",   "LogEdit_TextField_TX_Pwr",
      "LogEdit_TextField_RX_Pwr",       "LogEdit_TextField_Time_Off",
      "LogEdit_TextField_Comment",      "LogEdit_TextField_Station_Call",
      "LogEdit_TextField_Operator_Call", "LogEdit_TextField_ContestID",
      "LogEdit_PushButton_Save_Changes"};
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(LogEdit::instance(), e);  // nothing was saved or closed on the way
  EXPECT_EQ(G_Log_DB_DB_Key, 8);

  // Tab in Comment is consumed by the chain (not typed); in Date it follows the tab order.
  focusByClick(e->LogEdit_TextField_Comment);
  QTest::keyClick(e->LogEdit_TextField_Comment, Qt::Key_Tab);
  settle();
  EXPECT_EQ(QApplication::focusWidget(), e->LogEdit_TextField_Station_Call);
  EXPECT_EQ(e->LogEdit_TextField_Comment->text(), "first sprint");
  focusByClick(e->LogEdit_TextField_Date);
  QTest::keyClick(e->LogEdit_TextField_Date, Qt::Key_Tab);
  settle();
  EXPECT_EQ(QApplication::focusWidget(), e->LogEdit_TextField_Time);
}

TEST_F(EditTest, TheFrequencyGivesTheBandAndDecidesWhereTheFocusGoes) {
  struct Case {
    const char* typed;
    const char* freq;
    const char* band;
    bool bandEnabled;
    const char* focus;
    bool saveEnabled;
  };
  const Case cases[] = {
      {"", "", "20M", true, "LogEdit_TextField_Band", true},                  // band is typed
      {"14025", "14.025000", "20M", false, "LogEdit_TextField_Call", true},   // kHz
      {"1800", "1.800000", "160M", false, "LogEdit_TextField_Call", true},    // kHz
      {"7.04", "7.040000", "40M", false, "LogEdit_TextField_Call", true},     // MHz
      {"1300", "1300", "", true, "LogEdit_TextField_Band", false},            // not divided
  };
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    e->LogEdit_TextField_Band->setText("20M");
    typeAndReturn(e->LogEdit_TextField_Freq, c.typed);
    EXPECT_EQ(e->LogEdit_TextField_Freq->text(), c.freq);
    EXPECT_EQ(e->LogEdit_TextField_Band->text(), c.band);
    EXPECT_EQ(e->LogEdit_TextField_Band->isEnabled(), c.bandEnabled);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focus);
    EXPECT_EQ(e->LogEdit_PushButton_Save_Changes->isEnabled(), c.saveEnabled);
    EXPECT_EQ(paintedBad(e->LogEdit_TextField_Freq), !c.saveEnabled);
  }
  // Left with the mouse, the rule runs all the same, but the focus stays where the click put it.
  focusByClick(e->LogEdit_TextField_Freq);
  e->LogEdit_TextField_Freq->selectAll();
  QTest::keyClicks(e->LogEdit_TextField_Freq, "3530");
  focusByClick(e->LogEdit_TextField_Name);
  EXPECT_EQ(e->LogEdit_TextField_Band->text(), "80M");
  EXPECT_EQ(QApplication::focusWidget(), e->LogEdit_TextField_Name);
  // An empty frequency hands the band to the operator and moves nothing, as in the entry
  // window: Return passes over the band that followed the last frequency, a click stays put.
  ASSERT_FALSE(e->LogEdit_TextField_Band->isEnabled());
  typeAndReturn(e->LogEdit_TextField_Freq, "");
  EXPECT_TRUE(e->LogEdit_TextField_Band->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), e->LogEdit_TextField_Call);
  EXPECT_EQ(e->LogEdit_TextField_Band->text(), "80M");
  focusByClick(e->LogEdit_TextField_Freq);
  focusByClick(e->LogEdit_TextField_Name);
  EXPECT_EQ(QApplication::focusWidget(), e->LogEdit_TextField_Name);
}

TEST_F(EditTest, APressAfterTheFrequencyLandsWhereItWasPressed) {
  Testing::clock().now = Platform::utcDateTime(QDate(2026, 3, 31), QTime(8, 5, 9));
  LogEdit* e = openByDoubleClick(0);  // K1ABC on 14.025 MHz, 20M, 2/5/2024
  ASSERT_TRUE(e);
  struct Case {
    const char* typed;
    QLineEdit* LogEdit::*clicked;  // left by a click into this field; nullptr: by Tab
    QLineEdit* LogEdit::*focus;
    const char* band;
  };
  const Case cases[] = {
      {"14050", &LogEdit::LogEdit_TextField_Date, &LogEdit::LogEdit_TextField_Date, "20M"},
      {"3530", &LogEdit::LogEdit_TextField_Name, &LogEdit::LogEdit_TextField_Name, "80M"},
      {"99999", &LogEdit::LogEdit_TextField_Comment, &LogEdit::LogEdit_TextField_Comment, ""},
      // Left by a key, the rule's own move applies: on to the call, or to the band to type.
      {"7040", nullptr, &LogEdit::LogEdit_TextField_Call, "40M"},
      {"99999", nullptr, &LogEdit::LogEdit_TextField_Band, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.clicked ? " clicked away" : " Tab"));
    focusByClick(e->LogEdit_TextField_Freq);
    e->LogEdit_TextField_Freq->selectAll();
    QTest::keyClicks(e->LogEdit_TextField_Freq, c.typed);
    if (c.clicked) focusByClick(e->*c.clicked);
    else QTest::keyClick(e->LogEdit_TextField_Freq, Qt::Key_Tab);
    settle();
    EXPECT_EQ(e->LogEdit_TextField_Band->text(), c.band);
    EXPECT_EQ(QApplication::focusWidget(), e->*c.focus);
  }

  // A frequency, a click into Date and a date typed there: the date changes, the call stays.
  typeAndReturn(e->LogEdit_TextField_Band, "20");
  focusByClick(e->LogEdit_TextField_Freq);
  e->LogEdit_TextField_Freq->selectAll();
  QTest::keyClicks(e->LogEdit_TextField_Freq, "14050");
  focusByClick(e->LogEdit_TextField_Date);
  QTest::keyClicks(QApplication::focusWidget(), "2024-03-02");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  settle();
  EXPECT_EQ(e->LogEdit_TextField_Date->text(), "3/2/2024");
  EXPECT_EQ(e->LogEdit_TextField_Call->text(), "K1ABC");
  QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton);
  settle();
  ASSERT_FALSE(LogEdit::instance());
  const QList<LogDbGateway::Contact> rows = EditTesting::stored(8);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][LogDbGateway::Col::CALL], "K1ABC");
  EXPECT_EQ(rows[0][LogDbGateway::Col::QSO_DATE], "20240302");
  EXPECT_EQ(rows[0][LogDbGateway::Col::FREQ], "14.050000");
}

TEST_F(EditTest, LeavingAFieldBringsItsTextToItsForm) {
  struct Case {
    const char* what;
    QLineEdit* LogEdit::*field;
    const char* typed;
    const char* result;
    bool bad;
  };
  const Case cases[] = {
      {"time hhmm", &LogEdit::LogEdit_TextField_Time, "1234", "12:34:00Z", false},
      {"time lower z", &LogEdit::LogEdit_TextField_Time, "12:34:56z", "12:34:56Z", false},
      {"time of five", &LogEdit::LogEdit_TextField_Time, "12345", "12345", true},
      {"time of blanks", &LogEdit::LogEdit_TextField_Time, "   ", "", true},
      {"time with a sign", &LogEdit::LogEdit_TextField_Time, "+1:00:00", "+1:00:00Z", true},
      {"time with a point", &LogEdit::LogEdit_TextField_Time, ".10000", ".1:00:00Z", true},
      {"time of a decimal", &LogEdit::LogEdit_TextField_Time, "12.345", "12:.3:45Z", true},
      {"end time with a sign", &LogEdit::LogEdit_TextField_Time_Off, "+1:00", "+1:00:00Z", true},
      {"end time", &LogEdit::LogEdit_TextField_Time_Off, "1234z", "12:34:00Z", false},
      {"end time of blanks", &LogEdit::LogEdit_TextField_Time_Off, "  ", "", false},
      {"band 20m", &LogEdit::LogEdit_TextField_Band, "20m", "20M", false},
      {"band 70", &LogEdit::LogEdit_TextField_Band, "70", "70CM", false},
      {"band 70c", &LogEdit::LogEdit_TextField_Band, "70c", "70CM", false},
      {"band 1.25", &LogEdit::LogEdit_TextField_Band, "1.25", "1.25M", false},
      {"tx power 005", &LogEdit::LogEdit_TextField_TX_Pwr, " 005 ", "5", false},
      {"tx power 5W", &LogEdit::LogEdit_TextField_TX_Pwr, "5W", "5", false},
      {"tx power 0", &LogEdit::LogEdit_TextField_TX_Pwr, "0", "0", false},
      {"tx power word upper-cased", &LogEdit::LogEdit_TextField_TX_Pwr, "qrp", "QRP", true},
      {"rx power fraction", &LogEdit::LogEdit_TextField_RX_Pwr, "0.50", "0.5", false},
      {"rx power negative", &LogEdit::LogEdit_TextField_RX_Pwr, "-3", "-3", false},
      {"call", &LogEdit::LogEdit_TextField_Call, " k1abc/p ", "K1ABC/P", false},
      {"member number", &LogEdit::LogEdit_TextField_ZORVA, " none ", "NONE", false},
      {"report", &LogEdit::LogEdit_TextField_RST_Sent, "5nn ", "5NN", false},
      {"name", &LogEdit::LogEdit_TextField_Name, "  Ann Lee ", "Ann Lee", false},
      {"grid not checked here", &LogEdit::LogEdit_TextField_GridSquare, " zz99 ", "zz99", false},
      {"comment", &LogEdit::LogEdit_TextField_Comment, " tnx ", "tnx", false},
      {"contest", &LogEdit::LogEdit_TextField_ContestID, " sprint ", "sprint", false},
  };
  LogEdit* e = openByDoubleClick(1);  // W1AW
  ASSERT_TRUE(e);
  // Without a frequency the band typed stands. The fields are left with the mouse, so the focus
  // never passes through the frequency field, whose own rule would move it on.
  e->LogEdit_TextField_Freq->setText("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QLineEdit* f = e->*c.field;
    focusByClick(f);
    f->selectAll();
    QTest::keyClick(f, Qt::Key_Backspace);
    QTest::keyClicks(f, c.typed);
    focusByClick(f == e->LogEdit_TextField_Comment ? e->LogEdit_TextField_Name
                                                   : e->LogEdit_TextField_Comment);
    EXPECT_EQ(f->text(), c.result);
    EXPECT_EQ(paintedBad(f), c.bad);
    EXPECT_EQ(e->LogEdit_PushButton_Save_Changes->isEnabled(), !c.bad);
    // Put the field back to a valid text for the next case.
    f->setText(f == e->LogEdit_TextField_Time ? "13:00:00Z"
               : f == e->LogEdit_TextField_Band ? "40M"
               : f == e->LogEdit_TextField_Call ? "W1AW" : "");
  }
}

TEST_F(EditTest, TheDateIsRewrittenOrLeftAsTypedAndTheEmptyFieldsTakeTheClock) {
  Testing::clock().now = Platform::utcDateTime(QDate(2026, 3, 31), QTime(8, 5, 9));
  LogEdit* e = openByDoubleClick(1);
  ASSERT_TRUE(e);
  struct Case {
    const char* typed;
    const char* result;
    bool bad;
  };
  for (const Case& c : {Case{"2024-02-05", "2/5/2024", false}, Case{"1/2/24", "1/2/2024", false},
                        Case{"not a date", "not a date", true},
                        Case{"4/1/2026", "4/1/2026", false},  // tomorrow passes but stays
                        Case{"", "3/31/2026", false}}) {
    SCOPED_TRACE(c.typed);
    typeAndReturn(e->LogEdit_TextField_Date, c.typed);
    EXPECT_EQ(e->LogEdit_TextField_Date->text(), c.result);
    EXPECT_EQ(paintedBad(e->LogEdit_TextField_Date), c.bad);
  }
  typeAndReturn(e->LogEdit_TextField_Time, "");
  EXPECT_EQ(e->LogEdit_TextField_Time->text(), "08:05:09Z");
}

TEST_F(EditTest, AStateCodeNamesAnEmptyCountryOnKeysOnly) {
  struct Case {
    const char* typed;
    const char* countryBefore;
    const char* state;
    const char* country;
  };
  const Case cases[] = {
      {"ma", "", "MA", "United States"},
      {" qc ", "", "QC", "Canada"},
      {"ma", "Japan", "MA", "Japan"},
      {"abc", "", "ABC", ""},
      {"", "", "", ""},
  };
  LogEdit* e = openByDoubleClick(1);
  ASSERT_TRUE(e);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    e->LogEdit_TextField_Country->setText(c.countryBefore);
    typeAndReturn(e->LogEdit_TextField_State, c.typed);
    EXPECT_EQ(e->LogEdit_TextField_State->text(), c.state);
    EXPECT_EQ(e->LogEdit_TextField_Country->text(), c.country);
  }
  // Tab fills it too and moves on along the tab order.
  e->LogEdit_TextField_Country->setText("");
  focusByClick(e->LogEdit_TextField_State);
  e->LogEdit_TextField_State->selectAll();
  QTest::keyClicks(e->LogEdit_TextField_State, "on");
  QTest::keyClick(e->LogEdit_TextField_State, Qt::Key_Tab);
  EditTesting::settle();
  EXPECT_EQ(e->LogEdit_TextField_Country->text(), "Canada");
  EXPECT_EQ(QApplication::focusWidget(), e->LogEdit_TextField_Country);
  // A field entered by a click has its whole text selected, as in the entry window.
  focusByClick(e->LogEdit_TextField_State);
  EXPECT_EQ(e->LogEdit_TextField_State->selectedText(), "ON");
  // Left with the mouse, as in the entry window: the state is upper-cased, no country filled.
  e->LogEdit_TextField_Country->setText("");
  focusByClick(e->LogEdit_TextField_State);
  e->LogEdit_TextField_State->selectAll();
  QTest::keyClicks(e->LogEdit_TextField_State, "on");
  focusByClick(e->LogEdit_TextField_Comment);
  EXPECT_EQ(e->LogEdit_TextField_State->text(), "ON");
  EXPECT_EQ(e->LogEdit_TextField_Country->text(), "");
}

TEST_F(EditTest, AMessageBoxTakingTheFocusIsNoLeaving) {
  LogEdit* e = openByDoubleClick(1);
  ASSERT_TRUE(e);
  focusByClick(e->LogEdit_TextField_Freq);
  e->LogEdit_TextField_Freq->selectAll();
  QTest::keyClicks(e->LogEdit_TextField_Freq, "14025");
  // Another window becomes active and the edit window active again: the frequency is untouched.
  QWidget other;
  other.show();
  activate(&other);
  activate(e);
  EXPECT_EQ(e->LogEdit_TextField_Freq->text(), "14025");
  EXPECT_EQ(QApplication::focusWidget(), e->LogEdit_TextField_Freq);
}

TEST_F(EditTest, AClickFromTheMainWindowSelectsTheFieldItLandsIn) {
  LogEdit* e = openByDoubleClick(0);  // K1ABC, every column filled
  ASSERT_TRUE(e);
  struct Case {
    QLineEdit* LogEdit::*field;
    const char* typed;
  };
  const Case cases[] = {
      {&LogEdit::LogEdit_TextField_Name, "Kim"},
      {&LogEdit::LogEdit_TextField_Comment, "second sprint"},
      {&LogEdit::LogEdit_TextField_City, "Salem"},
  };
  for (const Case& c : cases) {
    QLineEdit* f = e->*(c.field);
    SCOPED_TRACE(f->objectName().toStdString());
    activate(w);
    // The click arrives while the edit window is not active; the window system activates the
    // window once the click has been handled.
    ASSERT_FALSE(e->isActiveWindow());
    QTest::mouseClick(f, Qt::LeftButton);
    settle();
    activate(e);
    ASSERT_EQ(QApplication::focusWidget(), f);
    QTest::keyClicks(QApplication::focusWidget(), c.typed);
    EXPECT_EQ(f->text(), c.typed);
  }
  QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton);
  settle();
  ASSERT_FALSE(LogEdit::instance());
  const QList<LogDbGateway::Contact> rows = EditTesting::stored(G_Edit_Row_DB_Key);
  ASSERT_EQ(rows.size(), 1);
  using LogDbGateway::Col;
  EXPECT_EQ(rows[0][Col::NAME], "Kim");
  EXPECT_EQ(rows[0][Col::COMMENT], "second sprint");
  EXPECT_EQ(rows[0][Col::QTH], "Salem");
}

TEST_F(EditTest, AClickFromTheMainWindowLeavesTheFieldTheUserWasInFirst) {
  LogEdit* e = openByDoubleClick(0);  // K1ABC on 14.025 MHz, 20M
  ASSERT_TRUE(e);
  struct Case {
    QLineEdit* LogEdit::*left;  // where the user typed before going to the main window
    const char* typed;
    QLineEdit* LogEdit::*clicked;
    const char* after;
    const char* band;
    QLineEdit* LogEdit::*focus;  // where the focus ends, its whole text selected
    bool saveEnabled;
  };
  const Case cases[] = {
      // The frequency's rule runs; the focus stays in the field the click landed in.
      {&LogEdit::LogEdit_TextField_Freq, "7040", &LogEdit::LogEdit_TextField_Name, "7.040000",
       "40M", &LogEdit::LogEdit_TextField_Name, true},
      {&LogEdit::LogEdit_TextField_Freq, "1300", &LogEdit::LogEdit_TextField_Name, "1300", "",
       &LogEdit::LogEdit_TextField_Name, false},
      {&LogEdit::LogEdit_TextField_Time, "1234", &LogEdit::LogEdit_TextField_Name, "12:34:00Z",
       "20M", &LogEdit::LogEdit_TextField_Name, true},
      {&LogEdit::LogEdit_TextField_TX_Pwr, "5W", &LogEdit::LogEdit_TextField_Comment, "5", "20M",
       &LogEdit::LogEdit_TextField_Comment, true},
  };
  for (const Case& c : cases) {
    QLineEdit* left = e->*(c.left);
    SCOPED_TRACE(left->objectName().toStdString() + " '" + c.typed + "'");
    e->LogEdit_TextField_Freq->setText("14.025000");
    e->LogEdit_TextField_Band->setText("20M");
    focusByClick(left);
    left->selectAll();
    QTest::keyClicks(left, c.typed);
    activate(w);
    ASSERT_FALSE(e->isActiveWindow());
    QTest::mouseClick(e->*(c.clicked), Qt::LeftButton);
    settle();
    activate(e);
    EXPECT_EQ(left->text(), c.after);
    EXPECT_EQ(e->LogEdit_TextField_Band->text(), c.band);
    EXPECT_EQ(e->LogEdit_PushButton_Save_Changes->isEnabled(), c.saveEnabled);
    QLineEdit* focus = e->*(c.focus);
    EXPECT_EQ(QApplication::focusWidget(), focus);
    EXPECT_EQ(focus->selectedText(), focus->text());
  }
}

TEST_F(EditTest, AClickOnSaveChangesLeavesTheFieldTheUserWasInBeforeSaving) {
  using LogDbGateway::Col;
  struct Case {
    QLineEdit* LogEdit::*left;  // where the user typed before the click
    const char* typed;
    Col column;
    const char* stored;
    Col other;  // a column the leave rule fills as well
    const char* otherStored;
  };
  const Case cases[] = {
      {&LogEdit::LogEdit_TextField_Call, " k1xyz ", Col::CALL, "K1XYZ", Col::CALL, "K1XYZ"},
      {&LogEdit::LogEdit_TextField_Call, "w1tz", Col::CALL, "W1TZ", Col::CALL, "W1TZ"},
      // Only the leave rules make these texts ones the check lets through.
      {&LogEdit::LogEdit_TextField_TX_Pwr, "5W", Col::TX_PWR, "5", Col::TX_PWR, "5"},
      {&LogEdit::LogEdit_TextField_Time, "1234", Col::TIME_ON, "123400", Col::TIME_ON, "123400"},
      {&LogEdit::LogEdit_TextField_Freq, "7040", Col::FREQ, "7.040000", Col::BAND, "40M"},
  };
  qint64 key = 0;  // K1ABC on 14.025 MHz, 20M, every column filled
  // The click comes from the main window, or as a quick tap in the active window (its release
  // right behind its press).
  for (const bool fromTheMainWindow : {true, false}) {
    for (const Case& c : cases) {
      LogEdit* e = openByDoubleClick(key);
      ASSERT_TRUE(e);
      QLineEdit* left = e->*(c.left);
      SCOPED_TRACE(left->objectName().toStdString() + " '" + c.typed + "'" +
                   (fromTheMainWindow ? ", from the main window" : ", quick"));
      focusByClick(left);
      left->selectAll();
      QTest::keyClicks(left, c.typed);
      if (fromTheMainWindow) {
        activate(w);
        ASSERT_FALSE(e->isActiveWindow());
        QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton, {}, QPoint(5, 5));
      } else {
        ASSERT_TRUE(e->isActiveWindow());
        Testing::quickClick(e->LogEdit_PushButton_Save_Changes);
      }
      settle();
      ASSERT_FALSE(LogEdit::instance());
      ASSERT_NE(G_Edit_Row_DB_Key, key);
      key = G_Edit_Row_DB_Key;
      const QList<LogDbGateway::Contact> rows = EditTesting::stored(key);
      ASSERT_EQ(rows.size(), 1);
      EXPECT_EQ(rows[0][c.column], QString::fromLatin1(c.stored));
      EXPECT_EQ(rows[0][c.other], QString::fromLatin1(c.otherStored));
    }
  }
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(EditTest, AClickOnACheckBoxFromTheMainWindowLeavesTheFieldTheUserWasInOnce) {
  LogEdit* e = openByDoubleClick(0);  // K1ABC on 14.025 MHz, 20M, QSL sent
  ASSERT_TRUE(e);
  QCheckBox* sent = e->LogEdit_CheckBox_QSL_Sent;
  ASSERT_TRUE(sent->isChecked());
  for (const bool activatedAtOnce : {false, true}) {
    SCOPED_TRACE(activatedAtOnce ? "activated at once" : "activated afterwards");
    typeAndReturn(e->LogEdit_TextField_Freq, "14025");
    focusByClick(e->LogEdit_TextField_Freq);
    e->LogEdit_TextField_Freq->selectAll();
    QTest::keyClicks(e->LogEdit_TextField_Freq, "7040");
    activate(w);
    ASSERT_FALSE(e->isActiveWindow());
    QTest::mouseClick(sent, Qt::LeftButton, {}, QPoint(5, 5));
    if (activatedAtOnce) Testing::activateAtOnce(e);
    settle();
    activate(e);
    // The frequency was left (its band follows); the focus stays on the box the click landed
    // on, and the box did its work.
    EXPECT_EQ(e->LogEdit_TextField_Freq->text(), "7.040000");
    EXPECT_EQ(e->LogEdit_TextField_Band->text(), "40M");
    EXPECT_EQ(sent->isChecked(), activatedAtOnce);
    EXPECT_EQ(QApplication::focusWidget(), sent);
    EXPECT_EQ(e->LogEdit_TextField_Call->text(), "K1ABC");
    // Back once more without a click: the frequency is not left a second time.
    activate(w);
    e->LogEdit_TextField_Freq->setText("7040");
    activate(e);
    EXPECT_EQ(e->LogEdit_TextField_Freq->text(), "7040");
  }
}

TEST_F(EditTest, TextTypedIntoTheFrequencyOrGridSquareReachedByKeyboardReplacesTheOldText) {
  using LogDbGateway::Col;
  struct Case {
    const char* path;
    const char* storedFreq;  // as another logger may have written it
    QLineEdit* LogEdit::*from;
    Qt::Key key;
    QLineEdit* LogEdit::*to;
    bool bandFollows;  // the frequency was left valid first, so Band is disabled
    const char* typed;
    Col column;
    const char* stored;
  };
  const Case cases[] = {
      {"Tab from Time", "14.025000", &LogEdit::LogEdit_TextField_Time, Qt::Key_Tab,
       &LogEdit::LogEdit_TextField_Freq, false, "7030", Col::FREQ, "7.030000"},
      {"Return from Time", "14.025000", &LogEdit::LogEdit_TextField_Time, Qt::Key_Return,
       &LogEdit::LogEdit_TextField_Freq, false, "7030", Col::FREQ, "7.030000"},
      {"Return from Time to a short frequency", "14.025", &LogEdit::LogEdit_TextField_Time,
       Qt::Key_Return, &LogEdit::LogEdit_TextField_Freq, false, "7030", Col::FREQ, "7.030000"},
      {"Shift+Tab from Band", "14.025000", &LogEdit::LogEdit_TextField_Band, Qt::Key_Backtab,
       &LogEdit::LogEdit_TextField_Freq, false, "7030", Col::FREQ, "7.030000"},
      {"Shift+Tab from Call", "14.025000", &LogEdit::LogEdit_TextField_Call, Qt::Key_Backtab,
       &LogEdit::LogEdit_TextField_Freq, true, "7030", Col::FREQ, "7.030000"},
      {"Tab from Name", "14.025000", &LogEdit::LogEdit_TextField_Name, Qt::Key_Tab,
       &LogEdit::LogEdit_TextField_GridSquare, false, "EM10", Col::GRIDSQUARE, "EM10"},
      {"Return from Name", "14.025000", &LogEdit::LogEdit_TextField_Name, Qt::Key_Return,
       &LogEdit::LogEdit_TextField_GridSquare, false, "EM10", Col::GRIDSQUARE, "EM10"},
      {"Shift+Tab from TX Pwr", "14.025000", &LogEdit::LogEdit_TextField_TX_Pwr, Qt::Key_Backtab,
       &LogEdit::LogEdit_TextField_GridSquare, false, "EM10", Col::GRIDSQUARE, "EM10"},
  };
  qint64 key = 0;  // K1ABC on 20M, FN42; each save stores it under a new key
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    QSqlQuery q(G_Log_DB.db());
    ASSERT_TRUE(q.prepare("UPDATE Log_DB SET Log_FREQ = ?, Log_BAND = ?, Log_GRIDSQUARE = ? "
                          "WHERE Log_DB_Key = ?"));
    for (const QVariant& v : {QVariant(c.storedFreq), QVariant("20M"), QVariant("FN42"), QVariant(key)})
      q.addBindValue(v);
    ASSERT_TRUE(q.exec());
    LogEdit* e = openByDoubleClick(key);
    ASSERT_TRUE(e);
    if (c.bandFollows) {
      typeAndReturn(e->LogEdit_TextField_Freq, "14025");
      ASSERT_FALSE(e->LogEdit_TextField_Band->isEnabled());
    }
    QLineEdit* to = e->*(c.to);
    focusByClick(e->*(c.from));
    QTest::keyClick(QApplication::focusWidget(), c.key,
                    c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), to);
    EXPECT_FALSE(to->text().isEmpty());
    EXPECT_EQ(to->selectedText(), to->text());
    QTest::keyClicks(to, c.typed);
    QTest::keyClick(to, Qt::Key_Tab);
    settle();
    ASSERT_TRUE(e->LogEdit_PushButton_Save_Changes->isEnabled());
    QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton);
    settle();
    ASSERT_FALSE(LogEdit::instance());
    key = G_Edit_Row_DB_Key;
    const QList<LogDbGateway::Contact> rows = EditTesting::stored(key);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][c.column], c.stored);
    EXPECT_EQ(rows[0][Col::BAND], c.column == Col::FREQ ? "40M" : "20M");
    EXPECT_EQ(rows[0][Col::GRIDSQUARE], c.column == Col::GRIDSQUARE ? "EM10" : "FN42");
  }
}

// A call, a date, a time, a number or a band never takes "<" or a line end from the window,
// typed or pasted (a call copied from two lines, markup pasted with a call); the saved contact
// holds what the fields show. Fields that may hold them (a comment) keep them.
TEST_F(EditTest, FieldsThatCannotHoldMarkupOrLineEndsTakeNoneTypedOrPasted) {
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  const auto paste = [](QLineEdit* field, const QString& text) {
    focusByClick(field);
    QGuiApplication::clipboard()->setText(text);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  };
  struct Case {
    QLineEdit* field;
    QString pasted, shown;
  };
  const Case cases[] = {
      {e->LogEdit_TextField_Date, "2/4/2024\r\n", "2/4/2024"},
      {e->LogEdit_TextField_Time, "12:<34:5\n6Z", "12:34:56Z"},
      {e->LogEdit_TextField_Freq, "14.0\n25<", "14.025"},
      {e->LogEdit_TextField_Call, "K1A<EOR>", "K1AEOR>"},
      {e->LogEdit_TextField_Call, "W1\nAW", "W1AW"},
      {e->LogEdit_TextField_ZORVA, "12\r\n34", "1234"},
      {e->LogEdit_TextField_Time_Off, "\n12:40:00Z", "12:40:00Z"},
      {e->LogEdit_TextField_Station_Call, "K0<OP", "K0OP"},
      {e->LogEdit_TextField_Operator_Call, "K0OP\n", "K0OP"},
      {e->LogEdit_TextField_Comment, "one <two>", "one <two>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field->objectName().toStdString() + " " + c.pasted.toStdString());
    paste(c.field, c.pasted);
    EXPECT_EQ(c.field->text(), c.shown);
  }
  // Typed: "<" is not taken, whatever comes after it.
  focusByClick(e->LogEdit_TextField_Call);
  e->LogEdit_TextField_Call->selectAll();
  QTest::keyClicks(e->LogEdit_TextField_Call, "W1<A");
  EXPECT_EQ(e->LogEdit_TextField_Call->text(), "W1A");
  QTest::keyClick(e->LogEdit_TextField_Call, Qt::Key_Less, Qt::ShiftModifier);
  QTest::keyClicks(e->LogEdit_TextField_Call, "W");
  EXPECT_EQ(e->LogEdit_TextField_Call->text(), "W1AW");
  QTest::keyClick(e->LogEdit_TextField_Call, Qt::Key_Return);
  settle();

  ASSERT_TRUE(e->LogEdit_PushButton_Save_Changes->isEnabled());
  QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton);
  settle();
  ASSERT_FALSE(LogEdit::instance()) << Testing::desktop().messages().join('\n').toStdString();
  const QList<LogDbGateway::Contact> rows = EditTesting::stored(8);
  ASSERT_EQ(rows.size(), 1);
  const LogDbGateway::Contact& c = rows.first();
  EXPECT_EQ(c[LogDbGateway::Col::CALL], "W1AW");
  EXPECT_EQ(c[LogDbGateway::Col::QSO_DATE], "20240204");
  EXPECT_EQ(c[LogDbGateway::Col::TIME_ON], "123456");
  EXPECT_EQ(c[LogDbGateway::Col::TIME_OFF], "124000");
  EXPECT_EQ(c[LogDbGateway::Col::FREQ], "14.025000");
  EXPECT_EQ(c[LogDbGateway::Col::BAND], "20M");
  EXPECT_EQ(c[LogDbGateway::Col::ZORVA], "1234");
  EXPECT_EQ(c[LogDbGateway::Col::STATION_CALLSIGN], "K0OP");
  EXPECT_EQ(c[LogDbGateway::Col::OPERATOR], "K0OP");
  EXPECT_EQ(c[LogDbGateway::Col::COMMENT], "one <two>");
}
