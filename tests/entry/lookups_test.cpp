// The entry window's look-ups on the real window: the earlier contacts and their duplicates, the
// fill from the roster and the defaults, the two member checks, the look-up page and the notes.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include "shell/shellhooks.h"
#include "formwidgets/previousqsosmodel.h"
#include "entry_fixture.h"
#include "roster/roster.h"
#include "platform/qtdesktop.h"
#include "support/fake_desktop.h"
#include "support/modal_answerer.h"
#include "tools/noteswindow.h"
#include "tools/notesfile.h"
#include "tools/toolsregistration.h"

using namespace Globals;

namespace {

// Member data file: number, name, call, code. Two members share number 42.
const QByteArray kRoster =
    "1234 Ann N0CALL oh\n"
    "5678 Bob K1ABC on\n"
    "42 Cy VE3XY on\n"
    "42 Dan VE3ZZ on\n"
    "77 Dee JA1XX JA\n";

struct Stored {
  const char* call;
  const char* date;
  const char* time;
  const char* band;
};

class Lookups : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    G_Default_RST_Sent = "599";
    G_Default_RST_Rcvd = "579";
    G_Default_TX_Pwr = "100";
    G_CopyZORVANrToComment = true;
    G_QRZ_DB_URL = "https://lookup.example.org/db/";
  }

  static void buildRoster() {
    RosterTest::buildRoster(kRoster);
    Testing::desktop().clear();
  }

  // The log holds only `contacts` (keys 100 on, in this order).
  static void replaceLog(std::initializer_list<Stored> contacts) {
    QSqlQuery q(G_Log_DB.db());
    ASSERT_TRUE(q.exec("DELETE FROM Log_DB"));
    qint64 key = 100;
    for (const Stored& s : contacts) {
      ASSERT_TRUE(q.prepare("INSERT INTO Log_DB (Log_DB_Key, Log_CALL, Log_QSO_DATE, Log_TIME_ON, "
                            "Log_BAND, Log_ZORVA) VALUES (?, ?, ?, ?, ?, '7')"));
      q.addBindValue(key++);
      q.addBindValue(QString::fromUtf8(s.call));
      q.addBindValue(QString::fromUtf8(s.date));
      q.addBindValue(QString::fromUtf8(s.time));
      q.addBindValue(QString::fromUtf8(s.band));
      ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
  }

  PreviousQsosModel* model() const { return e->previousQsos(); }
  QHeaderView* header() const { return e->LogEntry_ListBox->horizontalHeader(); }

  // Column `c` of every row of "Previous QSOs".
  QStringList column(int c) const {
    QStringList out;
    for (int r = 0; r < model()->rowCount(); ++r) out << model()->index(r, c).data().toString();
    return out;
  }
  QList<int> selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : e->LogEntry_ListBox->selectionModel()->selectedRows())
      rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  bool isBold(int row) const {
    return model()->index(row, 4).data(Qt::FontRole).value<QFont>().bold();
  }
  QPoint rowCentre(int row) const {
    return e->LogEntry_ListBox->visualRect(model()->index(row, 4)).center();
  }

  // A double-click as the desktop delivers it: press, release, double-click, release.
  static void doubleClick(QWidget* widget, QPoint at, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(widget, Qt::LeftButton, mods, at);
    QTest::mouseRelease(widget, Qt::LeftButton, mods, at);
    QTest::mouseDClick(widget, Qt::LeftButton, mods, at);
    QTest::mouseRelease(widget, Qt::LeftButton, mods, at);
    settle();
  }

  QStringList form() const {
    QStringList out;
    for (const QLineEdit* f :
         {e->LogEntry_TextField_Call, e->LogEntry_TextField_ZORVA, e->LogEntry_TextField_Name,
          e->LogEntry_TextField_City, e->LogEntry_TextField_State, e->LogEntry_TextField_Country,
          e->LogEntry_TextField_RST_1, e->LogEntry_TextField_RST_2, e->LogEntry_TextField_TX_Pwr,
          e->LogEntry_TextField_Comment})
      out << f->text();
    return out;
  }

  // The call typed into the call field and left with Tab (Auto-Fill on).
  void typeCall(const QString& call) {
    click(e->LogEntry_TextField_Call);
    type(call);
    press(Qt::Key_Tab);
  }
};

}  // namespace

// ---- Earlier contacts ---------------------------------------------------------------------------

TEST_F(Lookups, TheSearchCallIsTheLongestPieceAndAnEmptyOneReadsNothing) {
  replaceLog({{"CDEF", "20261201", "100000", "20M"}, {"ABC", "20261201", "100000", "20M"}});
  // With the table gone, any read of the log would be reported: an empty search call reads
  // nothing and leaves the list empty and headless.
  ASSERT_TRUE(QSqlQuery(G_Log_DB.db()).exec("ALTER TABLE Log_DB RENAME TO Elsewhere"));
  for (const char* call : {"", "/", "//"}) {
    e->ListMatchingLogEntries(call, "20M", false);
    EXPECT_EQ(model()->rowCount(), 0) << call;
    EXPECT_TRUE(header()->isHidden());
  }
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  // A failed read empties the list and says why.
  e->ListMatchingLogEntries("CDEF", "20M", false);
  EXPECT_EQ(model()->rowCount(), 0);
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_TRUE(Testing::desktop().lastMessage().startsWith("LogEntry.ListMatchingLogEntries: "));
  EXPECT_TRUE(Testing::desktop().lastMessage().contains("Log_DB"));
  ASSERT_TRUE(QSqlQuery(G_Log_DB.db()).exec("ALTER TABLE Elsewhere RENAME TO Log_DB"));

  struct Case { const char* call; const char* listed; };
  const Case cases[] = {
      {"AB/CDEF/G", "CDEF"},  // the longest piece
      {"ABC/DEF", "ABC"},     // of two as long, the first
      {"CDEF/P", "CDEF"},
  };
  for (const Case& c : cases) {
    e->ListMatchingLogEntries(c.call, "20M", false);
    EXPECT_EQ(column(4), QStringList{c.listed}) << c.call;
  }
}

