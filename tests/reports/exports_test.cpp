// The score-submission file, the pipe-separated and the CSV exports: their lines on plain values,
// the files written from a real log through the File menu, and every way a file can fail.

#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

#include "reports/exports.h"
#include "reports/printout.h"
#include "reports/reportframe.h"
#include "reports_fixture.h"
#include "support/disk_full.h"
#include "tools/spcdetails.h"
#include "tools/toolsregistration.h"

using namespace ReportsTesting;
using Reports::ScorePostBuilder;
using Reports::ScorePostContact;

// ---- Lines on plain values ----------------------------------------------------------------------

TEST(ScorePostLine, FieldsStartAtTheirColumnsAndOverflowRunsOn) {
  struct Case {
    const char* what;
    QString ownCall;
    ScorePostContact contact;
    QString line;
  };
  const QString spc1 = "1" + QString(9, ' ');
  const QList<Case> cases = {
      // Every field at its column: own call, band, time, call, SPC, member number, the SPC's
      // number and the points, 63 characters.
      {"example", "Q0AA", {"013045", "40M", "Q0BB", "NY", "1234"},
       "Q0AA" + QString(9, ' ') + "40    0130  Q0BB" + QString(9, ' ') + "NY    1234    " + spc1 + "2"},
      // A call of 13 characters leaves no blank before the band.
      {"long own call", "Q0AAAAAAAAAAA", {"013045", "160M", "Q0BB", "NY", "1234"},
       "Q0AAAAAAAAAAA160   0130  Q0BB" + QString(9, ' ') + "NY    1234    " + spc1 + "2"},
      // A country of seven characters fills 39-45; the member number follows at 46.
      {"DX country", "Q0AA", {"013045", "20m", "DL1ABC", "Germany", "123456"},
       "Q0AA" + QString(9, ' ') + "20    0130  DL1ABC       Germany123456 " + spc1 + "2"},
      {"70CM and NONE", "Q0AA", {"120000", "70CM", "VE3XY", "ON", "NONE"},
       "Q0AA" + QString(9, ' ') + "70C   1200  VE3XY        ON    NONE    " + spc1 + "1"},
      // Nothing is cut: a long call pushes the following fields right.
      {"long call", "Q0AA", {"1200", "", "Q1Z/KP4/ABCDEFG", "ON", "12"},
       "Q0AA" + QString(9, ' ') + "      1200  Q1Z/KP4/ABCDEFGON  12      " + spc1 + "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScorePostBuilder b(c.ownCall);
    EXPECT_EQ(b.line(c.contact), c.line);
  }
}

// The SPC written and numbered is the stored SPC, as the score counts it: letter case ignored,
// and the empty text, NULL and "UNK" each an SPC of its own.
TEST(ScorePostLine, SpcNumbersIgnoreCaseAndCountTheEmptySpcNullAndUnk) {
  ScorePostBuilder b("Q0AA");
  struct Row {
    ScorePostContact contact;
    QString number;
  };
  const QList<Row> rows = {
      {{"010000", "40M", "K1A", "NY", "1"}, "1"},
      {{"010100", "40M", "K1B", "ny", "2"}, "-"},
      {{"010200", "40M", "K1C", "UNK", "3"}, "2"},  // neither state nor country
      {{"010300", "40M", "K1D", "germany", "4"}, "3"},
      {{"010400", "40M", "K1E", "UNK", "5"}, "-"},
      {{"010500", "40M", "K1F", "GERMANY", "6"}, "-"},
      {{"010600", "40M", "K1G", "", "7"}, "4"},  // a state of two letters that is no code
      {{"010700", "40M", "K1H", "", "8", true}, "5"},  // NULL
      {{"010800", "40M", "K1I", "", "9"}, "-"},
      {{"010900", "40M", "K1J", "", "10", true}, "-"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.contact.call.toStdString());
    const QString line = b.line(r.contact);
    EXPECT_EQ(line.mid(38, std::max<qsizetype>(6, r.contact.spc.size())).trimmed(), r.contact.spc);
    EXPECT_EQ(line.mid(52, 9).trimmed(), r.number);
  }
}

TEST(ScorePostLine, ErrorsListMissingSpcThenMemberNumberInLogOrder) {
  ScorePostBuilder b("Q0AA");
  b.line({"013045", "70CM", "K1A", "", ""});
  b.line({"020000", "40M", "K1B", "NY", "12"});
  b.line({"023000", "", "K1C", "OH", ""});
  const QString line = b.line({"0300", "20M", "K1D", "", "NONE"});
  EXPECT_TRUE(line.endsWith("1"));  // "NONE" is no error, but no member either
  b.line({"0400", "20M", "K1E", "UNK", "14"});  // neither state nor country: no SPC to submit
  b.line({"0500", "20M", "K1F", "", "15", true});
  EXPECT_EQ(b.errors(),
            " * SPC is missing from QSO with K1A at 01:30:45 on 70CM\n\n"
            " * Member Number is missing from QSO with K1A at 01:30:45 on 70CM\n\n"
            " * Member Number is missing from QSO with K1C at 02:30:00 on M\n\n"
            " * SPC is missing from QSO with K1D at 03:00:00 on 20M\n\n"
            " * SPC is missing from QSO with K1E at 04:00:00 on 20M\n\n"
            " * SPC is missing from QSO with K1F at 05:00:00 on 20M\n\n");
}

TEST(PipeChangesNote, NamesTheContactsOnceAndCountsThoseBeyondTwenty) {
  const QString said =
      " a value holds \"|\" or a line end, which this file uses to part values and lines: there "
      "each \"|\" was written as \"/\" and each line end character as a blank (";
  QStringList many = {"", "%1"};
  for (int i = 2; i < 23; ++i) many << QString("K%1").arg(i);
  struct Case {
    const char* what;
    QStringList calls;
    QString note;
  };
  const QList<Case> cases = {
      {"none", {}, ""},
      {"one", {"W1AW"}, "In 1 contact" + said + "W1AW)."},
      {"beyond twenty", many,
       "In 23 contacts" + said + "(no call), %1, " + many.mid(2, 18).join(", ") +
           " and 3 more)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Reports::pipeChangesNote(c.calls), c.note);
  }
}

TEST(CsvLine, QuotesDoublesDatesAndTimes) {
  Reports::CsvContact c;
  c.date = "20260704";
  c.timeOn = "013045";
  c.call = "W1AW";
  c.rstRcvd = "579";
  c.rstSent = "599";
  c.comment = "say \"hi\", ok";
  const QString line = Reports::csvLine(7, c);
  EXPECT_EQ(line, "\"7\",\"7/4/2026\",\"01:30:45\",\"\",\"W1AW\",\"\",\"\",\"\",\"\",\"\",\"579\","
                  "\"599\",\"\",\"\",\"CW\",\"\",\"\",\"\",\"\",\"\",\"say \"\"hi\"\", ok\"");
  // Not a real date: written as stored. The end time is converted only when there is one.
  c.date = "2026";
  c.timeOff = "0130";
  EXPECT_TRUE(Reports::csvLine(1, c).startsWith("\"1\",\"2026\",\"01:30:45\",\"01:30:30\","));
}

TEST(SuggestedName, TheLogNameUpToItsFirstAdi) {
  struct Case {
    QString logFile, suffix, fallback, expected;
  };
  const QList<Case> cases = {
      {"/logs/Weekly.ADI", "-ScorePost.txt", "logfile.txt", "Weekly-ScorePost.txt"},
      {"/logs/my.adif", "-ScorePost.txt", "logfile.txt", "my-ScorePost.txt"},
      {"/logs/contest.log", "-ScorePost.txt", "logfile.txt", "logfile.txt"},
      {"", "-PipeDelimited.txt", "logfile.txt", "logfile.txt"},
      {"/logs/Weekly.ADI", "-Excel-Format.csv", "logfile.csv", "Weekly-Excel-Format.csv"},
      {"/logs/contest.log", "-Excel-Format.csv", "logfile.csv", "logfile.csv"},
      {"/a.adi/b.adi.adi", "-PipeDelimited.txt", "logfile.txt", "b-PipeDelimited.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logFile.toStdString());
    EXPECT_EQ(Reports::suggestedExportName(c.logFile, c.suffix, c.fallback), c.expected);
  }
}

// ---- The files, through the File menu -----------------------------------------------------------

TEST_F(ReportsTest, ScorePostFileAndItsErrorListWithoutLaunch) {
  Globals::G_My_Callsign = "Q0AA";
  const QString target = out + "/week-ScorePost.txt";
  Testing::desktop().answerSaveFile(target);
  choose(w->FileCreateScorePostReport());

  EXPECT_EQ(readFile(target), golden("reports-scorepost.txt"));
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList({QString::fromUtf8(golden("reports-scorepost-message.txt"))}));
  EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::Launch).isEmpty());
  const auto dialogs = Testing::desktop().ofKind(Testing::Shown::SaveFile);
  ASSERT_EQ(dialogs.size(), 1);
  EXPECT_EQ(dialogs[0].file.title, "Create ScorePost Text File");
  EXPECT_EQ(dialogs[0].file.buttonCaption, "Create File");
  EXPECT_EQ(dialogs[0].file.filter, FileTypes::Text()->filter());
  EXPECT_EQ(dialogs[0].file.folder, folder);
  EXPECT_EQ(dialogs[0].file.suggestedName, "week-ScorePost.txt");
}

