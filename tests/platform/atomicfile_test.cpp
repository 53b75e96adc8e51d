#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/atomicfile.h"
#include "support/disk_full.h"
#include "support/fake_desktop.h"

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
