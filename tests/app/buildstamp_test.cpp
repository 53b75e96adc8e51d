// The build moment the program shows ("Build:" in the settings file and ADIF headers).

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "settings/globals.h"

TEST(BuildStamp, EveryBuildOfTheProgramStampsTheMomentOfThatBuild) {
  // The step that every build of the program runs, run once more now: the stamp it leaves for
  // the program is the present moment, not the moment the build was configured.
  QProcess build;
  build.start(QStringLiteral(ZORVA_CMAKE_COMMAND),
              {"--build", QStringLiteral(ZORVA_BUILD_DIR), "--target", "zorva_build_stamp"});
  ASSERT_TRUE(build.waitForFinished(120000));
  ASSERT_EQ(build.exitCode(), 0) << build.readAllStandardError().toStdString();
  QFile source(QStringLiteral(ZORVA_BUILD_STAMP_FILE));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QRegularExpressionMatch m =
      QRegularExpression(R"re("(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")re").match(QString::fromUtf8(source.readAll()));
  ASSERT_TRUE(m.hasMatch());
  const QString stamp = m.captured(1);
  QDateTime built = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  built.setTimeZone(QTimeZone::utc());
  EXPECT_LE(std::abs(built.secsTo(QDateTime::currentDateTimeUtc())), 60) << stamp.toStdString();

  // The program hands its stamp over at the start, and the start-up tables show it.
  const QByteArray kept = stamp.toLatin1();
  Globals::SetBuildStamp(kept.constData());
  Globals::LoadGlobals();
  EXPECT_EQ(Globals::G_Build_Date, Globals::BuildDateText(stamp));
  Globals::SetBuildStamp("2020-03-01 14:05:03");
  Globals::LoadGlobals();
  EXPECT_EQ(Globals::G_Build_Date, "2020-03-01 at 09:05:03 ET");
  Globals::SetBuildStamp(nullptr);
}
