/*
 * Checks how the log database is written out as ADIF text, both by a full save and by a save of
 * selected rows. The tests fill the database through the reader or by direct inserts, call a save
 * function, then compare the file with exact bytes, tag counts or tag lists. Settings, the open
 * log and the recorded messages are shared state, so a test sets flags before the call and reads
 * them afterwards. Failure tests check that an earlier file and the changed flag survive. A second
 * fixture builds on the first with ten ready contacts and a filled list.
 */
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "logstore/adif_common.h"
#include "logstore/adifreader.h"
#include "logstore/adifwriter.h"
#include "logstore/backup.h"
#include "logstore/logdb.h"
#include "logstore_fixture.h"
#include "support/disk_full.h"

using namespace LogStoreTest;
using Globals::G_Log_DB;

namespace {

// Pins the values that the file header prints, so whole files can be compared byte for byte.
// Opening the log is left to the tests, because one of them needs to save while none is open.
class AdifWriter : public LogStoreTestBase {
 protected:
  void SetUp() override {
    LogStoreTestBase::SetUp();
    Globals::G_Version = "1.0.5";
    Globals::G_Compiler_Version = "GNU 12";
    Globals::G_Build_Date = "2026-12-01 10:00:00";
    Globals::G_My_Callsign = "K1ABC";
    Globals::G_My_ZORVA_Nr = "1234";
    Globals::G_GMT_Correction = 1.0;  // the fixed clock reads 2026-12-16 12:00:00 UTC
    logFile = data + "/logs/my log.adi";
    // The folder has to exist before a save: a save into a missing folder fails and does not
    // create it.
    QDir(data).mkpath("logs");
    // Two globals hold the path. The full save takes its target from G_Log_File_Name, while the
    // selected save takes the starting folder of its dialog from G_Log_File, so a test may change
    // one without the other.
    Globals::G_Log_File = logFile;
    Globals::G_Log_File_Name = QDir::toNativeSeparators(logFile);
  }
  // Builds the header expected for a given first line, record count and target path. Log Created
  // reads 13:00:00Z because the correction of 1.0 hour is added to the fixed 12:00:00 clock. The
  // blank line after <EOH> belongs to the header, so the file of an empty log ends there.
  QByteArray header(const char* firstLine, int count, const QString& path) {
    return QByteArray(firstLine) +
           "\nVersion: 1.0.5\nCompiler: GNU 12\nBuild: 2026-12-01 10:00:00\n\nCallsign: K1ABC\n"
           "ZORVA Nr.: 1234\nLog Created: 2026-12-16 13:00:00Z\nRecord Count: " +
           QByteArray::number(count) + "\nLog Filename: " + QDir::toNativeSeparators(path).toUtf8() +
           "\n\n<EOH>\n\n";
  }
  // `count` contacts on 20M, a second apart from 00:00:00 on one day, each with `comment`; their
  // calls, in the order the log is saved.
  QStringList insertContacts(int count, const QString& comment) {
    QSqlDatabase db = G_Log_DB.db();
    QSqlQuery insert(db);
    QStringList calls;
    // One transaction covers all the inserts; otherwise each would be committed on its own, which
    // is slow for 20000 rows. If it cannot start or the statement cannot be prepared, the loop is
    // skipped and the size check below reports it.
    const bool ok = db.transaction() &&
                    insert.prepare("INSERT INTO Log_DB (Log_DB_Key, Log_CALL, Log_QSO_DATE, "
                                   "Log_TIME_ON, Log_BAND, Log_COMMENT) VALUES (?, ?, ?, ?, ?, ?)");
    for (int i = 0; ok && i < count; ++i) {
      calls << QString("K%1AB").arg(i);
      insert.addBindValue(i);
      insert.addBindValue(calls.last());
      insert.addBindValue("20240314");
      // The index is taken as seconds after midnight: 3725 becomes 010205. Times therefore rise
      // with the key, which is what makes the returned calls match the saved order. A count above
      // 86400 would run past hour 23.
      insert.addBindValue(QString("%1%2%3")
                              .arg(i / 3600, 2, 10, QChar('0'))
                              .arg(i / 60 % 60, 2, 10, QChar('0'))
                              .arg(i % 60, 2, 10, QChar('0')));
      insert.addBindValue("20M");
      insert.addBindValue(comment);
      if (!insert.exec()) break;
    }
    EXPECT_TRUE(db.commit());
    EXPECT_EQ(calls.size(), count) << insert.lastError().text().toStdString();
    return calls;
  }
  QString logFile;
};

}  // namespace

