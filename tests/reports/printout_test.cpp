// The printed log: its lines and pages on plain values, and whole printouts into a PDF file
// through the File menu.

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "logstore/backup.h"
#include "logstore/backupworker.h"
#include "reports/printout.h"
#include "reports_fixture.h"
#include "support/disk_full.h"
#include "support/read_only_folder.h"

using namespace ReportsTesting;
using LogPrintout::Contact;

namespace {

// The column (1-based) at which `text` starts in `line`, 0 when absent.
int columnOf(const QString& line, const QString& text) { return int(line.indexOf(text)) + 1; }

Contact storedForms() {
  return {"20261214", "013045", "W1AW", "1234", "Hiram", "CT", "14.060000", "20M", "599", "579",
          "good signal"};
}

// The pages of a PDF file.
int pdfPages(const QString& path) {
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
  return int(QString::fromLatin1(readFile(path)).count(page));
}

}  // namespace

TEST(PrintLine, FieldsStandAtTheirColumnsWithTheStoredForms) {
  const QString line = LogPrintout::contactLine(storedForms());
  EXPECT_EQ(line.left(93), "2026-12-14  01:30:45Z  W1AW        1234    Hiram         CT        "
                           "14.060000  20M   599/579  ");
  EXPECT_EQ(line.mid(93), "good signal");
  // From the name on, each label stands one column right of its values.
  const QString labels = LogPrintout::labelLine();
  EXPECT_EQ(labels.size(), 101);
  const QList<QPair<QString, int>> labelColumns = {
      {"DATE", 1},  {"TIME", 13}, {"CALL", 24}, {"ZORVA", 36}, {"NAME", 45},
      {"STATE", 59}, {"FREQ", 69}, {"BAND", 80}, {"RST-S/R", 86}, {"COMMENT", 95}};
  for (const auto& [label, column] : labelColumns) EXPECT_EQ(columnOf(labels, label), column) << label.toStdString();
  EXPECT_EQ(LogPrintout::ruleLine(), QString(121, '-'));
}

