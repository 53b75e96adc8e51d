// The main window's commands while a backup copy is under way into a Backups folder whose disk
// does not answer (a USB stick pulled, a network share gone): none waits on it without a bound.

#include <QDir>
#include <QFileInfo>

#include <chrono>

#include "commands_fixture.h"
#include "logstore/backupworker.h"
#include "logstore/logdbgateway.h"
#include "support/held_folder.h"

using namespace CommandsTesting;
using namespace std::chrono_literals;

namespace {

class HeldBackupFolder : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    backups = folder + "/Backups";
    before = backupEntries();
    held = std::make_unique<Testing::HeldFolder>(backups);
  }
  void TearDown() override {
    held.reset();
    Globals::WaitForBackup();
    Globals::Backup::SetLimits({});
    CommandsTest::TearDown();
  }

  QStringList backupEntries() const {
    return QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                   QDir::Name);
  }

  // Logs a contact through the log store, which asks for a copy that the folder then holds.
  void startHeldCopy() {
    LogDbGateway::Contact c;
    c.key = Globals::G_Log_DB_DB_Key++;
    c[LogDbGateway::Col::CALL] = "K2BBB";
    c[LogDbGateway::Col::QSO_DATE] = "20261215";
    c[LogDbGateway::Col::TIME_ON] = "131500";
    const LogDbGateway::WriteResult stored = LogDbGateway::insertContact(c);
    ASSERT_TRUE(stored.ok()) << stored.error.toStdString();
    Globals::G_Log_DB_Changed = true;
    ASSERT_TRUE(held->waitUntilHolding());
  }

  QString backups;
  QStringList before;
  std::unique_ptr<Testing::HeldFolder> held;
};

}  // namespace

TEST_F(HeldBackupFolder, OpenTakesTheNextLogWhileTheCopyIsHeld) {
  startHeldCopy();
  const QString other = folder + "/other.adi";
  writeFile(other, kMerge);
  Testing::desktop().answerOpenFile(other);
  w->FileOpenLogFile_Action();
  EXPECT_TRUE(held->holding()) << "Open waited for the Backups folder";
  EXPECT_EQ(Globals::G_Log_File_Name, other);
  EXPECT_EQ(column(w, 5), QStringList({"W1AW", "VE3XY"}));
  // The changed log was saved first, the contact logged in it included.
  EXPECT_TRUE(readFile(logFile).contains("<CALL:5>K2BBB"));
}

// The end waits for the copy a few seconds at most, gives it up and says so once; the copy then
// leaves nothing of itself in the folder.
TEST_F(HeldBackupFolder, QuitWaitsOnlyItsTimeAndSaysOnceThatTheCopyWasGivenUp) {
  Globals::Backup::SetLimits({60s, 300ms});
  startHeldCopy();
  const QString workingDb = Globals::G_Log_DB_File;
  w->close();
  EXPECT_TRUE(held->holding()) << "the program's end waited for the Backups folder";
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{Globals::Backup::GivenUpText(backups, 300ms)});
  // A clean end: the log saved, the working database gone.
  EXPECT_TRUE(readFile(logFile).contains("<CALL:5>K2BBB"));
  EXPECT_FALSE(QFileInfo::exists(workingDb));

  held->release();
  Globals::WaitForBackup();
  EXPECT_EQ(backupEntries(), before);
  EXPECT_EQ(Testing::desktop().messages().size(), 1);
}

// A Backups folder that stops answering altogether (a share gone away): Recover From Backup looks
// at it a few moments at most, says once that it does not answer, and opens its file dialog in
// the data folder; the next time it does not wait on it again.
TEST_F(HeldBackupFolder, RecoverFromBackupDoesNotWaitOnAFolderThatDoesNotAnswer) {
  held.reset();
  Globals::Backup::SetLimits({60s, 5s, 10s, 300ms});
  held = std::make_unique<Testing::HeldFolder>(backups, 20s,
                                               Testing::HeldFolder::Fault::NoAnswer);
  for (int time = 0; time < 2; ++time) {
    SCOPED_TRACE(time);
    Testing::desktop().answerOpenFile({});  // Cancel
    w->ToolsRecoverFromBackup_Action();
    EXPECT_TRUE(held->holding()) << "Recover From Backup waited for the Backups folder";
    const auto dialogs = Testing::desktop().ofKind(Testing::Shown::OpenFile);
    ASSERT_EQ(dialogs.size(), time + 1);
    EXPECT_EQ(dialogs.back().file.folder, folder);
  }
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{Globals::Backup::NoAnswerText(backups, 300ms)});
  EXPECT_EQ(Globals::G_Log_File_Name, logFile);
}
