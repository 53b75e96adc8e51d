#include "logstore/adifreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "logstore/adif_common.h"
#include "logstore/backup.h"
#include "logstore/knownlogfile.h"
#include "logstore/logannouncer.h"
#include "logstore/logdb.h"
#include "logstore/logsource.h"
#include "logstore/logwindow.h"
#include "logstore/sqlite_util.h"
#include "platform/desktop.h"
#include "platform/ownfile.h"
#include "platform/wholefile.h"
#include "platform/textforms.h"
#include "rules/rules.h"
#include "settings/globals.h"

namespace Globals {

namespace {

// Log_DB column numbers (see LogDbColumns).
enum Column {
  C_KEY, C_BAND, C_CALL, C_COMMENT, C_CONTEST_ID, C_COUNTRY, C_FREQ, C_GRIDSQUARE, C_MODE,
  C_NAME, C_OPERATOR, C_QSL_RCVD, C_QSL_SENT, C_QSO_DATE, C_QTH, C_RST_RCVD, C_RST_SENT,
  C_RX_PWR, C_ZORVA, C_SPC, C_STATION_CALLSIGN, C_STATE, C_TIME_OFF, C_TIME_ON, C_TX_PWR,
  C_MBR_QSO, C_COUNT
};

// The tags the reader knows, in the order their rules are applied.
enum Tag {
  T_BAND, T_CALL, T_COMMENT, T_CONTEST_ID, T_COUNTRY, T_FREQ, T_GRIDSQUARE, T_MODE, T_NAME,
  T_OPERATOR, T_QSL_RCVD, T_QSL_SENT, T_QSO_DATE, T_QTH, T_RST_RCVD, T_RST_SENT, T_RX_PWR,
  T_ZORVA, T_STATE, T_STATION_CALLSIGN, T_TIME_OFF, T_TIME_ON, T_TX_PWR, T_COUNT
};

struct TagName {
  const char* name;
  int length;
};

constexpr TagName kTags[T_COUNT] = {
    {"BAND", 4},      {"CALL", 4},     {"COMMENT", 7},  {"CONTEST_ID", 10}, {"COUNTRY", 7},
    {"FREQ", 4},      {"GRIDSQUARE", 10}, {"MODE", 4},  {"NAME", 4},        {"OPERATOR", 8},
    {"QSL_RCVD", 8},  {"QSL_SENT", 8}, {"QSO_DATE", 8}, {"QTH", 3},         {"RST_RCVD", 8},
    {"RST_SENT", 8},  {"RX_PWR", 6},   {"ZORVA", 5},    {"STATE", 5},       {"STATION_CALLSIGN", 16},
    {"TIME_OFF", 8},  {"TIME_ON", 7},  {"TX_PWR", 6}};

constexpr int kLongestTag = 16;

const QString kOpenFailed = QStringLiteral("Globals.LoadLogFile: ADIF log file failed to open !!!");
const QString kNoEoh =
    QStringLiteral("LoadLogFile: Invalid ADIF File format - No End-of-Header <EOH> Tag found");
const QString kNotText = QStringLiteral(
    "LoadLogFile: Invalid ADIF File format - The file is not in a text encoding ZORVA Tallyrun "
    "reads (UTF-8 or Latin-1)");
const QString kDbError = QStringLiteral("LoadLogFile: Log DB Error: ");

using Adif::equalsIgnoringCase;
using Adif::isDigit;
using Adif::isLetter;
using Adif::isSpace;
using Adif::upperAscii;

// A character of a field's name as ADIF writes them: "APP_LoTW_OWNCALL", "USERDEF1".
bool isNameChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int lookupTag(const char* p, qsizetype n) {
  if (n <= 0 || n > kLongestTag) return -1;
  char up[kLongestTag];
  for (qsizetype i = 0; i < n; ++i) up[i] = upperAscii(p[i]);
  for (int t = 0; t < T_COUNT; ++t)
    if (kTags[t].length == n && std::memcmp(kTags[t].name, up, std::size_t(n)) == 0) return t;
  return -1;
}

bool isAscii(const QByteArray& v) {
  for (char c : v)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Upper-cases letters in every alphabet.
QByteArray upperText(const QByteArray& v) {
  if (isAscii(v)) return v.toUpper();
  return QString::fromUtf8(v).toUpper().toUtf8();
}

// Upper-cases ASCII letters only, as SQLite's UPPER does.
QByteArray upperSql(const QByteArray& v) {
  QByteArray r(v);
  for (char& c : r) c = upperAscii(c);
  return r;
}

// Digits without a leading zero (or "0" alone): a number already in its shortest form.
bool isPlainWholeNumber(const QByteArray& v) {
  if (v.isEmpty() || v.size() > 15 || (v[0] == '0' && v.size() > 1)) return false;
  for (char c : v)
    if (!isDigit(c)) return false;
  return true;
}

// Whether the text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(const char* p, qsizetype n) {
  const auto* s = reinterpret_cast<const unsigned char*>(p);
  qsizetype i = 0;
  while (i < n) {
    // Plain ASCII goes eight bytes at a time.
    if (i + 8 <= n) {
      quint64 word;
      std::memcpy(&word, s + i, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra;
    quint32 cp;
    if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07; }
    else return false;
    if (i + extra >= n) return false;
    for (int k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += extra + 1;
  }
  return true;
}

// A member number read from a file is numeric when it is an ADIF number ("." as the decimal
// mark), in every locale alike.
bool isMemberNumber(const QByteArray& v) {
  if (v.isEmpty()) return false;
  bool allDigits = true;
  for (char c : v)
    if (!isDigit(c)) { allDigits = false; break; }
  return allDigits || Adif::isNumber(v);
}

// A value's text as stored: UTF-8 when its bytes are UTF-8, otherwise Latin-1 (one byte, one
// character). Each value is decided on its own, so one byte of another encoding in a file spoils
// nothing else.
QByteArray decodeValue(const char* p, qsizetype n) {
  if (n == 0) return QByteArray("");
  if (isUtf8(p, n)) return QByteArray::fromRawData(p, n);
  return QString::fromLatin1(p, n).toUtf8();
}

// At most the first 20 characters of a text, on one line, to name it in a message.
QString excerpt(const char* p, qsizetype n) {
  constexpr qsizetype kShown = 20;
  qsizetype cut = std::min<qsizetype>(n, 8 * kShown);
  while (cut < n && cut > 0 && isContinuation(p[cut])) --cut;
  QString text = QString::fromUtf8(decodeValue(p, cut)).simplified();
  if (text.size() <= kShown && cut == n) return text;
  qsizetype keep = std::min(kShown, text.size());
  if (keep < text.size() && text[keep].isLowSurrogate()) --keep;
  return text.left(keep).trimmed() + QStringLiteral("...");
}

// A call as the log stores it: "?" read as "0", letters upper-cased.
QString callText(const char* p, qsizetype n) {
  QByteArray call = decodeValue(p, n);
  call.replace('?', '0');
  return QString::fromUtf8(upperText(call));
}

// Whether a FREQ value is a number with more than the six decimals (the hertz) the log keeps.
bool freqLosesDigits(const QByteArray& v) {
  // The usual case, a plain number with six decimals at most, needs no arithmetic.
  const qsizetype point = v.indexOf('.');
  const bool exponent = v.contains('e') || v.contains('E');
  if (!exponent && (point < 0 || v.size() - point - 1 <= 6)) return false;
  double mhz = 0, kept = 0;
  if (!Adif::readNumber(v, &mhz)) return false;
  return !Adif::readNumber(TextForms::formatFreq(mhz).toLatin1(), &kept) || kept != mhz;
}

void appendKeyPart(QByteArray& key, const QByteArray& part) {
  const quint32 n = quint32(part.size());
  key.append(reinterpret_cast<const char*>(&n), sizeof n);
  key.append(part);
}

QByteArray duplicateKey(const QByteArray& date, const QByteArray& time, const QByteArray& call,
                        const QByteArray& band) {
  QByteArray key;
  key.reserve(date.size() + time.size() + call.size() + band.size() + 16);
  appendKeyPart(key, date);
  appendKeyPart(key, time);
  appendKeyPart(key, upperSql(call));
  appendKeyPart(key, upperSql(band));
  return key;
}

// Where the characters of UTF-8 text end, counted from any place: a count of the characters
// before every 32nd byte, made in one walk over the text the first time a long value is counted
// in characters. It holds nothing but what the bytes say, so it never disagrees with the reading.
class CharacterCount {
 public:
  CharacterCount(const char* data, qsizetype size) : data_(data), size_(size) {}

  // The end of `count` characters of UTF-8 text that begins at `start` (a character begins at
  // every byte that does not continue one), or -1 when the text ends first or the characters
  // take more than four bytes each, which UTF-8 never does.
  qsizetype endOf(qsizetype start, qint64 count, qint64* walked) {
    const qsizetype limit = std::min<qint64>(size_, start + 4 * count);
    if (count <= kBlock) {
      qsizetype p = start;
      for (qint64 left = count; left > 0; --left) {
        if (p >= limit) return -1;
        ++p;
        while (p < size_ && isContinuation(data_[p])) ++p;
      }
      *walked += p - start;
      return p <= limit ? p : -1;
    }
    if (before_.empty()) build(walked);
    // The characters that begin before `start`, and the first block where that count plus
    // `count` is reached.
    const qint64 target = charactersBefore(start, walked) + count;
    if (target > total_) return -1;
    const auto block = std::upper_bound(before_.begin(), before_.end(), target) - 1;
    qsizetype p = qsizetype(block - before_.begin()) * kBlock;
    qint64 n = *block;
    const qsizetype from = p;
    // p is the first byte of a block with n characters before it; walk to the start of
    // character number `target` (counted from 0), or the end of the text.
    while (p < size_ && (n < target || isContinuation(data_[p]))) {
      if (!isContinuation(data_[p])) ++n;
      ++p;
    }
    *walked += p - from;
    if (n != target || p > limit) return -1;
    return p;
  }

 private:
  static constexpr qsizetype kBlock = 32;

  // before_[k] is the number of characters that begin before byte k * kBlock.
  void build(qint64* walked) {
    before_.reserve(std::size_t(size_ / kBlock + 1));
    qint64 n = 0;
    for (qsizetype p = 0; p < size_; ++p) {
      if (p % kBlock == 0) before_.push_back(n);
      if (!isContinuation(data_[p])) ++n;
    }
    if (size_ % kBlock == 0) before_.push_back(n);
    total_ = n;
    *walked += size_;
  }
  qint64 charactersBefore(qsizetype at, qint64* walked) const {
    const qsizetype block = at / kBlock;
    qint64 n = before_[std::size_t(block)];
    for (qsizetype p = block * kBlock; p < at; ++p)
      if (!isContinuation(data_[p])) ++n;
    *walked += at - block * kBlock;
    return n;
  }

  const char* data_;
  const qsizetype size_;
  std::vector<qint64> before_;
  qint64 total_ = 0;
};

// Reads the records of an ADIF text after its header. With a database it stores them in Log_DB;
// without one it only scans: what it finds is the same either way.
class Reader {
 public:
  Reader(const QByteArray& data, qsizetype start, bool merge, sqlite3* db,
         bool firstFindingOnly = false)
      : data_(data.constData()), pos_(start), end_(data.size()), merge_(merge), db_(db),
        firstFindingOnly_(firstFindingOnly), characters_(data_, end_) {}

  // Prepares the statements (and, for a merge, the duplicate test); false with the stop
  // message set when the database refuses.
  bool prepare();
  // Reads every record; stops at the first record that cannot be stored.
  void run();

  bool stopped() const { return stopped_; }
  const QString& stopMessage() const { return stopMessage_; }
  // What the text held that the log does not keep.
  const AdifFindings& findings() const { return findings_; }
  // How many bytes the value-end decisions walked over.
  qint64 bytesWalked() const { return walked_; }
  // Whether a field (with or without a length) was met.
  bool metField() const { return metField_; }

 private:
  struct Slot {
    const char* p = nullptr;
    qsizetype n = 0;
    int order = 0;
    bool present = false;
  };

  // "<NAME:digits[anything]>" is a field, "<NAME>" a marker, "<NAME:[no digits]>" a tag without a
  // length, and "<NAME:digits" with no ">" before the next "<" a tag that lost its ">".
  enum class Parse { NotATag, Marker, NoLength, Field, LostClose };
  struct Match {
    qsizetype nameBegin = 0, nameEnd = 0, after = 0;
    qint64 length = 0;
    qsizetype textFrom = 0;  // for a tag that lost its ">": where the text after it begins
  };
  // A tag written as the program and other loggers write them: "<NAME:length>" or
  // "<NAME:length:TYPE>" with a name of letters, digits and "_", or "<EOR>" or "<EOH>".
  enum class Strict { None, Field, Eor, Eoh };
  // How a value's end was decided.
  struct ValueEnd {
    qsizetype end = 0;
    bool endedEarly = false;   // before its declared end, at a field or "<EOR>" inside it
    bool holdsRecords = false; // taken as declared across an "<EOR>"
  };
  // What the text a declared length covers holds.
  struct Covered {
    bool takesField = false;  // a whole field that the record does not otherwise give
    bool holdsEor = false;
  };

  Parse parseTag(qsizetype at, Match& m) const;
  Strict strictTag(qsizetype at, Match* m);
  qsizetype endOfBlanks(qsizetype at);
  bool atBoundary(qsizetype at, qsizetype within);
  bool endsAtBoundary(qsizetype at);
  qsizetype firstFieldOrEnd(qsizetype from, qsizetype to);
  bool recordGives(const char* name, qsizetype n, qsizetype after);
  Covered lookInside(qsizetype start, qsizetype end);
  ValueEnd valueEnd(int tag, const Match& m);
  void noteRecordsInside(qsizetype start, qsizetype end);
  void noteField(int tag, qsizetype begin, qsizetype end);
  void noteMore() {
    findings_.heldMoreThanKept = true;
    if (firstFindingOnly_) done_ = true;
  }
  void readField(const Match& m);
  void readFieldWithoutLength(const Match& m, bool lostClose);
  void passOver(qsizetype from, qsizetype to);
  QString recordCall() const;
  QString recordName() const;
  QString callsOfRecord() const;
  void leaveRecordOut();
  void clearRecord();
  void finishRecord();
  void readRecord();
  QByteArray spc(const QByteArray& state, const QByteArray& country);
  void stop(const QString& message) {
    stopped_ = true;
    stopMessage_ = message;
  }

  const char* data_;
  qsizetype pos_;
  const qsizetype end_;
  const bool merge_;
  sqlite3* db_;
  const bool firstFindingOnly_;

  Slot slots_[T_COUNT];
  int tagsInRecord_ = 0;
  // The names of the fields read in the record so far, as [begin, end) in the text.
  std::vector<std::pair<qsizetype, qsizetype>> names_;
  // Fields of the record written without a length, those whose tag lost its ">", and the text
  // of a "<CALL>" among them.
  int unreadableInRecord_ = 0;
  int unclosedInRecord_ = 0;
  const char* lengthlessCall_ = nullptr;
  qsizetype lengthlessCallSize_ = 0;
  // The record's CALL values in file order, whether one of its fields was given twice with
  // another value, and the first text that ran on from one of its values.
  std::vector<Slot> calls_;
  bool fieldTwice_ = false;
  const char* textPastValue_ = nullptr;
  qsizetype textPastValueSize_ = 0;
  // The name of the first field of the record whose value was ended before its declared end.
  const char* endedEarlyField_ = nullptr;
  qsizetype endedEarlyFieldSize_ = 0;
  // Where the last value read ends: text that begins right there runs on from it.
  qsizetype lastValueEnd_ = -1;
  // The records met so far, those left out included: the place of the record being read.
  qint64 records_ = 0;
  // The records that stand inside the values of the record being read, which follow it in the
  // count of places once it is counted.
  qint64 recordsInsideRecord_ = 0;
  // The call of the last record counted, to name a record without a call by the one before it.
  QString previousCall_;
  QByteArray columns_[C_COUNT];
  std::unique_ptr<LogStoreSql::Statement> insert_;
  QSet<QByteArray> stored_;
  // SPC codes already worked out in this reading, by state and country.
  QHash<QByteArray, QByteArray> spcs_;
  QByteArray spcKey_;
  bool stopped_ = false;
  bool done_ = false;  // a scan for the first finding has found it
  bool metField_ = false;
  QString stopMessage_;
  AdifFindings findings_;
  CharacterCount characters_;
  // Runs of blanks already walked, by their end: [begin, end) holds blanks only, and `end` is
  // the first byte that is not one (or the end of the text). What the bytes say, whatever the
  // reading's place.
  std::map<qsizetype, qsizetype> blankRuns_;
  qint64 walked_ = 0;
};

bool Reader::prepare() {
  QByteArray sql = "INSERT INTO Log_DB ( ";
  for (int c = 0; c < C_COUNT; ++c) {
    sql += LogDbColumns[std::size_t(c)];
    sql += c + 1 < C_COUNT ? ", " : " ) VALUES ( ";
  }
  for (int c = 0; c < C_COUNT; ++c) sql += c + 1 < C_COUNT ? "?, " : "? )";
  insert_ = std::make_unique<LogStoreSql::Statement>(db_, sql);
  if (!insert_->isValid()) {
    stop(kDbError + LogStoreSql::errorMessage(db_));
    return false;
  }
  if (!merge_) return true;

  // The duplicate test compares with every stored row whose date, start time, call and band are
  // all set (a NULL column equals nothing), and later with each row this reading stores.
  const QByteArray query =
      "SELECT Log_QSO_DATE, Log_TIME_ON, Log_CALL, Log_BAND FROM Log_DB WHERE Log_QSO_DATE IS NOT "
      "NULL AND Log_TIME_ON IS NOT NULL AND Log_CALL IS NOT NULL AND Log_BAND IS NOT NULL";
  LogStoreSql::Statement select(db_, query);
  int rc = SQLITE_ERROR;
  if (select.isValid()) {
    while ((rc = select.step()) == SQLITE_ROW)
      stored_.insert(duplicateKey(select.columnUtf8(0), select.columnUtf8(1), select.columnUtf8(2),
                                  select.columnUtf8(3)));
  }
  if (rc != SQLITE_DONE) {
    stop(QStringLiteral("LoadLogFile - DB SQL Select Error: ") + LogStoreSql::errorMessage(db_) +
         QStringLiteral("\n\n") + QString::fromUtf8(query));
    return false;
  }
  return true;
}

// A tag at `at` (which holds "<"): "<NAME:digits[anything]>" is a field, "<NAME>" a marker, and
// "<NAME:[anything but digits]>" a tag without a length. "<NAME:digits" (a name of letters,
// digits and "_" that begins with a letter) and "<EOR" with no ">" before the next "<" are tags
// that lost their ">". `m.after` is where the tag ends, or, for no tag and a tag that lost its
// ">", the next "<" or the end of the text.
Reader::Parse Reader::parseTag(qsizetype at, Match& m) const {
  qsizetype j = at + 1;
  while (j < end_ && data_[j] != ':' && data_[j] != '>' && data_[j] != '<') ++j;
  m.nameBegin = at + 1;
  if (j >= end_ || data_[j] == '<') {
    m.after = j;
    if (j - at > 3 && equalsIgnoringCase(data_ + at + 1, 3, "EOR") &&
        (at + 4 == j || isSpace(data_[at + 4]))) {
      m.nameEnd = m.textFrom = at + 4;
      return Parse::LostClose;
    }
    return Parse::NotATag;
  }
  m.nameEnd = j;
  if (data_[j] == '>') {
    m.after = j + 1;
    return Parse::Marker;
  }
  qsizetype k = j + 1;
  qint64 length = 0;
  int digits = 0;
  constexpr qint64 cap = qint64(1) << 40;
  while (k < end_ && isDigit(data_[k])) {
    if (length < cap) length = length * 10 + (data_[k] - '0');
    ++k;
    ++digits;
  }
  m.length = length;
  m.textFrom = k;
  const qsizetype afterDigits = k;
  while (k < end_ && data_[k] != '>' && data_[k] != '<') ++k;
  if (k >= end_ || data_[k] == '<') {
    m.after = k;
    bool name = digits > 0 && isLetter(data_[at + 1]);
    for (qsizetype i = at + 1; name && i < j; ++i) name = isNameChar(data_[i]);
    m.textFrom = afterDigits;
    return name ? Parse::LostClose : Parse::NotATag;
  }
  m.after = k + 1;
  return digits == 0 ? Parse::NoLength : Parse::Field;
}

// The tag at `at` (which holds "<") when it is written as the program and other loggers write
// them: "<NAME:length>" or "<NAME:length:TYPE>" with a name of letters, digits and "_", or
// "<EOR>" or "<EOH>" in any letter case. The look ends at the first byte that cannot belong to
// such a tag, and within a few hundred bytes.
Reader::Strict Reader::strictTag(qsizetype at, Match* m) {
  const Adif::StrictTag tag = Adif::readStrictTag(data_, end_, at);
  walked_ += tag.looked;
  switch (tag.kind) {
    case Adif::StrictTag::None: return Strict::None;
    case Adif::StrictTag::Eor: return Strict::Eor;
    case Adif::StrictTag::Eoh: return Strict::Eoh;
    case Adif::StrictTag::Field: break;
  }
  if (m) {
    m->nameBegin = tag.nameBegin;
    m->nameEnd = tag.nameEnd;
    m->length = tag.length;
    m->after = tag.after;
  }
  return Strict::Field;
}

// The first position at or after `at` that holds no blank or line end (or the end of the text).
// Many declared lengths may point into one long run of blanks: each run is walked once, and a
// later look from inside it jumps to its end.
qsizetype Reader::endOfBlanks(qsizetype at) {
  // Nearly every value is followed by its next tag, or a line end and then the tag.
  constexpr qsizetype kNear = 64;
  const qsizetype near = std::min(end_, at + kNear);
  qsizetype p = at;
  while (p < near && isSpace(data_[p])) ++p;
  walked_ += p - at;
  if (p < near || p >= end_) return p;
  at = p;

  auto next = blankRuns_.upper_bound(at);  // the first run walked that ends after `at`
  if (next != blankRuns_.end() && next->second <= at) return next->first;
  // Walk to the first byte that is no blank, or to the beginning of the next run walked.
  const qsizetype from = at;
  const qsizetype stop = next != blankRuns_.end() ? next->second : end_;
  while (at < stop && isSpace(data_[at])) ++at;
  walked_ += at - from;
  if (at == from) return at;
  qsizetype runEnd = at;
  if (next != blankRuns_.end() && at == next->second) {
    runEnd = next->first;
    blankRuns_.erase(next);
  }
  blankRuns_.emplace(runEnd, from);
  return runEnd;
}

// Whether a value may end at `at` when what it can cover ends at `within`: only blanks or line
// ends follow before `within`, or before a field, an "<EOR>" or an "<EOH>".
bool Reader::atBoundary(qsizetype at, qsizetype within) {
  const qsizetype p = endOfBlanks(at);
  if (p >= within) return true;
  return data_[p] == '<' && strictTag(p, nullptr) != Strict::None;
}

// Whether a value whose declared length ends at `at` ends at a field boundary: not inside a
// character, and only blanks before the next tag, "<EOR>" or the end of the text.
bool Reader::endsAtBoundary(qsizetype at) {
  return (at >= end_ || !isContinuation(data_[at])) && atBoundary(at, end_);
}

// The first "<" in [from, to) that begins a field or an "<EOR>" as strictTag reads them, or `to`.
qsizetype Reader::firstFieldOrEnd(qsizetype from, qsizetype to) {
  const qsizetype begin = from;
  while (from < to) {
    const void* lt = std::memchr(data_ + from, '<', std::size_t(to - from));
    if (!lt) break;
    const qsizetype at = static_cast<const char*>(lt) - data_;
    const Strict tag = strictTag(at, nullptr);
    if (tag == Strict::Field || tag == Strict::Eor) {
      walked_ += at - begin;
      return at;
    }
    from = at + 1;
  }
  walked_ += to - begin;
  return to;
}

// Whether the record being read gives a field of the name in [name, name + n) outside the value
// being read: before it (the value's own field among them), or after `after`, where the value
// would end, up to its "<EOR>" (each field after it taken as declared where that ends at a field
// boundary).
bool Reader::recordGives(const char* name, qsizetype n, qsizetype after) {
  const auto same = [&](qsizetype b, qsizetype e) {
    if (e - b != n) return false;
    for (qsizetype i = 0; i < n; ++i)
      if (upperAscii(data_[b + i]) != upperAscii(name[i])) return false;
    return true;
  };
  for (const auto& [b, e] : names_)
    if (same(b, e)) return true;
  qsizetype p = after;
  while (p < end_) {
    p = endOfBlanks(p);
    if (p >= end_ || data_[p] != '<') return false;
    Match m;
    if (strictTag(p, &m) != Strict::Field) return false;
    if (same(m.nameBegin, m.nameEnd)) return true;
    if (m.length > end_ - m.after) return false;
    p = m.after + qsizetype(m.length);
    if (!endsAtBoundary(p)) return false;
  }
  return false;
}

// What the text in [start, end) that a declared length covers holds: a whole field (a tag and a
// value of its declared length that ends at a field boundary inside the text) that the record
// does not otherwise give, and "<EOR>".
Reader::Covered Reader::lookInside(qsizetype start, qsizetype end) {
  Covered covered;
  qsizetype at = start;
  while (at < end) {
    const void* lt = std::memchr(data_ + at, '<', std::size_t(end - at));
    if (!lt) break;
    at = static_cast<const char*>(lt) - data_;
    Match m;
    const Strict tag = strictTag(at, &m);
    if (tag == Strict::Eor) {
      covered.holdsEor = true;
    } else if (tag == Strict::Field && m.length <= end - m.after &&
               atBoundary(m.after + qsizetype(m.length), end) &&
               !recordGives(data_ + m.nameBegin, m.nameEnd - m.nameBegin, end)) {
      covered.takesField = true;
      break;
    }
    ++at;
  }
  walked_ += std::min(at, end) - start;
  return covered;
}

// The fields whose values cannot hold "<" or a line end: a call, a date, a time, a number, a
// band, a mode.
bool holdsNoMarkup(int tag) {
  switch (tag) {
    case T_CALL: case T_OPERATOR: case T_STATION_CALLSIGN: case T_QSO_DATE: case T_TIME_ON:
    case T_TIME_OFF: case T_FREQ: case T_ZORVA: case T_BAND: case T_MODE:
      return true;
    default:
      return false;
  }
}

// Whether the text in [b, e), without the blanks around it, holds "<" or a line end.
bool holdsMarkupOrLineEnd(const char* b, const char* e) {
  while (b < e && isSpace(*b)) ++b;
  while (e > b && isSpace(e[-1])) --e;
  for (; b < e; ++b)
    if (*b == '<' || *b == '\n' || *b == '\r') return true;
  return false;
}

// Where the value of the field `m` (tag `tag`, or -1 for a field the log does not keep) ends.
// One rule decides it, front to back, from what the bytes hold; nothing read earlier counts
// but the names of the record's fields before it.
//
//   The declared length, counted      | and what it covers                 | the value
//   ----------------------------------+------------------------------------+--------------------
//   in bytes, ends at a boundary      | no whole field the record does     | as declared,
//   (only blanks before the next      | not otherwise give, and no "<" or  | markup and "<EOR>"
//   field, "<EOR>" or the text's end) | line end in a call, date, time,    | text included
//                                     | number, band or mode               |
//   in bytes, as above                | anything else                      | as the last row
//   in characters (a UTF-8 value whose| as in the first row                | as declared
//   bytes and characters differ),     |                                    |
//   ends at a boundary                |                                    |
//   in characters, as above           | anything else                      | as the last row
//   not at a boundary either way, or  | a field or "<EOR>" (well formed)   | ends before the
//   past the end of the text          |                                    | first of them
//                                     | none                               | as declared (in
//                                     |                                    | characters for a
//                                     |                                    | UTF-8 value), else
//                                     |                                    | at the text's end
//
// Both counts are tried before an "<EOR>" inside the value is taken as its record's end. A value
// ended before its declared end is said (endedEarly) and the fields after it are read.
Reader::ValueEnd Reader::valueEnd(int tag, const Match& m) {
  const qsizetype start = m.after;
  const bool fits = m.length <= end_ - start;
  const qsizetype byteEnd = fits ? start + qsizetype(m.length) : end_;
  qsizetype charEnd = -1;
  for (int count = 0; count < 2 && fits; ++count) {
    qsizetype end = byteEnd;
    if (count == 1) {
      charEnd = characters_.endOf(start, m.length, &walked_);
      if (charEnd < 0 || charEnd == byteEnd) break;
      end = charEnd;
    }
    if (!endsAtBoundary(end)) continue;
    if (count == 1) {
      walked_ += end - start;
      if (!isUtf8(data_ + start, end - start)) continue;
    }
    if (holdsNoMarkup(tag) && holdsMarkupOrLineEnd(data_ + start, data_ + end)) continue;
    const Covered covered = lookInside(start, end);
    if (covered.takesField) continue;
    return {end, false, covered.holdsEor};
  }
  // Not taken as declared: the value takes no field.
  qsizetype declared = byteEnd;
  qsizetype end = firstFieldOrEnd(start, declared);
  if (end == declared && charEnd > byteEnd) {
    walked_ += charEnd - start;
    if (isUtf8(data_ + start, charEnd - start)) {
      declared = charEnd;
      end = firstFieldOrEnd(byteEnd, charEnd);
    }
  }
  return {end, end < declared, false};
}

// A value in [start, end) that a declared length took past its record's "<EOR>": the text
// between each two "<EOR>" inside it, and after the last one, is a record that the value took
// (whole, or all but its "<EOR>") when it holds a field; the text before the first "<EOR>" is
// the rest of the record the value belongs to. Such a record is no contact; it is named by its
// call where it gives one, else by its place in the file. The value is walked once, and the
// reading goes on after it, so no byte is walked here twice.
void Reader::noteRecordsInside(qsizetype start, qsizetype end) {
  bool ownEndMet = false;  // the first "<EOR>" ends the record the value belongs to
  bool fieldMet = false;
  const char* call = nullptr;
  qsizetype callSize = 0;
  const auto noteRecord = [&] {
    if (!ownEndMet || !fieldMet) return;
    ++recordsInsideRecord_;
    findings_.recordsInsideValues
        << (call && callSize > 0 ? callText(call, callSize)
                                 : QStringLiteral("record ") +
                                       QString::number(records_ + 1 + recordsInsideRecord_));
    noteMore();
  };
  qsizetype at = start;
  while (at < end) {
    const void* lt = std::memchr(data_ + at, '<', std::size_t(end - at));
    if (!lt) break;
    at = static_cast<const char*>(lt) - data_;
    if (at + 5 <= end && equalsIgnoringCase(data_ + at + 1, 3, "EOR") && data_[at + 4] == '>') {
      noteRecord();
      ownEndMet = true;
      fieldMet = false;
      call = nullptr;
      callSize = 0;
      at += 5;
      continue;
    }
    Match m;
    if (parseTag(at, m) != Parse::Field || m.after > end) {
      ++at;
      continue;
    }
    fieldMet = true;
    // The field's value is passed over where its declared length ends inside the value before a
    // tag or a blank, so that a value holding "<EOR>" ends no record here either; any other
    // length is not followed.
    const bool fits = m.length <= end - m.after;
    const qsizetype declaredEnd = fits ? m.after + qsizetype(m.length) : end;
    if (!call && equalsIgnoringCase(data_ + m.nameBegin, m.nameEnd - m.nameBegin, "CALL")) {
      // A call is short: a few bytes are looked at, up to the next "<".
      constexpr qsizetype kLongestCall = 32;
      call = data_ + m.after;
      callSize = std::min(declaredEnd - m.after, kLongestCall);
      if (const void* lt = std::memchr(call, '<', std::size_t(callSize)))
        callSize = static_cast<const char*>(lt) - call;
      while (callSize > 0 && isSpace(call[0])) ++call, --callSize;
      while (callSize > 0 && isSpace(call[callSize - 1])) --callSize;
    }
    const bool skip = fits && (declaredEnd == end || data_[declaredEnd] == '<' ||
                               isSpace(data_[declaredEnd]));
    at = skip ? declaredEnd : m.after;
  }
  noteRecord();
  walked_ += end - start;
}

// A field with a length: its value is read as valueEnd decides, and kept in the record.
void Reader::readField(const Match& m) {
  const int tag = lookupTag(data_ + m.nameBegin, m.nameEnd - m.nameBegin);
  names_.emplace_back(m.nameBegin, m.nameEnd);
  const ValueEnd v = valueEnd(tag, m);
  if (v.endedEarly) {
    if (!endedEarlyField_) {
      endedEarlyField_ = data_ + m.nameBegin;
      endedEarlyFieldSize_ = m.nameEnd - m.nameBegin;
    }
    noteMore();
  }
  // A length taken as declared past its record's "<EOR>" takes the records it runs over.
  if (v.holdsRecords) noteRecordsInside(m.after, v.end);
  qsizetype b = m.after, e = v.end;
  while (b < e && isSpace(data_[b])) ++b;
  while (e > b && isSpace(data_[e - 1])) --e;
  ++tagsInRecord_;
  metField_ = true;
  noteField(tag, b, e);
  if (tag >= 0) {
    Slot& s = slots_[tag];
    // A second value of a field in one record replaces the first, which is then lost.
    if (s.present && s.n > 0 &&
        (s.n != e - b || std::memcmp(s.p, data_ + b, std::size_t(s.n)) != 0)) {
      fieldTwice_ = true;
      noteMore();
    }
    s.p = data_ + b;
    s.n = e - b;
    s.present = true;
    s.order = tagsInRecord_;
    if (tag == T_CALL) calls_.push_back(s);
  }
  pos_ = v.end;
  lastValueEnd_ = v.end;
}

void Reader::run() {
  // The text from `passedFrom` to the next tag is in no field, tag or marker.
  qsizetype passedFrom = pos_;
  while (!stopped_ && !done_ && pos_ < end_) {
    const void* lt = std::memchr(data_ + pos_, '<', std::size_t(end_ - pos_));
    if (!lt) break;
    const qsizetype at = static_cast<const char*>(lt) - data_;
    Match m;
    const Parse parse = parseTag(at, m);
    if (parse == Parse::NotATag) {
      pos_ = at + 1;
      continue;
    }
    passOver(passedFrom, at);
    switch (parse) {
      case Parse::NotATag:
        break;
      case Parse::Marker: {
        pos_ = m.after;
        const char* name = data_ + m.nameBegin;
        const qsizetype n = m.nameEnd - m.nameBegin;
        if (equalsIgnoringCase(name, n, "EOR"))
          finishRecord();
        else if (!equalsIgnoringCase(name, n, "EOH"))
          readFieldWithoutLength(m, false);
        break;
      }
      case Parse::NoLength:
        pos_ = m.after;
        readFieldWithoutLength(m, false);
        break;
      case Parse::LostClose:
        pos_ = m.textFrom;
        readFieldWithoutLength(m, true);
        break;
      case Parse::Field:
        readField(m);
        break;
    }
    // Every step moves on past the tag it began at: no text holds the reading in one place.
    if (pos_ <= at) pos_ = at + 1;
    passedFrom = pos_;
  }
  if (stopped_ || done_) return;
  passOver(passedFrom, end_);
  if (done_) return;
  // A last record without "<EOR>" is not stored.
  if (tagsInRecord_ > 0 || unreadableInRecord_ > 0 || unclosedInRecord_ > 0) {
    ++records_;
    leaveRecordOut();
    records_ += recordsInsideRecord_;
  }
}

// The text in [from, to) is in no field, tag or marker: the reading passes over it. Blanks and
// line ends there are normal. Text that begins right where a value ends, with no blank between,
// ran on from that value past its declared length (a value edited by hand): the first such text
// is kept to name the record it stands in. Any other text is a comment (after a value and a
// blank, between fields or records, after the last record), which no contact loses; the file
// holds it all the same.
void Reader::passOver(qsizetype from, qsizetype to) {
  const qsizetype begin = from;
  while (from < to && isSpace(data_[from])) ++from;
  if (from == to) return;
  if (begin == lastValueEnd_ && from == begin && !textPastValue_) {
    while (to > from && isSpace(data_[to - 1])) --to;
    textPastValue_ = data_ + from;
    textPastValueSize_ = to - from;
  }
  noteMore();
}

// A field written without a length ("<NAME>text" or "<NAME:>text"), or whose tag lost its ">"
// (`lostClose`, "<NAME:length text" or "<EOR"; `m` is its tag): its value would be a guess, so
// it is not read. Its text runs from pos_ to the next "<". A marker with no text after it (such
// as an end-of-file marker) carries nothing and is passed over; a tag that lost its ">" is
// always counted.
void Reader::readFieldWithoutLength(const Match& m, bool lostClose) {
  const void* lt = std::memchr(data_ + pos_, '<', std::size_t(end_ - pos_));
  const qsizetype textEnd = lt ? static_cast<const char*>(lt) - data_ : end_;
  qsizetype b = pos_, e = textEnd;
  while (b < e && isSpace(data_[b])) ++b;
  while (e > b && isSpace(data_[e - 1])) --e;
  pos_ = textEnd;
  if (b == e && !lostClose) return;
  metField_ = true;
  ++(lostClose ? unclosedInRecord_ : unreadableInRecord_);
  if (!lengthlessCall_ && b < e &&
      equalsIgnoringCase(data_ + m.nameBegin, m.nameEnd - m.nameBegin, "CALL")) {
    lengthlessCall_ = data_ + b;
    lengthlessCallSize_ = e - b;
  }
  noteMore();
}

// The call of the record read so far where one can be read: a CALL field, or else the text of
// a "<CALL>" without a length.
QString Reader::recordCall() const {
  if (slots_[T_CALL].present) return callText(slots_[T_CALL].p, slots_[T_CALL].n);
  if (lengthlessCall_) return callText(lengthlessCall_, lengthlessCallSize_);
  return {};
}

// The record read so far by its call, else by its place in the file.
QString Reader::recordName() const {
  const QString call = recordCall();
  return call.isEmpty() ? QStringLiteral("record ") + QString::number(records_) : call;
}

// The record by the different calls it gives ("K1AB and W2XY", for records run together), or by
// its name when it gives one call or none.
QString Reader::callsOfRecord() const {
  QStringList calls;
  for (const Slot& s : calls_) {
    const QString call = callText(s.p, s.n);
    if (!call.isEmpty() && !calls.contains(call)) calls << call;
  }
  if (calls.size() < 2) return recordName();
  const QString last = calls.takeLast();
  return calls.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// Counts the record read so far as left out, with its call where one can be read.
void Reader::leaveRecordOut() {
  ++findings_.leftOutRecords;
  const QString call = recordCall();
  if (!call.isEmpty()) findings_.leftOutCalls << call;
  noteMore();
}

void Reader::clearRecord() {
  tagsInRecord_ = 0;
  names_.clear();
  unreadableInRecord_ = 0;
  unclosedInRecord_ = 0;
  lengthlessCall_ = nullptr;
  lengthlessCallSize_ = 0;
  for (Slot& s : slots_) s.present = false;
  calls_.clear();
  fieldTwice_ = false;
  textPastValue_ = nullptr;
  textPastValueSize_ = 0;
  endedEarlyField_ = nullptr;
  endedEarlyFieldSize_ = 0;
  recordsInsideRecord_ = 0;
}

// Notes a field whose (trimmed) value the log's file will not hold again: any field but the
// program's own with a value, and a QSL answer other than "Y", "N" or none.
void Reader::noteField(int tag, qsizetype begin, qsizetype end) {
  if (begin == end) return;
  if (tag < 0) {
    noteMore();
  } else if (tag == T_QSL_RCVD || tag == T_QSL_SENT) {
    const char answer = upperAscii(data_[begin]);
    if (end - begin > 1 || (answer != 'Y' && answer != 'N')) noteMore();
  }
}

void Reader::finishRecord() {
  // A record with fields, but none of them readable, is left out. A record without a field is
  // no contact: nothing between two markers carries nothing, and a note there is a comment.
  if (tagsInRecord_ > 0 || unreadableInRecord_ > 0 || unclosedInRecord_ > 0) {
    ++records_;
    if (tagsInRecord_ == 0)
      leaveRecordOut();
    else
      readRecord();
    records_ += recordsInsideRecord_;
    previousCall_ = recordCall();
  }
  clearRecord();
}

// Notes what the log will not hold of the record as the file gives it, and reads the record
// into Log_DB (a scan only checks it).
void Reader::readRecord() {
  for (QByteArray& c : columns_) c = QByteArray();
  auto value = [&](int tag) { return decodeValue(slots_[tag].p, slots_[tag].n); };
  auto has = [&](int tag) { return slots_[tag].present; };

  // Start and end times: 4 characters get "00", 6 stay, none stores nothing, any other length
  // stops the reading (naming the one met last when both are bad).
  int badTimeOrder = 0;
  for (int tag : {T_TIME_OFF, T_TIME_ON}) {
    if (!has(tag)) continue;
    const QByteArray v = value(tag);
    const qint64 n = Adif::charCount(v);
    const int column = tag == T_TIME_ON ? C_TIME_ON : C_TIME_OFF;
    if (n == 4)
      columns_[column] = v + "00";
    else if (n == 6)
      columns_[column] = v;
    else if (n != 0 && slots_[tag].order > badTimeOrder) {
      badTimeOrder = slots_[tag].order;
      stop((tag == T_TIME_ON ? QStringLiteral("LoadLogFile: Invalid TIME_ON Tag Value: ")
                             : QStringLiteral("LoadLogFile: Invalid TIME_OFF Tag Value: ")) +
           QString::fromUtf8(v));
    }
  }
  if (stopped_) return;

  findings_.unreadableFields += unreadableInRecord_;
  if (unreadableInRecord_ > 0) findings_.recordsWithUnreadableFields << recordName();
  findings_.unclosedFields += unclosedInRecord_;
  if (unclosedInRecord_ > 0) findings_.recordsWithUnclosedFields << recordName();
  // A contact without a call is named by the record before it, which it may have been cut from.
  if (!has(T_CALL) || slots_[T_CALL].n == 0) {
    QString name = recordName();
    if (!lengthlessCall_ && !previousCall_.isEmpty())
      name += QStringLiteral(" (after ") + previousCall_ + u')';
    findings_.recordsWithoutCall << name;
    noteMore();
  }
  if (fieldTwice_) findings_.recordsWithFieldsTwice << callsOfRecord();
  if (textPastValue_) {
    findings_.recordsWithTextPastValues
        << recordName() + QStringLiteral(" (\"") + excerpt(textPastValue_, textPastValueSize_) +
               QStringLiteral("\")");
    noteMore();
  }
  if (endedEarlyField_) {
    findings_.recordsWithValuesEndedEarly
        << recordName() + QStringLiteral(" (") +
               excerpt(endedEarlyField_, endedEarlyFieldSize_).toUpper() + QStringLiteral(")");
  }
  if (has(T_FREQ) && freqLosesDigits(value(T_FREQ))) {
    findings_.recordsWithRoundedFrequency << recordName();
    noteMore();
  }
  // A scan stores nothing.
  if (!db_) return;

  bool bandGiven = false;
  if (has(T_BAND)) {
    const QByteArray v = value(T_BAND);
    if (!v.isEmpty()) {
      const char last = v.back();
      columns_[C_BAND] = (last == 'M' || last == 'm') ? v : v + "M";
      bandGiven = true;
    }
  }
  if (has(T_CALL)) {
    QByteArray v = value(T_CALL);
    v.replace('?', '0');
    columns_[C_CALL] = upperText(v);
  }
  for (auto [tag, column] : {std::pair{T_COMMENT, C_COMMENT}, {T_CONTEST_ID, C_CONTEST_ID},
                             {T_COUNTRY, C_COUNTRY}, {T_GRIDSQUARE, C_GRIDSQUARE},
                             {T_MODE, C_MODE}, {T_NAME, C_NAME}, {T_QSO_DATE, C_QSO_DATE},
                             {T_QTH, C_QTH}, {T_RST_RCVD, C_RST_RCVD}, {T_RST_SENT, C_RST_SENT},
                             {T_STATE, C_STATE}, {T_STATION_CALLSIGN, C_STATION_CALLSIGN}}) {
    if (has(tag)) columns_[column] = value(tag);
  }
  for (auto [tag, column] : {std::pair{T_OPERATOR, C_OPERATOR}, {T_QSL_RCVD, C_QSL_RCVD},
                             {T_QSL_SENT, C_QSL_SENT}}) {
    if (has(tag)) columns_[column] = upperText(value(tag));
  }
  QByteArray numericFreq;
  double mhz = 0;
  if (has(T_FREQ)) {
    const QByteArray v = value(T_FREQ);
    if (Adif::readNumber(v, &mhz)) {
      numericFreq = TextForms::formatFreq(mhz).toLatin1();
      columns_[C_FREQ] = numericFreq;
    } else {
      columns_[C_FREQ] = v;
    }
  }
  for (auto [tag, column] : {std::pair{T_RX_PWR, C_RX_PWR}, {T_TX_PWR, C_TX_PWR}}) {
    if (!has(tag)) continue;
    const QByteArray v = value(tag);
    double watts = 0;
    if (isPlainWholeNumber(v))
      columns_[column] = v;  // already its own shortest form
    else if (Adif::readNumber(v, &watts))
      columns_[column] = TextForms::formatPlainNumber(watts).toUtf8();
    else
      columns_[column] = v;
  }
  // A contact is a member contact or not, never neither: without a member number it is not.
  if (has(T_ZORVA)) {
    const QByteArray v = value(T_ZORVA);
    columns_[C_ZORVA] = v;
    columns_[C_MBR_QSO] = isMemberNumber(v) ? QByteArray("YES") : QByteArray("NO");
  } else {
    columns_[C_MBR_QSO] = QByteArray("NO");
  }

  // Derived columns.
  columns_[C_SPC] = spc(columns_[C_STATE], columns_[C_COUNTRY]);
  if (!bandGiven) {
    const Band* b = numericFreq.isNull() ? nullptr : BandForMHz(mhz);
    columns_[C_BAND] = b ? QByteArray(b->name) : QByteArray("");
  }
  // Derived columns are always set, to the empty text at least.
  if (columns_[C_SPC].isNull()) columns_[C_SPC] = QByteArray("");
  if (columns_[C_BAND].isNull()) columns_[C_BAND] = QByteArray("");

  QByteArray key;
  if (merge_) {
    key = duplicateKey(columns_[C_QSO_DATE], columns_[C_TIME_ON], columns_[C_CALL], columns_[C_BAND]);
    if (stored_.contains(key)) return;
  }

  const qint64 dbKey = G_Log_DB_DB_Key++;
  insert_->resetKeepingBindings();
  insert_->bindInt(1, dbKey);
  for (int c = 1; c < C_COUNT; ++c) insert_->bindTextNoCopy(c + 1, columns_[c]);
  if (insert_->step() != SQLITE_DONE) {
    --G_Log_DB_DB_Key;  // nothing was stored under the key
    stop(kDbError + LogStoreSql::errorMessage(db_));
    return;
  }
  if (merge_ && !columns_[C_QSO_DATE].isNull() && !columns_[C_TIME_ON].isNull() &&
      !columns_[C_CALL].isNull())
    stored_.insert(key);
}

// The SPC of a state and a country. The answer depends on nothing else, and a log holds few
// different pairs, so each pair is worked out once per reading.
QByteArray Reader::spc(const QByteArray& state, const QByteArray& country) {
  spcKey_.resize(0);
  spcKey_.append(state).append('\0').append(country);
  const auto it = spcs_.constFind(spcKey_);
  if (it != spcs_.constEnd()) return it.value();
  QByteArray code = ComputeSPC(QString::fromUtf8(state), QString::fromUtf8(country)).toUtf8();
  if (code.isNull()) code = QByteArray("");
  spcs_.insert(spcKey_, code);
  return code;
}

QString cautionText() {
  return QStringLiteral("CAUTION: The log you have opened uses a Reserved Filename.") +
         QStringLiteral("\n\n") +
         QStringLiteral("This Log File MAY be Over-written and replaced whenever the ZORVA Tallyrun ") +
         QStringLiteral("Restores a Log from a Backup File or detects an Abnormal Shutdown from the "
                        "previous Run.") +
         QStringLiteral("\n\n") +
         QStringLiteral("Please use the File Menu \"Save Log As...\" function to save the Log, with "
                        "an appropriate name, to your normal Logs Folder/Directory Immediately.");
}

// Finds the first "<EOH>" in any letter case; returns the position after it, or -1.
qsizetype endOfHeader(const QByteArray& data) {
  const char* p = data.constData();
  const qsizetype n = data.size();
  for (qsizetype i = 0; i + 5 <= n; ++i) {
    const void* lt = std::memchr(p + i, '<', std::size_t(n - i));
    if (!lt) return -1;
    i = static_cast<const char*>(lt) - p;
    if (i + 5 <= n && equalsIgnoringCase(p + i + 1, 3, "EOH") && p[i + 4] == '>') return i + 5;
  }
  return -1;
}

// Whether the bytes can be text in an encoding the reader reads (UTF-8 or Latin-1). UTF-16 and
// UTF-32, with or without a byte-order mark, hold zero bytes (their "<" is "<" and a zero byte,
// or a zero byte and "<"), and so does any file that is no text at all.
bool inReadableEncoding(const QByteArray& data) {
  if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) return false;
  return std::memchr(data.constData(), 0, std::size_t(data.size())) == nullptr;
}

// The text encoding of bytes that are not in one the reader reads, by their byte-order mark or
// else by where the zero bytes of their mostly ASCII text stand ("<" is "<" and one zero byte in
// UTF-16 little-endian, three zero bytes and "<" in UTF-32 big-endian, ...). Empty when the bytes
// are in none of them.
QString unreadEncoding(const QByteArray& data) {
  if (data.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))) return QStringLiteral("UTF-32 (little-endian)");
  if (data.startsWith(QByteArrayView("\0\0\xFE\xFF", 4))) return QStringLiteral("UTF-32 (big-endian)");
  if (data.startsWith("\xFF\xFE")) return QStringLiteral("UTF-16 (little-endian)");
  if (data.startsWith("\xFE\xFF")) return QStringLiteral("UTF-16 (big-endian)");
  // Zero bytes by their place in each group of four, over the first 4 KiB.
  const qsizetype n = std::min<qsizetype>(data.size(), 4096) / 4 * 4;
  if (n == 0) return {};
  qsizetype zeros[4] = {};
  for (qsizetype i = 0; i < n; ++i)
    if (data[i] == 0) ++zeros[i % 4];
  const qsizetype groups = n / 4;
  const auto most = [&](int place) { return zeros[place] * 10 >= groups * 9; };
  const auto few = [&](int place) { return zeros[place] * 10 <= groups; };
  if (few(0) && most(2) && most(3)) return QStringLiteral("UTF-32 (little-endian)");
  if (most(0) && most(1) && few(3)) return QStringLiteral("UTF-32 (big-endian)");
  if (few(0) && few(2) && most(1) && most(3)) return QStringLiteral("UTF-16 (little-endian)");
  if (most(0) && most(2) && few(1) && few(3)) return QStringLiteral("UTF-16 (big-endian)");
  return {};
}

// Why a file without "<EOH>" is refused: the missing tag, or the text encoding it is in.
QString noHeaderMessage(const QByteArray& data) {
  if (inReadableEncoding(data)) return kNoEoh;
  const QString found = unreadEncoding(data);
  if (found.isEmpty()) return kNotText;
  return kNotText + QStringLiteral(": it is in ") + found + u'.';
}

// "1 record", "2 records".
QString counted(qint64 n, const char* one, const char* many) {
  return QString::number(n) + u' ' + QLatin1String(n == 1 ? one : many);
}

// At most this many records are named in a list; the rest are counted.
constexpr qsizetype kNamedCalls = 20;

// The first names of a list, joined, and how many more there are.
QString namedList(const QStringList& names, const QString& separator) {
  QString text = names.mid(0, kNamedCalls).join(separator);
  if (names.size() > kNamedCalls)
    text += QStringLiteral(" and ") + QString::number(names.size() - kNamedCalls) +
            QStringLiteral(" more");
  return text;
}

// What a reading left out of the log or changed, said once when the reading is done. The first
// paragraph names the file.
QString leftOutMessage(const QString& file, const AdifFindings& f) {
  const QString native = QDir::toNativeSeparators(file);
  QStringList paragraphs;
  auto ofFile = [&] { return paragraphs.isEmpty() ? QStringLiteral(" of ") + native : QString(); };
  auto concerned = [](const QStringList& names, const QString& separator) {
    return QStringLiteral("\n\nContacts concerned: ") + namedList(names, separator) +
           QStringLiteral(".");
  };
  const QString comma = QStringLiteral(", "), semicolon = QStringLiteral("; ");

  if (f.leftOutRecords > 0) {
    QString text = counted(f.leftOutRecords, "record", "records") + ofFile() +
                   QStringLiteral(" could not be read and ") +
                   (f.leftOutRecords == 1 ? QStringLiteral("has") : QStringLiteral("have")) +
                   QStringLiteral(" been left out: a record must end with <EOR> and hold fields "
                                  "written as <NAME:length>value.\n\nLeft out: ");
    const QStringList& calls = f.leftOutCalls;
    if (!calls.isEmpty()) text += namedList(calls, comma);
    const qint64 withoutCall = f.leftOutRecords - calls.size();
    if (withoutCall > 0)
      text += (calls.isEmpty() ? QString() : QStringLiteral("; ")) +
              counted(withoutCall, "record", "records") +
              QStringLiteral(" without a call that can be read");
    paragraphs << text + QStringLiteral(".");
  }
  if (const qsizetype n = f.recordsInsideValues.size(); n > 0) {
    paragraphs << counted(n, "record", "records") + ofFile() +
                      (n == 1 ? QStringLiteral(" stands inside the value of a field before it, "
                                               "whose declared length runs over it: it has not "
                                               "been read as a contact.")
                              : QStringLiteral(" stand inside the value of a field before them, "
                                               "whose declared length runs over them: they have "
                                               "not been read as contacts.")) +
                      concerned(f.recordsInsideValues, comma);
  }
  if (f.unreadableFields > 0) {
    paragraphs << counted(f.unreadableFields, "field", "fields") + ofFile() +
                      QStringLiteral(" written without a length (<NAME>value) could not be read "
                                     "and ") +
                      (f.unreadableFields == 1 ? QStringLiteral("has") : QStringLiteral("have")) +
                      QStringLiteral(" been left out of the records read.") +
                      concerned(f.recordsWithUnreadableFields, comma);
  }
  if (f.unclosedFields > 0) {
    paragraphs << counted(f.unclosedFields, "field", "fields") + ofFile() +
                      QStringLiteral(" whose tag has no closing > could not be read and ") +
                      (f.unclosedFields == 1 ? QStringLiteral("has") : QStringLiteral("have")) +
                      QStringLiteral(" been left out of the records read.") +
                      concerned(f.recordsWithUnclosedFields, comma);
  }
  // "1 record gives ...", "2 records give ...", and the records named.
  auto aboutRecords = [&](const QStringList& names, const char* one, const char* many,
                          const QString& rest) {
    if (names.isEmpty()) return;
    paragraphs << counted(names.size(), "record", "records") + ofFile() + u' ' +
                      QLatin1String(names.size() == 1 ? one : many) + rest +
                      concerned(names, semicolon);
  };
  aboutRecords(f.recordsWithFieldsTwice, "gives", "give",
               QStringLiteral(" a field twice, as a record without <EOR> that runs into the next "
                              "one does: only the last value of each field has been kept, in one "
                              "contact."));
  aboutRecords(f.recordsWithValuesEndedEarly, "holds", "hold",
               QStringLiteral(" a value whose declared length runs past the next field or "
                              "<EOR>: the value has been ended before them, and the fields after "
                              "it have been read."));
  aboutRecords(f.recordsWithTextPastValues, "holds", "hold",
               QStringLiteral(" text that runs on from a value past its field's declared length, "
                              "which could not be read and has been left out."));
  if (const qsizetype n = f.recordsWithoutCall.size(); n > 0) {
    paragraphs << counted(n, "record", "records") + ofFile() +
                      (n == 1 ? QStringLiteral(" has been read without a call and is in the log "
                                               "as a contact with no call.")
                              : QStringLiteral(" have been read without a call and are in the "
                                               "log as contacts with no call.")) +
                      concerned(f.recordsWithoutCall, semicolon);
  }
  if (const qsizetype n = f.recordsWithRoundedFrequency.size(); n > 0) {
    paragraphs << counted(n, "frequency", "frequencies") + ofFile() +
                      QStringLiteral(" with more than six decimals ") +
                      (n == 1 ? QStringLiteral("has") : QStringLiteral("have")) +
                      QStringLiteral(" been rounded to the hertz.") +
                      concerned(f.recordsWithRoundedFrequency, comma);
  }
  return QStringLiteral("LoadLogFile: ") + paragraphs.join(QStringLiteral("\n\n")) +
         QStringLiteral("\n\nThe file itself is unchanged.");
}

qint64 g_lastValueWalk = 0;

// Reads the whole of the regular file `file` into *data. False when there is nothing to read,
// with the reason in *why where the system gives one. Only a regular file is opened: a named
// pipe would wait for a writer, and a device (a radio's serial port) would be set going by its
// opening. Opened without waiting and judged again once open, should something else have taken
// the file's place meanwhile.
bool readLogFile(const QString& file, std::optional<Platform::WholeFile>* data, QString* why) {
  const QByteArray path = QFile::encodeName(file);
  struct stat st {};
  if (::stat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
    *why = Platform::notARegularFileText(file, st.st_mode);
    return false;
  }
  const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // Nothing there is said as the failed opening alone.
    if (errno != ENOENT && errno != ENOTDIR)
      *why = QDir::toNativeSeparators(file) + QStringLiteral(": ") + qt_error_string(errno);
    return false;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = Platform::notARegularFileText(file, st.st_mode);
    ::close(fd);
    return false;
  }
  QFile f;
  if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    *why = QDir::toNativeSeparators(file) + QStringLiteral(": ") + f.errorString();
    ::close(fd);
    return false;
  }
  data->emplace(f);
  if (f.error() == QFileDevice::NoError) return true;
  *why = QDir::toNativeSeparators(file) + QStringLiteral(": ") + f.errorString();
  return false;
}