TEST_F(ReportsTest, ScorePostWithoutErrorsIsLaunchedOnlyAsATextFile) {
  Globals::G_My_Callsign = "Q0AA";
  ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db())
                  .exec("UPDATE Log_DB SET Log_ZORVA = '99', Log_STATE = 'OH', Log_SPC = 'OH' "
                        "WHERE Log_ZORVA IS NULL OR Log_ZORVA = '' OR Log_STATE IS NULL"));
  struct Case {
    QString typed, written;
    bool launched;
    bool desktopOpensIt = true;  // else: the desktop has no program for it, which is said
  };
  const QList<Case> cases = {{out + "/a.TXT", out + "/a.TXT", true},
                             {out + "/noending", out + "/noending.txt", true},
                             {out + "/sheet.csv", out + "/sheet.csv", false},
                             {out + "/b.txt", out + "/b.txt", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    Testing::desktop().clear();
    Testing::desktop().launchFails = !c.desktopOpensIt;
    Testing::desktop().answerSaveFile(c.typed);
    choose(w->FileCreateScorePostReport());
    EXPECT_EQ(readFile(c.written).count('\n'), 6);
    if (c.desktopOpensIt)
      EXPECT_TRUE(Testing::desktop().messages().isEmpty());
    else
      EXPECT_EQ(Testing::desktop().messages(),
                QStringList({"The report " + c.written +
                             " was written, but the desktop has no program to open it.\n\n"
                             "Open it with a text editor."}));
    const auto launches = Testing::desktop().ofKind(Testing::Shown::Launch);
    EXPECT_EQ(launches.size(), c.launched ? 1 : 0);
    if (c.launched && !launches.isEmpty()) EXPECT_EQ(launches[0].text, c.written);
  }
}