TEST(PrintLine, LongFieldsAreCutAndShortOnesKeepTheColumns) {
  struct Case {
    const char* what;
    std::function<void(Contact&)> change;
    QString expectedPiece;
    int column;
  };
  const QList<Case> cases = {
      {"call cut to 10", [](Contact& c) { c.call = "Q1Z/KP4/W1AWX"; }, "Q1Z/KP4/W1  1234", 24},
      {"member number cut to 6", [](Contact& c) { c.zorva = "12345678"; }, "123456  Hiram", 36},
      {"name cut to 12", [](Contact& c) { c.name = "Maximilianus Rex"; }, "Maximilianus  CT", 44},
      {"state cut to 8", [](Contact& c) { c.state = "Saskatchewan"; }, "Saskatch  14.06", 58},
      {"2 m frequency cut to 9", [](Contact& c) { c.freq = "146.520000"; }, "146.52000  20M", 68},
      {"band cut to 4", [](Contact& c) { c.band = "1.25M"; }, "1.25  599", 79},
      {"reports pair fits", [](Contact& c) { c.rstSent = "599"; }, "599/579  good", 85},
      {"reports pair cut to 7", [](Contact& c) { c.rstSent = "5999"; }, "5999/57  good", 85},
      {"no reports", [](Contact& c) { c.rstSent.clear(), c.rstRcvd.clear(); }, "/        good", 85},
      {"empty name keeps the state's column", [](Contact& c) { c.name.clear(); }, "CT", 58},
      {"empty member number", [](Contact& c) { c.zorva.clear(); }, "Hiram", 44},
      {"short date moves the call left", [](Contact& c) { c.date = "2026"; }, "W1AW", 22},
      {"short date, the member number back in its column",
       [](Contact& c) { c.date = "2026"; }, "1234", 36},
      {"short time", [](Contact& c) { c.timeOn = ""; }, "2026-12-14  ::Z  W1AW", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Contact contact = storedForms();
    c.change(contact);
    EXPECT_EQ(columnOf(LogPrintout::contactLine(contact), c.expectedPiece), c.column)
        << LogPrintout::contactLine(contact).toStdString();
  }
}

TEST(PrintLine, HeaderNamesTheLogTheDateAndThePage) {
  EXPECT_EQ(LogPrintout::headerLine("/home/op/week.adi", QDate(2026, 3, 4), 2, 17),
            "Log File: /home/op/week.adi  Printed on: 2026-03-04  Page: 2 of 17");
  EXPECT_EQ(LogPrintout::headerLine("", QDate(2026, 12, 31), 1, 1),
            "Log File:   Printed on: 2026-12-31  Page: 1 of 1");
}

TEST(PrintPages, GeometryAndPaginationWithTheirFloors) {
  // 600 dpi, 11 inch page, 12-dot text: margins of 300, (6600 - 600) / 12 = 500 lines.
  LogPrintout::Geometry g = LogPrintout::geometry(600, 600, 6600, 5100, 6600, 12);
  EXPECT_EQ(g.topMargin, 300);
  EXPECT_EQ(g.leftMargin, 300);
  EXPECT_EQ(g.wrapWidth, 4800);
  EXPECT_EQ(g.lineHeight, 12);
  EXPECT_EQ(g.linesPerPage, 500);
  // The lines must also fit on the drawing surface below the top margin.
  EXPECT_EQ(LogPrintout::geometry(600, 600, 6600, 5100, 6000, 12).linesPerPage, 475);
  // Odd resolutions round the margins down; no line height below 1, no fewer than 5 lines.
  g = LogPrintout::geometry(75, 75, 40, 10, 40, 0);
  EXPECT_EQ(g.topMargin, 37);
  EXPECT_EQ(g.lineHeight, 1);
  EXPECT_EQ(g.linesPerPage, 5);
  EXPECT_EQ(g.wrapWidth, 1);

  struct Case {
    qint64 rows;
    int linesPerPage;
    QList<qint64> contactsPerPage;
  };
  const QList<Case> cases = {
      {0, 10, {}},
      {1, 10, {1}},
      {6, 10, {6}},          // L - 4 on the first page
      {7, 10, {6, 1}},       // contact L - 3 opens page 2
      {12, 10, {6, 6}},      // an exactly full last page: no empty page after it
      {13, 10, {6, 6, 1}},
      {3, 4, {1, 1, 1}},     // too few lines: one contact a page
      {3, -7, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    const QList<LogPrintout::Page> pages = LogPrintout::paginate(c.rows, c.linesPerPage);
    QList<qint64> counts;
    qint64 next = 0;
    for (const LogPrintout::Page& p : pages) {
      EXPECT_EQ(p.firstRow, next);
      next += p.rowCount;
      counts << p.rowCount;
    }
    EXPECT_EQ(counts, c.contactsPerPage);
  }
}

// ---- Printouts through the File menu ------------------------------------------------------------

class PrintTest : public ReportsTest {
 protected:
  // The lines a page of the PDF printer holds, as the printout measures them.
  static int pdfLinesPerPage() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Testing::homeDir() + "/measure.pdf");
    QPainter painter(&printer);
    painter.setFont(LogPrintout::printFont());
    const int pageHeight = printer.pageLayout().fullRectPixels(printer.resolution()).height();
    return LogPrintout::geometry(printer.logicalDpiX(), printer.logicalDpiY(), pageHeight,
                                 printer.width(), printer.height(), painter.fontMetrics().height())
        .linesPerPage;
  }

  // Adds copies of the log's contacts until it holds `rows`.
  void growLogTo(int rows) {
    QSqlDatabase db = Globals::G_Log_DB.db();
    ASSERT_TRUE(db.transaction());
    QSqlQuery q(db);
    while (CountRows() < rows)
      ASSERT_TRUE(q.exec(QString("INSERT INTO Log_DB SELECT * FROM Log_DB LIMIT %1")
                             .arg(rows - CountRows())));
    ASSERT_TRUE(db.commit());
  }

  static int CountRows() {
    QSqlQuery q(Globals::G_Log_DB.db());
    return q.exec("SELECT COUNT(*) FROM Log_DB") && q.next() ? q.value(0).toInt() : -1;
  }
};

TEST_F(PrintTest, PrintsEveryContactOnPagesOfLinesPerPageLessTheHeader) {
  const int perPage = pdfLinesPerPage() - 4;
  ASSERT_GT(perPage, 20);
  struct Case {
    int rows, pages;
  };
  const QList<Case> cases = {{6, 1}, {perPage, 1}, {perPage + 1, 2}, {2 * perPage, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    growLogTo(c.rows);
    const QString pdf = out + QString("/log-%1.pdf").arg(c.rows);
    Testing::desktop().clear();
    Testing::desktop().answerPrint(true, pdf);
    choose(w->FilePrintLog());
    EXPECT_TRUE(Testing::desktop().messages().isEmpty());
    EXPECT_EQ(Testing::desktop().ofKind(Testing::Shown::Print).size(), 1);
    EXPECT_EQ(pdfPages(pdf), c.pages);
  }
}

TEST_F(PrintTest, EmptyLogFailedQueryCancelAndNoLog) {
  // Cancelled: nothing printed, nothing said.
  Testing::desktop().answerPrint(false, out + "/cancelled.pdf");
  choose(w->FilePrintLog());
  EXPECT_FALSE(QFileInfo::exists(out + "/cancelled.pdf"));
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());

  // An empty log is told before any dialog.
  ASSERT_TRUE(QSqlQuery(Globals::G_Log_DB.db()).exec("DELETE FROM Log_DB"));
  Testing::desktop().clear();
  choose(w->FilePrintLog());
  EXPECT_EQ(Testing::desktop().messages(), QStringList({"There are no log entries to print."}));
  EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::Print).isEmpty());

  breakLogTable();
  Testing::desktop().clear();
  choose(w->FilePrintLog());
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList({"Main.FilePrintLog - Database Retrieval Error: no such table: Log_DB"}));
  EXPECT_TRUE(Testing::desktop().ofKind(Testing::Shown::Print).isEmpty());

  // Without a log the handler ends silently.
  closeLog();
  Testing::desktop().clear();
  w->FilePrintLog_Action();
  EXPECT_TRUE(Testing::desktop().shown().isEmpty());
}

