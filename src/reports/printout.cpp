#include "reports/printout.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

#include "logstore/adifwriter.h"
#include "logstore/originals.h"
#include "safesave/atomicfile.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "reports/reportframe.h"
#include "settings/globals.h"

namespace LogPrintout {

namespace {

constexpr int kHeaderLines = 4;
constexpr int kMinLinesPerPage = kHeaderLines + 1;

// Appends a field cut to `cut` characters, blanks up to `padTo` characters and two blanks.
void field(QString& line, const QString& text, int cut, int padTo) {
  line += Reports::leftChars(Reports::oneLine(text), cut);
  Reports::padTo(line, padTo);
  line += QLatin1String("  ");
}

}  // namespace

QString contactLine(const Contact& c) {
  QString line;
  line.reserve(100 + c.comment.size());
  // Date and time by position, never tested and never cut.
  line += Reports::dashedDate(Reports::oneLine(c.date));
  line += QLatin1String("  ");
  line += Reports::colonTime(Reports::oneLine(c.timeOn));
  line += QLatin1String("Z  ");
  field(line, c.call, 10, 33);
  field(line, c.zorva, 6, 41);
  field(line, c.name, 12, 55);
  field(line, c.state, 8, 65);
  field(line, c.freq, 9, 76);
  field(line, c.band, 4, 82);
  field(line, c.rstSent + u'/' + c.rstRcvd, 7, 91);
  line += Reports::oneLine(c.comment);
  return line;
}

QString headerLine(const QString& logFileName, const QDate& printDate, qint64 page, qint64 pageCount) {
  return QStringLiteral("Log File: ") + logFileName + QStringLiteral("  Printed on: ") +
         printDate.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("  Page: ") +
         QString::number(page) + QStringLiteral(" of ") + QString::number(pageCount);
}

QString labelLine() {
  return QStringLiteral(
      "DATE        TIME       CALL        ZORVA    NAME          STATE     FREQ       BAND  "
      "RST-S/R  COMMENT");
}

QString ruleLine() { return QString(121, u'-'); }

QFont printFont() {
  QFont font(QStringLiteral("Courier"));
  font.setPointSize(8);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

Geometry geometry(int dpiX, int dpiY, int pageHeight, int surfaceWidth, int surfaceHeight,
                  int textHeight) {
  Geometry g;
  g.topMargin = std::max(0, dpiY / 2);
  g.leftMargin = std::max(0, dpiX / 2);
  g.wrapWidth = std::max(1, surfaceWidth - g.leftMargin);
  g.lineHeight = std::max(1, textHeight);
  // Lines that would fall below the drawing surface would be lost on paper.
  const int onPage = (pageHeight - 2 * g.topMargin) / g.lineHeight;
  const int onSurface = (surfaceHeight - g.topMargin) / g.lineHeight;
  g.linesPerPage = std::max(kMinLinesPerPage, std::min(onPage, onSurface));
  return g;
}

QList<Page> paginate(qint64 rows, int linesPerPage) {
  const qint64 perPage = std::max(kMinLinesPerPage, linesPerPage) - kHeaderLines;
  QList<Page> pages;
  for (qint64 first = 0; first < rows; first += perPage)
    pages.append(Page{first, std::min(perPage, rows - first)});
  return pages;
}

bool readContactLines(QStringList& lines, QString& error) {
  lines.clear();
  Reports::LogRows rows({"Log_QSO_DATE", "Log_TIME_ON", "Log_CALL", "Log_ZORVA", "Log_NAME",
                         "Log_STATE", "Log_FREQ", "Log_BAND", "Log_RST_SENT", "Log_RST_RCVD",
                         "Log_COMMENT"});
  while (rows.next()) {
    lines << contactLine({rows.text(0), rows.text(1), rows.text(2), rows.text(3), rows.text(4),
                          rows.text(5), rows.text(6), rows.text(7), rows.text(8), rows.text(9),
                          rows.text(10)});
  }
  if (rows.isValid() && !rows.failed()) return true;
  error = rows.error();
  lines.clear();
  return false;
}

namespace {

// Paints the header and contact lines of every page on `device`. False when painting could not
// start.
bool paintPages(QPagedPaintDevice& device, const QStringList& lines) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setFont(printFont());
  const QFontMetrics metrics = painter.fontMetrics();
  const int pageHeight =
      device.pageLayout().fullRectPixels(device.logicalDpiY()).height();
  const Geometry g = geometry(device.logicalDpiX(), device.logicalDpiY(), pageHeight,
                              device.width(), device.height(), metrics.height());

  // The computer's own local date: the clock correction is not applied.
  const QDate printDate = Platform::currentUtc().toLocalTime().date();
  const QList<Page> pages = paginate(lines.size(), g.linesPerPage);
  int y = g.topMargin;
  const auto draw = [&](const QString& text) {
    painter.drawText(QPoint(g.leftMargin, y),
                     metrics.elidedText(text, Qt::ElideRight, g.wrapWidth));
    y += g.lineHeight;
  };
  for (qsizetype p = 0; p < pages.size(); ++p) {
    if (p > 0) device.newPage();
    y = g.topMargin;
    draw(headerLine(Globals::G_Log_File_Name, printDate, p + 1, pages.size()));
    draw(QStringLiteral(" "));
    draw(labelLine());
    draw(ruleLine());
    const Page& page = pages[p];
    for (qint64 r = page.firstRow; r < page.firstRow + page.rowCount; ++r) draw(lines[r]);
  }
  return painter.end();
}

const QString kCaller = QStringLiteral("Main.FilePrintLog");

// Whether the printout may go into the file `path` that the print dialog names ("Print to
// File"). The dialog has asked its own question about an existing file; this is the program's
// check of every file it writes: never the open log's file or one of the program's own files
// (refused with a message), and an existing ADIF file, which the PDF would replace whole, is
// kept under Backups/Originals first. Nothing has been written when it returns false.
bool mayPrintInto(const QString& path) {
  return Globals::CheckSaveTarget(path, kCaller) && Globals::KeepAdifBeforeReplacing(path, kCaller);
}

// Prints `lines` on the chosen printer. A printout into a file is made in memory as a PDF and
// written whole, so that a file that cannot be written (a full disk) is reported with the
// system's reason and leaves no cut-off file; the printer's own file output reports no failed
// write.
bool print(QPrinter& printer, const QStringList& lines, QString& error) {
  if (!printer.outputFileName().isEmpty()) {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
      QPdfWriter writer(&pdf);
      writer.setResolution(printer.resolution());
      writer.setPageLayout(printer.pageLayout());
      writer.setPdfVersion(printer.pdfVersion());
      writer.setTitle(printer.docName());
      writer.setCreator(printer.creator());
      if (!paintPages(writer, lines)) {
        error = QStringLiteral("The print job could not be started.");
        return false;
      }
    }
    return SafeSave::writeFileAtomically(printer.outputFileName(), pdf.data(), &error);
  }
  if (!paintPages(printer, lines)) {
    error = printer.printerState() == QPrinter::Error
                ? QStringLiteral("The print job failed.")
                : QStringLiteral("The print job could not be started.");
    return false;
  }
  if (printer.printerState() == QPrinter::Error) {
    error = QStringLiteral("The print job failed.");
    return false;
  }
  return true;
}

}  // namespace

void printLog() {
  if (!Globals::G_Log_DB.isSet()) return;
  QStringList lines;
  QString error;
  if (!readContactLines(lines, error)) {
    Platform::message(QStringLiteral("Main.FilePrintLog - Database Retrieval Error: ") + error);
    return;
  }
  if (lines.isEmpty()) {
    Platform::message(QStringLiteral("There are no log entries to print."));
    return;
  }

  QPrinter printer(QPrinter::HighResolution);
  if (!Platform::desktop().choosePrinter(printer, QStringLiteral("Print Log Data"))) return;
  // A refused file ends the command, as a refused file ends an export: the user prints again
  // and names another file.
  if (!printer.outputFileName().isEmpty() && !mayPrintInto(printer.outputFileName())) return;
  if (!print(printer, lines, error))
    Platform::message(QStringLiteral("Main.FilePrintLog - Print Error: ") + error);
}

}  // namespace LogPrintout
