// What the program knows of its log files: a digest that tells any change of the bytes, kept in
// the data folder for the next run, and read back from nothing but the program's own file.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "logstore/knownlogfile.h"
#include "safesave/diskflush.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"
#include "support/window_helpers.h"

using Testing::readFile;

using namespace Globals;

namespace {

QByteArray digestOf(const QList<QByteArray>& pieces) {
  ContentFingerprint content;
  for (const QByteArray& piece : pieces) content.add(piece);
  return content.digest();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

}  // namespace

// The same bytes give the same digest however they pass; any edit changes it, one that keeps the
// length included.
TEST(ContentFingerprint, TellsEveryEditAndNotHowTheBytesCame) {
  const QByteArray log = "<CALL:4>W1AW<QSO_DATE:8>20261215<ZORVA:4>1234<EOR>\n";
  EXPECT_EQ(digestOf({log}), digestOf({log.left(7), log.mid(7, 20), log.mid(27)}));
  EXPECT_EQ(digestOf({log}).size(), 16);
  struct Case {
    const char* what;
    QByteArray edited;
  };
  const QList<Case> cases = {
      {"one digit, same length", QByteArray(log).replace("1234", "1235")},
      {"two digits swapped", QByteArray(log).replace("1234", "1243")},
      {"a line end changed", QByteArray(log).replace("\n", "\r")},
      {"a byte added", log + " "},
      {"the last byte gone", log.chopped(1)},
  };
  for (const Case& c : cases) EXPECT_NE(digestOf({c.edited}), digestOf({log})) << c.what;
}

// What a run read and wrote is known to the next run (the files last read or written, eight at
// most), though not its judgement of what a file holds; what another run of another data folder
// knew is not.
TEST(KnownLogFiles, TheNextRunKnowsWhatThisRunReadAndWrote) {
  const QString folder = Testing::makeDataFolder();
  QStringList logs;
  for (int i = 0; i < 10; ++i) {
    logs << folder + QStringLiteral("/log %1.adi").arg(i);
    writeFile(logs.last(), "log " + QByteArray::number(i));
  }
  for (int i = 0; i < 9; ++i) RememberLogFileRead(logs[i], readFile(logs[i]), false);
  ContentFingerprint written;
  written.add("written");
  RememberLogFileWritten(logs[9], written);
  EXPECT_FALSE(KnownLogFileOf(logs[1]).has_value());
  ASSERT_TRUE(KnownLogFileOf(logs[2]).has_value());
  EXPECT_TRUE(KnownLogFileOf(logs[2])->holdsNothingMore);  // judged by this run

  LoadKnownLogFiles();  // as the next run's start-up
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const std::optional<KnownLogFile> known = KnownLogFileOf(logs[i]);
    if (i < 2) {
      EXPECT_FALSE(known.has_value());
      continue;
    }
    ASSERT_TRUE(known.has_value());
    EXPECT_FALSE(known->holdsNothingMore);
    ContentFingerprint content;
    content.add(i == 9 ? QByteArray("written") : readFile(logs[i]));
    EXPECT_TRUE(known->matches(content));
  }

  // Another data folder knows nothing of these.
  G_App_Parent = Testing::homeDir() + "/other";
  QDir().mkpath(G_App_Parent);
  LoadKnownLogFiles();
  EXPECT_FALSE(KnownLogFileOf(logs[9]).has_value());
}

// Files written by exports are known apart from the log files: no number of exports pushes a
// log file out, in this run or the next; of the exports the eight last written are known.
TEST(KnownLogFiles, ExportsNeverPushALogFileOut) {
  const QString folder = Testing::makeDataFolder();
  const QString log = folder + "/sprint.adi";
  writeFile(log, "log");
  RememberLogFileRead(log, "log", false);
  QStringList exports;
  for (int i = 0; i < 12; ++i) {
    exports << folder + QStringLiteral("/export %1.adi").arg(i);
    writeFile(exports.last(), "export");
    ContentFingerprint written;
    written.add("export");
    RememberExportWritten(exports.last(), written);
  }
  for (const bool nextRun : {false, true}) {
    SCOPED_TRACE(nextRun ? "the next run" : "this run");
    if (nextRun) LoadKnownLogFiles();
    ASSERT_TRUE(KnownLogFileOf(log).has_value());
    ContentFingerprint content;
    content.add("log");
    EXPECT_TRUE(KnownLogFileOf(log)->matches(content));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(KnownLogFileOf(exports[i]).has_value(), i >= 4) << i;
  }
}