TEST_F(Lookups, ExactModeKeepsTheBaseCallAndPartialModeEveryCallThatBeginsSo) {
  replaceLog({{"CDEF", "20261201", "100000", "20M"},
              {"cdef/p", "20261203", "090000", "40M"},
              {"CDEFG", "20261202", "100000", "20M"},
              {"AB/CDEF", "20261204", "100000", "20M"},
              {"XYZW", "20261204", "100000", "20M"}});
  struct Case { const char* call; bool partial; QStringList calls; };
  const Case cases[] = {
      {"CDEF", false, {"CDEF/P", "CDEF"}},          // newest first; not CDEFG, not AB/CDEF
      {"CDE", true, {"CDEF/P", "CDEFG", "CDEF"}},   // partial: every call beginning so
      {"CDEF", true, {"CDEF/P", "CDEFG", "CDEF"}},
      {"AB", false, {"AB/CDEF"}},
      {"cdef", false, {"CDEF/P", "CDEF"}},          // letter case ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + (c.partial ? " partial" : " exact"));
    e->ListMatchingLogEntries(c.call, "20M", c.partial);
    EXPECT_EQ(column(4), c.calls);
    EXPECT_FALSE(header()->isHidden());
  }
  // Nothing that qualifies: the one message row, no heading.
  e->ListMatchingLogEntries("XYZ", "20M", false);
  EXPECT_EQ(model()->rowCount(), 1);
  EXPECT_EQ(model()->columnCount(), 1);
  EXPECT_EQ(column(0), QStringList{"No Log entries for XYZ"});
  EXPECT_TRUE(header()->isHidden());
  EXPECT_FALSE(e->LogEntry_ListBox->isColumnHidden(0));
  // ... wide enough to read.
  EXPECT_GE(header()->sectionSize(0),
            e->LogEntry_ListBox->fontMetrics().horizontalAdvance("No Log entries for XYZ"));
}

TEST_F(Lookups, TheListingShowsSixHeadedColumnsAndKeepsTheKeyHidden) {
  replaceLog({{"w1aw", "20261201", "093005", "20m"}});
  e->ListMatchingLogEntries("W1AW", "40M", false);
  ASSERT_EQ(model()->columnCount(), 7);
  QStringList headings;
  for (int c = 0; c < 7; ++c) headings << model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headings, QStringList({"", "Dupe", "Date", "Time", "Call", "ZORVA", "Band"}));
  QStringList row;
  for (int c = 0; c < 7; ++c) row << model()->index(0, c).data().toString();
  EXPECT_EQ(row, QStringList({"100", "", "12/1/2026", "09:30:05Z", "W1AW", "7", "20M"}));
  EXPECT_TRUE(e->LogEntry_ListBox->isColumnHidden(0));
  EXPECT_EQ(header()->sectionResizeMode(0), QHeaderView::Fixed);
  const int widths[] = {70, 90, 90, 90, 90};
  for (int c = 1; c <= 5; ++c) {
    EXPECT_EQ(header()->sectionSize(c), widths[c - 1]) << c;
    EXPECT_EQ(header()->sectionResizeMode(c), QHeaderView::Interactive) << c;
  }
  EXPECT_TRUE(header()->stretchLastSection());
  EXPECT_EQ(header()->minimumSectionSize(), 20);
  EXPECT_EQ(model()->index(0, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignCenter);
  EXPECT_TRUE(e->LogEntry_ListBox->showGrid());
  EXPECT_EQ(e->LogEntry_ListBox->selectionMode(), QAbstractItemView::ExtendedSelection);

  // A duplicate's bold text that would not fit widens its column.
  replaceLog({{"VE3ABCDEFGH/QRPP", "20261201", "093005", "40M"}});
  e->ListMatchingLogEntries("VE3ABCDEFGH", "40M", false);
  QFont bold = e->LogEntry_ListBox->font();
  bold.setBold(true);
  EXPECT_GT(header()->sectionSize(4), QFontMetrics(bold).horizontalAdvance("VE3ABCDEFGH/QRPP"));
  EXPECT_EQ(header()->sectionSize(1), 70);
}

TEST_F(Lookups, DuplicatesOnTheEntrysBandAreMarkedBoldAndSelectedOnlyInExactMode) {
  replaceLog({{"K9AA", "20261201", "100000", "20M"},
              {"K9AA", "20261201", "110000", "40M"},
              {"K9AA", "20261201", "120000", "20m"},
              {"K9AAB", "20261202", "120000", "20M"}});
  struct Case { const char* band; bool partial; QStringList dupe; QList<int> selected; };
  const Case cases[] = {
      // Newest first: 12:00 (20m), 11:00 (40M), 10:00 (20M); letter case ignored.
      {"20m", false, {"DUPE", "", "DUPE"}, {0, 2}},
      {"20M", true, {"DUPE", "DUPE", "", "DUPE"}, {}},  // partial: K9AAB too, none selected
      {" 20M", false, {"", "", ""}, {}},               // the band is not trimmed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("band '") + c.band + (c.partial ? "' partial" : "' exact"));
    e->ListMatchingLogEntries("K9AA", c.band, c.partial);
    EXPECT_EQ(column(1), c.dupe);
    for (int r = 0; r < model()->rowCount(); ++r)
      EXPECT_EQ(isBold(r), c.dupe[r] == "DUPE") << r;
    EXPECT_EQ(selectedRows(), c.selected);
  }
  // Within a date the later start comes first.
  e->ListMatchingLogEntries("K9AA", "20m", false);
  EXPECT_EQ(column(3), QStringList({"12:00:00Z", "11:00:00Z", "10:00:00Z"}));

  // The selected rows are drawn light red, with or without the focus on the list.
  e->LogEntry_ListBox->resize(525, 200);
  for (bool listFocused : {false, true}) {
    if (listFocused) e->LogEntry_ListBox->setFocus();
    settle();
    const QImage shot = e->LogEntry_ListBox->viewport()->grab().toImage();
    const QPoint selected = rowCentre(0) + QPoint(30, 0);
    const QPoint plain = rowCentre(1) + QPoint(30, 0);
    EXPECT_EQ(QColor(shot.pixel(selected)), QColor(0xFF, 0x9F, 0x9F)) << listFocused;
    EXPECT_NE(QColor(shot.pixel(plain)), QColor(0xFF, 0x9F, 0x9F)) << listFocused;
  }
}

