// The contact notes window: how a contact's file is named and found, the move of a call's notes
// to its member number, saving, the question before unsaved text is closed, deleting, the date
// stamp, the notes folder dialog, spell-checking and the program's end with unsaved notes.

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "app/commands_fixture.h"
#include "roster/roster_fixtures.h"
#include "support/nested_loops.h"
#include "support/window_helpers.h"
#include "tools/noteswindow.h"
#include "tools/notesfile.h"
#include "tools/toolsregistration.h"
#include "tools_fixture.h"

using ToolsTesting::flushDeletes;
using ToolsTesting::readFile;
using ToolsTesting::writeFile;

namespace {

// A roster of four members; "../x" stands where a number belongs.
const QByteArray kRoster =
    "57 Ann QQ1AA OH\n"
    "12 Bob QQ2BB CT\n"
    "7 Cy QQ3CC TX\n"
    "../x Dee QQ4DD NY\n"
    "88 Eve 88 ME\n";  // a member whose call is her own number

class NotesTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    notes = folder + "/Notes";
  }
  void TearDown() override {
    if (NotesWindow* w = NotesWindow::ifOpen()) {
      w->TextChanged = false;
      w->close();
    }
    ToolsTest::TearDown();
  }

  // Hands a contact over as the entry window does and opens the window.
  NotesWindow* openFor(const QString& call, const QString& member,
                       const QString& opener = "LogEntry") {
    Globals::G_Notes_Callsign = call;
    Globals::G_Notes_ZORVA = member;
    NotesWindow::showFor(opener);
    return NotesWindow::ifOpen();
  }

  void closeAndFlush(NotesWindow* w) {
    w->close();
    flushDeletes();
  }

  QString notes;
};

}  // namespace

