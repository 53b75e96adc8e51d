// A log from another logger holds fields and QSL answers that this program does not write back:
// before the first save over its file, the file is kept, byte for byte, in "Backups/Originals".

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "commands_fixture.h"
#include "logstore/backupworker.h"
#include "logstore/originals.h"
#include "safesave/atomicfile.h"
#include "safesave/diskflush.h"
#include "safesave/savelock.h"
#include "support/disk_full.h"
#include "support/held_folder.h"
#include "support/open_file.h"
#include "support/queued_input.h"
#include "support/read_only_folder.h"

using namespace CommandsTesting;

namespace {

// An export of another logger: header fields, lower-case tags, fields this program does not
// keep and a QSL answer "R" (requested).
const QByteArray kForeign =
    "QRZ Logbook export\n<ADIF_VER:5>3.1.4 <PROGRAMID:6>QRZLog <EOH>\n"
    "<call:4>W1AW<qso_date:8>20261215<time_on:4>1200<band:3>40m<mode:2>CW<freq:5>7.041"
    "<my_gridsquare:6>FN31pr<qsl_rcvd:1>R<app_qrzlog_logid:9>123456789<eor>\n"
    "<call:4>K2BB<qso_date:8>20261215<time_on:4>1300<band:3>40m<mode:2>CW<freq:5>7.040"
    "<lotw_qsl_rcvd:1>V<eor>\n";

class OriginalLog : public CommandsTest {
 protected:
  QString originals() const { return folder + "/Backups/Originals"; }
  QStringList kept() const {
    return QDir(originals()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  QStringList messagesNaming(const QString& text) const {
    QStringList out;
    for (const QString& m : Testing::desktop().messages())
      if (m.contains(text)) out << m;
    return out;
  }
  // Opens `path` with the File menu's Open command and changes a contact.
  void openAndChange(const QString& path) {
    Testing::desktop().answerOpenFile(path);
    w->FileOpenLogFile_Action();
    ASSERT_EQ(Globals::G_Log_File_Name, path);
    changeLog();
    w->Main_PushButton_Save_Log->setEnabled(true);  // as after an edit
    Testing::desktop().clear();
  }
  void clickSaveLog() {
    ASSERT_TRUE(w->Main_PushButton_Save_Log->isEnabled());
    QTest::mouseClick(w->Main_PushButton_Save_Log, Qt::LeftButton);
  }
  // Changes the open log sprint.adi and saves it with the button, after something outside the
  // program left `onDisk` in its file: that is kept first, the user told once, and the file then
  // holds the open log.
  void saveKeepsTheChangedFile(const QByteArray& onDisk) {
    changeLog();
    w->Main_PushButton_Save_Log->setEnabled(true);  // as after an edit
    Testing::desktop().clear();
    clickSaveLog();
    const QString copy = originals() + "/sprint before saving 2026-12-16 12.00.00Z.adi";
    ASSERT_EQ(kept(), QStringList{QFileInfo(copy).fileName()});
    EXPECT_EQ(readFile(copy), onDisk);
    EXPECT_EQ(Testing::desktop().messages(), QStringList{changedOutside(logFile, copy)});
    EXPECT_TRUE(readFile(logFile).contains("<NAME:5>Hiram"));
    EXPECT_FALSE(readFile(logFile).contains("VE3XY"));
  }
  // The message of a save over `path` after something else changed it, the copy kept as `copy`.
  static QString changedOutside(const QString& path, const QString& copy,
                                const QString& also = QString()) {
    return "The file " + path +
           " has been changed outside ZORVA Tallyrun since ZORVA Tallyrun last read or saved it; "
           "saving writes the open log as it is, without those changes." + also +
           "\n\nThe file as it was before the save is kept, unchanged, as:\n\n" + copy;
  }
  // The message of a save over `path` when what was known of it was lost with a run that ended
  // abnormally, the copy kept as `copy`.
  static QString cannotTell(const QString& path, const QString& copy) {
    return "ZORVA Tallyrun cannot tell whether the file " + path +
           " has been changed outside ZORVA Tallyrun: what it last read from or saved to the file "
           "was not kept when the program last ended abnormally. Saving writes the open log as it "
           "is.\n\nThe file as it was before the save is kept, unchanged, as:\n\n" + copy;
  }
};

// Counts the events of one type that reach a widget while it lives.
class EventCounter : public QObject {
 public:
  EventCounter(QObject* watched, QEvent::Type type, int* count)
      : watched_(watched), type_(type), count_(count) {
    watched_->installEventFilter(this);
  }
  ~EventCounter() override {
    if (watched_) watched_->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++*count_;
    return false;
  }

 private:
  QPointer<QObject> watched_;
  QEvent::Type type_;
  int* count_;
};

// Appends `bytes` to `path` from a process of its own, as another logger sharing the file does.
void appendFromAnotherProcess(const QString& path, const QByteArray& bytes) {
  const QByteArray name = QFile::encodeName(path);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND);
    const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) ==
                                        ssize_t(bytes.size());
    ::_exit(written && ::close(fd) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Rewrites `path` with `bytes` and gives it back the modification time it had before, to the
// nanosecond: only the content tells the change.
void rewriteKeepingTime(const QString& path, const QByteArray& bytes) {
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
  writeFile(path, bytes);
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
  ASSERT_EQ(after.st_size, before.st_size);
  ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// A contact that another logger appends to the shared file.
const QByteArray kAppended =
    "<CALL:5>VE3XY<QSO_DATE:8>20261215<TIME_ON:6>140000<FREQ:6>14.040<BAND:3>20M<MODE:2>CW"
    "<STATE:2>ON<COUNTRY:6>Canada<ZORVA:3>777<EOR>\n";

}  // namespace

TEST_F(OriginalLog, TheFirstSaveKeepsTheOriginalAndSaysWhereOnce) {
  const QString path = folder + "/qrz export.adi";
  writeFile(path, kForeign);
  openAndChange(path);
  clickSaveLog();

  const QString copy = originals() + "/qrz export before saving 2026-12-16 12.00.00Z.adi";
  ASSERT_EQ(kept(), QStringList({QFileInfo(copy).fileName()}));
  EXPECT_EQ(readFile(copy), kForeign);
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList({"The file " + path +
                         " holds fields, QSL answers, records or comments that ZORVA Tallyrun does not keep; "
                         "saving writes only what it keeps.\n\nThe file as it was before the save "
                         "is kept, unchanged, as:\n\n" + copy}));
  EXPECT_TRUE(readFile(path).startsWith("ADIF Log Created by ZORVA Tallyrun"));
  EXPECT_FALSE(Globals::G_Log_DB_Changed);

  // Later saves of the same log are silent and make no further copy.
  Testing::desktop().clear();
  changeLog();
  w->Main_PushButton_Save_Log->setEnabled(true);
  clickSaveLog();
  w->FileSaveLog_Action();
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  EXPECT_EQ(kept().size(), 1);
  EXPECT_EQ(readFile(copy), kForeign);

  // The trimming of the backups leaves the folder alone.
  for (int i = 0; i < 60; ++i)
    writeFile(folder + QStringLiteral("/Backups/old %1.rsd").arg(i), "x");
  Globals::Backup::TrimFolder(folder + "/Backups");
  EXPECT_EQ(readFile(copy), kForeign);
}

// Every command that writes over the open log's file keeps the original first: a file of
// another logger, and a file changed on disk since it was read.
TEST_F(OriginalLog, EverySaveOfTheOpenLogKeepsTheOriginalFirst) {
  const QString other = folder + "/other.adi";
  writeFile(other, kMerge);
  struct Case {
    const char* name;
    std::function<void()> save;
  };
  const QList<Case> cases = {
      {"the Save Log button", [this] { clickSaveLog(); }},
      {"File, Save Log", [this] { w->FileSaveLog_Action(); }},
      {"Open while the log has changes",
       [&] {
         Testing::desktop().answerOpenFile(other);
         w->FileOpenLogFile_Action();
       }},
      {"Start New ADIF Log File while the log has changes",
       [this] {
         Testing::desktop().answerSaveFile(QString());  // the new log's name: Cancel
         w->FileNewLogFile_Action();
       }},
      {"Save Log As onto the log's own file",
       [this] {
         Testing::desktop().answerSaveFile(QDir::fromNativeSeparators(Globals::G_Log_File_Name));
         w->FileSaveLogAs_Action();
       }},
      {"Start New ADIF Log File onto the log's own file",
       [this] {
         Globals::G_Log_DB_Changed = false;  // nothing to save first: the new log is written
         Testing::desktop().answerSaveFile(QDir::fromNativeSeparators(Globals::G_Log_File_Name));
         w->FileNewLogFile_Action();
       }},
  };
  // Opens the log at `path` and returns the bytes a save finds there.
  struct Reason {
    const char* name;
    std::function<QByteArray(const QString& path)> open;
  };
  const QList<Reason> reasons = {
      {"a file of another logger",
       [this](const QString& path) {
         writeFile(path, kForeign);
         openAndChange(path);
         return kForeign;
       }},
      {"a file changed on disk",
       [this](const QString& path) {
         writeFile(path, kLog);
         openAndChange(path);
         writeFile(path, kLog + kAppended);
         return kLog + kAppended;
       }},
  };
  int n = 0;
  for (const Reason& r : reasons) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(r.name) + ", " + c.name);
      QDir(originals()).removeRecursively();
      const QString path = folder + QStringLiteral("/export %1.adi").arg(++n);
      const QByteArray found = r.open(path);
      c.save();
      const QString copy = originals() + QStringLiteral("/export %1 before saving 2026-12-16 12.00.00Z.adi").arg(n);
      EXPECT_EQ(kept(), QStringList({QFileInfo(copy).fileName()}));
      EXPECT_EQ(readFile(copy), found);
      EXPECT_EQ(messagesNaming("Originals").size(), 1);
      EXPECT_TRUE(readFile(path).startsWith("ADIF Log Created by ZORVA Tallyrun"));
    }
  }

  // The save as the program ends.
  QDir(originals()).removeRecursively();
  const QByteArray found = reasons[1].open(logFile);
  w->quitApplication();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);
  const QString copy = originals() + "/sprint before saving 2026-12-16 12.00.00Z.adi";
  EXPECT_EQ(kept(), QStringList{QFileInfo(copy).fileName()});
  EXPECT_EQ(readFile(copy), found);
  EXPECT_EQ(Testing::desktop().messages(), QStringList{changedOutside(logFile, copy)});
  EXPECT_TRUE(readFile(logFile).contains("<NAME:5>Hiram"));
}