TEST_F(Lookups, TheListedContactsAndTheirMarksFollowTheBandWhenItIsTypedOrComesFromTheFrequency) {
  replaceLog({{"K9AA", "20261201", "100000", "20M"},
              {"K9AA", "20261201", "110000", "40M"},
              {"K9AAB", "20261202", "120000", "20M"}});
  // Nothing listed: a band typed lists nothing.
  click(e->LogEntry_TextField_Band);
  type("20");
  EXPECT_EQ(model()->rowCount(), 0);
  press(Qt::Key_Tab);
  ASSERT_EQ(e->LogEntry_TextField_Band->text(), "20M");
  EXPECT_EQ(model()->rowCount(), 0);

  // The call left on 20M: newest first, 11:00 on 40M, 10:00 on 20M.
  click(e->LogEntry_TextField_Call);
  type("k9aa");
  press(Qt::Key_Tab);
  ASSERT_EQ(column(1), QStringList({"", "DUPE"}));
  ASSERT_EQ(selectedRows(), QList<int>{1});

  struct Case {
    const char* what;
    QLineEdit* field;
    const char* typed;   // into that field, then left by Tab ("" empties it)
    const char* band;
    QStringList dupe;
    QList<int> selected;
  };
  const Case cases[] = {
      {"a frequency on 40M", e->LogEntry_TextField_Freq, "7040", "40M", {"DUPE", ""}, {0}},
      {"the frequency emptied", e->LogEntry_TextField_Freq, "", "40M", {"DUPE", ""}, {0}},
      {"a band typed", e->LogEntry_TextField_Band, "20m", "20M", {"", "DUPE"}, {1}},
      {"a band no contact is on", e->LogEntry_TextField_Band, "17", "17M", {"", ""}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    click(c.field);
    c.field->selectAll();
    QTest::keyClick(c.field, Qt::Key_Backspace);
    type(c.typed);
    press(Qt::Key_Tab);
    EXPECT_EQ(e->LogEntry_TextField_Band->text(), c.band);
    EXPECT_EQ(column(4), QStringList({"K9AA", "K9AA"}));
    EXPECT_EQ(column(1), c.dupe);
    for (int r = 0; r < model()->rowCount(); ++r)
      EXPECT_EQ(isBold(r), c.dupe[r] == "DUPE") << r;
    EXPECT_EQ(selectedRows(), c.selected);
  }

  // Emptied by Clear All, the list stays empty whatever the band does.
  click(e->LogEntry_PushButton_Clear_All);
  click(e->LogEntry_TextField_Band);
  type("40");
  press(Qt::Key_Tab);
  EXPECT_EQ(model()->rowCount(), 0);
  EXPECT_TRUE(header()->isHidden());
}

TEST_F(Lookups, WildcardsTypedInACallMatchOnlyThemselves) {
  replaceLog({{"K_1", "20261201", "100000", "20M"},
              {"KA1", "20261201", "110000", "20M"},
              {"W%X", "20261201", "120000", "20M"},
              {"WAX", "20261201", "130000", "20M"},
              {"B\\Q", "20261201", "140000", "20M"},
              {"BAQ", "20261201", "150000", "20M"}});
  struct Case { const char* call; QStringList calls; };
  const Case cases[] = {
      {"K_", {"K_1"}},
      {"W%", {"W%X"}},
      {"B\\", {"B\\Q"}},
      {"%", {}},
      {"_", {}},
  };
  for (const Case& c : cases) {
    e->ListMatchingLogEntries(c.call, "20M", true);
    if (c.calls.isEmpty())
      EXPECT_EQ(column(0), QStringList{QString("No Log entries for ") + c.call}) << c.call;
    else
      EXPECT_EQ(column(4), c.calls) << c.call;
  }
}

TEST_F(Lookups, LeavingTheCallListsItsContactsAndLogItAndClearAllEmptyTheList) {
  typeFrequency();  // 40M
  typeCall("w1aw");
  EXPECT_EQ(column(4), QStringList{"W1AW"});
  EXPECT_EQ(column(1), QStringList{"DUPE"});
  EXPECT_EQ(selectedRows(), QList<int>{0});
  // Partial matches follow the typing.
  click(e->LogEntry_CheckBox_ShowPartialMatches);
  click(e->LogEntry_TextField_Call);
  QTest::keyClick(focused(), Qt::Key_Backspace);
  type("k");
  settle();
  EXPECT_EQ(column(4), QStringList{"K2BB"});

  click(e->LogEntry_PushButton_Clear_All);
  EXPECT_EQ(model()->rowCount(), 0);
  EXPECT_TRUE(header()->isHidden());
}

TEST_F(Lookups, ADoubleClickOpensOneSelectedContactAndRefusesNoneOrSeveral) {
  replaceLog({{"K9AA", "20261201", "100000", "20M"}, {"K9AA", "20261202", "100000", "20M"}});
  int editShown = 0;
  AppShell::windowHooks().showLogEdit = [&] { ++editShown; };
  e->LogEntry_ListBox->resize(525, 200);
  QWidget* viewport = e->LogEntry_ListBox->viewport();
  const qint64 keyBefore = G_Edit_Row_DB_Key;

  // Both duplicates are selected; a double-click with Shift on the second keeps both.
  e->ListMatchingLogEntries("K9AA", "20M", false);
  ASSERT_EQ(selectedRows(), QList<int>({0, 1}));
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, rowCentre(0));
  doubleClick(viewport, rowCentre(1), Qt::ShiftModifier);
  ASSERT_EQ(selectedRows(), QList<int>({0, 1}));
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"Multiple Rows Selected: Use \"Edit Row(s)\" Button to Edit Multiple Rows "
                        "as a Batch."});
  EXPECT_EQ(editShown, 0);
  EXPECT_EQ(G_Edit_Row_DB_Key, keyBefore);

  // One row: the newest contact (key 101) goes to the edit window.
  Testing::desktop().clear();
  doubleClick(viewport, rowCentre(0));
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  EXPECT_EQ(G_Edit_Row_DB_Key, 101);
  EXPECT_EQ(editShown, 1);

  // While the edit window is open nothing happens.
  G_LogEdit_Window_Open = true;
  doubleClick(viewport, rowCentre(1));
  EXPECT_EQ(editShown, 1);
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  G_LogEdit_Window_Open = false;

  // The message row holds no contact.
  e->ListMatchingLogEntries("ZZ1ZZ", "20M", false);
  doubleClick(viewport, rowCentre(0));
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"Error: No Rows Selected"});
  EXPECT_EQ(editShown, 1);
}

