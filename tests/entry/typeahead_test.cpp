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
const QString kBusy =
    QStringLiteral("\n\nThe log was busy. Nothing is lost: Log It logs ");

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
  // Another connection reads the log, or writes it: the box says the log was busy, and does not
  // guess which.
  struct Case {
    const char* holder;
    const char* step;  // the step of the store that the log refused
  };
  const Case cases[] = {{"a reader", "Commit"}, {"a writer", "Insert"}};
  QStringList calls = storedCalls();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holder);
    Testing::desktop().clear();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Globals::G_Log_DB_File.toUtf8().constData(), &other,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    const auto closeOther = qScopeGuard([&] { sqlite3_close(other); });
    const char* hold = QLatin1String(c.holder) == "a reader"
                           ? "BEGIN; SELECT COUNT(*) FROM Log_DB;"
                           : "BEGIN IMMEDIATE;";
    ASSERT_EQ(sqlite3_exec(other, hold, nullptr, nullptr, nullptr), SQLITE_OK);
    click(e->LogEntry_TextField_Call);
    type("k1key");
    press(Qt::Key_Tab);
    type("11");
    press(Qt::Key_Return);
    ASSERT_EQ(Testing::desktop().messages().size(), 1);
    EXPECT_EQ(Testing::desktop().lastMessage(),
              QStringLiteral("LogEntry.LogEntry_PushButton_Log_It.Action: Log DB ") + c.step +
                  " Error: database is locked\n\nNot in the log: K1KEY" + kBusy +
                  "it once the log is free.");
    EXPECT_EQ(e->LogEntry_TextField_Call->text(), "K1KEY");
    EXPECT_EQ(e->LogEntry_TextField_ZORVA->text(), "11");

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    press(Qt::Key_Return);
    calls << "K1KEY";
    EXPECT_EQ(storedCalls(), calls);
    EXPECT_EQ(e->LogEntry_TextField_Call->text(), "");
  }
}
