// A close request from outside (the window manager's, as its title bar's close box sends it)
// that reaches a window while that window's own close is asking: the request is refused and the
// answer alone decides, for every window that asks before it closes. Run on the real desktop: its
// questions are real modal boxes, answered by clicks from a timer.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "app/commands_fixture.h"
#include "shell/shellhooks.h"
#include "edit/logedit.h"
#include "entry/logentry.h"
#include "options/programoptions.h"
#include "platform/qtdesktop.h"
#include "program/registration.h"
#include "settings/globals.h"
#include "support/modal_answerer.h"
#include "support/window_helpers.h"
#include "tools/noteswindow.h"

namespace {

using Testing::closeFromWindowManager;

void settle() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// A real click on `button`, as the user makes it.
void clickOn(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
}

QAbstractButton* buttonOf(QMessageBox* box, const QString& caption) {
  for (QAbstractButton* b : box->buttons())
    if (b->text().remove(u'&') == caption) return b;
  return nullptr;
}

class CloseRequestsTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    AppShell::registerWindows();
    Platform::setDesktop(&realDesktop);
  }
  void TearDown() override {
    closeQuietly();
    Platform::setDesktop(&Testing::desktop());
    CommandsTest::TearDown();
  }

  // Closes every window a case opened, without questions, and lets them be deleted.
  void closeQuietly() {
    Platform::setDesktop(&Testing::desktop());
    if (NotesWindow* n = NotesWindow::ifOpen()) {
      n->TextChanged = false;
      n->close();
    }
    if (LogEdit* e = LogEdit::instance()) e->close();
    if (LogEntry* e = LogEntry::instance()) {
      for (QLineEdit* f : e->findChildren<QLineEdit*>()) f->clear();
      e->close();
    }
    if (ProgramOptions* o = ProgramOptions::ifOpen()) o->closeFromOutside();
    Globals::G_Log_DB_Changed = false;
    Testing::settle();
    Testing::desktop().clear();
    Platform::setDesktop(&realDesktop);
  }

  // "Start Logging", the window active, a call typed.
  LogEntry* entryWithACall() {
    QTest::mouseClick(w->Main_PushButton_Start_Logging, Qt::LeftButton);
    LogEntry* e = LogEntry::instance();
    if (!e || !Testing::activate(e)) return nullptr;
    e->LogEntry_TextField_Call->setFocus();
    QTest::keyClicks(e->LogEntry_TextField_Call, "w1aw");
    settle();
    return e;
  }

  // The notes window of W1AW opened by `opener`, with unsaved text.
  static NotesWindow* notesWithText(const QString& opener) {
    Globals::G_Notes_Callsign = "W1AW";
    Globals::G_Notes_ZORVA = "";
    AppShell::windowHooks().showNotes(opener);
    NotesWindow* n = NotesWindow::ifOpen();
    if (!n) return nullptr;
    QTest::keyClicks(n->NotesTextArea, "met at the hamfest");
    return n;
  }

  Platform::QtDesktop realDesktop;
};

}  // namespace