// The score shown is the score submitted: a country as the roster holds it ("GERMANY") and as
// typed ("Germany"), or a state in two cases, is one SPC in the main window, in the ScorePost
// file and in the SPC details window alike; so is a country whose contacts carry states of their
// own ("NSW", "VIC"), and a state that is no code ("XX") or a contact with no place at all counts
// as the SPC stored for it.
TEST_F(ReportsTest, TheMainWindowShowsTheScoreThatTheScorePostFileSubmits) {
  struct Contact { const char *call, *band, *state, *country, *zorva, *spc; };
  const Contact contacts[] = {
      {"K2BB", "20M", "NY", "United States", "12", "NY"},
      {"N2CC", "40M", "ny", "United States", "NONE", "ny"},
      {"DL1ABC", "20M", "", "GERMANY", "345", "GERMANY"},
      {"DL2XYZ", "40M", "", "Germany", "NONE", "Germany"},
      {"OE1AB", "20M", "", "\u00d6STERREICH", "88", "\u00d6STERREICH"},
      {"OE2CD", "40m", "", "\u00d6sterreich", "NONE", "\u00d6sterreich"},
      {"VE3XY", "20M", "ON", "Canada", "777", "ON"},
      {"VK2AAA", "20M", "NSW", "Australia", "55", "Australia"},
      {"VK3BBB", "40M", "VIC", "Australia", "NONE", "Australia"},
      {"JA1ZZZ", "20M", "XX", "Japan", "66", ""},
      {"N0CALL", "40M", "", "", "77", "UNK"},
  };
  QByteArray adif = "Roster-filled and typed countries\n<EOH>\n";
  auto field = [&adif](const char* tag, const QByteArray& value) {
    if (!value.isEmpty()) adif += "<" + QByteArray(tag) + ":" + QByteArray::number(value.size()) + ">" + value;
  };
  int minute = 0;
  for (const Contact& c : contacts) {
    field("CALL", c.call);
    field("QSO_DATE", "20261214");
    field("TIME_ON", QString::asprintf("01%02d00", minute++).toLatin1());
    field("BAND", c.band);
    field("STATE", c.state);
    field("COUNTRY", c.country);
    field("ZORVA", c.zorva);
    adif += "<EOR>\n";
  }
  const QString log = folder + "/countries.adi";
  writeFile(log, adif);
  Testing::desktop().answerOpenFile(log);
  choose(w->FileOpenLogFile());
  ASSERT_EQ(Globals::G_Log_File, log);

  Globals::G_My_Callsign = "Q0AA";
  const QString target = out + "/countries-ScorePost.txt";
  Testing::desktop().answerSaveFile(target);
  choose(w->FileCreateScorePostReport());
  const QStringList lines = QString::fromUtf8(readFile(target)).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), std::size(contacts));
  // The file's SPC count is its last new-SPC number; its points are the last field's sum.
  int spcs = 0, points = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    const QString spc = QString::fromUtf8(contacts[i].spc);
    EXPECT_EQ(line.mid(38, std::max<qsizetype>(6, spc.size())).trimmed(), spc) << contacts[i].call;
    const QString number = line.mid(52, 10).trimmed();
    if (number != "-") spcs = std::max(spcs, number.toInt());
    points += line.right(1).toInt();
  }
  EXPECT_EQ(spcs, 7);
  EXPECT_EQ(points, 18);
  EXPECT_EQ(w->Main_TF_SPC_Count->text(), QString::number(spcs));
  EXPECT_EQ(w->Main_TF_QSO_Points->text(), QString::number(points));
  EXPECT_EQ(w->Main_TF_Raw_Score->text(), QString::number(spcs * points));

  // The SPC details window, opened from the label, lists each country once, as first logged.
  Tools::RegisterToolWindows();
  QTest::mouseClick(w->Label6, Qt::LeftButton);
  SPCDetails* details = SPCDetails::ifOpen();
  ASSERT_TRUE(details);
  QStringList listed;
  for (int i = 0; i < details->DX_Listbox->count(); ++i) listed << details->DX_Listbox->item(i)->text();
  EXPECT_EQ(listed, QStringList({"GERMANY", "\u00d6STERREICH", "Australia", "", "UNK"}));
  QStringList checked;
  for (const auto* boxes : {&details->CB_US, &details->CB_Can})
    for (QCheckBox* b : *boxes)
      if (b->isChecked()) checked << b->text();
  EXPECT_EQ(checked, QStringList({"NY", "ON"}));
  SPCDetails::closeWindow();
}