TEST_F(NotesTest, EachContactIsFiledUnderItsNumberOrItsCallsLongestPieceInsideTheNotesFolder) {
  RosterTest::buildRoster(kRoster);
  struct Case {
    QString call, member, file, header;
  };
  const QList<Case> cases = {
      {"QQ0AB/4", "", "QQ0AB.txt", "Notes for:  QQ0AB - No ZORVA Number"},
      {"NONE", "", "NONE.txt", "Notes for:  NONE - No ZORVA Number"},
      {"QQ3CC", "007", "7.txt", "Notes for:  QQ3CC - ZORVA #7"},
      {"QQ2BB", "12AB", "12.txt", "Notes for:  QQ2BB - ZORVA #12"},
      {"QQ1AA", "NONE", "57.txt", "Notes for:  QQ1AA - ZORVA #57"},
      {"QQ1AA", "0", "57.txt", "Notes for:  QQ1AA - ZORVA #57"},
      // A number the roster does not list for the call is ignored.
      {"QQ1AA", "12", "QQ1AA.txt", "Notes for:  QQ1AA - No ZORVA Number"},
      // A portable call keeps its whole form in the header and files under the number.
      {"QQ1AA/P", "", "57.txt", "Notes for:  QQ1AA/P - ZORVA #57"},
      {"AB/CD", "", "AB.txt", "Notes for:  AB - No ZORVA Number"},
      // Names never leave the folder: a call's dots and slashes and a roster's odd number.
      {"../EVIL", "", "EVIL.txt", "Notes for:  EVIL - No ZORVA Number"},
      {"QQ4DD", "", "QQ4DD.txt", "Notes for:  QQ4DD - No ZORVA Number"},
      {"W1AW.", "", "W1AW.txt", "Notes for:  W1AW. - No ZORVA Number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.call + " / " + c.member).toStdString());
    NotesWindow* w = openFor(c.call, c.member);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Notes_File, notes + "/" + c.file);
    EXPECT_EQ(w->Label1->text(), c.header);
    QTest::keyClicks(w->NotesTextArea, "note " + c.call);
    QTest::mouseClick(w->PB_Save_Close, Qt::LeftButton);
    flushDeletes();
    EXPECT_FALSE(NotesWindow::ifOpen());
    EXPECT_EQ(Globals::G_Notes_Window_Open, "");
    EXPECT_EQ(readFile(notes + "/" + c.file), ("note " + c.call).toUtf8());
    QFile::remove(notes + "/" + c.file);
  }
  // Nothing was written outside the notes folder.
  EXPECT_TRUE(QDir(folder).entryList({"*.txt"}).isEmpty());
  EXPECT_TRUE(QDir(folder + "/..").entryList({"*.txt"}).isEmpty());
  EXPECT_TRUE(QDir(notes).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(NotesTest, AContactWithoutAnyNameOpensNoWindow) {
  for (const QString call : {"", "..", "/"}) {
    SCOPED_TRACE(call.toStdString());
    Testing::desktop().clear();
    EXPECT_EQ(openFor(call, ""), nullptr);
    flushDeletes();
    EXPECT_EQ(Testing::desktop().messages(), QStringList({"Failed to obtain Notes File"}));
    EXPECT_EQ(Globals::G_Notes_Window_Open, "");
  }
  // A file named "Notes" in the data folder closes the window silently.
  QDir(notes).removeRecursively();
  writeFile(notes, "not a folder");
  Testing::desktop().clear();
  EXPECT_EQ(openFor("W1AW", ""), nullptr);
  flushDeletes();
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
  EXPECT_EQ(Globals::G_Notes_Window_Open, "");
  EXPECT_EQ(readFile(notes), "not a folder");
}

TEST_F(NotesTest, ACallsNotesMoveToItsMemberNumberWithoutLosingAWord) {
  RosterTest::buildRoster(kRoster);
  struct Case {
    const char* name;
    QString call;
    QByteArray callFile;    // "" none, "<dir>" a folder in its place
    QByteArray numberFile;  // the same for 57.txt; "<link>" a link to QQ1AA.txt
    QByteArray shown;       // text in the window
    QByteArray numberAfter, callAfter;  // "<missing>" when gone
  };
  const QList<Case> cases = {
      {"call file only", "QQ1AA", "call notes", "", "call notes", "call notes", "<missing>"},
      {"both files", "QQ1AA", "call notes", "number notes", "number notes\ncall notes",
       "number notes\ncall notes", "<missing>"},
      {"call file unreadable", "QQ1AA", "<dir>", "number notes", "number notes", "number notes",
       "<dir>"},
      {"number file unreadable", "QQ1AA", "call notes", "<dir>", "", "<dir>", "call notes"},
      {"portable call", "QQ1AA/P", "call notes", "", "", "<missing>", "call notes"},
      // Both names reach one file: it is neither doubled nor deleted.
      {"number file a link to the call file", "QQ1AA", "call notes", "<link>", "call notes",
       "call notes", "call notes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(notes).removeRecursively();
    QDir().mkpath(notes);
    auto place = [](const QString& path, const QByteArray& content) {
      if (content == "<dir>") QDir().mkpath(path);
      else if (content == "<link>")
        ASSERT_TRUE(QFile::link(QFileInfo(path).dir().filePath("QQ1AA.txt"), path));
      else if (!content.isEmpty()) writeFile(path, content);
    };
    place(notes + "/QQ1AA.txt", c.callFile);
    place(notes + "/57.txt", c.numberFile);
    Testing::desktop().clear();
    NotesWindow* w = openFor(c.call, "");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->NotesTextArea->toPlainText().toUtf8(), c.shown);
    EXPECT_FALSE(w->TextChanged);
    auto after = [](const QString& path) -> QByteArray {
      return QFileInfo(path).isDir() ? "<dir>" : readFile(path);
    };
    EXPECT_EQ(after(notes + "/57.txt"), c.numberAfter);
    EXPECT_EQ(after(notes + "/QQ1AA.txt"), c.callAfter);
    // An unchanged text closes without a question.
    QTest::mouseClick(w->PB_Close, Qt::LeftButton);
    flushDeletes();
    EXPECT_FALSE(NotesWindow::ifOpen());
  }
}

TEST_F(NotesTest, AMemberWhoseCallIsHerOwnNumberKeepsHerNotesAcrossOpenings) {
  // The call's file and the number's file are one file: nothing moves, nothing is doubled and
  // nothing is deleted, however often the window opens.
  RosterTest::buildRoster(kRoster);
  writeFile(notes + "/88.txt", "first line\nsecond line");
  for (const QString member : {"", "88", "NONE"}) {
    SCOPED_TRACE(member.toStdString());
    NotesWindow* w = openFor("88", member);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Notes_File, notes + "/88.txt");
    EXPECT_EQ(w->Label1->text(), "Notes for:  88 - ZORVA #88");
    EXPECT_EQ(w->NotesTextArea->toPlainText(), "first line\nsecond line");
    EXPECT_EQ(readFile(notes + "/88.txt"), "first line\nsecond line");
    QTest::mouseClick(w->PB_Close, Qt::LeftButton);
    flushDeletes();
    EXPECT_FALSE(NotesWindow::ifOpen());
  }
  // What is typed is saved to that file and read back whole at the next opening.
  NotesWindow* w = openFor("88", "");
  ASSERT_TRUE(w);
  QTest::keyClick(w->NotesTextArea, Qt::Key_Return);
  QTest::keyClicks(w->NotesTextArea, "third");
  QTest::mouseClick(w->PB_Save_Close, Qt::LeftButton);
  flushDeletes();
  w = openFor("88", "");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->NotesTextArea->toPlainText(), "first line\nsecond line\nthird");
  EXPECT_EQ(readFile(notes + "/88.txt"), "first line\nsecond line\nthird");
  EXPECT_EQ(QDir(notes).entryList(QDir::Files | QDir::Hidden), QStringList{"88.txt"});
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(NotesTest, AnEmptyNoteIsAZeroByteFileAndAFileThatCannotBeReadIsNeverOverwritten) {
  NotesWindow* w = openFor("W1AW", "");
  ASSERT_TRUE(w);
  EXPECT_FALSE(QFileInfo::exists(notes + "/W1AW.txt"));  // nothing made until saved
  QTest::mouseClick(w->PB_Save, Qt::LeftButton);
  EXPECT_TRUE(QFileInfo(notes + "/W1AW.txt").isFile());
  EXPECT_EQ(QFileInfo(notes + "/W1AW.txt").size(), 0);
  closeAndFlush(w);

  // A folder where the file should be: the read fails, and Save writes nothing and keeps the
  // window open with the text unsaved.
  QDir().mkpath(notes + "/K2BB.txt");
  w = openFor("K2BB", "");
  ASSERT_TRUE(w);
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList({"Error: Failed to Open Notes File Input Stream"}));
  QTest::keyClicks(w->NotesTextArea, "typed");
  Testing::desktop().clear();
  QTest::mouseClick(w->PB_Save_Close, Qt::LeftButton);
  flushDeletes();
  ASSERT_EQ(NotesWindow::ifOpen(), w);
  EXPECT_TRUE(w->TextChanged);
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList({"Error: Failed to Open Notes File Input Stream"}));
  EXPECT_TRUE(QFileInfo(notes + "/K2BB.txt").isDir());
  w->TextChanged = false;
  closeAndFlush(w);

  // A save that cannot write: the notes folder replaced by a file while the window is open.
  w = openFor("N0CALL", "");
  ASSERT_TRUE(w);
  QTest::keyClicks(w->NotesTextArea, "precious");
  QDir(notes).removeRecursively();
  writeFile(notes, "");
  Testing::desktop().clear();
  QTest::mouseClick(w->PB_Save_Close, Qt::LeftButton);
  flushDeletes();
  ASSERT_EQ(NotesWindow::ifOpen(), w);
  EXPECT_TRUE(w->TextChanged);
  EXPECT_EQ(w->NotesTextArea->toPlainText(), "precious");
  EXPECT_EQ(Testing::desktop().messages(), QStringList({"Error: Failed to create Notes File"}));
}

