// The lock that a save of a file holds against the other saves of it: other processes (another
// copy of the program, another account) are refused while it is held, whatever name they give
// the file, and take it once it is let go, or once its holder is killed.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include "safesave/savelock.h"
#include "save_testing.h"
#include "support/fake_desktop.h"
#include "support/read_only_folder.h"

using namespace SaveTesting;
using SafeSave::SaveLock;
using namespace std::chrono_literals;

namespace {

// Takes the lock of `file` in a process of its own (this test program again), waiting at most
// `waitMs`, and returns what it said: "Held", "Busy" or "Unheld". With `thenDie` the process is
// killed while it holds the lock.
QString takeInAnotherProcess(const QString& file, int waitMs, bool thenDie = false) {
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert(QStringLiteral("ZORVA_LOCK_FILE"), file);
  e.insert(QStringLiteral("ZORVA_LOCK_WAIT"), QString::number(waitMs));
  e.insert(QStringLiteral("ZORVA_LOCK_DIES"), thenDie ? "yes" : "no");
  QProcess p;
  p.setProcessEnvironment(e);
  p.start(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--gtest_filter=SaveLock.RunsAsAnotherProcessTakingTheLock")});
  if (!p.waitForFinished(60000)) return QStringLiteral("did not end");
  return saidBy(p);
}

const char* stateName(SaveLock::State s) {
  return s == SaveLock::State::Held ? "Held" : s == SaveLock::State::Busy ? "Busy" : "Unheld";
}

}  // namespace

TEST(SaveLock, RunsAsAnotherProcessTakingTheLock) {
  const QString file = qEnvironmentVariable("ZORVA_LOCK_FILE");
  if (file.isEmpty()) GTEST_SKIP() << "runs only in the process another test starts";
  SaveLock lock(file);
  const SaveLock::State state =
      lock.take(std::chrono::milliseconds(qEnvironmentVariableIntValue("ZORVA_LOCK_WAIT")));
  std::printf("said: %s\n", stateName(state));
  std::fflush(stdout);
  if (qEnvironmentVariable("ZORVA_LOCK_DIES") == "yes") ::kill(::getpid(), SIGKILL);
}

// While one save holds a file, a save of it in another process (or another in this one) is
// refused, under the file's name or a link's; once let go it is taken, and nothing of the lock is
// left beside the file.
TEST(SaveLock, HoldsTheFileAgainstEveryOtherSaveUntilLetGo) {
  const QString folder = Testing::homeDir() + "/shared";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString log = folder + "/sprint.adi";
  writeFile(log, "the log");
  // Shared by a group: whoever may write the log may take its lock, whatever the umask.
  ASSERT_EQ(::chmod(QFile::encodeName(log).constData(), 0660), 0);
  const QString link = Testing::homeDir() + "/link to sprint.adi";
  ASSERT_TRUE(QFile::link(log, link));
  const mode_t umask = ::umask(022);

  SaveLock mine(log);
  ASSERT_EQ(mine.take(0ms), SaveLock::State::Held);
  ::umask(umask);
  EXPECT_EQ(mine.lockPath(), folder + "/.sprint.adi.zorva-lock");
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(mine.lockPath()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);

  EXPECT_EQ(takeInAnotherProcess(log, 100), "Busy");
  EXPECT_EQ(takeInAnotherProcess(link, 100), "Busy");
  {
    SaveLock second(link);  // another save in this process
    EXPECT_EQ(second.take(0ms), SaveLock::State::Busy);
    EXPECT_EQ(second.lockPath(), mine.lockPath());
  }
  EXPECT_EQ(filesIn(folder), QStringList({".sprint.adi.zorva-lock", "sprint.adi"}));

  mine.release();
  EXPECT_FALSE(mine.isHeld());
  EXPECT_EQ(filesIn(folder), QStringList{"sprint.adi"});
  EXPECT_EQ(takeInAnotherProcess(link, 0), "Held");
  EXPECT_EQ(filesIn(folder), QStringList{"sprint.adi"});
  EXPECT_EQ(readAll(log), "the log");
}

// A save killed while it held the lock leaves the lock's file, but not the lock: the next save
// takes it over at once and removes it when done.
TEST(SaveLock, TheLockOfAKilledSaveIsTakenOver) {
  const QString folder = Testing::homeDir() + "/logs";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString log = folder + "/sprint.adi";
  writeFile(log, "the log");
  EXPECT_EQ(takeInAnotherProcess(log, 0, true), "Held");
  ASSERT_EQ(filesIn(folder), QStringList({".sprint.adi.zorva-lock", "sprint.adi"}));

  {
    SaveLock next(log);
    EXPECT_EQ(next.take(0ms), SaveLock::State::Held);
  }
  EXPECT_EQ(filesIn(folder), QStringList{"sprint.adi"});
}

// Where no lock can be taken the save goes on without one (and its own write says what is
// wrong with the folder); a name as long as the folder takes still gets its lock.
TEST(SaveLock, WhereNoLockCanBeMadeTheSaveGoesOnWithoutOne) {
  const QString home = Testing::homeDir();
  const QString readOnly = home + "/read-only", planted = home + "/planted",
                longName = home + "/long";
  for (const QString& f : {readOnly, planted, longName}) ASSERT_TRUE(QDir().mkpath(f));
  writeFile(readOnly + "/sprint.adi", "the log");
  writeFile(planted + "/sprint.adi", "the log");
  ASSERT_TRUE(QFile::link(home + "/elsewhere", planted + "/.sprint.adi.zorva-lock"));
  const QString longLog = longName + "/" + QString(251, u'x') + ".adi";  // 255 bytes
  writeFile(longLog, "the log");
  ASSERT_TRUE(QFileInfo::exists(longLog));

  struct Case {
    const char* name;
    QString file;
    SaveLock::State state;
  };
  const QList<Case> cases = {
      {"a folder that is not there", home + "/unmounted/sprint.adi", SaveLock::State::Unheld},
      {"a folder in which nothing can be made", readOnly + "/sprint.adi", SaveLock::State::Unheld},
      {"a link where the lock's file goes", planted + "/sprint.adi", SaveLock::State::Unheld},
      {"a name as long as the folder takes", longLog, SaveLock::State::Held},
  };
  Testing::ReadOnlyFolder guard(readOnly);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveLock lock(c.file);
    EXPECT_EQ(stateName(lock.take(0ms)), std::string(stateName(c.state)));
    EXPECT_LE(QFile::encodeName(QFileInfo(lock.lockPath()).fileName()).size(), 255);
  }
  EXPECT_FALSE(QFileInfo::exists(home + "/unmounted"));
  EXPECT_FALSE(QFileInfo::exists(home + "/elsewhere"));
  EXPECT_EQ(filesIn(readOnly), QStringList{"sprint.adi"});
  EXPECT_EQ(filesIn(longName), QStringList{QFileInfo(longLog).fileName()});
}

