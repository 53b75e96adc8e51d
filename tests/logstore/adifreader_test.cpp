#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringEncoder>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "logstore/adif_common.h"
#include "logstore/adifreader.h"
#include "logstore/adifwriter.h"
#include "logstore/backup.h"
#include "logstore/backupworker.h"
#include "logstore/logdb.h"
#include "logstore_fixture.h"
#include "support/named_pipe.h"

using namespace LogStoreTest;
using Globals::G_Log_DB;
using Globals::LoadLogFile;

namespace {

std::optional<QString> column(const StoredRow& row, const QString& name) {
  const auto it = row.find(name);
  if (it == row.end()) return std::nullopt;
  return it->second;
}

class AdifReader : public LogStoreTestBase {
 protected:
  // Opens a new log the way the File menu does and loads `records` into it.
  bool loadRecords(const QByteArray& records, const QString& name = "log.adi") {
    const QString path = writeFile(name, adif(records));
    Globals::G_Log_File = path;
    Globals::G_Log_File_Name = QDir::toNativeSeparators(path);
    EXPECT_TRUE(Globals::InitializeLogDatabase());
    return LoadLogFile(path, false);
  }
  // Stores `original` in a new log, saves it with the log writer, opens the file again and
  // expects every stored column back exactly.
  void expectSavedLogReadsBack(const QList<StoredRow>& original) {
    openLog();
    for (const StoredRow& r : original) insertRow(r);
    const QString path = data + "/round.adi";
    Globals::G_Log_File = path;
    Globals::G_Log_File_Name = path;
    ASSERT_TRUE(Globals::SaveLogFile());

    openLog();
    ASSERT_TRUE(LoadLogFile(path, false));
    const QList<StoredRow> back = storedRows();
    ASSERT_EQ(back.size(), original.size());
    for (int i = 0; i < original.size(); ++i) {
      for (const auto& [name, value] : original[i])
        EXPECT_EQ(column(back[i], name), value) << "row " << i << ", " << name.toStdString();
    }
  }
  void expectNoLogOpen() {
    EXPECT_FALSE(G_Log_DB.isSet());
    EXPECT_TRUE(Globals::G_Log_File.isEmpty());
    EXPECT_TRUE(Globals::G_Log_File_Name.isEmpty());
    EXPECT_FALSE(QFile::exists(data + "/LogFileDB.rsd"));
    EXPECT_TRUE(window.rows.isEmpty());
    EXPECT_EQ(window.startLogging, false);
  }
};

using Expect = std::map<QString, std::optional<QString>>;  // nullopt: the column is NULL

// A date and a start time, for the records of tests about something else: a contact read
// without them is named at opening.
#define DATED "<QSO_DATE:8>20261215<TIME_ON:4>1200"

// Checks the named columns of every stored row, one Expect per row.
void expectColumns(const QList<StoredRow>& rows, const std::vector<Expect>& expect) {
  ASSERT_EQ(std::size_t(rows.size()), expect.size());
  for (std::size_t i = 0; i < expect.size(); ++i)
    for (const auto& [name, value] : expect[i])
      EXPECT_EQ(column(rows[int(i)], name), value) << "row " << i << ", " << name.toStdString();
}

}  // namespace

TEST_F(AdifReader, FieldRulesStoreEachTagInItsColumn) {
  struct Case {
    const char* record;
    Expect expect;
  };
  const std::optional<QString> null;
  const Case cases[] = {
      {"<BAND:2>20", {{"Log_BAND", "20M"}}},
      {"<BAND:3>20m", {{"Log_BAND", "20m"}}},
      {"<BAND:4>70CM", {{"Log_BAND", "70CM"}}},
      {"<BAND:0><FREQ:5>7.030", {{"Log_BAND", "40M"}, {"Log_FREQ", "7.030000"}}},
      {"<FREQ:3>1.5", {{"Log_BAND", ""}, {"Log_FREQ", "1.500000"}}},
      {"<FREQ:7>14.0255", {{"Log_FREQ", "14.025500"}, {"Log_BAND", "20M"}}},
      {"<FREQ:1>7", {{"Log_FREQ", "7.000000"}}},
      {"<FREQ:3>abc", {{"Log_FREQ", "abc"}, {"Log_BAND", ""}}},
      {"<CALL:4>K1AB", {{"Log_BAND", ""}, {"Log_FREQ", null}, {"Log_COMMENT", null}}},
      {"<CALL:6>n0c?ll", {{"Log_CALL", "N0C0LL"}}},
      {"<call:6>n0call", {{"Log_CALL", "N0CALL"}}},
      {"<CALL:6:S>N0CALL", {{"Log_CALL", "N0CALL"}}},
      {"<CALL:4>AAAA<CALL:4>BBBB", {{"Log_CALL", "BBBB"}}},
      {"<CALL:4>AAAA<EOR:0><NAME:3>Bob", {{"Log_CALL", "AAAA"}, {"Log_NAME", "Bob"}}},
      {"<COMMENT:8>  hi x  ", {{"Log_COMMENT", "hi x"}}},
      {"<COMMENT:0>", {{"Log_COMMENT", ""}}},
      {"<CONTEST_ID:6>SPRINT<COUNTRY:6>Canada", {{"Log_CONTEST_ID", "SPRINT"}, {"Log_SPC", "Canada"}}},
      {"<GRIDSQUARE:4>FN42<MODE:2>CW<NAME:4>José", {{"Log_GRIDSQUARE", "FN42"}, {"Log_MODE", "CW"}, {"Log_NAME", "José"}}},
      {"<OPERATOR:4>k1ab<QSL_RCVD:1>y<QSL_SENT:1>n", {{"Log_OPERATOR", "K1AB"}, {"Log_QSL_RCVD", "Y"}, {"Log_QSL_SENT", "N"}}},
      {"<QSO_DATE:8>20240314<QTH:5>Malmö", {{"Log_QSO_DATE", "20240314"}, {"Log_QTH", "Malmö"}}},
      {"<RST_RCVD:3>599<RST_SENT:3>579<STATION_CALLSIGN:4>W1AW", {{"Log_RST_RCVD", "599"}, {"Log_RST_SENT", "579"}, {"Log_STATION_CALLSIGN", "W1AW"}}},
      {"<RX_PWR:3>005<TX_PWR:2>5W", {{"Log_RX_PWR", "5"}, {"Log_TX_PWR", "5W"}}},
      {"<RX_PWR:3>5.0<TX_PWR:4>0.50", {{"Log_RX_PWR", "5"}, {"Log_TX_PWR", "0.5"}}},
      {"<RX_PWR:3>1e2", {{"Log_RX_PWR", "100"}}},
      // Without a member number a contact is a non-member contact.
      {"<CALL:1>X", {{"Log_ZORVA", null}, {"Log_Mbr_QSO", "NO"}, {"Log_STATE", null}, {"Log_SPC", "UNK"}}},
      {"<ZORVA:0>", {{"Log_ZORVA", ""}, {"Log_Mbr_QSO", "NO"}}},
      {"<ZORVA:4>1234", {{"Log_ZORVA", "1234"}, {"Log_Mbr_QSO", "YES"}}},
      {"<ZORVA:3>12a", {{"Log_ZORVA", "12a"}, {"Log_Mbr_QSO", "NO"}}},
      {"<STATE:2>NY", {{"Log_STATE", "NY"}, {"Log_SPC", "NY"}}},
      {"<STATE:2>DX<COUNTRY:5>Japan", {{"Log_STATE", "DX"}, {"Log_SPC", ""}}},
      {"<STATE:0>", {{"Log_STATE", ""}, {"Log_SPC", "UNK"}}},
      {"<TIME_ON:4>2105<TIME_OFF:6>210733", {{"Log_TIME_ON", "210500"}, {"Log_TIME_OFF", "210733"}}},
      {"<TIME_ON:0><TIME_OFF:0>", {{"Log_TIME_ON", null}, {"Log_TIME_OFF", null}}},
      {"<APP_OTHER_X:3>abc<CALL:2>K1", {{"Log_CALL", "K1"}}},
  };
  QByteArray records;
  for (const Case& c : cases) records += QByteArray(c.record) + "<EOR>\n";
  ASSERT_TRUE(loadRecords(records));

  const QList<StoredRow> rows = storedRows();
  ASSERT_EQ(rows.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].record);
    EXPECT_EQ(column(rows[i], "Log_DB_Key"), QString::number(i));
    for (const auto& [name, value] : cases[i].expect) EXPECT_EQ(column(rows[i], name), value) << name.toStdString();
  }
  EXPECT_EQ(Globals::G_Log_DB_DB_Key, qint64(std::size(cases)));
}

TEST_F(AdifReader, SuccessfulLoadCommitsRefillsAndAsksForOneBackup) {
  const qint64 backups = Globals::BackupRequestCount();
  ASSERT_TRUE(loadRecords("<CALL:4>K1AB<QSO_DATE:8>20240314<TIME_ON:4>2105<EOR>\n"));
  EXPECT_EQ(Globals::BackupRequestCount(), backups + 1);
  EXPECT_EQ(window.clears, 1);
  EXPECT_EQ(window.refills, 1);
  EXPECT_EQ(window.rows.size(), 1);
  EXPECT_EQ(window.startLogging, true);
  EXPECT_FALSE(Globals::G_Log_DB_Changed);
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
  // The case-blind call index, made once the rows are in, is there and holds them.
  QSqlQuery q(G_Log_DB.db());
  ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM Log_DB INDEXED BY Log_Call_Index "
                     "WHERE Log_CALL LIKE 'k1%'") && q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);

  // A header with no records loads an empty log.
  ASSERT_TRUE(loadRecords(""));
  EXPECT_EQ(rowCount(), 0);
}

TEST_F(AdifReader, RecordsAreReadAsOneStreamAfterTheHeader) {
  // Tags on the "<EOH>" line, two records on one line, a "<" and a line end inside values, a
  // lower-case end of record, CR LF line ends, and a last record without "<EOR>".
  const QByteArray text =
      "Header\r\n<eoh><CALL:4>K1AB<EOR><CALL:5>W2XYZ<COMMENT:5>a<b:2<NAME:3>Bob<eor><EOR>\r\n"
      "<CALL:4>N3QQ\r\n<COMMENT:6>ab\r\ncd\r\n<EOR>\r\n"
      "<CALL:4>W4ZZ<COMMENT:99>runs past the end";
  const QString path = writeFile("stream.adi", text);
  openLog();
  ASSERT_TRUE(LoadLogFile(path, false));
  const QList<StoredRow> rows = storedRows();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(column(rows[0], "Log_CALL"), "K1AB");
  EXPECT_EQ(column(rows[1], "Log_CALL"), "W2XYZ");
  EXPECT_EQ(column(rows[1], "Log_COMMENT"), "a<b:2");
  EXPECT_EQ(column(rows[1], "Log_NAME"), "Bob");
  EXPECT_EQ(column(rows[2], "Log_CALL"), "N3QQ");
  EXPECT_EQ(column(rows[2], "Log_COMMENT"), "ab\r\ncd");
}

TEST_F(AdifReader, LengthsCountedInBytesByOtherLoggersReadWithoutLosingTheNextField) {
  const QByteArray records =
      // Byte counts on one line: "José" is 5 bytes, "Montréal" 9.
      "<CALL:4>VE2A<NAME:5>José<QTH:9>Montréal<STATE:2>QC<EOR>\n"
      // Byte counts with line ends between the fields.
      "<CALL:4>VE2B<QTH:9>Montréal\n<NAME:3>Bob\n<EOR>\n"
      // Character counts, as older files of this program have them.
      "<CALL:4>VE2C<QTH:8>Montréal<NAME:4>Zoë!<EOR>\n"
      // A byte count whose value, counted in characters, would end right after the next field.
      "<CALL:4>JA1A<NAME:26>東京都港区芝公園Ō\n<OPERATOR:4>K1AB\n<EOR>\n";
  ASSERT_TRUE(loadRecords(records));
  const QList<StoredRow> rows = storedRows();
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(column(rows[0], "Log_NAME"), "José");
  EXPECT_EQ(column(rows[0], "Log_QTH"), "Montréal");
  EXPECT_EQ(column(rows[0], "Log_STATE"), "QC");
  EXPECT_EQ(column(rows[1], "Log_QTH"), "Montréal");
  EXPECT_EQ(column(rows[1], "Log_NAME"), "Bob");
  EXPECT_EQ(column(rows[2], "Log_QTH"), "Montréal");
  EXPECT_EQ(column(rows[2], "Log_NAME"), "Zoë!");
  EXPECT_EQ(column(rows[3], "Log_NAME"), "東京都港区芝公園Ō");
  EXPECT_EQ(column(rows[3], "Log_OPERATOR"), "K1AB");
}

