// What the reader leaves out of a log or changes is said once when the File menu opens or merges
// it, and the first save over the opened file keeps the file as it was; text the program writes
// into a log's header never turns into contacts.

#include <QDir>
#include <QStringEncoder>

#include "commands_fixture.h"

using namespace CommandsTesting;

namespace {

class ReaderFindings : public CommandsTest {
 protected:
  QStringList kept() const {
    return QDir(folder + "/Backups/Originals")
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  // Opens `path` with the File menu's Open command; what it says is all that is said then.
  void openWithTheMenu(const QString& path) {
    Testing::desktop().clear();
    Testing::desktop().answerOpenFile(path);
    w->FileOpenLogFile_Action();
    ASSERT_EQ(Globals::G_Log_File_Name, path);
  }
  QStringList messagesNaming(const QString& text) const {
    QStringList out;
    for (const QString& m : Testing::desktop().messages())
      if (m.contains(text)) out << m;
    return out;
  }
};

const QByteArray kContact = "<QSO_DATE:8>20261215<BAND:3>40M<MODE:2>CW";

}  // namespace

// Hand-edited or damaged logs: each contact the reader drops or changes is named at opening and
// at merging, once, and the file counts as holding more than the log keeps, so the first save
// over it keeps it byte for byte under Backups/Originals.
TEST_F(ReaderFindings, WhatOpenAndMergeDropOrChangeIsNamedOnceAndTheFileIsKeptBeforeTheFirstSave) {
  struct Case {
    const char* name;
    QByteArray records;
    int stored;
    QString named;  // a part of the one message said, which names the contacts
  };
  const QList<Case> cases = {
      {"a record without its <EOR> in the middle of the file",
       "<CALL:4>VE3X<TIME_ON:6>140000" + kContact + "\n<CALL:4>N3QQ<TIME_ON:6>150000" + kContact +
           "<EOR>\n<CALL:4>K5YY<TIME_ON:6>160000" + kContact + "<EOR>\n",
       2, "Contacts concerned: VE3X and N3QQ."},
      {"a call edited by hand past its length",
       "<CALL:4>W2TSX<TIME_ON:6>140000" + kContact + "<EOR>\n", 1,
       "Contacts concerned: W2TS (\"X\")."},
      {"a name edited by hand past its length",
       "<CALL:4>N3QQ<TIME_ON:6>140000" + kContact + "<NAME:4>JOHNNY<EOR>\n", 1,
       "Contacts concerned: N3QQ (\"NY\")."},
      {"a frequency with more than six decimals",
       "<CALL:4>N3QQ<TIME_ON:6>170000" + kContact + "<FREQ:10>7.04012345<EOR>\n", 1,
       "rounded to the hertz.\n\nContacts concerned: N3QQ."},
      // Last: the contact it merges has no call, which makes the open log's own file one that
      // holds more from its next save on.
      {"a call written without a length beside readable fields",
       "<call>W9XX<TIME_ON:6>140000" + kContact + "<EOR>\n", 1, "Contacts concerned: W9XX."},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray text = "Typed by hand\n<EOH>\n" + c.records;
    const QString path = folder + QStringLiteral("/damaged %1.adi").arg(++n);
    writeFile(path, text);

    // Merged into the open log: said once; the merged file is only read.
    Testing::desktop().clear();
    const qint64 before = storedRows();
    Testing::desktop().answerOpenFile(path);
    w->FileImportMergeIntoCurrentLog_Action();
    EXPECT_EQ(storedRows(), before + c.stored);
    EXPECT_EQ(Testing::desktop().messages().size(), 1);
    EXPECT_EQ(messagesNaming(c.named).size(), 1) << Testing::desktop().lastMessage().toStdString();
    w->FileSaveLog_Action();  // the open log's own file holds only what it keeps
    EXPECT_TRUE(kept().isEmpty());
    EXPECT_EQ(readFile(path), text);

    // Opened: said once, naming the file.
    openWithTheMenu(path);
    EXPECT_EQ(storedRows(), c.stored);
    const QStringList said = Testing::desktop().messages();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith("LoadLogFile: ") && said[0].contains(" of " + path + " "))
        << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(c.named)) << said[0].toStdString();

    // The first save keeps the file as it was, once.
    Testing::desktop().clear();
    w->FileSaveLog_Action();
    ASSERT_EQ(kept().size(), 1);
    EXPECT_EQ(readFile(folder + "/Backups/Originals/" + kept()[0]), text);
    EXPECT_EQ(messagesNaming("Originals").size(), 1);
    EXPECT_TRUE(readFile(path).startsWith("ADIF Log Created by ZORVA Tallyrun"));
    QDir(folder + "/Backups/Originals").removeRecursively();

    // Back to the sprint log for the next case.
    openWithTheMenu(logFile);
  }
}