// What makes a file worth keeping: a field outside the program's columns with a value, or a QSL
// answer other than "Y", "N" or none. A merged file is only read; the open log's own file is
// what a save writes over.
TEST_F(OriginalLog, OnlyAFileHoldingMoreThanIsKeptIsCopied) {
  const QByteArray contact = "<CALL:4>W1AW<QSO_DATE:8>20261215<TIME_ON:6>120000<BAND:3>40M";
  struct Case {
    const char* name;
    QByteArray records;
    bool copied;
  };
  const QList<Case> cases = {
      {"a field of another logger", contact + "<MY_GRIDSQUARE:6>FN31pr<EOR>\n", true},
      {"a QSL answer \"R\"", contact + "<QSL_RCVD:1>R<EOR>\n", true},
      {"a QSL answer \"Q\" sent", contact + "<QSL_SENT:1>q<EOR>\n", true},
      {"a QSL answer of two letters", contact + "<QSL_RCVD:2>YY<EOR>\n", true},
      {"QSL answers Y and N in any letter case", contact + "<QSL_RCVD:1>y<QSL_SENT:1>N<EOR>\n", false},
      {"an empty field of another logger", contact + "<APP_X_NOTE:0><QSL_SENT:0><EOR>\n", false},
      {"only the program's own fields", kLog.mid(kLog.indexOf("<EOH>") + 6), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(originals()).removeRecursively();
    writeFile(logFile, "Header\n<EOH>\n" + c.records);
    openAndChange(logFile);
    clickSaveLog();
    EXPECT_EQ(kept().size(), c.copied ? 1 : 0);
    EXPECT_EQ(messagesNaming("Originals").size(), c.copied ? 1 : 0);
  }

  // A merged file from another logger: the open log's file still holds only what is kept.
  QDir(originals()).removeRecursively();
  writeFile(logFile, kLog);
  openAndChange(logFile);
  const QString extra = folder + "/qrz.adi";
  const QByteArray merged = QByteArray(kForeign).replace("<time_on:4>1200", "<time_on:4>1400");
  writeFile(extra, merged);
  Testing::desktop().answerOpenFile(extra);
  w->FileImportMergeIntoCurrentLog_Action();
  ASSERT_EQ(storedRows(), 3);
  clickSaveLog();
  EXPECT_TRUE(kept().isEmpty());
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  EXPECT_EQ(readFile(extra), merged);
}

// A copy that cannot be made stops the save: the user's file stays as it was, the log keeps its
// unsaved changes, and the next save that can copy makes the copy.
TEST_F(OriginalLog, ACopyThatFailsStopsTheSave) {
  // Larger than the disk allows, while the program's own rewrite of the log is smaller.
  const QByteArray original = kForeign + "<call:4>N3QQ<notes:12000>" + QByteArray(12000, 'x') +
                              "<eor>\n";
  const QString path = folder + "/big.adi";
  writeFile(path, original);
  openAndChange(path);
  {
    Testing::DiskFull full(8192);
    clickSaveLog();
  }
  EXPECT_EQ(readFile(path), original);
  EXPECT_TRUE(kept().isEmpty());
  const QStringList shown = Testing::desktop().messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith("Globals.SaveLogFile: Unable to keep a copy of the original log "
                                  "file " + path + " in " + originals() + ": "))
      << shown[0].toStdString();
  EXPECT_TRUE(shown[0].endsWith("\n\nNothing has been saved; the file is unchanged."));
  EXPECT_TRUE(Globals::G_Log_DB_Changed);
  EXPECT_TRUE(w->Main_PushButton_Save_Log->isEnabled());

  Testing::desktop().clear();
  clickSaveLog();
  ASSERT_EQ(kept().size(), 1);
  EXPECT_EQ(readFile(originals() + "/" + kept()[0]), original);
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
}

