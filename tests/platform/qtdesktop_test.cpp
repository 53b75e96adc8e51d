// The Qt desktop itself: its message box and save dialog shown for real, looked at and answered
// from a timer while they wait for the user.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "platform/qtdesktop.h"
#include "support/fake_desktop.h"

namespace {

// While it lives, calls `step` with the active modal window every 20 ms. After five seconds it
// closes what is still open, so that no test waits on a dialog.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(std::function<void(QWidget*)> step) {
    QObject::connect(&timer_, &QTimer::timeout, [this, step] {
      QWidget* modal = QApplication::activeModalWidget();
      if (++ticks_ > 250) {
        ADD_FAILURE() << "a dialog was left open";
        timer_.stop();
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
      } else if (modal) {
        step(modal);
      }
    });
    timer_.start(20);
  }

 private:
  QTimer timer_;
  int ticks_ = 0;
};

// A global rectangle of `w`.
QRect onScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

}  // namespace

TEST(QtDesktop, AMessageTallerThanTheScreenKeepsItsButtonOnItAndTheWholeTextInItsDetails) {
  QString errors = QStringLiteral("Errors were found that must be fixed before submitting to Scorepost: \n");
  for (int i = 0; i < 3000; ++i)
    errors += QStringLiteral(" * Member Number is missing from QSO with W1AW at 01:30:45 on 40M\n\n");
  const QString shortText = QStringLiteral("File Export Complete");

  for (const QString& text : {errors, shortText}) {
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
    } else {
      // A screenful from the start, and the whole list in the scrollable part.
      EXPECT_TRUE(text.startsWith(shownText));
      EXPECT_GT(shownText.count(QStringLiteral(" * ")), 3);
      EXPECT_EQ(details, text);
      EXPECT_LE(boxWithDetails.height(), screen.height());
    }
  }
}

TEST(QtDesktop, ASaveDialogTakesATypedNameWithAQuoteWhole) {
  const QString folder = Testing::homeDir();
  struct Case {
    const char* typed;
    bool exists;  // the named file is there already: replacing it is asked and answered Yes
    QString chosen;
  };
  const Case cases[] = {
      {"my\"log.adi", false, folder + "/my\"log.adi"},
      {"\"a.adi\" \"b.adi\"", false, folder + "/\"a.adi\" \"b.adi\""},
      {"old\"log.adi", true, folder + "/old\"log.adi"},
      {"plain.adi", false, folder + "/plain.adi"},
  };
  // Files that the quote-split names would point at.
  for (const char* name : {"log.adi", "a.adi", "b.adi"}) {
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
    EXPECT_EQ(Platform::QtDesktop().saveFile(d), c.chosen);
    EXPECT_EQ(questions.size(), c.exists ? 1 : 0) << questions.join("|").toStdString();
    if (c.exists) EXPECT_TRUE(questions[0].startsWith("old\"log.adi already exists."));
  }
}