// Comments outside the fields, as LoTW writes them after its values ("<MY_STATE:2>WI //
// Wisconsin") and as people put them between records or after the last one: opening says
// nothing, since no contact loses anything, but the file holds text the log will not write back,
// so the first save over it keeps it byte for byte, once.
TEST_F(ReaderFindings, CommentsAreNotNamedAndTheFirstSaveKeepsTheFile) {
  const QByteArray lotwRecord =
      "<APP_LoTW_OWNCALL:5>K1ABC\n<STATION_CALLSIGN:5>K1ABC\n<MY_STATE:2>WI // Wisconsin\n"
      "<CALL:%1>%2\n<BAND:3>40M\n<FREQ:7>7.04100\n<MODE:2>CW\n<QSO_DATE:8>20261215\n"
      "<TIME_ON:6>%3\n<APP_LoTW_QSO_TIMESTAMP:20>2026-12-15T12:00:00Z // QSO Date & Time; "
      "ISO-8601\n<QSL_RCVD:1>Y\n<QSLRDATE:8>20240228 // QSL received date\n<eor>\n\n";
  const auto lotw = [&](const char* call, const char* time) {
    return QString::fromLatin1(lotwRecord).arg(qstrlen(call)).arg(call, time).toLatin1();
  };
  const QByteArray contact = "<QSO_DATE:8>20261215<BAND:3>40M<MODE:2>CW<EOR>\n";
  struct Case {
    const char* name;
    QByteArray text;
    QStringList calls;  // as listed, by date and time
  };
  const QList<Case> cases = {
      {"a LoTW report",
       "ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n<eoh>\n\n" +
           lotw("W1AW", "120000") + lotw("K2BB", "130000") + "<APP_LoTW_EOF>\n",
       {"W1AW", "K2BB"}},
      {"a note after the last record",
       "Sprint log\n<EOH>\n<CALL:4>W1AW<TIME_ON:6>120000" + contact + "<CALL:4>K2BB<TIME_ON:6>130000" +
           contact + "Sprint 2024 - 2 QSOs - claimed score 4 - signed K1AB\n",
       {"W1AW", "K2BB"}},
      {"comment lines between records and fields",
       "Sprint log\n<EOH>\n# first hour\n<CALL:4>W1AW<TIME_ON:6>120000" + contact +
           "# second hour\n<CALL:4>K2BB\n; worked on 40\n<TIME_ON:6>130000" + contact,
       {"W1AW", "K2BB"}},
      {"a record without a field",
       "Sprint log\n<EOH>\n<CALL:4>W1AW<TIME_ON:6>120000" + contact + "end of the sprint <EOR>\n",
       {"W1AW"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = folder + QStringLiteral("/commented %1.adi").arg(++n);
    writeFile(path, c.text);
    openWithTheMenu(path);
    EXPECT_EQ(column(w, 5), c.calls);
    EXPECT_TRUE(Testing::desktop().messages().isEmpty())
        << Testing::desktop().lastMessage().toStdString();

    // The first save keeps the file as it was; the next save has nothing more to keep.
    changeLog();
    w->FileSaveLog_Action();
    ASSERT_EQ(kept().size(), 1);
    EXPECT_EQ(readFile(folder + "/Backups/Originals/" + kept()[0]), c.text);
    EXPECT_EQ(messagesNaming("Originals").size(), 1);
    EXPECT_TRUE(readFile(path).startsWith("ADIF Log Created by ZORVA Tallyrun"));
    Testing::desktop().clear();
    changeLog();
    w->FileSaveLog_Action();
    EXPECT_TRUE(Testing::desktop().messages().isEmpty());
    EXPECT_EQ(kept().size(), 1);
    QDir(folder + "/Backups/Originals").removeRecursively();
  }
}

// A log saved under a name that holds markup, reopened by the next start: its own contacts
// only, however often it is saved and reopened.
TEST_F(ReaderFindings, ALogSavedUnderANameHoldingMarkupReopensWithItsOwnContacts) {
  const QString path = folder + "/x<EOH><CALL:4>EVIL<EOR>.adi";
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Testing::desktop().answerSaveFile(path);
    w->FileSaveLogAs_Action();
    ASSERT_EQ(Globals::G_Log_File_Name, path);
    endRun();

    Globals::ResetState();
    Testing::desktop().clear();
    Testing::makeDataFolder();
    w = startRun();
    ASSERT_TRUE(w);
    ASSERT_EQ(Globals::G_Log_File_Name, path);
    EXPECT_EQ(column(w, 5), QStringList({"W1AW", "K2BB"}));
    EXPECT_EQ(storedRows(), 2);
    EXPECT_TRUE(messagesNaming("LoadLogFile").isEmpty())
        << Testing::desktop().lastMessage().toStdString();
    Globals::WaitForBackup();
  }
}

// A log saved in UTF-16 by another program is refused for its encoding, which the message
// names, and no log is left open under its name.
TEST_F(ReaderFindings, OpeningAUtf16LogSaysItsEncodingIsNotRead) {
  const QString path = folder + "/wide.adi";
  QStringEncoder encode(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  writeFile(path, encode(QString::fromUtf8(kLog)));
  Testing::desktop().answerOpenFile(path);
  w->FileOpenLogFile_Action();
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList({"LoadLogFile: Invalid ADIF File format - The file is not in a text "
                         "encoding ZORVA Tallyrun reads (UTF-8 or Latin-1): it is in UTF-16 "
                         "(little-endian)."}));
  EXPECT_FALSE(Globals::G_Log_DB.isSet());
  EXPECT_NE(Globals::G_Log_File_Name, path);
}
