#include <QFile>
#include <gtest/gtest.h>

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
    EXPECT_TRUE(Platform::readWholeFile(in) == bytes);
    EXPECT_EQ(in.error(), QFileDevice::NoError);
    EXPECT_TRUE(in.atEnd());
    if (size > 10) {
      ASSERT_TRUE(in.seek(10));
      EXPECT_TRUE(Platform::readWholeFile(in) == bytes.mid(10));
    }
  }
}