TEST_F(NotesTest, UnsavedTextIsAskedAboutOnEveryCloseAndEachAnswerDoesWhatItSays) {
  struct Case {
    const char* name;
    bool closeBox;  // else the "Close" button
    int answer;     // 0 Save and Close, 1 Close without Saving, 2 Cancel
    bool stillOpen;
    QByteArray file;
  };
  const QList<Case> cases = {
      {"button, save", false, 0, false, "old more"},
      {"button, discard", false, 1, false, "old"},
      {"button, cancel", false, 2, true, "old"},
      {"box, save", true, 0, false, "old more"},
      {"box, discard", true, 1, false, "old"},
      {"box, cancel", true, 2, true, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(notes + "/W1AW.txt", "old");
    NotesWindow* w = openFor("W1AW", "");
    ASSERT_TRUE(w);
    QTest::keyClicks(w->NotesTextArea, " more");
    EXPECT_TRUE(w->TextChanged);
    Testing::desktop().clear();
    Testing::desktop().answerCustom(c.answer);
    if (c.closeBox) w->close();
    else QTest::mouseClick(w->PB_Close, Qt::LeftButton);
    flushDeletes();
    const auto asked = Testing::desktop().ofKind(Testing::Shown::Custom);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].custom.title, "Confirm Notes Close");
    EXPECT_EQ(asked[0].custom.message, "The text has been changed");
    EXPECT_EQ(asked[0].custom.explanation, "Do you want to save the changes ?");
    EXPECT_EQ(asked[0].custom.buttons,
              QStringList({"Save and Close", "Close without Saving", "Cancel"}));
    EXPECT_EQ(asked[0].custom.cancelButton, 2);
    EXPECT_EQ(asked[0].custom.icon, Platform::Icon::Warning);
    EXPECT_EQ(NotesWindow::ifOpen() != nullptr, c.stillOpen);
    EXPECT_EQ(readFile(notes + "/W1AW.txt"), c.file);
    if (c.stillOpen) {
      EXPECT_TRUE(w->TextChanged);
      EXPECT_EQ(w->NotesTextArea->toPlainText(), "old more");
      EXPECT_EQ(Globals::G_Notes_Window_Open, "LogEntry");
      // A second close asks again.
      Testing::desktop().answerCustom(1);
      w->close();
      flushDeletes();
      EXPECT_EQ(Testing::desktop().ofKind(Testing::Shown::Custom).size(), 2);
    }
    EXPECT_FALSE(NotesWindow::ifOpen());
    EXPECT_EQ(Globals::G_Notes_Window_Open, "");
  }
}