// ---- The fill from the roster and the defaults --------------------------------------------------

TEST_F(Lookups, AnEmptyFormIsFilledWithoutAQuestionAndTheReportsFollowTheRole) {
  buildRoster();
  struct Case { bool sAndP; const char* rst1; const char* rst2; };
  for (const Case& c : {Case{false, "599", "579"}, Case{true, "579", "599"}}) {
    SCOPED_TRACE(c.sAndP ? "S&P" : "Run");
    click(e->LogEntry_PushButton_Clear_All);
    if (c.sAndP) click(e->LogEntry_PushButton_Run);
    e->LogEntry_TextField_ZORVA->setText("NONE");  // not part of the filled test
    typeCall("n0call");
    EXPECT_EQ(form(), QStringList({"N0CALL", "1234", "Ann", "", "OH", "United States", c.rst1,
                                   c.rst2, "100", "ZORVA: 1234 - Ann - OH"}));
    EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::Custom).isEmpty());
  }
  // A code that is no state goes to the country; the comment waits for the copy option.
  click(e->LogEntry_PushButton_Clear_All);
  G_CopyZORVANrToComment = false;
  typeCall("ja1xx");
  EXPECT_EQ(form(), QStringList({"JA1XX", "77", "Dee", "", "", "JA", "579", "599", "100", ""}));
}

TEST_F(Lookups, ASecondFillAsksAndEachAnswerDoesWhatItSays) {
  buildRoster();
  typeCall("k1abc");
  const QStringList first = form();
  ASSERT_EQ(first, QStringList({"K1ABC", "5678", "Bob", "", "ON", "Canada", "599", "579", "100",
                                "ZORVA: 5678 - Bob - ON"}));

  struct Case { int answer; const char* what; QStringList expected; };
  const Case cases[] = {
      {2, "Leave As-Is", {"N0CALL", "NONE", "", "Town", "", "", "", "", "5", ""}},
      {1, "Fill-In Blanks",
       {"N0CALL", "NONE", "Ann", "Town", "OH", "United States", "599", "579", "5",
        "ZORVA: NONE - Ann - OH"}},
      {0, "Overwrite All",
       {"N0CALL", "1234", "Ann", "", "OH", "United States", "599", "579", "100",
        "ZORVA: 1234 - Ann - OH"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::desktop().clear();
    for (QLineEdit* f : e->findChildren<QLineEdit*>()) f->clear();
    e->LogEntry_TextField_Call->setText("N0CALL");
    e->LogEntry_TextField_ZORVA->setText("NONE");
    e->LogEntry_TextField_City->setText("Town");
    e->LogEntry_TextField_TX_Pwr->setText("5");
    Testing::desktop().answerCustom(c.answer);
    click(e->LogEntry_PushButton_Check_Call);
    EXPECT_EQ(form(), c.expected);
    const QList<Testing::Shown> asked = Testing::desktop().ofKind(Testing::Shown::Custom);
    ASSERT_EQ(asked.size(), 1);
    const Platform::CustomDialog& d = asked[0].custom;
    EXPECT_EQ(d.title, "Select Fill-In Option");
    EXPECT_EQ(d.buttons, QStringList({"Overwrite All", "Fill-In Blanks", "Leave As-Is"}));
    EXPECT_EQ(d.cancelButton, 2);  // Escape leaves everything
  }
}

TEST_F(Lookups, AfterTheFillInQuestionTheDupeMarksFollowTheBandAndTheNumberIsEnteredSelected) {
  // The desktop's question takes the front from the entry window while it is up, and the window
  // system hands the front back only once it has been answered: the main window stands in for it.
  class QuestionInFront : public Testing::FakeDesktop {
   public:
    explicit QuestionInFront(QWidget* front) : front_(front) {}
    int custom(const Platform::CustomDialog& d) override {
      front_->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(front_));
      return FakeDesktop::custom(d);
    }

   private:
    QWidget* front_;
  };
  QuestionInFront desktop(w);
  Platform::setDesktop(&desktop);
  const auto restore = qScopeGuard([] { Platform::setDesktop(&Testing::desktop()); });
  buildRoster();
  replaceLog({{"K1ABC", "20261201", "100000", "20M"},
              {"K1ABC", "20261202", "100000", "40M"},
              {"K1ABC", "20261203", "100000", "20M"}});
  struct Case {
    const char* firstFreq;  // the band the call was first left on
    const char* freq;       // the band the call is left on after the question
    Qt::Key key;
    QStringList dupes;      // newest first: 20M, 40M, 20M
  };
  const Case cases[] = {
      {"14060", "7040", Qt::Key_Tab, {"", "DUPE", ""}},
      {"7040", "14060", Qt::Key_Tab, {"DUPE", "", "DUPE"}},
      {"14060", "7040", Qt::Key_Return, {"", "DUPE", ""}},  // with Auto Log off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.firstFreq) + " then " + c.freq +
                 (c.key == Qt::Key_Tab ? " by Tab" : " by Return"));
    if (c.key == Qt::Key_Return && G_AutoLog_Option) click(e->LogEntry_CheckBox_AutoLog);
    click(e->LogEntry_PushButton_Clear_All);
    typeFrequency(c.firstFreq);
    type("k1abc");
    press(Qt::Key_Tab);  // an empty form is filled without a question
    ASSERT_TRUE(desktop.ofKind(Testing::Shown::Custom).isEmpty());
    ASSERT_EQ(model()->rowCount(), 3);
    // Another band, then the call left again: the filled fields make the fill ask.
    click(e->LogEntry_TextField_Freq);
    type(c.freq);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), e->LogEntry_TextField_Call);
    desktop.answerCustom(2);  // Leave As-Is
    press(c.key);
    ASSERT_EQ(desktop.ofKind(Testing::Shown::Custom).size(), 1);
    ASSERT_FALSE(e->isActiveWindow());
    e->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    settle();
    EXPECT_EQ(column(1), c.dupes);
    EXPECT_EQ(focused(), e->LogEntry_TextField_ZORVA);
    EXPECT_EQ(e->LogEntry_TextField_ZORVA->selectedText(), "5678");
    type("9");
    EXPECT_EQ(e->LogEntry_TextField_ZORVA->text(), "9");
    desktop.clear();
  }
  EXPECT_EQ(stored().size(), 3);
}

