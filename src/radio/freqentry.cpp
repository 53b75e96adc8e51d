#include "radio/freqentry.h"

#include <algorithm>

#include "platform/textforms.h"

namespace Globals {

namespace {

// A non-negative decimal number held exactly: its whole part and the digits after the point
// (no trailing zeros).
struct Decimal {
  qint64 whole = 0;
  QString fraction;
  bool isZero() const { return whole == 0 && fraction.isEmpty(); }
};

// The exponent after "e", saturated far beyond anything that can still be a frequency.
qint64 readExponent(const QString& text) {
  qint64 value = 0;
  int i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  for (; i < text.size(); ++i) value = std::min<qint64>(value * 10 + (text[i].unicode() - '0'), 100000);
  return negative ? -value : value;
}

// Spells out a text that TextForms::isNumeric accepted. False for a negative number and for a
// number too large or too small to be any frequency (which the caller rejects anyway).
bool readDecimal(const QString& numeric, Decimal& out) {
  QString t = numeric.trimmed();
  bool negative = false;
  if (t.startsWith(u'+') || t.startsWith(u'-')) {
    negative = t[0] == u'-';
    t.remove(0, 1);
  }
  qint64 exponent = 0;
  const qsizetype e = t.indexOf(u'e', 0, Qt::CaseInsensitive);
  if (e >= 0) {
    exponent = readExponent(t.mid(e + 1));
    t.truncate(e);
  }
  // Whatever is not a digit is the decimal mark ("." or the user's).
  qsizetype mark = 0;
  while (mark < t.size() && t[mark] >= u'0' && t[mark] <= u'9') ++mark;
  QString digits = t.left(mark) + t.mid(mark + 1);
  qint64 point = mark + exponent;  // the decimal point stands before digits[point]
  while (!digits.isEmpty() && digits.front() == u'0') {
    digits.remove(0, 1);
    --point;
  }
  while (!digits.isEmpty() && digits.back() == u'0') digits.chop(1);
  if (digits.isEmpty()) {
    out = {};
    return true;  // zero, whatever its sign
  }
  if (negative) return false;
  // Nine whole digits reach 999,999,999, beyond the largest frequency; fewer than a millionth
  // of a hertz below the point is far below the smallest.
  if (point > 9 || point < -20) return false;
  if (point <= 0) {
    out.whole = 0;
    out.fraction = QString(-point, u'0') + digits;
  } else {
    const QString whole = digits.left(point).leftJustified(int(point), u'0');
    out.whole = whole.toLongLong();
    out.fraction = digits.mid(point);
  }
  return true;
}

// v <= limit for a whole-number limit.
bool atMost(const Decimal& v, qint64 limit) {
  return v.whole < limit || (v.whole == limit && v.fraction.isEmpty());
}

// v times 10^places, digits below one cut.
qint64 scaled(const Decimal& v, int places) {
  qint64 factor = 1;
  for (int i = 0; i < places; ++i) factor *= 10;
  const QString kept = v.fraction.left(places).leftJustified(places, u'0');
  return v.whole * factor + (places > 0 ? kept.toLongLong() : 0);
}

}  // namespace

FrequencyEntry ReadFrequencyEntry(const QString& text) {
  FrequencyEntry entry;
  // As everywhere a frequency is typed, a text without "." may use "," as its decimal mark.
  const QString typed = TextForms::typedDecimalPoint(text);
  Decimal v;
  if (!TextForms::isNumeric(typed) || !readDecimal(typed, v) || v.isZero()) return entry;

  const bool atLeastHalf = v.whole >= 1 || v.fraction.front() >= u'5';
  if (atLeastHalf && atMost(v, 500))
    entry.hertz = scaled(v, 6);  // MHz
  else if (v.whole >= 500 && atMost(v, 500000))
    entry.hertz = scaled(v, 3);  // kHz
  else if (v.whole >= 500000 && atMost(v, 500000000))
    entry.hertz = scaled(v, 0);  // Hz
  else
    return entry;

  entry.accepted = true;
  const qint64 whole = entry.hertz / 1000000;
  entry.shown = (whole ? QString::number(whole) : QString()) + u'.' +
                QString::number(entry.hertz % 1000000).rightJustified(6, u'0');
  return entry;
}

}  // namespace Globals