TEST_F(NotesTest, DeleteAlwaysAsksAndRemovesTheFileOnlyWhenConfirmed) {
  writeFile(notes + "/W1AW.txt", "old");
  NotesWindow* w = openFor("W1AW", "");
  ASSERT_TRUE(w);
  Testing::desktop().answerCustom(1);  // Cancel
  QTest::mouseClick(w->PB_Delete, Qt::LeftButton);
  flushDeletes();
  ASSERT_EQ(NotesWindow::ifOpen(), w);
  const auto asked = Testing::desktop().ofKind(Testing::Shown::Custom);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].custom.title, "Confirm Notes Deletion");
  EXPECT_EQ(asked[0].custom.message, "You have selected to delete a Notes File");
  EXPECT_EQ(asked[0].custom.explanation, "Please select either 'Delete' or 'Cancel'");
  EXPECT_EQ(asked[0].custom.buttons, QStringList({"Delete", "Cancel"}));
  EXPECT_EQ(readFile(notes + "/W1AW.txt"), "old");

  // Unsaved text goes with the file, without a second question.
  QTest::keyClicks(w->NotesTextArea, " more");
  Testing::desktop().answerCustom(0);
  QTest::mouseClick(w->PB_Delete, Qt::LeftButton);
  flushDeletes();
  EXPECT_FALSE(NotesWindow::ifOpen());
  EXPECT_FALSE(QFileInfo::exists(notes + "/W1AW.txt"));
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  EXPECT_EQ(Testing::desktop().ofKind(Testing::Shown::Custom).size(), 2);

  // A contact without a file: asks, then closes without a message.
  w = openFor("K2BB", "");
  ASSERT_TRUE(w);
  Testing::desktop().answerCustom(0);
  QTest::mouseClick(w->PB_Delete, Qt::LeftButton);
  flushDeletes();
  EXPECT_FALSE(NotesWindow::ifOpen());
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(NotesTest, TheStampReplacesTheSelectionThroughTheClipboardAndTheCaretEndsBehindIt) {
  Globals::G_GMT_Correction = 1.5;  // 12:00:00 UTC on the fixed clock reads 13:30:00
  NotesWindow* w = openFor("W1AW", "");
  ASSERT_TRUE(w);
  QTest::keyClicks(w->NotesTextArea, "Worked brave op");
  w->TextChanged = false;  // as if just saved
  QTextCursor c = w->NotesTextArea->textCursor();
  c.setPosition(7);
  c.setPosition(12, QTextCursor::KeepAnchor);  // "brave"
  w->NotesTextArea->setTextCursor(c);
  QTest::mouseClick(w->PB_Insert_DTG, Qt::LeftButton);
  const QString stamp = " 12/16/2026 at 13:30:00Z ";
  EXPECT_EQ(w->NotesTextArea->toPlainText(), "Worked " + stamp + " op");
  EXPECT_EQ(w->NotesTextArea->textCursor().position(), 7 + stamp.size());
  EXPECT_FALSE(w->NotesTextArea->textCursor().hasSelection());
  EXPECT_EQ(Testing::desktop().clipboard, stamp);
  EXPECT_TRUE(w->TextChanged);  // a following close asks
}