TEST_F(ReportsTest, ScorePostAsksForTheCallsignFirstThenTheLog) {
  closeLog();
  choose(w->FileCreateScorePostReport());  // enabled without a log
  Globals::G_My_Callsign = " ";            // blanks are a callsign
  choose(w->FileCreateScorePostReport());
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList({"ScorePost report needs a Callsign - Please enter your Station callsign "
                         "into the Program Options Window",
                         "Main.FileCreateScorePostReport: There is No Log File Currently Open"}));
  EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::SaveFile).isEmpty());
}

TEST_F(ReportsTest, PipeAndCsvFilesThroughTheMenu) {
  // The CSV file's dates are the user's short dates: pinned to the United States form.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  struct Case {
    const char* name;
    QAction* entry;
    QString file, golden, title, filterName, suggested, message;
  };
  const QList<Case> cases = {
      // W1AW's comment holds a "|", written as "/" in the pipe file, and said.
      {"pipe", w->FileExportLogToText(), out + "/week-PipeDelimited.txt", "reports-pipe.txt",
       "Export Log to Text File", FileTypes::Text()->filter(), "week-PipeDelimited.txt",
       "File Export Complete\n\nIn 1 contact a value holds \"|\" or a line end, which this file "
       "uses to part values and lines: there each \"|\" was written as \"/\" and each line end "
       "character as a blank (W1AW)."},
      {"csv", w->FileExportLogToCSV(), out + "/week-Excel-Format.csv", "reports-excel.csv",
       "Export Log to CSV File", FileTypes::CSV()->filter(), "week-Excel-Format.csv",
       "File Export Complete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::desktop().clear();
    // An existing file is replaced whole.
    writeFile(c.file, QByteArray(5000, 'x'));
    Testing::desktop().answerSaveFile(c.file);
    choose(c.entry);
    EXPECT_EQ(readFile(c.file), golden(c.golden.toLatin1().constData()));
    EXPECT_EQ(Testing::desktop().messages(), QStringList({c.message}));
    EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::Launch).isEmpty());
    const auto dialogs = Testing::desktop().ofKind(Testing::Shown::SaveFile);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].file.title, c.title);
    EXPECT_EQ(dialogs[0].file.buttonCaption, "Export Log");
    EXPECT_EQ(dialogs[0].file.filter, c.filterName);
    EXPECT_EQ(dialogs[0].file.folder, folder);
    EXPECT_EQ(dialogs[0].file.suggestedName, c.suggested);
  }
}

