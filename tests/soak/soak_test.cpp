// The soak: an operator driven by a seed works the whole program (soak_runner.cpp) through faults
// and checks after every step that nothing the user was told is lost. The driver here runs the
// operator as a process of its own (this test program again), restarts it after each planned
// kill and each restart step, and says what broke; a failing run is shrunk to the fewest steps
// that still break the same check.
//
// In the suite a few fixed seeds run. `scripts/soak` runs SoakDriver.RunsAsTheSoakScript with
// ZORVA_SOAK_SCRIPT set, for as long as asked.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

#include "soak_common.h"
#include "support/fake_desktop.h"

namespace Soak {
namespace {

struct Outcome {
  bool ok = false;
  QString failure;      // "fail <step> <check>: <what>", "hang <step>" or how the process ended
  QString check;        // the check that broke ("log", "files", ..., "hang", "crash")
  QStringList said;     // what the program said in the failing step
  int stepsRun = 0, kills = 0, restarts = 0;
  QMap<QString, int> kinds;
  double seconds = 0;
};

// Runs `steps` of the run with `seed` in `folder` (made afresh), restarting the operator after
// each planned kill and restart step.
Outcome runPlan(const QString& folder, std::uint64_t seed, const QList<int>& steps, bool kills,
                int bigContacts) {
  Outcome out;
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  QElapsedTimer clock;
  clock.start();
  const QString journalPath = folder + "/journal.txt";
  qsizetype read = 0;
  for (int attempt = 0; attempt < 10000; ++attempt) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZORVA_SOAK_FOLDER", folder);
    env.insert("ZORVA_SOAK_SEED", QString::number(seed));
    env.insert("ZORVA_SOAK_STEPS", formatSteps(steps));
    env.insert("ZORVA_SOAK_KILLS", kills ? "1" : "0");
    env.insert("ZORVA_SOAK_BIG", QString::number(bigContacts));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=SoakRunner.RunsAsTheOperator"});
    // Each step has its own watchdog (60 s) inside; this bound only catches a process that
    // stopped answering altogether.
    const bool finished = p.waitForFinished(int(steps.size()) * 65000 + 120000);
    if (!finished) {
      p.kill();
      p.waitForFinished();
    }
    const QByteArray output = p.readAll();
    QFile j(journalPath);
    QList<QByteArray> lines;
    if (j.open(QIODevice::ReadOnly)) {
      const QByteArray all = j.readAll();
      lines = all.mid(read).split('\n');
      read = all.size();
    }
    QString last;
    QStringList said;
    bool killed = false;  // the process said it was about to be killed
    for (const QByteArray& l : lines) {
      if (l.isEmpty()) continue;
      const QString line = QString::fromUtf8(l);
      const QString word = line.section(u' ', 0, 0);
      if (word == "begin") {
        ++out.stepsRun;
        out.kinds[line.section(u' ', 2, 2)] += 1;
        said.clear();
      } else if (word == "said") {
        said << line.mid(5);
      } else if (word == "kill") {
        ++out.kills;
        killed = true;
      } else if (word == "restart") {
        ++out.restarts;
      }
      if (word != "said") last = line;
    }
    const QString lastWord = last.section(u' ', 0, 0);
    if (lastWord == "end" && finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
      out.ok = true;
      break;
    }
    if (lastWord == "restart" && finished && p.exitStatus() == QProcess::NormalExit) continue;
    // The kill comes from another thread of the process: the lines its main thread wrote
    // meanwhile may follow it.
    if (killed && p.exitStatus() == QProcess::CrashExit) continue;
    out.said = said;
    if (lastWord == "fail") {
      out.failure = last;
      out.check = last.section(u' ', 2, 2).section(u':', 0, 0);
    } else if (lastWord == "hang") {
      out.failure = last;
      out.check = "hang";
    } else {
      out.failure = QStringLiteral("the program ended unasked after \"%1\": %2")
                        .arg(last, QString::fromUtf8(output.right(3000)));
      out.check = "crash";
    }
    break;
  }
  out.seconds = clock.elapsed() / 1000.0;
  for (const QString& lock : radioLockFiles(folder)) QFile::remove(lock);
  return out;
}

// Drops steps while the same check still breaks, for at most `seconds`.
QList<int> shrink(const QString& folder, std::uint64_t seed, QList<int> steps, bool kills,
                  int big, const QString& check, int seconds) {
  QElapsedTimer clock;
  clock.start();
  // The steps after the failing one never ran.
  qsizetype chunk = steps.size() / 2;
  while (chunk >= 1 && clock.elapsed() < seconds * 1000LL) {
    bool dropped = false;
    for (qsizetype at = 0; at + chunk <= steps.size() - 1 && clock.elapsed() < seconds * 1000LL;) {
      QList<int> tried = steps;
      tried.remove(at, chunk);
      const Outcome o = runPlan(folder, seed, tried, kills, big);
      if (!o.ok && o.check == check) {
        steps = tried;
        dropped = true;
        std::printf("  shrunk to %lld steps\n", static_cast<long long>(steps.size()));
        std::fflush(stdout);
      } else {
        at += chunk;
      }
    }
    if (!dropped) chunk /= 2;
  }
  return steps;
}

// The steps up to and with the one that failed.
QList<int> upToFailure(const QList<int>& steps, const Outcome& o) {
  const int failed = o.failure.section(u' ', 1, 1).toInt();
  const qsizetype at = steps.indexOf(failed);
  return at < 0 ? steps : steps.mid(0, at + 1);
}

void print(const QString& s) {
  std::printf("%s\n", s.toLocal8Bit().constData());
  std::fflush(stdout);
}

QString describe(std::uint64_t seed, const QList<int>& steps) {
  QStringList parts;
  for (int s : steps) parts << QStringLiteral("%1:%2").arg(s).arg(infoOf(planOf(seed, s, true).kind).name);
  return parts.join(u' ');
}

}  // namespace
}  // namespace Soak