TEST_F(NotesTest, OpenNotesFolderLaunchesOnlyARegularTextFile) {
  NotesWindow* w = openFor("W1AW", "");
  ASSERT_TRUE(w);
  writeFile(notes + "/57.txt", "x");
  writeFile(notes + "/run.sh", "x");
  QDir().mkpath(notes + "/folder.txt");
  QFile::link(notes + "/run.sh", notes + "/link.txt");
  struct Case {
    QString chosen;
    bool launched;
  };
  const QList<Case> cases = {{notes + "/57.txt", true},
                             {"", false},
                             {notes + "/run.sh", false},
                             {notes + "/folder.txt", false},
                             {notes + "/link.txt", false},
                             {notes + "/gone.txt", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen.toStdString());
    Testing::desktop().clear();
    Testing::desktop().answerOpenFile(c.chosen);
    QTest::mouseClick(w->PB_Open_Folder, Qt::LeftButton);
    const auto dialogs = Testing::desktop().ofKind(Testing::Shown::OpenFile);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].file.title, "Current QSO Notes Files");
    EXPECT_EQ(dialogs[0].file.folder, notes);
    EXPECT_EQ(dialogs[0].file.filter, FileTypes::Text()->filter());
    EXPECT_EQ(dialogs[0].file.buttonCaption, "Select");
    EXPECT_EQ(dialogs[0].file.cancelCaption, "Close");
    EXPECT_TRUE(dialogs[0].file.multiple);
    const auto launches = Testing::desktop().ofKind(Testing::Shown::Launch);
    ASSERT_EQ(launches.size(), c.launched ? 1 : 0);
    if (c.launched) EXPECT_EQ(launches[0].text, c.chosen);
  }
  EXPECT_FALSE(w->TextChanged);
}

TEST_F(NotesTest, AMisspeltWordIsUnderlinedAsTypedAndTheMenuOffersItsCorrection) {
  ASSERT_TRUE(Tools::SpellChecker::shared()) << "no Hunspell dictionary installed";
  NotesWindow* w = openFor("W1AW", "");
  ASSERT_TRUE(w);
  QTest::keyClicks(w->NotesTextArea, "Worked QQ0AB agian");
  QCoreApplication::processEvents();
  const QTextBlock block = w->NotesTextArea->document()->firstBlock();
  QStringList underlined;
  for (const QTextLayout::FormatRange& r : block.layout()->formats())
    if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
      underlined << block.text().mid(r.start, r.length);
  EXPECT_EQ(underlined, QStringList({"agian"}));

  // The context menu over the word offers "again", which replaces it.
  const QRect at = w->NotesTextArea->cursorRect([&] {
    QTextCursor c(block);
    c.setPosition(block.text().indexOf("agian") + 2);
    return c;
  }());
  std::unique_ptr<QMenu> menu(w->NotesTextArea->buildContextMenu(at.center()));
  QAction* fix = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == "again") fix = a;
  ASSERT_TRUE(fix);
  fix->trigger();
  EXPECT_EQ(w->NotesTextArea->toPlainText(), "Worked QQ0AB again");
}

