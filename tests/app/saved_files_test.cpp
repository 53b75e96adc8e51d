// Saves of the log as the user meets them: a log whose name is as long as the file system takes,
// a kept original as private as the file it copies, and a full disk that leaves nothing of the
// save behind while its message is up.

#include <QDir>
#include <QPushButton>
#include <QTest>

#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "commands_fixture.h"
#include "safesave/diskflush.h"
#include "support/disk_full.h"
#include "support/open_file.h"

using namespace CommandsTesting;

namespace {

mode_t permissionsOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

QStringList temporariesIn(const QString& folder) {
  return QDir(folder).entryList({"*.zorva-save-*"}, QDir::Files | QDir::Hidden);
}

// A desktop that also notes, as each message is shown, the temporary files in one folder.
class WatchingDesktop : public Testing::FakeDesktop {
 public:
  explicit WatchingDesktop(const QString& folder) : folder_(folder) {}
  void message(const QString& text, Platform::Icon icon, const QString& title) override {
    temporariesAtMessages << temporariesIn(folder_);
    FakeDesktop::message(text, icon, title);
  }
  QList<QStringList> temporariesAtMessages;

 private:
  QString folder_;
};

// The permissions of each file in `watchedFolder` as it is flushed to the disk.
QByteArray watchedFolder;
std::vector<mode_t> permissionsAtFlush;
int notePermissions(int fd) {
  const Testing::OpenFile file = Testing::openFile(fd);
  if (file.isFileIn(watchedFolder)) permissionsAtFlush.push_back(file.permissions);
  return ::fsync(fd);
}

}  // namespace

TEST_F(CommandsTest, ALogWhoseNameIsAsLongAsTheFileSystemTakesSaves) {
  // 244 and 255 bytes: the save's temporary file adds 18 to the name.
  const QStringList names = {QString(80, QChar(0x65E5)) + ".adi", QString(251, u'x') + ".adi"};
  for (const QString& name : names) {
    SCOPED_TRACE(QFile::encodeName(name).size());
    const QString path = folder + u'/' + name;
    Testing::desktop().clear();
    Testing::desktop().answerSaveFile(path);
    w->FileSaveLogAs_Action();
    EXPECT_EQ(Globals::G_Log_File_Name, path);
    changeLog();
    w->Main_PushButton_Save_Log->setEnabled(true);  // as after an edit
    QTest::mouseClick(w->Main_PushButton_Save_Log, Qt::LeftButton);
    EXPECT_EQ(Testing::desktop().messages(), QStringList());
    EXPECT_TRUE(readFile(path).startsWith("ADIF Log Created by ZORVA Tallyrun"));
    EXPECT_TRUE(readFile(path).contains("<NAME:5>Hiram"));
    EXPECT_FALSE(Globals::G_Log_DB_Changed);
    EXPECT_EQ(temporariesIn(folder), QStringList());
  }
}

TEST_F(CommandsTest, AKeptOriginalIsAsPrivateAsTheFileItCopies) {
  const QString originals = folder + "/Backups/Originals";
  QDir().mkpath(originals);
  watchedFolder = QFile::encodeName(QFileInfo(originals).canonicalFilePath());
  for (const mode_t mode : {mode_t(0600), mode_t(0640)}) {
    SCOPED_TRACE(mode);
    // A log of another logger, with a field this program does not keep.
    const QString base = QStringLiteral("qrz %1").arg(mode, 0, 8);
    const QByteArray foreign = "<EOH>\n<CALL:4>W1AW<QSO_DATE:8>20261215<TIME_ON:4>1200<BAND:3>40M"
                               "<APP_QRZLOG_LOGID:3>" + base.right(3).toUtf8() + "<EOR>\n";
    const QString path = folder + u'/' + base + ".adi";
    writeFile(path, foreign);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    permissionsAtFlush.clear();
    SafeSave::setSyncForTesting(notePermissions);
    Testing::desktop().answerSaveFile(path);
    w->FileSaveLogAs_Action();
    SafeSave::setSyncForTesting(nullptr);

    const QStringList kept = QDir(originals).entryList({base + " before saving*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readFile(originals + u'/' + kept[0]), foreign);
    EXPECT_EQ(permissionsOf(originals + u'/' + kept[0]), mode);
    // Nor was it open to more while it was written.
    ASSERT_EQ(permissionsAtFlush.size(), 1u);
    EXPECT_EQ(permissionsAtFlush[0] & ~mode, 0u);
    EXPECT_EQ(permissionsOf(path), mode);
  }
}

TEST_F(CommandsTest, AFullDiskLeavesNothingOfTheSaveWhileItsMessageIsUp) {
  changeLog();
  w->Main_PushButton_Save_Log->setEnabled(true);  // as after an edit
  WatchingDesktop watching(folder);
  Platform::setDesktop(&watching);
  {
    Testing::DiskFull full(300);  // part of the log fits
    QTest::mouseClick(w->Main_PushButton_Save_Log, Qt::LeftButton);
  }
  Platform::setDesktop(&Testing::desktop());
  EXPECT_EQ(watching.messages(),
            QStringList{"Globals.SaveLogFile: Unable to write the log file " +
                        QDir::toNativeSeparators(logFile) + ": " + Testing::diskFullReason()});
  EXPECT_EQ(watching.temporariesAtMessages, QList<QStringList>{QStringList()});
  EXPECT_EQ(readFile(logFile), kLog);
  EXPECT_TRUE(Globals::G_Log_DB_Changed);
}

TEST_F(CommandsTest, ALogOfAnotherLoggerWithALongNameIsKeptAndWrittenOver) {
  // The kept copy adds " before saving YYYY-MM-DD HH.MM.SSZ" to the name and its own save's
  // temporary file adds 18 more: both must still fit the file system's limit of 255 bytes.
  const QString originals = folder + "/Backups/Originals";
  const QStringList bases = {QString(202, u'y'), QString(66, QChar(0x65E5)) + "ab",
                             QString(251, u'z')};
  for (const QString& base : bases) {
    SCOPED_TRACE(QFile::encodeName(base).size() + 4);
    const QByteArray foreign = "<EOH>\n<CALL:4>W1AW<QSO_DATE:8>20261215<TIME_ON:4>1200<BAND:3>40M"
                               "<APP_QRZLOG_LOGID:3>" + QByteArray::number(300 + base.size()) +
                               "<EOR>\n";
    const QString path = folder + u'/' + base + ".adi";
    writeFile(path, foreign);
    Testing::desktop().clear();
    Testing::desktop().answerSaveFile(path);
    w->FileSaveLogAs_Action();
    EXPECT_EQ(Globals::G_Log_File_Name, path);
    EXPECT_TRUE(readFile(path).startsWith("ADIF Log Created by ZORVA Tallyrun"));

    // The copy is under its shortened name, whole, and said where it is.
    const QStringList kept =
        QDir(originals).entryList({base.left(20) + "*before saving*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_LE(QFile::encodeName(kept[0]).size(), 255);
    EXPECT_TRUE(kept[0].endsWith("Z.adi"));
    EXPECT_EQ(readFile(originals + u'/' + kept[0]), foreign);
    ASSERT_EQ(Testing::desktop().messages().size(), 1);
    EXPECT_TRUE(Testing::desktop().messages()[0].contains(QDir::toNativeSeparators(kept[0])));
    EXPECT_EQ(temporariesIn(folder), QStringList());
    EXPECT_EQ(temporariesIn(originals), QStringList());
  }
}
