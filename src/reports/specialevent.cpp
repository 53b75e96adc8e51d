/*
 * Turns the station facts and the logged contacts of a special event into text, and leaves the
 * reading and writing of files to its callers. stationInfoText() and readStationInfo() are the two
 * directions of one keyed format, so their keys must stay in step. The contact log is a header and
 * then one line per contact, both laid out on the same fixed columns. For the summary, the whole
 * log must go through SummaryTally::add() before summaryLines(), which takes the totals as they
 * stand at that moment.
 */
#include "reports/specialevent.h"

#include <algorithm>

#include "reports/reportframe.h"
#include "rules/fieldrules.h"
#include "rules/rules.h"

namespace SpecialEvent {

// ---- Station information ------------------------------------------------------------------------

QString stationInfoFileName() { return QStringLiteral("AnniversaryInfo.txt"); }

void readStationInfo(const QString& text, StationInfo& info) {
  const std::pair<QLatin1String, QString StationInfo::*> keys[] = {
      {QLatin1String("QZ Call:"), &StationInfo::QZ_Call},
      {QLatin1String("OP Call:"), &StationInfo::Op_Call},
      {QLatin1String("OP Name:"), &StationInfo::Op_Name},
      {QLatin1String("Station Location:"), &StationInfo::Sta_Loc}};
  for (QString line : text.split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    for (const auto& [key, property] : keys) {
      // Ignoring case matters for our own file too: stationInfoText() writes "Op Call:" where the
      // table has "OP Call:". The heading line matches no key and is passed over.
      if (!line.startsWith(key, Qt::CaseInsensitive)) continue;
      // A key with nothing after its colon empties the property, unlike a key that is absent.
      info.*property = line.mid(line.indexOf(u':') + 1).trimmed();
      break;
    }
  }
}

QByteArray stationInfoText(const StationInfo& info) {
  // One line a key, whatever the values hold.
  using Reports::oneLine;
  // readStationInfo() splits at line ends, so a break left inside a value would cut it short
  // there, and the rest could be taken for another key.
  const QString text = QStringLiteral("ZORVA Anniversary Event Information\n\nQZ Call: ") +
                       oneLine(info.QZ_Call) + QStringLiteral("\nOp Call: ") +
                       oneLine(info.Op_Call) + QStringLiteral("\nOp Name: ") +
                       oneLine(info.Op_Name) + QStringLiteral("\nStation Location: ") +
                       oneLine(info.Sta_Loc) + u'\n';
  return text.toUtf8();
}

// "QZ1X/P" and "QZ2Y/7" with "_log.txt" give "QZ1X-P_QZ2Y7_log.txt": the event call's slash
// becomes a dash, while the operator's is dropped by fileNamePart().
QString eventFileName(const QString& qzCall, const QString& opCall, const QString& ending) {
  QString call = qzCall;
  const qsizetype slash = call.indexOf(u'/');
  if (slash >= 0) call[slash] = u'-';
  return call + u'_' + Reports::fileNamePart(opCall) + ending;
}

namespace {

QStringList stationLines(const StationInfo& info) {
  using Reports::oneLine;
  return {QStringLiteral("SPECIAL EVENT CALL: ") + oneLine(info.QZ_Call),
          QStringLiteral("OPERATOR CALL: ") + oneLine(info.Op_Call),
          QStringLiteral("OPERATOR NAME: ") + oneLine(info.Op_Name),
          QStringLiteral("LOCATION: ") + oneLine(info.Sta_Loc)};
}

}  // namespace

// ---- Contact log --------------------------------------------------------------------------------

QStringList eventLogHeader(const QString& version, const StationInfo& info) {
  QStringList lines = {QStringLiteral("ZORVA Tallyrun Version: ") + version};
  lines << stationLines(info);
  // The headings start at columns 0, 10, 25, 35 and 45, and "RST" ends at 48, the length of the
  // rule. The padding in eventLogLine() has to change together with them.
  lines << QString() << QStringLiteral("CALL      YYYY-MM-DD     HH:MM     BAND      RST")
        << QString(48, u'=');
  return lines;
}

QString eventLogLine(const LogContact& c) {
  using Reports::oneLine;
  // A value that is too long shifts only what follows it until the next padding catches up: after
  // a 12-character call the date ends at 22, and the time still starts at 25.
  QString line = oneLine(c.call);
  Reports::padTo(line, 10);
  line += Reports::dashedDate(oneLine(c.date));
  Reports::padTo(line, 25);
  // oneLine() swaps characters one for one, so the positions hold: "183045" becomes "18:30",
  // without its seconds.
  const QString timeOn = oneLine(c.timeOn);
  line += (timeOn.left(2) + u':' + timeOn.mid(2, 2)).left(5);
  Reports::padTo(line, 35);
  line += oneLine(c.band);
  Reports::padTo(line, 45);
  line += oneLine(c.rstSent);
  return line;
}

// ---- Summary report -----------------------------------------------------------------------------

void SummaryTally::add(const QString& band, const QString& state, const QString& country,
                       const QString& spc) {
  using Reports::oneLine;
  // "40m" from another logger's file is the band 40M: one line per band, not per spelling.
  ++bands_[band.isNull() ? QStringLiteral("") : Globals::CountedBandName(oneLine(band))];
  // A contact counts as a state or province of the United States or Canada, whatever name
  // its country goes by there ("USA", "UNITED STATES OF AMERICA"); any other as its country,
  // whatever state the country's own divisions give it ("NSW", "BY").
  QString s = oneLine(state).trimmed().toUpper();
  QString c = oneLine(country).trimmed();
  // A contact without a country is placed by its state code, as the entry window fills it.
  if (c.isEmpty()) c = FieldRules::countryOfState(s);
  const QString home = FieldRules::usOrCanada(c);
  if (home.isEmpty()) {
    // Neither the country nor the state code places this contact, and the SPC is not consulted
    // here. Its band has already been counted above.
    if (c.isEmpty()) return;
    const QString key = c.toCaseFolded();
    // insert() would replace the value, so the test is what keeps the first spelling: "Germany"
    // and then "GERMANY" stay one entry, shown as "Germany".
    if (!dx_.contains(key)) dx_.insert(key, c);
    return;
  }
  // The United States and Canada are never DX. One of their contacts without a state is
  // counted under the state or province its SPC names, as the score counts it; else under none.
  if (s.isEmpty()) {
    const QString code = FieldRules::trimmedUpper(oneLine(spc));
    // The SPC is used only if it belongs to the contact's own country: "TX" on a Canadian contact
    // is refused, and the contact then enters no list.
    if (FieldRules::countryOfState(code) == home) s = code;
  }
  if (s.isEmpty()) return;
  if (home == QLatin1String("Canada"))
    canada_.insert(s, s);
  else
    us_.insert(s, s);
}

QList<QPair<QString, qint64>> SummaryTally::bandCounts() const {
  const auto planIndex = [](const QString& band) {
    for (size_t i = 0; i < Globals::BandPlan.size(); ++i)
      if (band.compare(QLatin1String(Globals::BandPlan[i].name), Qt::CaseInsensitive) == 0)
        return int(i);
    // One past the last plan index, so that bands outside the plan sort after those in it.
    return int(Globals::BandPlan.size());
  };
  QList<QPair<QString, qint64>> out;
  for (auto it = bands_.cbegin(); it != bands_.cend(); ++it) out.append({it.key(), it.value()});
  // The map yields its keys in text order, which would put "160M" before "20M" and "20M" before
  // "6M"; the plan's order is restored here. Bands outside the plan share one index, so their
  // names decide.
  std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
    const int ia = planIndex(a.first), ib = planIndex(b.first);
    if (ia != ib) return ia < ib;
    return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
  });
  return out;
}