// A value holding the separator, or a line end, would give its line more than 21 values, or
// cut the contact in two, for a reader that splits at "|" and at line ends: it is written
// otherwise, and the contacts so written are named once, at the end.
TEST_F(ReportsTest, PipeFileKeepsTwentyOneValuesAndOneLineAContactWhateverTheValuesHold) {
  QSqlQuery q(Globals::G_Log_DB.db());
  ASSERT_TRUE(q.prepare("UPDATE Log_DB SET Log_COMMENT = ?, Log_NAME = ?, Log_QTH = ? "
                        "WHERE Log_CALL = 'K9ZZ'"));
  q.addBindValue(QString::fromUtf8("Grüße | 73 ||"));
  q.addBindValue("|");
  q.addBindValue("Lake\r\nPlacid\nNY\r");
  ASSERT_TRUE(q.exec());
  const QString file = out + "/p.txt";
  Testing::desktop().answerSaveFile(file);
  choose(w->FileExportLogToText());
  ASSERT_EQ(Testing::desktop().messages(),
            QStringList({"File Export Complete\n\nIn 2 contacts a value holds \"|\" or a line "
                         "end, which this file uses to part values and lines: there each \"|\" "
                         "was written as \"/\" and each line end character as a blank (W1AW, "
                         "K9ZZ)."}));

  const QList<QByteArray> lines = readFile(file).split('\n');
  ASSERT_EQ(lines.size(), 8);  // the header, six contacts and the empty text after the last "\n"
  EXPECT_TRUE(lines.last().isEmpty());
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].split('|').size(), 21) << lines[i].toStdString();
    EXPECT_FALSE(lines[i].contains('\r')) << lines[i].toStdString();
  }
  const QList<QByteArray> k9zz = lines[6].split('|');
  ASSERT_EQ(k9zz.size(), 21);
  EXPECT_EQ(k9zz[2], "K9ZZ");
  EXPECT_EQ(QString::fromUtf8(k9zz[3]), QString::fromUtf8("Grüße / 73 //"));
  EXPECT_EQ(k9zz[8], "/");
  EXPECT_EQ(k9zz[12], "Lake  Placid NY ");
  // The other contacts' values are written as stored; the comment with "|" of the golden file
  // likewise carries "/".
  QList<QByteArray> expected = golden("reports-pipe.txt").split('\n');
  expected[6] = lines[6];
  EXPECT_EQ(lines, expected);
}