// A log cut off before its last "<EOR>", and one whose fields have no length: what the reader
// leaves out is said at opening, and the first save keeps the file as it was before writing the
// contacts that were read.
TEST_F(OriginalLog, ALogWithRecordsLeftOutSaysSoAndIsKeptBeforeTheFirstSave) {
  struct Case {
    const char* name;
    QByteArray text;
    int stored;
    const char* leftOut;
  };
  const QList<Case> cases = {
      {"cut off before its last <EOR>",
       "Typed by hand\n<EOH>\n"
       "<CALL:4>K2BB<QSO_DATE:8>20261215<TIME_ON:6>130000<BAND:3>40M<EOR>\n"
       "<CALL:4>W1AW<QSO_DATE:8>20261215<TIME_ON:6>120000<BAND:3>40M<EOR>\n"
       "<CALL:5>VE3XY<QSO_DATE:8>20261215<TIME_ON:6>140000<BAND:3>20M<MODE:2>CW\n",
       2, "Left out: VE3XY."},
      {"fields without a length", "Typed by hand\n<EOH>\n<mycall>KF4MDV<eor>\n", 0,
       "Left out: 1 record without a call that can be read."},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(originals()).removeRecursively();
    Testing::desktop().clear();
    const QString path = folder + QStringLiteral("/typed %1.adi").arg(++n);
    writeFile(path, c.text);
    Testing::desktop().answerOpenFile(path);
    w->FileOpenLogFile_Action();
    ASSERT_EQ(Globals::G_Log_File_Name, path);
    EXPECT_EQ(storedRows(), c.stored);
    const QStringList said = Testing::desktop().messages();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith("LoadLogFile: 1 record of " + path)) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(c.leftOut)) << said[0].toStdString();

    Testing::desktop().clear();
    w->FileSaveLog_Action();
    ASSERT_EQ(kept().size(), 1);
    EXPECT_EQ(readFile(originals() + "/" + kept()[0]), c.text);
    EXPECT_EQ(messagesNaming("Originals").size(), 1);
    EXPECT_TRUE(readFile(path).contains(QString("Record Count: %1\n").arg(c.stored).toUtf8()));
  }
}

// Save Log As onto a file this run never opened: whether the file is kept, and why, is decided
// from the file as it is on disk. Its contacts are not in the open log (it was not read from that
// file), so a file holding any is kept; the message says too when it holds more than is kept.
TEST_F(OriginalLog, SaveLogAsDecidesFromTheFileOnDisk) {
  w->FileSaveLog_Action();
  const QByteArray ownForm = readFile(logFile);  // as this program writes a log
  const QByteArray contact = "<CALL:4>W1AW<QSO_DATE:8>20261215<TIME_ON:6>120000<BAND:3>40M";
  struct Case {
    const char* name;
    QByteArray text;
    bool kept, heldMore;
  };
  const QList<Case> cases = {
      {"a log of another logger", kForeign, true, true},
      {"a log this program wrote", ownForm, true, false},
      {"a marker that carries nothing after the last record", ownForm + "<APP_LoTW_EOF>\n", true,
       false},
      {"a note without any field", "shopping list\n", false, false},
      {"an empty file", "", false, false},
      {"a header without records", "Sprint log\n<EOH>\n", false, false},
      {"records without a header", contact + "<EOR>\n", true, true},
      {"a last record without <EOR>", "<EOH>\n" + contact + "<EOR>\n" + contact, true, true},
      {"a field without a length", "<EOH>\n" + contact + "<MY_CITY>Newington<EOR>\n", true, true},
      {"a start time the reader stops at", "<EOH>\n" + contact + "<TIME_OFF:3>120<EOR>\n", true,
       true},
      {"two values of one field", "<EOH>\n" + contact + "<BAND:3>20M<EOR>\n", true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(originals()).removeRecursively();
    Testing::desktop().clear();
    const QString path = folder + QStringLiteral("/target %1.adi").arg(++n);
    writeFile(path, c.text);
    Testing::desktop().answerSaveFile(path);
    w->FileSaveLogAs_Action();
    EXPECT_EQ(Globals::G_Log_File_Name, path);
    EXPECT_TRUE(readFile(path).startsWith("ADIF Log Created by ZORVA Tallyrun"));
    EXPECT_EQ(kept().size(), c.kept ? 1 : 0);
    EXPECT_EQ(messagesNaming("Originals").size(), c.kept ? 1 : 0);
    EXPECT_EQ(messagesNaming("holds contacts, and the open log was not read from").size(),
              c.kept ? 1 : 0);
    EXPECT_EQ(messagesNaming("that ZORVA Tallyrun does not keep").size(), c.heldMore ? 1 : 0);
    if (c.kept && kept().size() == 1) EXPECT_EQ(readFile(originals() + "/" + kept()[0]), c.text);
  }
}

// One copy for each content: the same bytes met again, under any name, are not copied again.
TEST_F(OriginalLog, TheSameContentIsKeptOnce) {
  const QByteArray other = QByteArray(kForeign).replace("W1AW", "N1XX");
  const struct {
    const char* file;
    QByteArray text;
    int keptAfter;
  } saves[] = {{"/a.adi", kForeign, 1}, {"/b.adi", kForeign, 1}, {"/c.adi", other, 2},
               {"/a.adi", kForeign, 2}};
  for (const auto& s : saves) {
    SCOPED_TRACE(s.file);
    Testing::desktop().clear();
    writeFile(folder + s.file, s.text);
    Testing::desktop().answerSaveFile(folder + s.file);
    w->FileSaveLogAs_Action();
    EXPECT_EQ(kept().size(), s.keptAfter);
    EXPECT_TRUE(readFile(folder + s.file).startsWith("ADIF Log Created by ZORVA Tallyrun"));
  }
}

// Save Selected As writes over the chosen file too: a file of another logger is kept first.
TEST_F(OriginalLog, SaveSelectedAsKeepsAForeignFileFirst) {
  const QString path = folder + "/qrz.adi";
  writeFile(path, kForeign);
  select({0});
  Testing::desktop().answerSaveFile(path);
  w->FileSaveSelectedAs_Action();
  ASSERT_EQ(kept().size(), 1);
  EXPECT_EQ(readFile(originals() + "/" + kept()[0]), kForeign);
  const QStringList said = Testing::desktop().messages();
  ASSERT_EQ(said.size(), 2);
  EXPECT_TRUE(said[0].contains("Originals"));
  EXPECT_EQ(said[1], "File Save Complete.");
  EXPECT_TRUE(readFile(path).startsWith("ADIF Log Created by ZORV Tallycrun"));
}

// A "Backups" folder in which nothing can be made: the message gives the system's reason, and
// the save stops with the file as it was.
TEST_F(OriginalLog, ABackupsFolderThatCannotBeWrittenStopsTheSaveWithTheSystemsReason) {
  const QString path = folder + "/qrz.adi";
  writeFile(path, kForeign);
  openAndChange(path);
  Globals::WaitForBackup();
  ASSERT_TRUE(QFileInfo(folder + "/Backups").isDir());
  {
    Testing::ReadOnlyFolder readOnly(folder + "/Backups");
    clickSaveLog();
  }
  EXPECT_EQ(readFile(path), kForeign);
  EXPECT_TRUE(kept().isEmpty());
  const QStringList said = Testing::desktop().messages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_EQ(said[0], "Globals.SaveLogFile: Unable to keep a copy of the original log file " + path +
                         " in " + originals() + ": " + Testing::permissionDeniedReason() +
                         "\n\nNothing has been saved; the file is unchanged.")
      << said[0].toStdString();
  EXPECT_TRUE(Globals::G_Log_DB_Changed);
  EXPECT_TRUE(w->Main_PushButton_Save_Log->isEnabled());
}

// A Backups folder linked to a share that has stopped answering: a save over a file that must be
// kept first waits on it a few moments at most, says in its own message that the copy could not
// be kept, and writes nothing over the file; the changes stay in the working log. A save while
// the share still does not answer does not wait on it again. Once it answers, a save keeps the
// file and goes through.
TEST_F(OriginalLog, ASaveDoesNotWaitOnABackupsFolderThatDoesNotAnswer) {
  using namespace std::chrono_literals;
  const QString path = folder + "/qrz.adi";
  writeFile(path, kForeign);
  openAndChange(path);
  Globals::WaitForBackup();
  const QString backups = folder + "/Backups";
  ASSERT_TRUE(QFileInfo(backups).isDir());
  Globals::Backup::SetLimits({60s, 5s, 10s, 300ms});
  struct RestoreLimits {
    ~RestoreLimits() { Globals::Backup::SetLimits({}); }
  } restore;
  auto held = std::make_unique<Testing::HeldFolder>(backups, 20s,
                                                    Testing::HeldFolder::Fault::NoAnswer);
  const QString failure = "Globals.SaveLogFile: Unable to keep a copy of the original log file " +
                          path + " in " + originals() + ": " +
                          Globals::Backup::NoAnswerReason() +
                          "\n\nNothing has been saved; the file is unchanged.";
  for (int time = 0; time < 2; ++time) {
    SCOPED_TRACE(time);
    Testing::desktop().clear();
    clickSaveLog();
    EXPECT_TRUE(held->holding()) << "the save waited for the Backups folder";
    EXPECT_EQ(Testing::desktop().messages(), QStringList{failure});
    EXPECT_EQ(readFile(path), kForeign);
    EXPECT_TRUE(Globals::G_Log_DB_Changed);
    EXPECT_TRUE(w->Main_PushButton_Save_Log->isEnabled());
    QSqlQuery q(Globals::G_Log_DB.db());
    ASSERT_TRUE(q.exec("SELECT Log_NAME FROM Log_DB WHERE Log_CALL = 'W1AW'") && q.next());
    EXPECT_EQ(q.value(0).toString(), "Hiram");
  }

  // The share answers again: once the look that found no answer has its answer, a save keeps
  // the file, says where, and writes the open log.
  held.reset();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        Testing::desktop().clear();
        QTest::mouseClick(w->Main_PushButton_Save_Log, Qt::LeftButton);
        return !Globals::G_Log_DB_Changed;
      },
      10000));
  const QString copy = originals() + "/qrz before saving 2026-12-16 12.00.00Z.adi";
  EXPECT_EQ(kept(), QStringList{QFileInfo(copy).fileName()});
  EXPECT_EQ(readFile(copy), kForeign);
  const QStringList said = Testing::desktop().messages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].endsWith("kept, unchanged, as:\n\n" + copy)) << said[0].toStdString();
  EXPECT_TRUE(readFile(path).contains("<NAME:5>Hiram"));
}

