// The ways into the edit window from the main log list: "Edit Row" of the context menu and the
// "Edit Row(s)" button's walk over the selected rows.

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "edit_fixture.h"
#include "entry/entryregistration.h"
#include "entry/logentry.h"
#include "platform/qtdesktop.h"
#include "support/modal_answerer.h"
#include "support/nested_loops.h"
#include "support/window_helpers.h"
#include "tools/notesfile.h"
#include "tools/noteswindow.h"
#include "tools/toolsregistration.h"

using namespace Globals;
using EditTesting::settle;
using EditTesting::stored;

namespace {

// The scripted desktop of the test, which also notes at each question which rows of the list were
// selected and which row was current, and can run a step inside the modal edit window.
class WalkDesktop : public Testing::FakeDesktop {
 public:
  explicit WalkDesktop(Main* main) : main_(main) {}
  struct Asked {
    QString message;
    QList<int> selected;
    int current;
  };
  QList<Asked> asked;
  // Runs (from a zero-delay timer) inside the modal edit window opened by the next "Edit".
  std::function<void(LogEdit*)> inEditWindow;

  int custom(const Platform::CustomDialog& d) override {
    Asked a{d.message, {}, main_->Main_ListBox_LogBook->currentIndex().row()};
    for (int r = 0; r < main_->logModel->rowCount(); ++r)
      if (main_->logListRowSelected(r)) a.selected << r;
    asked << a;
    const int answer = FakeDesktop::custom(d);
    if (answer == 0 && inEditWindow) {
      auto step = std::move(inEditWindow);
      inEditWindow = nullptr;
      QTimer::singleShot(0, [step] {
        LogEdit* e = LogEdit::instance();
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->isModal());
        step(e);
      });
    }
    return answer;
  }

 private:
  Main* main_;
};

// Whether the desktop holds input back from `widget`'s window: a modal window other than that
// window or one of its ancestors is active.
bool blockedByModal(const QWidget* widget) {
  const QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return false;
  for (const QWidget* w = widget->window(); w; w = w->parentWidget())
    if (w == modal) return false;
  return true;
}

// A click and keys as the desktop delivers them, through the widget's window, so that a window
// blocked by a modal one never sees them.
void clickOnScreen(QWidget* widget) {
  QWidget* window = widget->window();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    widget->mapTo(window, widget->rect().center()));
  EditTesting::settle();
}

void typeOnScreen(QWidget* window, const QByteArray& text) {
  for (const char c : text) QTest::keyClick(window->windowHandle(), c);
  EditTesting::settle();
}

// The real desktop, on which the closed edit window can still be the active window when the
// walk's next question is built: a window manager hands the focus back to the edit window once
// the notes window has gone, and its word may arrive only after the click that closed the edit
// window. The offscreen desktop never does this by itself; here a closed edit window that waits
// to be deleted is named active again before each question.
class LateActivationDesktop : public Platform::QtDesktop {
 public:
  int custom(const Platform::CustomDialog& d) override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* edit = qobject_cast<LogEdit*>(w); edit && edit->closeRan())
        Testing::activateAtOnce(edit);
    return QtDesktop::custom(d);
  }
};

}  // namespace

class WalkTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    desktop = std::make_unique<WalkDesktop>(w);
    Platform::setDesktop(desktop.get());
  }
  void TearDown() override {
    Platform::setDesktop(&Testing::desktop());
    EditTest::TearDown();
  }
  void pressEditRows() {
    QTest::mouseClick(w->Main_PushButton_Edit_Row, Qt::LeftButton);
    settle();
  }
  std::unique_ptr<WalkDesktop> desktop;
};

TEST_F(WalkTest, WithoutASelectionNothingOpensAndOneRowOpensAtOnce) {
  select({});
  pressEditRows();
  EXPECT_EQ(desktop->messages(), QStringList{"No Rows Have Been Selected."});
  EXPECT_FALSE(LogEdit::instance());

  desktop->clear();
  select({5});
  pressEditRows();
  LogEdit* e = LogEdit::instance();
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->isModal());
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(e->LogEdit_TextField_Call->text(), "W1AW");
  // While it is open the button does nothing at all.
  select({0, 1});
  pressEditRows();
  EXPECT_EQ(LogEdit::instance(), e);
  EXPECT_TRUE(desktop->shown().isEmpty());
  EXPECT_EQ(e->LogEdit_TextField_Call->text(), "W1AW");
}