TEST_F(AdifWriter, WritesTheLogByteForByte) {
  // The input has its contacts in reverse time order and the tags of the second one shuffled, so
  // that the order in the saved file can only come from the program.
  const QString in = writeFile(
      "in.adi",
      adif("<call:5>w2xyz<QSO_DATE:8>20240315<TIME_ON:4>0102<FREQ:9>7.0305004<QSL_RCVD:1>y"
           "<QSL_SENT:1>N<STATE:2>dx<QTH:5>Malmö<ZORVA:2>77<EOR>\n"
           "<TX_PWR:1>5<TIME_ON:6>210509<TIME_OFF:6>210600<STATION_CALLSIGN:4>K1ZZ<STATE:2>MA"
           "<ZORVA:4>1234<RX_PWR:3>005<RST_SENT:3>579<RST_RCVD:3>599<QTH:6>Boston<QSO_DATE:8>20240314"
           "<QSL_SENT:1>Y<QSL_RCVD:1>Y<OPERATOR:4>K1ZZ<NAME:3>Bob<MODE:2>CW<GRIDSQUARE:4>FN42"
           "<FREQ:6>0.1375<COUNTRY:3>USA<CONTEST_ID:6>SPRINT<COMMENT:5>Hello<CALL:4>K1AB<BAND:3>20M<EOR>\n"
           "<CALL:4>N0CD<QSO_DATE:8>20240314<EOR>\n"));
  openLog();
  ASSERT_TRUE(Globals::LoadLogFile(in, false));
  Testing::desktop().clear();  // the reading names the frequency it rounded to the hertz
  // This row goes straight into the table, past the reader, to show what the writer does with odd
  // values. A comment of one space is written with length 1 and a frequency that is no number goes
  // out as it stands, while the empty band, the N flag, Log_SPC and Log_Mbr_QSO give no tag.
  insertRow({{"Log_DB_Key", "10"}, {"Log_CALL", "SP1A"}, {"Log_QSO_DATE", "20240316"},
             {"Log_TIME_ON", "120000"}, {"Log_COMMENT", " "}, {"Log_FREQ", "abc"},
             {"Log_STATE", "ON"}, {"Log_QSL_RCVD", "N"}, {"Log_SPC", "ON"}, {"Log_Mbr_QSO", "NO"},
             {"Log_BAND", ""}});
  Globals::G_Log_DB_Changed = true;
  // With the entry window marked open, the save must also reset that window's save button, which
  // is checked below.
  Globals::G_LogEntry_Window_Open = true;
  const qint64 backups = Globals::BackupRequestCount();

  ASSERT_TRUE(Globals::SaveLogFile());
  // Contacts come out by date, then time; N0CD has no time and so precedes K1AB of the same day.
  // On the way from file to file 0102 becomes 010200, 005 becomes 5, w2xyz becomes upper case, and
  // 7.0305004 is rounded and brings the band 40M with it. The state dx and the QSL_SENT value N
  // leave no tag. Malmö is declared as 6 because lengths count UTF-8 bytes, and ö takes two.
  const QByteArray expected =
      header("ADIF Log Created by ZORVA Tallyrun", 4, logFile) +
      "<CALL:4>N0CD\n<QSO_DATE:8>20240314\n<EOR>\n\n"
      "<BAND:3>20M\n<CALL:4>K1AB\n<COMMENT:5>Hello\n<CONTEST_ID:6>SPRINT\n<COUNTRY:3>USA\n"
      "<FREQ:8>0.137500\n<GRIDSQUARE:4>FN42\n<MODE:2>CW\n<NAME:3>Bob\n<OPERATOR:4>K1ZZ\n"
      "<QSL_RCVD:1>Y\n<QSL_SENT:1>Y\n<QSO_DATE:8>20240314\n<QTH:6>Boston\n<RST_RCVD:3>599\n"
      "<RST_SENT:3>579\n<RX_PWR:1>5\n<ZORVA:4>1234\n<STATE:2>MA\n<STATION_CALLSIGN:4>K1ZZ\n"
      "<TIME_OFF:6>210600\n<TIME_ON:6>210509\n<TX_PWR:1>5\n<EOR>\n\n"
      "<BAND:3>40M\n<CALL:5>W2XYZ\n<FREQ:8>7.030500\n<QSL_RCVD:1>Y\n<QSO_DATE:8>20240315\n"
      "<QTH:6>Malmö\n<ZORVA:2>77\n<TIME_ON:6>010200\n<EOR>\n\n"
      "<CALL:4>SP1A\n<COMMENT:1> \n<FREQ:3>abc\n<QSO_DATE:8>20240316\n<STATE:2>ON\n"
      "<TIME_ON:6>120000\n<EOR>\n\n";
  EXPECT_EQ(readAll(logFile), expected);
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
  EXPECT_EQ(Globals::BackupRequestCount(), backups + 1);
  EXPECT_EQ(window.saveLog, false);
  EXPECT_EQ(entry.saveLog, false);
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(AdifWriter, FrequencyIsWrittenWithSixDecimalsRounded) {
  // Pairs of stored text and text expected in the file. The seventh decimal decides the rounding:
  // 7.0305004 goes down to 7.030500 and 7.0305005 up to 7.030501. Text that does not parse as a
  // number, such as 14,0605 with its comma, must pass through unchanged, even under the German
  // locale.
  const std::pair<const char*, const char*> cases[] = {
      {"7.030500", "7.030500"}, {"14.0605", "14.060500"}, {"0.1375", "0.137500"},
      {"2.000018", "2.000018"}, {"7.0305004", "7.030500"}, {"7.0305005", "7.030501"},
      {"432", "432.000000"},    {"abc", "abc"},             {"14,0605", "14,0605"},
      // Written plainly or not, a number is written as its value formatted.
      {"0.5", "0.500000"},      {"00.5", "0.500000"},       {"014.06", "14.060000"},
      {".5", "0.500000"},       {"7.", "7.000000"},         {"-7.03", "-7.030000"},
      {" 7.03", "7.030000"},    {"+7.03", "7.030000"},      {"7.03e0", "7.030000"},
      {"12345678.123456", "12345678.123456"}, {"123456789.5", "123456789.500000"}};
  // "." is the decimal mark of the file whatever the user's locale, both read and written.
  for (const QLocale& locale :
       {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
    // The default locale is process-wide, and the loop ends on the German one, so the save further
    // down also runs where a comma is the user's decimal mark.
    QLocale::setDefault(locale);
    for (const auto& [stored, written] : cases)
      EXPECT_EQ(Adif::formatFreq(stored), written) << stored << " " << locale.name().toStdString();
  }

  // Save Log writes each the same, its length declared as written.
  openLog();
  QStringList expected;
  for (const auto& [stored, written] : cases) {
    // The size of the list so far serves as key and as seconds of the time, so the contacts are
    // saved in the order of the table and the two lists can be compared directly. Two digits of
    // seconds leave room for 60 cases.
    insertRow({{"Log_DB_Key", QString::number(expected.size())}, {"Log_CALL", "K1AB"},
               {"Log_QSO_DATE", "20240314"},
               {"Log_TIME_ON", QString("1200%1").arg(expected.size(), 2, 10, QChar('0'))},
               {"Log_FREQ", stored}});
    // The declared length is that of the written text, not the stored one: 432 is stored with 3
    // characters but gives <FREQ:10>432.000000.
    expected << QString("<FREQ:%1>%2").arg(qstrlen(written)).arg(written);
  }
  ASSERT_TRUE(Globals::SaveLogFile());
  QStringList saved;
  // Relies on the writer putting each tag on its own line: a match runs from the tag to the line
  // end, so stray characters after the value would show up too.
  static const QRegularExpression freq("<FREQ:[^\\n]*");
  for (const QRegularExpressionMatch& m : freq.globalMatch(QString::fromUtf8(readAll(logFile))))
    saved << m.captured(0);
  EXPECT_EQ(saved, expected);
}

// A log several times larger than the writer's flush size is written with each contact once,
// in order, by Save Log and by Save Selected As, and the saved log reads back whole, in order.
TEST_F(AdifWriter, ALogLargerThanAFlushIsWrittenWholeInOrder) {
  constexpr int kRows = 20000;  // about 4 MiB written, the flush size being 1 MiB
  openLog();
  const QStringList calls =
      insertContacts(kRows, QString("tnx fer the nice QSO, 73 and gud DX ").repeated(4));
  const auto writtenCalls = [](const QByteArray& file) {
    QStringList found;
    static const QRegularExpression call("<CALL:\\d+>([^\\n]*)\\n");
    for (const QRegularExpressionMatch& m : call.globalMatch(QString::fromUtf8(file)))
      found << m.captured(1);
    return found;
  };

  ASSERT_TRUE(Globals::SaveLogFile());
  const QByteArray saved = readAll(logFile);
  // 3 << 20 is 3 MiB, which proves that the file really spans several flushes and the test covers
  // what it is meant to.
  EXPECT_GT(saved.size(), 3 << 20);
  EXPECT_EQ(writtenCalls(saved), calls);
  // Counting the end marks as well catches a block that was cut off or doubled at a flush boundary
  // without its call line being affected.
  EXPECT_EQ(saved.count("<EOR>"), kRows);

  // The inserts went directly to the database, so the list must be refilled before its rows can be
  // selected.
  window.refillLogList();
  for (auto& row : window.rows) row.selected = true;
  const QString part = data + "/logs/all.adi";
  Testing::desktop().answerSaveFile(part);
  Globals::SaveSelectedAs();
  EXPECT_EQ(writtenCalls(readAll(part)), calls);

  // Open stores the contacts in the file's order, each under the next key.
  openLog();
  ASSERT_TRUE(Globals::LoadLogFile(logFile, false));
  // Getting kRows and not twice as many shows that the contacts from before the reload are gone.
  EXPECT_EQ(rowCount(), kRows);
  QStringList stored;
  for (const StoredRow& row : storedRows()) stored << row.at("Log_CALL");
  EXPECT_EQ(stored, calls);
}

TEST_F(AdifWriter, EmptyOrUnchangedLogIsRewrittenWithoutBackup) {
  openLog();
  QFile old(logFile);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old contents");
  old.close();
  // Both buttons start as enabled so that a reset, or the lack of one, can be seen afterwards.
  window.saveLog = true;
  entry.saveLog = true;
  const qint64 backups = Globals::BackupRequestCount();

  ASSERT_TRUE(Globals::SaveLogFile());
  // The old text is replaced as a whole: with no contacts the file is just the header with a
  // record count of 0.
  EXPECT_EQ(readAll(logFile), header("ADIF Log Created by ZORVA Tallyrun", 0, logFile));
  EXPECT_EQ(Globals::BackupRequestCount(), backups);
  EXPECT_EQ(window.saveLog, false);
  EXPECT_EQ(entry.saveLog, true);  // the entry window is closed: its button is not touched
}

TEST_F(AdifWriter, FailedSaveChangesNothingAndSaysSo) {
  // No log open, or no file name.
  Globals::G_Log_DB_Changed = true;
  EXPECT_FALSE(Globals::SaveLogFile());
  openLog();
  Globals::G_Log_DB_Changed = true;
  Globals::G_Log_File_Name.clear();
  EXPECT_FALSE(Globals::SaveLogFile());
  // Two equal messages are expected, one for each of the failed calls above.
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList(2, "Globals.SaveLogFile - SaveLogFile Error: Attempt to Save Log without Log DB or Log File"));

  // The file cannot be written: a folder stands in its place, or its folder is missing.
  for (const QString& target : {data + "/logs", data + "/nowhere/log.adi"}) {
    Testing::desktop().clear();
    // The log stays open and only the target changes, so the failure can come from nothing but the
    // file. The changed flag is still set from above, since a failed save must not clear it.
    Globals::G_Log_File_Name = target;
    window.saveLog = true;
    const qint64 backups = Globals::BackupRequestCount();
    EXPECT_FALSE(Globals::SaveLogFile());
    ASSERT_EQ(Testing::desktop().messages().size(), 1);
    EXPECT_TRUE(Testing::desktop().lastMessage().startsWith(
        "Globals.SaveLogFile: Unable to write the log file " + target))
        << Testing::desktop().lastMessage().toStdString();
    EXPECT_TRUE(Globals::G_Log_DB_Changed);
    EXPECT_EQ(window.saveLog, true);
    EXPECT_EQ(Globals::BackupRequestCount(), backups);
  }
  EXPECT_FALSE(QFile::exists(data + "/nowhere"));
}

TEST_F(AdifWriter, FullDiskLeavesTheOldFile) {
  openLog();
  // Fifty contacts give roughly 2.5 KB, well past the limit of 1000 set below but far less than
  // one flush, so here the failure does not come in the middle of a long run of flushes.
  for (int i = 0; i < 50; ++i)
    insertRow({{"Log_DB_Key", QString::number(i)}, {"Log_CALL", "K1AB"}, {"Log_NAME", "A long enough name"}});
  QFile old(logFile);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old contents");
  old.close();
  Globals::G_Log_DB_Changed = true;
  {
    // The limit lasts only as long as this object, hence the inner block: the checks after it run
    // with normal disk space.
    Testing::DiskFull full(1000);
    EXPECT_FALSE(Globals::SaveLogFile());
  }
  EXPECT_TRUE(Testing::desktop().lastMessage().startsWith("Globals.SaveLogFile: Unable to write the log file "));
  EXPECT_EQ(readAll(logFile), "old contents");
  // The old log must be the only file in the folder, so a partly written one may not be left
  // beside it.
  EXPECT_EQ(QDir(data + "/logs").entryList(QDir::Files), QStringList{"my log.adi"});
  EXPECT_TRUE(Globals::G_Log_DB_Changed);
}

// A disk that fills while a log larger than a flush is written fails the save, says why and
// leaves the old file and nothing else.
TEST_F(AdifWriter, ADiskThatFillsMidwayThroughALargeLogLeavesTheOldFile) {
  openLog();
  // About 7 MiB written, the flush size being 1 MiB.
  insertContacts(20000, QString("tnx fer the nice QSO, 73 and gud DX ").repeated(8));
  QFile old(logFile);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old contents");
  old.close();
  Globals::G_Log_DB_Changed = true;
  {
    // At 3 MiB several flushes have already succeeded when the disk fills, so the save has to undo
    // real output. The limit must stay between the flush size and the size of the log for this to
    // hold.
    Testing::DiskFull full(3 << 20);
    EXPECT_FALSE(Globals::SaveLogFile());
  }
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_TRUE(Testing::desktop().lastMessage().startsWith(
      "Globals.SaveLogFile: Unable to write the log file "))
      << Testing::desktop().lastMessage().toStdString();
  EXPECT_TRUE(Testing::desktop().lastMessage().contains(Testing::diskFullReason()))
      << Testing::desktop().lastMessage().toStdString();
  EXPECT_EQ(readAll(logFile), "old contents");
  EXPECT_EQ(QDir(data + "/logs").entryList(QDir::Files | QDir::Hidden), QStringList{"my log.adi"});
  EXPECT_TRUE(Globals::G_Log_DB_Changed);
}

TEST_F(AdifWriter, TablesWithoutOptionalColumnsSave) {
  openLog();
  // The two columns dropped next are given values here, so their tags would appear if the table
  // still had them.
  insertRow({{"Log_DB_Key", "0"}, {"Log_CALL", "K1AB"}, {"Log_TIME_OFF", "120000"},
             {"Log_OPERATOR", "OP"}, {"Log_NAME", "Al"}});
  QSqlQuery q(G_Log_DB.db());
  ASSERT_TRUE(q.exec("ALTER TABLE Log_DB DROP COLUMN Log_TIME_OFF"));
  ASSERT_TRUE(q.exec("ALTER TABLE Log_DB DROP COLUMN Log_OPERATOR"));
  ASSERT_TRUE(Globals::SaveLogFile());
  EXPECT_TRUE(readAll(logFile).endsWith("<EOH>\n\n<CALL:4>K1AB\n<NAME:2>Al\n<EOR>\n\n"));

  // A column every log has is missing: nothing is written.
  QFile::remove(logFile);
  Testing::desktop().answerQuestion(Platform::Answer::Yes);  // make the removed file anew
  ASSERT_TRUE(q.exec("ALTER TABLE Log_DB DROP COLUMN Log_NAME"));
  EXPECT_FALSE(Globals::SaveLogFile());
  EXPECT_EQ(Testing::desktop().lastMessage(),
            "Globals.SaveLogFile: Log Database Error: Log_DB has no column Log_NAME");
  EXPECT_FALSE(QFile::exists(logFile));
}

namespace {

// Adds ten contacts, K0AB to K9AB, timed 210000 to 210009. Key, list position and call digit
// agree, so selecting row 7 means key 7 and K7AB unless a test disturbs the list.
class SaveSelected : public AdifWriter {
 protected:
  void SetUp() override {
    AdifWriter::SetUp();
    openLog();
    for (int i = 0; i < 10; ++i)
      insertRow({{"Log_DB_Key", QString::number(i)}, {"Log_CALL", QString("K%1AB").arg(i)},
                 {"Log_QSO_DATE", "20240314"}, {"Log_TIME_ON", QString("2100%1").arg(i, 2, 10, QChar('0'))}});
    window.refillLogList();
    // The log starts out as changed, with the save button enabled, so a test can show that saving
    // a selection does not count as saving the log.
    Globals::G_Log_DB_Changed = true;
    window.saveLog = true;
    target = data + "/logs/part.adi";
  }
  QString target;
};

}  // namespace

TEST_F(SaveSelected, WritesTheSelectedRowsInListOrder) {
  // The list shows the rows in another order than by time (as after a sort on a column).
  std::swap(window.rows[2], window.rows[7]);
  // Selection goes by position, so after the swap row 2 holds key 7 and row 7 holds key 2. K7AB
  // must therefore come first in the file although its time is later.
  window.select({2, 7});
  // The name is changed after the list was filled, so finding it in the file shows that contacts
  // are read from the database and the list supplies just the keys and their order.
  QSqlQuery(G_Log_DB.db()).exec("UPDATE Log_DB SET Log_NAME = 'Zoë' WHERE Log_DB_Key = 7");
  const qint64 backups = Globals::BackupRequestCount();
  Testing::desktop().answerSaveFile(target);
  Globals::SaveSelectedAs();

  const QList<Testing::Shown> dialogs = Testing::desktop().ofKind(Testing::Shown::SaveFile);
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_EQ(dialogs[0].file.title, "Save Selected Rows to ADIF File");
  EXPECT_EQ(dialogs[0].file.buttonCaption, "Save Rows");
  EXPECT_EQ(dialogs[0].file.defaultSuffix, "adi");
  EXPECT_EQ(dialogs[0].file.folder, data + "/logs");
  EXPECT_TRUE(dialogs[0].file.suggestedName.isEmpty());

  EXPECT_EQ(readAll(target), header("ADIF Log Created by ZORV Tallycrun", 2, target) +
                                 "<CALL:4>K7AB\n<NAME:4>Zoë\n<QSO_DATE:8>20240314\n<TIME_ON:6>210007\n<EOR>\n\n"
                                 "<CALL:4>K2AB\n<QSO_DATE:8>20240314\n<TIME_ON:6>210002\n<EOR>\n\n");
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"File Save Complete."});
  // A completed save clears the selection, while the checks below show that the open log, its
  // changed flag and the backup count stay as they were.
  EXPECT_EQ(window.selectedCount(), 0);
  EXPECT_TRUE(Globals::G_Log_DB_Changed);
  EXPECT_EQ(window.saveLog, true);
  EXPECT_EQ(Globals::BackupRequestCount(), backups);
  EXPECT_EQ(Globals::G_Log_File, logFile);
}

