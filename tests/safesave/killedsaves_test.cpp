#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "safesave/atomicfile.h"
#include "safesave/diskflush.h"
#include "safesave/killedsaves.h"
#include "safesave/saverecords.h"
#include "save_testing.h"
#include "support/fake_desktop.h"
#include "support/open_watch.h"

using namespace SaveTesting;

namespace {

// Starts this test program again in `p` as the test `name`, with `env` added.
void runAgain(QProcess& p, const char* name, const QStringList& env) {
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  for (const QString& pair : env) e.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1, -1));
  p.setProcessEnvironment(e);
  p.start(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--gtest_filter=KilledSaves.") + QLatin1String(name)});
}

// Runs this test program again as the test `name`, with `env` added, until it ends. True when
// it ended killed, as a save that kills itself does.
bool runKilled(const char* name, const QStringList& env) {
  QProcess p;
  runAgain(p, name, env);
  return p.waitForFinished(60000) && p.exitStatus() == QProcess::CrashExit;
}

// The saves that the next test kills, in a process of their own: each target of
// ZORVA_KILLED_TARGETS (one a line) is opened and partly written, with the saves recorded in
// ZORVA_KILLED_RECORDS; then the process is killed. With ZORVA_KILLED_AT=record it is killed
// earlier, as the first save's record is flushed, before its temporary file is made.
int killedAtTheRecord(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::kill(::getpid(), SIGKILL);
  return ::fsync(fd);
}

}  // namespace

TEST(KilledSaves, RunsAsSavesThatAreKilled) {
  const QString records = qEnvironmentVariable("ZORVA_KILLED_RECORDS");
  if (records.isEmpty()) GTEST_SKIP() << "runs only as the saves another test kills";
  SafeSave::recordSavesIn(records);
  if (qEnvironmentVariable("ZORVA_KILLED_AT") == "record")
    SafeSave::setSyncForTesting(killedAtTheRecord);
  std::vector<std::unique_ptr<SafeSave::AtomicFile>> saves;
  for (const QString& target : qEnvironmentVariable("ZORVA_KILLED_TARGETS").split(u'\n')) {
    saves.push_back(std::make_unique<SafeSave::AtomicFile>(target));
    ASSERT_TRUE(saves.back()->open());
    ASSERT_TRUE(saves.back()->write(QByteArray(100000, 'x')));
  }
  ::kill(::getpid(), SIGKILL);
}