TEST_F(Lookups, APortableCallKeepsItsTextAndIsFilledFromTheMemberThatMatched) {
  buildRoster();
  typeCall("n0call/4");
  EXPECT_EQ(form(), QStringList({"N0CALL/4", "1234", "Ann", "", "OH", "United States", "599",
                                 "579", "100", "ZORVA: 1234 - Ann - OH"}));
  // The check by call does the same and lists the call's contacts.
  click(e->LogEntry_PushButton_Clear_All);
  e->LogEntry_TextField_Call->setText(" k1abc/p ");
  click(e->LogEntry_PushButton_Check_Call);
  EXPECT_EQ(form()[0], "K1ABC/P");
  EXPECT_EQ(form()[1], "5678");
  EXPECT_EQ(column(0), QStringList{"No Log entries for K1ABC"});
}

TEST_F(Lookups, ACallNobodyHoldsEmptiesTheMemberFieldsOnOverwriteAndAFailedRosterChangesNothing) {
  buildRoster();
  e->LogEntry_TextField_ZORVA->setText("77");
  typeCall("zz9zz");
  EXPECT_EQ(form(), QStringList({"ZZ9ZZ", "", "", "", "", "", "599", "579", "100", ""}));

  RosterTest::loseRosterTable();
  click(e->LogEntry_PushButton_Clear_All);
  typeCall("n0call");
  EXPECT_EQ(form(), QStringList({"N0CALL", "", "", "", "", "", "", "", "", ""}));
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_TRUE(Testing::desktop().lastMessage().startsWith("LogEntry.AutoFillFromCall: "));
  // The check by call reports it too, and writes no "NONE".
  Testing::desktop().clear();
  click(e->LogEntry_PushButton_Check_Call);
  EXPECT_EQ(form()[1], "");
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_TRUE(Testing::desktop().lastMessage().startsWith(
      "LogEntry.LogEntry_PushButton_Check_Call.Action: "));
}