bool failLoad(bool merge, const QString& message) {
  if (!message.isEmpty()) Platform::message(message);
  if (!merge) CloseFailedLog();
  return false;
}

}  // namespace

bool LoadLogFile(const QString& file, bool merge) {
  if (!G_Log_DB.isSet()) return false;
  sqlite3* db = LogStoreSql::handle(G_Log_DB.db());

  // Read whole into memory: a mapped file that another program cuts short while it is read would
  // end the program instead of giving a message.
  std::optional<Platform::WholeFile> whole;
  QString why;
  if (file.isEmpty() || !readLogFile(file, &whole, &why))
    return failLoad(merge, why.isEmpty() ? kOpenFailed : kOpenFailed + QStringLiteral("\n\n") + why);
  const QByteArray& data = whole->bytes();

  const qsizetype start = endOfHeader(data);
  if (start < 0) return failLoad(merge, noHeaderMessage(data));

  QString error;
  LogStoreSql::Transaction tx(db);
  if (!tx.begin(&error)) return failLoad(merge, kDbError + error);
  LogWindowCalls::clearLogList();

  // A whole log goes into an empty table: its case-blind call index is made once afterwards,
  // which costs a fraction of keeping it up to date row by row.
  if (!merge && !LogStoreSql::exec(db, LogDbDropCallIndexStatement().toUtf8().constData(), &error)) {
    tx.rollback();
    return failLoad(merge, kDbError + error);
  }

  const qint64 firstKey = G_Log_DB_DB_Key;
  bool stopped = false;
  AdifFindings findings;
  QString stopMessage;
  {
    Reader reader(data, start, merge, db);
    if (reader.prepare()) reader.run();
    stopped = reader.stopped();
    stopMessage = reader.stopMessage();
    findings = reader.findings();
    g_lastValueWalk = reader.bytesWalked();
  }  // The reader's statements end here: a connection closed while one lives stays open.

  if (stopped && !merge) {
    tx.rollback();
    G_Log_DB_DB_Key = firstKey;
    return failLoad(merge, stopMessage);
  }
  // The log says which file it was filled from, in the filling's own transaction.
  if (!merge &&
      (!LogStoreSql::exec(db, LogDbCreateCallIndexStatement().toUtf8().constData(), &error) ||
       !RecordLogSource(db, file, &error))) {
    tx.rollback();
    G_Log_DB_DB_Key = firstKey;
    return failLoad(merge, kDbError + error);
  }
  // A merge keeps what it stored before a stop.
  if (!tx.commit(&error)) {
    G_Log_DB_DB_Key = firstKey;
    if (!merge) return failLoad(merge, kDbError + error);
    Platform::message(kDbError + error);
    LogAnnouncer::instance().announceReplaced();
    LogWindowCalls::setStartLoggingEnabled(true);
    return false;
  }

  if (!merge) RememberLogFileRead(file, data, findings.heldMoreThanKept);
  BackupLogDB();
  LogAnnouncer::instance().announceReplaced();
  LogWindowCalls::setStartLoggingEnabled(true);
  if (findings.saysSomething()) Platform::message(leftOutMessage(file, findings));
  if (stopped) Platform::message(stopMessage);
  if (QFileInfo(file).fileName().compare(QStringLiteral("Recovered-Log.adi"), Qt::CaseInsensitive) == 0)
    Platform::message(cautionText(), Platform::Icon::Warning,
                      QStringLiteral("Warning: Recovered Log File"));
  return !stopped;
}

AdifFindings ScanAdifText(const QByteArray& text, bool firstFindingOnly) {
  const qsizetype start = endOfHeader(text);
  if (start < 0) {
    // The reader refuses the whole text: any field in it would be lost, and so would any text
    // in an encoding it does not read. A text without a single field (a note, an empty file)
    // holds nothing of a log, whatever else it says.
    Reader reader(text, 0, false, nullptr);
    reader.run();
    AdifFindings refused;
    refused.heldMoreThanKept = reader.metField() || !inReadableEncoding(text);
    return refused;
  }
  Reader reader(text, start, false, nullptr, firstFindingOnly);
  reader.run();
  AdifFindings found = reader.findings();
  // A start or end time the reader stops at: the rest of the text would not be read.
  if (reader.stopped()) found.heldMoreThanKept = true;
  return found;
}

qint64 LastReadingValueWalk() { return g_lastValueWalk; }

QString NotARegularFileReason(const QString& file) {
  struct stat st {};
  if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &st) != 0 ||
      S_ISREG(st.st_mode))
    return {};
  return Platform::notARegularFileText(file, st.st_mode);
}

}  // namespace Globals