TEST_F(WalkTest, SeveralRowsAreOfferedFromTheTopAndFoundAgainAfterAnEdit) {
  // Selected out of order: VE3XY, K1ABC, W9XYZ/P, W1AW (rows 6, 4, 7, 5).
  select({6, 4, 7, 5});
  const QString dateOfW1AW = w->logModel->cell(5, 2);
  desktop->answerCustom(1);  // K1ABC: Skip
  desktop->answerCustom(0);  // W1AW: Edit, moved to the end of the log by its new date
  desktop->answerCustom(2);  // VE3XY: Quit Editing
  desktop->inEditWindow = [](LogEdit* e) {
    e->LogEdit_TextField_Date->setText("3/1/2024");
    QTest::mouseClick(e->LogEdit_PushButton_Save_Changes, Qt::LeftButton);
  };
  pressEditRows();

  ASSERT_EQ(desktop->asked.size(), 3);
  EXPECT_EQ(desktop->asked[0].message,
            "Edit Row 00005 QSO with K1ABC on " + w->logModel->cell(4, 2) + " at 12:34:56Z ?");
  EXPECT_EQ(desktop->asked[0].selected, (QList<int>{4, 5, 6, 7}));
  EXPECT_EQ(desktop->asked[0].current, 4);
  // After Skip the rows still to come are selected again.
  EXPECT_EQ(desktop->asked[1].message,
            "Edit Row 00006 QSO with W1AW on " + dateOfW1AW + " at 13:00:00Z ?");
  EXPECT_EQ(desktop->asked[1].selected, (QList<int>{5, 6, 7}));
  // W1AW now stands last under a new key: VE3XY moved up a row and is asked about by it.
  EXPECT_EQ(desktop->asked[2].message.left(35), "Edit Row 00006 QSO with VE3XY on 2/");
  EXPECT_EQ(desktop->asked[2].selected, (QList<int>{5, 6}));
  EXPECT_EQ(desktop->asked[2].current, 5);
  EXPECT_EQ(rowOfKey(8), 7);
  EXPECT_EQ(stored(8).value(0)[LogDbGateway::Col::QSO_DATE], "20240301");

  // Quit ends the walk with nothing selected and says so once.
  EXPECT_EQ(desktop->messages(), QStringList{"Editing operation Cancelled By User."});
  EXPECT_TRUE(selectedRows().isEmpty());
  EXPECT_FALSE(LogEdit::instance());
  EXPECT_TRUE(desktop->allAnswersUsed());
}

TEST_F(WalkTest, TheQuestionsButtonsAndQuittingAtTheFirst) {
  select({0, 1, 2});
  desktop->answerCustom(2);
  pressEditRows();
  const QList<Testing::Shown> questions = desktop->ofKind(Testing::Shown::Custom);
  ASSERT_EQ(questions.size(), 1);
  const Platform::CustomDialog& d = questions[0].custom;
  EXPECT_EQ(d.title, "Multiple Record Edit Dialog");
  EXPECT_EQ(d.icon, Platform::Icon::Question);
  EXPECT_EQ(d.explanation,
            "You may either \"Edit\" the QSO, \"Skip\" the QSO, or \"Quit Editing\" ");
  EXPECT_EQ(d.explanation.size(), 65);
  EXPECT_EQ(d.buttons, (QStringList{"Edit", "Skip", "Quit Editing"}));
  EXPECT_EQ(d.buttons[d.defaultButton], "Edit");        // Return
  EXPECT_EQ(d.buttons[d.cancelButton], "Quit Editing");  // Escape
  EXPECT_EQ(desktop->messages(), QStringList{"Editing operation Cancelled By User."});
  EXPECT_TRUE(selectedRows().isEmpty());
  EXPECT_FALSE(LogEdit::instance());
}

TEST_F(WalkTest, SkippingTheLastEndsWithNothingSelectedAndACancelledEditGoesOn) {
  select({0, 1});
  desktop->answerCustom(0);  // Edit, then Cancel in the window
  desktop->answerCustom(1);  // Skip
  desktop->inEditWindow = [](LogEdit* e) {
    EXPECT_EQ(e->LogEdit_TextField_Call->text(), "W9XYZ");
    QTest::mouseClick(e->LogEdit_PushButton_Cancel, Qt::LeftButton);
  };
  pressEditRows();
  ASSERT_EQ(desktop->asked.size(), 2);
  EXPECT_TRUE(desktop->asked[1].message.startsWith("Edit Row 00002 QSO with W9XYZ/M on "));
  EXPECT_TRUE(selectedRows().isEmpty());
  EXPECT_TRUE(desktop->messages().isEmpty());
  EXPECT_FALSE(G_LogEdit_Window_Open);
}