// The open log's file changed on disk after it was read: the file as it is is kept before the
// save writes the open log over it, and the user is told. Only a change of content counts.
TEST_F(OriginalLog, AFileChangedOnDiskSinceItWasReadIsKeptBeforeTheSave) {
  struct Case {
    const char* name;
    std::function<void()> change;
    bool kept;
    QString also;  // what the message adds
  };
  const QByteArray sameLength = QByteArray(kLog).replace("<ZORVA:4>1234", "<ZORVA:4>4321");
  const QByteArray withForeign = kLog + "<CALL:4>N3QQ<QSO_DATE:8>20261215<TIME_ON:6>150000"
                                        "<BAND:3>40M<MY_GRIDSQUARE:6>FN31pr<EOR>\n";
  const QList<Case> cases = {
      {"a contact appended by another logger", [&] { writeFile(logFile, kLog + kAppended); }, true},
      {"the same length, the modification time set back",
       [&] { rewriteKeepingTime(logFile, sameLength); }, true},
      {"a contact removed", [&] { writeFile(logFile, kLog.left(kLog.indexOf("<EOR>") + 6)); }, true},
      {"a contact of another logger, with a field of its own",
       [&] { writeFile(logFile, withForeign); }, true,
       " The file also holds fields, QSL answers, records or comments that ZORVA Tallyrun does not keep."},
      {"the same bytes written again", [&] { writeFile(logFile, kLog); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(originals()).removeRecursively();
    writeFile(logFile, kLog);
    openAndChange(logFile);
    c.change();
    const QByteArray onDisk = readFile(logFile);
    clickSaveLog();

    const QString copy = originals() + "/sprint before saving 2026-12-16 12.00.00Z.adi";
    EXPECT_EQ(kept(), c.kept ? QStringList{QFileInfo(copy).fileName()} : QStringList());
    if (c.kept) EXPECT_EQ(readFile(copy), onDisk);
    EXPECT_EQ(Testing::desktop().messages(),
              c.kept ? QStringList{changedOutside(logFile, copy, c.also)} : QStringList());
    // Nothing is merged: the file holds the open log.
    const QByteArray saved = readFile(logFile);
    EXPECT_TRUE(saved.startsWith("ADIF Log Created by ZORVA Tallyrun"));
    EXPECT_TRUE(saved.contains("<NAME:5>Hiram"));
    EXPECT_FALSE(saved.contains("VE3XY"));
    EXPECT_FALSE(saved.contains("N3QQ"));
    EXPECT_FALSE(Globals::G_Log_DB_Changed);
  }
}

// The program's own writes and reads are what it knows of the file: saving again and again,
// under a new name, a new log and a log opened afresh never take the program's own write for a
// change. A file deleted on disk holds nothing to keep: once the user says so, the save writes it
// again.
TEST_F(OriginalLog, TheProgramsOwnSavesAndAFileDeletedOnDiskKeepNothing) {
  const QString renamed = folder + "/renamed.adi", fresh = folder + "/fresh.adi";
  const QList<std::pair<const char*, std::function<void()>>> steps = {
      {"Save Log", [this] { changeLog(); w->FileSaveLog_Action(); }},
      {"Save Log again", [this] { changeLog(); w->FileSaveLog_Action(); }},
      {"Save Log As a new file",
       [&] {
         Testing::desktop().answerSaveFile(renamed);
         w->FileSaveLogAs_Action();
       }},
      {"Save Log after Save Log As", [this] { changeLog(); w->FileSaveLog_Action(); }},
      {"Save Log As onto the log's own file",
       [&] {
         Testing::desktop().answerSaveFile(renamed);
         w->FileSaveLogAs_Action();
       }},
      {"Start New ADIF Log File",
       [&] {
         Testing::desktop().answerSaveFile(fresh);
         w->FileNewLogFile_Action();
       }},
      {"Start New ADIF Log File onto its own file",
       [&] {
         Testing::desktop().answerSaveFile(fresh);
         w->FileNewLogFile_Action();
       }},
      {"Open, then Save Log",
       [&] {
         Testing::desktop().answerOpenFile(renamed);
         w->FileOpenLogFile_Action();
         changeLog();
         w->FileSaveLog_Action();
       }},
      {"Save Log over a file deleted on disk",
       [&] {
         ASSERT_TRUE(QFile::remove(renamed));
         Testing::desktop().answerQuestion(Platform::Answer::Yes);  // make it anew
         changeLog();
         w->FileSaveLog_Action();
       }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    Testing::desktop().clear();
    step();
    EXPECT_TRUE(Testing::desktop().messages().isEmpty()) << Testing::desktop().lastMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(originals()));
    EXPECT_FALSE(Globals::G_Log_DB_Changed);
    EXPECT_TRUE(readFile(QDir::fromNativeSeparators(Globals::G_Log_File_Name))
                    .startsWith("ADIF Log Created by ZORVA Tallyrun"));
  }
  EXPECT_EQ(Globals::G_Log_File_Name, renamed);
  EXPECT_TRUE(readFile(renamed).contains("<NAME:5>Hiram"));
}

// Exports never push the open log's file out of what the program knows of it: after many Save
// Selected As, a contact another logger appended to the log is seen at the next save, and the
// file kept first.
TEST_F(OriginalLog, ManyExportsLeaveTheOpenLogKnown) {
  for (int i = 0; i < 12; ++i) {
    select({0});
    Testing::desktop().answerSaveFile(folder + QStringLiteral("/export %1.adi").arg(i));
    w->FileSaveSelectedAs_Action();
  }
  ASSERT_EQ(messagesNaming("File Save Complete.").size(), 12);
  appendFromAnotherProcess(logFile, kAppended);
  const QByteArray onDisk = readFile(logFile);
  ASSERT_EQ(onDisk, kLog + kAppended);
  saveKeepsTheChangedFile(onDisk);
}

// The same changed content is kept once: a save that fails after the copy was made, and the
// same change met again, make no second copy.
TEST_F(OriginalLog, AChangedFileIsKeptOnceThoughTheSaveFailsOrTheChangeComesAgain) {
  writeFile(logFile, kLog + kAppended);
  changeLog();
  w->Main_PushButton_Save_Log->setEnabled(true);
  {
    // The copy fits; the log's own write does not.
    Testing::DiskFull full(kLog.size() + kAppended.size() + 100);
    clickSaveLog();
  }
  ASSERT_EQ(kept().size(), 1);
  EXPECT_EQ(messagesNaming("changed outside").size(), 1);
  EXPECT_EQ(messagesNaming("Unable to write the log file").size(), 1);
  EXPECT_EQ(readFile(logFile), kLog + kAppended);
  EXPECT_TRUE(Globals::G_Log_DB_Changed);

  Testing::desktop().clear();
  clickSaveLog();
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  EXPECT_EQ(kept().size(), 1);
  EXPECT_FALSE(readFile(logFile).contains("VE3XY"));

  // The other logger writes the same again.
  writeFile(logFile, kLog + kAppended);
  changeLog();
  w->FileSaveLog_Action();
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  EXPECT_EQ(kept().size(), 1);
}

// Only a finished copy in Backups/Originals counts as kept: the temporary file of a copy cut
// short before its rename, a file of another name and a link to a copy elsewhere hold the same
// bytes, yet the file is kept again and the user told.
TEST_F(OriginalLog, OnlyAFinishedCopyCountsAsKept) {
  const QString path = folder + "/qrz.adi";
  const QString name = "qrz before saving 2026-12-15 09.00.00Z.adi";
  struct Case {
    const char* name;
    std::function<void()> put;
  };
  const QList<Case> cases = {
      {"the temporary file of a copy cut short",
       [&] { writeFile(originals() + "/" + name + ".zorva-save-Ab12Cd", kForeign); }},
      {"a file of another name", [&] { writeFile(originals() + "/qrz.adi", kForeign); }},
      {"a link named as a kept copy",
       [&] {
         writeFile(folder + "/elsewhere.adi", kForeign);
         ASSERT_TRUE(QFile::link(folder + "/elsewhere.adi", originals() + "/" + name));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(originals()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(originals()));
    c.put();
    writeFile(path, kForeign);
    openAndChange(path);
    clickSaveLog();
    const QString copy = originals() + "/qrz before saving 2026-12-16 12.00.00Z.adi";
    EXPECT_EQ(readFile(copy), kForeign);
    EXPECT_EQ(messagesNaming(copy).size(), 1);
    EXPECT_TRUE(readFile(path).startsWith("ADIF Log Created by ZORVA Tallyrun"));
  }
  // A finished copy of the same bytes is enough.
  writeFile(path, kForeign);
  openAndChange(path);
  clickSaveLog();
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

// A second copy of the program, with a data folder of its own, opens the same log, merges a
// contact into it and saves it; this copy then saves its own changes over the file.
TEST_F(OriginalLog, ASaveOfTheSameLogByASecondCopyIsKept) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZORVA_SHARED_LOG"), logFile);
  QProcess second;
  second.setProcessEnvironment(env);
  second.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=OriginalLog.RunsAsASecondCopySavingTheSameLog")});
  ASSERT_TRUE(second.waitForFinished(60000));
  const QByteArray out = second.readAllStandardOutput();
  ASSERT_TRUE(out.contains("second copy saved the log\n")) << out.toStdString();
  const QByteArray theirs = readFile(logFile);
  ASSERT_TRUE(theirs.contains("VE3XY"));
  saveKeepsTheChangedFile(theirs);
}

TEST_F(OriginalLog, RunsAsASecondCopySavingTheSameLog) {
  const QString shared = qEnvironmentVariable("ZORVA_SHARED_LOG");
  if (shared.isEmpty()) GTEST_SKIP() << "runs only as the second copy started by another test";
  Testing::desktop().answerOpenFile(shared);
  w->FileOpenLogFile_Action();
  ASSERT_EQ(Globals::G_Log_File_Name, shared);
  const QString extra = folder + "/more.adi";
  writeFile(extra, kMerge);
  Testing::desktop().answerOpenFile(extra);
  w->FileImportMergeIntoCurrentLog_Action();
  clickSaveLog();
  if (readFile(shared).contains("VE3XY") && !QFileInfo::exists(originals()))
    std::printf("second copy saved the log\n");
  std::fflush(stdout);
}

namespace {

// Runs the program in a process of its own in this test's home (its settings name the log, so
// the start-up reopens it), changes the open log and, with `saves`, saves it and changes it
// again; with `exports`, then exports a contact to nine files; the process is then killed with
// the log open, as a crash ends it.
void runAndCrash(bool saves, bool exports) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZORVA_CRASHED_RUN_HOME"), Testing::homeDir());
  env.insert(QStringLiteral("ZORVA_CRASHED_RUN_SAVES"), saves ? "yes" : "no");
  env.insert(QStringLiteral("ZORVA_CRASHED_RUN_EXPORTS"), exports ? "yes" : "no");
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--gtest_filter=AppTest.RunsAsARunThatCrashesWithItsLogOpen")});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QByteArray out = p.readAllStandardOutput();
  ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << out.toStdString();
  ASSERT_TRUE(out.contains("the run changed its log\n")) << out.toStdString();
}

}  // namespace

// What a run knew of its log file outlives the run's crash, its exports included: after
// "Recover Last Log", the first save over the user's file keeps it when it changed since the
// crashed run read or saved it, and keeps nothing when it did not. Where what the run knew was
// lost after all (its record emptied, as a power cut can leave it), the file is kept first.
TEST_F(OriginalLog, AFileChangedAroundACrashIsKeptAtTheFirstSaveAfterTheRecovery) {
  endRun();  // this test's own run ends cleanly: the crashed runs use its data folder
  enum class Said { Nothing, Changed, CannotTell };
  struct Case {
    const char* name;
    bool runSaves, runExports;
    std::function<void()> change;  // after the crash, before the next start
    Said said;
  };
  // For each case a log this process has never read or written: only what the crashed run knew
  // of it counts.
  QString log;
  const QList<Case> cases = {
      {"a contact appended after the run read the file", false, false,
       [&] { appendFromAnotherProcess(log, kAppended); }, Said::Changed},
      {"a same-length edit after the run saved the file", true, false,
       [&] {
         QByteArray edited = readFile(log);
         ASSERT_TRUE(edited.contains("<NAME:5>Hiram"));
         rewriteKeepingTime(log, edited.replace("<NAME:5>Hiram", "<NAME:5>Harry"));
       },
       Said::Changed},
      {"a contact appended after the run read the file and exported nine times", false, true,
       [&] { appendFromAnotherProcess(log, kAppended); }, Said::Changed},
      {"no change since the run saved the file", true, false, [] {}, Said::Nothing},
      {"no change, what the run knew lost", true, false,
       [&] { writeFile(folder + "/.known-log-files", ""); }, Said::CannotTell},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(originals()).removeRecursively();
    log = folder + QStringLiteral("/field day %1.adi").arg(++n);
    writeFile(log, kLog);
    writeFile(folder + "/ZORVA Tallyrun.ini", ("Last Log: " + log + "\n").toUtf8());
    runAndCrash(c.runSaves, c.runExports);
    ASSERT_TRUE(QFileInfo::exists(folder + "/LogFileDB.rsd"));
    c.change();
    const QByteArray onDisk = readFile(log);

    Testing::desktop().clear();
    Testing::desktop().answerQuestion(Platform::Answer::Yes);  // Recover Last Log
    w = startRun();
    ASSERT_TRUE(w);
    ASSERT_TRUE(Globals::G_Log_DB.isSet());
    ASSERT_NE(Globals::G_Log_File_Name, log);  // the recovered log
    Testing::desktop().clear();
    Testing::desktop().answerSaveFile(log);
    w->FileSaveLogAs_Action();
    EXPECT_EQ(Globals::G_Log_File_Name, log);
    const QString copy =
        originals() + QStringLiteral("/field day %1 before saving 2026-12-16 12.00.00Z.adi").arg(n);
    const bool kept = c.said != Said::Nothing;
    EXPECT_EQ(this->kept(), kept ? QStringList{QFileInfo(copy).fileName()} : QStringList());
    if (kept) EXPECT_EQ(readFile(copy), onDisk);
    EXPECT_EQ(messagesNaming("changed outside"),
              c.said == Said::Changed      ? QStringList{changedOutside(log, copy)}
              : c.said == Said::CannotTell ? QStringList{cannotTell(log, copy)}
                                           : QStringList());
    // The file holds the recovered log: the crashed run's last change.
    EXPECT_TRUE(readFile(log).contains(c.runSaves ? "<NAME:11>Hiram Percy" : "<NAME:5>Hiram"));
    Globals::WaitForBackup();
    endRun();
  }
}

// The run that crashes in the test above, in a process of its own; skipped in an ordinary run.
TEST_F(AppTest, RunsAsARunThatCrashesWithItsLogOpen) {
  const QString home = qEnvironmentVariable("ZORVA_CRASHED_RUN_HOME");
  if (home.isEmpty()) GTEST_SKIP() << "runs only as the run another test crashes";
  qputenv("HOME", home.toUtf8());
  qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
  SetAccountHomeForTesting(home);
  SetExecutableFolderForTesting(home + "/ZORVA Tallyrun");
  Main* w = startRun();
  ASSERT_TRUE(w);
  ASSERT_TRUE(Globals::G_Log_DB.isSet());
  const auto change = [](const char* name) {
    ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db())
                    .exec(QStringLiteral("UPDATE Log_DB SET Log_NAME = '%1' WHERE Log_CALL = "
                                         "'W1AW'").arg(QLatin1String(name))));
    Globals::G_Log_DB_Changed = true;
  };
  change("Hiram");
  if (qEnvironmentVariable("ZORVA_CRASHED_RUN_SAVES") == "yes") {
    w->FileSaveLog_Action();
    change("Hiram Percy");
  }
  if (qEnvironmentVariable("ZORVA_CRASHED_RUN_EXPORTS") == "yes") {
    for (int i = 0; i < 9; ++i) {
      select({0});
      Testing::desktop().answerSaveFile(home + QStringLiteral("/export %1.adi").arg(i));
      w->FileSaveSelectedAs_Action();
    }
  }
  Globals::WaitForBackup();
  std::printf("the run changed its log\n");
  std::fflush(stdout);
  ::kill(::getpid(), SIGKILL);
}

namespace {

// Contacts that another program adds to the shared log while this copy saves it.
const QByteArray kSecond =
    "<CALL:5>ED2IT<QSO_DATE:8>20261215<TIME_ON:6>150000<FREQ:6>14.041<BAND:3>20M<MODE:2>CW"
    "<COUNTRY:5>Spain<EOR>\n";

// The message of a save during which something else changed the file, the copy kept as `copy`.
QString changedWhileSaving(const QString& path, const QString& copy) {
  return "The file " + path +
         " was changed outside ZORVA Tallyrun while ZORVA Tallyrun was saving the log to it; "
         "saving writes the open log as it is, without those changes.\n\nThe file as it was "
         "changed is kept, unchanged, as:\n\n" + copy;
}

// Runs `duringWrite` once, as the new file of a save of the file named `saved` (a path with its
// links resolved) is flushed to the disk, right before its rename: after the save has looked at
// the file, while it writes.
QByteArray g_saved;
std::function<void()> g_duringWrite;
int actAtTheSavesFlush(int fd) {
  const Testing::OpenFile file = Testing::openFile(fd);
  if (g_duringWrite && file.regular && file.path.startsWith(g_saved + ".zorva-save-")) {
    const std::function<void()> act = std::move(g_duringWrite);
    g_duringWrite = nullptr;
    act();
  }
  return ::fsync(fd);
}

// The scripted desktop, which runs `whileShown` once, while the first message that holds
// `shownText` is up (before it is answered).
class DesktopWithAWriter : public Testing::FakeDesktop {
 public:
  QString shownText;
  std::function<void()> whileShown;
  void message(const QString& text, Platform::Icon icon, const QString& title) override {
    FakeDesktop::message(text, icon, title);
    if (whileShown && text.contains(shownText)) {
      const std::function<void()> act = std::move(whileShown);
      whileShown = nullptr;
      act();
    }
  }
};

// A save of the shared log by another copy of the program, in a process of its own (this test
// program again, see SecondCopy.RunsAsASaveOfASharedLog). With `first`, it takes the log's lock
// before this copy saves, and `p` is returned once it holds it.
void startSecondCopy(QProcess& p, const QString& log, const QByteArray& bytes, bool first) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZORVA_SECOND_SAVE_LOG"), log);
  env.insert(QStringLiteral("ZORVA_SECOND_SAVE_BYTES"), QString::fromLatin1(bytes));
  env.insert(QStringLiteral("ZORVA_SECOND_SAVE_FIRST"), first ? "yes" : "no");
  p.setProcessEnvironment(env);
  p.start(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--gtest_filter=SecondCopy.RunsAsASaveOfASharedLog")});
  ASSERT_TRUE(p.waitForStarted());
  if (!first) return;
  for (QByteArray line; line != "said: holding\n";) {
    while (!p.canReadLine())
      ASSERT_TRUE(p.waitForReadyRead(60000)) << "the second copy did not take the lock";
    line = p.readLine();
  }
}

// What the second copy said after that, once it ended.
QByteArray endOfSecondCopy(QProcess& p) {
  // A save that waited for it ran the event loop meanwhile, where its end may already be seen.
  EXPECT_TRUE(p.state() == QProcess::NotRunning || p.waitForFinished(60000));
  QByteArray said;
  for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
    if (line.startsWith("said: ")) said += line.mid(6) + '\n';
  return said;
}

}  // namespace

// The save of another copy of the program, in a process of its own: it holds the log's lock as
// a save does, writes ZORVA_SECOND_SAVE_BYTES over the log ZORVA_SECOND_SAVE_LOG and lets go.
// With ZORVA_SECOND_SAVE_FIRST=yes it holds the lock first, says "holding", and writes only once
// another save has begun to wait for it (has opened the lock's file): a save still writing when
// another begins. Says "saved" once its file is in place, "saved late" when no other save waited
// for it, "busy" when it could not take the lock (each on a line of its own after "said: ").
// Skipped in an ordinary run.
TEST(SecondCopy, RunsAsASaveOfASharedLog) {
  const QString log = qEnvironmentVariable("ZORVA_SECOND_SAVE_LOG");
  if (log.isEmpty()) GTEST_SKIP() << "runs only as the second copy another test starts";
  SafeSave::SaveLock lock(log);
  if (lock.take(std::chrono::seconds(5)) != SafeSave::SaveLock::State::Held) {
    std::printf("said: busy\n");
    std::fflush(stdout);
    return;
  }
  bool waitedFor = true;
  if (qEnvironmentVariable("ZORVA_SECOND_SAVE_FIRST") == "yes") {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(lock.lockPath()).constData(), IN_OPEN),
              0);
    std::printf("said: holding\n");
    std::fflush(stdout);
    struct pollfd opened {watch, POLLIN, 0};
    waitedFor = ::poll(&opened, 1, 20000) == 1;
    ::close(watch);
  }
  QString error;
  ASSERT_TRUE(SafeSave::writeFileAtomically(
      log, qEnvironmentVariable("ZORVA_SECOND_SAVE_BYTES").toLatin1(), &error))
      << error.toStdString();
  lock.release();
  std::printf(waitedFor ? "said: saved\n" : "said: saved late\n");
  std::fflush(stdout);
}