TEST_F(SaveSelected, StopsBeforeWritingWhenThereIsNothingToWriteOrNoFile) {
  // Nothing selected: only the message, also without a log.
  Globals::SaveSelectedAs();
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"There are no selected rows !"});

  // Selected rows but no working database: no dialog.
  window.select({1});
  G_Log_DB.close();
  Testing::desktop().clear();
  Globals::SaveSelectedAs();
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList{"Main.FileSaveSelectedAs: There is no log data to save..."});
  EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::SaveFile).isEmpty());

  // A cancelled dialog writes nothing, says nothing and keeps the selection; without a log file
  // the dialog starts in the data folder.
  openLog();
  Globals::G_Log_File.clear();
  Testing::desktop().clear();
  // An empty file name stands for a cancelled dialog.
  Testing::desktop().answerSaveFile("");
  Globals::SaveSelectedAs();
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  EXPECT_EQ(Testing::desktop().ofKind(Testing::Shown::SaveFile)[0].file.folder, data);
  // This is the row selected before the database was closed; neither the refusal nor the cancelled
  // dialog may drop it.
  EXPECT_EQ(window.selectedCount(), 1);
  EXPECT_FALSE(QFile::exists(target));
}

TEST_F(SaveSelected, RefusesTheOpenLogAndTheProgramsOwnFiles) {
  QFile open(logFile);
  ASSERT_TRUE(open.open(QIODevice::WriteOnly));
  open.write("the whole log");
  open.close();
  // The folder is created so that the path inside it is not refused merely because its folder is
  // missing.
  QDir(data).mkpath("Backups");
  window.select({0});
  // The second path reaches the open log through a detour, so comparing the bare text of the paths
  // would not be enough to refuse it.
  for (const QString& refused :
       {logFile, data + "/logs/../logs/my log.adi", data + "/ZORVA Tallyrun.ini", data + "/LogFileDB.rsd",
        data + "/zorva.dat", data + "/Recovered-Log.adi", data + "/Backups/x.adi"}) {
    SCOPED_TRACE(refused.toStdString());
    Testing::desktop().clear();
    Testing::desktop().answerSaveFile(refused);
    Globals::SaveSelectedAs();
    ASSERT_EQ(Testing::desktop().messages().size(), 1);
    EXPECT_TRUE(Testing::desktop().lastMessage().startsWith("Main.FileSaveSelectedAs: "));
    EXPECT_EQ(window.selectedCount(), 1);
  }
  // The messages alone would not prove that nothing was written, so the files and the contacts are
  // checked as well.
  EXPECT_EQ(readAll(logFile), "the whole log");
  EXPECT_TRUE(QFile::exists(data + "/LogFileDB.rsd"));
  EXPECT_FALSE(QFile::exists(data + "/ZORVA Tallyrun.ini"));
  EXPECT_EQ(rowCount(), 10);
}

TEST_F(SaveSelected, KeyWithoutARowOrWithTwoRowsWritesWhatItNames) {
  // The list is out of step with the log: one selected row names no contact, another a key that
  // two rows share. The header still counts every selected row; each key writes one block at most.
  window.rows[3].cells[0] = "99";
  insertRow({{"Log_DB_Key", "5"}, {"Log_CALL", "DUP5"}});
  window.select({1, 3, 5});
  Testing::desktop().answerSaveFile(target);
  Globals::SaveSelectedAs();
  const QByteArray written = readAll(target);
  EXPECT_TRUE(written.contains("Record Count: 3\n"));
  // Three rows are counted but two blocks written: key 1 gives K1AB, key 99 gives nothing, and key
  // 5 gives one block for its two contacts.
  EXPECT_EQ(written.count("<EOR>"), 2);
  EXPECT_TRUE(written.contains("<EOH>\n\n<CALL:4>K1AB\n"));
  // Either contact with key 5 may be the one written; the sum accepts both choices but not both
  // blocks together.
  EXPECT_EQ(written.count("<CALL:4>K5AB") + written.count("<CALL:4>DUP5"), 1);
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"File Save Complete."});
}