// A stored value may hold a line end (an older log, another logger's file): the ScorePost file,
// its error list, the CSV file and the printed lines still give each contact one line, the line
// end written as a blank, one for one, so every column stays where it was.
TEST_F(ReportsTest, EveryReportAndExportLineHoldsOneContactWhateverItsValuesHold) {
  QSqlQuery q(Globals::G_Log_DB.db());
  ASSERT_TRUE(q.prepare("UPDATE Log_DB SET Log_CALL = ?, Log_SPC = ?, Log_NAME = ?, Log_QTH = ?, "
                        "Log_COMMENT = ? WHERE Log_CALL = 'K9ZZ'"));
  for (const char* v : {"K9\nZZ", "O\r\nH", "Zed\nZ", "Lake\rPlacid", "one\r\ntwo"})
    q.addBindValue(QString::fromLatin1(v));
  ASSERT_TRUE(q.exec());
  Globals::G_My_Callsign = "Q0AA";

  // ScorePost: K9ZZ (the last contact) now has an SPC, and lacks only its member number.
  Testing::desktop().answerSaveFile(out + "/s.txt");
  choose(w->FileCreateScorePostReport());
  QList<QByteArray> expected = golden("reports-scorepost.txt").split('\n');
  expected[5].replace("K9ZZ         UNK   ", "K9 ZZ        O  H  ");
  EXPECT_EQ(readFile(out + "/s.txt").split('\n'), expected);
  QString message = QString::fromUtf8(golden("reports-scorepost-message.txt"));
  message.remove(" * SPC is missing from QSO with K9ZZ at 13:00:00 on 40M\n\n");
  message.replace("K9ZZ", "K9 ZZ");
  EXPECT_EQ(Testing::desktop().messages(), QStringList({message}));

  // CSV: quoted values with line ends would be valid CSV, but not one line a contact.
  Testing::desktop().clear();
  Testing::desktop().answerSaveFile(out + "/c.csv");
  choose(w->FileExportLogToCSV());
  const QList<QByteArray> csv = readFile(out + "/c.csv").split('\n');
  ASSERT_EQ(csv.size(), 8);  // the header, six contacts and the empty text after the last "\n"
  EXPECT_FALSE(csv[6].contains('\r'));
  EXPECT_TRUE(csv[6].startsWith("\"6\","));
  EXPECT_TRUE(csv[6].endsWith(",\"K9 ZZ\",\"\",\"Zed Z\",\"\",\"7.040000\",\"40M\",\"599\","
                              "\"599\",\"Lake Placid\",\"\",\"CW\",\"\",\"\",\"\",\"\",\"\","
                              "\"one  two\"")) << csv[6].toStdString();

  // The printout's lines: one a contact, the comment last.
  QStringList lines;
  QString error;
  ASSERT_TRUE(LogPrintout::readContactLines(lines, error)) << error.toStdString();
  ASSERT_EQ(lines.size(), 6);
  for (const QString& line : lines)
    EXPECT_FALSE(line.contains('\n') || line.contains('\r')) << line.toStdString();
  EXPECT_EQ(lines[5].mid(23, 12), "K9 ZZ       ");
  EXPECT_EQ(lines[5].mid(43, 14), "Zed Z         ");
  EXPECT_TRUE(lines[5].endsWith("  one  two")) << lines[5].toStdString();
}