TEST_F(EditTest, EditRowFromTheContextMenuOpensTheClickedRow) {
  ASSERT_FALSE(chooseFromListMenu(w, pointOfRow(rowOfKey(7)), "Edit Row").isEmpty());
  LogEdit* e = LogEdit::instance();
  ASSERT_TRUE(e);
  EXPECT_EQ(G_Edit_Row_DB_Key, 7);
  EXPECT_EQ(e->LogEdit_TextField_Call->text(), "VE3XY");
  EXPECT_FALSE(e->isModal());
}

TEST_F(WalkTest, NotesOpenedFromTheModalEditWindowTakeKeysAndClicksAndClose) {
  Tools::RegisterToolWindows();
  // Beside an edit window that is not modal, the notes window is a plain window too: both take
  // input.
  LogEdit* beside = openByDoubleClick(3);
  ASSERT_TRUE(beside);
  clickOnScreen(beside->LogEdit_PushButton_QSO_Notes);
  QPointer<NotesWindow> plain = NotesWindow::ifOpen();
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->isModal());
  EXPECT_FALSE(blockedByModal(plain));
  EXPECT_FALSE(blockedByModal(beside));
  clickOnScreen(plain->PB_Close);
  EXPECT_FALSE(plain);
  clickOnScreen(beside->LogEdit_PushButton_Cancel);
  ASSERT_FALSE(LogEdit::instance());

  select({0, 1});
  desktop->answerCustom(0);  // W9XYZ: Edit
  desktop->answerCustom(1);  // W9XYZ/M: Skip
  QString notesFile;
  bool notesWereBlocked = false;
  QPointer<NotesWindow> notesClosed;
  desktop->inEditWindow = [&](LogEdit* e) {
    activate(e);
    EXPECT_FALSE(blockedByModal(e));
    clickOnScreen(e->LogEdit_PushButton_QSO_Notes);
    QPointer<NotesWindow> notes = NotesWindow::ifOpen();
    if (notes) {
      notesFile = notes->Notes_File;
      notesWereBlocked = blockedByModal(notes);
      EXPECT_TRUE(notes->isModal());
      // The edit window waits behind the notes window: its close is still refused.
      EXPECT_TRUE(blockedByModal(e));
      clickOnScreen(notes->NotesTextArea);
      typeOnScreen(notes, "met at the hamfest");
      clickOnScreen(notes->PB_Save_Close);
    }
    // Closed; it is deleted once the edit window's modal loop has ended.
    notesClosed = notes;
    EXPECT_FALSE(NotesWindow::ifOpen()) << "the notes window did not close";
    EXPECT_FALSE(notes && notes->isVisible()) << "the notes window did not close";
    if (NotesWindow* open = NotesWindow::ifOpen()) {
      // Ends what the user could not, so the walk goes on and the test reports the fault.
      open->TextChanged = false;
      open->close();
      EditTesting::settle();
    }
    EXPECT_FALSE(blockedByModal(e));
    clickOnScreen(e->LogEdit_PushButton_Cancel);
    if (LogEdit::instance() == e) {
      ADD_FAILURE() << "the edit window did not close";
      G_Notes_Window_Open.clear();
      e->close();
    }
  };
  pressEditRows();

  EXPECT_FALSE(notesWereBlocked);
  ASSERT_FALSE(notesFile.isEmpty());
  EXPECT_EQ(QFileInfo(notesFile).absolutePath(),
            QFileInfo(Tools::NotesFolderPath()).absoluteFilePath());
  EXPECT_EQ(Testing::readFile(notesFile), "met at the hamfest");
  // The walk went on to the next contact and ended; nothing is left open or refused.
  EXPECT_EQ(desktop->asked.size(), 2);
  EXPECT_TRUE(desktop->allAnswersUsed());
  EXPECT_TRUE(desktop->messages().isEmpty());
  EXPECT_FALSE(NotesWindow::ifOpen());
  EXPECT_FALSE(notesClosed);
  EXPECT_FALSE(LogEdit::instance());
  EXPECT_TRUE(G_Notes_Window_Open.isEmpty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(WalkTest, AWindowClosedInsideTheModalEditWindowGoesOnlyOnceThePressHasReturned) {
  Tools::RegisterToolWindows();
  // The walk waits in the edit window's own loop while a window closes in there: the edit window
  // itself, or a notes window opened from it. What is queued runs in there after each click.
  struct Case {
    const char* name;
    bool notes;
  };
  const Case cases[] = {{"the edit window", false}, {"a notes window opened from it", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    select({0, 1});
    desktop->answerCustom(0);  // Edit
    desktop->answerCustom(1);  // Skip
    QPointer<QWidget> closed;
    std::unique_ptr<Testing::DeletionWatch> watch;
    desktop->inEditWindow = [&](LogEdit* e) {
      activate(e);
      closed = e;
      if (c.notes) {
        clickOnScreen(e->LogEdit_PushButton_QSO_Notes);
        closed = NotesWindow::ifOpen();
      }
      ASSERT_TRUE(closed);
      watch = std::make_unique<Testing::DeletionWatch>(closed);
      if (c.notes) clickOnScreen(NotesWindow::ifOpen()->PB_Close);
      clickOnScreen(e->LogEdit_PushButton_Cancel);
    };
    QTest::mouseClick(w->Main_PushButton_Edit_Row, Qt::LeftButton);
    ASSERT_TRUE(watch);
    watch->waiting = false;

    EXPECT_EQ(desktop->asked.size(), 2);
    EXPECT_EQ(watch->whileWaiting, 0);
    EXPECT_TRUE(closed);
    settle();
    EXPECT_FALSE(closed);
    EXPECT_EQ(watch->deleted, 1);
    EXPECT_FALSE(LogEdit::instance());
    EXPECT_FALSE(NotesWindow::ifOpen());
    EXPECT_FALSE(G_LogEdit_Window_Open);
    EXPECT_TRUE(G_Notes_Window_Open.isEmpty());
    desktop->asked.clear();
  }
}

TEST_F(WalkTest, EveryWayInOpensInTheDateSoATypedDateReplacesIt) {
  Entry::registerEntryWindow();
  // A date typed with the keys where the window opens: what the Date field then holds. The
  // window is cancelled.
  auto typeDate = [](LogEdit* e) -> QString {
    if (!e) return "no edit window";
    activate(e);
    if (QApplication::focusWidget() != e->LogEdit_TextField_Date) return "not in the Date";
    typeOnScreen(e, "2/6/2024");
    const QString shown = e->LogEdit_TextField_Date->text();
    clickOnScreen(e->LogEdit_PushButton_Cancel);
    return shown;
  };
  QString typed;
  struct Way {
    const char* name;
    std::function<void()> openAndType;
  };
  const Way ways[] = {
      {"a double-click on the main list", [&] { typed = typeDate(openByDoubleClick(3)); }},
      {"Edit Row(s) on one row",
       [&] {
         select({0});
         pressEditRows();
         typed = typeDate(LogEdit::instance());
       }},
      {"Edit Row(s) on two rows",
       [&] {
         select({0, 1});
         desktop->answerCustom(0);  // Edit
         desktop->answerCustom(1);  // Skip
         desktop->inEditWindow = [&](LogEdit* e) { typed = typeDate(e); };
         pressEditRows();
       }},
      {"a double-click on the entry window's earlier contacts",
       [&] {
         w->Main_PushButton_Start_Logging->click();
         LogEntry* entry = LogEntry::instance();
         ASSERT_TRUE(entry);
         activate(entry);
         clickOnScreen(entry->LogEntry_TextField_Call);
         typeOnScreen(entry, "W9XYZ\t");
         PreviousQsosList* list = entry->LogEntry_ListBox;
         ASSERT_GT(list->model()->rowCount(), 0);
         QWidget* vp = list->viewport();
         const QPoint p = list->visualRect(list->model()->index(0, 3)).center();
         QTest::mousePress(vp, Qt::LeftButton, {}, p);
         QTest::mouseRelease(vp, Qt::LeftButton, {}, p);
         QTest::mouseDClick(vp, Qt::LeftButton, {}, p);
         QTest::mouseRelease(vp, Qt::LeftButton, {}, p);
         settle();
         typed = typeDate(LogEdit::instance());
         entry->LogEntry_TextField_Call->clear();
         entry->close();
         settle();
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    typed.clear();
    way.openAndType();
    EXPECT_EQ(typed, "2/6/2024");
    EXPECT_FALSE(LogEdit::instance());
  }
}

// The walk on the real desktop: its questions are real message boxes, answered by clicks from a
// timer, and the edit and notes windows are driven as the user drives them.
class RealWalkTest : public WalkTest {
 protected:
  void SetUp() override {
    WalkTest::SetUp();
    Tools::RegisterToolWindows();
    Platform::setDesktop(&realDesktop);
  }
  LateActivationDesktop realDesktop;
};

TEST_F(RealWalkTest, NotesClosedInsideTheEditWindowLeaveTheNextQuestionStanding) {
  // Edit the first of two contacts, write a note in between and leave the edit window; the walk
  // then asks about the second contact, which is skipped.
  enum class NotesEnd { SaveAndClose, CloseBoxWithoutSaving };
  enum class EditEnd { SaveChanges, Cancel };
  struct Case {
    NotesEnd notesEnd;
    EditEnd editEnd;
    QByteArray noteKept;
  };
  const Case cases[] = {
      {NotesEnd::SaveAndClose, EditEnd::SaveChanges, "met at the hamfest"},
      {NotesEnd::SaveAndClose, EditEnd::Cancel, "met at the hamfest"},
      {NotesEnd::CloseBoxWithoutSaving, EditEnd::SaveChanges, ""},
      {NotesEnd::CloseBoxWithoutSaving, EditEnd::Cancel, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "notes end " << int(c.notesEnd) << ", edit end "
                                    << int(c.editEnd));
    const QString notesFile = Tools::NotesFolderPath() + "/W9XYZ.txt";
    QFile::remove(notesFile);
    select({0, 1});  // W9XYZ, then W9XYZ/M

    // What the user meets, in order; each is answered once it is the active modal window.
    enum Stage { AskFirst, EditWindow, Notes, ConfirmNotesClose, LeaveEdit, AskSecond, Done };
    Stage stage = AskFirst;
    QStringList questions, unexpected;
    const auto clickButton = [](QMessageBox* box, const QString& caption) {
      for (QAbstractButton* b : box->buttons())
        if (b->text() == caption) return QTest::mouseClick(b, Qt::LeftButton);
      ADD_FAILURE() << "no button " << caption.toStdString();
      box->reject();
    };
    const auto later = [](std::function<void()> act) { QTimer::singleShot(0, act); };
    Testing::ModalAnswerer answerer([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      auto* edit = qobject_cast<LogEdit*>(modal);
      auto* notes = qobject_cast<NotesWindow*>(modal);
      const bool asking = box && box->windowTitle() == "Multiple Record Edit Dialog";
      if (stage == AskFirst && asking) {
        questions << box->text();
        stage = EditWindow;
        later([=] { clickButton(box, "Edit"); });
      } else if (stage == EditWindow && edit && edit->isVisible()) {
        stage = Notes;
        later([=] { clickOnScreen(edit->LogEdit_PushButton_QSO_Notes); });
      } else if (stage == Notes && notes && notes->isVisible()) {
        const bool saving = c.notesEnd == NotesEnd::SaveAndClose;
        stage = saving ? LeaveEdit : ConfirmNotesClose;
        later([=] {
          clickOnScreen(notes->NotesTextArea);
          typeOnScreen(notes, "met at the hamfest");
          if (saving) clickOnScreen(notes->PB_Save_Close);
          else notes->windowHandle()->close();  // the title bar's close box
        });
      } else if (stage == ConfirmNotesClose && box &&
                 box->windowTitle() == "Confirm Notes Close") {
        stage = LeaveEdit;
        later([=] { clickButton(box, "Close without Saving"); });
      } else if (stage == LeaveEdit && edit && edit->isVisible()) {
        stage = AskSecond;
        QPushButton* button = c.editEnd == EditEnd::SaveChanges
                                  ? edit->LogEdit_PushButton_Save_Changes
                                  : edit->LogEdit_PushButton_Cancel;
        later([=] {
          // Only the click: what the closing queued runs when the walk goes on.
          QTest::mouseClick(button, Qt::LeftButton);
        });
      } else if (stage == AskSecond && asking) {
        questions << box->text();
        stage = Done;
        later([=] { clickButton(box, "Skip"); });
      } else if (box && !asking && stage != ConfirmNotesClose) {
        unexpected << box->text();
        later([=] { box->reject(); });
      }
    });
    pressEditRows();

    EXPECT_EQ(stage, Done);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[0].contains(" QSO with W9XYZ on ")) << questions[0].toStdString();
    EXPECT_TRUE(questions[1].contains(" QSO with W9XYZ/M on ")) << questions[1].toStdString();
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(" | ").toStdString();
    EXPECT_EQ(Testing::readFile(notesFile), c.noteKept);
    // The walk ended: nothing left open, flagged or modal.
    settle();
    EXPECT_FALSE(LogEdit::instance());
    EXPECT_FALSE(NotesWindow::ifOpen());
    EXPECT_FALSE(G_LogEdit_Window_Open);
    EXPECT_TRUE(G_Notes_Window_Open.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(EditTesting::storedRows(), 8);
  }
}