// Another program changes the log file after the save has looked at it, while the new file is
// written: that change is kept too, and said, before the new file replaces it.
TEST_F(OriginalLog, AChangeMadeWhileTheSaveWritesIsKeptAndSaid) {
  struct Case {
    const char* name;
    QByteArray before;  // the file as the save finds it
    std::function<void()> duringWrite;
    QList<QByteArray> kept;  // the copies kept, in order
    QByteArray opened = kLog;  // the file as the log was opened from it
  };
  // A contact whose QSL is marked received by another program while the save writes: one byte
  // changed, the size and the modification time kept.
  const QByteArray qslNo = QByteArray(kLog).replace("<ZORVA:2>12", "<ZORVA:2>12<QSL_RCVD:1>N");
  const QByteArray qslYes = QByteArray(qslNo).replace("<QSL_RCVD:1>N", "<QSL_RCVD:1>Y");
  const QList<Case> cases = {
      {"another program marks a QSL received, keeping the size and the time", qslNo,
       [&] { rewriteKeepingTime(logFile, qslYes); }, {qslYes}, qslNo},
      {"another logger appends a contact", kLog,
       [this] { appendFromAnotherProcess(logFile, kSecond); }, {kLog + kSecond}},
      {"the file changed before the save and again while it is written", kLog + kAppended,
       [this] { appendFromAnotherProcess(logFile, kSecond); },
       {kLog + kAppended, kLog + kAppended + kSecond}},
      {"the file removed while it is written", kLog,
       [this] { ASSERT_TRUE(QFile::remove(logFile)); }, {}},
  };
  g_saved = QFile::encodeName(QFileInfo(logFile).canonicalFilePath());
  SafeSave::setSyncForTesting(actAtTheSavesFlush);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(originals()).removeRecursively();
    writeFile(logFile, c.opened);
    openAndChange(logFile);
    writeFile(logFile, c.before);
    g_duringWrite = c.duringWrite;
    clickSaveLog();
    EXPECT_FALSE(g_duringWrite) << "the save wrote no new file";

    const QString copy = originals() + "/sprint before saving 2026-12-16 12.00.00Z.adi",
                  second = originals() + "/sprint before saving 2026-12-16 12.00.00Z (2).adi";
    QStringList said;
    if (c.kept.size() == 2) said << changedOutside(logFile, copy);
    if (!c.kept.isEmpty()) said << changedWhileSaving(logFile, c.kept.size() == 2 ? second : copy);
    EXPECT_EQ(Testing::desktop().messages(), said);
    EXPECT_EQ(kept().size(), c.kept.size());
    if (!c.kept.isEmpty()) EXPECT_EQ(readFile(copy), c.kept[0]);
    if (c.kept.size() == 2) EXPECT_EQ(readFile(second), c.kept[1]);
    // The file holds the open log; nothing is merged.
    const QByteArray saved = readFile(logFile);
    EXPECT_TRUE(saved.contains("<NAME:5>Hiram"));
    EXPECT_FALSE(saved.contains("ED2IT"));
    EXPECT_FALSE(Globals::G_Log_DB_Changed);
  }
  SafeSave::setSyncForTesting(nullptr);
}