TEST_F(ReportsTest, EmptyLogGivesHeaderOnlyFilesAndAnEmptyScorePost) {
  ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db()).exec("DELETE FROM Log_DB"));
  Globals::G_My_Callsign = "Q0AA";
  Testing::desktop().answerSaveFile(out + "/p.txt");
  Testing::desktop().answerSaveFile(out + "/c.csv");
  Testing::desktop().answerSaveFile(out + "/s.txt");
  choose(w->FileExportLogToText());
  choose(w->FileExportLogToCSV());
  choose(w->FileCreateScorePostReport());
  EXPECT_EQ(readFile(out + "/p.txt"), golden("reports-pipe.txt").split('\n').first() + "\n");
  EXPECT_EQ(readFile(out + "/c.csv"), golden("reports-excel.csv").split('\n').first() + "\n");
  EXPECT_TRUE(QFileInfo(out + "/s.txt").exists());
  EXPECT_EQ(readFile(out + "/s.txt"), QByteArray());
  EXPECT_EQ(Testing::desktop().ofKind(Testing::Shown::Launch).size(), 1);
}

// ---- Failures -----------------------------------------------------------------------------------

// Each export, with what its messages begin with.
struct ExportCase {
  const char* name;
  QAction* (Main::*entry)() const;
  QString caller;
  QString fileName;
};

QList<ExportCase> exportCases() {
  return {{"scorepost", &Main::FileCreateScorePostReport, "Main.FileCreateScorePostReport", "s.txt"},
          {"pipe", &Main::FileExportLogToText, "Main.FileExportLogToText", "p.txt"},
          {"csv", &Main::FileExportLogToCSV, "Main.FileExportLogToCSV", "c.csv"}};
}

TEST_F(ReportsTest, ExportsRefuseWithoutALogAndDoNothingOnCancel) {
  Globals::G_My_Callsign = "Q0AA";
  for (const ExportCase& c : exportCases()) {
    SCOPED_TRACE(c.name);
    Testing::desktop().clear();
    Testing::desktop().answerSaveFile(QString());
    choose((w->*c.entry)());
    EXPECT_TRUE(Testing::desktop().messages().isEmpty());
    EXPECT_TRUE(QDir(out).isEmpty());
  }
  closeLog();
  // The pipe and CSV entries are disabled without a log; their handlers refuse all the same.
  Testing::desktop().clear();
  w->FileExportLogToText_Action();
  w->FileExportLogToCSV_Action();
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList({"Main.FileExportLogToText: There is No Log File Currently Open",
                         "Main.FileExportLogToCSV: There is No Log File Currently Open"}));
  EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::SaveFile).isEmpty());
}