// values() follows key order, so these lists are sorted and free of duplicates without a further
// step. dx_ sorts by its case-folded key, not by the spelling it shows.
QStringList SummaryTally::usStates() const { return us_.values(); }
QStringList SummaryTally::canadianProvinces() const { return canada_.values(); }
QStringList SummaryTally::dxCountries() const { return dx_.values(); }

QStringList summaryLines(const StationInfo& info, const SummaryTally& tally) {
  QStringList lines = stationLines(info);
  lines << QString() << QStringLiteral("1. Number of QSOs made on each band:") << QString();
  const auto bands = tally.bandCounts();
  for (const auto& [band, count] : bands)
    lines << QStringLiteral("     ") + band + QStringLiteral(" = ") + QString::number(count);
  if (bands.isEmpty()) lines << QStringLiteral("     NONE");
  lines << QString();

  // Each list holds distinct entries, so its size is the total for sections 2 to 4, and the same
  // lists are printed in sections 5 to 7.
  const QStringList us = tally.usStates(), ve = tally.canadianProvinces(), dx = tally.dxCountries();
  lines << QStringLiteral("2. Total number of US States worked = ") + QString::number(us.size())
        << QString()
        << QStringLiteral("3. Total number of VE Provinces worked = ") + QString::number(ve.size())
        << QString()
        << QStringLiteral("4. Total number of DX worked = ") + QString::number(dx.size())
        << QString();
  // Puts a blank after each value, the last one included: "ON" and "QC" give "ON QC ".
  const auto list = [](const QStringList& values) {
    if (values.isEmpty()) return QStringLiteral("NONE");
    QString out;
    for (const QString& v : values) out += Reports::oneLine(v) + u' ';
    return out;
  };
  lines << QStringLiteral("5. US States worked: ") + list(us) << QString()
        << QStringLiteral("6. Canadian Provinces worked: ") + list(ve) << QString()
        << QStringLiteral("7. DX Countries worked: ") + list(dx) << QString()
        << QStringLiteral("8. My gear: ") << QString() << QStringLiteral("9. Soapbox: ")
        << QString();
  return lines;
}

}  // namespace SpecialEvent