TEST_F(CloseRequestsTest, ARequestFromOutsideWhileAWindowAsksAboutItsCloseIsRefused) {
  struct Case {
    const char* name;
    // Opens what the case needs and returns the windows that get a close request from outside
    // while the box is up.
    std::function<std::vector<QWidget*>()> prepare;
    // Starts the close; its box opens from in here.
    std::function<void(const std::vector<QWidget*>&)> start;
    const char* boxTitle;  // "" for the program's own title
    const char* answer;    // the button that keeps the window
    // What holds once the answer is given.
    std::function<void(const std::vector<QWidget*>&)> check;
  };
  const auto entryOpen = [this] {
    EXPECT_TRUE(Globals::G_LogEntry_Window_Open);
    LogEntry* e = LogEntry::instance();
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->LogEntry_TextField_Call->text(), "W1AW");
    // "Start Logging" brings this window to the front; New, Open and Quit wait for its close.
    QTest::mouseClick(w->Main_PushButton_Start_Logging, Qt::LeftButton);
    EXPECT_EQ(LogEntry::instance(), e);
    EXPECT_TRUE(Testing::activate(e));
    w->Event_EnableMenuItems();
    for (QAction* command : {w->FileNewLogFile(), w->FileOpenLogFile(), w->FileQuit()})
      EXPECT_FALSE(command->isEnabled()) << command->text().toStdString();
  };
  const auto notesOpen = [] {
    NotesWindow* n = NotesWindow::ifOpen();
    ASSERT_TRUE(n);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->NotesTextArea->toPlainText(), "met at the hamfest");
    EXPECT_FALSE(Globals::G_Notes_Window_Open.isEmpty());
  };
  const auto mainRunning = [this] {
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Globals::G_Log_DB.isSet());  // the shut-down did not run
  };
  const Case cases[] = {
      {"the entry window's Close button",
       [&] { return std::vector<QWidget*>{entryWithACall()}; },
       [](const auto& ws) { clickOn(static_cast<LogEntry*>(ws[0])->LogEntry_PushButton_Close); },
       "Confirm Log Entry Close", "Don't Close", [&](const auto&) { entryOpen(); }},
      {"the entry window's close box",
       [&] { return std::vector<QWidget*>{entryWithACall()}; },
       [](const auto& ws) { closeFromWindowManager(ws[0]); }, "Confirm Log Entry Close",
       "Don't Close", [&](const auto&) { entryOpen(); }},
      {"File > Quit closing the entry window",
       [&] {
         LogEntry* e = entryWithACall();
         Globals::G_Log_DB_Changed = true;
         return std::vector<QWidget*>{e, w};
       },
       [this](const auto&) { w->quitApplication(); }, "Confirm Log Entry Close", "Don't Close",
       [&](const auto&) {
         entryOpen();
         mainRunning();
       }},
      {"the notes window's Close button",
       [&] { return std::vector<QWidget*>{notesWithText("LogEntry")}; },
       [](const auto& ws) { clickOn(static_cast<NotesWindow*>(ws[0])->PB_Close); },
       "Confirm Notes Close", "Cancel", [&](const auto&) { notesOpen(); }},
      {"the notes window's close box",
       [&] { return std::vector<QWidget*>{notesWithText("LogEntry")}; },
       [](const auto& ws) { closeFromWindowManager(ws[0]); }, "Confirm Notes Close", "Cancel",
       [&](const auto&) { notesOpen(); }},
      {"File > Quit with unsaved notes",
       [&] { return std::vector<QWidget*>{w, notesWithText("LogEdit")}; },
       [this](const auto&) { w->quitApplication(); }, "Confirm Notes Close", "Cancel",
       [&](const auto&) {
         notesOpen();
         mainRunning();
       }},
      {"the main window's close box with unsaved notes",
       [&] { return std::vector<QWidget*>{w, notesWithText("LogEdit")}; },
       [](const auto& ws) { closeFromWindowManager(ws[0]); }, "Confirm Notes Close", "Cancel",
       [&](const auto&) {
         notesOpen();
         mainRunning();
       }},
      {"the main window's close box while logging",
       [&] { return entryWithACall() ? std::vector<QWidget*>{w} : std::vector<QWidget*>{}; },
       [](const auto& ws) { closeFromWindowManager(ws[0]); }, "", "OK",
       [&](const auto&) {
         entryOpen();
         mainRunning();
       }},
      {"the edit window's Cancel while its notes are open",
       [&] {
         select({0});
         QTest::mouseClick(w->Main_PushButton_Edit_Row, Qt::LeftButton);
         settle();
         LogEdit* e = LogEdit::instance();
         if (!e) return std::vector<QWidget*>{};
         clickOn(e->LogEdit_PushButton_QSO_Notes);
         settle();
         return std::vector<QWidget*>{e};
       },
       [](const auto& ws) { clickOn(static_cast<LogEdit*>(ws[0])->LogEdit_PushButton_Cancel); },
       "", "OK",
       [](const auto& ws) {
         EXPECT_EQ(LogEdit::instance(), ws[0]);
         EXPECT_TRUE(ws[0]->isVisible());
         EXPECT_TRUE(Globals::G_LogEdit_Window_Open);
         EXPECT_EQ(Globals::G_Notes_Window_Open, "LogEdit");
       }},
      {"the options' close box while a field's value is refused",
       [&] {
         AppShell::windowHooks().showProgramOptions();
         ProgramOptions* o = ProgramOptions::ifOpen();
         if (!o || !Testing::activate(o)) return std::vector<QWidget*>{};
         o->ProgramOptions_TextField_MaxRecent->setFocus();
         o->ProgramOptions_TextField_MaxRecent->setText("99");
         return std::vector<QWidget*>{o};
       },
       [](const auto& ws) { closeFromWindowManager(ws[0]); }, "", "OK",
       [](const auto&) {
         // The close had been decided before the box: it goes on, once.
         EXPECT_FALSE(ProgramOptions::ifOpen());
         EXPECT_FALSE(Globals::G_Program_Options_Window_Open);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<QWidget*> windows = c.prepare();
    ASSERT_FALSE(windows.empty());
    std::vector<QPointer<QWidget>> watched(windows.begin(), windows.end());
    for (QWidget* window : windows) ASSERT_TRUE(window && window->isVisible());

    QString title = "not shown";
    QStringList accepted, hidden;
    bool answered = false;
    Testing::ModalAnswerer answerer([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box || answered) return;
      answered = true;
      title = box->windowTitle();
      QTimer::singleShot(0, [&, box] {
        // While the box waits for its answer, the window manager asks each window to close.
        for (const QPointer<QWidget>& window : watched) {
          if (!window) continue;
          if (closeFromWindowManager(window)) accepted << window->objectName();
          if (!window || !window->isVisible()) hidden << window->objectName();
        }
        QAbstractButton* keep = buttonOf(box, c.answer);
        if (!keep) {
          ADD_FAILURE() << "no button " << c.answer;
          box->reject();
          return;
        }
        clickOn(keep);
      });
    });
    c.start(windows);
    settle();

    EXPECT_TRUE(answered);
    EXPECT_EQ(title, *c.boxTitle ? QString(c.boxTitle) : QApplication::applicationName());
    EXPECT_TRUE(accepted.isEmpty()) << accepted.join(", ").toStdString();
    EXPECT_TRUE(hidden.isEmpty()) << hidden.join(", ").toStdString();
    c.check(windows);

    // Every window closes as usual afterwards, and the main window's commands follow.
    closeQuietly();
    EXPECT_FALSE(Globals::G_LogEntry_Window_Open);
    EXPECT_TRUE(Globals::G_Notes_Window_Open.isEmpty());
    EXPECT_FALSE(Globals::G_LogEdit_Window_Open);
    EXPECT_FALSE(Globals::G_Program_Options_Window_Open);
    ASSERT_TRUE(window);
    w->Event_EnableMenuItems();
    for (QAction* command : {w->FileNewLogFile(), w->FileOpenLogFile(), w->FileQuit()})
      EXPECT_TRUE(command->isEnabled()) << command->text().toStdString();
  }
}
