// A run killed while a log command empties the working database and fills it again (File >
// Open, File > New, Recover From Backup, the start-up's reopening of the last log), before the
// settings name the new log: the next start's recovery names only a file the left-over database
// says it was filled from, advises writing over it only when something was logged since, says
// an unfinished filling as such, and a save over a file holding contacts that the recovered log
// does not hold keeps that file first.

#include <QDir>
#include <QProcess>

#include <csignal>
#include <cstdio>

#include <sqlite3.h>
#include <unistd.h>

#include "commands_fixture.h"
#include "logstore/logdbgateway.h"
#include "safesave/diskflush.h"
#include "support/open_file.h"

using namespace CommandsTesting;

namespace {

// The user's log, and another log the killed run opens.
const QByteArray kClean =
    "Club log\n<EOH>\n"
    "<CALL:4>K2BB<QSO_DATE:8>20261215<TIME_ON:6>130000<FREQ:5>7.040<BAND:3>40M<MODE:2>CW<EOR>\n"
    "<CALL:4>W1AW<QSO_DATE:8>20261215<TIME_ON:6>120000<FREQ:5>7.041<BAND:3>40M<MODE:2>CW<EOR>\n"
    "<CALL:4>N0AX<QSO_DATE:8>20261215<TIME_ON:6>121000<FREQ:5>7.042<BAND:3>40M<MODE:2>CW<EOR>\n";
const QByteArray kBig =
    "Big log\n<EOH>\n"
    "<CALL:5>VE3XY<QSO_DATE:8>20261216<TIME_ON:6>140000<FREQ:6>14.040<BAND:3>20M<MODE:2>CW<EOR>\n"
    "<CALL:4>K3LR<QSO_DATE:8>20261216<TIME_ON:6>141000<FREQ:6>14.041<BAND:3>20M<MODE:2>CW<EOR>\n";

// Where the killed run dies.
bool g_armed = false;
QByteArray g_killAtSaveOf;  // the name of the file whose save's temporary is flushed

void killAtTheFirstRowStored(void*, int op, const char*, const char* table, sqlite3_int64) {
  if (g_armed && op == SQLITE_INSERT && qstrcmp(table, "Log_DB") == 0) ::kill(::getpid(), SIGKILL);
}

// Every connection to a working database gets the hook above.
int watchWorkingDatabases(sqlite3* db, char**, const sqlite3_api_routines*) {
  const char* name = sqlite3_db_filename(db, "main");
  if (name && QByteArray(name).endsWith("/LogFileDB.rsd"))
    sqlite3_update_hook(db, killAtTheFirstRowStored, nullptr);
  return SQLITE_OK;
}

int killAtTheSavesFlush(int fd) {
  const Testing::OpenFile file = Testing::openFile(fd);
  if (g_armed && file.regular && file.path.contains('/' + g_killAtSaveOf + ".zorva-save-"))
    ::kill(::getpid(), SIGKILL);
  return ::fsync(fd);
}

class KilledFill : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    folder = Testing::makeDataFolder();
    clean = folder + "/clean.adi";
    big = Testing::homeDir() + "/big.adi";
  }
  void TearDown() override {
    Globals::WaitForBackup();
    AppTest::TearDown();
  }

  // Runs the program in a process of its own in this test's home; it `does` a command with
  // `file` and is killed `at` a point of it (see RunsAsARunKilledAroundAFill).
  void runAndKill(const QString& does, const QString& file, const QString& at) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZORVA_KILLED_FILL_HOME", Testing::homeDir());
    env.insert("ZORVA_KILLED_FILL_DOES", does);
    env.insert("ZORVA_KILLED_FILL_FILE", file);
    env.insert("ZORVA_KILLED_FILL_AT", at);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=KilledFill.RunsAsARunKilledAroundAFill"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QByteArray out = p.readAllStandardOutput();
    ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << out.toStdString();
    ASSERT_TRUE(out.contains("the command began\n")) << out.toStdString();
  }

  QStringList messagesWith(const QString& text) const {
    QStringList out;
    for (const QString& m : Testing::desktop().messages())
      if (m.contains(text)) out << m;
    return out;
  }
  QStringList kept() const {
    return QDir(folder + "/Backups/Originals")
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  QString folder, clean, big;
  Main* w = nullptr;
};

