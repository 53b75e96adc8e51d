// The two "Check" buttons: the worked station's details from the member roster.

#include <QSqlDatabase>

#include "edit_fixture.h"
#include "roster/roster.h"

using namespace Globals;
using EditTesting::settle;

namespace {

// Member data file: number, name, call, code.
const QByteArray kRoster =
    "1234 Ann N0CALL oh\n"
    "5678 Bob K1ABC ct\n"
    "42 Cy VE3XY on\n"
    "77 Dee JA1XX JA\n"
    "88 Eve W9XYZ zz\n";

// Writes the data file and loads the member database from it. The file is closed before loading so
// that buffered data has reached the disk. The function returns void because the ASSERT macros
// need that, and a failed one leaves just this function.
void buildRoster() {
  QFile f(DataFilePath(G_Mbr_DAT_FileName));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(kRoster);
  f.close();
  ASSERT_TRUE(LoadMbrDB_From_Dat_File());
  ASSERT_TRUE(G_ZORVAData_DB.isSet());
}

// One set of values for the six fields a check may read or fill. The test tables initialise it by
// position, so the order of the members must stay in step with the braces there.
struct Fields {
  const char* call;
  const char* zorva;
  const char* name;
  const char* city;
  const char* state;
  const char* country;
};

// Sets all six fields, so nothing from the previous table row survives in the shared window.
// setText emits no textEdited signal, so blanks and lower case given here reach the check as they
// are, without counting as typed.
void put(LogEdit* e, const Fields& f) {
  e->LogEdit_TextField_Call->setText(f.call);
  e->LogEdit_TextField_ZORVA->setText(f.zorva);
  e->LogEdit_TextField_Name->setText(f.name);
  e->LogEdit_TextField_City->setText(f.city);
  e->LogEdit_TextField_State->setText(f.state);
  e->LogEdit_TextField_Country->setText(f.country);
}

// Reads the fields back in the order call, number, name, city, state, country. The expected lists
// in the tests are written in the same order.
QStringList fields(LogEdit* e) {
  return {e->LogEdit_TextField_Call->text(),  e->LogEdit_TextField_ZORVA->text(),
          e->LogEdit_TextField_Name->text(),  e->LogEdit_TextField_City->text(),
          e->LogEdit_TextField_State->text(), e->LogEdit_TextField_Country->text()};
}

}  // namespace

// Gives each of its tests a loaded roster and an edit window already open on a contact. A test
// that needs the roster to be absent uses EditTest directly.
class MemberCheckTest : public EditTest {
 protected:
  // The base set-up runs first. The roster comes before the window, and the desktop is cleared in
  // between so that messages from loading do not count in a test. If an assertion fails here,
  // GoogleTest skips the test body, so e is not used while null.
  void SetUp() override {
    EditTest::SetUp();
    buildRoster();
    Testing::desktop().clear();
    e = openByDoubleClick(7);  // VE3XY
    ASSERT_TRUE(e);
  }
  void checkCall() {
    QTest::mouseClick(e->LogEdit_PushButton_Check_Call, Qt::LeftButton);
    settle();
  }
  void checkNumber() {
    QTest::mouseClick(e->LogEdit_PushButton_Check_ZORVA, Qt::LeftButton);
    settle();
  }
  // The first cell of "Previous QSOs:" (the message of a list that has no contacts).
  QString listed() const {
    const QAbstractItemModel* m = e->LogEdit_ListBox->model();
    // An empty list gives an empty string, so a test can compare the result without first checking
    // for a row.
    return m->rowCount() ? m->index(0, 0).data().toString() : QString();
  }
  LogEdit* e = nullptr;
};

