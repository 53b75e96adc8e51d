#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomicfile.h"
#include "platform/diskflush.h"
#include "platform/killedsaves.h"
#include "platform/saverecords.h"
#include "support/disk_full.h"
#include "support/open_watch.h"
#include "support/fake_desktop.h"

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The files the records in `records` name (an emptied record names none).
QStringList namedInRecords(const QString& records) {
  QStringList named;
  for (const QString& name : QDir(records).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
    QFile f(records + u'/' + name);
    const QByteArray text = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (!text.isEmpty()) named << QFile::decodeName(text.left(text.indexOf('\0')));
  }
  return named;
}

QStringList entriesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                QDir::Name);
}

// Whether `fileName` has the form of a save's temporary file: a name, ".zorva-save-" and six
// letters or digits.
bool hasTemporaryForm(const QString& fileName) {
  static const QRegularExpression form(QStringLiteral(R"(\A.+\.zorva-save-[A-Za-z0-9]{6}\z)"),
                                       QRegularExpression::DotMatchesEverythingOption);
  return form.match(fileName).hasMatch();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets the process's umask for the life of the object.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

// Starts this test program again in `p` as the test `name`, with `env` added.
void runAgain(QProcess& p, const char* name, const QStringList& env) {
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  for (const QString& pair : env) e.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1, -1));
  p.setProcessEnvironment(e);
  p.start(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--gtest_filter=AtomicFile.") + QLatin1String(name)});
}

// What a test run again said on its output: its lines that begin "said: ", without that.
QString saidBy(QProcess& p) {
  QStringList said;
  for (const QString& line : QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n'))
    if (line.startsWith(QLatin1String("said: "))) said << line.mid(6);
  return said.join(u'\n');
}

// Runs this test program again as the test `name`, with `env` added, until it ends. True when
// it ended killed, as a save that kills itself does.
bool runKilled(const char* name, const QStringList& env) {
  QProcess p;
  runAgain(p, name, env);
  return p.waitForFinished(60000) && p.exitStatus() == QProcess::CrashExit;
}

}  // namespace