QString takeover(const QString& recovered, const QString& paragraph) {
  return "A New ADIF Log File has been created using the Database from the previous session\n\n"
         " The Recovered Log File is: \n\n" +
         recovered + "\n\n" + paragraph;
}

QString filledFrom(const QString& file, bool changed) {
  return "The contacts come from your log file:\n\n" + file + "\n\n" +
         (changed ? "That file holds only what was last saved to it; what was logged, changed or "
                    "deleted since is only in the Recovered Log File. To bring your log file up "
                    "to date, save the recovered log over it with File > Save Log As."
                  : "Nothing was logged, changed or deleted after that file was last read or "
                    "saved: the Recovered Log File holds the same contacts.");
}

const QString kUnfinished =
    "The previous session ended while a log was being opened or created, before it had been "
    "read whole: the Recovered Log File holds 0 contacts and is no copy of any log file. Do not "
    "save it over a log file; open your log again with File > Open.";

}  // namespace

// The settings name clean.adi (or, for the start-up's reopening, big.adi) while the killed run
// fills its working database from another file or empties it. Each case then starts the
// program again, recovers, and saves the recovered log over clean.adi, which the left-over
// database never holds whole here: clean.adi is kept first. A file the recovery names is the
// one the database was filled from; a save over it keeps nothing.
TEST_F(KilledFill, TheRecoveryNamesOnlyTheFileTheDatabaseWasFilledFrom) {
  writeFile(clean, kClean);
  writeFile(big, kBig);
  const QString newLog = Testing::homeDir() + "/new.adi";
  // A backup copy of big.adi's working database, made by a run of the program.
  writeFile(folder + "/ZORVA Tallyrun.ini", ("Last Log: " + big + "\n").toUtf8());
  ASSERT_TRUE(startRun());
  Globals::WaitForBackup();
  endRun();
  const QStringList copies = QDir(folder + "/Backups").entryList({"big.adi*.rsd"}, QDir::Files);
  ASSERT_EQ(copies.size(), 1);
  // Kept aside: the later runs' own copies of big.adi take the same name (the clock stands still).
  const QString copy = Testing::homeDir() + "/big copy.rsd";
  ASSERT_TRUE(QFile::copy(folder + "/Backups/" + copies[0], copy));
  const QString recovered = folder + "/Recovered-Log.adi";

  struct Case {
    const char* name;
    QString lastLog, does, file, at;
    QString named;  // the file the recovery names, none for an unfinished filling
    bool changed;   // whether the recovery says something was logged since
  };
  const QList<Case> cases = {
      {"open, killed while the log is read", clean, "open", big, "fill", {}, false},
      {"open, killed before the settings are written", clean, "open", big, "settings", big, false},
      {"open, a contact logged, killed", clean, "open", big, "logged", big, true},
      {"open, a contact deleted, killed", clean, "open", big, "deleted", big, true},
      {"start-up, killed while the last log is read", big, "start-up", {}, "fill", {}, false},
      {"new, killed while the new log is written", clean, "new", newLog, "new.adi", {}, false},
      {"new, killed before the settings are written", clean, "new", newLog, "settings", newLog,
       false},
      {"recover from backup, killed while the log is read", clean, "recover", copy, "fill", {},
       false},
      {"recover from backup, killed before the settings are written", clean, "recover", copy,
       "settings", recovered, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(folder + "/Backups/Originals").removeRecursively();
    QFile::remove(newLog);
    // Only what the killed run knew of clean.adi counts, not what the last case's saves did.
    QFile::remove(folder + "/.known-log-files");
    for (const QString& f : QDir(folder).entryList({"Recovered-Log*.adi"}, QDir::Files))
      QFile::remove(folder + u'/' + f);
    writeFile(clean, kClean);
    writeFile(folder + "/ZORVA Tallyrun.ini", ("Last Log: " + c.lastLog + "\n").toUtf8());
    runAndKill(c.does, c.file, c.at);
    ASSERT_TRUE(QFileInfo::exists(folder + "/LogFileDB.rsd"));

    Testing::desktop().clear();
    Testing::desktop().answerQuestion(Platform::Answer::Yes);  // Recover Last Log
    w = startRun();
    ASSERT_TRUE(w);
    ASSERT_TRUE(Globals::G_Log_DB.isSet());
    const QString recoveredNow = Globals::G_Log_File_Name;
    EXPECT_EQ(messagesWith("A New ADIF Log File"),
              QStringList{takeover(recoveredNow, c.named.isEmpty()
                                                     ? kUnfinished
                                                     : filledFrom(c.named, c.changed))})
        << Testing::desktop().messages().join("\n--\n").toStdString();

    // Written over, clean.adi is kept first, and the user told where.
    Testing::desktop().clear();
    Testing::desktop().answerSaveFile(clean);
    w->FileSaveLogAs_Action();
    ASSERT_EQ(Globals::G_Log_File_Name, clean);
    ASSERT_EQ(kept().size(), 1);
    const QString keptCopy = folder + "/Backups/Originals/" + kept()[0];
    EXPECT_EQ(readFile(keptCopy), kClean);
    EXPECT_EQ(messagesWith("holds contacts"),
              QStringList{"The file " + clean +
                          " holds contacts, and the open log was not read from that file nor "
                          "saved to it whole; saving writes the open log in its place.\n\nThe "
                          "file as it was before the save is kept, unchanged, as:\n\n" +
                          keptCopy})
        << Testing::desktop().messages().join("\n--\n").toStdString();
    // The file named is one the log holds whole: a save over it keeps nothing.
    if (!c.named.isEmpty() && c.named != recovered) {
      Testing::desktop().clear();
      Testing::desktop().answerSaveFile(c.named);
      w->FileSaveLogAs_Action();
      EXPECT_EQ(Globals::G_Log_File_Name, c.named);
      EXPECT_EQ(kept().size(), 1);
      EXPECT_EQ(Testing::desktop().messages(), QStringList())
          << Testing::desktop().messages().join("\n--\n").toStdString();
    }
    Globals::WaitForBackup();
    endRun();
    w = nullptr;
  }
}

// The run killed by the test above, in a process of its own; skipped in an ordinary run.
TEST_F(KilledFill, RunsAsARunKilledAroundAFill) {
  const QString home = qEnvironmentVariable("ZORVA_KILLED_FILL_HOME");
  if (home.isEmpty()) GTEST_SKIP() << "runs only as the run another test kills";
  qputenv("HOME", home.toUtf8());
  qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
  SetAccountHomeForTesting(home);
  SetExecutableFolderForTesting(home + "/ZORVA Tallyrun");
  const QString does = qEnvironmentVariable("ZORVA_KILLED_FILL_DOES");
  const QString file = qEnvironmentVariable("ZORVA_KILLED_FILL_FILE");
  const QString at = qEnvironmentVariable("ZORVA_KILLED_FILL_AT");
  if (at == "fill") sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchWorkingDatabases));
  g_killAtSaveOf = QFile::encodeName(at == "settings" ? QStringLiteral("ZORVA Tallyrun.ini") : at);
  SafeSave::setSyncForTesting(killAtTheSavesFlush);

  std::printf("the command began\n");
  std::fflush(stdout);
  if (does == "start-up") g_armed = true;
  Main* w = startRun();
  ASSERT_TRUE(w);
  g_armed = at != "logged" && at != "deleted";
  if (does == "open") {
    Testing::desktop().answerOpenFile(file);
    w->FileOpenLogFile_Action();
  } else if (does == "new") {
    Testing::desktop().answerSaveFile(file);
    w->FileNewLogFile_Action();
  } else if (does == "recover") {
    Testing::desktop().answerOpenFile(file);
    w->ToolsRecoverFromBackup_Action();
  }
  if (at == "logged") {
    LogDbGateway::Contact contact;
    contact.key = Globals::G_Log_DB_DB_Key++;
    contact[LogDbGateway::Col::CALL] = "WB4DDD";
    contact[LogDbGateway::Col::QSO_DATE] = "20261216";
    contact[LogDbGateway::Col::TIME_ON] = "150000";
    contact[LogDbGateway::Col::BAND] = "20M";
    ASSERT_TRUE(LogDbGateway::insertContact(contact).ok());
  } else if (at == "deleted") {
    ASSERT_TRUE(LogDbGateway::deleteKeys({0}).ok());
  }
  if (!g_armed) {
    Globals::WaitForBackup();
    ::kill(::getpid(), SIGKILL);
  }
  std::printf("not killed: %s\n", qPrintable(Testing::desktop().messages().join(" | ")));
}
