// The Qt desktop itself: its message box and save dialog shown for real, looked at and answered
// from a timer while they wait for the user.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

#include "platform/qtdesktop.h"
#include "support/fake_desktop.h"
#include "support/modal_answerer.h"
#include "support/queued_input.h"
#include "support/window_helpers.h"

namespace {

using Testing::ModalAnswerer;

// A global rectangle of `w`.
QRect onScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// The window a box stands over (its transient parent), or nullptr.
QWindow* standsOver(const QWidget* box) {
  return box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
}

}  // namespace

TEST(QtDesktop, AMessageTallerThanTheScreenKeepsItsButtonOnItAndSaysWhereTheRestIs) {
  const int errorCount = 3000;
  QString errors = QStringLiteral("Errors were found that must be fixed before submitting to Scorepost: \n");
  for (int i = 0; i < errorCount; ++i)
    errors += QStringLiteral(" * Member Number is missing from QSO with W1AW at 01:30:45 on 40M\n\n");
  const QString oneLongLine = QStringLiteral("W1AW ").repeated(40000);
  const QString shortText = QStringLiteral("File Export Complete");

  for (const QString& text : {errors, oneLongLine, shortText}) {
    SCOPED_TRACE(text.size());
    QString shownText, details;
    QRect screen, box, ok, boxWithDetails;
    ModalAnswerer answerer([&](QWidget* modal) {
      auto* b = qobject_cast<QMessageBox*>(modal);
      if (!b) return;
      screen = b->screen()->availableGeometry();
      box = b->frameGeometry();
      shownText = b->text();
      details = b->detailedText();
      ok = onScreen(b->button(QMessageBox::Ok));
      // Opened, the details stay within the screen as well.
      for (QAbstractButton* button : b->buttons())
        if (b->buttonRole(button) == QMessageBox::ActionRole) {
          QTest::mouseClick(button, Qt::LeftButton);
          boxWithDetails = b->frameGeometry();
        }
      QTest::mouseClick(b->button(QMessageBox::Ok), Qt::LeftButton);
    });
    Platform::QtDesktop().message(text, Platform::Icon::Warning, {});

    EXPECT_LE(box.height(), screen.height());
    EXPECT_TRUE(screen.contains(ok)) << ok.y() << " of " << screen.height();
    if (text == shortText) {
      EXPECT_EQ(shownText, shortText);
      EXPECT_TRUE(details.isEmpty());
      continue;
    }
    // The whole text in the scrollable part, and the box says so below what it shows.
    EXPECT_EQ(details, text);
    EXPECT_LE(boxWithDetails.height(), screen.height());
    const qsizetype cut = shownText.lastIndexOf(QStringLiteral("\n\n"));
    ASSERT_GT(cut, 0) << shownText.right(200).toStdString();
    const QString head = shownText.left(cut), rest = shownText.mid(cut + 2);
    if (text == errors) {
      // A screenful from the start, then how many of the errors are not shown.
      EXPECT_TRUE(text.startsWith(head));
      const qsizetype shownErrors = head.count(QStringLiteral(" * "));
      EXPECT_GT(shownErrors, 3);
      EXPECT_EQ(rest.toStdString(), QStringLiteral("... and %1 more lines: see Show Details.")
                                        .arg(QLocale().toString(errorCount - shownErrors))
                                        .toStdString());
    } else {
      // One line too long to show whole: its start, cut short.
      EXPECT_TRUE(text.startsWith(head.chopped(1)));
      EXPECT_LT(head.size(), text.size());
      EXPECT_EQ(rest.toStdString(), "... the whole text is in Show Details.");
    }
  }
}