// One window serves the whole table. A roster hit fills name, state and country; text already in a
// field to be filled brings up the question first. The city is not in the roster, which is why
// "Overwrite All" turns "Reno" into an empty field. For K1ABC, filling in blanks keeps the typed
// MA although the roster says CT.
TEST_F(MemberCheckTest, CheckByCallFillsFromTheRosterAskingFirstWhenFieldsHoldText) {
  struct Case {
    const char* what;
    Fields before;
    // Other values are the position of the button in the dialog: 0 overwrites all, 1 fills in the
    // blanks, 2 leaves the fields as they are.
    int answer;  // -2: no question expected
    Fields after;
  };
  const Case cases[] = {
      {"empty fields are filled without a question", {" n0call ", "", "", "", "", ""}, -2,
       {"N0CALL", "1234", "Ann", "", "OH", "United States"}},
      {"a call the roster lacks gets NONE", {"zz9zz", "", "Zed", "", "", ""}, -2,
       {"ZZ9ZZ", "NONE", "Zed", "", "", ""}},
      {"a leftover NONE holds text: fill in the blanks keeps it", {"N0CALL", "NONE", "", "", "", ""},
       1, {"N0CALL", "NONE", "Ann", "", "OH", "United States"}},
      {"overwrite replaces NONE and empties the city", {"N0CALL", "NONE", "Al", "Reno", "", ""}, 0,
       {"N0CALL", "1234", "Ann", "", "OH", "United States"}},
      {"leave as is", {"N0CALL", "9", "Al", "Reno", "NV", ""}, 2, {"N0CALL", "9", "Al", "Reno", "NV", ""}},
      {"a portable call fills from the part that matched", {"N0CALL/4", "", "", "", "", ""}, -2,
       {"N0CALL/4", "1234", "Ann", "", "OH", "United States"}},
      {"a Canadian code", {"ve3xy", "", "", "", "", ""}, -2, {"VE3XY", "42", "Cy", "", "ON", "Canada"}},
      {"a code that is no state goes to the country", {"ja1xx", "", "", "", "", ""}, -2,
       {"JA1XX", "77", "Dee", "", "", "JA"}},
      {"a filled state stays, an empty country is filled", {"K1ABC", "", "", "", "MA", ""}, 1,
       {"K1ABC", "5678", "Bob", "", "MA", "United States"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::desktop().clear();
    put(e, c.before);
    // The answer is queued before the press because the question appears while the click is still
    // being handled, when the test has no chance to reply.
    if (c.answer >= 0) Testing::desktop().answerCustom(c.answer);
    checkCall();
    const Fields& a = c.after;
    EXPECT_EQ(fields(e), (QStringList{a.call, a.zorva, a.name, a.city, a.state, a.country}));
    const QList<Testing::Shown> asked = Testing::desktop().ofKind(Testing::Shown::Custom);
    // The number of questions must match exactly, so a needless question fails as well as a
    // missing one. In the case of the unknown call, the name "Zed" is present but there is nothing
    // to fill in, and so nothing to ask.
    ASSERT_EQ(asked.size(), c.answer >= 0 ? 1 : 0);
    if (!asked.isEmpty()) {
      EXPECT_EQ(asked[0].title, "Select Fill-In Option");
      EXPECT_EQ(asked[0].text, "Some Auto-Fill Fields are Non-Blank");
      EXPECT_EQ(asked[0].custom.buttons,
                (QStringList{"Overwrite All", "Fill-In Blanks", "Leave As-Is"}));
      EXPECT_EQ(asked[0].explanation,
                "You can Overwrite ALL Fields, Fill-In Blank Fields, or Leave ALL As-Is");
      EXPECT_EQ(asked[0].icon, Platform::Icon::Question);
    }
    EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  }
  // The list follows the call the press left in the field.
  put(e, {"zz9zz", "", "", "", "", ""});
  checkCall();
  // The message shows the tidied call, "ZZ9ZZ" for the "zz9zz" put in the field, so the list was
  // built after the field was corrected.
  EXPECT_EQ(listed(), "No Log entries for ZZ9ZZ");
}

// The number is matched by value, so "0042" finds member 42 while the field keeps its zeros and
// loses just the blanks. Unlike the check by call, this one leaves the country alone: "Mars"
// raises no question and stays, and the empty country of K9ZZ is not filled although the state
// becomes CT.
TEST_F(MemberCheckTest, CheckByNumberFindsTheMemberByItsNumber) {
  struct Case {
    const char* what;
    Fields before;
    int answer;
    Fields after;
  };
  const Case cases[] = {
      {"leading zeros find the member and stay", {"", " 0042 ", "", "", "", "Mars"}, -2,
       {"VE3XY", "0042", "Cy", "", "ON", "Mars"}},
      {"a number the roster lacks", {"K9ZZ", "999", "", "", "", ""}, -2,
       {"K9ZZ", "NONE", "", "", "", ""}},
      {"not a number", {"K9ZZ", "abc", "", "", "", ""}, -2, {"K9ZZ", "NONE", "", "", "", ""}},
      {"a filled call is asked about", {"K9ZZ", "5678", "", "", "", ""}, 1,
       {"K9ZZ", "5678", "Bob", "", "CT", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::desktop().clear();
    put(e, c.before);
    // In the last case the typed call K9ZZ differs from the member's K1ABC. The answer 1 fills
    // name and state but keeps the typed call.
    if (c.answer >= 0) Testing::desktop().answerCustom(c.answer);
    checkNumber();
    const Fields& a = c.after;
    EXPECT_EQ(fields(e), (QStringList{a.call, a.zorva, a.name, a.city, a.state, a.country}));
    EXPECT_EQ(Testing::desktop().ofKind(Testing::Shown::Custom).size(), c.answer >= 0 ? 1 : 0);
  }
  // A call filled in by the number is the one listed.
  put(e, {"", "88", "", "", "", ""});
  checkNumber();
  EXPECT_EQ(e->LogEdit_TextField_Call->text(), "W9XYZ");
  // The call was empty before the press, so the contacts of W9XYZ can be listed only if the list
  // is rebuilt after the call has been filled in.
  EXPECT_EQ(e->LogEdit_ListBox->model()->rowCount(), 3);
}

TEST_F(MemberCheckTest, ARosterThatCannotBeReadIsReportedAndNothingIsFilled) {
  // Taking the table away makes the query itself fail, which is a different outcome from a query
  // that finds no member.
  RosterTest::loseRosterTable();
  put(e, {"N0CALL", "", "", "", "", ""});
  checkCall();
  // A failed query must not be taken for an unknown member: the number field stays empty and does
  // not become NONE.
  EXPECT_EQ(fields(e), (QStringList{"N0CALL", "", "", "", "", ""}));
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  // The start of the message names the button that was pressed. The rest comes from the database
  // error, so just the mention of the database is checked.
  EXPECT_TRUE(Testing::desktop().lastMessage().startsWith(
      "LogEdit.LogEdit_PushButton_Check_Call.Action: Member DB Query Error: "));
  EXPECT_TRUE(Testing::desktop().lastMessage().contains("ZORVAData_DB"));

  // The desktop is cleared so that the last message read below can come only from the check by
  // number.
  Testing::desktop().clear();
  put(e, {"", "1234", "", "", "", ""});
  checkNumber();
  EXPECT_EQ(fields(e), (QStringList{"", "1234", "", "", "", ""}));
  EXPECT_TRUE(Testing::desktop().lastMessage().startsWith(
      "LogEdit.LogEdit_PushButton_Check_ZORVA.Action: Member DB Query Error: "));
}

// This test builds on EditTest, so no roster is loaded. Both fields are trimmed and put in
// capitals, and "abc" becomes "ABC" and not NONE, since there is no roster to say that the number
// is unknown. No question or error may appear.
TEST_F(EditTest, WithoutARosterTheChecksOnlyTidyTheirField) {
  LogEdit* e = openByDoubleClick(7);
  ASSERT_TRUE(e);
  e->LogEdit_TextField_Call->setText(" ve3xy/p ");
  e->LogEdit_TextField_ZORVA->setText(" abc ");
  QTest::mouseClick(e->LogEdit_PushButton_Check_Call, Qt::LeftButton);
  QTest::mouseClick(e->LogEdit_PushButton_Check_ZORVA, Qt::LeftButton);
  settle();
  EXPECT_EQ(e->LogEdit_TextField_Call->text(), "VE3XY/P");
  EXPECT_EQ(e->LogEdit_TextField_ZORVA->text(), "ABC");
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

TEST_F(EditTest, ALookUpAddressStoredWithBlanksAroundItStillOpensTheCallsPage) {
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  // The address editor stores an address as typed, blanks included.
  G_QRZ_DB_URL = " https://lookup.example.org/db/  ";
  e->LogEdit_TextField_Call->setText("k1abc");
  QTest::mouseClick(e->LogEdit_PushButton_QRZ, Qt::LeftButton);
  const QList<Testing::Shown> opened = Testing::desktop().ofKind(Testing::Shown::Url);
  ASSERT_EQ(opened.size(), 1);
  // The blanks around the address are dropped before the call is appended; otherwise the two
  // trailing ones would end up in the middle of the result. The call is put in capitals for the
  // address.
  EXPECT_EQ(opened[0].text, "https://lookup.example.org/db/K1ABC");
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(EditTest, TheLookUpOpensTheCallsPageAndTheNotesButtonHandsTheContactOver) {
  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  G_QRZ_DB_URL = "https://lookup.example.org/db/";
  e->LogEdit_TextField_Call->setText(" k1abc/p ");
  QTest::mouseClick(e->LogEdit_PushButton_QRZ, Qt::LeftButton);
  // A field holding nothing but blanks counts as having no call. The count of one opened page
  // after two presses proves that the second press did nothing.
  e->LogEdit_TextField_Call->setText("  ");
  QTest::mouseClick(e->LogEdit_PushButton_QRZ, Qt::LeftButton);
  const QList<Testing::Shown> opened = Testing::desktop().ofKind(Testing::Shown::Url);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].text, "https://lookup.example.org/db/K1ABC/P");

  // The notes button: its two refusals, then the hand-over.
  int notesShown = 0;
  QString notesOpener;
  AppShell::windowHooks().showNotes = [&](const QString& opener) {
    ++notesShown;
    notesOpener = opener;
  };
  Testing::desktop().clear();
  // A notes window belonging to the entry window also blocks a new one, since one is allowed in
  // total. This is stricter than closing the edit window, which ignores that opener.
  G_Notes_Window_Open = "LogEntry";
  e->LogEdit_TextField_Call->setText("k1abc ");
  Testing::desktop().answerCustom(0);
  QTest::mouseClick(e->LogEdit_PushButton_QSO_Notes, Qt::LeftButton);
  // The flag has to be emptied first, or the second press would be refused for the open window
  // again and the missing callsign would not be reached.
  G_Notes_Window_Open.clear();
  e->LogEdit_TextField_Call->setText("");
  Testing::desktop().answerCustom(0);
  QTest::mouseClick(e->LogEdit_PushButton_QSO_Notes, Qt::LeftButton);
  const QList<Testing::Shown> refusals = Testing::desktop().ofKind(Testing::Shown::Custom);
  ASSERT_EQ(refusals.size(), 2);
  EXPECT_EQ(refusals[0].title, "QSO Notes Error");
  EXPECT_EQ(refusals[0].text, "Error - QSO Notes Window is Already Open");
  EXPECT_EQ(refusals[0].explanation, "Only One QSO Notes Window is Allowed");
  EXPECT_EQ(refusals[1].text, "Error - No Callsign Entered");
  EXPECT_EQ(refusals[1].explanation, "Please Enter a Callsign and ZORVA Number, if any");
  for (const Testing::Shown& r : refusals) {
    EXPECT_EQ(r.icon, Platform::Icon::Critical);
    EXPECT_EQ(r.custom.buttons, QStringList{"Okay"});
  }
  EXPECT_EQ(notesShown, 0);
  // A refusal must leave the shared callsign untouched as well as not showing the window.
  EXPECT_EQ(G_Notes_Callsign, "");

  e->LogEdit_TextField_Call->setText("k1abc ");
  e->LogEdit_TextField_ZORVA->setText("NONE");
  QTest::mouseClick(e->LogEdit_PushButton_QSO_Notes, Qt::LeftButton);
  EXPECT_EQ(notesShown, 1);
  // The call is handed over as it stands in the field, with its trailing blank and in lower case,
  // while the look-up tidies it. The number is passed on unchanged too, even when it is NONE.
  EXPECT_EQ(G_Notes_Callsign, "k1abc ");
  EXPECT_EQ(G_Notes_ZORVA, "NONE");
  EXPECT_EQ(notesOpener, "LogEdit");
  // Only the notes window's own slot writes its open flag; here no window was made.
  EXPECT_EQ(G_Notes_Window_Open, "");

  // Without a notes window to open nothing is handed over and nothing holds the window open.
  AppShell::windowHooks().showNotes = nullptr;
  // The previous hand-over left a callsign here. Emptying it makes the final check meaningful: a
  // value found afterwards could come only from this last press.
  G_Notes_Callsign.clear();
  QTest::mouseClick(e->LogEdit_PushButton_QSO_Notes, Qt::LeftButton);
  EXPECT_EQ(G_Notes_Window_Open, "");
  EXPECT_EQ(G_Notes_Callsign, "");
}