TEST_F(Lookups, ACallChangedSinceItsFillIsFilledAgainHoweverItIsLeftBeforeTheContactIsStored) {
  buildRoster();
  using Col = LogDbGateway::Col;
  QPushButton* logIt = e->LogEntry_PushButton_Log_It;
  enum class Way { Tab, ClickIntoName, ClickLogIt, ClickLogItFromMainWindow, AltS };
  struct Case {
    const char* what;
    Way way;
    const char* changedTo;
    int answer;  // to "Select Fill-In Option"; -1: no question is asked
    QStringList stored;  // call, member number, name, state, member contact
  };
  const Case cases[] = {
      {"Tab", Way::Tab, "n0call", 0, {"N0CALL", "1234", "Ann", "OH", "YES"}},
      {"a click into the name", Way::ClickIntoName, "n0call", 0,
       {"N0CALL", "1234", "Ann", "OH", "YES"}},
      {"a click on Log It", Way::ClickLogIt, "n0call", 0, {"N0CALL", "1234", "Ann", "OH", "YES"}},
      {"a click on Log It of the window at the back", Way::ClickLogItFromMainWindow, "n0call", 0,
       {"N0CALL", "1234", "Ann", "OH", "YES"}},
      {"a click on Log It, a call nobody holds", Way::ClickLogIt, "zz9zz", 0,
       {"ZZ9ZZ", "", "", "", "NO"}},
      {"a click on Log It, the fields left as they are", Way::ClickLogIt, "n0call", 2,
       {"N0CALL", "5678", "Bob", "ON", "YES"}},
      {"a click on Log It, the filled call typed again", Way::ClickLogIt, "k1abc", -1,
       {"K1ABC", "5678", "Bob", "ON", "YES"}},
      // The call field is not left: the first Alt+S fills, the second logs what it filled.
      {"Alt+S", Way::AltS, "n0call", 0, {"N0CALL", "1234", "Ann", "OH", "YES"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    click(e->LogEntry_PushButton_Clear_All);
    typeFrequency("7030");
    type("k1abc");
    press(Qt::Key_Tab);  // an empty form is filled without a question
    ASSERT_EQ(form()[1], "5678");
    click(e->LogEntry_TextField_Call);
    type(c.changedTo);
    Testing::desktop().clear();
    if (c.answer >= 0) Testing::desktop().answerCustom(c.answer);
    const qsizetype count = stored().size();
    switch (c.way) {
      case Way::Tab:
        press(Qt::Key_Tab);
        click(logIt);
        break;
      case Way::ClickIntoName:
        click(e->LogEntry_TextField_Name);
        click(logIt);
        break;
      case Way::ClickLogIt:
        click(logIt);
        break;
      case Way::ClickLogItFromMainWindow:
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        settle();
        QTest::mouseClick(logIt, Qt::LeftButton, {}, QPoint(5, 5));
        e->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(e));
        settle();
        break;
      case Way::AltS:
        press(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(stored().size(), count);
        EXPECT_EQ(form()[1], "1234");
        press(Qt::Key_S, Qt::AltModifier);
        break;
    }
    EXPECT_EQ(Testing::desktop().ofKind(Testing::Shown::Custom).size(), c.answer >= 0 ? 1 : 0);
    EXPECT_TRUE(Testing::desktop().allAnswersUsed());
    ASSERT_EQ(stored().size(), count + 1);
    const LogDbGateway::Contact last = stored().last();
    EXPECT_EQ(QStringList({last[Col::CALL], last[Col::ZORVA], last[Col::NAME], last[Col::STATE],
                           last[Col::Mbr_QSO]}),
              c.stored);
  }
}

TEST_F(Lookups, TheFillInQuestionOfAChangedCallLeftByAClickOnLogItEndsThatClick) {
  // The desktop's own question, answered as the user answers it; the click comes through the
  // window as the desktop delivers it, to the window in front or at the back, and the button
  // comes up while the question is shown.
  Platform::QtDesktop real;
  Platform::setDesktop(&real);
  const auto restore = qScopeGuard([] { Platform::setDesktop(&Testing::desktop()); });
  buildRoster();
  QPushButton* logIt = e->LogEntry_PushButton_Log_It;
  const QPoint at = logIt->mapTo(e, QPoint(5, 5));
  for (const bool inFront : {true, false}) {
    SCOPED_TRACE(inFront ? "in front" : "at the back");
    click(e->LogEntry_PushButton_Clear_All);
    typeFrequency("7030");
    type("k1abc");
    press(Qt::Key_Tab);
    click(e->LogEntry_TextField_Call);
    type("n0call");
    if (!inFront) {
      w->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(w));
      settle();
    }
    const qsizetype count = stored().size();
    QStringList asked;
    Testing::ModalAnswerer answer([&](QWidget* modal) {
      auto* question = qobject_cast<QMessageBox*>(modal);
      if (!question) return;
      asked << question->windowTitle();
      QTest::mouseRelease(e->windowHandle(), Qt::LeftButton, {}, at);
      for (QAbstractButton* b : question->buttons())
        if (b->text() == "Overwrite All") b->click();
    });
    QTest::mousePress(e->windowHandle(), Qt::LeftButton, {}, at);
    settle();
    e->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    settle();
    EXPECT_EQ(asked, QStringList{"Select Fill-In Option"});
    // The click ended with the question: the operator sees the new member's data first and logs
    // it with the next click.
    EXPECT_FALSE(logIt->isDown());
    EXPECT_EQ(stored().size(), count);
    EXPECT_EQ(form().mid(0, 3), QStringList({"N0CALL", "1234", "Ann"}));
    click(logIt);
    ASSERT_EQ(stored().size(), count + 1);
    EXPECT_EQ(stored().last()[LogDbGateway::Col::CALL], "N0CALL");
    EXPECT_EQ(stored().last()[LogDbGateway::Col::ZORVA], "1234");
  }
}

TEST_F(Lookups, AFieldClickedIntoAsTheFillInQuestionTakesTheClickHasItsWholeTextSelected) {
  // The desktop's own question, answered from the keyboard as the user answers it; it takes the
  // focus from the entry window. The button comes up while it is shown (a quick click), or only
  // once it was answered.
  Platform::QtDesktop real;
  Platform::setDesktop(&real);
  const auto restore = qScopeGuard([] { Platform::setDesktop(&Testing::desktop()); });
  buildRoster();
  QLineEdit* name = e->LogEntry_TextField_Name;
  const QPoint at = name->mapTo(e, QPoint(5, name->height() / 2));
  struct Case {
    const char* what;
    bool inFront;
    Qt::Key answer;      // Return: "Overwrite All", Escape: "Leave As-Is"
    const char* filled;  // the name the click finds
    bool releasedUnderTheQuestion = true;
  };
  const Case cases[] = {
      {"overwritten", true, Qt::Key_Return, "Ann"},
      {"overwritten, the click into the window at the back", false, Qt::Key_Return, "Ann"},
      {"overwritten, the button up after the answer", true, Qt::Key_Return, "Ann", false},
      {"left as it is", true, Qt::Key_Escape, "Bob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    click(e->LogEntry_PushButton_Clear_All);
    typeFrequency("7030");
    type("k1abc");
    press(Qt::Key_Tab);  // Bob's data, filled without a question
    ASSERT_EQ(form()[2], "Bob");
    click(e->LogEntry_TextField_Call);
    press(Qt::Key_A, Qt::ControlModifier);
    type("n0call");
    if (!c.inFront) {
      w->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(w));
      settle();
    }
    QStringList asked;
    Testing::ModalAnswerer answer([&](QWidget* modal) {
      auto* question = qobject_cast<QMessageBox*>(modal);
      if (!question) return;
      asked << question->windowTitle();
      if (c.releasedUnderTheQuestion)
        QTest::mouseRelease(e->windowHandle(), Qt::LeftButton, {}, at);
      QTest::keyClick(question, c.answer);
    });
    QTest::mousePress(e->windowHandle(), Qt::LeftButton, {}, at);
    if (!c.releasedUnderTheQuestion) QTest::mouseRelease(e->windowHandle(), Qt::LeftButton, {}, at);
    settle();
    e->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    settle();
    EXPECT_EQ(asked, QStringList{"Select Fill-In Option"});
    ASSERT_EQ(focused(), name);
    EXPECT_EQ(name->selectedText(), QString::fromLatin1(c.filled));
    // What the operator types replaces it, and is what the log stores.
    const qsizetype count = stored().size();
    type("Joe");
    click(e->LogEntry_PushButton_Log_It);
    ASSERT_EQ(stored().size(), count + 1);
    EXPECT_EQ(stored().last()[LogDbGateway::Col::CALL], "N0CALL");
    EXPECT_EQ(stored().last()[LogDbGateway::Col::NAME], QString("Joe"));
  }
}

TEST_F(Lookups, TheCheckByCallMarksANonMemberAndDoesNothingWithoutACall) {
  buildRoster();
  // Alt+M pushes the button without taking the focus from the name field.
  e->LogEntry_TextField_Call->setText("  ");
  click(e->LogEntry_TextField_Name);
  press(Qt::Key_M, Qt::AltModifier);
  EXPECT_EQ(form(), QStringList({"", "", "", "", "", "", "", "", "", ""}));
  e->LogEntry_TextField_Call->setText(" dl1abc ");
  e->LogEntry_TextField_Name->setText("Hans");
  press(Qt::Key_M, Qt::AltModifier);
  EXPECT_EQ(form(), QStringList({"DL1ABC", "NONE", "Hans", "", "", "", "", "", "", ""}));
  EXPECT_EQ(focused(), e->LogEntry_TextField_Name);  // the focus did not move
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

TEST_F(Lookups, TheCheckByNumberFindsNoneOneOrSeveralMembers) {
  buildRoster();
  replaceLog({{"N0CALL", "20261201", "100000", "40M"}});
  typeFrequency();  // 40M

  // Nobody: "NONE", the call emptied, the focus to the call.
  e->LogEntry_TextField_Call->setText("W1AW");
  e->LogEntry_TextField_ZORVA->setText(" 999 ");
  click(e->LogEntry_PushButton_Check_ZORVA);
  EXPECT_EQ(form()[0], "");
  EXPECT_EQ(form()[1], "NONE");
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);

  // One member: the call, the fill, the list with its duplicate, the check.
  e->LogEntry_TextField_ZORVA->setText("01234");
  click(e->LogEntry_PushButton_Check_ZORVA);
  EXPECT_EQ(form(), QStringList({"N0CALL", "1234", "Ann", "", "OH", "United States", "599", "579",
                                 "100", "ZORVA: 1234 - Ann - OH"}));
  EXPECT_EQ(column(1), QStringList{"DUPE"});
  EXPECT_TRUE(e->LogEntry_PushButton_Log_It->isEnabled());
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);

  // Several: the operator picks from their calls; nothing else changes.
  click(e->LogEntry_PushButton_Clear_All);
  e->LogEntry_TextField_ZORVA->setText("42");
  click(e->LogEntry_PushButton_Check_ZORVA);
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"Multiple Callsigns Found - Pick one"});
  EXPECT_EQ(form(), QStringList({"VE3XY / VE3ZZ", "42", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);

  // No number: the focus goes back where it was when the button was pressed.
  e->LogEntry_TextField_ZORVA->setText(" ");
  click(e->LogEntry_TextField_Comment);
  click(e->LogEntry_PushButton_Check_ZORVA);
  EXPECT_EQ(form()[1], "");
  EXPECT_EQ(focused(), e->LogEntry_TextField_Comment);
}

TEST_F(Lookups, TheMemberCommentNeedsTheCopyOptionAndAutoFill) {
  e->LogEntry_TextField_Comment->setText("hi");
  struct Case { bool copy, autoFill; const char* comment; };
  const Case cases[] = {
      {true, true, "ZORVA: NoZORVA - NoName - UNK"},
      {false, true, "hi"},
      {true, false, "hi"},
  };
  for (const Case& c : cases) {
    G_CopyZORVANrToComment = c.copy;
    e->LogEntry_CheckBox_AutoFill->setChecked(c.autoFill);
    e->LogEntry_TextField_Comment->setText("hi");
    click(e->LogEntry_TextField_Name);
    press(Qt::Key_Tab);  // the name's key writes the comment
    EXPECT_EQ(e->LogEntry_TextField_Comment->text(), c.comment) << c.copy << c.autoFill;
  }
}

// ---- The look-up page and the notes -------------------------------------------------------------

TEST_F(Lookups, TheLookUpPageOpensTheCallEncodedAndGivesTheFocusBack) {
  // Alt+Z before any press of a button: the page opens and the focus stays where it is.
  click(e->LogEntry_TextField_Call);
  type("w1aw/p");
  press(Qt::Key_Z, Qt::AltModifier);
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);

  // After a press on Run in the name field, Alt+Z sends the focus back to the name.
  click(e->LogEntry_TextField_Name);
  click(e->LogEntry_PushButton_Run);
  e->LogEntry_TextField_Call->setText(" W1AW?X ");
  click(e->LogEntry_TextField_Comment);
  press(Qt::Key_Z, Qt::AltModifier);
  EXPECT_EQ(focused(), e->LogEntry_TextField_Name);
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), " W1AW?X ");  // the field keeps its blanks

  // An empty call opens nothing.
  e->LogEntry_TextField_Call->setText("  ");
  click(e->LogEntry_PushButton_QRZ);

  QStringList opened;
  for (const Testing::Shown& s : Testing::desktop().ofKind(Testing::Shown::Url)) opened << s.text;
  EXPECT_EQ(opened, QStringList({"https://lookup.example.org/db/W1AW/P",
                                 "https://lookup.example.org/db/W1AW%3FX"}));
}