TEST(QtDesktop, ASaveDialogTakesATypedNameWholeAndEndsANameWithoutAnEndingWithItsSuffix) {
  const QString folder = Testing::homeDir();
  struct Case {
    const char* typed;
    const char* suffix;  // the dialog's default suffix
    bool exists;  // the chosen file is there already: replacing it is asked and answered Yes
    QString chosen;
  };
  const Case cases[] = {
      {"my\"log.adi", "adi", false, folder + "/my\"log.adi"},
      {"\"a.adi\" \"b.adi\"", "adi", false, folder + "/\"a.adi\" \"b.adi\""},
      {"old\"log.adi", "adi", true, folder + "/old\"log.adi"},
      {"plain.adi", "adi", false, folder + "/plain.adi"},
      // A name without an ending gets the suffix, and the question is about that name.
      {"sprint", "adi", false, folder + "/sprint.adi"},
      {"oldsprint", "adi", true, folder + "/oldsprint.adi"},
      {"notes", "adi", false, folder + "/notes.adi"},  // "notes" itself is there
      {"my\"sprint", "adi", false, folder + "/my\"sprint.adi"},
      // Another ending is kept as typed; a dialog without a suffix keeps every name.
      {"sprint.txt", "adi", false, folder + "/sprint.txt"},
      {"sprint", "", false, folder + "/sprint"},
  };
  // Files that the quote-split names would point at.
  for (const char* name : {"log.adi", "a.adi", "b.adi", "notes"}) {
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    if (c.exists) {
      QFile f(c.chosen);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList questions;
    bool typed = false;
    ModalAnswerer answerer([&](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        questions << box->text();
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        return;
      }
      auto* edit = modal->findChild<QLineEdit*>("fileNameEdit");
      if (typed || !edit || !modal->isVisible()) return;
      typed = true;
      // Typed outside this timer's call: what Return opens (a question) waits in there.
      QTimer::singleShot(0, edit, [edit, text = QString::fromUtf8(c.typed)] {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
      });
    });
    Platform::FileDialog d;
    d.title = QStringLiteral("Save Log As");
    d.filter = QStringLiteral("ADIF (*.adi)");
    d.folder = folder;
    d.suggestedName = QStringLiteral("log.adi");
    d.defaultSuffix = QString::fromUtf8(c.suffix);
    EXPECT_EQ(Platform::QtDesktop().saveFile(d).toStdString(), c.chosen.toStdString());
    ASSERT_EQ(questions.size(), c.exists ? 1 : 0) << questions.join("|").toStdString();
    if (c.exists)
      EXPECT_TRUE(questions[0].startsWith(QFileInfo(c.chosen).fileName() + " already exists."))
          << questions[0].toStdString();
  }
}

namespace {

// Runs `act` once the answering timer's call has returned, so that a modal box it opens or
// closes does not wait inside that call.
void later(std::function<void()> act) { QTimer::singleShot(0, std::move(act)); }

}  // namespace

TEST(QtDesktop, ABoxStandsOverTheNearestWindowThatIsShownAndNotClosing) {
  // An owner window and a window standing over it, the second one active.
  enum class State { Shown, HiddenYetActive, Closing, BothClosing };
  struct Case {
    State state;
    const char* expected;  // "window", "owner" or "none"
  };
  const Case cases[] = {
      {State::Shown, "window"},
      {State::HiddenYetActive, "owner"},
      {State::Closing, "owner"},
      {State::BothClosing, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.state));
    QWidget owner;
    owner.setGeometry(40, 40, 640, 480);
    auto* window = new QWidget(&owner, Qt::Window);
    window->setGeometry(200, 150, 400, 300);
    owner.show();
    ASSERT_TRUE(Testing::activate(window));
    if (c.state == State::HiddenYetActive) {
      // A window that has closed and waits to be deleted, which the desktop still names active.
      window->hide();
      Testing::activateAtOnce(window);
      ASSERT_EQ(QApplication::activeWindow(), window);
    }
    if (c.state == State::Closing || c.state == State::BothClosing) Platform::markClosing(window);
    if (c.state == State::BothClosing) Platform::markClosing(&owner);

    std::string over = "not shown";
    bool child = true, modal = false, centred = false;
    ModalAnswerer answerer([&](QWidget* box) {
      const QWindow* p = standsOver(box);
      over = p == window->windowHandle() ? "window"
             : p == owner.windowHandle() ? "owner"
             : p                         ? "another"
                                         : "none";
      // Not a child of any window, yet modal and in the middle of the window it stands over.
      child = box->parentWidget() != nullptr;
      modal = box->isModal() && QApplication::activeModalWidget() == box;
      centred = p && QRect(p->position(), p->size()).contains(box->frameGeometry().center());
      later([box] { QTest::keyClick(box, Qt::Key_Escape); });
    });
    Platform::QtDesktop().message("Log saved.", Platform::Icon::Information, {});
    EXPECT_EQ(over, c.expected);
    EXPECT_FALSE(child);
    EXPECT_TRUE(modal);
    if (std::string(c.expected) != "none") EXPECT_TRUE(centred);
  }
}

