#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "platform/atomicfile.h"
#include "support/disk_full.h"
#include "support/fake_desktop.h"

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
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
    EXPECT_TRUE(Platform::isSaveLeftoverName(temporary));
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