TEST(AtomicFile, ReplacesTheFileWholeOrLeavesTheOldOne) {
  const QString path = Testing::homeDir() + "/log.adi";
  ASSERT_TRUE(Platform::writeFileAtomically(path, "old contents\n"));
  EXPECT_EQ(readAll(path), "old contents\n");

  const QByteArray big(3 * 1024 * 1024 + 17, 'x');
  ASSERT_TRUE(Platform::writeFileAtomically(path, big));
  EXPECT_EQ(readAll(path), big);

  // The disk fills before the first byte, or part-way through a write: either way the failure
  // carries the system's reason.
  for (const rlim_t room : {rlim_t(0), rlim_t(4096)}) {
    SCOPED_TRACE(room);
    bool written = true;
    QString error;
    {
      Testing::DiskFull full(room);
      written = Platform::writeFileAtomically(path, QByteArray(10000, 'y'), &error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error, Testing::diskFullReason());
    EXPECT_EQ(readAll(path), big);
    EXPECT_EQ(QDir(Testing::homeDir()).entryList(QDir::Files), QStringList{"log.adi"});
  }
}

TEST(AtomicFile, FailsIntoAMissingFolder) {
  EXPECT_FALSE(Platform::writeFileAtomically(Testing::homeDir() + "/no/such/folder/x.txt", "x"));
  EXPECT_FALSE(Platform::writeFileAtomically(QString(), "x"));
}

TEST(AtomicFile, WritesBesideTheTargetUnderTheProgramsOwnNameAndLeavesNothingUnfinished) {
  const QString home = Testing::homeDir();
  const QString path = home + "/log.adi";
  ASSERT_TRUE(Platform::writeFileAtomically(path, "old\n"));

  // Streamed in pieces: the target stays as it was until the commit.
  {
    Platform::AtomicFile file(path);
    ASSERT_TRUE(file.open());
    const QString temporary = QFileInfo(file.temporaryPath()).fileName();
    EXPECT_EQ(QFileInfo(file.temporaryPath()).absolutePath(), home);
    EXPECT_TRUE(temporary.startsWith("log.adi.zorva-save-")) << temporary.toStdString();
    EXPECT_TRUE(hasTemporaryForm(temporary));
    EXPECT_EQ(filesIn(home), QStringList({"log.adi", temporary}));
    ASSERT_TRUE(file.write("new "));
    ASSERT_TRUE(file.write(QByteArray(200000, 'n')));
    EXPECT_EQ(readAll(path), "old\n");
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(filesIn(home), QStringList({"log.adi"}));
  }
  EXPECT_EQ(readAll(path), "new " + QByteArray(200000, 'n'));

  // A save that ends without its commit leaves the old file and no temporary file.
  struct Case { const char* how; void (*end)(Platform::AtomicFile&); };
  const Case cases[] = {
      {"cancelled", [](Platform::AtomicFile& f) { f.cancel(); }},
      {"dropped", [](Platform::AtomicFile&) {}},
      {"failed", [](Platform::AtomicFile& f) {
         Testing::DiskFull full(4096);
         EXPECT_FALSE(f.write(QByteArray(300000, 'y')));
         EXPECT_FALSE(f.commit());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    {
      Platform::AtomicFile file(path);
      ASSERT_TRUE(file.open());
      ASSERT_TRUE(file.write("partial"));
      c.end(file);
    }
    EXPECT_EQ(readAll(path), "new " + QByteArray(200000, 'n'));
    EXPECT_EQ(filesIn(home), QStringList({"log.adi"}));
  }
}

TEST(AtomicFile, ReplacesAFileThroughItsLinkAndKeepsItsPermissions) {
  const QString home = Testing::homeDir();
  const QString real = home + "/real.adi";
  ASSERT_TRUE(Platform::writeFileAtomically(real, "old\n"));
  const auto kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                    QFile::ReadGroup;  // 0640
  ASSERT_TRUE(QFile::setPermissions(real, kept));
  ASSERT_TRUE(QFile::link(real, home + "/log.adi"));

  ASSERT_TRUE(Platform::writeFileAtomically(home + "/log.adi", "new\n"));
  EXPECT_TRUE(QFileInfo(home + "/log.adi").isSymLink());
  EXPECT_EQ(readAll(real), "new\n");
  EXPECT_EQ(QFile::permissions(real), kept);
}

TEST(AtomicFile, AFailedWriteRemovesTheTemporaryFileAtOnce) {
  const QString home = Testing::homeDir();
  const QString path = home + "/log.adi";
  const QString records = home + "/records";
  ASSERT_TRUE(Platform::writeFileAtomically(path, "old\n"));
  Platform::recordSavesIn(records);

  Platform::AtomicFile file(path);
  ASSERT_TRUE(file.open());
  ASSERT_TRUE(file.write("partial"));
  {
    Testing::DiskFull full(4096);
    EXPECT_FALSE(file.write(QByteArray(300000, 'y')));
  }
  // The object still lives, as while its caller shows the reason: the partial file and its
  // record are gone already.
  EXPECT_EQ(file.errorString(), Testing::diskFullReason());
  EXPECT_EQ(filesIn(home), QStringList({"log.adi"}));
  EXPECT_EQ(namedInRecords(records), QStringList());
  EXPECT_FALSE(file.write("more"));
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(file.errorString(), Testing::diskFullReason());
  EXPECT_EQ(readAll(path), "old\n");
  EXPECT_EQ(filesIn(home), QStringList({"log.adi"}));
}

TEST(AtomicFile, SavesUnderNamesAsLongAsTheFileSystemTakes) {
  const QString home = Testing::homeDir();
  const QString cjk(1, QChar(0x65E5));              // three bytes in UTF-8
  const QString antenna = QString::fromUcs4(U"\U0001F4E1");  // four bytes
  // 238 to 255 bytes; where the name must be cut for the temporary file's marker and tag, the
  // cut may fall inside a character.
  const QStringList names = {QString(234, u'a') + ".adi",
                             QString(251, u'b') + ".adi",
                             cjk.repeated(80) + ".adi",
                             "a" + cjk.repeated(83) + ".adi",
                             "ab" + antenna.repeated(62) + ".adi"};
  for (const QString& name : names) {
    const QByteArray bytes = QFile::encodeName(name);
    SCOPED_TRACE(bytes.size());
    ASSERT_GE(bytes.size(), 238);
    ASSERT_LE(bytes.size(), 255);
    const QString path = home + u'/' + name;
    ASSERT_TRUE(Platform::writeFileAtomically(path, "old\n"));
    {
      Platform::AtomicFile file(path);
      ASSERT_TRUE(file.open()) << file.errorString().toStdString();
      const QString temporary = QFileInfo(file.temporaryPath()).fileName();
      const QByteArray temporaryBytes = QFile::encodeName(temporary);
      EXPECT_LE(temporaryBytes.size(), 255);
      EXPECT_EQ(QString::fromUtf8(temporaryBytes).toUtf8(), temporaryBytes);  // whole characters
      EXPECT_TRUE(hasTemporaryForm(temporary));
      const QString kept = temporary.left(temporary.indexOf(".zorva-save-"));
      EXPECT_TRUE(name.startsWith(kept));
      EXPECT_GE(kept.size(), 60);
      ASSERT_TRUE(file.write("new\n"));
      ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    }
    EXPECT_EQ(readAll(path), "new\n");
    EXPECT_EQ(filesIn(home), QStringList({name}));
    QFile::remove(path);
  }
}

TEST(AtomicFile, ANewFileGetsThePermissionsGivenAndIsNeverMoreOpen) {
  const QString home = Testing::homeDir();
  const Umask none(0);  // without the permissions given, a new file would be open to everyone
  const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                   QFile::WriteUser;
  struct Case {
    QFile::Permissions given;
    mode_t mode;
  };
  const Case cases[] = {{owner, 0600},
                        {owner | QFile::ReadGroup, 0640},
                        {QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther, 0444}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const QString streamed = home + QStringLiteral("/streamed-%1.adi").arg(c.mode, 0, 8);
    {
      Platform::AtomicFile file(streamed);
      file.setNewFilePermissions(c.given);
      ASSERT_TRUE(file.open());
      EXPECT_EQ(modeOf(file.temporaryPath()) & ~c.mode, 0u);
      ASSERT_TRUE(file.write("copy\n"));
      EXPECT_EQ(modeOf(file.temporaryPath()) & ~c.mode, 0u);
      ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(modeOf(streamed), c.mode);
    const QString whole = home + QStringLiteral("/whole-%1.adi").arg(c.mode, 0, 8);
    ASSERT_TRUE(Platform::writeFileAtomically(whole, "copy\n", nullptr, c.given));
    EXPECT_EQ(modeOf(whole), c.mode);
    EXPECT_EQ(readAll(whole), "copy\n");
  }
  // A file that replaces one keeps the old one's permissions.
  const QString old = home + "/old.adi";
  ASSERT_TRUE(Platform::writeFileAtomically(old, "old\n"));
  ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0640), 0);
  ASSERT_TRUE(Platform::writeFileAtomically(old, "new\n", nullptr, owner));
  EXPECT_EQ(modeOf(old), 0640u);
}

namespace {

// What each flush to the disk met: a folder or a file (which), and what the watched file held.
struct Flush {
  bool folder;
  dev_t device;
  ino_t inode;
  QByteArray watched;
};
std::vector<Flush>* flushes = nullptr;
QString watchedFile;

int countingSync(int fd) {
  struct stat st {};
  ::fstat(fd, &st);
  flushes->push_back({S_ISDIR(st.st_mode), st.st_dev, st.st_ino, readAll(watchedFile)});
  return ::fsync(fd);
}

}  // namespace

TEST(AtomicFile, TheFolderIsFlushedAfterTheRename) {
  const QString home = Testing::homeDir();
  QDir().mkpath(home + "/real");
  ASSERT_TRUE(Platform::writeFileAtomically(home + "/real/real.adi", "old\n"));
  ASSERT_TRUE(QFile::link(home + "/real/real.adi", home + "/linked.adi"));
  ASSERT_TRUE(Platform::writeFileAtomically(home + "/replaced.adi", "old\n"));
  struct Case {
    const char* how;
    QString path;     // what the save is given
    QString written;  // the file that gets the bytes
    bool whole;       // through writeFileAtomically, as a kept copy is written
  };
  const Case cases[] = {
      {"a new file", home + "/new.adi", home + "/new.adi", false},
      {"a replaced file", home + "/replaced.adi", home + "/replaced.adi", false},
      {"through a link", home + "/linked.adi", home + "/real/real.adi", false},
      {"a kept copy", home + "/kept.adi", home + "/kept.adi", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const QByteArray before = readAll(c.written);
    std::vector<Flush> seen;
    flushes = &seen;
    watchedFile = c.written;
    Platform::setSyncForTesting(countingSync);
    if (c.whole) {
      ASSERT_TRUE(Platform::writeFileAtomically(
          c.path, "new\n", nullptr, QFile::ReadOwner | QFile::WriteOwner));
    } else {
      Platform::AtomicFile file(c.path);
      ASSERT_TRUE(file.open());
      ASSERT_TRUE(file.write("new\n"));
      ASSERT_TRUE(file.commit());
    }
    Platform::setSyncForTesting(nullptr);
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(c.written).absolutePath()).constData(), &folder),
              0);
    // The temporary file while the old file still stands, then the folder that holds the new.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].folder);
    EXPECT_EQ(seen[0].watched, before);
    EXPECT_TRUE(seen[1].folder);
    EXPECT_EQ(seen[1].device, folder.st_dev);
    EXPECT_EQ(seen[1].inode, folder.st_ino);
    EXPECT_EQ(seen[1].watched, "new\n");
  }
  flushes = nullptr;
}

