// The name of a copy kept in "Backups/Originals": "<name> before saving YYYY-MM-DD HH.MM.SSZ.adi"
// for any log the file system takes, the longest included.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

#include "logstore/originals.h"

namespace {

QString repeated(const QString& piece, int times) { return piece.repeated(times); }

bool create(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

}  // namespace

// A log whose name the file system takes gets a kept copy whose name it takes too: where the
// whole would be too long, the log's own name is cut short at its end, between two characters,
// and the rest keeps its form; the second copy of the same second gets " (2)".
TEST(KeptCopyName, FitsTheFileSystemsLimitInItsOwnForm) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString logs = dir.filePath("logs");
  ASSERT_TRUE(QDir().mkpath(logs));
  // The figures below are those of the usual Linux file systems.
  ASSERT_EQ(::pathconf(QFile::encodeName(logs).constData(), _PC_NAME_MAX), 255);
  const QDateTime when = QDateTime::fromString("2026-12-16T12:00:00Z", Qt::ISODate);
  const QString stamp = " before saving 2026-12-16 12.00.00Z";  // 35 bytes, 39 with ".adi"

  struct Case {
    const char* name;
    QString base;      // the log's name without ".adi"
    int kept, keptTwo;  // how many characters of it the first and the second copy keep
  };
  const QList<Case> cases = {
      {"a short name", "sprint", 6, 6},
      {"206 bytes", repeated("a", 202), 202, 202},
      {"255 bytes", repeated("b", 251), 216, 212},
      {"80 characters of 3 bytes", repeated(QString::fromUtf8("日"), 80), 72, 70},
      {"a 4-byte character across the cut",
       repeated("x", 214) + repeated(QString::fromUtf8("😀"), 9), 214, 212},
      {"a letter and its accent across the cut",
       repeated("x", 215) + repeated(QString::fromUtf8("e\u0301"), 12), 215, 212},
  };
  const QRegularExpression form(
      R"(\A(.*) before saving 2026-12-16 12\.00\.00Z(?: \(2\))?\.adi\z)",
      QRegularExpression::DotMatchesEverythingOption);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = dir.filePath(QStringLiteral("Originals %1").arg(++n));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString log = logs + "/" + c.base + ".adi";
    ASSERT_TRUE(create(log));  // the file system takes the log's name

    const QString first = Globals::KeptCopyPath(folder, log, when);
    EXPECT_EQ(QFileInfo(first).absolutePath(), folder);
    EXPECT_EQ(QFileInfo(first).fileName(), c.base.left(c.kept) + stamp + ".adi");
    EXPECT_LE(QFile::encodeName(QFileInfo(first).fileName()).size(), 255);
    EXPECT_TRUE(form.match(QFileInfo(first).fileName()).hasMatch());
    ASSERT_TRUE(create(first));

    const QString second = Globals::KeptCopyPath(folder, log, when);
    EXPECT_EQ(QFileInfo(second).fileName(), c.base.left(c.keptTwo) + stamp + " (2).adi");
    EXPECT_LE(QFile::encodeName(QFileInfo(second).fileName()).size(), 255);
    EXPECT_TRUE(form.match(QFileInfo(second).fileName()).hasMatch());
    ASSERT_TRUE(create(second));
  }
}
