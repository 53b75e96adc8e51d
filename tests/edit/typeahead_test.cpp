// Keys the user types while "Save Changes" waits for a busy log (another reader holds it), and
// the box that then says the log refused the change: what was typed meanwhile lands in the edit
// window, which keeps the edits, as it would with no wait.

#include <QMessageBox>
#include <QPointer>

#include <sqlite3.h>

#include "edit_fixture.h"
#include "logstore/sqlite_util.h"
#include "platform/qtdesktop.h"
#include "support/modal_answerer.h"
#include "support/pseudo_terminal.h"
#include "support/queued_input.h"

TEST_F(EditTest, KeysTypedWhileABusyLogKeepsSaveChangesWaitingLandInTheWindowPastItsRefusal) {
  // The real desktop: the refusal is a message box with its own event loop, answered by OK.
  Platform::QtDesktop realDesktop;
  Platform::setDesktop(&realDesktop);
  const auto restore = qScopeGuard([] { Platform::setDesktop(&Testing::desktop()); });
  Testing::OkAnswerer okBoxes;
  const QStringList& boxes = okBoxes.texts;

  LogEdit* e = openByDoubleClick(0);
  ASSERT_TRUE(e);
  typeAndReturn(e->LogEdit_TextField_Name, "Annie");
  // The last field, where Shift+Tab from "Save Changes" goes.
  auto* last =
      qobject_cast<QLineEdit*>(e->LogEdit_PushButton_Save_Changes->previousInFocusChain());
  ASSERT_TRUE(last);
  const QString lastBefore = last->text();
  sqlite3_busy_timeout(LogStoreSql::handle(Globals::G_Log_DB.db()), 200);
  Testing::ReaderHolding reader(Globals::G_Log_DB_File);
  ASSERT_TRUE(reader.holding);

  // Return on the focused "Save Changes"; while it waits for the log, the user goes back to the
  // last field and types there.
  e->LogEdit_PushButton_Save_Changes->setFocus(Qt::TabFocusReason);
  Testing::queueKey(e, Qt::Key_Backtab, Qt::ShiftModifier);
  Testing::queueKeys(e, "late");
  QTest::keyClick(e->LogEdit_PushButton_Save_Changes, Qt::Key_Return);
  ASSERT_TRUE(Testing::WaitUntil(
      [&] {
        // A turn of the program's event loop, its deferred deletions included.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !boxes.isEmpty() && !QApplication::activeModalWidget() &&
               last->text().endsWith("late");
      },
      5000))
      << boxes.join("\n----\n").toStdString() << "\nlast field: " << last->text().toStdString()
      << " (was " << lastBefore.toStdString() << ")";
  EditTesting::settle();

  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith("LogEdit.LogEdit_PushButton_Save_Changes.Action: "));
  EXPECT_TRUE(boxes[0].contains("database is locked")) << boxes[0].toStdString();
  // The window keeps the edits and what was typed, with the focus where the keys took it.
  EXPECT_EQ(LogEdit::instance(), e);
  EXPECT_EQ(e->LogEdit_TextField_Name->text(), "Annie");
  EXPECT_EQ(e->focusWidget(), last);
  EXPECT_EQ(EditTesting::stored(0).size(), 1);
}