// A save that lets go removes the lock's file and then its lock; another save trying meanwhile
// may meet that at any moment of its try: the file gone between its refused making and its open,
// or the file it opened no longer the one named by the time it locks. It tries again, and holds
// the file unless a third save took the name meanwhile: exactly one holds, and no save goes on
// without the lock while one can be had.
TEST(SaveLock, ASaveThatLetsGoDuringAnotherOnesTryLeavesExactlyOneHolding) {
  const QString folder = Testing::homeDir() + "/logs";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString log = folder + "/sprint.adi";
  writeFile(log, "the log");
  struct Case {
    const char* what;
    SaveLock::Step at;
    bool thirdTakesIt;  // a third save takes the lock as the holder lets go
  };
  const Case cases[] = {
      {"let go between the refused making and the open", SaveLock::Step::MakingRefused, false},
      {"let go between the open and the lock", SaveLock::Step::OpenedNotLocked, false},
      {"let go and taken between the refused making and the open", SaveLock::Step::MakingRefused,
       true},
      {"let go and taken between the open and the lock", SaveLock::Step::OpenedNotLocked, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveLock holder(log), third(log);
    ASSERT_EQ(holder.take(0ms), SaveLock::State::Held);
    bool acted = false;
    SaveLock::setStepForTesting([&](SaveLock::Step step) {
      if (acted || step != c.at) return;
      acted = true;
      holder.release();
      if (c.thirdTakesIt) EXPECT_EQ(third.take(0ms), SaveLock::State::Held);
    });
    SaveLock mine(log);
    const SaveLock::State state = mine.take(0ms);
    SaveLock::setStepForTesting(nullptr);
    EXPECT_TRUE(acted);
    EXPECT_EQ(stateName(state), std::string(c.thirdTakesIt ? "Busy" : "Held"));
    EXPECT_NE(mine.isHeld(), third.isHeld());
    // The one lock holds against every other save, and its file is the one named.
    EXPECT_EQ(takeInAnotherProcess(log, 0), "Busy");
    EXPECT_EQ(filesIn(folder), QStringList({".sprint.adi.zorva-lock", "sprint.adi"}));
    mine.release();
    third.release();
    EXPECT_EQ(filesIn(folder), QStringList{"sprint.adi"});
  }
}