using namespace Soak;

// A few fixed seeds with kills, within the suite's time; ctest runs them side by side.
class SoakSeeds : public ::testing::TestWithParam<int> {};

TEST_P(SoakSeeds, BreakNoInvariant) {
  const std::uint64_t seed = std::uint64_t(GetParam());
  const QList<int> steps = parseSteps("0-399");
  const Outcome o = runPlan(Testing::homeDir() + "/run", seed, steps, true, 2000);
  EXPECT_TRUE(o.ok) << "seed " << seed << ": " << o.failure.toStdString() << "\n"
                    << o.said.join("\n").toStdString() << "\nsteps: "
                    << describe(seed, upToFailure(steps, o)).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fixed, SoakSeeds, ::testing::Values(1, 2, 3, 4, 5, 6));

// scripts/soak: new seeds (or the one given) for as long as asked; figures at the end.
TEST(SoakDriver, RunsAsTheSoakScript) {
  if (!qEnvironmentVariableIsSet("ZORVA_SOAK_SCRIPT")) GTEST_SKIP() << "run by scripts/soak";
  const QString base = qEnvironmentVariable("ZORVA_SOAK_SCRIPT");
  const double minutes = qEnvironmentVariable("ZORVA_SOAK_MINUTES", "10").toDouble();
  const int stepsPerRun = qEnvironmentVariableIntValue("ZORVA_SOAK_STEPS") > 0
                              ? qEnvironmentVariableIntValue("ZORVA_SOAK_STEPS")
                              : 150;
  const bool fixedSeed = qEnvironmentVariableIsSet("ZORVA_SOAK_SEED");
  const bool keepGoing = qEnvironmentVariableIsSet("ZORVA_SOAK_KEEP_GOING");
  const int shrinkSeconds = qEnvironmentVariable("ZORVA_SOAK_SHRINK_SECONDS", "600").toInt();
  const int big = qEnvironmentVariable("ZORVA_SOAK_BIG", "20000").toInt();
  QList<int> given;
  if (qEnvironmentVariableIsSet("ZORVA_SOAK_REPLAY")) given = parseSteps(qEnvironmentVariable("ZORVA_SOAK_REPLAY"));

  QElapsedTimer clock;
  clock.start();
  int runs = 0, failures = 0, stepsRun = 0, kills = 0, restarts = 0;
  QMap<QString, int> kinds;
  std::uint64_t seed = fixedSeed ? qEnvironmentVariable("ZORVA_SOAK_SEED").toULongLong()
                                 : QRandomGenerator::global()->generate64();
  do {
    const QList<int> steps = given.isEmpty() ? parseSteps(QStringLiteral("0-%1").arg(stepsPerRun - 1)) : given;
    const QString folder = base + QStringLiteral("/run");
    print(QStringLiteral("seed %1, %2 steps").arg(seed).arg(steps.size()));
    const Outcome o = runPlan(folder, seed, steps, true, big);
    ++runs;
    stepsRun += o.stepsRun;
    kills += o.kills;
    restarts += o.restarts;
    for (auto it = o.kinds.begin(); it != o.kinds.end(); ++it) kinds[it.key()] += it.value();
    if (!o.ok) {
      ++failures;
      const QList<int> before = upToFailure(steps, o);
      print(QStringLiteral("FAILED seed %1 after %2 s and %3 steps: %4")
                .arg(seed)
                .arg(clock.elapsed() / 1000)
                .arg(stepsRun)
                .arg(o.failure));
      for (const QString& s : o.said) print("  said: " + s);
      print(QStringLiteral("  %1 steps: %2").arg(before.size()).arg(formatSteps(before)));
      const QString kept = base + QStringLiteral("/failed-%1").arg(seed);
      QDir(kept).removeRecursively();
      QDir().rename(folder, kept);
      const QList<int> shrunk =
          shrink(base + "/shrink", seed, before, true, big, o.check, shrinkSeconds);
      print(QStringLiteral("  shrunk to %1 steps: %2").arg(shrunk.size()).arg(formatSteps(shrunk)));
      print("  " + describe(seed, shrunk));
      print(QStringLiteral("  replay: scripts/soak --seed %1 --replay %2").arg(seed).arg(formatSteps(shrunk)));
      if (!keepGoing) break;
    }
    seed = QRandomGenerator::global()->generate64();
  } while (!fixedSeed && given.isEmpty() && clock.elapsed() < minutes * 60000);

  const double secs = clock.elapsed() / 1000.0;
  print(QStringLiteral("runs %1, failed %2, steps %3 in %4 s (%5 steps/s), kills %6, restarts %7")
            .arg(runs).arg(failures).arg(stepsRun).arg(secs, 0, 'f', 0)
            .arg(stepsRun / std::max(secs, 1.0), 0, 'f', 2).arg(kills).arg(restarts));
  QStringList perKind;
  for (auto it = kinds.begin(); it != kinds.end(); ++it) perKind << it.key() + "=" + QString::number(it.value());
  print("steps of each kind: " + perKind.join(u' '));
  print(QStringLiteral("checks after every step, against the soak's own model: the log and the "
                       "fields typed, the contacts logged and not yet stored, deletions, keys typed "
                       "ahead, the files saved, the user's files, the score recounted; after every "
                       "start: the quit, the log reopened, the recovery, the files it names, "
                       "leftovers; every step within 60 s"));
  EXPECT_EQ(failures, 0);
}
