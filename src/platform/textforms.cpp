/*
 * Turns text into numbers and dates and back, partly in fixed forms with "." as the decimal point
 * and partly in the forms of the user's default QLocale. Lenient reading runs from
 * leadingTypedNumber through typedDecimalPoint to leadingNumber, which measures the usable prefix
 * with numberLength before converting it; leadingInteger then cuts the result with
 * truncateToInteger. localeNumber and isNumeric judge the whole trimmed text instead. The
 * functions keep no state of their own, so they can be called in any order.
 */
#include "platform/textforms.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace TextForms {

namespace {

// Length of the number at the start of `s` from `pos` ("." as the decimal point), 0 when none.
int numberLength(const QString& s, int pos) {
  const int start = pos;
  const int n = s.size();
  if (pos < n && (s[pos] == u'+' || s[pos] == u'-')) ++pos;
  int digits = 0;
  // isDigit() also accepts digits of other scripts; the limit of 128 keeps to ASCII.
  while (pos < n && s[pos].isDigit() && s[pos].unicode() < 128) { ++pos; ++digits; }
  if (pos < n && s[pos] == u'.') {
    int p = pos + 1, frac = 0;
    while (p < n && s[p].unicode() < 128 && s[p].isDigit()) { ++p; ++frac; }
    // A point needs a digit on at least one side: "5." and ".5" both have length 2, while "."
    // alone has length 0.
    if (digits + frac > 0) { pos = p; digits += frac; }
  }
  if (digits == 0) return 0;
  if (pos < n && (s[pos] == u'e' || s[pos] == u'E')) {
    // The exponent is tried with its own index, so an "e" without digits stays outside the number:
    // "12em" has length 2.
    int p = pos + 1;
    if (p < n && (s[p] == u'+' || s[p] == u'-')) ++p;
    int exp = 0;
    while (p < n && s[p].unicode() < 128 && s[p].isDigit()) { ++p; ++exp; }
    if (exp > 0) pos = p;
  }
  return pos - start;
}

double finiteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace

double leadingNumber(const QString& text) {
  int pos = 0;
  while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t')) ++pos;
  const int len = numberLength(text, pos);
  if (len == 0) return 0.0;
  bool ok = false;
  const double v = QLocale::c().toDouble(QStringView(text).mid(pos, len), &ok);
  // An overflowing text such as "1e999" ends as 0, whether the conversion reports failure or gives
  // infinity.
  return ok ? finiteOrZero(v) : 0.0;
}

qint64 truncateToInteger(double value) {
  // NaN must be caught here, because it would pass both range comparisons below.
  if (!std::isfinite(value)) return 0;
  // Just under 2^63 (about 9.223e18): casting a double outside the range of qint64 is undefined.
  constexpr double limit = 9.2e18;
  if (value >= limit || value <= -limit) return 0;
  return static_cast<qint64>(std::trunc(value));
}

qint64 leadingInteger(const QString& text) { return truncateToInteger(leadingNumber(text)); }

QString typedDecimalPoint(const QString& text) {
  if (text.contains(u'.') || !text.contains(u',')) return text;
  QString dotted = text;
  // Later commas stay, so "1,234,5" becomes "1.234,5", which leadingNumber reads as 1.234.
  dotted[dotted.indexOf(u',')] = u'.';
  return dotted;
}

double leadingTypedNumber(const QString& text) { return leadingNumber(typedDecimalPoint(text)); }

QString formatPlainNumber(double value) {
  value = finiteOrZero(value);
  // Also true for negative zero, which would otherwise be written with a minus sign.
  if (value == 0.0) return QStringLiteral("0");
  const double magnitude = std::fabs(value);
  // Written out in full between a millionth and a thousand million million; beyond that the
  // digits would run on without meaning.
  const char format = magnitude >= 1e-6 && magnitude < 1e15 ? 'f' : 'g';
  return QString::number(value, format, QLocale::FloatingPointShortest);
}

double localeNumber(const QString& text, bool* ok) {
  const QString t = text.trimmed();
  bool good = false;
  double v = 0.0;
  if (!t.isEmpty()) {
    QLocale user;
    // With group separators refused, "1,234" in an English locale fails both readings below and
    // reaches the comma fallback as 1.234, not 1234.
    user.setNumberOptions(QLocale::RejectGroupSeparator);
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    v = user.toDouble(t, &good);
    if (!good) v = c.toDouble(t, &good);
    if (!good && t.count(u',') == 1 && !t.contains(u'.')) {
      QString dotted = t;
      dotted.replace(u',', u'.');
      v = c.toDouble(dotted, &good);
    }
    if (good && !std::isfinite(v)) good = false;
  }
  if (ok) *ok = good;
  return good ? v : 0.0;
}

bool isNumeric(const QString& text) {
  // One whole number: a sign, digits with "." or the locale's decimal mark, an exponent. Read by
  // hand rather than by a pattern: member numbers are tested for every row of a log.
  const QString t = text.trimmed();
  const QString mark = QLocale().decimalPoint();
  const qsizetype n = t.size();
  qsizetype i = 0;
  auto sign = [&] {
    if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
  };
  auto digits = [&] {
    const qsizetype from = i;
    while (i < n && t[i] >= u'0' && t[i] <= u'9') ++i;
    return i - from;
  };
  auto decimalMark = [&] {
    if (i < n && t[i] == u'.') {
      ++i;
      return true;
    }
    // The locale's mark is a string, so it is matched and skipped by its full length.
    if (!mark.isEmpty() && QStringView(t).sliced(i).startsWith(mark)) {
      i += mark.size();
      return true;
    }
    return false;
  };
  sign();
  const qsizetype whole = digits();
  const qsizetype fraction = decimalMark() ? digits() : 0;
  if (whole == 0 && fraction == 0) return false;
  if (i < n && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    sign();
    // Stricter than numberLength: "5e" is rejected here, not read as 5.
    if (digits() == 0) return false;
  }
  return i == n;
}

QString formatFreq(double mhz) {
  return QString::number(finiteOrZero(mhz), 'f', 6);
}

QString formatCount(qint64 value) {
  if (value == 0) return {};
  return QLocale().toString(value);
}

QString formatZeroPadded(qint64 value, int digits) {
  // The sign is added after padding and is not counted in `digits`: -7 with 3 digits gives "-007".
  const QString body = QString::number(value < 0 ? -value : value).rightJustified(digits, u'0');
  return value < 0 ? u'-' + body : body;
}

QString formatSignedOneDecimal(double value) {
  value = finiteOrZero(value);
  QString s = QString::number(value, 'f', 1);
  // A small negative value such as -0.04 rounds to "-0.0" and is shown as "+0.0".
  if (s == QLatin1String("-0.0")) s = QStringLiteral("0.0");
  return s.startsWith(u'-') ? s : u'+' + s;
}

QString formatShownTime(const QTime& time) {
  return time.toString(QStringLiteral("HH:mm:ss")) + u'Z';
}

QString formatAbbreviatedDate(const QDate& date) {
  QString format = QLocale().dateFormat(QLocale::LongFormat);
  format.replace(QStringLiteral("dddd"), QStringLiteral("ddd"));
  format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
  return QLocale().toString(date, format);
}

QString formatLongTime(const QTime& time) {
  // The zone name is the format's unquoted "t"; text in single quotes is literal.
  const QString format = QLocale().timeFormat(QLocale::LongFormat);
  QString kept;
  bool quoted = false;
  for (const QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    else if (!quoted && c == u't') continue;
    // The quotes are kept too, so toString still sees the quoted text as literal.
    kept += c;
  }
  // Dropping the zone can leave a blank at the end: "h:mm:ss AP t" becomes "h:mm:ss AP ".
  return QLocale().toString(time, kept.trimmed());
}

QString shortDateFormat() {
  QString f = QLocale().dateFormat(QLocale::ShortFormat);
  // Without the test, both halves of an existing "yyyy" would be doubled, giving eight letters.
  if (!f.contains(QLatin1String("yyyy"))) f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return f;
}

QString formatShortDate(const QDate& date) {
  return QLocale().toString(date, shortDateFormat());
}

QDate parseUserDate(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  const QLocale loc;
  // Short form with a four-digit year; a typed two-digit year is read as 20xx.
  const QString shortWide = shortDateFormat();
  QString shortNarrow = shortWide;
  shortNarrow.replace(QLatin1String("yyyy"), QLatin1String("yy"));
  // Qt reads "yy" as 19xx; a logged date is never a century old, so a two-digit year is 20xx.
  QDate d = loc.toDate(t, shortNarrow);
  // "26" read as 1926 becomes 2026; a year already in the 2000s is left alone.
  if (d.isValid()) return d.year() < 2000 ? d.addYears(100) : d;
  d = loc.toDate(t, shortWide);
  if (d.isValid()) return d;
  for (const QString& f : {loc.dateFormat(QLocale::LongFormat), loc.dateFormat(QLocale::NarrowFormat)}) {
    d = loc.toDate(t, f);
    if (d.isValid()) return d;
  }
  // The fixed forms come last, so a text that also fits one of the user's own forms is read that
  // way.
  for (const char* f : {"yyyy-MM-dd", "yyyyMMdd", "yyyy/MM/dd", "MMM d yyyy", "MMM d, yyyy", "d MMM yyyy"}) {
    d = QDate::fromString(t, QLatin1String(f));
    if (d.isValid()) return d;
  }
  return {};
}

}  // namespace TextForms