TEST(QtDesktop, AWindowThatGoesWhileItsBoxIsOpenNeverTakesTheBoxAlong) {
  // Each box and dialog of the desktop, with what it gives when it is dismissed.
  struct Call {
    const char* name;
    std::function<QString()> run;
    QString dismissed;
  };
  Platform::QtDesktop desktop;
  const Call calls[] = {
      {"message", [&] { desktop.message("Log saved.", Platform::Icon::None, {}); return QString(); },
       ""},
      {"question",
       [&] {
         Platform::Question q;
         q.text = "Replace the log?";
         return QString(desktop.question(q) == Platform::Answer::Yes ? "Yes" : "No");
       },
       "No"},
      {"custom",
       [&] {
         Platform::CustomDialog d;
         d.message = "Edit Row 00001 ?";
         d.buttons = {"Edit", "Skip", "Quit Editing"};
         d.cancelButton = 2;
         return QString::number(desktop.custom(d));
       },
       "2"},
      {"open file",
       [&] {
         Platform::FileDialog d;
         d.folder = Testing::homeDir();
         return desktop.openFile(d);
       },
       ""},
      {"save file",
       [&] {
         Platform::FileDialog d;
         d.folder = Testing::homeDir();
         d.suggestedName = "log.adi";
         return desktop.saveFile(d);
       },
       ""},
  };
  // The window closes (and is deleted once it may be), or it is deleted outright.
  for (const bool deletedOutright : {false, true}) {
    for (const Call& call : calls) {
      SCOPED_TRACE(testing::Message() << call.name << (deletedOutright ? ", deleted" : ", closed"));
      QPointer<QWidget> window = new QWidget;
      window->setAttribute(Qt::WA_DeleteOnClose);
      ASSERT_TRUE(Testing::activate(window));

      QPointer<QWidget> box;
      bool overTheWindow = false, openAfterTheWindowWent = false;
      ModalAnswerer answerer([&](QWidget* modal) {
        if (!box) {
          box = modal;
          overTheWindow = standsOver(modal) == window->windowHandle();
          later([&] {
            if (deletedOutright) delete window.data();
            else window->close();
          });
        } else if (modal == box && !openAfterTheWindowWent) {
          // The user answers the box that is still there.
          openAfterTheWindowWent = true;
          later([modal] { QTest::keyClick(modal, Qt::Key_Escape); });
        }
      });
      EXPECT_EQ(call.run().toStdString(), call.dismissed.toStdString());
      EXPECT_TRUE(overTheWindow);
      EXPECT_FALSE(box);
      Testing::settle();
      EXPECT_FALSE(window);
      // The box waits for its answer whatever happened to its window.
      EXPECT_TRUE(openAfterTheWindowWent);
    }
  }
}

TEST(QtDesktop, InputMadeBeforeABoxAppearsActsAfterTheCodeThatShowedItInTheOrderItCame) {
  // A field, and a record of what reaches it.
  QWidget window;
  auto* field = new QLineEdit(&window);
  field->setGeometry(10, 10, 200, 25);
  QStringList happened;
  QObject::connect(field, &QLineEdit::textEdited, [&](const QString& t) { happened << t; });
  QObject::connect(field, &QLineEdit::returnPressed, [&] { happened << QStringLiteral("Return"); });
  ASSERT_TRUE(Testing::activate(&window));
  field->setFocus();

  // Typed while the program was busy.
  Testing::queueKeys(&window, QStringLiteral("abc"));
  Testing::queueKey(&window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));

  // The busy code then shows a box, answered with its OK, and goes on.
  QStringList boxes;
  ModalAnswerer answerer([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box || boxes.contains(box->text())) return;
    boxes << box->text();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  Platform::QtDesktop realDesktop;
  Platform::setDesktop(&realDesktop);
  const auto restore = qScopeGuard([] { Platform::setDesktop(&Testing::desktop()); });
  Platform::message(QStringLiteral("Not stored"), Platform::Icon::Warning);
  EXPECT_EQ(boxes, QStringList{"Not stored"});
  EXPECT_TRUE(happened.isEmpty()) << happened.join(" ").toStdString();
  field->setText(QStringLiteral("next: "));
  happened << QStringLiteral("went on");

  // Once the event loop turns again, the input acts where it was meant, as it came.
  Testing::settle();
  EXPECT_EQ(happened, QStringList({"went on", "next: a", "next: ab", "next: abc", "Return"}));
}

// The notice of a wait stands over the window in front, as a window of its own that neither
// blocks that window nor takes its focus, shows its text, and goes when the wait ends.
TEST(QtDesktop, ANoticeStandsOverTheWindowWithoutBlockingItOrTakingItsFocus) {
  QWidget window;
  auto* field = new QLineEdit(&window);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  field->setFocus();
  ASSERT_TRUE(field->hasFocus());

  Platform::QtDesktop desktop;
  desktop.showNotice("Waiting for Another Save", "The file is being saved by another copy.");
  QPointer<QWidget> notice;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->windowTitle() == "Waiting for Another Save") notice = top;
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->windowModality(), Qt::NonModal);
  EXPECT_EQ(standsOver(notice), window.windowHandle());
  EXPECT_FALSE(QApplication::activeModalWidget());
  QStringList texts;
  for (const QLabel* label : notice->findChildren<QLabel*>()) texts << label->text();
  EXPECT_EQ(texts, QStringList{"The file is being saved by another copy."});
  // Asked of the desktop not to take the focus (the offscreen platform activates every window
  // it shows regardless); the field stays the one its window types into.
  EXPECT_TRUE(notice->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(notice->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  QTest::qWait(50);
  EXPECT_EQ(window.focusWidget(), field);
  Testing::queueKeys(field, "w1aw");
  QTRY_COMPARE(field->text(), QString("w1aw"));

  desktop.endNotice();
  EXPECT_TRUE(!notice || !notice->isVisible());
  QTRY_VERIFY(!notice);
}