TEST_F(AdifReader, ValueNeverRunsAcrossTheEndOfItsRecord) {
  // Declared lengths that run past "<EOR>" take what their record holds; the records that follow
  // are read as records of their own.
  ASSERT_TRUE(loadRecords("<CALL:4>K1AB<COMMENT:6>hello<EOR>\n"
                          "<CALL:4>W2XY<NAME:40>Jürgen\n<eor>\n"
                          "<CALL:4>N3QQ<COMMENT:7>a<b:2\n<EOR>\n"
                          "<CALL:4>W4ZZ<EOR>\n"));
  expectColumns(storedRows(), {{{"Log_COMMENT", "hello"}},
                               {{"Log_CALL", "W2XY"}, {"Log_NAME", "Jürgen"}},
                               {{"Log_COMMENT", "a<b:2"}},
                               {{"Log_CALL", "W4ZZ"}}});
}

// A record without "<EOR>", or with no field the reader can read, is left out, as are fields
// written without a length; a record run into the next for want of its "<EOR>" keeps the last
// value of each field, text that runs on from a value is passed over and a frequency is rounded
// to the hertz. Once the reading is done, one message says how many and names the records by
// their calls (or places), and the file counts as holding more than the log keeps. Blanks and
// line ends between fields are no part of a contact. Loading and merging alike.
TEST_F(AdifReader, WhatIsLeftOutIsSaidOnceWithTheCallsThatCanBeRead) {
  const QString said = "LoadLogFile: %1 of %2 could not be read and %3 been left out: a record "
                       "must end with <EOR> and hold fields written as <NAME:length>value.\n\n"
                       "Left out: %4.\n\nThe file itself is unchanged.";
  const QString unchanged = "\n\nThe file itself is unchanged.";
  const QString twice = " a field twice, as a record without <EOR> that runs into the next one "
                        "does: only the last value of each field has been kept, in one contact."
                        "\n\nContacts concerned: ";
  // Records read without a call are named last but for the frequencies.
  const QString withoutCall = "\n\n%1 been read without a call and %2 in the log as %3 with no "
                              "call.\n\nContacts concerned: ";
  const QString outside = " text that runs on from a value past its field's declared length, "
                          "which could not be read and has been left out.\n\nContacts "
                          "concerned: ";
  QByteArray manyCalls;
  QStringList twenty;
  for (int i = 0; i < 25; ++i) {
    const QByteArray call = "K" + QByteArray::number(i) + "ZZ";
    manyCalls += "<call>" + call + "<qso_date>20261215<eor>\n";
    if (i < 20) twenty << call;
  }
  struct Case {
    const char* name;
    QByteArray records;
    qint64 stored;
    QString message;  // %1 stands for the file; empty: nothing is said
  };
  const QList<Case> cases = {
      {"a file cut off before its last <EOR>",
       "<CALL:4>K1AB<TIME_ON:4>1200<QSO_DATE:8>20261215<EOR>\n<CALL:4>W2XY" DATED "<EOR>\n"
       "<CALL:4>n3q?<QSO_DATE:8>20261215<TIME_ON", 2,
       said.arg("1 record", "%1", "has", "N3Q0")},
      {"fields without a length only", "<mycall>KF4MDV<eor>\n", 0,
       said.arg("1 record", "%1", "has", "1 record without a call that can be read")},
      {"a call without a length, and tags with a colon but no length",
       "<call>kf4mdv<qso_date>20261215<eor>\n<CALL:4>K1AB" DATED "<EOR>\n<CALL:>W9XX\n<MODE:S>CW<EOR>\n", 1,
       said.arg("2 records", "%1", "have", "KF4MDV, W9XX")},
      {"more calls than are named",
       manyCalls + "<NAME>Bob<EOR>\n<CALL:4>K1AB" DATED "<EOR>\n", 1,
       said.arg("26 records", "%1", "have",
                twenty.join(", ") + " and 5 more; 1 record without a call that can be read")},
      {"a field without a length in a record that is read",
       "<CALL:4>K1AB" DATED "<MY_GRIDSQUARE>FN31<EOR>\n<CALL:4>W2XY" DATED "<EOR>\n", 2,
       "LoadLogFile: 1 field of %1 written without a length (<NAME>value) could not be read and "
       "has been left out of the records read.\n\nContacts concerned: K1AB." + unchanged},
      {"a record left out and fields without a length",
       "<CALL:4>K1AB" DATED "<APP_A>1<APP_B>2<EOR>\n<CALL:4>W2XY", 1,
       said.arg("1 record", "%1", "has", "W2XY").replace(
           ".\n\nThe file", ".\n\n2 fields written without a length (<NAME>value) could not be "
                             "read and have been left out of the records read.\n\nContacts "
                             "concerned: K1AB.\n\nThe file")},
      // The record is named by the call it could not read, or by its place in the file.
      {"a call without a length beside readable fields",
       "<CALL:4>K1AB" DATED "<EOR>\n<call>w1aw<QSO_DATE:8>20261215<TIME_ON:4>1200<EOR>\n"
       "<QSO_DATE:8>20261215<TIME_ON:4>1200<APP_X>1<EOR>\n", 3,
       "LoadLogFile: 2 fields of %1 written without a length (<NAME>value) could not be read and "
       "have been left out of the records read.\n\nContacts concerned: W1AW, record 3." +
           withoutCall.arg("2 records have", "are", "contacts") +
           "W1AW; record 3 (after W1AW)." + unchanged},
      {"a record without <EOR> in the middle, run into the next",
       "<CALL:4>K1AB<QSO_DATE:8>20261215<TIME_ON:4>1200\n"
       "<CALL:4>W2XY<QSO_DATE:8>20261215<TIME_ON:4>1300<EOR>\n<CALL:4>N3QQ" DATED "<EOR>\n", 2,
       "LoadLogFile: 1 record of %1 gives" + twice + "K1AB and W2XY." + unchanged},
      {"a field given twice, and once more with the same value",
       "<CALL:4>K1AB" DATED "<NAME:3>Bob<NAME:3>Rob<EOR>\n"
       "<CALL:4>W2XY" DATED "<NAME:3>Bob<NAME:3>Bob<EOR>\n"
       "<CALL:4>N3QQ" DATED "<BAND:3>40M<CALL:4>W4ZZ<BAND:3>20M<CALL:4>K5YY<EOR>\n", 3,
       "LoadLogFile: 2 records of %1 give" + twice + "K1AB; N3QQ, W4ZZ and K5YY." + unchanged},
      // Text that runs on from a value with no blank between; a comment before it in the same
      // record hides nothing.
      {"text past a declared length",
       "<CALL:4>W2TSX<QSO_DATE:8>20261215<TIME_ON:4>1200<EOR>\n"
       "<CALL:4>K1AB" DATED "<NAME:4>JOHNNY\n<EOR>\n"
       "QSO_DATE:8>20261215<CALL:4>N3QQ" DATED "<EOR>\n"
       DATED "<BAND:3>20M // first\n<COMMENT:2>ok, see QSL card via bureau<EOR>\n"
       DATED "<CALL:4>K5YY // note\n<COMMENT:3>tnxX <EOR>\n", 5,
       "LoadLogFile: 4 records of %1 hold" + outside +
           "W2TS (\"X\"); K1AB (\"NY\"); record 4 (\", see QSL card via b...\"); K5YY "
           "(\"X\")." + withoutCall.arg("1 record has", "is", "a contact") +
           "record 4 (after N3QQ)." + unchanged},
      {"frequencies with more than six decimals",
       "<CALL:4>K1AB" DATED "<FREQ:10>14.0255557<EOR>\n"
       "<CALL:4>W2XY" DATED "<FREQ:9>7.0300000<EOR>\n"
       DATED "<FREQ:12>7.03000005e0<EOR>\n<CALL:4>N3QQ" DATED "<FREQ:6>7.0305<EOR>\n", 4,
       "LoadLogFile: 1 record of %1 has been read without a call and is in the log as a contact "
       "with no call.\n\nContacts concerned: record 3 (after W2XY).\n\n2 frequencies with more "
       "than six decimals have been rounded to the hertz.\n\nContacts concerned: K1AB, record 3." +
           unchanged},
      {"all at once: one message, the file named once",
       "<CALL:4>K1AB" DATED "<APP_A>1<NAME:3>Bob<NAME:3>Rob<FREQ:9>7.0300001<COMMENT:2>okX<EOR>\n"
       "<CALL:4>W2XY", 1,
       said.arg("1 record", "%1", "has", "W2XY").replace(
           ".\n\nThe file", ".\n\n1 field written without a length (<NAME>value) could not be "
                             "read and has been left out of the records read.\n\nContacts "
                             "concerned: K1AB.\n\n1 record gives" + twice + "K1AB.\n\n1 record "
                             "holds" + outside + "K1AB (\"X\").\n\n1 frequency with more than "
                             "six decimals has been rounded to the hertz.\n\nContacts "
                             "concerned: K1AB.\n\nThe file")},
      // Blanks and line ends between fields and records.
      {"nothing outside the fields",
       "\n<CALL:4>K1AB" DATED " \r\n\t<BAND:3>20M  \n<EOR>\r\n\n<CALL:4>W2XY" DATED "<EOR>\n", 2, ""},
  };
  for (bool merge : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (merge ? ", merged" : ", loaded"));
      Testing::desktop().clear();
      const QString path = writeFile("log.adi", adif(c.records));
      openLog();
      ASSERT_TRUE(LoadLogFile(path, merge));
      EXPECT_EQ(rowCount(), c.stored);
      EXPECT_EQ(Testing::desktop().messages(),
                c.message.isEmpty() ? QStringList() : QStringList({c.message.arg(path)}));
      // What is said at opening makes the file one to keep before a save writes over it.
      EXPECT_EQ(Globals::ScanAdifText(adif(c.records), true).heldMoreThanKept, !c.message.isEmpty());
    }
  }
}

// What the reader keeps of the records it names: a declared length followed by text is taken
// as it is (as ADIF reads it; the text is not guessed to belong to the value), records run
// together keep the last value of each field, a call without a length stores no call, and a
// frequency is kept to the hertz.
TEST_F(AdifReader, RecordsItNamesKeepWhatTheirLengthsDeclare) {
  const std::optional<QString> null;
  ASSERT_TRUE(loadRecords("<CALL:4>W2TSX<NAME:4>JOHNNY<QSO_DATE:8>20261215<EOR>\n"
                          "<CALL:4>K1AB<TIME_ON:4>1200<BAND:3>40M\n<CALL:4>W2XY<TIME_ON:4>1300<EOR>\n"
                          "<call>W1AW<QSO_DATE:8>20261215<EOR>\n"
                          "<CALL:4>N3QQ<FREQ:10>14.0255557<EOR>\n"));
  expectColumns(storedRows(),
                {{{"Log_CALL", "W2TS"}, {"Log_NAME", "JOHN"}, {"Log_QSO_DATE", "20261215"}},
                 {{"Log_CALL", "W2XY"}, {"Log_TIME_ON", "130000"}, {"Log_BAND", "40M"}},
                 {{"Log_CALL", null}, {"Log_QSO_DATE", "20261215"}},
                 {{"Log_FREQ", "14.025556"}, {"Log_BAND", "20M"}}});
}