TEST(KilledSaves, AStartRemovesExactlyTheTemporaryFilesThatKilledSavesRecorded) {
  const QString home = Testing::homeDir();
  const QString records = home + "/data/.unfinished-saves";
  for (const char* folder : {"/data", "/logs", "/elsewhere", "/real"}) QDir().mkpath(home + folder);
  writeFile(home + "/real/real.adi", "real\n");
  writeFile(home + "/elsewhere/kept.adi", "kept\n");
  ASSERT_TRUE(QFile::link(home + "/real/real.adi", home + "/logs/linked.adi"));
  // The user's own files named like temporary files.
  const QStringList users = {"/logs/contest.zorva-save-2024AB", "/logs/new.adi.zorva-save-Q1w2E3",
                             "/real/real.adi.zorva-save-abc123", "/elsewhere/kept.adi.zorva-save-XY12zz"};
  for (const QString& user : users) writeFile(home + user, "mine\n");

  // Six saves killed part-way, into three folders; three of their temporary files are then
  // replaced by something else of the same name.
  ASSERT_TRUE(runKilled("RunsAsSavesThatAreKilled",
                        {"ZORVA_KILLED_RECORDS=" + records,
                         "ZORVA_KILLED_TARGETS=" + QStringList{home + "/logs/new.adi",
                                                               home + "/elsewhere/kept.adi",
                                                               home + "/logs/linked.adi",
                                                               home + "/logs/file.adi",
                                                               home + "/logs/link.adi",
                                                               home + "/logs/folder.adi"}
                                                       .join(u'\n')}));
  const auto leftover = [&](const QString& folder, const QString& name) {
    for (const QString& entry : entriesIn(home + folder))
      if (entry.startsWith(name + ".zorva-save-") && !users.contains(folder + u'/' + entry))
        return home + folder + u'/' + entry;
    return QString();
  };
  const QString removedFiles[] = {leftover("/logs", "new.adi"), leftover("/elsewhere", "kept.adi"),
                                  leftover("/real", "real.adi")};
  for (const QString& file : removedFiles) {
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(QFileInfo(file).size(), 100000);
  }
  const QString replacedByFile = leftover("/logs", "file.adi");
  const QString replacedByLink = leftover("/logs", "link.adi");
  const QString replacedByFolder = leftover("/logs", "folder.adi");
  for (const QString& file : {replacedByFile, replacedByLink, replacedByFolder})
    ASSERT_TRUE(QFile::remove(file));
  writeFile(replacedByFile, QByteArray(100000, 'x'));
  ASSERT_TRUE(QFile::link(home + "/real/real.adi", replacedByLink));
  ASSERT_TRUE(QDir().mkpath(replacedByFolder));
  EXPECT_EQ(filesIn(records).size(), 6);

  // Saves killed as their record was flushed, before their temporary file got its name: what is
  // later found under the recorded name is not the file recorded, even an empty one, and stays.
  // (Each is made before the kill and moved there after it: a file made anew in the same instant
  // could get the inode number and birth time the killed save's unnamed file had.)
  struct Early {
    const char* target;
    QByteArray found;
  };
  const Early early[] = {{"/logs/early.adi", "mine\n"}, {"/logs/empty.adi", ""}};
  QStringList earlyNames;
  for (const Early& e : early) {
    const QStringList before = filesIn(records);
    const QString made = home + e.target + ".made";
    writeFile(made, e.found);
    ASSERT_TRUE(runKilled("RunsAsSavesThatAreKilled", {"ZORVA_KILLED_RECORDS=" + records,
                                                       "ZORVA_KILLED_AT=record",
                                                       "ZORVA_KILLED_TARGETS=" + home + e.target}));
    QStringList added = filesIn(records);
    for (const QString& name : before) added.removeOne(name);
    ASSERT_EQ(added.size(), 1);
    const QString path = recordedPath(records + u'/' + added[0]);
    ASSERT_TRUE(QFileInfo(path).fileName().startsWith(QFileInfo(e.target).fileName()));
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_TRUE(QFile::rename(made, path));
    earlyNames << QFileInfo(path).fileName();
  }

  // A save under way in this process, recorded in the same folder.
  SafeSave::recordSavesIn(records);
  SafeSave::AtomicFile running(home + "/logs/running.adi");
  ASSERT_TRUE(running.open());
  ASSERT_TRUE(running.write("still saving"));

  EXPECT_EQ(SafeSave::RemoveKilledSaves(records), 3);
  for (const QString& file : removedFiles) EXPECT_FALSE(QFileInfo(file).isFile()) << file.toStdString();
  EXPECT_EQ(readAll(home + "/logs/" + earlyNames[0]), "mine\n");
  EXPECT_TRUE(QFileInfo(home + "/logs/" + earlyNames[1]).isFile());
  for (const QString& user : users) EXPECT_EQ(readAll(home + user), "mine\n") << user.toStdString();
  EXPECT_EQ(readAll(replacedByFile), QByteArray(100000, 'x'));
  EXPECT_TRUE(QFileInfo(replacedByLink).isSymLink());
  EXPECT_TRUE(QFileInfo(replacedByFolder).isDir());
  EXPECT_EQ(readAll(home + "/real/real.adi"), "real\n");
  EXPECT_EQ(readAll(home + "/elsewhere/kept.adi"), "kept\n");
  EXPECT_TRUE(QFileInfo(running.temporaryPath()).isFile());
  // Only the record of the save under way is left.
  EXPECT_EQ(filesIn(records).size(), 1);

  EXPECT_TRUE(running.commit());
  EXPECT_EQ(readAll(home + "/logs/running.adi"), "still saving");
  EXPECT_EQ(namedInRecords(records), QStringList());
}