TEST_F(Lookups, ALookUpAddressStoredWithBlanksAroundItStillOpensTheCallsPage) {
  // The address editor stores an address as typed, blanks included.
  G_QRZ_DB_URL = "  https://lookup.example.org/db/ \t";
  click(e->LogEntry_TextField_Call);
  type("w1aw");
  click(e->LogEntry_PushButton_QRZ);
  QStringList opened;
  for (const Testing::Shown& s : Testing::desktop().ofKind(Testing::Shown::Url)) opened << s.text;
  EXPECT_EQ(opened, QStringList({"https://lookup.example.org/db/W1AW"}));
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(Lookups, TheNotesButtonHandsTheContactOverOnlyToANotesWindowThatExists) {
  // No notes window to open: nothing handed over, nothing that would block the close.
  e->LogEntry_TextField_Call->setText("W1AW");
  click(e->LogEntry_PushButton_QSO_Notes);
  EXPECT_TRUE(G_Notes_Window_Open.isEmpty());
  EXPECT_TRUE(G_Notes_Callsign.isEmpty());

  int shown = 0;
  QString opener;
  AppShell::windowHooks().showNotes = [&](const QString& by) {
    ++shown;
    opener = by;
  };
  struct Case { const char* call; const char* number; const char* handedCall; const char* handedNumber; };
  const Case cases[] = {{"W1AW", "1234", "W1AW", "1234"}, {"", "1234", "NONE", ""}};
  for (const Case& c : cases) {
    G_Notes_Window_Open.clear();
    e->LogEntry_TextField_Call->setText(c.call);
    e->LogEntry_TextField_ZORVA->setText(c.number);
    click(e->LogEntry_TextField_Comment);
    click(e->LogEntry_PushButton_QSO_Notes);
    EXPECT_EQ(G_Notes_Callsign, c.handedCall);
    EXPECT_EQ(G_Notes_ZORVA, c.handedNumber);
    EXPECT_EQ(opener, "LogEntry");
    // Only the notes window's own slot writes its open flag; here no window was made.
    EXPECT_TRUE(G_Notes_Window_Open.isEmpty());
    EXPECT_EQ(focused(), e->LogEntry_TextField_Comment);
  }
  EXPECT_EQ(shown, 2);
  // An open notes window (here the edit window's) only comes to the front.
  G_Notes_Window_Open = "LogEdit";
  e->LogEntry_TextField_Call->setText("K2BB");
  click(e->LogEntry_PushButton_QSO_Notes);
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(opener, "LogEdit");
  EXPECT_EQ(G_Notes_Callsign, "NONE");
  EXPECT_EQ(G_Notes_Window_Open, "LogEdit");
}

TEST_F(Lookups, TheNotesWindowOpenedFromTheFormKeepsTheFormOpen) {
  Tools::RegisterToolWindows();
  e->LogEntry_TextField_Call->setText("W1AW");
  click(e->LogEntry_PushButton_QSO_Notes);
  NotesWindow* notes = NotesWindow::ifOpen();
  ASSERT_TRUE(notes);
  EXPECT_EQ(G_Notes_Window_Open, "LogEntry");

  e->close();
  settle();
  EXPECT_EQ(LogEntry::instance(), e);
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"Error: QSO Notes Window is Still Open"});

  notes->close();
  settle();
  EXPECT_TRUE(G_Notes_Window_Open.isEmpty());
  e->LogEntry_TextField_Call->clear();
  e->close();
  settle();
  EXPECT_EQ(LogEntry::instance(), nullptr);
}