// Text outside the fields that does not run on from a value is a comment: LoTW's
// "<MY_STATE:2>WI // Wisconsin", comment lines between fields or records, a note before the
// first or after the last record, a record without a field. No contact loses anything, so
// nothing is said, and every value is read as declared; but the log's file will not hold the
// comment again, so the file counts as holding more than the log keeps.
TEST_F(AdifReader, CommentsOutsideTheFieldsAreNotNamedButTheFileHoldsMore) {
  const QByteArray w1aw = "<CALL:4>W1AW" DATED "<STATE:2>CT<EOR>\n";
  struct Case {
    const char* name;
    QByteArray records;
  };
  const QList<Case> cases = {
      {"a comment after a value and a blank",
       "<CALL:4>W1AW" DATED "<STATE:2>CT // Connecticut\n<EOR>\n"},
      {"a comment after a value and a tab", "<CALL:4>W1AW\t(portable)" DATED "<STATE:2>CT<EOR>\n"},
      {"a comment line between fields", "<CALL:4>W1AW\n# second hour\n" DATED "<STATE:2>CT<EOR>\n"},
      {"a comment line between records", w1aw + "// second hour\n" + w1aw},
      {"a note before the first record", "Sprint 2024\n" + w1aw},
      {"a note after the last record",
       w1aw + "Sprint 2024 - 2 QSOs - claimed score 4 - signed K1AB\n"},
      {"a record without a field", w1aw + "end of log <EOR>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::desktop().clear();
    ASSERT_TRUE(loadRecords(c.records));
    const QList<StoredRow> rows = storedRows();
    ASSERT_GE(rows.size(), 1);
    for (const StoredRow& row : rows) {
      EXPECT_EQ(column(row, "Log_CALL"), "W1AW");
      EXPECT_EQ(column(row, "Log_STATE"), "CT");
    }
    EXPECT_TRUE(Testing::desktop().messages().isEmpty())
        << Testing::desktop().lastMessage().toStdString();
    for (bool firstFindingOnly : {true, false})
      EXPECT_TRUE(Globals::ScanAdifText(adif(c.records), firstFindingOnly).heldMoreThanKept);
  }
  // Blanks and line ends alone between and around the records are no comment, nor are an empty
  // record and a tag that carry nothing; and a text without "<EOH>" and without a field holds
  // nothing of a log, whatever it says.
  EXPECT_FALSE(Globals::ScanAdifText(
                   adif("\r\n" + w1aw + "\t\n" + w1aw + "  \n<EOR> <eor>\n<APP_LoTW_EOF>\n"), true)
                   .heldMoreThanKept);
  EXPECT_FALSE(Globals::ScanAdifText("Notes\n\nSprint 2024 - claimed score 4 <EOR>\n", true)
                   .heldMoreThanKept);
}

// A declared length taken as it is (it ends where a field, an "<EOR>" or the file's end begins)
// that runs over whole records takes them into its value: each such record is counted and named
// (by its call, else by its place), and the file counts as holding more than the log keeps. A
// value the program wrote holding "<EOR>" takes no record. However many records a length runs
// over, each byte is walked a few times at most.
TEST_F(AdifReader, ALengthThatRunsOverWholeRecordsNamesEachOfThem) {
  const auto record = [](int i) {
    return "<CALL:5>K" + QByteArray::number(i).rightJustified(4, '0') +
           "<QSO_DATE:8>20261215<TIME_ON:4>1200<COMMENT:3>tnx<EOR>\n";
  };
  // 1,600 records whose first comment declares 9,000,000 bytes, which end inside 10 MB of blanks
  // at the end of the file.
  QByteArray swallowed = record(0).replace("<COMMENT:3>", "<COMMENT:9000000>");
  for (int i = 1; i < 1600; ++i) swallowed += record(i);
  swallowed += QByteArray(10'000'000, ' ');
  QStringList twenty;
  for (int i = 1; i <= 20; ++i) twenty << "K" + QString::number(i).rightJustified(4, '0');

  const QString inside = " inside the value of a field before them, whose declared length runs "
                         "over them: they have not been read as contacts.\n\nContacts concerned: ";
  const QString unchanged = "\n\nThe file itself is unchanged.";
  const QString withoutCall = "\n\n%1 been read without a call and %2 in the log as %3 with no "
                              "call.\n\nContacts concerned: ";
  struct Case {
    const char* name;
    QByteArray records;
    QStringList stored;  // the calls stored
    QString message;     // %1 stands for the file
  };
  const QList<Case> cases = {
      {"a length into the blanks at the file's end", swallowed, {},
       "LoadLogFile: 1 record of %1 could not be read and has been left out: a record must end "
       "with <EOR> and hold fields written as <NAME:length>value.\n\nLeft out: K0000.\n\n1599 "
       "records stand" + inside + twenty.join(", ") + " and 1579 more." + unchanged},
      // Record 1's comment ends right before record 5's "<EOR>": records 2 to 4 and the fields of
      // record 5 are in it; record 3 gives no call, and a comment, which record 1 gives too.
      {"a length that ends right before a later record's <EOR>",
       "<CALL:4>K1AB" DATED "<COMMENT:" +
           QByteArray::number(QByteArray("tnx<EOR>\n<CALL:4>W2XY<EOR>\n<COMMENT:3>Bob<EOR>\n"
                                         "<CALL:4>N3QQ<EOR>\n<CALL:4>K5YY").size()) +
           ">tnx<EOR>\n<CALL:4>W2XY<EOR>\n<COMMENT:3>Bob<EOR>\n<CALL:4>N3QQ<EOR>\n<CALL:4>K5YY<EOR>\n"
           "<CALL:4>W6ZZ" DATED "<EOR>\n<NAME:3>Sue" DATED "<EOR>\n",
       {"K1AB", "W6ZZ", ""},
       "LoadLogFile: 4 records of %1 stand" + inside + "W2XY, record 3, N3QQ, K5YY." +
           withoutCall.arg("1 record has", "is", "a contact") + "record 7 (after W6ZZ)." +
           unchanged},
      // The same, but record 3 gives a name, which record 1 does not: the comment takes no field,
      // and the records after it are read.
      {"a length that ends right before a later record's <EOR>, over a field of another record",
       "<CALL:4>K1AB" DATED "<COMMENT:" +
           QByteArray::number(QByteArray("tnx<EOR>\n<CALL:4>W2XY" DATED "<EOR>\n<NAME:3>Bob" DATED
                                         "<EOR>\n<CALL:4>N3QQ" DATED "<EOR>\n" DATED "<CALL:4>K5YY")
                                  .size()) +
           ">tnx<EOR>\n<CALL:4>W2XY" DATED "<EOR>\n<NAME:3>Bob" DATED "<EOR>\n<CALL:4>N3QQ" DATED
           "<EOR>\n" DATED "<CALL:4>K5YY<EOR>\n<CALL:4>W6ZZ" DATED "<EOR>\n<NAME:3>Sue" DATED "<EOR>\n",
       {"K1AB", "W2XY", "", "N3QQ", "K5YY", "W6ZZ", ""},
       "LoadLogFile: 1 record of %1 holds a value whose declared length runs past the next field "
       "or <EOR>: the value has been ended before them, and the fields after it have been read."
       "\n\nContacts concerned: K1AB (COMMENT)." +
           withoutCall.arg("2 records have", "are", "contacts") +
           "record 3 (after W2XY); record 7 (after W6ZZ)." + unchanged},
      // A record inside whose own field declares a length far past the file hides none after it.
      {"a record inside with a length of its own past the file's end",
       "<CALL:4>K1AB" DATED "<COMMENT:" +
           QByteArray::number(QByteArray("tnx<EOR>\n<CALL:4>W2XY<NAME:999999999>Bob<EOR>\n"
                                         "<CALL:4>N3QQ<EOR>\n<CALL:4>K5YY").size()) +
           ">tnx<EOR>\n<CALL:4>W2XY<NAME:999999999>Bob<EOR>\n<CALL:4>N3QQ<EOR>\n<CALL:4>K5YY<EOR>\n",
       {"K1AB"},
       "LoadLogFile: 3 records of %1 stand" + inside + "W2XY, N3QQ, K5YY." + unchanged},
      {"values the program wrote holding <EOR>",
       "<CALL:4>K1AB" DATED "<COMMENT:20>QSL via <EOR> bureau<NAME:16><NAME:3>Bob<EOR>\n<EOR>\n"
       "<CALL:4>W2XY" DATED "<COMMENT:5><EOR>\n<EOR>\n",
       {"K1AB", "W2XY"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::desktop().clear();
    const QByteArray text = adif(c.records);
    const QString path = writeFile("log.adi", text);
    openLog();
    ASSERT_TRUE(LoadLogFile(path, false));
    QStringList calls;
    for (const StoredRow& row : storedRows()) calls << column(row, "Log_CALL").value_or("");
    EXPECT_EQ(calls, c.stored);
    EXPECT_EQ(Testing::desktop().messages(),
              c.message.isEmpty() ? QStringList() : QStringList({c.message.arg(path)}));
    EXPECT_LE(Globals::LastReadingValueWalk(), 4 * text.size());
    EXPECT_EQ(Globals::ScanAdifText(text, true).heldMoreThanKept, !c.message.isEmpty());
  }
}

// A declared length that does not end at a field boundary (a comment edited by hand, a damaged
// length, a value one byte shorter since its CR LF became LF) takes no field: its value ends
// before the first field or "<EOR>" inside it and the fields after it are read. The record is
// named at opening and the file counts as holding more, so the first save keeps it byte for
// byte. A length that ends at a boundary is taken as it is, markup in its value and all.
TEST_F(AdifReader, ALengthThatRunsPastTheNextFieldTakesNoFieldAndIsNamed) {
  // LoTW's fields of its own come after the frequency: a length that took them would leave the
  // file seeming to hold nothing more.
  const QByteArray lotw =
      "<CALL:4>W1AW\n<BAND:3>40M\n<FREQ:2147483648>7.04100\n<MODE:2>CW\n"
      "<APP_LoTW_MODEGROUP:2>CW\n<QSO_DATE:8>20240101\n<TIME_ON:6>120000\n<QSL_RCVD:1>Y\n"
      "<QSLRDATE:8>20240228\n<eor>\n\n"
      "<CALL:4>K2BB\n<BAND:3>20M\n<FREQ:8>14.06000\n<MODE:2>CW\n<QSO_DATE:8>20240102\n"
      "<TIME_ON:6>130000\n<QSL_RCVD:1>Y\n<eor>\n\n";
  // Two-line comments written with CR LF and their true lengths, then saved with LF: each
  // length is one byte too long and ends inside the date's tag that follows.
  QByteArray crlf;
  for (const char* call : {"W1AW", "K2BB", "N3CC"})
    crlf += QByteArray("<CALL:4>") + call + "<COMMENT:18>Nice QSO\r\nsee you<QSO_DATE:8>20250627"
            "<TIME_ON:4>1200<EOR>\r\n";
  const QByteArray markup = "see <QSO_DATE:8>20240101 in log";
  const QByteArray accents = "Grüße <QSO_DATE:8>20240101";  // 26 characters in 28 bytes
  struct Case {
    const char* name;
    QByteArray records;
    std::vector<Expect> rows;
    QString named;  // the records named, as listed; empty: nothing is said
  };
  const QList<Case> cases = {
      {"a comment edited by hand without its length",
       "<CALL:4>W1AW <COMMENT:200>Nice QSO <QSO_DATE:8>20240101 <TIME_ON:4>1200 <BAND:3>40M "
       "<MODE:2>CW <EOR>\n",
       {{{"Log_CALL", "W1AW"}, {"Log_COMMENT", "Nice QSO"}, {"Log_QSO_DATE", "20240101"},
         {"Log_TIME_ON", "120000"}, {"Log_BAND", "40M"}, {"Log_MODE", "CW"}}},
       "W1AW (COMMENT)"},
      {"a length far past the file in a LoTW record", lotw,
       {{{"Log_CALL", "W1AW"}, {"Log_FREQ", "7.041000"}, {"Log_BAND", "40M"}, {"Log_MODE", "CW"},
         {"Log_QSO_DATE", "20240101"}, {"Log_TIME_ON", "120000"}, {"Log_QSL_RCVD", "Y"}},
        {{"Log_CALL", "K2BB"}, {"Log_FREQ", "14.060000"}, {"Log_QSO_DATE", "20240102"}}},
       "W1AW (FREQ)"},
      {"lengths one byte too long after CR LF became LF", QByteArray(crlf).replace("\r\n", "\n"),
       std::vector<Expect>(3, {{"Log_COMMENT", "Nice QSO\nsee you"}, {"Log_QSO_DATE", "20250627"},
                               {"Log_TIME_ON", "120000"}}),
       "W1AW (COMMENT); K2BB (COMMENT); N3CC (COMMENT)"},
      {"a UTF-8 value, the field after it counted in characters",
       "<CALL:4>DL1Z" DATED "<NAME:40>Jürgen <QTH:4>Köln<EOR>\n",
       {{{"Log_NAME", "Jürgen"}, {"Log_QTH", "Köln"}}}, "DL1Z (NAME)"},
      {"a length past its record's <EOR>, no field after it",
       "<CALL:4>K1AB" DATED "<COMMENT:6>hello<EOR>\n<QSO_DATE:8>20261215<TIME_ON:4>1300<NAME:40>Bob<EOR>\n"
       "<CALL:4>W2XY" DATED "<EOR>\n",
       {{{"Log_CALL", "K1AB"}, {"Log_COMMENT", "hello"}},
        {{"Log_TIME_ON", "130000"}, {"Log_NAME", "Bob"}},
        {{"Log_CALL", "W2XY"}}},
       "K1AB (COMMENT); record 2 (NAME)"},
      // Taken as declared: no name, nothing more in the file.
      {"a length that ends at the next field, markup in its value",
       "<CALL:4>W1AW<COMMENT:" + QByteArray::number(markup.size()) + ">" + markup +
           "<QSO_DATE:8>20240102<TIME_ON:4>1200<EOR>\n",
       {{{"Log_COMMENT", QString(markup)}, {"Log_QSO_DATE", "20240102"}}}, ""},
      {"a length counted in characters that ends at the next field, markup in its value",
       "<CALL:4>W1AW<COMMENT:26>" + accents + "<QSO_DATE:8>20240102<TIME_ON:4>1200<EOR>\n",
       {{{"Log_COMMENT", QString::fromUtf8(accents)}, {"Log_QSO_DATE", "20240102"}}}, ""},
      {"the same records before CR LF became LF", QByteArray(crlf).replace("<COMMENT:18>", "<COMMENT:17>"),
       std::vector<Expect>(3, {{"Log_COMMENT", "Nice QSO\r\nsee you"}, {"Log_QSO_DATE", "20250627"}}),
       ""},
  };
  const QString originals = Globals::DataFilePath("Backups/Originals");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(originals).removeRecursively();
    Testing::desktop().clear();
    ASSERT_TRUE(loadRecords(c.records));
    expectColumns(storedRows(), c.rows);
    const QString path = Globals::G_Log_File;
    const QStringList said = Testing::desktop().messages();
    if (c.named.isEmpty()) {
      EXPECT_TRUE(said.isEmpty()) << said.join("\n").toStdString();
    } else {
      EXPECT_EQ(said.size(), 1);
      const QString message = said.join("\n----\n");
      EXPECT_TRUE(message.contains(" of " + path + " hold")) << message.toStdString();
      EXPECT_TRUE(message.contains(" a value whose declared length runs past the next field or "
                                   "<EOR>: the value has been ended before them, and the fields "
                                   "after it have been read.\n\nContacts concerned: " +
                                   c.named + ".\n\n"))
          << message.toStdString();
    }
    for (bool firstFindingOnly : {true, false})
      EXPECT_EQ(Globals::ScanAdifText(adif(c.records), firstFindingOnly).heldMoreThanKept,
                !c.named.isEmpty());

    // The first save keeps a file that holds more, as it was.
    ASSERT_TRUE(Globals::SaveLogFile());
    const QStringList kept = QDir(originals).entryList(QDir::Files);
    if (c.named.isEmpty()) {
      EXPECT_TRUE(kept.isEmpty());
    } else {
      EXPECT_EQ(kept.size(), 1);
      EXPECT_EQ(readAll(originals + "/" + kept.value(0)), adif(c.records));
    }
  }
}

// Values that look like markup, "<EOR>" above all, come back exactly as they were stored, in a
// field in the middle of a block and in the block's last field, and the records after them
// stay records of their own.
TEST_F(AdifReader, ValuesThatLookLikeMarkupSurviveSaveAndReopen) {
  const char* const values[] = {
      "QSL via <EOR> bureau",
      "<EOR>",
      "tnx <eor>",
      "<EOR>\n<CALL:4>W1AW<EOR>",
      "a<EOR>\n\nb",
      "<CALL:4>W1AW<QSO_DATE:8>20240101",
      "<COMMENT:99>long",
      "<EOH>",
      "a<b:3>c <EOR:0> x",
      "<EOR",
      "<>",
      "ends in <",
      "Malmö <EOR> 東京",
      "<NAME:3>Bob<EOR>",
      // Whole fields that the record does not give.
      "<QTH:5>Paris",
      "<APP_X_NOTE:2>ab <STATE:2>NY\n<eor>",
  };
  QList<StoredRow> original;
  int key = 0;
  for (const char* value : values) {
    const QString v = QString::fromUtf8(value);
    const QString date = QStringLiteral("202403%1").arg(10 + key / 2);
    // Stored in the comment, in the middle of the block, and in TX_PWR, the block's last field.
    original.append({{"Log_DB_Key", QString::number(key)}, {"Log_CALL", "K1AB"}, {"Log_QSO_DATE", date},
                     {"Log_TIME_ON", QStringLiteral("%1").arg(key, 6, 10, QChar('0'))},
                     {"Log_BAND", "20M"}, {"Log_COMMENT", v}, {"Log_NAME", v}, {"Log_TX_PWR", v}});
    ++key;
  }
  expectSavedLogReadsBack(original);
}

// Declared lengths far beyond the file, or past their records into one long run of blanks that
// no tag ends: each value takes what its record holds (and the record is named), and the
// reading walks each byte of the file a few times at most instead of once per record - the
// blanks and the "<" after them included, at opening and in the check before a save alike.
TEST_F(AdifReader, HugeLengthsAreReadInTimeProportionalToTheFile) {
  constexpr int kRecords = 3000;
  QByteArray records;
  for (int i = 0; i < kRecords; ++i)
    records += "<CALL:5>K1" + QByteArray::number(100 + i % 900) +
               "<NAME:3>Bob<COMMENT:999999999>tnx fer QSO<EOR>\n";
  ASSERT_TRUE(loadRecords(records));
  const QList<StoredRow> rows = storedRows();
  ASSERT_EQ(rows.size(), kRecords);
  EXPECT_EQ(column(rows.last(), "Log_NAME"), "Bob");
  EXPECT_EQ(column(rows.last(), "Log_COMMENT"), "tnx fer QSO");
  EXPECT_LE(Globals::LastReadingValueWalk(), 4 * adif(records).size());
  const auto expectAllNamed = [&](const QString& path) {
    ASSERT_EQ(Testing::desktop().messages().size(), 1);
    EXPECT_TRUE(Testing::desktop().messages()[0].contains(
        QString::number(kRecords) + " records of " + path + " hold a value"))
        << Testing::desktop().lastMessage().toStdString();
    Testing::desktop().clear();
  };
  expectAllNamed(Globals::G_Log_File);

  // Each record's comment declares a length that ends inside the blanks after the last record,
  // which a "<" opening no tag follows.
  constexpr qsizetype kRun = 200000;
  const QByteArray head = adif("");
  const auto record = [](int i, qint64 length) {
    return "<CALL:5>K1" + QByteArray::number(100 + i % 900) + "<COMMENT:" +
           QByteArray::number(length).rightJustified(9, '0') + ">tnx<EOR>\n";
  };
  const qsizetype recordSize = record(0, 0).size();
  const qsizetype runAt = head.size() + kRecords * recordSize;
  QByteArray text = head;
  for (int i = 0; i < kRecords; ++i) {
    const qsizetype valueAt = text.size() + recordSize - qsizetype(sizeof "tnx<EOR>\n") + 1;
    text += record(i, runAt + kRun / 2 + i % 1000 - valueAt);
  }
  ASSERT_EQ(text.size(), runAt);
  text += QByteArray(kRun, ' ') + "<" + QByteArray(kRun, 'a') + "\n";
  const QString path = writeFile("blanks.adi", text);
  openLog();
  ASSERT_TRUE(LoadLogFile(path, false));
  const QList<StoredRow> read = storedRows();
  ASSERT_EQ(read.size(), kRecords);
  EXPECT_EQ(column(read.first(), "Log_COMMENT"), "tnx");
  EXPECT_EQ(column(read.last(), "Log_COMMENT"), "tnx");
  EXPECT_LE(Globals::LastReadingValueWalk(), 4 * text.size());
  expectAllNamed(path);

  // One record of many values, each declaring a length that runs past the fields after it and
  // ends inside a long UTF-8 comment, as a count of characters could: each value ends before the
  // next field, and the characters after it are not counted over again for each of them.
  constexpr int kValues = 5000;
  QByteArray nested = "<CALL:4>K1AB";
  for (int i = 0; i < kValues; ++i) nested += "<NAME:100000>\xC3\xA9";
  const QByteArray comment = QByteArray("\xC3\xBC").repeated(100000);
  nested += "<COMMENT:" + QByteArray::number(comment.size()) + ">" + comment + "<EOR>\n";
  Testing::desktop().clear();
  ASSERT_TRUE(loadRecords(nested));
  ASSERT_EQ(rowCount(), 1);
  EXPECT_EQ(column(storedRows()[0], "Log_NAME"), QString::fromUtf8("\xC3\xA9"));
  EXPECT_EQ(column(storedRows()[0], "Log_COMMENT"), QString::fromUtf8(comment));
  EXPECT_LE(Globals::LastReadingValueWalk(), 4 * adif(nested).size());
  EXPECT_TRUE(Testing::desktop().lastMessage().contains("K1AB (NAME)"))
      << Testing::desktop().lastMessage().toStdString();
}

TEST_F(AdifReader, ExportOfAnotherLoggerReadsWhole) {
  // Lower-case tags, data types, CR LF, several fields a line, byte-counted lengths of accented
  // names, a "<" inside a comment.
  openLog();
  ASSERT_TRUE(LoadLogFile(Testing::testData("logstore-other-logger.adi"), false));
  const QList<StoredRow> rows = storedRows();
  ASSERT_EQ(rows.size(), 3);
  const Expect expect[] = {
      {{"Log_CALL", "VE2ABC"}, {"Log_TIME_ON", "210500"}, {"Log_BAND", "20m"},
       {"Log_FREQ", "14.060500"}, {"Log_NAME", "Frédéric"}, {"Log_QTH", "Montréal"},
       {"Log_STATE", "QC"}, {"Log_SPC", "QC"}, {"Log_COUNTRY", "Canada"}, {"Log_TX_PWR", "5"}},
      {{"Log_CALL", "DL1XYZ"}, {"Log_BAND", "40M"}, {"Log_NAME", "Jürgen"}, {"Log_QTH", "Köln"},
       {"Log_SPC", "Fed. Rep. of Germany"}, {"Log_COMMENT", "tnx fer QSO <73>"}},
      {{"Log_CALL", "K1ABC"}, {"Log_TIME_ON", "000100"}, {"Log_ZORVA", "1234"},
       {"Log_Mbr_QSO", "YES"}, {"Log_QSL_RCVD", "Y"}, {"Log_SPC", "MA"}},
  };
  for (int i = 0; i < 3; ++i)
    for (const auto& [name, value] : expect[i]) EXPECT_EQ(column(rows[i], name), value) << name.toStdString();
}

TEST_F(AdifReader, FileThatIsNotUtf8IsReadAsLatin1) {
  ASSERT_TRUE(loadRecords("<QTH:8>Montr\xe9" "al<NAME:4>Bob!<EOR>\n"));
  const QList<StoredRow> rows = storedRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(column(rows[0], "Log_QTH"), "Montréal");
  EXPECT_EQ(column(rows[0], "Log_NAME"), "Bob!");
}

TEST_F(AdifReader, EachValueIsReadAsUtf8OrElseLatin1) {
  // One file, UTF-8 values beside values of single Latin-1 bytes (one byte, one character).
  ASSERT_TRUE(loadRecords("<CALL:4>SM5A<QTH:6>Malmö<NAME:7>Jürgen<EOR>\n"
                          "<CALL:4>F5AB<COMMENT:10>Tr\xe8s bien!<QTH:4>Lyon<EOR>\n"
                          // Latin-1 "é©": the second byte looks like the rest of a UTF-8 "é".
                          "<CALL:4>DL1Z<NAME:6>J\xfcrgen<COMMENT:4>\xe9\xa9" "ab<QTH:4>Köln<EOR>\n"));
  expectColumns(storedRows(), {{{"Log_QTH", "Malmö"}, {"Log_NAME", "Jürgen"}},
                               {{"Log_COMMENT", "Très bien!"}, {"Log_QTH", "Lyon"}},
                               {{"Log_NAME", "Jürgen"}, {"Log_COMMENT", "é©ab"}, {"Log_QTH", "Köln"}}});
}

TEST_F(AdifReader, NumbersReadTheSameInEveryLocale) {
  // ADIF numbers use "."; a value with "," is no number, whatever the user's locale.
  const QByteArray records =
      "<CALL:2>A1<FREQ:6>14,074<TX_PWR:5>1,000<RX_PWR:3>0,5<ZORVA:3>1,5<EOR>\n"
      "<CALL:2>A2<FREQ:6>14.074<TX_PWR:5>1.000<RX_PWR:5>1.5e1<ZORVA:3>1.5<EOR>\n";
  const std::vector<Expect> expect = {
      {{"Log_FREQ", "14,074"}, {"Log_BAND", ""}, {"Log_TX_PWR", "1,000"}, {"Log_RX_PWR", "0,5"},
       {"Log_Mbr_QSO", "NO"}},
      {{"Log_FREQ", "14.074000"}, {"Log_BAND", "20M"}, {"Log_TX_PWR", "1"}, {"Log_RX_PWR", "15"},
       {"Log_Mbr_QSO", "YES"}},
  };
  for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                QLocale(QLocale::German, QLocale::Germany),
                                QLocale(QLocale::French, QLocale::France)}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    ASSERT_TRUE(loadRecords(records));
    expectColumns(storedRows(), expect);
  }
}