namespace {

// The saves that the next test kills, in a process of their own: each target of
// ZORVA_KILLED_TARGETS (one a line) is opened and partly written, with the saves recorded in
// ZORVA_KILLED_RECORDS; then the process is killed. With ZORVA_KILLED_AT=record it is killed
// earlier, as the first save's record is flushed, before its temporary file is made.
int killedAtTheRecord(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::kill(::getpid(), SIGKILL);
  return ::fsync(fd);
}

// The temporary file a record names: the text before its first NUL.
QString recordedPath(const QString& record) {
  const QByteArray text = readAll(record);
  return QFile::decodeName(text.left(text.indexOf('\0')));
}

}  // namespace

TEST(AtomicFile, RunsAsSavesThatAreKilled) {
  const QString records = qEnvironmentVariable("ZORVA_KILLED_RECORDS");
  if (records.isEmpty()) GTEST_SKIP() << "runs only as the saves another test kills";
  Platform::recordSavesIn(records);
  if (qEnvironmentVariable("ZORVA_KILLED_AT") == "record")
    Platform::setSyncForTesting(killedAtTheRecord);
  std::vector<std::unique_ptr<Platform::AtomicFile>> saves;
  for (const QString& target : qEnvironmentVariable("ZORVA_KILLED_TARGETS").split(u'\n')) {
    saves.push_back(std::make_unique<Platform::AtomicFile>(target));
    ASSERT_TRUE(saves.back()->open());
    ASSERT_TRUE(saves.back()->write(QByteArray(100000, 'x')));
  }
  ::kill(::getpid(), SIGKILL);
}