namespace {

// Kills a save of `target` recorded in `records`, in a process of its own. The temporary file it
// leaves, or empty when it left none.
QString killASaveOf(const QString& target, const QString& records) {
  const QString folder = QFileInfo(target).absolutePath();
  const QStringList before = entriesIn(folder);
  if (!runKilled("RunsAsSavesThatAreKilled",
                 {"ZORVA_KILLED_RECORDS=" + records, "ZORVA_KILLED_TARGETS=" + target}))
    return {};
  for (const QString& name : entriesIn(folder))
    if (!before.contains(name) && hasTemporaryForm(name)) return folder + u'/' + name;
  return {};
}

}  // namespace

// What a start finds among the records and where they point, other than the very files its
// killed saves left, it leaves as it is: the user's files named like records, a record of
// another form, a record that names a relative path, and a pipe or a link standing where a
// recorded temporary file was (never opened: opening a device can key a radio).
TEST(KilledSaves, AStartTouchesNothingButTheFilesItsKilledSavesLeft) {
  const QString home = Testing::homeDir();
  const QString records = home + "/data/.unfinished-saves", logs = home + "/logs";
  QDir().mkpath(home + "/data");
  QDir().mkpath(logs);
  writeFile(logs + "/mine.adi", "mine\n");
  const QString removed = killASaveOf(logs + "/removed.adi", records);
  const QString relative = killASaveOf(logs + "/relative.adi", records);
  const QString pipe = killASaveOf(logs + "/pipe.adi", records);
  const QString link = killASaveOf(logs + "/link.adi", records);
  for (const QString& file : {removed, relative, pipe, link}) ASSERT_FALSE(file.isEmpty());

  // The user's files in the record folder, one of them named exactly as a record is.
  const QStringList users = {"save-the-date.txt", "save-game.sav", "save-ABCDEFGHIJKL"};
  for (const QString& name : users) writeFile(records + u'/' + name, "mine\n");
  // The record of `relative` names its file by a path relative to the logs folder, the working
  // folder of the start.
  const QString relativeRecord = recordOf(relative, records);
  QByteArray text = readAll(relativeRecord);
  text.remove(0, QFile::encodeName(logs + u'/').size());
  writeFile(relativeRecord, text);
  // A pipe and a link to the user's file where two temporary files were.
  ASSERT_TRUE(QFile::remove(pipe));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  ASSERT_TRUE(QFile::remove(link));
  ASSERT_TRUE(QFile::link(logs + "/mine.adi", link));

  const QString startFolder = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(logs));
  Testing::OpenWatch watch(logs);
  const int count = SafeSave::RemoveKilledSaves(records);
  const QStringList opened = watch.opened();
  QDir::setCurrent(startFolder);

  EXPECT_EQ(count, 1);
  EXPECT_FALSE(QFileInfo::exists(removed));
  EXPECT_EQ(QFileInfo(relative).size(), 100000);
  struct stat st {};
  EXPECT_TRUE(::lstat(QFile::encodeName(pipe).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(readAll(logs + "/mine.adi"), "mine\n");
  EXPECT_FALSE(opened.contains(QFileInfo(pipe).fileName())) << opened.join(' ').toStdString();
  EXPECT_FALSE(opened.contains("mine.adi")) << opened.join(' ').toStdString();
  for (const QString& name : users) EXPECT_EQ(readAll(records + u'/' + name), "mine\n");
  // The records of the pipe and the link are judged and go; the one that names a relative path
  // is not the program's form and stays, as the user's files do.
  QStringList left = users;
  left << QFileInfo(relativeRecord).fileName();
  left.sort();
  EXPECT_EQ(filesIn(records), left);
}

// A record folder that is a link (to a folder of the user's) is neither cleaned up nor written:
// whatever is there, records included, stays, and saves go unrecorded.
TEST(KilledSaves, ARecordFolderThatIsALinkIsNeverUsed) {
  const QString home = Testing::homeDir();
  const QString real = home + "/real-records", stuff = home + "/stuff", logs = home + "/logs";
  for (const QString& f : {real, stuff, logs}) QDir().mkpath(f);
  const QString leftover = killASaveOf(logs + "/sprint.adi", real);
  ASSERT_FALSE(leftover.isEmpty());
  const QString record = recordOf(leftover, real);
  ASSERT_FALSE(record.isEmpty());
  ASSERT_TRUE(QFile::rename(record, stuff + u'/' + QFileInfo(record).fileName()));
  for (const char* name : {"save-the-date.txt", "save-game.sav"})
    writeFile(stuff + u'/' + name, "mine\n");
  const QStringList before = filesIn(stuff);
  const QString records = home + "/records";
  ASSERT_TRUE(QFile::link(stuff, records));

  EXPECT_EQ(SafeSave::RemoveKilledSaves(records), 0);
  EXPECT_EQ(filesIn(stuff), before);
  EXPECT_EQ(QFileInfo(leftover).size(), 100000);

  QString why;
  EXPECT_FALSE(SafeSave::recordSavesIn(records, &why));
  EXPECT_EQ(why, "is a link");
  SafeSave::AtomicFile file(logs + "/other.adi");
  ASSERT_TRUE(file.open());
  EXPECT_EQ(filesIn(stuff), before);
  ASSERT_TRUE(file.write("x") && file.commit());
  EXPECT_EQ(filesIn(stuff), before);
}

// A start judges a record only under the record's own lock, taken as a byte-range lock on a
// descriptor open for writing (the kind of lock that network folders keep): while another
// descriptor holds a lock on the record (a save under way elsewhere, or a reader's shared lock),
// the record and its file stay; once it is let go, the leftover goes.
TEST(KilledSaves, ARecordIsJudgedOnlyUnderItsOwnLock) {
  const QString home = Testing::homeDir();
  const QString records = home + "/data/.unfinished-saves", logs = home + "/logs";
  QDir().mkpath(home + "/data");
  QDir().mkpath(logs);
  const QString leftover = killASaveOf(logs + "/big.adi", records);
  ASSERT_FALSE(leftover.isEmpty());
  const QString record = recordOf(leftover, records);
  ASSERT_FALSE(record.isEmpty());
  struct Holder {
    const char* who;
    int access;
    short lock;
  };
  for (const Holder& h : {Holder{"a save under way elsewhere", O_RDWR, F_WRLCK},
                          Holder{"a reader", O_RDONLY, F_RDLCK}}) {
    SCOPED_TRACE(h.who);
    const int fd = ::open(QFile::encodeName(record).constData(), h.access | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = h.lock;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0) << std::strerror(errno);
    EXPECT_EQ(SafeSave::RemoveKilledSaves(records), 0);
    EXPECT_EQ(QFileInfo(leftover).size(), 100000);
    EXPECT_TRUE(QFileInfo::exists(record));
    ::close(fd);
  }
  EXPECT_EQ(SafeSave::RemoveKilledSaves(records), 1);
  EXPECT_FALSE(QFileInfo::exists(leftover));
  EXPECT_EQ(filesIn(records), QStringList());
}

// A save under way keeps its record locked whoever reads the record: this process reading it and
// closing the file again (which ends every lock of the process of the older kind), and another
// process that reads every record without the right to write them, cannot take the lock, and
// then runs a start's clean-up over them.
TEST(KilledSaves, NoReaderOfARecordUnlocksItsSave) {
  const QString home = Testing::homeDir();
  const QString records = home + "/records", target = home + "/sprint.adi";
  ASSERT_TRUE(SafeSave::recordSavesIn(records));
  SafeSave::AtomicFile running(target);
  ASSERT_TRUE(running.open());
  ASSERT_TRUE(running.write("still saving"));
  EXPECT_FALSE(recordOf(running.temporaryPath(), records).isEmpty());  // read and closed

  QProcess reader;
  runAgain(reader, "RunsAsAReaderOfTheRecords", {"ZORVA_RECORDS_READ=" + records});
  ASSERT_TRUE(reader.waitForFinished(60000));
  EXPECT_EQ(saidBy(reader), "lock refused: " + QString::fromLocal8Bit(std::strerror(EBADF)) +
                                "\nremoved: 0");
  EXPECT_TRUE(QFileInfo(running.temporaryPath()).isFile());
  ASSERT_TRUE(running.commit()) << running.errorString().toStdString();
  EXPECT_EQ(readAll(target), "still saving");
}

// The reader of the test above, in a process of its own; skipped in an ordinary run.
TEST(KilledSaves, RunsAsAReaderOfTheRecords) {
  const QString records = qEnvironmentVariable("ZORVA_RECORDS_READ");
  if (records.isEmpty()) GTEST_SKIP() << "runs only as the reader another test starts";
  for (const QString& name : filesIn(records)) {
    const int fd = ::open(QFile::encodeName(records + u'/' + name).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0)
      std::printf("said: lock refused: %s\n", std::strerror(errno));
    ::close(fd);
  }
  std::printf("said: removed: %d\n", SafeSave::RemoveKilledSaves(records));
  std::fflush(stdout);
}

// A temporary file that cannot be seen at a start (its drive not mounted, or an empty folder in
// its place, as a mount point left without its drive) keeps its record until a start sees it;
// one whose folder is there but the file gone has its record dropped.
TEST(KilledSaves, ARecordStaysUntilItsFileIsSeen) {
  const QString home = Testing::homeDir();
  const QString records = home + "/data/.unfinished-saves", drive = home + "/drive";
  QDir().mkpath(home + "/data");
  QDir().mkpath(drive + "/logs");
  const QString leftover = killASaveOf(drive + "/logs/sprint.adi", records);
  ASSERT_FALSE(leftover.isEmpty());
  const QString record = recordOf(leftover, records);
  ASSERT_FALSE(record.isEmpty());

  struct Away {
    const char* what;
    bool emptyFolderInPlace;
  };
  for (const Away& away : {Away{"the drive not mounted", false},
                           Away{"an empty folder in the drive's place", true}}) {
    SCOPED_TRACE(away.what);
    ASSERT_TRUE(QDir().rename(drive, home + "/unmounted"));
    if (away.emptyFolderInPlace) ASSERT_TRUE(QDir().mkpath(drive + "/logs"));
    EXPECT_EQ(SafeSave::RemoveKilledSaves(records), 0);
    EXPECT_TRUE(QFileInfo::exists(record));
    if (away.emptyFolderInPlace) ASSERT_TRUE(QDir(drive).removeRecursively());
    ASSERT_TRUE(QDir().rename(home + "/unmounted", drive));
  }
  EXPECT_EQ(SafeSave::RemoveKilledSaves(records), 1);
  EXPECT_FALSE(QFileInfo::exists(leftover));
  EXPECT_EQ(filesIn(records), QStringList());

  const QString gone = killASaveOf(drive + "/logs/sprint.adi", records);
  ASSERT_FALSE(gone.isEmpty());
  ASSERT_TRUE(QFile::remove(gone));
  EXPECT_EQ(SafeSave::RemoveKilledSaves(records), 0);
  EXPECT_EQ(filesIn(records), QStringList());
}

// A record is rewritten in place, never emptied first: a kill after the new text is written and
// before the record is cut to its length leaves NULs after it, where a longer text ended. Such a
// record still names its file, which the next start removes.
TEST(KilledSaves, ARecordRewrittenOverALongerOneStillNamesItsFile) {
  const QString home = Testing::homeDir();
  const QString records = home + "/data/.unfinished-saves";
  QDir().mkpath(home + "/data");
  QDir().mkpath(home + "/logs");
  const QString leftover = killASaveOf(home + "/logs/sprint.adi", records);
  ASSERT_FALSE(leftover.isEmpty());
  const QString record = recordOf(leftover, records);
  ASSERT_FALSE(record.isEmpty());
  {
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(40, '\0'));
  }
  EXPECT_EQ(SafeSave::RemoveKilledSaves(records), 1);
  EXPECT_FALSE(QFileInfo::exists(leftover));
  EXPECT_EQ(filesIn(records), QStringList());
}
