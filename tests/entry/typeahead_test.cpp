// Keys the operator types while Log It waits for a busy log (another reader holds it), and the
// box that then says the log refused the contact: what was typed meanwhile lands as it would
// with no wait, a Return among it logs its contact behind the refused one, and the box names a
// cause the operator can act on.

#include <QMessageBox>
#include <QPointer>

#include <sqlite3.h>

#include "entry_fixture.h"
#include "logstore/sqlite_util.h"
#include "platform/qtdesktop.h"
#include "support/modal_answerer.h"
#include "support/queued_input.h"

namespace {

using Col = LogDbGateway::Col;

const QString kCommitError =
    QStringLiteral("LogEntry.LogEntry_PushButton_Log_It.Action: Log DB Commit Error: ");
const QString kBusy = QStringLiteral(
    "\n\nThe log was busy: another program, or this program's own backup copy, was reading "
    "it. Nothing is lost: Log It logs ");

// The entry window with a typed frequency and no roster fill; each store waits a short busy time
// before the log refuses it.
class TypedAhead : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    if (HasFatalFailure()) return;
    typeFrequency("7040");
    e->LogEntry_CheckBox_AutoFill->setChecked(false);
    sqlite3_busy_timeout(LogStoreSql::handle(Globals::G_Log_DB.db()), 200);
  }

  static QStringList storedCalls() {
    QStringList calls;
    for (const LogDbGateway::Contact& c : stored()) calls << c[Col::CALL];
    return calls;
  }
};

}  // namespace

TEST_F(TypedAhead, KeysTypedWhileTheLogKeepsLogItWaitingLandInTheNextFormAndLogBehindTheRefused) {
  // The real desktop: each refusal is a message box with its own event loop, answered by OK.
  Platform::QtDesktop realDesktop;
  Platform::setDesktop(&realDesktop);
  const auto restore = qScopeGuard([] { Platform::setDesktop(&Testing::desktop()); });
  Testing::OkAnswerer okBoxes;
  const QStringList& boxes = okBoxes.texts;

  Testing::ReaderHolding reader(Globals::G_Log_DB_File);
  ASSERT_TRUE(reader.holding);
  click(e->LogEntry_TextField_Call);
  type("k1key");
  press(Qt::Key_Tab);
  type("11");
  // While the Return that logs it waits for the log, the operator types the next contact, logs
  // it with Return and begins a third.
  Testing::queueKeys(e, "k2hb");
  Testing::queueKey(e, Qt::Key_Tab, Qt::NoModifier, "\t");
  Testing::queueKeys(e, "22");
  Testing::queueKey(e, Qt::Key_Return, Qt::NoModifier, "\r");
  Testing::queueKeys(e, "k3hb");
  QTest::keyClick(focused(), Qt::Key_Return);
  ASSERT_TRUE(Testing::WaitUntil(
      [&] {
        // A turn of the program's event loop, its deferred deletions included.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return boxes.size() >= 2 && !QApplication::activeModalWidget() &&
               e->LogEntry_TextField_Call->text() == "K3HB";
      },
      10000))
      << boxes.join("\n----\n").toStdString() << "\ncall: "
      << e->LogEntry_TextField_Call->text().toStdString();
  settle();

  // Each refusal said once, naming what is not in the log and why; the second contact held behind
  // the first, and the third being typed in the form.
  ASSERT_EQ(boxes.size(), 2) << boxes.join("\n----\n").toStdString();
  EXPECT_TRUE(boxes[0].startsWith(kCommitError +
                                  "database is locked\n\nNot in the log: K1KEY\nThis window keeps "
                                  "them in the order logged"))
      << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].endsWith(kBusy + "it once the log is free.")) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[1].startsWith(kCommitError + "database is locked\n\nNot in the log: K1KEY, "
                                                 "K2HB\n"))
      << boxes[1].toStdString();
  EXPECT_TRUE(boxes[1].endsWith(kBusy + "them once the log is free.")) << boxes[1].toStdString();
  EXPECT_EQ(storedCalls(), QStringList({"K2BB", "W1AW"}));
  EXPECT_EQ(e->LogEntry_TextField_ZORVA->text(), "");
  EXPECT_EQ(e->focusWidget(), e->LogEntry_TextField_Call);
  EXPECT_TRUE(e->LogEntry_PushButton_Log_It->toolTip().endsWith("K1KEY, K2HB"));

  // The log free again, the third contact's Return logs all three in the order logged.
  reader.release();
  press(Qt::Key_Return);
  const QList<LogDbGateway::Contact> rows = stored();
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[2][Col::CALL], "K1KEY");
  EXPECT_EQ(rows[2][Col::ZORVA], "11");
  EXPECT_EQ(rows[3][Col::CALL], "K2HB");
  EXPECT_EQ(rows[3][Col::ZORVA], "22");
  EXPECT_EQ(rows[4][Col::CALL], "K3HB");
  EXPECT_EQ(rows[4][Col::ZORVA], "");
  EXPECT_EQ(boxes.size(), 2);
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "");
}

TEST_F(TypedAhead, WithNothingTypedMeanwhileTheRefusedContactStaysInTheFormAndTheBoxSaysWhy) {
  Testing::ReaderHolding reader(Globals::G_Log_DB_File);
  ASSERT_TRUE(reader.holding);
  click(e->LogEntry_TextField_Call);
  type("k1key");
  press(Qt::Key_Tab);
  type("11");
  press(Qt::Key_Return);
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_EQ(Testing::desktop().lastMessage(),
            kCommitError + "database is locked\n\nNot in the log: K1KEY" + kBusy +
                "it once the log is free.");
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "K1KEY");
  EXPECT_EQ(e->LogEntry_TextField_ZORVA->text(), "11");

  reader.release();
  press(Qt::Key_Return);
  EXPECT_EQ(storedCalls(), QStringList({"K2BB", "W1AW", "K1KEY"}));
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "");
}
