#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "safesave/atomicfile.h"
#include "safesave/diskflush.h"
#include "safesave/killedsaves.h"
#include "safesave/saverecords.h"
#include "save_testing.h"
#include "support/disk_full.h"
#include "support/fake_desktop.h"
#include "support/read_only_folder.h"

using namespace SaveTesting;

namespace {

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

}  // namespace

TEST(AtomicFile, ReplacesTheFileWholeOrLeavesTheOldOne) {
  const QString path = Testing::homeDir() + "/log.adi";
  ASSERT_TRUE(SafeSave::writeFileAtomically(path, "old contents\n"));
  EXPECT_EQ(readAll(path), "old contents\n");

  const QByteArray big(3 * 1024 * 1024 + 17, 'x');
  ASSERT_TRUE(SafeSave::writeFileAtomically(path, big));
  EXPECT_EQ(readAll(path), big);

  // The disk fills before the first byte, or part-way through a write: either way the failure
  // carries the system's reason.
  for (const rlim_t room : {rlim_t(0), rlim_t(4096)}) {
    SCOPED_TRACE(room);
    bool written = true;
    QString error;
    {
      Testing::DiskFull full(room);
      written = SafeSave::writeFileAtomically(path, QByteArray(10000, 'y'), &error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error, Testing::diskFullReason());
    EXPECT_EQ(readAll(path), big);
    EXPECT_EQ(QDir(Testing::homeDir()).entryList(QDir::Files), QStringList{"log.adi"});
  }
}

TEST(AtomicFile, FailsIntoAMissingFolder) {
  EXPECT_FALSE(SafeSave::writeFileAtomically(Testing::homeDir() + "/no/such/folder/x.txt", "x"));
  EXPECT_FALSE(SafeSave::writeFileAtomically(QString(), "x"));
}

TEST(AtomicFile, WritesBesideTheTargetUnderTheProgramsOwnNameAndLeavesNothingUnfinished) {
  const QString home = Testing::homeDir();
  const QString path = home + "/log.adi";
  ASSERT_TRUE(SafeSave::writeFileAtomically(path, "old\n"));

  // Streamed in pieces: the target stays as it was until the commit.
  {
    SafeSave::AtomicFile file(path);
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
  struct Case { const char* how; void (*end)(SafeSave::AtomicFile&); };
  const Case cases[] = {
      {"cancelled", [](SafeSave::AtomicFile& f) { f.cancel(); }},
      {"dropped", [](SafeSave::AtomicFile&) {}},
      {"failed", [](SafeSave::AtomicFile& f) {
         Testing::DiskFull full(4096);
         EXPECT_FALSE(f.write(QByteArray(300000, 'y')));
         EXPECT_FALSE(f.commit());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    {
      SafeSave::AtomicFile file(path);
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
  ASSERT_TRUE(SafeSave::writeFileAtomically(real, "old\n"));
  const auto kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                    QFile::ReadGroup;  // 0640
  ASSERT_TRUE(QFile::setPermissions(real, kept));
  ASSERT_TRUE(QFile::link(real, home + "/log.adi"));

  ASSERT_TRUE(SafeSave::writeFileAtomically(home + "/log.adi", "new\n"));
  EXPECT_TRUE(QFileInfo(home + "/log.adi").isSymLink());
  EXPECT_EQ(readAll(real), "new\n");
  EXPECT_EQ(QFile::permissions(real), kept);
}

TEST(AtomicFile, AFailedWriteRemovesTheTemporaryFileAtOnce) {
  const QString home = Testing::homeDir();
  const QString path = home + "/log.adi";
  const QString records = home + "/records";
  ASSERT_TRUE(SafeSave::writeFileAtomically(path, "old\n"));
  SafeSave::recordSavesIn(records);

  SafeSave::AtomicFile file(path);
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

// A temporary file that cannot be removed when its save is dropped (the folder refuses, as a
// full disk or a folder turned read-only may) stays named in its record, so that the next start
// removes it; the record is emptied only once the file is gone.
TEST(AtomicFile, ATemporaryFileThatCannotBeRemovedIsLeftToTheNextStart) {
  const QString home = Testing::homeDir();
  const QString logs = home + "/logs", records = home + "/records";
  QDir().mkpath(logs);
  const QString path = logs + "/log.adi";
  ASSERT_TRUE(SafeSave::writeFileAtomically(path, "old\n"));
  ASSERT_TRUE(SafeSave::recordSavesIn(records));

  QString temporary;
  {
    SafeSave::AtomicFile file(path);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("partial"));
    temporary = file.temporaryPath();
    Testing::ReadOnlyFolder readOnly(logs);
    file.cancel();
  }
  ASSERT_TRUE(QFileInfo::exists(temporary));
  EXPECT_EQ(namedInRecords(records), QStringList({temporary}));
  // Saves of this run go on, recorded as before.
  ASSERT_TRUE(SafeSave::writeFileAtomically(path, "new\n"));

  // The next start, once the folder takes changes again.
  SafeSave::recordSavesIn(QString());
  EXPECT_EQ(SafeSave::RemoveKilledSaves(records), 1);
  EXPECT_EQ(filesIn(logs), QStringList({"log.adi"}));
  EXPECT_EQ(readAll(path), "new\n");
  EXPECT_EQ(namedInRecords(records), QStringList());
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
    ASSERT_TRUE(SafeSave::writeFileAtomically(path, "old\n"));
    {
      SafeSave::AtomicFile file(path);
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
      SafeSave::AtomicFile file(streamed);
      file.setNewFilePermissions(c.given);
      ASSERT_TRUE(file.open());
      EXPECT_EQ(modeOf(file.temporaryPath()) & ~c.mode, 0u);
      ASSERT_TRUE(file.write("copy\n"));
      EXPECT_EQ(modeOf(file.temporaryPath()) & ~c.mode, 0u);
      ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(modeOf(streamed), c.mode);
    const QString whole = home + QStringLiteral("/whole-%1.adi").arg(c.mode, 0, 8);
    ASSERT_TRUE(SafeSave::writeFileAtomically(whole, "copy\n", nullptr, c.given));
    EXPECT_EQ(modeOf(whole), c.mode);
    EXPECT_EQ(readAll(whole), "copy\n");
  }
  // A file that replaces one keeps the old one's permissions.
  const QString old = home + "/old.adi";
  ASSERT_TRUE(SafeSave::writeFileAtomically(old, "old\n"));
  ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0640), 0);
  ASSERT_TRUE(SafeSave::writeFileAtomically(old, "new\n", nullptr, owner));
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
  ASSERT_TRUE(SafeSave::writeFileAtomically(home + "/real/real.adi", "old\n"));
  ASSERT_TRUE(QFile::link(home + "/real/real.adi", home + "/linked.adi"));
  ASSERT_TRUE(SafeSave::writeFileAtomically(home + "/replaced.adi", "old\n"));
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
    SafeSave::setSyncForTesting(countingSync);
    if (c.whole) {
      ASSERT_TRUE(SafeSave::writeFileAtomically(
          c.path, "new\n", nullptr, QFile::ReadOwner | QFile::WriteOwner));
    } else {
      SafeSave::AtomicFile file(c.path);
      ASSERT_TRUE(file.open());
      ASSERT_TRUE(file.write("new\n"));
      ASSERT_TRUE(file.commit());
    }
    SafeSave::setSyncForTesting(nullptr);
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

// A save's temporary file is never locked: another descriptor writes it by name and takes a lock
// of its own on it, as the database does that writes a backup copy into it (a network folder
// enforces a lock against every other descriptor). A save under way is told by its record alone,
// which holds a lock of its own open file description.
TEST(AtomicFile, AnotherDescriptorWritesTheTemporaryFileByName) {
  const QString home = Testing::homeDir();
  const QString records = home + "/records";
  const QString target = home + "/sprint.adi on 2026-12-15 at 10.00.00Z.rsd";
  ASSERT_TRUE(SafeSave::recordSavesIn(records));
  SafeSave::AtomicFile copy(target);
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
  EXPECT_FALSE(SafeSave::writeFileAtomically(folder + "/inro.adi", "new\n", &existing));
  EXPECT_FALSE(SafeSave::writeFileAtomically(folder + "/new.adi", "new\n", &fresh));
  std::printf("said: existing: %s\nsaid: new: %s\n", qPrintable(existing), qPrintable(fresh));
  std::fflush(stdout);
}
