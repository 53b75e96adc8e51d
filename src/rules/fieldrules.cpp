/*
 * Turns what is typed into contact fields into settled text, and shown dates and times into stored
 * digits, with the way back for times. leaveText picks the text rule for a field and keyText goes
 * through it too, while leaveFreq and leaveGrid are called on their own because their callers need
 * an outcome besides the text. Nothing is remembered between calls: results depend on the
 * arguments, the corrected clock and the checks and code lists in Globals. The stored forms expect
 * a shown form, so a field's leave rule has to run before storedDate or storedTime.
 */
#include "rules/fieldrules.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

#include "platform/textforms.h"
#include "rules/rules.h"
#include "settings/globals.h"

namespace FieldRules {

QString trimmed(const QString& text) {
  // A field's text is never null once it has been through a rule: Log_DB tells NULL from "".
  const QString t = text.trimmed();
  return t.isNull() ? QStringLiteral("") : t;
}

QString trimmedUpper(const QString& text) { return trimmed(text).toUpper(); }

bool isMarkupOrLineEnd(QChar c) { return c == u'<' || c == u'\r' || c == u'\n'; }

QString withoutMarkupOrLineEnds(const QString& text) {
  if (std::none_of(text.cbegin(), text.cend(), isMarkupOrLineEnd)) return text;
  QString out;
  out.reserve(text.size());
  for (const QChar c : text)
    if (!isMarkupOrLineEnd(c)) out += c;
  return out;
}

QString nowShortDate() { return TextForms::formatShortDate(Globals::Now().date()); }

QString nowShownTime() { return TextForms::formatShownTime(Globals::Now().time()); }

QString leaveDate(const QString& text) {
  if (text.isEmpty()) return nowShortDate();
  const QDate date = TextForms::parseUserDate(text);
  if (!date.isValid() || date > Globals::Now().date()) return text;
  return TextForms::formatShortDate(date);
}

QString leaveTime(const QString& text) {
  if (text.isEmpty()) return nowShownTime();
  return Globals::FormatTime(trimmedUpper(text));
}

QString leaveTimeEnd(const QString& text) {
  // A null text becomes "" here, since this path bypasses trimmed, which otherwise sees to that.
  if (text.isEmpty()) return text.isNull() ? QStringLiteral("") : text;
  return Globals::FormatTime(trimmedUpper(text));
}

QString typedFreqMHz(const QString& text) {
  double value = TextForms::leadingTypedNumber(text);
  // The limit itself still counts as MHz: "1296" stays 1296, while "14074" becomes 14.074.
  if (value > 1300.0) value /= 1000.0;
  return TextForms::formatPlainNumber(value);
}

FreqEntry leaveFreq(const QString& freqText, const QString& bandText) {
  // Only a truly empty text stops here; blanks alone are read as 0 and go to the band plan check.
  if (freqText.isEmpty()) return {false, freqText, bandText, FreqEntry::Stay};
  const Globals::FreqCheck found = Globals::Valid_Freq(typedFreqMHz(freqText), bandText);
  if (!found.ok) return {false, freqText, found.band, FreqEntry::ToBand};
  return {true, found.freq, found.band, FreqEntry::ToCall};
}

QString leaveBand(const QString& text) {
  QString band = trimmedUpper(text);
  if (band.isEmpty() || band.endsWith(u'M')) return band;
  // "70" is the one number completed with "CM"; "20" becomes "20M".
  return band == QLatin1String("70") ? QStringLiteral("70CM") : band + u'M';
}

QString leavePower(const QString& text, LetterCase letterCase) {
  const QString t = letterCase == LetterCase::Upper ? trimmedUpper(text) : trimmed(text);
  const double value = TextForms::leadingTypedNumber(t);
  // Text without a leading number reads as 0, so without this test a word typed as power would be
  // replaced by "0".
  return value > 0.0 ? TextForms::formatPlainNumber(value) : t;
}

GridEntry leaveGrid(const QString& text) {
  QString grid = trimmed(text);
  if (grid.isEmpty()) return {GridEntry::Empty, grid};
  // Valid_Grid normalises a valid locator in place and leaves any other text as it was.
  const bool valid = Globals::Valid_Grid(grid);
  return {valid ? GridEntry::Valid : GridEntry::Invalid, grid};
}

QString countryOfState(const QString& state) {
  // The size test also keeps out the empty text, which contains() would find in any list; the
  // blank test stops a hit on the end of one code plus its separator.
  if (state.size() != 2 || state.contains(u' ')) return QStringLiteral("");
  // Every code in the lists is followed by a blank, so a two-character hit is a whole code.
  if (Globals::G_US_SPC_Str.contains(state)) return QStringLiteral("United States");
  if (Globals::G_Can_SPC_Str.contains(state)) return QStringLiteral("Canada");
  return QStringLiteral("");
}

QString usOrCanada(const QString& country) {
  QString name;
  name.reserve(country.size());
  for (const QChar c : country)
    if (!c.isSpace() && c != u'.') name += c.toCaseFolded();
  if (name == QLatin1String("unitedstates") || name == QLatin1String("usa") ||
      name == QLatin1String("us") || name == QLatin1String("unitedstatesofamerica"))
    return QStringLiteral("United States");
  if (name == QLatin1String("canada")) return QStringLiteral("Canada");
  return QStringLiteral("");
}

MemberPlace memberPlace(const QString& spc) {
  const QString code = trimmedUpper(spc);
  const QString country = countryOfState(code);
  // The null state tells the form to leave its State alone; an empty code also ends here, with an
  // empty country.
  if (country.isEmpty()) return {QString(), code};
  return {code, country};
}

QString fillCountry(const QString& state, const QString& country) {
  if (!country.isEmpty()) return country;
  return countryOfState(state);
}

QString leaveText(Leave rule, const QString& text) {
  switch (rule) {
    case Leave::Freq: break;
    case Leave::Trim:
    case Leave::Grid: return trimmed(text);
    case Leave::TrimUpper:
    case Leave::Call: return trimmedUpper(text);
    case Leave::Date: return leaveDate(text);
    case Leave::Time: return leaveTime(text);
    case Leave::TimeEnd: return leaveTimeEnd(text);
    case Leave::Band: return leaveBand(text);
    case Leave::Power: return leavePower(text, LetterCase::Upper);
  }
  return text;
}

QString keyText(Leave rule, const QString& text) {
  // Only Power is swapped, so "5W" stays "5W" until the field is left. The other rules run in
  // full: an empty date becomes today's and "20" becomes "20M".
  return leaveText(rule == Leave::Power ? Leave::TrimUpper : rule, text);
}

QString storedDate(const QString& shownDate) {
  const QDate date = TextForms::parseUserDate(shownDate);
  if (!date.isValid()) return QStringLiteral("20010911");
  // Month and day are padded to keep the digits in fixed places: 5 March 2024 gives "20240305".
  return QString::number(date.year()) + TextForms::formatZeroPadded(date.month(), 2) +
         TextForms::formatZeroPadded(date.day(), 2);
}

QString storedTime(const QString& shownTime) {
  // The cut goes by position and skips whatever stands between the pairs: "12:34:56Z" gives
  // "123456", and a shorter "12:34" gives "1234".
  const QString t = shownTime.mid(0, 2) + shownTime.mid(3, 2) + shownTime.mid(6, 2);
  return t.isNull() ? QStringLiteral("") : t;
}

QString shownTimeOfStored(const QString& stored) {
  return stored.mid(0, 2) + u':' + stored.mid(2, 2) + u':' + stored.mid(4, 2) + u'Z';
}

QString memberFlag(const QString& memberNumber) {
  return TextForms::isNumeric(memberNumber) ? QStringLiteral("YES") : QStringLiteral("NO");
}

}  // namespace FieldRules
