#pragma once
// The printed log: fixed-column lines in 8-point Courier, every page under a four-line header
// (log file, print date and "Page: n of m"; a blank line; the column labels; a rule), one line
// per contact in date and start-time order. Lines are shortened with an ellipsis at the wrap
// width, never wrapped.
//
// The line builders and the paginator work on plain values; printLog() joins them to the
// printer.

#include <QDate>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace LogPrintout {

// The printed columns of one contact, as stored (NULL read as "").
struct Contact {
  QString date, timeOn, call, zorva, name, state, freq, band, rstSent, rstRcvd, comment;
};

// The contact's line: date and time by position, call, member number, name, state, frequency,
// band and "sent/received" cut to 10, 6, 12, 8, 9, 4 and 7 characters and padded (lines of 33,
// 41, 55, 65, 76, 82, 91 characters) with two blanks after each field, then the whole comment.
// A line end character in a value is a blank (Reports::oneLine): one contact, one printed line.
QString contactLine(const Contact& c);

// Header line 1: "Log File: <name>  Printed on: YYYY-MM-DD  Page: n of m".
QString headerLine(const QString& logFileName, const QDate& printDate, qint64 page, qint64 pageCount);
// Header line 3, the column labels, and line 4, the rule of 121 "-".
QString labelLine();
QString ruleLine();

// The printout's font: "Courier", 8 points, fixed pitch.
QFont printFont();

// Where the lines go on a page, in the printer's dots.
struct Geometry {
  int topMargin = 0;   // half an inch: the first baseline
  int leftMargin = 0;  // half an inch
  int wrapWidth = 1;   // the drawing surface's width less the left margin
  int lineHeight = 1;  // the font's text height, at least 1
  int linesPerPage = 5;  // header lines included, at least 5
};

// The page geometry from the printer's resolution, the page height, the drawing surface's
// size and the font's text height. Lines per page: (page height - 2 * top margin) / line
// height, no more than fit on the drawing surface below the top margin, and at least 5 (a
// header and one contact).
Geometry geometry(int dpiX, int dpiY, int pageHeight, int surfaceWidth, int surfaceHeight,
                  int textHeight);

// The pages of a printout of `rows` contacts at `linesPerPage` lines a page (clamped to at least
// 5): each page holds the four header lines and up to linesPerPage - 4 contacts. No page is
// empty: zero rows give no page.
struct Page {
  qint64 firstRow = 0;
  qint64 rowCount = 0;
};
QList<Page> paginate(qint64 rows, int linesPerPage);

// The contact lines of the whole open log in date and start-time order. False, with the
// database's text in `error`, when the log cannot be read.
bool readContactLines(QStringList& lines, QString& error);

// "Print Log Data": ends silently without an open log; reports a failed query ("Main.FilePrintLog
// - Database Retrieval Error: ...") and an empty log before any dialog; then asks for the printer
// (Platform::desktop().choosePrinter) and prints every page. The print date is the computer's
// local date. A printout into a file ("Print to File") is a PDF written whole; the file goes
// through Globals::CheckSaveTarget (never the open log's file or one of the program's own files,
// the working database among them: refused with a message, and nothing is printed) and an
// existing ADIF file is kept by Globals::KeepAdifBeforeReplacing, every time, before the PDF
// replaces it. A
// print job that fails, a PDF file that cannot be written among them, is reported as
// "Main.FilePrintLog - Print Error: " and the reason.
void printLog();

}  // namespace LogPrintout