TEST_F(Lookups, TheNotesButtonFlashesWhileTheContactsNotesFileExists) {
  buildRoster();
  // The test takes every tick itself: the window's own timer would flip the phase it counts.
  e->Timer_Notes_Check->stop();
  const QString folder = Tools::NotesFolderPath();
  auto tick = [&] {
    e->Timer_Notes_Check_Action();
    return e->LogEntry_PushButton_QSO_Notes->font().bold();
  };
  auto write = [&](const QString& name) {
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  };

  // Before the start time freezes the button stays plain, files or not.
  e->LogEntry_TextField_Call->setText("N0CALL");
  EXPECT_FALSE(tick());
  EXPECT_FALSE(QFileInfo::exists(folder));
  e->QSO_Start_Time_Set = true;
  EXPECT_FALSE(tick());
  EXPECT_TRUE(QFileInfo(folder).isDir());  // made when missing

  struct Case { const char* call; const char* number; const char* file; bool found; };
  const Case cases[] = {
      {"N0CALL", "1234", "1234.txt", true},    // the number's file
      {"N0CALL", "01234", "1234.txt", true},   // the number read as a number
      {"N0CALL", "NONE", "1234.txt", true},    // no number: the roster's one number for the call
      {"N0CALL", "1234", "N0CALL.txt", true},  // the number has none: the call's file
      {"N0CALL", "999", "1234.txt", false},    // a number the roster does not hold is no number
      {"W1AW/P", "", "W1AW.txt", true},        // the call's longest piece
      {"AB/CD", "", "AB.txt", true},           // of two as long, the first
      {"K2BB", "", "K2BB.txt", true},
      {"", "", ".txt", false},                 // no call and no number: no file to look for
      {"K2BB", "", "W1AW.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + c.number + " " + c.file);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    write(c.file);
    e->LogEntry_TextField_Call->setText(c.call);
    e->LogEntry_TextField_ZORVA->setText(c.number);
    QFont plain = e->LogEntry_PushButton_QSO_Notes->font();
    plain.setBold(false);
    e->LogEntry_PushButton_QSO_Notes->setFont(plain);
    EXPECT_EQ(tick(), c.found);
    EXPECT_FALSE(tick());  // flashing: bold one tick, plain the next
    EXPECT_EQ(tick(), c.found);
  }

  // A file made while the contact runs lights the button; deleting it puts it out.
  QDir(folder).removeRecursively();
  e->LogEntry_TextField_Call->setText("K2BB");
  e->LogEntry_TextField_ZORVA->clear();
  EXPECT_FALSE(tick());
  write("K2BB.txt");
  EXPECT_TRUE(tick());
  QFile::remove(folder + "/K2BB.txt");
  EXPECT_FALSE(tick());
  EXPECT_FALSE(tick());

  // "Notes" that is a file: plain, and the file stays a file.
  QDir(folder).removeRecursively();
  {
    QFile f(folder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_FALSE(tick());
  EXPECT_TRUE(QFileInfo(folder).isFile());
  QFile::remove(folder);

  // Clear All and Log It put the button out, and the next ticks keep it out.
  QDir().mkpath(folder);
  write("K2BB.txt");
  ASSERT_TRUE(tick());
  click(e->LogEntry_PushButton_Clear_All);
  EXPECT_FALSE(e->LogEntry_PushButton_QSO_Notes->font().bold());
  EXPECT_FALSE(tick());

  typeFrequency();
  typeCall("k2bb");
  ASSERT_TRUE(e->QSO_Start_Time_Set);
  ASSERT_TRUE(tick());
  click(e->LogEntry_PushButton_Log_It);
  ASSERT_EQ(stored().size(), 3);
  EXPECT_FALSE(e->LogEntry_PushButton_QSO_Notes->font().bold());
  EXPECT_FALSE(tick());
}