TEST_F(PrintTest, APdfFileThatCannotBeWrittenIsReportedAndLeavesNoCutOffFile) {
  // A printout that lands whole is not touched by what follows.
  const QString earlier = out + "/earlier.pdf";
  Testing::desktop().answerPrint(true, earlier);
  choose(w->FilePrintLog());
  const QByteArray whole = readFile(earlier);
  ASSERT_EQ(pdfPages(earlier), 1);

  struct Case {
    const char* what;
    QString pdf;
    QByteArray before;  // empty: no file there yet
  };
  const QList<Case> cases = {{"new file", out + "/new.pdf", {}},
                             {"earlier printout", earlier, whole}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::desktop().clear();
    Testing::desktop().answerPrint(true, c.pdf);
    {
      Testing::DiskFull full(whole.size() / 2);
      choose(w->FilePrintLog());
    }
    const QStringList m = Testing::desktop().messages();
    ASSERT_EQ(m.size(), 1);
    // The reason of the refused write follows the prefix.
    const QString prefix = "Main.FilePrintLog - Print Error: ";
    EXPECT_TRUE(m[0].startsWith(prefix) && m[0].size() > prefix.size()) << m[0].toStdString();
    EXPECT_EQ(QFileInfo::exists(c.pdf), !c.before.isEmpty());
    EXPECT_EQ(readFile(c.pdf), c.before);
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"earlier.pdf"});
  }
}

// "Print to File" names a file in the print dialog, which asks its own "overwrite?" before the
// program sees the name: the program's own check of every file it writes comes before anything
// is written.
TEST_F(PrintTest, APrintToFileGoesThroughTheChecksOfEveryFileTheProgramWrites) {
  const QString originals = folder + "/Backups/Originals";
  const QString workingDb = folder + "/LogFileDB.rsd";
  const QByteArray foreign =
      "N3FJP export\n<EOH>\n"
      "<CALL:4>W1AW<QSO_DATE:8>20261215<TIME_ON:4>1200<BAND:3>40M<N3FJP_SPCNUM:2>CT<EOR>\n";
  const QString foreignFile = out + "/field day.adi";
  writeFile(foreignFile, foreign);
  const QString earlier = out + "/earlier.pdf";
  writeFile(earlier, "%PDF-1.4 an earlier printout\n");

  struct Case {
    const char* what;
    QString file;
    QString refusal;  // empty: printed
    QString keptAs;   // the copy kept under Backups/Originals, empty for none
  };
  const QList<Case> cases = {
      {"the open log's own file", logFile,
       "Main.FilePrintLog: " + logFile + " is the open log's own file.\n\nPlease choose another file.",
       {}},
      {"the working database", workingDb,
       "Main.FilePrintLog: " + workingDb +
           " is one of the program's own files.\n\nPlease choose another file.",
       {}},
      {"a log of another logger", foreignFile, {},
       originals + "/field day before saving 2026-12-16 12.00.00Z.adi"},
      {"an earlier printout", earlier, {}, {}},
      {"a new file", out + "/new.pdf", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray before = readFile(c.file);
    const QStringList keptBefore = QDir(originals).entryList(QDir::Files | QDir::Hidden);
    Testing::desktop().clear();
    Testing::desktop().answerPrint(true, c.file);
    choose(w->FilePrintLog());
    const QStringList m = Testing::desktop().messages();
    const QStringList kept = QDir(originals).entryList(QDir::Files | QDir::Hidden);
    if (!c.refusal.isEmpty()) {
      EXPECT_EQ(m, QStringList({c.refusal}));
      EXPECT_EQ(readFile(c.file), before);
      EXPECT_EQ(kept, keptBefore);
    } else {
      EXPECT_EQ(pdfPages(c.file), 1);
      if (c.keptAs.isEmpty()) {
        EXPECT_TRUE(m.isEmpty()) << m.join(" | ").toStdString();
        EXPECT_EQ(kept, keptBefore);
      } else {
        EXPECT_EQ(readFile(c.keptAs), before);
        ASSERT_EQ(m.size(), 1);
        EXPECT_TRUE(m[0].endsWith(c.keptAs)) << m[0].toStdString();
      }
    }
    EXPECT_EQ(QDir(out).entryList({"*zorva-save*"}, QDir::Files | QDir::Hidden), QStringList());
  }

  // The log stays usable: its working database still reads, and the next backup copy is made
  // from it.
  Testing::clock().now = Testing::clock().now.addSecs(90);
  Globals::BackupLogDB();
  Globals::WaitForBackup();
  const QString copy = Globals::G_Backup_Dir + "/" +
                       Globals::Backup::CopyName("week.adi", Globals::Now());
  ASSERT_TRUE(QFileInfo(copy).isFile()) << copy.toStdString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "printed-copy");
    db.setDatabaseName(copy);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM Log_DB") && q.next()) << q.lastError().text().toStdString();
    EXPECT_EQ(q.value(0).toInt(), 6);
  }
  QSqlDatabase::removeDatabase("printed-copy");
}

