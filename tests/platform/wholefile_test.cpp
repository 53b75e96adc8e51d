#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/wholefile.h"
#include "support/fake_desktop.h"

// A file read whole holds every byte from where it is read to its end, whatever its size, on
// either side of the size from which its buffer is asked to live in huge pages.
TEST(WholeFile, HoldsEveryByteFromThePositionToTheEnd) {
  const QString path = Testing::homeDir() + "/log.adi";
  const qsizetype hugePage = qsizetype(2) << 20;
  for (const qsizetype size : {qsizetype(0), qsizetype(1), hugePage - 1, hugePage,
                               hugePage + 1, 5 * hugePage + 3}) {
    SCOPED_TRACE(size);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char('a' + (i * 7 + i / 4099) % 26);
    {
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(out.write(bytes), size);
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Platform::WholeFile(in).bytes() == bytes);
    EXPECT_EQ(in.error(), QFileDevice::NoError);
    EXPECT_TRUE(in.atEnd());
    if (size > 10) {
      ASSERT_TRUE(in.seek(10));
      EXPECT_TRUE(Platform::WholeFile(in).bytes() == bytes.mid(10));
    }
  }
}

namespace {

// The process's resident memory in bytes.
qint64 residentBytes() {
  QFile statm("/proc/self/statm");
  if (!statm.open(QIODevice::ReadOnly)) return -1;
  const QList<QByteArray> pages = statm.readAll().split(' ');
  return pages.size() > 1 ? pages[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

}  // namespace

// A large log opened again and again keeps no more memory than before it was first read: each
// whole-file buffer goes back to the system when it is let go, whatever the buffers before it.
TEST(WholeFile, ALargeFileReadAgainAndAgainKeepsNoMemory) {
  const QString path = Testing::homeDir() + "/large.adi";
  constexpr qsizetype kSize = qsizetype(24) << 20;
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray piece = QByteArray("<CALL:4>W1AW<EOR>\n").repeated(1 << 12);
    for (qsizetype written = 0; written < kSize; written += piece.size())
      ASSERT_EQ(out.write(piece.left(kSize - written)), std::min(piece.size(), kSize - written));
  }
  const qint64 before = residentBytes();
  ASSERT_GT(before, 0);
  for (int time = 1; time <= 4; ++time) {
    SCOPED_TRACE(time);
    {
      QFile in(path);
      ASSERT_TRUE(in.open(QIODevice::ReadOnly));
      const Platform::WholeFile whole(in);
      ASSERT_EQ(whole.bytes().size(), kSize);
      EXPECT_TRUE(whole.bytes().startsWith("<CALL:4>W1AW<EOR>\n<CALL:4>"));
      EXPECT_GT(residentBytes() - before, kSize / 2);  // read while it is held
    }
    EXPECT_LT(residentBytes() - before, kSize / 4);
  }
}