TEST_F(NotesTest, TheTextAreaGrowsWithTheWindowAndThePlacementComesBackAtTheDesignWidth) {
  NotesWindow* w = openFor("W1AW", "");
  ASSERT_TRUE(w);
  w->setGeometry(60, 70, 700, 400);
  // The text area grows with the window; the buttons keep their distance from the bottom.
  EXPECT_EQ(w->NotesTextArea->geometry(), QRect(20, 50, 660, 250));
  EXPECT_EQ(w->PB_Delete->geometry(), QRect(455, 315, 125, 25));
  EXPECT_EQ(w->Label1->width(), 635);
  closeAndFlush(w);
  EXPECT_EQ(Globals::G_NotesWindow_TLHW, (Globals::TLHW{70, 60, 400, 700}));
  w = openFor("W1AW", "");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->geometry(), QRect(60, 70, 600, 400));
}

// ---- The program's end -----------------------------------------------------------------------

TEST_F(CommandsTest, QuittingWithUnsavedNotesAsksAndCancelKeepsTheProgramRunning) {
  Tools::RegisterToolWindows();
  Globals::G_Notes_Callsign = "W1AW";
  Globals::G_Notes_ZORVA = "";
  AppShell::windowHooks().showNotes("LogEdit");
  QPointer<NotesWindow> notes = NotesWindow::ifOpen();
  ASSERT_TRUE(notes);
  QTest::keyClicks(notes->NotesTextArea, "do not lose me");

  Testing::desktop().answerCustom(2);  // Cancel
  w->quitApplication();
  ToolsTesting::flushDeletes();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(notes);
  EXPECT_TRUE(Globals::G_Log_DB.isSet());

  Testing::desktop().answerCustom(0);  // Save and Close
  w->quitApplication();
  ToolsTesting::flushDeletes();
  EXPECT_FALSE(notes);
  EXPECT_FALSE(window);
  EXPECT_EQ(ToolsTesting::readFile(folder + "/Notes/W1AW.txt"), "do not lose me");
}

TEST_F(NotesTest, ANotesWindowClosedWhileItsTextsContextMenuIsOpenGoesOnlyOnceTheMenuHasReturned) {
  QPointer<NotesWindow> w = openFor("W1AW", "");
  ASSERT_TRUE(w);
  ASSERT_TRUE(Testing::activate(w));
  Testing::DeletionWatch watch(w);
  // From inside the menu's own loop the window closes.
  Testing::MenuPlayer player([&] { w->close(); }, [&] { return !w; });
  QWidget* area = w->NotesTextArea->viewport();
  const QPoint at(20, 10);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
  QApplication::sendEvent(area, &request);
  watch.waiting = false;

  EXPECT_GE(player.turns, 1);
  EXPECT_EQ(watch.whileWaiting, 0);
  EXPECT_TRUE(w);
  EXPECT_FALSE(NotesWindow::ifOpen());
  flushDeletes();
  EXPECT_FALSE(w);
  EXPECT_EQ(watch.deleted, 1);
}

// A close request from outside the program (a script, a session manager) while the text's
// context menu is open: the menu goes with the window, and none of its entries is left to act on
// the window's hidden text.
TEST_F(NotesTest, AClosedNotesWindowTakesItsTextsContextMenuAlong) {
  QPointer<NotesWindow> w = openFor("W1AW", "");
  ASSERT_TRUE(w);
  ASSERT_TRUE(Testing::activate(w));
  QTest::keyClicks(w->NotesTextArea, "73");
  QTest::mouseClick(w->PB_Save, Qt::LeftButton);
  ASSERT_FALSE(w->TextChanged);
  ASSERT_TRUE(w->NotesTextArea->document()->isUndoAvailable());

  QPointer<QMenu> menu;
  bool accepted = false, menuOpenAfter = true;
  Testing::MenuPlayer player(
      [&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        accepted = Testing::closeFromWindowManager(w);
        menuOpenAfter = menu && menu->isVisible();
      },
      [] { return false; });
  QWidget* area = w->NotesTextArea->viewport();
  const QPoint at(20, 10);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
  QApplication::sendEvent(area, &request);

  EXPECT_EQ(player.turns, 1);
  EXPECT_TRUE(accepted);
  EXPECT_FALSE(menuOpenAfter);
  EXPECT_FALSE(NotesWindow::ifOpen());
  flushDeletes();
  EXPECT_FALSE(w);
  EXPECT_FALSE(menu);
  EXPECT_EQ(readFile(notes + "/W1AW.txt"), "73");
}