// A PDF replaces an ADIF file whole, whoever wrote it: this program's own log of last year, which
// holds nothing the program would not write back, is kept under Backups/Originals before the
// printout lands, every time, and the message names the copy - the one just made, or one with
// the same bytes kept before under another log's name. A copy that cannot be made stops the
// printout with the file as it was.
TEST_F(PrintTest, APrintoutOverAnAdifLogKeepsTheLogFirstEveryTime) {
  const QString originals = folder + "/Backups/Originals";
  const QString copy = originals + "/last year before saving 2026-12-16 12.00.00Z.adi";
  const auto kept = [&] { return QDir(originals).entryList(QDir::Files | QDir::Hidden); };
  const auto replacedText = [](const QString& file) {
    return "The file " + file + " is an ADIF log file; the file written now replaces it whole.";
  };
  // A log as this program writes it.
  w->FileSaveLog_Action();
  const QByteArray ownLog = readFile(logFile);
  ASSERT_TRUE(ownLog.startsWith("ADIF Log Created by ZORVA Tallyrun"));
  const QString lastYear = out + "/last year.adi";
  writeFile(lastYear, ownLog);

  // Nowhere to keep the copy: nothing is printed, and the file stays.
  Globals::WaitForBackup();
  ASSERT_TRUE(QFileInfo(folder + "/Backups").isDir());
  {
    Testing::ReadOnlyFolder readOnly(folder + "/Backups");
    Testing::desktop().clear();
    Testing::desktop().answerPrint(true, lastYear);
    choose(w->FilePrintLog());
  }
  EXPECT_EQ(Testing::desktop().messages(),
            QStringList({"Main.FilePrintLog: Unable to keep a copy of the original log file " +
                         lastYear + " in " + originals + ": " + Testing::permissionDeniedReason() +
                         "\n\nNothing has been written; the file is unchanged."}));
  EXPECT_EQ(readFile(lastYear), ownLog);

  struct Case {
    const char* what;
    QString file;
    QByteArray before;
    QStringList said;
    QStringList keptAfter;
  };
  const QString club = out + "/club.adi", notes = out + "/notes.txt";
  const QByteArray header = "Sprint notes\n<EOH>\n";
  const QList<Case> cases = {
      {"the program's own log", lastYear, ownLog,
       {replacedText(lastYear) + "\n\nThe file as it was is kept, unchanged, as:\n\n" + copy},
       {"last year before saving 2026-12-16 12.00.00Z.adi"}},
      {"the same bytes under another log's name", club, ownLog,
       {replacedText(club) + "\n\nA copy with the same content was kept before, unchanged, "
                             "as:\n\n" + copy},
       {"last year before saving 2026-12-16 12.00.00Z.adi"}},
      {"an ADIF text under another ending", notes, header,
       {replacedText(notes) + "\n\nThe file as it was is kept, unchanged, as:\n\n" + originals +
        "/notes before saving 2026-12-16 12.00.00Z.adi"},
       {"last year before saving 2026-12-16 12.00.00Z.adi",
        "notes before saving 2026-12-16 12.00.00Z.adi"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(c.file, c.before);
    Testing::desktop().clear();
    Testing::desktop().answerPrint(true, c.file);
    choose(w->FilePrintLog());
    EXPECT_EQ(Testing::desktop().messages(), c.said);
    EXPECT_EQ(pdfPages(c.file), 1);
    EXPECT_EQ(kept(), c.keptAfter);
    EXPECT_EQ(readFile(originals + "/" + c.keptAfter.last()), c.before);
  }
}