// The box that says the file had changed comes only once the new file is in place and the file
// is let go: whatever another program or another copy of this one writes while it is up is not
// written over, and the next save keeps it as it keeps any change.
TEST_F(OriginalLog, AChangeMadeWhileTheBoxIsUpIsNotWrittenOver) {
  struct Case {
    const char* name;
    std::function<void()> write;
  };
  QByteArray secondCopySaid;
  const QList<Case> cases = {
      {"another logger appends a contact", [this] { appendFromAnotherProcess(logFile, kSecond); }},
      {"a second copy of the program saves the log",
       [&] {
         QProcess second;
         startSecondCopy(second, logFile, kLog + kSecond, false);
         secondCopySaid = endOfSecondCopy(second);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(originals()).removeRecursively();
    writeFile(logFile, kLog);
    openAndChange(logFile);
    writeFile(logFile, kLog + kAppended);  // changed outside: the save keeps it and says so

    DesktopWithAWriter desktop;
    desktop.shownText = "has been changed outside ZORVA Tallyrun";
    desktop.whileShown = c.write;
    Platform::setDesktop(&desktop);
    clickSaveLog();
    Platform::setDesktop(&Testing::desktop());
    EXPECT_FALSE(desktop.whileShown) << "no box said the file had changed";
    if (std::string(c.name).find("second copy") != std::string::npos)
      EXPECT_EQ(secondCopySaid, "saved\n");
    ASSERT_EQ(kept().size(), 1);
    EXPECT_EQ(readFile(originals() + "/" + kept()[0]), kLog + kAppended);

    // What was written while the box was up is in the file, and the next save keeps it.
    EXPECT_TRUE(readFile(logFile).contains("ED2IT"));
    const QByteArray written = readFile(logFile);
    changeLog();
    w->FileSaveLog_Action();
    const QString copy = originals() + "/sprint before saving 2026-12-16 12.00.00Z (2).adi";
    EXPECT_EQ(readFile(copy), written);
    EXPECT_EQ(Testing::desktop().messages(), QStringList{changedOutside(logFile, copy)});
    EXPECT_TRUE(readFile(logFile).contains("<NAME:5>Hiram"));
  }
}

// A save that begins while another copy of the program is still writing the same log waits for
// that save's rename, then finds its file changed, keeps it and says so: the first save is not
// undone unseen.
TEST_F(OriginalLog, ASaveWaitsForAnotherCopysSaveOfTheSameLogAndKeepsIt) {
  changeLog();
  w->Main_PushButton_Save_Log->setEnabled(true);
  const QByteArray theirs = kLog + kSecond;
  QProcess second;
  ASSERT_NO_FATAL_FAILURE(startSecondCopy(second, logFile, theirs, true));
  Testing::desktop().clear();
  clickSaveLog();
  EXPECT_EQ(endOfSecondCopy(second), "saved\n");

  const QString copy = originals() + "/sprint before saving 2026-12-16 12.00.00Z.adi";
  ASSERT_EQ(kept(), QStringList{QFileInfo(copy).fileName()});
  EXPECT_EQ(readFile(copy), theirs);
  EXPECT_EQ(Testing::desktop().messages(), QStringList{changedOutside(logFile, copy)});
  EXPECT_TRUE(readFile(logFile).contains("<NAME:5>Hiram"));
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
  EXPECT_EQ(QDir(folder).entryList({"*.zorva-lock"}, QDir::Files | QDir::Hidden), QStringList());
}

// The open log's file is gone from its folder (a network folder or a drive no longer mounted
// leaves its empty mount point): a save says so and makes the file anew only when told to.
TEST_F(OriginalLog, ALogFileThatIsGoneIsSaidBeforeASaveMakesItAnew) {
  const QString share = folder + "/share", path = share + "/v.adi";
  ASSERT_TRUE(QDir().mkpath(share));
  writeFile(path, kLog);
  openAndChange(path);
  ASSERT_TRUE(QFile::remove(path));  // the share unmounted: its mount point is empty

  const QString asked =
      "The log file " + path + " is no longer there. It may have been deleted, moved or renamed, "
      "or the drive or network folder that holds it may not be connected.\n\nSave the open log "
      "there as a new file?\n\nPlease Click \"Yes\" to make the file anew, or \"No\" to save "
      "nothing now (File, Save Log As ... saves the log to another file).";
  struct Case {
    const char* name;
    std::function<void()> save;
    Platform::Answer answer;
  };
  const QList<Case> cases = {
      {"the Save Log button, No", [this] { clickSaveLog(); }, Platform::Answer::No},
      {"File, Save Log, No", [this] { w->FileSaveLog_Action(); }, Platform::Answer::No},
      {"the Save Log button, Yes", [this] { clickSaveLog(); }, Platform::Answer::Yes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::desktop().clear();
    Testing::desktop().answerQuestion(c.answer);
    c.save();
    const QList<Testing::Shown> questions = Testing::desktop().ofKind(Testing::Shown::Question);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].title, "Log File Not Found");
    EXPECT_EQ(questions[0].text, asked);
    EXPECT_TRUE(questions[0].question.secondIsDefault);
    EXPECT_TRUE(Testing::desktop().messages().isEmpty());
    const bool made = c.answer == Platform::Answer::Yes;
    EXPECT_EQ(QDir(share).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              made ? QStringList{"v.adi"} : QStringList());
    EXPECT_EQ(Globals::G_Log_DB_Changed, !made);
    EXPECT_EQ(w->Main_PushButton_Save_Log->isEnabled(), !made);
  }
  EXPECT_TRUE(readFile(path).contains("<NAME:5>Hiram"));
  EXPECT_TRUE(kept().isEmpty());
}

// Another save of the same log that does not finish within the wait: the save says so and writes
// nothing; the log keeps its unsaved changes, and the next save, once the other is done, writes.
TEST_F(OriginalLog, ASaveThatCannotTakeItsTurnSaysSoAndWritesNothing) {
  changeLog();
  w->Main_PushButton_Save_Log->setEnabled(true);
  Globals::OriginalKeeper::setLockWaitForTesting(100);
  {
    SafeSave::SaveLock other(logFile);  // a save under way that does not end in time
    ASSERT_EQ(other.take(std::chrono::milliseconds(0)), SafeSave::SaveLock::State::Held);
    clickSaveLog();
  }
  Globals::OriginalKeeper::setLockWaitForTesting(0);
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"Globals.SaveLogFile: The file " + logFile +
                        " is being saved by another copy of ZORVA Tallyrun (under another account "
                        "or on another computer), which has not finished within 20 seconds.\n\n"
                        "Nothing has been saved; the file is unchanged. Please save again once "
                        "the other save is done."});
  EXPECT_EQ(readFile(logFile), kLog);
  EXPECT_TRUE(Globals::G_Log_DB_Changed);
  EXPECT_TRUE(w->Main_PushButton_Save_Log->isEnabled());

  Testing::desktop().clear();
  clickSaveLog();
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  EXPECT_TRUE(readFile(logFile).contains("<NAME:5>Hiram"));
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
}

