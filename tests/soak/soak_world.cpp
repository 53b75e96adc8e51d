#include "soak_world.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPrinter>
#include <QTimer>

namespace Soak {

void SoakDesktop::reading() {
  const int ms = rng ? rng->between(0, 20) : 0;
  if (ms > 0) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  if (whileShown) whileShown();
}

void SoakDesktop::message(const QString& text, Platform::Icon, const QString& title) {
  shown_ << title + u'|' + text;
  reading();
}

Platform::Answer SoakDesktop::question(const Platform::Question& q) {
  shown_ << q.title + u'|' + q.text;
  ++questions_;
  reading();
  const bool yes = agreeable || !rng || rng->chance(650);
  if (q.buttons == Platform::Buttons::YesNo) return yes ? Platform::Answer::Yes : Platform::Answer::No;
  return yes ? Platform::Answer::Ok : Platform::Answer::Cancel;
}

int SoakDesktop::custom(const Platform::CustomDialog& d) {
  shown_ << d.title + u'|' + d.message;
  ++questions_;
  reading();
  if (agreeable || !rng || d.buttons.isEmpty()) return d.defaultButton;
  // The default button more often than the others, as operators press Return.
  if (rng->chance(600)) return d.defaultButton;
  return rng->below(int(d.buttons.size()));
}

QString SoakDesktop::openFile(const Platform::FileDialog& d) {
  shown_ << QStringLiteral("open file|") + d.title;
  if (openFiles_.empty()) return {};
  QString p = openFiles_.front();
  openFiles_.pop_front();
  return p;
}

QString SoakDesktop::saveFile(const Platform::FileDialog& d) {
  shown_ << QStringLiteral("save file|") + d.title;
  if (saveFiles_.empty()) return {};
  QString p = saveFiles_.front();
  saveFiles_.pop_front();
  return p;
}

bool SoakDesktop::choosePrinter(QPrinter& printer, const QString& title) {
  shown_ << QStringLiteral("print|") + title;
  if (printInto.isEmpty()) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(printInto);
  return true;
}

namespace {

QByteArray field(const char* name, const QByteArray& value) {
  return QByteArray("<") + name + ':' + QByteArray::number(value.size()) + '>' + value;
}

QByteArray recordOf(const FileContact& c) {
  return field("CALL", c.call.toUtf8()) + field("QSO_DATE", "20261216") +
         field("TIME_ON", "120000") + field("FREQ", "7.040") + field("BAND", "40M") +
         field("MODE", "CW") + field("NAME", c.name.toUtf8()) + field("STATE", "CT") +
         field("COUNTRY", "United States") + "<EOR>\n";
}

}  // namespace

QMap<QString, QString> readCalls(const QString& path, bool* ok) {
  QMap<QString, QString> out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (ok) *ok = false;
    return out;
  }
  if (ok) *ok = true;
  const QByteArray b = f.readAll();
  qsizetype i = 0;
  // The header ends at <EOH> when the file does not begin with a tag.
  if (!b.startsWith('<')) {
    const qsizetype eoh = b.toUpper().indexOf("<EOH>");
    i = eoh < 0 ? b.size() : eoh + 5;
  }
  QString call, name;
  while (i < b.size()) {
    const qsizetype lt = b.indexOf('<', i);
    if (lt < 0) break;
    const qsizetype gt = b.indexOf('>', lt);
    if (gt < 0) break;
    const QByteArray tag = b.mid(lt + 1, gt - lt - 1);
    const QList<QByteArray> parts = tag.split(':');
    const QByteArray tname = parts.value(0).toUpper();
    if (tname == "EOR") {
      if (!call.isEmpty()) out.insert(call.toUpper(), name);
      call.clear();
      name.clear();
      i = gt + 1;
      continue;
    }
    const qsizetype len = parts.size() > 1 ? parts[1].toLongLong() : 0;
    const QByteArray value = b.mid(gt + 1, len);
    if (tname == "CALL") call = QString::fromUtf8(value).trimmed();
    if (tname == "NAME") name = QString::fromUtf8(value).trimmed();
    i = gt + 1 + len;
  }
  return out;
}

bool writeAdif(const QString& path, const QList<FileContact>& contacts) {
  QByteArray out = "Written by the soak\n<ADIF_VER:5>3.1.4<EOH>\n";
  for (const FileContact& c : contacts) out += recordOf(c);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(out) == out.size();
}

bool appendRecord(const QString& path, const FileContact& c) {
  QFile f(path);
  if (!f.open(QIODevice::Append)) return false;
  const QByteArray r = recordOf(c);
  return f.write(r) == r.size();
}

QString callFor(const QString& prefix, int n) {
  QString s;
  for (int i = 0; i < 3; ++i) {
    s.prepend(QChar(u'A' + n % 26));
    n /= 26;
  }
  return prefix + s;
}

}  // namespace Soak