TEST_F(ReportsTest, FileThatCannotBeMadeOrIsTheProgramsOwnIsNotWritten) {
  Globals::G_My_Callsign = "Q0AA";
  writeFile(out + "/plainfile", "not a folder");
  const QByteArray log = readFile(logFile);
  for (const ExportCase& c : exportCases()) {
    SCOPED_TRACE(c.name);
    Testing::desktop().clear();
    // The parent "folder" is a file.
    Testing::desktop().answerSaveFile(out + "/plainfile/" + c.fileName);
    choose((w->*c.entry)());
    EXPECT_EQ(Testing::desktop().messages(),
              QStringList({"File Creation Error - File may be already open - Export Cancelled"}));

    // The open log's own file and the settings file are refused before anything is written.
    Testing::desktop().clear();
    Testing::desktop().answerSaveFile(logFile);
    Testing::desktop().answerSaveFile(folder + "/ZORVA Tallyrun.ini");
    choose((w->*c.entry)());
    choose((w->*c.entry)());
    const QStringList m = Testing::desktop().messages();
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[0].startsWith(c.caller + ": ")) << m[0].toStdString();
    EXPECT_TRUE(m[0].contains("open log's own file"));
    EXPECT_TRUE(m[1].contains("program's own files"));
    EXPECT_EQ(readFile(logFile), log);
    EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::Launch).isEmpty());
  }
}

// An export replaces the chosen file whole: an ADIF log there, this program's own included, is
// kept under Backups/Originals first, once for each content, and each export names the copy.
TEST_F(ReportsTest, AnExportOverAnAdifLogKeepsTheLogFirst) {
  Globals::G_My_Callsign = "Q0AA";
  w->FileSaveLog_Action();
  const QByteArray ownLog = readFile(logFile);
  const QString originals = folder + "/Backups/Originals";
  const QString copy = originals + "/old-scorepost before saving 2026-12-16 12.00.00Z.adi";
  for (const ExportCase& c : exportCases()) {
    SCOPED_TRACE(c.name);
    const QString target = out + "/old-" + c.name + ".adi";
    writeFile(target, ownLog);
    Testing::desktop().clear();
    Testing::desktop().answerSaveFile(target);
    choose((w->*c.entry)());
    const QStringList m = Testing::desktop().messages();
    ASSERT_FALSE(m.isEmpty());
    EXPECT_TRUE(m[0].startsWith("The file " + target + " is an ADIF log file;")) << m[0].toStdString();
    EXPECT_TRUE(m[0].endsWith(":\n\n" + copy)) << m[0].toStdString();
    EXPECT_FALSE(readFile(target).contains("<EOH>"));
    EXPECT_EQ(QDir(originals).entryList(QDir::Files | QDir::Hidden),
              QStringList({QFileInfo(copy).fileName()}));
    EXPECT_EQ(readFile(copy), ownLog);
  }
}

TEST_F(ReportsTest, FullDiskKeepsTheOldFileAndReportsTheWrite) {
  Globals::G_My_Callsign = "Q0AA";
  for (const ExportCase& c : exportCases()) {
    SCOPED_TRACE(c.name);
    const QString target = out + "/" + c.fileName;
    writeFile(target, "old report\n");
    Testing::desktop().clear();
    Testing::desktop().answerSaveFile(target);
    {
      Testing::DiskFull full(64);
      choose((w->*c.entry)());
    }
    EXPECT_EQ(readFile(target), "old report\n");
    const QStringList m = Testing::desktop().messages();
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0], c.caller + ": File Write Error: " + Testing::diskFullReason());
    EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::Launch).isEmpty());
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left
    QFile::remove(target);
  }
}

TEST_F(ReportsTest, FailedQueryIsReportedAndWritesNoFile) {
  Globals::G_My_Callsign = "Q0AA";
  breakLogTable();
  for (const ExportCase& c : exportCases()) {
    SCOPED_TRACE(c.name);
    Testing::desktop().clear();
    Testing::desktop().answerSaveFile(out + "/" + c.fileName);
    choose((w->*c.entry)());
    const QStringList m = Testing::desktop().messages();
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0], c.caller + ": Database Retrieval Error: no such table: Log_DB");
    EXPECT_FALSE(QFileInfo::exists(out + "/" + c.fileName));
  }
}