// A save that waits for another save of the same log does not freeze the window: it goes on
// painting, and the wait is said while it lasts (what is awaited, and that it ends by itself).
// Keys typed and a close asked meanwhile are handled once the wait is over, as they would be had
// the window not answered; a contact stored meanwhile is written. The save then goes on once the other is done, or, when the other
// does not finish within the bound, says so and writes nothing.
TEST_F(OriginalLog, ASaveWaitingForAnotherSaveKeepsTheWindowPaintingAndSaysTheWait) {
  struct Case {
    const char* name;
    bool otherEnds;  // the other save ends during the wait (else it outlasts the bound)
  };
  const Case cases[] = {{"the other save ends", true}, {"the other save outlasts the wait", false}};
  const QString notice = "The file " + logFile +
                         " is being saved by another copy of ZORVA Tallyrun (under another "
                         "account or on another computer).\n\nThis save goes on as soon as that "
                         "one is done, and waits for it at most 20 seconds.";
  const QString busy = "Globals.SaveLogFile: The file " + logFile +
                       " is being saved by another copy of ZORVA Tallyrun (under another account "
                       "or on another computer), which has not finished within 20 seconds.\n\n"
                       "Nothing has been saved; the file is unchanged. Please save again once "
                       "the other save is done.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(logFile, kLog);
    openAndChange(logFile);
    // Long enough to be seen failing in time; the other save that ends is let go well before.
    Globals::OriginalKeeper::setLockWaitForTesting(c.otherEnds ? 8000 : 1500);
    SafeSave::SaveLock other(logFile);  // another save of the log, under way
    ASSERT_EQ(other.take(std::chrono::milliseconds(0)), SafeSave::SaveLock::State::Held);

    // Another window, where the user types and asks for a close while the save waits.
    QWidget typing;
    auto* field = new QLineEdit(&typing);
    typing.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&typing));
    field->setFocus();

    int paints = 0;
    EventCounter painted(w->Main_Label_LogFile, QEvent::Paint, &paints);
    int ticks = 0, paintsBefore = 0;
    bool noticeUp = false, paintedMeanwhile = false, inputHeld = true;
    QTimer during;
    during.setInterval(10);
    QObject::connect(&during, &QTimer::timeout, [&] {
      if (++ticks == 1) {
        paintsBefore = paints;
        w->Main_Label_LogFile->update();
        Testing::queueKeys(field, "k2bb");
        QCoreApplication::postEvent(typing.windowHandle(), new QCloseEvent);
        // A contact stored meanwhile (the radio's answer to a Log It came): the save writes it.
        EXPECT_TRUE(QSqlQuery(Globals::G_Log_DB.db())
                        .exec("INSERT INTO Log_DB ( Log_DB_Key, Log_CALL, Log_QSO_DATE, "
                              "Log_TIME_ON, Log_BAND, Log_MODE ) SELECT MAX(Log_DB_Key) + 1, "
                              "'N5XX', '20261215', '140000', '40M', 'CW' FROM Log_DB"));
        return;
      }
      noticeUp = noticeUp || Testing::desktop().noticeUp();
      paintedMeanwhile = paintedMeanwhile || paints > paintsBefore;
      inputHeld = inputHeld && field->text().isEmpty() && typing.isVisible();
      if (c.otherEnds && noticeUp && paintedMeanwhile) other.release();
    });
    during.start();
    clickSaveLog();
    during.stop();
    Globals::OriginalKeeper::setLockWaitForTesting(0);

    EXPECT_TRUE(paintedMeanwhile) << "the window did not paint during the wait";
    EXPECT_TRUE(noticeUp) << "the wait was not said while it lasted";
    EXPECT_TRUE(inputHeld) << "input made during the wait was handled during it";
    EXPECT_FALSE(Testing::desktop().noticeUp());
    const QList<Testing::Shown> notices = Testing::desktop().ofKind(Testing::Shown::Notice);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].title, "Waiting for Another Save");
    EXPECT_EQ(notices[0].text, notice);
    EXPECT_EQ(Testing::desktop().shown().first().kind, Testing::Shown::Notice);
    if (c.otherEnds) {
      EXPECT_TRUE(Testing::desktop().messages().isEmpty());
      EXPECT_TRUE(readFile(logFile).contains("<NAME:5>Hiram"));
      EXPECT_TRUE(readFile(logFile).contains("<CALL:4>N5XX"));
      EXPECT_FALSE(Globals::G_Log_DB_Changed);
    } else {
      EXPECT_EQ(Testing::desktop().messages(), QStringList{busy});
      EXPECT_EQ(readFile(logFile), kLog);
      EXPECT_TRUE(Globals::G_Log_DB_Changed);
    }
    // What the user did meanwhile is handled now, where it was meant to go.
    QTRY_COMPARE(field->text(), QString("k2bb"));
    QTRY_VERIFY(!typing.isVisible());
  }
}