// A log file whose content should be known and is not (see RememberLogFileUnknown) matches no
// content, in this run and the next, until it is read or written again; a file known already
// stays as it is known.
TEST(KnownLogFiles, AFileMarkedUnknownMatchesNothingUntilItIsReadOrWritten) {
  const QString folder = Testing::makeDataFolder();
  const QString lost = folder + "/lost.adi", known = folder + "/known.adi";
  writeFile(lost, "lost");
  writeFile(known, "known");
  RememberLogFileRead(known, "known", false);
  RememberLogFileUnknown(known);
  RememberLogFileUnknown(lost);
  ContentFingerprint lostContent, knownContent, empty;
  lostContent.add("lost");
  knownContent.add("known");
  for (const bool nextRun : {false, true}) {
    SCOPED_TRACE(nextRun ? "the next run" : "this run");
    if (nextRun) LoadKnownLogFiles();
    ASSERT_TRUE(KnownLogFileOf(lost).has_value());
    EXPECT_TRUE(KnownLogFileOf(lost)->isUnknown());
    EXPECT_FALSE(KnownLogFileOf(lost)->matches(lostContent));
    EXPECT_FALSE(KnownLogFileOf(lost)->matches(empty));
    ASSERT_TRUE(KnownLogFileOf(known).has_value());
    EXPECT_TRUE(KnownLogFileOf(known)->matches(knownContent));
  }
  RememberLogFileRead(lost, "lost", false);
  EXPECT_TRUE(KnownLogFileOf(lost)->matches(lostContent));
}

namespace {

// What each flush to the disk met: a folder (its inode) or a file (what it held).
struct Flush {
  bool folder;
  ino_t inode;
  QByteArray held;
};
std::vector<Flush>* flushes = nullptr;

int watchingSync(int fd) {
  struct stat st {};
  ::fstat(fd, &st);
  // Read through a descriptor of its own: the one flushed may be open for writing only.
  const QByteArray held =
      S_ISREG(st.st_mode) ? readFile(QStringLiteral("/proc/self/fd/%1").arg(fd)) : QByteArray();
  flushes->push_back({S_ISDIR(st.st_mode), st.st_ino, held});
  return ::fsync(fd);
}

}  // namespace

// What is known reaches the disk before the load or save that learnt it goes on: the record is
// flushed whole before it replaces the old one, and then the data folder that names it, so that
// a power cut leaves the new record (or, before its rename, the old one whole).
TEST(KnownLogFiles, TheRecordIsOnTheDiskWithItsFolderBeforeTheCallReturns) {
  const QString folder = Testing::makeDataFolder();
  const QString record = folder + "/.known-log-files", log = folder + "/sprint.adi";
  writeFile(log, "log");
  struct stat dataFolder {};
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &dataFolder), 0);
  std::vector<Flush> seen;
  flushes = &seen;
  SafeSave::setSyncForTesting(watchingSync);
  RememberLogFileRead(log, "log", false);
  SafeSave::setSyncForTesting(nullptr);
  flushes = nullptr;

  const QByteArray written = readFile(record);
  ASSERT_FALSE(written.isEmpty());
  const auto file = std::find_if(seen.begin(), seen.end(), [&](const Flush& f) {
    return !f.folder && f.held == written;
  });
  ASSERT_NE(file, seen.end());
  EXPECT_TRUE(std::any_of(file, seen.end(), [&](const Flush& f) {
    return f.folder && f.inode == dataFolder.st_ino;
  }));
}

// The record of what is known is the program's own file: one damaged, or a folder or a link in
// its place, gives no knowledge, and the program never writes through a link into the user's
// file.
TEST(KnownLogFiles, OnlyTheProgramsOwnRecordIsReadOrWritten) {
  const QString folder = Testing::makeDataFolder();
  const QString record = folder + "/.known-log-files";
  const QString log = folder + "/sprint.adi", users = Testing::homeDir() + "/mine.txt";
  writeFile(log, "log");
  RememberLogFileRead(log, "log", false);
  const QByteArray good = readFile(record);
  ASSERT_FALSE(good.isEmpty());

  struct Case {
    const char* what;
    std::function<void()> put;
  };
  // One file known: its path, its size and its digest, each ended by a NUL.
  const auto entry = [](const QByteArray& path, const QByteArray& size, const QByteArray& digest) {
    return path + '\0' + size + '\0' + digest + '\0';
  };
  const QByteArray path = QFile::encodeName(log), digest = good.split('\0').value(2);
  ASSERT_EQ(good, entry(path, "3", digest));
  const QList<Case> cases = {
      {"cut short", [&] { writeFile(record, good.chopped(5)); }},
      {"a digest of another length", [&] { writeFile(record, entry(path, "3", digest + "00")); }},
      {"a size that is no number", [&] { writeFile(record, entry(path, "three", digest)); }},
      {"a relative path", [&] { writeFile(record, entry("sprint.adi", "3", digest)); }},
      {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(record)); }},
      {"a link to the user's file",
       [&] {
         writeFile(users, good);
         ASSERT_TRUE(QFile::link(users, record));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(record);
    QDir(record).removeRecursively();
    c.put();
    LoadKnownLogFiles();
    EXPECT_FALSE(KnownLogFileOf(log).has_value());
  }
  // The link stays a link, and the user's file as it was.
  RememberLogFileRead(log, "log again", false);
  EXPECT_TRUE(QFileInfo(record).isSymLink());
  EXPECT_EQ(readFile(users), good);
}
