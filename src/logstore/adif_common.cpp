#include "logstore/adif_common.h"


#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "logstore/sqlite_util.h"
#include "settings/globals.h"

namespace Adif {

namespace {

// An ADIF number: optional sign, digits with an optional "." and fraction (at least one digit
// in all), optional exponent. "." is the only decimal mark, whatever the user's locale.
bool isAdifNumber(const QByteArray& v) {
  qsizetype i = 0;
  const qsizetype n = v.size();
  if (i < n && (v[i] == '+' || v[i] == '-')) ++i;
  int digits = 0;
  while (i < n && isDigit(v[i])) { ++i; ++digits; }
  if (i < n && v[i] == '.') {
    ++i;
    while (i < n && isDigit(v[i])) { ++i; ++digits; }
  }
  if (digits == 0) return false;
  if (i < n && (v[i] == 'e' || v[i] == 'E')) {
    ++i;
    if (i < n && (v[i] == '+' || v[i] == '-')) ++i;
    int exponent = 0;
    while (i < n && isDigit(v[i])) { ++i; ++exponent; }
    if (exponent == 0) return false;
  }
  return i == n;
}

enum class Kind { AsStored, Freq, QslYes, State };

struct Written {
  const char* opening;  // "<BAND:"
  const char* column;   // "Log_BAND"
  bool optional;
  Kind kind;
};

constexpr std::array<Written, F_COUNT> kFields = {{
    {"<BAND:", "Log_BAND", false, Kind::AsStored},
    {"<CALL:", "Log_CALL", false, Kind::AsStored},
    {"<COMMENT:", "Log_COMMENT", false, Kind::AsStored},
    {"<CONTEST_ID:", "Log_CONTEST_ID", false, Kind::AsStored},
    {"<COUNTRY:", "Log_COUNTRY", false, Kind::AsStored},
    {"<FREQ:", "Log_FREQ", false, Kind::Freq},
    {"<GRIDSQUARE:", "Log_GRIDSQUARE", false, Kind::AsStored},
    {"<MODE:", "Log_MODE", false, Kind::AsStored},
    {"<NAME:", "Log_NAME", false, Kind::AsStored},
    {"<OPERATOR:", "Log_OPERATOR", true, Kind::AsStored},
    {"<QSL_RCVD:", "Log_QSL_RCVD", true, Kind::QslYes},
    {"<QSL_SENT:", "Log_QSL_SENT", true, Kind::QslYes},
    {"<QSO_DATE:", "Log_QSO_DATE", false, Kind::AsStored},
    {"<QTH:", "Log_QTH", false, Kind::AsStored},
    {"<RST_RCVD:", "Log_RST_RCVD", false, Kind::AsStored},
    {"<RST_SENT:", "Log_RST_SENT", false, Kind::AsStored},
    {"<RX_PWR:", "Log_RX_PWR", false, Kind::AsStored},
    {"<ZORVA:", "Log_ZORVA", false, Kind::AsStored},
    {"<STATE:", "Log_STATE", false, Kind::State},
    {"<STATION_CALLSIGN:", "Log_STATION_CALLSIGN", true, Kind::AsStored},
    {"<TIME_OFF:", "Log_TIME_OFF", true, Kind::AsStored},
    {"<TIME_ON:", "Log_TIME_ON", false, Kind::AsStored},
    {"<TX_PWR:", "Log_TX_PWR", false, Kind::AsStored},
}};

// The length of each field's "<TAG:".
constexpr std::array<qsizetype, F_COUNT> kOpeningSizes = [] {
  std::array<qsizetype, F_COUNT> sizes{};
  for (std::size_t f = 0; f < kFields.size(); ++f)
    sizes[f] = qsizetype(std::char_traits<char>::length(kFields[f].opening));
  return sizes;
}();

// Whether a value of each field can hold "<" or a line end: all but the calls, dates, times,
// numbers, bands and modes.
constexpr std::array<bool, F_COUNT> kHoldsMarkup = [] {
  std::array<bool, F_COUNT> holds{};
  holds.fill(true);
  for (Field f : {F_CALL, F_OPERATOR, F_STATION_CALLSIGN, F_QSO_DATE, F_TIME_ON, F_TIME_OFF,
                  F_FREQ, F_ZORVA, F_BAND, F_MODE})
    holds[std::size_t(f)] = false;
  return holds;
}();

// The zeros that pad a frequency written plainly (a few whole digits and up to six decimals,
// "14.0456") to the six decimals the program writes, or -1 for any other text.
int plainFreqZeros(const char* v, qsizetype n) {
  // At most eight whole digits (no leading zero but a lone one) and one to six decimals: far
  // within the digits a double keeps, so the text padded with zeros is what formatting the
  // number would give.
  const char* dot = static_cast<const char*>(std::memchr(v, '.', std::size_t(n)));
  if (!dot) return -1;
  const qsizetype point = dot - v;
  const qsizetype decimals = n - point - 1;
  if (point < 1 || point > 8 || decimals < 1 || decimals > 6) return -1;
  if (v[0] == '0' && point > 1) return -1;
  for (qsizetype i = 0; i < n; ++i)
    if (i != point && !isDigit(v[i])) return -1;
  return int(6 - decimals);
}

}  // namespace

bool equalsIgnoringCase(const char* p, qsizetype n, const char* word) {
  const qsizetype len = qsizetype(std::strlen(word));
  if (n != len) return false;
  for (qsizetype i = 0; i < n; ++i)
    if (upperAscii(p[i]) != upperAscii(word[i])) return false;
  return true;
}

StrictTag readStrictTag(const char* data, qsizetype size, qsizetype at) {
  constexpr qsizetype kLongestName = 128, kLongestNumber = 18, kLongestType = 16;
  const auto isNameChar = [](char c) { return isLetter(c) || isDigit(c) || c == '_'; };
  StrictTag tag;
  qsizetype i = at + 1;
  while (i < size && i - at <= kLongestName && isNameChar(data[i])) ++i;
  const qsizetype nameEnd = i;
  if (i > at + 1 && i - at <= kLongestName && i < size) {
    if (data[i] == '>') {
      const qsizetype n = i - at - 1;
      if (equalsIgnoringCase(data + at + 1, n, "EOR")) tag.kind = StrictTag::Eor;
      else if (equalsIgnoringCase(data + at + 1, n, "EOH")) tag.kind = StrictTag::Eoh;
      tag.after = i + 1;
    } else if (data[i] == ':') {
      const qsizetype digits = ++i;
      qint64 length = 0;
      while (i < size && i - digits < kLongestNumber && isDigit(data[i]))
        length = length * 10 + (data[i++] - '0');
      bool ok = i > digits && i < size;
      if (ok && data[i] == ':') {
        const qsizetype type = ++i;
        while (i < size && i - type < kLongestType && isLetter(data[i])) ++i;
        ok = i > type && i < size;
      }
      if (ok && data[i] == '>') {
        tag.kind = StrictTag::Field;
        tag.nameBegin = at + 1;
        tag.nameEnd = nameEnd;
        tag.length = length;
        tag.after = i + 1;
      }
    }
  }
  tag.looked = std::min(i + 1, size) - at;
  return tag;
}

int fieldOf(const char* p, qsizetype n) {
  constexpr qsizetype kLongest = 16;  // "STATION_CALLSIGN"
  if (n <= 0 || n > kLongest) return -1;
  // No two of the names share their length and their first and last letters: a name is looked
  // up by them at once, then compared whole.
  const auto letter = [](char c) {
    const char upper = upperAscii(c);
    return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
  };
  const auto keyOf = [](qsizetype length, int first, int last) {
    return (std::size_t(length) * 26 + std::size_t(first)) * 26 + std::size_t(last);
  };
  static const std::array<qint8, (kLongest + 1) * 26 * 26> byKey = [&] {
    std::array<qint8, (kLongest + 1) * 26 * 26> fields;
    fields.fill(-1);
    for (int f = 0; f < F_COUNT; ++f) {
      const char* name = fieldName(f);
      const qsizetype length = qsizetype(std::strlen(name));
      fields[keyOf(length, letter(name[0]), letter(name[length - 1]))] = qint8(f);
    }
    return fields;
  }();
  const int first = letter(p[0]), last = letter(p[n - 1]);
  if (first < 0 || last < 0) return -1;
  const int field = byKey[keyOf(n, first, last)];
  if (field < 0) return -1;
  const char* name = fieldName(field);
  for (qsizetype i = 1; i + 1 < n; ++i)
    if (upperAscii(p[i]) != name[i]) return -1;
  return field;
}

const char* fieldName(int field) {
  static const std::array<const char*, F_COUNT> names = [] {
    std::array<const char*, F_COUNT> n{};
    // "<BAND:" without its "<" and ":", kept once for the whole program.
    static std::array<QByteArray, F_COUNT> kept;
    for (std::size_t f = 0; f < kFields.size(); ++f) {
      const char* opening = kFields[f].opening;
      kept[f] = QByteArray(opening + 1, qsizetype(std::strlen(opening)) - 2);
      n[f] = kept[f].constData();
    }
    return n;
  }();
  return names[std::size_t(field)];
}

bool holdsMarkup(int field) { return kHoldsMarkup[std::size_t(field)]; }

bool hasMarkupOrLineEnd(const char* p, qsizetype n) {
  const char* b = p;
  const char* e = p + n;
  while (b < e && isSpace(*b)) ++b;
  while (e > b && isSpace(e[-1])) --e;
  for (; b < e; ++b)
    if (*b == '<' || *b == '\n' || *b == '\r') return true;
  return false;
}

QByteArray withoutMarkup(const QByteArray& value) {
  if (!hasMarkupOrLineEnd(value.constData(), value.size())) return value;
  QByteArray kept;
  kept.reserve(value.size());
  for (char c : value)
    if (c != '<' && c != '\n' && c != '\r') kept.append(c);
  return kept;
}

QList<int> wholeFieldsRead(const QByteArray& value) {
  QList<int> fields;
  const char* data = value.constData();
  const qsizetype size = value.size();
  for (qsizetype at = value.indexOf('<'); at >= 0; at = value.indexOf('<', at + 1)) {
    const StrictTag tag = readStrictTag(data, size, at);
    if (tag.kind != StrictTag::Field || tag.length > size - tag.after) continue;
    const int field = fieldOf(data + tag.nameBegin, tag.nameEnd - tag.nameBegin);
    if (field < 0) continue;
    qsizetype p = tag.after + qsizetype(tag.length);
    while (p < size && isSpace(data[p])) ++p;
    if (p < size && (data[p] != '<' || readStrictTag(data, size, p).kind == StrictTag::None))
      continue;
    if (!fields.contains(field)) fields << field;
  }
  return fields;
}

qint64 charCount(const QByteArray& utf8) {
  qint64 n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

bool isNumber(const QByteArray& v) {
  double ignored;
  return readNumber(v, &ignored);
}

bool readNumber(const QByteArray& v, double* value) {
  if (!isAdifNumber(v)) return false;
  // QByteArray reads numbers as C does, with "." in every locale, and makes no text on the way
  // (the reader and the writer read a number on every contact).
  bool ok = false;
  *value = v.toDouble(&ok);
  return ok && std::isfinite(*value);
}

bool plainFreq(const QByteArray& v, QByteArray* written) {
  const int zeros = plainFreqZeros(v.constData(), v.size());
  if (zeros < 0) return false;
  *written = v;
  written->append(zeros, '0');
  return true;
}

QByteArray formatFreq(const QByteArray& stored) {
  QByteArray written;
  if (plainFreq(stored, &written)) return written;
  double mhz = 0;
  if (!readNumber(stored.trimmed(), &mhz)) return stored;
  const double hz = mhz * 1000000.0;
  if (!std::isfinite(hz) || std::fabs(hz) >= 9.0e18) return stored;
  const qint64 rounded = std::llround(hz);
  QByteArray digits = QByteArray::number(rounded < 0 ? -rounded : rounded);
  while (digits.size() < 7) digits.prepend('0');
  digits.insert(digits.size() - 6, '.');
  if (rounded < 0) digits.prepend('-');
  return digits;
}

QByteArray header(const QString& firstLine, qint64 recordCount, const QString& nativePath,
                  const QDateTime& now) {
  using namespace Globals;
  QString h;
  h += firstLine + u'\n';
  h += QStringLiteral("Version: ") + G_Version + u'\n';
  h += QStringLiteral("Compiler: ") + G_Compiler_Version + u'\n';
  h += QStringLiteral("Build: ") + G_Build_Date + u'\n';
  h += u'\n';
  h += QStringLiteral("Callsign: ") + G_My_Callsign + u'\n';
  h += QStringLiteral("ZORVA Nr.: ") + G_My_ZORVA_Nr + u'\n';
  h += QStringLiteral("Log Created: ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
       QStringLiteral("Z\n");
  h += QStringLiteral("Record Count: ") + QString::number(recordCount) + u'\n';
  h += QStringLiteral("Log Filename: ") + nativePath + u'\n';
  h += u'\n';
  // The header is free text that readers skip up to the first "<EOH>": a "<" or ">" in a value
  // (a file's name, a callsign) could close it early and turn the rest into records. They are
  // written as the angle quotation marks they look like.
  h.replace(u'<', u'\u2039').replace(u'>', u'\u203A');
  h += QStringLiteral("<EOH>\n");
  h += u'\n';
  return h.toUtf8();
}

bool BlockWriter::resolve(const LogStoreSql::Statement& st, QString* missing) {
  for (std::size_t f = 0; f < kFields.size(); ++f) {
    columns_[f] = -1;
    for (int c = 0; c < st.columnCount(); ++c) {
      if (st.columnName(c).compare(kFields[f].column, Qt::CaseInsensitive) == 0) {
        columns_[f] = c;
        break;
      }
    }
    if (columns_[f] < 0 && !kFields[f].optional) {
      if (missing) *missing = QString::fromLatin1(kFields[f].column);
      return false;
    }
  }
  return true;
}

namespace {

// Writes `n` in decimal before `end`; the first digit's place.
char* decimalBefore(char* end, qint64 n) {
  do {
    *--end = char('0' + n % 10);
    n /= 10;
  } while (n > 0);
  return end;
}

// Writes "<TAG:" + length + ">" at `p`, which has room for it; the place after it.
char* putOpening(char* p, const char* opening, qsizetype openingSize, qsizetype length) {
  std::memcpy(p, opening, std::size_t(openingSize));
  p += openingSize;
  char digits[24];
  char* const end = digits + sizeof digits;
  const char* first = decimalBefore(end, length);
  std::memcpy(p, first, std::size_t(end - first));
  p += end - first;
  *p++ = '>';
  return p;
}

// Writes the field of `value` at `p`: its opening, declaring the value's UTF-8 bytes as other
// loggers count them, the value and LF. The place after it.
char* putField(char* p, const char* opening, qsizetype openingSize, const char* value,
               qsizetype size) {
  p = putOpening(p, opening, openingSize, size);
  std::memcpy(p, value, std::size_t(size));
  p += size;
  *p++ = '\n';
  return p;
}

// The same for a frequency written plainly, padded with `zeros`.
char* putFreq(char* p, const char* opening, qsizetype openingSize, const char* value,
              qsizetype size, int zeros) {
  p = putOpening(p, opening, openingSize, size + zeros);
  std::memcpy(p, value, std::size_t(size));
  std::memset(p + size, '0', std::size_t(zeros));
  p += size + zeros;
  *p++ = '\n';
  return p;
}

// Whether the `n` bytes at `p` hold a "<", CR or LF anywhere (hasMarkupOrLineEnd looks only
// between the blanks at either end, and only where this finds one).
bool anyMarkupOrLineEnd(const char* p, qsizetype n) {
  bool any = false;
  for (qsizetype i = 0; i < n; ++i) any |= p[i] == '<' || p[i] == '\n' || p[i] == '\r';
  return any;
}

}  // namespace

void BlockWriter::append(const LogStoreSql::Statement& st, QByteArray& out) const {
  sqlite3_stmt* const row = st.get();
  // The longest a field's "<TAG:" + length + ">" + LF can be beside its value, and the longest a
  // written frequency can be beside the stored one.
  constexpr qsizetype kBeside = 48, kLongestFreq = 32;
  // The row's values as the database holds them, valid until the next step.
  std::array<const char*, kFields.size()> data{};
  std::array<qsizetype, kFields.size()> sizes{};
  qsizetype room = 0;
  for (std::size_t f = 0; f < kFields.size(); ++f) {
    if (columns_[f] < 0) continue;
    data[f] = reinterpret_cast<const char*>(sqlite3_column_text(row, columns_[f]));
    sizes[f] = data[f] ? sqlite3_column_bytes(row, columns_[f]) : 0;
    room += kBeside + sizes[f];
  }
  room += kLongestFreq;

  // The fields are written straight into the buffer's room, made once for the whole block.
  const qsizetype at = out.size();
  out.resize(at + room);
  char* const begin = out.data() + at;
  char* p = begin;
  std::array<bool, kFields.size()> written{};
  std::array<int, kFields.size()> withMarkup{};  // the fields written whose values hold a "<"
  int markedCount = 0;
  QByteArray cleaned;  // a call, date, time, number, band or mode written without what it held
  for (std::size_t f = 0; f < kFields.size(); ++f) {
    const char* value = data[f];
    qsizetype size = sizes[f];
    if (size == 0) continue;
    const bool markup = kHoldsMarkup[f];
    // A call, a date, a time, a number, a band or a mode is read without "<" and line ends:
    // it is written so.
    if (!markup && anyMarkupOrLineEnd(value, size) && hasMarkupOrLineEnd(value, size)) {
      cleaned = withoutMarkup(QByteArray::fromRawData(value, size));
      value = cleaned.constData();
      size = cleaned.size();
      if (size == 0) continue;
    }
    const Written& field = kFields[f];
    switch (field.kind) {
      case Kind::AsStored:
        break;
      case Kind::Freq: {
        // The plain form the program writes is padded where it stands; any other is formatted.
        const int zeros = plainFreqZeros(value, size);
        if (zeros >= 0) {
          p = putFreq(p, field.opening, kOpeningSizes[f], value, size, zeros);
        } else {
          const QByteArray freq = formatFreq(QByteArray::fromRawData(value, size));
          p = putField(p, field.opening, kOpeningSizes[f], freq.constData(), freq.size());
        }
        written[f] = true;
        continue;
      }
      case Kind::QslYes:
        if (size == 1 && (*value == 'Y' || *value == 'y')) {
          p = putField(p, field.opening, kOpeningSizes[f], "Y", 1);
          written[f] = true;
        }
        continue;
      case Kind::State:
        if (equalsIgnoringCase(value, size, "DX")) continue;
        break;
    }
    p = putField(p, field.opening, kOpeningSizes[f], value, size);
    written[f] = true;
    // Only a field that can hold "<" still holds one here.
    if (markup && std::memchr(value, '<', std::size_t(size))) withMarkup[markedCount++] = int(f);
  }
  out.resize(at + (p - begin));

  // A value holding a whole field of a name the reader reads, which its record does not give,
  // would be read as ending before that field. The record then gives the field empty, which
  // reads as no value, so that the value reads back as it is.
  QList<int> notGiven;
  for (int m = 0; m < markedCount; ++m)
    for (int field : wholeFieldsRead(st.columnUtf8(columns_[std::size_t(withMarkup[m])])))
      if (!written[std::size_t(field)] && !notGiven.contains(field)) notGiven << field;
  for (int field : notGiven) {
    out.append(kFields[std::size_t(field)].opening);
    out.append("0>\n");
    written[std::size_t(field)] = true;
  }
  // A record without a field is no contact to the reader: a row with nothing to write gives
  // the fields it holds empty (the call when there are none), so that it reads back as a
  // contact.
  if (std::find(written.begin(), written.end(), true) == written.end()) {
    bool any = false;
    for (std::size_t f = 0; f < kFields.size(); ++f) {
      if (columns_[f] < 0 || st.isNull(columns_[f]) || !st.columnUtf8(columns_[f]).isEmpty())
        continue;
      out.append(kFields[f].opening);
      out.append("0>\n");
      any = true;
    }
    if (!any) out.append("<CALL:0>\n");
  }
  out.append("<EOR>\n\n");
}

}  // namespace Adif