TEST(AtomicFile, AStartRemovesExactlyTheTemporaryFilesThatKilledSavesRecorded) {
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
  Platform::recordSavesIn(records);
  Platform::AtomicFile running(home + "/logs/running.adi");
  ASSERT_TRUE(running.open());
  ASSERT_TRUE(running.write("still saving"));

  EXPECT_EQ(Platform::RemoveKilledSaves(records), 3);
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

// The record that names `temporary` in `records`, or empty.
QString recordOf(const QString& temporary, const QString& records) {
  for (const QString& name : filesIn(records))
    if (recordedPath(records + u'/' + name) == temporary) return records + u'/' + name;
  return {};
}

}  // namespace

// What a start finds among the records and where they point, other than the very files its
// killed saves left, it leaves as it is: the user's files named like records, a record of
// another form, a record that names a relative path, and a pipe or a link standing where a
// recorded temporary file was (never opened: opening a device can key a radio).
TEST(AtomicFile, AStartTouchesNothingButTheFilesItsKilledSavesLeft) {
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
  const int count = Platform::RemoveKilledSaves(records);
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
TEST(AtomicFile, ARecordFolderThatIsALinkIsNeverUsed) {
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

  EXPECT_EQ(Platform::RemoveKilledSaves(records), 0);
  EXPECT_EQ(filesIn(stuff), before);
  EXPECT_EQ(QFileInfo(leftover).size(), 100000);

  QString why;
  EXPECT_FALSE(Platform::recordSavesIn(records, &why));
  EXPECT_EQ(why, "is a link");
  Platform::AtomicFile file(logs + "/other.adi");
  ASSERT_TRUE(file.open());
  EXPECT_EQ(filesIn(stuff), before);
  ASSERT_TRUE(file.write("x") && file.commit());
  EXPECT_EQ(filesIn(stuff), before);
}

namespace {

// The locks that /proc/locks lists on the file `path` (by its inode number), each as its kind
// and type: "FLOCK WRITE", "POSIX READ", "OFDLCK WRITE" ... Nothing when /proc/locks cannot be
// read.
std::optional<QStringList> locksOn(const QString& path) {
  struct stat st {};
  QFile list(QStringLiteral("/proc/locks"));
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !list.open(QIODevice::ReadOnly))
    return std::nullopt;
  QStringList locks;
  // "1: OFDLCK ADVISORY WRITE -1 08:01:1234 0 EOF"; one that waits has "->" after the number.
  for (const QByteArray& line : list.readAll().split('\n')) {
    QList<QByteArray> f = line.simplified().split(' ');
    if (f.value(1) == "->") f.removeAt(1);
    if (f.size() >= 6 && f[5].endsWith(':' + QByteArray::number(qulonglong(st.st_ino))))
      locks << QString::fromLatin1(f[1] + ' ' + f[3]);
  }
  return locks;
}

}  // namespace