TEST_F(AdifReader, BadTimeStopsTheReading) {
  struct Case {
    const char* bad;
    const char* message;
  };
  const Case cases[] = {
      {"<TIME_ON:5>21050", "LoadLogFile: Invalid TIME_ON Tag Value: 21050"},
      {"<TIME_OFF:3>210", "LoadLogFile: Invalid TIME_OFF Tag Value: 210"},
      // Both bad: the message names the one met last.
      {"<TIME_ON:1>1<TIME_OFF:2>12", "LoadLogFile: Invalid TIME_OFF Tag Value: 12"},
      {"<TIME_OFF:2>12<TIME_ON:1>1", "LoadLogFile: Invalid TIME_ON Tag Value: 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad);
    const QByteArray records = QByteArray("<CALL:4>K1AB" DATED "<EOR>\n"
                                          "<CALL:4>W2XY<QSO_DATE:8>20261215") +
                               c.bad + "<EOR>\n<CALL:4>N3QQ" DATED "<EOR>\n";

    // A load that stops is not kept: no log is open, so nothing can overwrite the file.
    Testing::desktop().clear();
    EXPECT_FALSE(loadRecords(records));
    EXPECT_EQ(Testing::desktop().messages(), QStringList{c.message});
    expectNoLogOpen();
    Globals::SaveLogFile();
    EXPECT_TRUE(readAll(data + "/in/log.adi").startsWith("Test log"));

    // A merge that stops keeps the records before the bad one.
    Globals::G_Log_File = data + "/open.adi";
    Globals::G_Log_File_Name = Globals::G_Log_File;
    openLog();
    Testing::desktop().clear();
    const QString path = writeFile("merge.adi", adif(records));
    EXPECT_FALSE(LoadLogFile(path, true));
    EXPECT_EQ(Testing::desktop().messages(), QStringList{c.message});
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(storedRows()[0].at("Log_CALL"), "K1AB");
    EXPECT_TRUE(G_Log_DB.isSet());
    EXPECT_EQ(window.rows.size(), 1);
    EXPECT_EQ(Globals::G_Log_File_Name, data + "/open.adi");
  }
}

TEST_F(AdifReader, DatabaseRefusalStopsTheReading) {
  const QByteArray records =
      "<CALL:4>K1AB" DATED "<EOR>\n<CALL:3>BAD" DATED "<EOR>\n<CALL:4>N3QQ" DATED "<EOR>\n";
  const char* refuse =
      "CREATE TRIGGER refuse BEFORE INSERT ON Log_DB WHEN NEW.Log_CALL = 'BAD' "
      "BEGIN SELECT RAISE(ABORT, 'refused by test'); END";

  // Merge: the rows before the refused one stay; the refused one uses up no key.
  openLog();
  QSqlQuery(G_Log_DB.db()).exec(refuse);
  Globals::G_Log_DB_DB_Key = 5;
  EXPECT_FALSE(LoadLogFile(writeFile("merge.adi", adif(records)), true));
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"LoadLogFile: Log DB Error: refused by test"});
  ASSERT_EQ(storedRows().size(), 1);
  EXPECT_EQ(storedRows()[0].at("Log_DB_Key"), "5");
  EXPECT_EQ(Globals::G_Log_DB_DB_Key, 6);

  // Load: nothing is kept and no log is open.
  const QString path = writeFile("log.adi", adif(records));
  Globals::G_Log_File = path;
  Globals::G_Log_File_Name = path;
  openLog();
  QSqlQuery(G_Log_DB.db()).exec(refuse);
  Testing::desktop().clear();
  EXPECT_FALSE(LoadLogFile(path, false));
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"LoadLogFile: Log DB Error: refused by test"});
  expectNoLogOpen();

  // Load of a large log refused midway, its reading far ahead of the storing: the same.
  QByteArray many;
  for (int i = 0; i < 20000; ++i)
    many += i == 10000 ? "<CALL:3>BAD" DATED "<EOR>\n" : "<CALL:4>K1AB" DATED "<EOR>\n";
  writeFile("log.adi", adif(many));
  openLog();
  QSqlQuery(G_Log_DB.db()).exec(refuse);
  const qint64 firstKey = Globals::G_Log_DB_DB_Key;
  Testing::desktop().clear();
  EXPECT_FALSE(LoadLogFile(path, false));
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"LoadLogFile: Log DB Error: refused by test"});
  EXPECT_EQ(Globals::G_Log_DB_DB_Key, firstKey);
  expectNoLogOpen();
}

