/*
 * Plays the part of the operator and of the disk around the program under test. The desktop half
 * records each box or dialog it is shown, then answers boxes from the step's generator and file
 * dialogs from queues filled beforehand. The file half writes contacts as ADIF and parses ADIF
 * back into a map of contact key to encoded Rec, so that expected and stored contacts can be
 * compared without the program's own reader. The writer and reader share the tag names and byte
 * lengths, so a change to one has to be matched in the other.
 */
#include "soak_world.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPrinter>
#include <QStringList>
#include <QTimer>

#include "platform/inputaside.h"

namespace Soak {

// The wait runs a nested event loop, so timers and other events of the program go on while the box
// is up. Callers choose their answer after this returns, so whatever whileShown changes is in
// place by then. Without a generator there is no wait, but whileShown still runs.
void SoakDesktop::reading() {
  const int ms = rng ? rng->between(0, 20) : 0;
  if (ms > 0) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  if (whileShown) whileShown();
}

// As the real desktop does before every box: input typed before the box appeared is set aside
// for the window it was meant for.
void SoakDesktop::message(const QString& text, Platform::Icon, const QString& title) {
  Platform::setPendingInputAside();
  shown_ << title + u'|' + text;
  reading();
}

Platform::Answer SoakDesktop::question(const Platform::Question& q) {
  Platform::setPendingInputAside();
  shown_ << q.title + u'|' + q.text;
  ++questions_;
  reading();
  // When agreeable is set the generator is not asked here, so setting it also shifts the draws
  // that follow in the step.
  const bool yes = agreeable || !rng || rng->chance(650);
  // Stored as a button index, 0 for yes and 1 for no, to match what custom() records.
  answers_.append({q.text, yes ? 0 : 1});
  if (q.buttons == Platform::Buttons::YesNo) return yes ? Platform::Answer::Yes : Platform::Answer::No;
  return yes ? Platform::Answer::Ok : Platform::Answer::Cancel;
}

int SoakDesktop::custom(const Platform::CustomDialog& d) {
  Platform::setPendingInputAside();
  shown_ << d.title + u'|' + d.message;
  ++questions_;
  reading();
  int answer = d.defaultButton;
  // A preferred caption wins over both agreeable and the random choice; a dialog without that
  // button falls through to them.
  if (!preferButton.isEmpty() && d.buttons.contains(preferButton)) {
    answer = int(d.buttons.indexOf(preferButton));
    answers_.append({d.message, answer});
    return answer;
  }
  // The default button more often than the others, as operators press Return.
  if (!agreeable && rng && !d.buttons.isEmpty() && !rng->chance(600))
    answer = rng->below(int(d.buttons.size()));
  answers_.append({d.message, answer});
  return answer;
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

// The length counts bytes, so text has to be UTF-8 encoded before it comes here: K1ABC under CALL
// becomes <CALL:5>K1ABC.
QByteArray field(const char* name, const QByteArray& value) {
  return QByteArray("<") + name + ':' + QByteArray::number(value.size()) + '>' + value;
}

QByteArray recordOf(const FileContact& c) {
  const QByteArray freq = c.band == QLatin1String("20M")   ? "14.040"
                          : c.band == QLatin1String("15M") ? "21.040"
                          : c.band == QLatin1String("80M") ? "3.540"
                                                           : "7.040";
  QByteArray r = field("CALL", c.call.toUtf8()) + field("QSO_DATE", "20261216") +
                 field("TIME_ON", "120000") + field("FREQ", freq) +
                 field("BAND", c.band.toUtf8()) + field("MODE", "CW") +
                 field("NAME", c.name.toUtf8()) + field("STATE", c.state.toUtf8()) +
                 field("COUNTRY", "United States");
  if (!c.member.isEmpty()) r += field("ZORVA", c.member.toUtf8());
  return r + "<EOR>\n";
}

}  // namespace

QString encode(const Rec& r) {
  return QStringList{r.name, r.band, r.spc, r.member ? QStringLiteral("Y") : QStringLiteral("N")}
      .join(u'\t');
}

// Missing parts come back empty, so an empty text gives a non-member Rec with empty fields.
Rec decode(const QString& text) {
  const QStringList p = text.split(u'\t');
  Rec r;
  r.name = p.value(0);
  r.band = p.value(1);
  r.spc = p.value(2);
  r.member = p.value(3) == QLatin1String("Y");
  return r;
}

// The order of arguments matters: "?" matches any band only on the expected side.
bool sameRec(const Rec& e, const Rec& s) {
  return e.name.compare(s.name, Qt::CaseInsensitive) == 0 &&
         (e.band == QLatin1String("?") || e.band.compare(s.band, Qt::CaseInsensitive) == 0) &&
         e.spc.compare(s.spc, Qt::CaseInsensitive) == 0 && e.member == s.member;
}

// " ct " gives "CT"; an empty or longer state falls back to the country.
QString spcOf(const QString& state, const QString& country) {
  const QString s = state.trimmed();
  if (s.size() == 2) return s.toUpper();
  return country.trimmed().isEmpty() ? QStringLiteral("UNK") : country.trimmed();
}

bool isMemberNumber(const QString& number) {
  const QString n = number.trimmed();
  if (n.isEmpty()) return false;
  for (QChar ch : n)
    if (ch < u'0' || ch > u'9') return false;
  return true;
}

// With "K1ABC@20M" in repeats, that call on 20M keeps the long key, while on 40M it is plain
// "K1ABC".
QString contactKey(const QString& call, const QString& band, const QSet<QString>& repeats) {
  const QString repeat = call.toUpper() + u'@' + band.toUpper();
  return repeats.contains(repeat) ? repeat : call.toUpper();
}

QMap<QString, QString> readCalls(const QString& path, bool* ok, const QSet<QString>& repeats) {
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
    // Without an <EOH> the position goes to the end, so the result is empty though ok is true.
    i = eoh < 0 ? b.size() : eoh + 5;
  }
  QString call, state, country, member;
  Rec rec;
  while (i < b.size()) {
    const qsizetype lt = b.indexOf('<', i);
    if (lt < 0) break;
    const qsizetype gt = b.indexOf('>', lt);
    if (gt < 0) break;
    const QByteArray tag = b.mid(lt + 1, gt - lt - 1);
    const QList<QByteArray> parts = tag.split(':');
    const QByteArray tname = parts.value(0).toUpper();
    // A contact is stored only here, so a last record cut off before its <EOR> does not appear in
    // the result.
    if (tname == "EOR") {
      rec.spc = spcOf(state, country);
      rec.member = isMemberNumber(member);
      rec.band = rec.band.toUpper();
      if (!call.isEmpty()) {
        const QString key = contactKey(call, rec.band, repeats);
        // A contact written twice shows as a key of its own, which no log holds.
        out.insert(out.contains(key) ? key + QStringLiteral(" twice") : key, encode(rec));
      }
      call.clear();
      state.clear();
      country.clear();
      member.clear();
      rec = Rec();
      i = gt + 1;
      continue;
    }
    // The length is applied to the raw bytes before decoding; a tag without one counts as an empty
    // value.
    const qsizetype len = parts.size() > 1 ? parts[1].toLongLong() : 0;
    const QString value = QString::fromUtf8(b.mid(gt + 1, len)).trimmed();
    if (tname == "CALL") call = value;
    if (tname == "NAME") rec.name = value;
    if (tname == "BAND") rec.band = value;
    if (tname == "STATE") state = value;
    if (tname == "COUNTRY") country = value;
    if (tname == "ZORVA") member = value;
    // Jumping over the whole value keeps a '<' inside it from being taken for a tag.
    i = gt + 1 + len;
  }
  return out;
}

bool writeAdif(const QString& path, const QList<FileContact>& contacts) {
  // The leading text makes readCalls look for <EOH> instead of reading header tags as fields.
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

// Counts in base 26 with the last letter fastest: 0 gives AAA, 28 gives ABC. After 17575 (ZZZ) it
// starts again at AAA, so calls are distinct only below 17576 for one prefix.
QString callFor(const QString& prefix, int n) {
  QString s;
  for (int i = 0; i < 3; ++i) {
    s.prepend(QChar(u'A' + n % 26));
    n /= 26;
  }
  return prefix + s;
}

}  // namespace Soak