// A start judges a record only under the record's own lock, taken as a byte-range lock on a
// descriptor open for writing (the kind of lock that network folders keep): while another
// descriptor holds a lock on the record (a save under way elsewhere, or a reader's shared lock),
// the record and its file stay; once it is let go, the leftover goes.
TEST(AtomicFile, ARecordIsJudgedOnlyUnderItsOwnLock) {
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
    EXPECT_EQ(Platform::RemoveKilledSaves(records), 0);
    EXPECT_EQ(QFileInfo(leftover).size(), 100000);
    EXPECT_TRUE(QFileInfo::exists(record));
    ::close(fd);
  }
  EXPECT_EQ(Platform::RemoveKilledSaves(records), 1);
  EXPECT_FALSE(QFileInfo::exists(leftover));
  EXPECT_EQ(filesIn(records), QStringList());
}

// A save under way keeps its record locked whoever reads the record: this process reading it and
// closing the file again (which ends every lock of the process of the older kind), and another
// process that reads every record without the right to write them, cannot take the lock, and
// then runs a start's clean-up over them.
TEST(AtomicFile, NoReaderOfARecordUnlocksItsSave) {
  const QString home = Testing::homeDir();
  const QString records = home + "/records", target = home + "/sprint.adi";
  ASSERT_TRUE(Platform::recordSavesIn(records));
  Platform::AtomicFile running(target);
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
TEST(AtomicFile, RunsAsAReaderOfTheRecords) {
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
  std::printf("said: removed: %d\n", Platform::RemoveKilledSaves(records));
  std::fflush(stdout);
}

// A save's temporary file is never locked: another descriptor writes it by name and takes a lock
// of its own on it, as the database does that writes a backup copy into it (a network folder
// enforces a lock against every other descriptor). A save under way is told by its record alone,
// which holds a lock of its own open file description.
TEST(AtomicFile, AnotherDescriptorWritesTheTemporaryFileByName) {
  const QString home = Testing::homeDir();
  const QString records = home + "/records";
  const QString target = home + "/sprint.adi on 2026-12-15 at 10.00.00Z.rsd";
  ASSERT_TRUE(Platform::recordSavesIn(records));
  Platform::AtomicFile copy(target);
  copy.setNewFilePermissions(QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(copy.open());
  const QString temporary = copy.temporaryPath();
  if (const std::optional<QStringList> locks = locksOn(temporary)) {
    EXPECT_EQ(*locks, QStringList());
    EXPECT_EQ(locksOn(recordOf(temporary, records)), QStringList{"OFDLCK WRITE"});
  }

  const int other = ::open(QFile::encodeName(temporary).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0) << std::strerror(errno);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  EXPECT_EQ(::fcntl(other, F_SETLK, &lock), 0) << std::strerror(errno);
  const QByteArray bytes = "SQLite format 3";
  EXPECT_EQ(::pwrite(other, bytes.constData(), size_t(bytes.size()), 0), bytes.size());
  ::close(other);
  ASSERT_TRUE(copy.commit()) << copy.errorString().toStdString();
  EXPECT_EQ(readAll(target), bytes);
}

// A file on a read-only file system may not be written whatever its own permissions say: the
// refusal names the folder as the cause, as it does for a new file there. Run in a process of
// its own that sees the folder mounted read-only, where the machine lets one be made.
TEST(AtomicFile, AReadOnlyFileSystemIsNamedAsTheCause) {
  const QString folder = Testing::homeDir() + "/mounted";
  QDir().mkpath(folder);
  writeFile(folder + "/inro.adi", "old\n");
  ASSERT_EQ(::chmod(QFile::encodeName(folder + "/inro.adi").constData(), 0644), 0);
  const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
  if (unshare.isEmpty()) GTEST_SKIP() << "no unshare here to mount a folder read-only";
  QProcess p;
  p.start(unshare, {"--user", "--map-root-user", "--mount", "sh", "-c",
                    "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && "
                    "echo 'said: mounted' && ZORVA_READ_ONLY_FOLDER=\"$1\" exec \"$2\" "
                    "--gtest_filter=AtomicFile.RunsOnAReadOnlyFileSystem",
                    "sh", folder, QCoreApplication::applicationFilePath()});
  ASSERT_TRUE(p.waitForFinished(60000));
  QString said = saidBy(p);
  if (!said.startsWith(QLatin1String("mounted")))
    GTEST_SKIP() << "no read-only mount can be made here: "
                 << p.readAllStandardError().toStdString();
  said.remove(0, said.indexOf(u'\n') + 1);
  const QString refused = "The folder " + folder + " is read-only (" +
                          QString::fromLocal8Bit(std::strerror(EROFS)) + ")";
  EXPECT_EQ(said, "existing: " + refused + "\nnew: " + refused);
  EXPECT_EQ(readAll(folder + "/inro.adi"), "old\n");
}

// The process of the test above; skipped in an ordinary run.
TEST(AtomicFile, RunsOnAReadOnlyFileSystem) {
  const QString folder = qEnvironmentVariable("ZORVA_READ_ONLY_FOLDER");
  if (folder.isEmpty()) GTEST_SKIP() << "runs only in the process another test starts";
  QString existing, fresh;
  EXPECT_FALSE(Platform::writeFileAtomically(folder + "/inro.adi", "new\n", &existing));
  EXPECT_FALSE(Platform::writeFileAtomically(folder + "/new.adi", "new\n", &fresh));
  std::printf("said: existing: %s\nsaid: new: %s\n", qPrintable(existing), qPrintable(fresh));
  std::fflush(stdout);
}

// A temporary file that cannot be seen at a start (its drive not mounted, or an empty folder in
// its place, as a mount point left without its drive) keeps its record until a start sees it;
// one whose folder is there but the file gone has its record dropped.
TEST(AtomicFile, ARecordStaysUntilItsFileIsSeen) {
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
    EXPECT_EQ(Platform::RemoveKilledSaves(records), 0);
    EXPECT_TRUE(QFileInfo::exists(record));
    if (away.emptyFolderInPlace) ASSERT_TRUE(QDir(drive).removeRecursively());
    ASSERT_TRUE(QDir().rename(home + "/unmounted", drive));
  }
  EXPECT_EQ(Platform::RemoveKilledSaves(records), 1);
  EXPECT_FALSE(QFileInfo::exists(leftover));
  EXPECT_EQ(filesIn(records), QStringList());

  const QString gone = killASaveOf(drive + "/logs/sprint.adi", records);
  ASSERT_FALSE(gone.isEmpty());
  ASSERT_TRUE(QFile::remove(gone));
  EXPECT_EQ(Platform::RemoveKilledSaves(records), 0);
  EXPECT_EQ(filesIn(records), QStringList());
}