// A file without "<EOH>", and one in an encoding the reader does not read (UTF-16 with or
// without its byte-order mark, UTF-32), which is said as such, naming the encoding found, rather
// than as a missing "<EOH>": a merge changes nothing, a load opens no log, and a save over the
// file would keep it first. UTF-8 with a byte-order mark reads.
TEST_F(AdifReader, RefusedOrMissingFile) {
  const QString noHeader = writeFile("plain.adi", "<CALL:4>K1AB<EOR>\n");
  const QString kNoEoh = "LoadLogFile: Invalid ADIF File format - No End-of-Header <EOH> Tag found";
  const QString kNotText = "LoadLogFile: Invalid ADIF File format - The file is not in a text "
                           "encoding ZORVA Tallyrun reads (UTF-8 or Latin-1)";
  const QString kOpen = "Globals.LoadLogFile: ADIF log file failed to open !!!";
  QList<std::pair<QString, QString>> refused = {{noHeader, kNoEoh}};
  const QString log = QString::fromUtf8(adif("<CALL:4>K1AB<NAME:5>Zoë!<EOR>\n"));
  for (const auto& [name, encoding, byteOrderMark, found] :
       {std::tuple{"utf16le-bom.adi", QStringConverter::Utf16LE, true, "UTF-16 (little-endian)"},
        {"utf16be-bom.adi", QStringConverter::Utf16BE, true, "UTF-16 (big-endian)"},
        {"utf16le.adi", QStringConverter::Utf16LE, false, "UTF-16 (little-endian)"},
        {"utf16be.adi", QStringConverter::Utf16BE, false, "UTF-16 (big-endian)"},
        {"utf32le-bom.adi", QStringConverter::Utf32LE, true, "UTF-32 (little-endian)"},
        {"utf32le.adi", QStringConverter::Utf32LE, false, "UTF-32 (little-endian)"},
        {"utf32be.adi", QStringConverter::Utf32BE, false, "UTF-32 (big-endian)"}}) {
    QStringEncoder encode(encoding, byteOrderMark ? QStringConverter::Flag::WriteBom
                                                  : QStringConverter::Flag::Default);
    refused.append({writeFile(name, encode(log)), kNotText + ": it is in " + found + "."});
  }
  // Bytes that are no text in any encoding are said to be in none the reader reads.
  refused.append({writeFile("picture.adi", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20)),
                  kNotText});

  // Merge: the open log stays as it was.
  openLog();
  insertRow({{"Log_DB_Key", "0"}, {"Log_CALL", "W1AW"}});
  window.refillLogList();
  QList<std::pair<QString, QString>> merged = refused;
  // What is there but no regular file is never opened (a named pipe would wait for a writer
  // for good), and the message says what it is.
  const QString fifo = data + "/in/pipe.adi";
  ASSERT_TRUE(Testing::makeNamedPipe(fifo));
  merged << std::pair{data + "/missing.adi", kOpen} << std::pair{QString(), kOpen}
         << std::pair{data, kOpen + "\n\n" + data + " is not a regular file: it is a folder."}
         << std::pair{fifo, kOpen + "\n\n" + Testing::namedPipeText(fifo)}
         << std::pair{QString("/dev/null"),
                      kOpen + "\n\n/dev/null is not a regular file: it is a character device."};
  for (const auto& [file, message] : merged) {
    SCOPED_TRACE(file.toStdString());
    Testing::desktop().clear();
    EXPECT_FALSE(LoadLogFile(file, true));
    EXPECT_EQ(Testing::desktop().messages(), QStringList{message});
  }
  EXPECT_EQ(rowCount(), 1);
  EXPECT_EQ(window.rows.size(), 1);
  EXPECT_EQ(window.clears, 0);

  // Load: the refused file does not become the open log.
  for (const auto& [file, message] : refused) {
    SCOPED_TRACE(file.toStdString());
    Globals::G_Log_File = file;
    Globals::G_Log_File_Name = file;
    openLog();
    Testing::desktop().clear();
    EXPECT_FALSE(LoadLogFile(file, false));
    EXPECT_EQ(Testing::desktop().messages(), QStringList{message});
    expectNoLogOpen();
    EXPECT_TRUE(Globals::ScanAdifText(readAll(file), true).heldMoreThanKept);
  }

  // Without an open log nothing happens at all.
  Testing::desktop().clear();
  EXPECT_FALSE(LoadLogFile(noHeader, false));
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());

  const QString bom =
      writeFile("bom.adi", "\xEF\xBB\xBF" + adif("<CALL:4>K1AB" DATED "<NAME:5>Zoë!<EOR>\n"));
  openLog();
  ASSERT_TRUE(LoadLogFile(bom, false));
  expectColumns(storedRows(), {{{"Log_CALL", "K1AB"}, {"Log_NAME", "Zoë!"}}});
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(AdifReader, RefusedLoadsLeaveNoConnectionBehind) {
  struct Case {
    const char* what;
    QByteArray text;
    bool refuseInserts;
  };
  const Case cases[] = {
      {"bad start time", adif("<CALL:4>K1AB<EOR>\n<CALL:4>W2XY<TIME_ON:3>210<EOR>\n"), false},
      {"bad end time", adif("<CALL:4>K1AB<EOR>\n<CALL:4>W2XY<TIME_OFF:1>2<EOR>\n"), false},
      {"database refuses a row", adif("<CALL:4>K1AB<EOR>\n<CALL:3>BAD<EOR>\n"), true},
      {"no end of header", "<CALL:4>K1AB<EOR>\n", false},
      {"bad time in the first record", adif("<TIME_ON:1>2<EOR>\n"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = writeFile("refused.adi", c.text);
    Globals::G_Log_File = path;
    Globals::G_Log_File_Name = path;
    openLog();
    if (c.refuseInserts)
      QSqlQuery(G_Log_DB.db())
          .exec("CREATE TRIGGER refuse BEFORE INSERT ON Log_DB WHEN NEW.Log_CALL = 'BAD' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(LoadLogFile(path, false));
    EXPECT_FALSE(G_Log_DB.isSet());
  }
  ASSERT_TRUE(loadRecords("<CALL:4>K1AB<EOR>\n"));
  // The load's backup copy reads the working database on its own connection while it runs.
  Globals::WaitForBackup();

  // One connection, and one open file behind it: a connection that could not close would keep
  // its (deleted) working database open with its page cache.
  EXPECT_EQ(QSqlDatabase::connectionNames().size(), 1);
  const QByteArray working = QFile::encodeName(data + "/LogFileDB.rsd");
  int open = 0;
  for (const QString& fd : QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName("/proc/self/fd/" + fd).constData(), target,
                                 sizeof target);
    if (n <= 0) continue;
    const QByteArray link(target, n);
    if (link == working || link == working + " (deleted)") ++open;
  }
  EXPECT_EQ(open, 1);
}

// A whole log is read with its indexes made once afterwards: after an opening, and after a
// merge into it, the log has both indexes as a new log has them.
TEST_F(AdifReader, AReadLogKeepsItsIndexes) {
  const auto indexes = [] {
    QSqlQuery q(Globals::G_Log_DB.db());
    EXPECT_TRUE(q.exec("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                       "tbl_name = 'Log_DB' ORDER BY name"));
    QStringList out;
    while (q.next()) out << q.value(0).toString() + ": " + q.value(1).toString().toLower();
    return out;
  };
  const QStringList made = {
      "Log_Call_Index: create index log_call_index on log_db ( log_call collate nocase )",
      "Log_Index: create index log_index on log_db ( log_call, log_qso_date, log_time_on )"};
  ASSERT_TRUE(loadRecords("<CALL:4>K1AB" DATED "<EOR>\n<CALL:4>W2XY" DATED "<EOR>\n"));
  EXPECT_EQ(indexes(), made);
  const QString other = writeFile("other.adi", adif("<CALL:4>N3QQ" DATED "<EOR>\n"));
  ASSERT_TRUE(LoadLogFile(other, true));
  EXPECT_EQ(rowCount(), 3);
  EXPECT_EQ(indexes(), made);
}

TEST_F(AdifReader, MergingTheSameFileTwiceAddsNothing) {
  const QByteArray records =
      "<CALL:4>K1AB<QSO_DATE:8>20240314<TIME_ON:4>2105<BAND:3>20M<EOR>\n"
      // Band derived from the frequency, band without its "M".
      "<CALL:4>W2XY<QSO_DATE:8>20240314<TIME_ON:6>210600<FREQ:5>7.030<EOR>\n"
      "<CALL:4>N3QQ<QSO_DATE:8>20240314<TIME_ON:6>210700<BAND:2>40<EOR>\n"
      // The same contact twice in the file, the second in other letter cases.
      "<CALL:4>W4ZZ<QSO_DATE:8>20240314<TIME_ON:6>210800<BAND:3>15M<EOR>\n"
      "<CALL:4>w4zz<QSO_DATE:8>20240314<TIME_ON:6>210800<BAND:3>15m<EOR>\n"
      // Without a start time: a NULL column matches nothing, so it is added every time.
      "<CALL:4>K5NO<QSO_DATE:8>20240314<BAND:3>10M<EOR>\n";
  const QString path = writeFile("log.adi", adif(records));
  openLog();
  ASSERT_TRUE(LoadLogFile(path, false));
  EXPECT_EQ(rowCount(), 6);  // a load keeps both copies of the repeated contact

  ASSERT_TRUE(LoadLogFile(path, true));
  EXPECT_EQ(rowCount(), 7);
  ASSERT_TRUE(LoadLogFile(path, true));
  EXPECT_EQ(rowCount(), 8);
  const QList<StoredRow> rows = storedRows();
  EXPECT_EQ(rows.back().at("Log_CALL"), "K5NO");
  EXPECT_EQ(rows.back().at("Log_DB_Key"), "7");
  EXPECT_EQ(Globals::G_Log_DB_DB_Key, 8);

  // Merged into an empty log, the repeated contact is stored once.
  openLog();
  ASSERT_TRUE(LoadLogFile(path, true));
  EXPECT_EQ(rowCount(), 5);
  // Each reading names the contact without a start time, and nothing else.
  const QString noStartTime = "LoadLogFile: 1 record of " + path + " has been read without a date "
                              "or start time and is in the log as a contact with no date or "
                              "start time.\n\nContacts concerned: K5NO (no start time).\n\nThe "
                              "file itself is unchanged.";
  EXPECT_EQ(Testing::desktop().messages(), QStringList(4, noStartTime));
}

TEST_F(AdifReader, RecoveredLogShowsTheCaution) {
  for (bool merge : {false, true}) {
    Testing::desktop().clear();
    const QString path = writeFile("RECOVERED-log.adi", adif("<CALL:4>K1AB" DATED "<EOR>\n"));
    if (!merge) openLog();
    ASSERT_TRUE(LoadLogFile(path, merge));
    ASSERT_EQ(Testing::desktop().shown().size(), 1);
    const Testing::Shown& s = Testing::desktop().shown()[0];
    EXPECT_EQ(s.title, "Warning: Recovered Log File");
    EXPECT_EQ(s.icon, Platform::Icon::Warning);
    EXPECT_EQ(s.text,
              "CAUTION: The log you have opened uses a Reserved Filename.\n\n"
              "This Log File MAY be Over-written and replaced whenever the ZORVA Tallyrun Restores a "
              "Log from a Backup File or detects an Abnormal Shutdown from the previous Run.\n\n"
              "Please use the File Menu \"Save Log As...\" function to save the Log, with an "
              "appropriate name, to your normal Logs Folder/Directory Immediately.");
  }
}

// No text the program writes into a header (the file's name, the callsign) carries "<" or ">":
// a log saved under a name holding markup reopens with its own contacts, none more. A record on
// the "<EOH>" line itself is read.
TEST_F(AdifReader, MarkupInAHeaderValueAddsNoContact) {
  Globals::G_My_Callsign = "K1<EOR>";
  openLog();
  insertRow({{"Log_DB_Key", "0"}, {"Log_CALL", "K1AB"}, {"Log_QSO_DATE", "20261215"},
             {"Log_TIME_ON", "120000"}});
  const QString path = data + "/x<EOH><CALL:4>EVIL<EOR>.adi";
  Globals::G_Log_File = path;
  Globals::G_Log_File_Name = path;
  ASSERT_TRUE(Globals::SaveLogFile());
  const QByteArray written = readAll(path);
  const QByteArray header = written.left(written.indexOf("<EOH>\n"));
  EXPECT_FALSE(header.contains('<') || header.contains('>')) << header.toStdString();
  EXPECT_TRUE(header.contains("\nCallsign: K1‹EOR›\n")) << header.toStdString();
  EXPECT_TRUE(header.contains("\nLog Filename: " + data.toUtf8() + "/x‹EOH›‹CALL:4›EVIL‹EOR›.adi\n"))
      << header.toStdString();

  openLog();
  ASSERT_TRUE(LoadLogFile(path, false));
  expectColumns(storedRows(), {{{"Log_CALL", "K1AB"}, {"Log_QSO_DATE", "20261215"}}});
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());

  // Files whose first record follows "<EOH>" on its line keep reading.
  const QString sameLine = writeFile("same line.adi", "Header <EOH><CALL:4>W1AW" DATED "<EOR>\n");
  openLog();
  ASSERT_TRUE(LoadLogFile(sameLine, false));
  expectColumns(storedRows(), {{{"Log_CALL", "W1AW"}}});
}

TEST_F(AdifReader, SavedLogReadsBackExactly) {
  const QList<StoredRow> original = {
      {{"Log_DB_Key", "0"}, {"Log_CALL", "SM5ABC"}, {"Log_QSO_DATE", "20240314"},
       {"Log_TIME_ON", "210509"}, {"Log_BAND", "20M"}, {"Log_FREQ", "14.060500"},
       {"Log_NAME", "Jürgen 東京 𝄞"}, {"Log_QTH", "Malmö"}, {"Log_STATE", "NY"},
       {"Log_COMMENT", "a<b:3>c <EOR:0> x\nnext line"}, {"Log_ZORVA", "1234"},
       {"Log_QSL_RCVD", "Y"}, {"Log_TX_PWR", "5"}, {"Log_COUNTRY", "Sverige"}},
      {{"Log_DB_Key", "1"}, {"Log_CALL", "JA1XYZ"}, {"Log_QSO_DATE", "20240315"},
       {"Log_TIME_ON", "000000"}, {"Log_TIME_OFF", "000100"}, {"Log_BAND", "40M"},
       {"Log_NAME", "Ōta <NAME:3>"}, {"Log_QTH", "É"}, {"Log_MODE", "CW"}, {"Log_OPERATOR", "K1AB"},
       {"Log_GRIDSQUARE", "PM95"}, {"Log_RST_SENT", "599"}, {"Log_RST_RCVD", "579"},
       {"Log_RX_PWR", "100"}, {"Log_STATION_CALLSIGN", "K1AB"}, {"Log_CONTEST_ID", "SPRINT"},
       {"Log_QSL_SENT", "Y"}}};
  expectSavedLogReadsBack(original);
}

namespace {

// A file that once held the reading in one place for good: the comment's length ends on the
// blank before "<B>", counted in characters right before a tag longer than the reader's look.
const QByteArray kHeldTheReading = "<CALL:4>K1AB <COMMENT:14><A:1>éxëëë <B><" +
                                   QByteArray(70, 'Q') + "> <QSO_DATE:8>20240101 <EOR>\n";

// Reads each text on a thread of its own, one after the other, by the reader's own rules. The
// number of texts read whole before `bound` ran out: fewer than all means a reading that does
// not end. Its thread is left behind, so that the test fails instead of hanging the suite.
qsizetype readingsEndedWithin(const QList<QByteArray>& texts, std::chrono::seconds bound) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable ended;
    qsizetype count = 0;
  };
  auto shared = std::make_shared<Shared>();
  auto copies = std::make_shared<const QList<QByteArray>>(texts);
  std::thread([shared, copies] {
    for (const QByteArray& text : *copies) {
      Globals::ScanAdifText(text, false);
      std::lock_guard lock(shared->mutex);
      ++shared->count;
      shared->ended.notify_all();
    }
  }).detach();
  std::unique_lock lock(shared->mutex);
  shared->ended.wait_for(lock, bound, [&] { return shared->count == copies->size(); });
  return shared->count;
}

// Small files in the shapes operators' files take (byte and character counts, a field a line,
// "<EOR>" text in a value, lengths that end on a blank), each changed in one or two places as a
// hand edit or a damaged copy changes them: every length made longer, shorter, zero or huge,
// every ">" and "<" taken away, "<EOR>" put in.
QList<QByteArray> mutatedFiles() {
  const QList<QByteArray> seeds = {
      "<CALL:4>W1AW <COMMENT:14>Grüße <EOR> ok <QSO_DATE:8>20240101 <TIME_ON:4>1200 <EOR>\n",
      "<CALL:4>K1AB\n<QTH:11>Springfield\n<STATE:2>IL\n<NAME:5>Zoë!\n<EOR>\n\n<CALL:4>W2XY\n<EOR>\n",
      "<CALL:4>JA1A<NAME:26>東京都港区芝公園Ō\n<OPERATOR:4>K1AB\n<EOR>\n<eor>",
      "<CALL:4>W1AW <COMMENT:17>typed <EOR> by me <BAND:3>20M <MODE:2>CW <EOR>\n",
      "<CALL:4>N3QQ<FREQ:5>7.030<COMMENT:8>  a<b:3>c<STATE:0><EOR><CALL:2>K5\n",
      kHeldTheReading,
  };
  QList<QByteArray> files;
  std::mt19937 random(20261217);
  for (const QByteArray& seed : seeds) {
    QList<QByteArray> once;
    for (qsizetype i = 0; i < seed.size(); ++i) {
      if (seed[i] == '>' || seed[i] == '<') once << QByteArray(seed).remove(i, 1);
      if (seed[i] == ' ' || seed[i] == '\n') once << QByteArray(seed).insert(i, "<EOR>");
      if (!Adif::isDigit(seed[i]) || seed[i - 1] != ':') continue;
      qsizetype digits = i;
      while (Adif::isDigit(seed[digits])) ++digits;
      const qint64 length = seed.mid(i, digits - i).toLongLong();
      for (qint64 changed : {length - 1, length + 1, length + 2, length + 12, length * 10,
                             qint64(0), qint64(999999999)})
        once << QByteArray(seed).replace(i, digits - i, QByteArray::number(changed));
    }
    files << once;
    // Two changes at once, and the file cut short.
    for (int n = 0; n < 200; ++n) {
      const QByteArray& a = once[qsizetype(random() % std::size_t(once.size()))];
      const QByteArray& b = once[qsizetype(random() % std::size_t(once.size()))];
      const qsizetype cut = qsizetype(random() % std::size_t(a.size() + 1));
      files << a.left(cut) + b.mid(cut);
      files << a.left(cut);
    }
  }
  return files;
}

}  // namespace

// No file makes the reader stand still: this one (a look past a value's declared length cut
// short by a tag longer than the look) once held File > Open and Merge for good, and so could
// any of the mutated files. Each reading must end, and a load of each ends with a log.
TEST_F(AdifReader, EveryFileIsReadToItsEnd) {
  QList<QByteArray> files = {kHeldTheReading};
  files << mutatedFiles();
  for (QByteArray& file : files) file = adif(file);
  const qsizetype ended = readingsEndedWithin(files, std::chrono::seconds(30));
  ASSERT_EQ(ended, files.size()) << "the reading of this file does not end:\n"
                                 << files.value(ended).toStdString();
  for (const QByteArray& file : {files[0], files[1], files.back()}) {
    openLog();
    LoadLogFile(writeFile("any.adi", file), true);
    EXPECT_TRUE(G_Log_DB.isSet());
  }
}

// How a value's end is decided, on the file's bytes: a declared length in bytes, else in
// characters, is taken as it is where it ends at a field boundary, "<EOR>" text and all, unless
// what it covers holds a whole field that the record does not otherwise give, or its field
// cannot hold "<" or a line end (a call, a date, a time, a number, a band, a mode). Then the
// value ends before the first field or "<EOR>" inside it, the fields after it are read, and the
// record is named. A record read without a call is named by the record before it; a field or a
// record whose tag lost its ">" is named. Whatever is named makes the file hold more.
TEST_F(AdifReader, HowAValueEndsIsDecidedByOneRule) {
  const std::optional<QString> null;
  const QByteArray tail = "<QSO_DATE:8>20240101 <TIME_ON:4>1200 <BAND:3>20M <MODE:2>CW <EOR>\n";
  const QString endedEarly = " a value whose declared length runs past the next field or <EOR>: "
                             "the value has been ended before them, and the fields after it have "
                             "been read.\n\nContacts concerned: ";
  const QString withoutCall = " been read without a call and ";
  const QString unclosed = " whose tag has no closing > could not be read and ";
  struct Case {
    const char* name;
    QByteArray records;
    std::vector<Expect> rows;
    QStringList said;  // parts of the one message shown; empty: nothing is said
  };
  const QList<Case> cases = {
      // Counted in characters, the comment's length ends at the next field: its "<EOR>" text
      // ends no record.
      {"<EOR> text in a value whose length counts characters",
       "<CALL:4>W1AW <COMMENT:14>Grüße <EOR> ok " + tail + "<CALL:4>K1AB " + tail +
           "<CALL:4>N3QQ <COMMENT:16>Grüße <EOR> ok " + tail,
       {{{"Log_CALL", "W1AW"}, {"Log_COMMENT", "Grüße <EOR> ok"}, {"Log_QSO_DATE", "20240101"},
         {"Log_TIME_ON", "120000"}, {"Log_BAND", "20M"}, {"Log_MODE", "CW"}},
        {{"Log_CALL", "K1AB"}},
        {{"Log_CALL", "N3QQ"}, {"Log_COMMENT", "Grüße <EOR> ok"}, {"Log_MODE", "CW"}}},
       {}},
      {"a call whose length ends on the blank after the next field",
       "<CALL:25>W1AW <QSO_DATE:8>20240101 <TIME_ON:4>1200 <EOR>\n",
       {{{"Log_CALL", "W1AW"}, {"Log_QSO_DATE", "20240101"}, {"Log_TIME_ON", "120000"}}},
       {endedEarly + "W1AW (CALL)."}},
      {"a QTH lengthened by 12 over the state on the next line",
       "<CALL:4>K1AB\n<QTH:23>Springfield\n<STATE:2>IL\n<COUNTRY:3>USA\n<EOR>\n",
       {{{"Log_QTH", "Springfield"}, {"Log_STATE", "IL"}, {"Log_SPC", "IL"}}},
       {endedEarly + "K1AB (QTH)."}},
      {"a call holding a line end and the band",
       "<CALL:16>W1AW\n<BAND:3>15M\n<MODE:2>CW\n<EOR>\n",
       {{{"Log_CALL", "W1AW"}, {"Log_BAND", "15M"}, {"Log_MODE", "CW"}}},
       {endedEarly + "W1AW (CALL)."}},
      {"a date over the start time", "<CALL:4>K1AB <QSO_DATE:24>20240101 <TIME_ON:4>1200\n<EOR>\n",
       {{{"Log_QSO_DATE", "20240101"}, {"Log_TIME_ON", "120000"}}},
       {endedEarly + "K1AB (QSO_DATE)."}},
      {"a band over a field of another logger", "<CALL:4>K1AB <BAND:22>20M <APP_X_NOTE:3>abc <EOR>\n",
       {{{"Log_BAND", "20M"}}}, {endedEarly + "K1AB (BAND)."}},
      // A length one byte short over "<EOR>" text, and a comment lengthened by hand over it: the
      // cut record's second half is a contact without a call, named by the record it came from.
      {"a length one byte short over <EOR> text",
       "<CALL:4>W1AW <COMMENT:16>typed <EOR> by me " + tail + "<CALL:4>K1AB " + tail,
       {{{"Log_CALL", "W1AW"}, {"Log_COMMENT", "typed"}, {"Log_QSO_DATE", null}},
        {{"Log_CALL", null}, {"Log_QSO_DATE", "20240101"}, {"Log_MODE", "CW"}},
        {{"Log_CALL", "K1AB"}}},
       {endedEarly + "W1AW (COMMENT).", "1 record has" + withoutCall +
                                            "is in the log as a contact with no call.\n\n"
                                            "Contacts concerned: record 2 (after W1AW)."}},
      {"a comment lengthened by hand over <EOR> text",
       "<CALL:4>K1AB " + tail + "<CALL:4>W1AW <COMMENT:40>tnx <EOR> 73 " + tail,
       {{{"Log_CALL", "K1AB"}}, {{"Log_CALL", "W1AW"}, {"Log_COMMENT", "tnx"}},
        {{"Log_CALL", null}, {"Log_BAND", "20M"}}},
       {endedEarly + "W1AW (COMMENT).", "Contacts concerned: record 3 (after W1AW)."}},
      {"records without a call", "<QSO_DATE:8>20240101<EOR>\n<CALL:4>K1AB<EOR>\n<CALL:0><EOR>\n",
       {{{"Log_CALL", null}}, {{"Log_CALL", "K1AB"}}, {{"Log_CALL", ""}}},
       {"2 records of %1 have" + withoutCall + "are in the log as contacts with no call.\n\n"
        "Contacts concerned: record 1; record 3 (after K1AB)."}},
      // Tags that lost their ">": a call, the only field of a record, an end of record.
      {"a call whose tag lost its >",
       "<CALL:4W1AW <QSO_DATE:8>20240101<EOR>\n<CALL:4>K1AB<EOR>\n",
       {{{"Log_CALL", null}, {"Log_QSO_DATE", "20240101"}}, {{"Log_CALL", "K1AB"}}},
       {unclosed + "has been left out of the records read.\n\nContacts "
        "concerned: W1AW.", "Contacts concerned: W1AW."}},
      {"the only field of the only record", "<CALL:6 N0CALL<EOR>\n",
       {}, {"Left out: N0CALL."}},
      {"an end of record", "<CALL:4>K1AB <BAND:3>20M <EOR\n<CALL:4>W2XY <NAME:3>Bob <EOR>\n",
       {{{"Log_CALL", "W2XY"}, {"Log_BAND", "20M"}, {"Log_NAME", "Bob"}}},
       {unclosed, "K1AB and W2XY."}},
      // Taken as declared: what the program writes reads back, nothing is said.
      {"fields the record gives, and <EOR> text, inside values that end at a boundary",
       "<CALL:4>K1AB\n<COMMENT:32><CALL:4>K1AB<QSO_DATE:8>20240101\n<NAME:16><NAME:3>Bob<EOR>\n"
       "<QSO_DATE:8>20240101\n<TIME_ON:4>1200\n<QTH:14>Köln <EOR> 73\n<EOR>\n",
       {{{"Log_CALL", "K1AB"}, {"Log_COMMENT", "<CALL:4>K1AB<QSO_DATE:8>20240101"},
         {"Log_NAME", "<NAME:3>Bob<EOR>"}, {"Log_QTH", "Köln <EOR> 73"}}},
       {}},
      {"markup no field could be in a comment", "<CALL:4>K1AB\n" DATED "<COMMENT:17>a<b:3>c <EOR:0> x\n<EOR>\n",
       {{{"Log_COMMENT", "a<b:3>c <EOR:0> x"}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::desktop().clear();
    ASSERT_TRUE(loadRecords(c.records));
    expectColumns(storedRows(), c.rows);
    const QStringList said = Testing::desktop().messages();
    if (c.said.isEmpty()) {
      EXPECT_TRUE(said.isEmpty()) << said.join("\n").toStdString();
    } else {
      ASSERT_EQ(said.size(), 1);
      for (const QString& part : c.said)
        EXPECT_TRUE(said[0].contains(QString(part).replace("%1", Globals::G_Log_File)))
            << said[0].toStdString() << "\n---- lacks:\n" << part.toStdString();
    }
    for (bool firstFindingOnly : {true, false})
      EXPECT_EQ(Globals::ScanAdifText(adif(c.records), firstFindingOnly).heldMoreThanKept,
                !c.said.isEmpty());
  }
}

// Records made to make the reader look at the same text again and again: many values whose
// declared lengths all end at the record's end over a field the record does not give, and one
// value holding many fields that the record gives only far after it. Each is read as the rule
// says, walking each byte a few times at most, at opening and in the check before a save.
TEST_F(AdifReader, CraftedLengthsAreReadInTimeProportionalToTheFile) {
  constexpr int kFields = 3000;
  // Each comment's length ends at the record's "<EOR>", over the QTH at its end.
  QByteArray overQth = "<QTH:1>x<EOR>\n";
  for (int i = 0; i < kFields; ++i) {
    const QByteArray rest = overQth.left(overQth.size() - 6);  // without "<EOR>\n"
    overQth.prepend("<COMMENT:" + QByteArray::number(rest.size()) + ">");
  }
  overQth.prepend("<CALL:4>K1AB <QSO_DATE:8>20240101 <TIME_ON:4>1200 ");
  // A comment holding many QTH fields, which the record gives after many fields of another
  // program.
  QByteArray inner;
  for (int i = 0; i < kFields; ++i) inner += "<QTH:1>x";
  QByteArray givenFar = "<CALL:4>K1AB <QSO_DATE:8>20240101 <TIME_ON:4>1200 <COMMENT:" +
                        QByteArray::number(inner.size()) + ">" + inner + "\n";
  for (int i = 0; i < kFields; ++i) givenFar += "<APP_X_" + QByteArray::number(i) + ":1>y";
  givenFar += "<QTH:1>z<EOR>\n";
  struct Case {
    const char* name;
    QByteArray records;
    Expect row;
    QString named;
  };
  const QList<Case> cases = {
      {"lengths that end at the record's end over a field it does not give", overQth,
       {{"Log_CALL", "K1AB"}, {"Log_COMMENT", ""}, {"Log_QTH", "x"}}, "K1AB (COMMENT)"},
      {"fields that the record gives far after the value", givenFar,
       {{"Log_CALL", "K1AB"}, {"Log_COMMENT", QString(inner)}, {"Log_QTH", "z"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::desktop().clear();
    ASSERT_TRUE(loadRecords(c.records));
    expectColumns(storedRows(), {c.row});
    // Records of tags alone: each tag is looked at a few times, as the value before it ends
    // and as a field a value may cover.
    EXPECT_LE(Globals::LastReadingValueWalk(), 6 * adif(c.records).size());
    const QString said = Testing::desktop().messages().join("\n");
    if (c.named.isEmpty())
      EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    else
      EXPECT_TRUE(said.contains("Contacts concerned: " + c.named + ".")) << said.toStdString();
    EXPECT_TRUE(Globals::ScanAdifText(adif(c.records), true).heldMoreThanKept);
  }
}

// A value whose declared length ends at a field boundary is taken whole over markup text, other
// programs' fields and "<EOR>" text alike: only a whole field of a name the program reads that
// its record does not give ends it early. What is taken whole survives save and reopen.
TEST_F(AdifReader, OnlyFieldsTheProgramReadsMakeALengthEndEarly) {
  const QByteArray when = "<QSO_DATE:8>20240101<TIME_ON:4>1200";
  struct Case {
    const char* name;
    QByteArray records;
    std::vector<Expect> rows;
    QString named;  // empty: nothing is said
  };
  const QList<Case> cases = {
      {"another logger's comment with <eor> text and a field of no name read",
       "<CALL:4>K2BB" + when + "<COMMENT:16>a <eor> b <x:1>y<EOR>\n",
       {{{"Log_CALL", "K2BB"}, {"Log_COMMENT", "a <eor> b <x:1>y"}}}, ""},
      {"a field of another program inside a name",
       "<CALL:4>K2BB" + when + "<NAME:20>Bob <APP_X_NOTE:2>ab<EOR>\n",
       {{{"Log_CALL", "K2BB"}, {"Log_NAME", "Bob <APP_X_NOTE:2>ab"}}}, ""},
      {"a QTH inside a comment, which the record does not give",
       "<CALL:4>K2BB" + when + "<COMMENT:12>see <QTH:1>y<EOR>\n",
       {{{"Log_CALL", "K2BB"}, {"Log_COMMENT", "see"}, {"Log_QTH", "y"}}}, "K2BB (COMMENT)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::desktop().clear();
    ASSERT_TRUE(loadRecords(c.records));
    const QList<StoredRow> read = storedRows();
    expectColumns(read, c.rows);
    const QString said = Testing::desktop().messages().join("\n");
    if (c.named.isEmpty()) {
      EXPECT_TRUE(said.isEmpty()) << said.toStdString();
      EXPECT_FALSE(Globals::ScanAdifText(adif(c.records), false).heldMoreThanKept);
    } else {
      EXPECT_TRUE(said.contains("Contacts concerned: " + c.named + ".")) << said.toStdString();
    }
    // Saved and opened again, the log is the log as it was read.
    ASSERT_TRUE(Globals::SaveLogFile());
    const QString path = Globals::G_Log_File;
    Testing::desktop().clear();
    openLog();
    ASSERT_TRUE(LoadLogFile(path, false));
    expectColumns(storedRows(), c.rows);
    EXPECT_TRUE(Testing::desktop().messages().isEmpty())
        << Testing::desktop().messages().join("\n").toStdString();
  }
}

// A call, a date or a band whose declared length ends at a field boundary but covers a field
// that the record gives again never takes that field's text: it ends before it, and the record
// is named.
TEST_F(AdifReader, ACallDateOrBandNeverTakesAFieldItsRecordGivesAgain) {
  const QString endedEarly = " a value whose declared length runs past the next field or <EOR>";
  struct Case {
    const char* name;
    QByteArray records;
    Expect row;
    QString named;
  };
  const QList<Case> cases = {
      {"a call", "<CALL:16>W1AW<CALL:4>W1AW <QSO_DATE:8>20240101 <TIME_ON:4>1200 <EOR>\n",
       {{"Log_CALL", "W1AW"}, {"Log_QSO_DATE", "20240101"}}, "W1AW (CALL)"},
      {"a date", "<CALL:4>W1AW <QSO_DATE:28>20240101<QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>\n",
       {{"Log_CALL", "W1AW"}, {"Log_QSO_DATE", "20240102"}}, "W1AW (QSO_DATE)"},
      {"a band", "<CALL:4>W1AW <BAND:14>20M<BAND:3>40M\n<QSO_DATE:8>20240101 <EOR>\n",
       {{"Log_CALL", "W1AW"}, {"Log_BAND", "40M"}}, "W1AW (BAND)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::desktop().clear();
    ASSERT_TRUE(loadRecords(c.records));
    expectColumns(storedRows(), {c.row});
    const QString said = Testing::desktop().messages().join("\n");
    EXPECT_TRUE(said.contains(endedEarly)) << said.toStdString();
    EXPECT_TRUE(said.contains(c.named)) << said.toStdString();
    EXPECT_TRUE(Globals::ScanAdifText(adif(c.records), true).heldMoreThanKept);
  }
}

// A call, a date, a time, a number, a band or a mode never holds "<" or a line end: stored so
// in the log (from before the windows refused them), it is written without them and comes back
// as one contact with the fields after it; read so from a file, it is stored without them and
// the record is named.
TEST_F(AdifReader, CallsAndBandsWithMarkupComeBackAsOneContact) {
  const QList<StoredRow> stored = {
      {{"Log_DB_Key", "0"}, {"Log_CALL", "K1A<EOR>"}, {"Log_QSO_DATE", "20240101"},
       {"Log_TIME_ON", "120000"}, {"Log_NAME", "Bob"}, {"Log_BAND", "20M"}},
      {{"Log_DB_Key", "1"}, {"Log_CALL", "W1<QTH:2>XY"}, {"Log_QSO_DATE", "20240102"},
       {"Log_TIME_ON", "120000"}, {"Log_BAND", "4<EOR>0M"}, {"Log_MODE", "C\nW"}},
  };
  openLog();
  for (const StoredRow& r : stored) insertRow(r);
  const QString path = data + "/markup.adi";
  Globals::G_Log_File = path;
  Globals::G_Log_File_Name = path;
  ASSERT_TRUE(Globals::SaveLogFile());
  openLog();
  Testing::desktop().clear();
  ASSERT_TRUE(LoadLogFile(path, false));
  expectColumns(storedRows(),
                {{{"Log_CALL", "K1AEOR>"}, {"Log_NAME", "Bob"}, {"Log_BAND", "20M"}},
                 {{"Log_CALL", "W1QTH:2>XY"}, {"Log_QTH", std::nullopt}, {"Log_BAND", "4EOR>0M"},
                  {"Log_MODE", "CW"}}});
  EXPECT_TRUE(Testing::desktop().messages().isEmpty())
      << Testing::desktop().messages().join("\n").toStdString();

  // From a file: a call split over two lines, with the line end counted or not.
  const QString said = " a call, date, time, number, band or mode with < or a line end in it, "
                       "which such a field cannot hold: it has been stored without them.\n\n"
                       "Contacts concerned: ";
  Testing::desktop().clear();
  ASSERT_TRUE(loadRecords("<CALL:5>W1\nAW <QSO_DATE:8>20240101 <TIME_ON:4>1200 <EOR>\n"
                          "<CALL:4>K2\nBB\n<QSO_DATE:8>20240101 <TIME_ON:4>1300 <EOR>\n"));
  expectColumns(storedRows(), {{{"Log_CALL", "W1AW"}}, {{"Log_CALL", "K2B"}}});
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  const QString message = Testing::desktop().messages()[0];
  EXPECT_TRUE(message.contains(said + "W1AW (CALL); K2B (CALL).")) << message.toStdString();
  EXPECT_FALSE(message.contains("W1\nAW")) << message.toStdString();
}

// A field whose name holds a line end or another character no field name can have is named at
// opening with its record; other programs' and the user's own fields are not.
// Each name the program reads is found in any letter case, and a name one letter away from it,
// longer or shorter, is none of them.
TEST(AdifFieldNames, EachNameIsFoundInAnyLetterCaseAndNoOtherIs) {
  const auto fieldOf = [](const QByteArray& name) { return Adif::fieldOf(name.constData(), name.size()); };
  for (int f = 0; f < Adif::F_COUNT; ++f) {
    const QByteArray name = Adif::fieldName(f);
    SCOPED_TRACE(name.toStdString());
    QByteArray mixed = name.toLower();
    for (qsizetype i = 0; i < mixed.size(); i += 2) mixed[i] = Adif::upperAscii(mixed[i]);
    EXPECT_EQ(fieldOf(name), f);
    EXPECT_EQ(fieldOf(name.toLower()), f);
    EXPECT_EQ(fieldOf(mixed), f);
    for (qsizetype i = 0; i < name.size(); ++i) {
      QByteArray changed = name;
      changed[i] = name[i] == 'X' ? 'Y' : 'X';
      EXPECT_EQ(fieldOf(changed), -1) << changed.toStdString();
    }
    EXPECT_EQ(fieldOf(name + "S"), -1);
    EXPECT_EQ(fieldOf(name.chopped(1)), -1);
    EXPECT_EQ(fieldOf(name + " "), -1);
  }
  for (const char* other : {"", "MY_CALL", "CELL", "QSO_DATE_OFF", "STATION_CALLSIGNS", "EOR"})
    EXPECT_EQ(fieldOf(other), -1) << other;
}

TEST_F(AdifReader, FieldsWithBrokenNamesAreNamed) {
  const QString said = " whose name holds a line end or another character no field name can "
                       "hold could not be read and has been left out of the records read.\n\n"
                       "Contacts concerned: W1AW.";
  struct Case {
    const char* name;
    QByteArray records;
    Expect row;
    bool named;
  };
  const QList<Case> cases = {
      {"a date's name broken by a line end",
       "<CALL:4>W1AW <QSO_\nDATE:8>20240101 <TIME_ON:4>1200 <EOR>\n",
       {{"Log_CALL", "W1AW"}, {"Log_QSO_DATE", std::nullopt}, {"Log_TIME_ON", "120000"}}, true},
      {"a start time's name after a line end",
       "<CALL:4>W1AW <QSO_DATE:8>20240101 <\nTIME_ON:4>1200 <EOR>\n",
       {{"Log_CALL", "W1AW"}, {"Log_QSO_DATE", "20240101"}, {"Log_TIME_ON", std::nullopt}}, true},
      {"a blank in a name", "<CALL:4>W1AW <QSO_DATE:8>20240101 <TIME ON:4>1200 <EOR>\n",
       {{"Log_CALL", "W1AW"}, {"Log_TIME_ON", std::nullopt}}, true},
      {"fields of other programs and of the user",
       "<CALL:4>W1AW <QSO_DATE:8>20240101 <TIME_ON:4>1200 <APP_N1MM_EXCHANGE1:2>ab "
       "<USERDEF1:3>abc <EOR>\n",
       {{"Log_CALL", "W1AW"}, {"Log_TIME_ON", "120000"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::desktop().clear();
    ASSERT_TRUE(loadRecords(c.records));
    expectColumns(storedRows(), {c.row});
    const QStringList messages = Testing::desktop().messages();
    if (c.named) {
      ASSERT_EQ(messages.size(), 1);
      EXPECT_TRUE(messages[0].contains("1 field of " + Globals::G_Log_File + said))
          << messages[0].toStdString();
    } else {
      EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    }
    EXPECT_TRUE(Globals::ScanAdifText(adif(c.records), true).heldMoreThanKept);
  }
}

// A contact read without a date or a start time (a tag name broken by a line end, a field never
// written or written empty) is named at opening with what it lacks, on a load and on a merge, and
// is stored without it. The file loses nothing by it: a save over it keeps no copy and asks
// nothing, and the file it writes reopens naming the same contacts.
TEST_F(AdifReader, ContactsWithoutADateOrStartTimeAreNamedWithWhatTheyLack) {
  const std::optional<QString> null;
  const QString brokenName = "1 field of %1 whose name holds a line end or another character no "
                             "field name can hold could not be read and has been left out of the "
                             "records read.\n\nContacts concerned: W1AW.\n\n";
  const QString one = "1 record of %1 has been read without a date or start time and is in the "
                      "log as a contact with no date or start time.\n\nContacts concerned: ";
  const QString unchanged = ".\n\nThe file itself is unchanged.";
  struct Case {
    const char* name;
    QByteArray records;
    std::vector<Expect> rows;
    QString message;  // after "LoadLogFile: "; %1 stands for the file
    bool heldMore;    // the file holds more than the log keeps
  };
  const QList<Case> cases = {
      {"a date's name broken by a line end",
       "<CALL:4>W1AW<QSO_\nDATE:8>20240101<TIME_ON:4>1200<EOR>\n",
       {{{"Log_CALL", "W1AW"}, {"Log_QSO_DATE", null}, {"Log_TIME_ON", "120000"}}},
       brokenName + QString(one).replace(" of %1", "") + "W1AW (no date)" + unchanged, true},
      {"a start time's name broken by a line end",
       "<CALL:4>W1AW<QSO_DATE:8>20240101<\nTIME_ON:4>1200<EOR>\n",
       {{{"Log_CALL", "W1AW"}, {"Log_QSO_DATE", "20240101"}, {"Log_TIME_ON", null}}},
       brokenName + QString(one).replace(" of %1", "") + "W1AW (no start time)" + unchanged, true},
      {"neither written", "<CALL:4>W1AW<BAND:3>20M<EOR>\n",
       {{{"Log_CALL", "W1AW"}, {"Log_QSO_DATE", null}, {"Log_TIME_ON", null}}},
       one + "W1AW (no date or start time)" + unchanged, false},
      {"both written empty", "<CALL:4>W1AW<QSO_DATE:0><TIME_ON:0><BAND:3>20M<EOR>\n",
       {{{"Log_CALL", "W1AW"}, {"Log_TIME_ON", null}}},
       one + "W1AW (no date or start time)" + unchanged, false},
      {"among dated contacts, one lacking each",
       "<CALL:4>K1AB" DATED "<EOR>\n<CALL:4>W2XY<QSO_DATE:8>20240101<EOR>\n"
       "<CALL:4>N3QQ<TIME_ON:4>1300<EOR>\n<CALL:4>K5YY" DATED "<EOR>\n",
       {{{"Log_CALL", "K1AB"}, {"Log_QSO_DATE", "20261215"}, {"Log_TIME_ON", "120000"}},
        {{"Log_CALL", "W2XY"}, {"Log_QSO_DATE", "20240101"}, {"Log_TIME_ON", null}},
        {{"Log_CALL", "N3QQ"}, {"Log_QSO_DATE", null}, {"Log_TIME_ON", "130000"}},
        {{"Log_CALL", "K5YY"}, {"Log_QSO_DATE", "20261215"}, {"Log_TIME_ON", "120000"}}},
       "2 records of %1 have been read without a date or start time and are in the log as "
       "contacts with no date or start time.\n\nContacts concerned: W2XY (no start time); N3QQ "
       "(no date)" + unchanged,
       false},
  };
  const QString originals = Globals::DataFilePath("Backups/Originals");
  for (const Case& c : cases) {
    for (bool merge : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (merge ? ", merged" : ", loaded"));
      QDir(originals).removeRecursively();
      Testing::desktop().clear();
      const QString path = writeFile("log.adi", adif(c.records));
      Globals::G_Log_File = path;
      Globals::G_Log_File_Name = path;
      openLog();
      ASSERT_TRUE(LoadLogFile(path, merge));
      expectColumns(storedRows(), c.rows);
      EXPECT_EQ(Testing::desktop().messages(),
                QStringList{"LoadLogFile: " + QString(c.message).arg(path)});
      for (bool firstFindingOnly : {true, false})
        EXPECT_EQ(Globals::ScanAdifText(adif(c.records), firstFindingOnly).heldMoreThanKept,
                  c.heldMore);
      if (merge) continue;

      // The save over the file asks nothing, and keeps a copy only of a file that lost more.
      Testing::desktop().clear();
      ASSERT_TRUE(Globals::SaveLogFile());
      EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::Question).isEmpty());
      EXPECT_EQ(QDir(originals).entryList(QDir::Files).size(), c.heldMore ? 1 : 0);
      if (!c.heldMore) EXPECT_TRUE(Testing::desktop().shown().isEmpty());
      // What the program wrote loses nothing more, reopens naming the same contacts, and saves
      // again without a word.
      const QByteArray written = readAll(path);
      EXPECT_FALSE(Globals::ScanAdifText(written, true).heldMoreThanKept);
      openLog();
      Testing::desktop().clear();
      ASSERT_TRUE(LoadLogFile(path, false));
      ASSERT_EQ(Testing::desktop().messages().size(), 1);
      EXPECT_TRUE(Testing::desktop().messages()[0].contains("(no "))
          << Testing::desktop().messages()[0].toStdString();
      QDir(originals).removeRecursively();
      Testing::desktop().clear();
      ASSERT_TRUE(Globals::SaveLogFile());
      EXPECT_TRUE(Testing::desktop().shown().isEmpty());
      EXPECT_FALSE(QDir(originals).exists() && !QDir(originals).isEmpty(QDir::Files));
    }
  }
}

// A record holding only other programs' fields is no contact: it is left out and named, and
// what the log holds is what the save writes, a row without any value included.
TEST_F(AdifReader, WhatTheLogHoldsTheSaveWritesAndOpenGivesBack) {
  Testing::desktop().clear();
  ASSERT_TRUE(loadRecords("<MY_CALL:6>KF4MDV<EOR>\n"
                          "<CALL:4>W1AW <QSO_DATE:8>20240101 <TIME_ON:4>1200 <EOR>\n"
                          "<NAME:0><EOR>\n"));
  const QList<StoredRow> read = storedRows();
  ASSERT_EQ(read.size(), 2);
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_TRUE(Testing::desktop().messages()[0].contains(
      "1 record of " + Globals::G_Log_File +
      " gives no field that ZORVA Tallyrun reads (a call, a date, a band...), only fields of "
      "other programs, and has been left out.\n\nLeft out: record 1 (MY_CALL)."))
      << Testing::desktop().messages()[0].toStdString();
  EXPECT_TRUE(Globals::ScanAdifText(adif("<MY_CALL:6>KF4MDV<EOR>\n"), true).heldMoreThanKept);

  const QString path = Globals::G_Log_File;
  ASSERT_TRUE(Globals::SaveLogFile());
  openLog();
  ASSERT_TRUE(LoadLogFile(path, false));
  // The save writes the contacts by date, the one without a date first.
  QList<StoredRow> back = storedRows();
  std::reverse(back.begin(), back.end());
  ASSERT_EQ(back.size(), read.size());
  for (int i = 0; i < read.size(); ++i)
    for (const char* name : {"Log_CALL", "Log_NAME", "Log_QSO_DATE", "Log_TIME_ON", "Log_BAND"})
      EXPECT_EQ(column(back[i], name), column(read[i], name)) << "row " << i << ", " << name;
}
