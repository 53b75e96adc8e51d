// Log It while a backup copy is under way into a Backups folder whose disk does not answer (a USB
// stick, a network share): every contact is stored at once, as with no copy.

#include "entry_fixture.h"
#include "logstore/backupworker.h"
#include "support/held_folder.h"

namespace {

class LogItWithBackupsHeld : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    if (HasFatalFailure()) return;
    held = std::make_unique<Testing::HeldFolder>(folder + "/Backups");
    typeFrequency("7040");
  }
  void TearDown() override {
    held.reset();
    Globals::WaitForBackup();
    EntryTest::TearDown();
  }
  // `call`, Tab, its member number and Return, typed from the call field.
  void logContact(const QString& call, const QString& number) {
    click(e->LogEntry_TextField_Call);
    type(call);
    press(Qt::Key_Tab);
    type(number);
    press(Qt::Key_Return);
  }
  static QStringList storedCalls() {
    QStringList calls;
    for (const LogDbGateway::Contact& c : stored()) calls << c[LogDbGateway::Col::CALL];
    return calls;
  }

  std::unique_ptr<Testing::HeldFolder> held;
};

}  // namespace

TEST_F(LogItWithBackupsHeld, EveryContactIsStoredAtOnceWhileTheFolderHoldsTheCopy) {
  logContact("k2aaa", "111");  // its store asks for the copy that the folder holds
  ASSERT_TRUE(held->waitUntilHolding());
  logContact("k2bbb", "222");
  logContact("k2ccc", "333");
  EXPECT_TRUE(held->holding()) << "Log It waited for the Backups folder";
  EXPECT_TRUE(Testing::desktop().messages().isEmpty()) << Testing::desktop().lastMessage().toStdString();
  EXPECT_EQ(storedCalls(), QStringList({"K2BB", "W1AW", "K2AAA", "K2BBB", "K2CCC"}));
  EXPECT_EQ(w->logModel->rowCount(), 5);
}
