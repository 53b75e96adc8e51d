#include "logstore/adifreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <deque>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "logstore/adif_common.h"
#include "logstore/adiffindings.h"
#include "logstore/adiftext.h"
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

const QString kOpenFailed = QStringLiteral("Globals.LoadLogFile: ADIF log file failed to open !!!");
const QString kDbError = QStringLiteral("LoadLogFile: Log DB Error: ");

// A Log_DB row as the reading makes it, by column.
using Row = std::array<QByteArray, C_COUNT>;

// Rows made by the reading, each column's bytes one after another in one buffer: once its
// buffer has grown, a batch that is cleared and filled again costs no allocation.
class RowBatch {
 public:
  std::size_t rows() const { return cells_.size() / C_COUNT; }
  void add(const Row& row) {
    qsizetype size = 0;
    for (const QByteArray& column : row) size += column.size();
    qsizetype at = bytes_.size();
    bytes_.resize(at + size);
    char* const bytes = bytes_.data();
    for (const QByteArray& column : row) {
      if (column.isNull()) {
        cells_.push_back({0, -1});
        continue;
      }
      cells_.push_back({at, column.size()});
      std::memcpy(bytes + at, column.constData(), std::size_t(column.size()));
      at += column.size();
    }
  }
  void clear() {
    bytes_.resize(0);  // keeps the room
    cells_.clear();
  }
  // The column of a row: its bytes, null for NULL, valid until the batch changes.
  QByteArray column(std::size_t row, int c) const {
    const Cell& cell = cells_[row * C_COUNT + std::size_t(c)];
    return cell.size < 0 ? QByteArray() : QByteArray::fromRawData(bytes_.constData() + cell.at, cell.size);
  }

 private:
  struct Cell {
    qsizetype at, size;  // size -1 for NULL
  };
  QByteArray bytes_;
  std::vector<Cell> cells_;
};

// Stores rows into Log_DB, each under the next key, with one prepared statement.
class RowStore {
 public:
  explicit RowStore(sqlite3* db) {
    QByteArray sql = "INSERT INTO Log_DB ( ";
    for (int c = 0; c < C_COUNT; ++c) {
      sql += LogDbColumns[std::size_t(c)];
      sql += c + 1 < C_COUNT ? ", " : " ) VALUES ( ";
    }
    for (int c = 0; c < C_COUNT; ++c) sql += c + 1 < C_COUNT ? "?, " : "? )";
    insert_ = std::make_unique<LogStoreSql::Statement>(db, sql);
  }
  bool isValid() const { return insert_->isValid(); }
  // Stores a row of `batch` under the next key. False when the database refuses it: then
  // nothing is stored under the key, which stays the next.
  bool store(const RowBatch& batch, std::size_t row) {
    const qint64 dbKey = G_Log_DB_DB_Key++;
    insert_->resetKeepingBindings();
    insert_->bindInt(1, dbKey);
    for (int c = 1; c < C_COUNT; ++c) insert_->bindTextNoCopy(c + 1, batch.column(row, c));
    if (insert_->step() == SQLITE_DONE) return true;
    --G_Log_DB_DB_Key;
    return false;
  }

 private:
  std::unique_ptr<LogStoreSql::Statement> insert_;
};

// Carries the rows a reading makes, in order and a batch at a time, to the thread that stores
// them: the text is read on while the rows read before are stored.
class RowPipe {
 public:
  // The reading's side: `row` goes after those before it. False once the storing side has
  // stopped, when nothing more need be read.
  bool put(const Row& row) {
    filling_.add(row);
    if (filling_.rows() < kBatch) return !stopped_.load(std::memory_order_relaxed);
    return send();
  }
  // The reading's end: the rows left go, and the storing side learns that no more come.
  void close() {
    send();
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }
  // The storing side: the next batch in *batch, the one it held before given back for reuse;
  // false once every row has been taken.
  bool take(RowBatch* batch) {
    std::unique_lock lock(mutex_);
    if (batch->rows() > 0) {
      batch->clear();
      spare_.push_back(std::move(*batch));
      *batch = RowBatch();
    }
    changed_.wait(lock, [this] { return !queue_.empty() || closed_; });
    if (queue_.empty()) return false;
    *batch = std::move(queue_.front());
    queue_.pop_front();
    changed_.notify_all();
    return true;
  }
  // The storing side stops: the rows on their way are dropped and the reading's side told.
  void stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    queue_.clear();
    changed_.notify_all();
  }

 private:
  // A few batches wait at most, so that a reading far ahead of the storing holds little.
  static constexpr std::size_t kBatch = 256, kWaiting = 8;

  bool send() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < kWaiting || stopped_; });
    if (stopped_) {
      filling_.clear();
      return false;
    }
    if (filling_.rows() > 0) {
      queue_.push_back(std::move(filling_));
      filling_ = RowBatch();
      if (!spare_.empty()) {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
      }
      changed_.notify_all();
    }
    return true;
  }

  RowBatch filling_;  // the reading's side's alone
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<RowBatch> queue_;
  std::vector<RowBatch> spare_;  // stored and given back
  bool closed_ = false;
  std::atomic<bool> stopped_{false};
};

using Adif::equalsIgnoringCase;
using Adif::isDigit;
using Adif::isLetter;
using Adif::isSpace;
using Adif::upperAscii;
using enum Adif::Field;
using Adif::callText;
using Adif::decodeValue;
using Adif::excerpt;
using Adif::isContinuation;
using Adif::isUtf8;
using Adif::upperText;

// A character of a field's name as ADIF writes them: "APP_LoTW_OWNCALL", "USERDEF1".
bool isNameChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }

// Whether a field's name is one a field can have: printable ASCII without blanks, "," "{" or
// "}" (other loggers' own fields use more than letters, digits and "_").
bool isFieldName(const char* p, qsizetype n) {
  if (n == 0) return false;
  for (qsizetype i = 0; i < n; ++i) {
    const char c = p[i];
    if (c <= ' ' || c > '~' || c == ',' || c == '{' || c == '}') return false;
  }
  return true;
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

// A member number read from a file is numeric when it is an ADIF number ("." as the decimal
// mark), in every locale alike.
bool isMemberNumber(const QByteArray& v) {
  if (v.isEmpty()) return false;
  bool allDigits = true;
  for (char c : v)
    if (!isDigit(c)) { allDigits = false; break; }
  return allDigits || Adif::isNumber(v);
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

// Reads the records of an ADIF text after its header. With a database it stores them in Log_DB;
// without one it only scans: what it finds is the same either way.
class Reader {
 public:
  Reader(const QByteArray& data, qsizetype start, bool merge, sqlite3* db,
         bool firstFindingOnly = false)
      : data_(data.constData()), pos_(start), end_(data.size()), merge_(merge), db_(db),
        firstFindingOnly_(firstFindingOnly), text_(data_, end_) {}

  // Where the rows read go: stored one by one as they are read (a merge, whose duplicate test
  // needs the rows before), or sent to the thread that stores them.
  void storeIn(RowStore* store) { store_ = store; }
  void sendTo(RowPipe* pipe) { pipe_ = pipe; }
  // Prepares a merge's duplicate test; false with the stop message set when the database
  // refuses.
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
  // A whole field of a name the program reads, as a value may cover it: its tag's "<" and
  // where its value of its declared length ends (at a field boundary).
  struct Whole {
    qsizetype at = 0, valueEnd = 0;
  };

  Parse parseTag(qsizetype at, Match& m) const;
  Strict strictTag(qsizetype at, Match* m);
  qsizetype endOfBlanks(qsizetype at);
  bool endsAtBoundary(qsizetype at);
  qsizetype firstFieldOrEnd(qsizetype from, qsizetype to);
  bool boundaryAfterBlanks(qsizetype at);
  void learnWholeFields(qsizetype from, qsizetype to);
  quint32 fieldsFrom(qsizetype at);
  Covered lookInside(qsizetype start, qsizetype end);
  bool holdsMarkupOrLineEnd(qsizetype start, qsizetype end);
  ValueEnd valueEnd(int tag, const Match& m);
  void noteRecordsInside(qsizetype start, qsizetype end);
  void noteField(int tag, qsizetype begin, qsizetype end);
  void noteMore() {
    findings_.heldMoreThanKept = true;
    if (firstFindingOnly_) done_ = true;
  }
  void readField(const Match& m);
  void readFieldWithoutLength(const Match& m, bool lostClose);
  void readBadlyNamedField(const Match& m);
  void passOver(qsizetype from, qsizetype to);
  // Where a call stands in the text: a CALL field's value, or the text of a "<CALL>" without a
  // length. Read into a call only when needed.
  struct CallAt {
    const char* p = nullptr;
    qsizetype n = 0;
    bool lengthless = false;
  };
  CallAt recordCallAt() const;
  static QString callOf(const CallAt& at);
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

  Slot slots_[F_COUNT];
  int tagsInRecord_ = 0;
  // The fields of names the program reads that the record gave so far, one bit each, and the
  // name of the record's first field.
  quint32 given_ = 0;
  qsizetype firstNameBegin_ = 0, firstNameEnd_ = 0;
  // Fields of the record written without a length, those whose tag lost its ">", those whose
  // name no field could have, and the text of a "<CALL>" among them.
  int unreadableInRecord_ = 0;
  int unclosedInRecord_ = 0;
  int badlyNamedInRecord_ = 0;
  const char* lengthlessCall_ = nullptr;
  qsizetype lengthlessCallSize_ = 0;
  // The record's CALL values in file order, whether one of its fields was given twice with
  // another value, and the first text that ran on from one of its values.
  std::vector<Slot> calls_;
  bool fieldTwice_ = false;
  const char* textPastValue_ = nullptr;
  qsizetype textPastValueSize_ = 0;
  // The name of the first field of the record whose value was ended before its declared end,
  // and of the first whose "<" or line ends were left out.
  const char* endedEarlyField_ = nullptr;
  qsizetype endedEarlyFieldSize_ = 0;
  int markupRemovedField_ = -1;
  // Where the last value read ends: text that begins right there runs on from it.
  qsizetype lastValueEnd_ = -1;
  // The records met so far, those left out included: the place of the record being read.
  qint64 records_ = 0;
  // The records that stand inside the values of the record being read, which follow it in the
  // count of places once it is counted.
  qint64 recordsInsideRecord_ = 0;
  // The call of the last record counted, to name a record without a call by the one before it.
  CallAt previousCall_;
  Row columns_;
  RowStore* store_ = nullptr;
  RowBatch one_;  // the row stored, when stored as read
  RowPipe* pipe_ = nullptr;
  QSet<QByteArray> stored_;
  // SPC codes already worked out in this reading, by state and country.
  QHash<QByteArray, QByteArray> spcs_;
  QByteArray spcKey_;
  bool stopped_ = false;
  // Nothing more is to be read: a scan for the first finding has found it, or the thread that
  // stores the rows has stopped.
  bool done_ = false;
  bool metField_ = false;
  QString stopMessage_;
  AdifFindings findings_;
  Adif::TextIndex text_;
  // The whole fields of names the program reads that begin in [learntFrom_, learntTo_), each
  // kind in the order of their tags, without those that a field after them ends before (a
  // value that covers a field covers the one that ends first): so the first of each kind that
  // begins inside a value is the one that ends first. What the bytes say, whatever the
  // reading's place; values are judged front to back, so what begins before the value being
  // judged is dropped.
  std::deque<Whole> whole_[F_COUNT];
  std::deque<qsizetype> eors_;  // the "<EOR>" tags in the same stretch
  qsizetype learntFrom_ = 0, learntTo_ = 0;
  // The last place whose boundary was looked at, and the answer.
  qsizetype boundaryLookedAt_ = -1;
  bool boundaryThere_ = false;
  // The fields of names the program reads that a record gives from a tag on, each taken as
  // declared to the next tag while it ends at a field boundary, by the tag's place.
  std::unordered_map<qsizetype, quint32> fieldsFrom_;
  // Runs of blanks already walked, by their end: [begin, end) holds blanks only, and `end` is
  // the first byte that is not one (or the end of the text). What the bytes say, whatever the
  // reading's place.
  std::map<qsizetype, qsizetype> blankRuns_;
  qint64 walked_ = 0;
};

bool Reader::prepare() {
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

// Whether a value whose declared length ends at `at` ends at a field boundary: not inside a
// character, and only blanks before the next tag, "<EOR>" or the end of the text.
bool Reader::endsAtBoundary(qsizetype at) {
  return (at >= end_ || !isContinuation(data_[at])) && boundaryAfterBlanks(at);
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

// Whether a value that ends at `at` ends at a field boundary as far as the bytes after it say:
// only blanks follow before a field, an "<EOR>", an "<EOH>" or the end of the text.
bool Reader::boundaryAfterBlanks(qsizetype at) {
  if (at == boundaryLookedAt_) return boundaryThere_;
  const qsizetype p = endOfBlanks(at);
  boundaryLookedAt_ = at;
  boundaryThere_ = p >= end_ || (data_[p] == '<' && strictTag(p, nullptr) != Strict::None);
  return boundaryThere_;
}

// Learns the whole fields of names the program reads, and the "<EOR>" tags, that begin in
// [from, to), past what is already learnt. Each "<" of the text is looked at once.
void Reader::learnWholeFields(qsizetype from, qsizetype to) {
  if (learntTo_ < from) learntFrom_ = learntTo_ = from;
  qsizetype at = learntTo_;
  while (at < to) {
    const void* lt = std::memchr(data_ + at, '<', std::size_t(to - at));
    if (!lt) {
      walked_ += to - at;
      break;
    }
    walked_ += static_cast<const char*>(lt) - data_ - at;  // the tag itself is counted as looked at
    at = static_cast<const char*>(lt) - data_;
    Match m;
    const Strict tag = strictTag(at, &m);
    if (tag == Strict::Eor) {
      eors_.push_back(at);
    } else if (tag == Strict::Field && m.length <= end_ - m.after) {
      const int field = Adif::fieldOf(data_ + m.nameBegin, m.nameEnd - m.nameBegin);
      const qsizetype valueEnd = m.after + qsizetype(m.length);
      if (field >= 0 && boundaryAfterBlanks(valueEnd)) {
        std::deque<Whole>& kind = whole_[field];
        while (!kind.empty() && kind.back().valueEnd >= valueEnd) kind.pop_back();
        kind.push_back({at, valueEnd});
      }
    }
    ++at;
  }
  learntTo_ = to;
}

// The fields of names the program reads that the record gives from the tag at `at` on: that
// field, and those after it, each taken as declared where that ends at a field boundary, up to
// the record's "<EOR>". Each tag's answer is worked out once.
quint32 Reader::fieldsFrom(qsizetype at) {
  std::vector<std::pair<qsizetype, quint32>> chain;
  quint32 after = 0;
  qsizetype p = at;
  while (p < end_ && data_[p] == '<') {
    if (const auto known = fieldsFrom_.find(p); known != fieldsFrom_.end()) {
      after = known->second;
      break;
    }
    Match m;
    if (strictTag(p, &m) != Strict::Field) break;
    const int field = Adif::fieldOf(data_ + m.nameBegin, m.nameEnd - m.nameBegin);
    chain.emplace_back(p, field >= 0 ? quint32(1) << field : 0);
    if (m.length > end_ - m.after) break;
    const qsizetype valueEnd = m.after + qsizetype(m.length);
    if (!endsAtBoundary(valueEnd)) break;
    p = endOfBlanks(valueEnd);
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    after |= it->second;
    fieldsFrom_.emplace(it->first, after);
  }
  return after;
}

// What the text in [start, end) that a declared length covers holds: a whole field (a tag and a
// value of its declared length that ends at a field boundary inside the text) of a name the
// program reads that the record does not otherwise give - before the value (its own field
// among them) or after `end` - and "<EOR>". `end` is at a field boundary. The answer takes a
// few steps for each kind of field, whatever the length of the text: what it holds is learnt
// once for the whole reading.
Reader::Covered Reader::lookInside(qsizetype start, qsizetype end) {
  Covered covered;
  // Nearly every value holds no "<" at all.
  const void* lt = std::memchr(data_ + start, '<', std::size_t(end - start));
  walked_ += (lt ? static_cast<const char*>(lt) - data_ : end) - start;
  if (!lt) return covered;
  learnWholeFields(static_cast<const char*>(lt) - data_, end);
  while (!eors_.empty() && eors_.front() < start) eors_.pop_front();
  covered.holdsEor = !eors_.empty() && eors_.front() < end;
  bool after = false;
  quint32 givenAfter = 0;
  for (int field = 0; field < F_COUNT; ++field) {
    std::deque<Whole>& kind = whole_[field];
    while (!kind.empty() && kind.front().at < start) kind.pop_front();
    if (kind.empty() || kind.front().valueEnd > end || (given_ & (quint32(1) << field))) continue;
    if (!after) {
      after = true;
      const qsizetype next = endOfBlanks(end);
      givenAfter = next < end_ ? fieldsFrom(next) : 0;
    }
    if (!(givenAfter & (quint32(1) << field))) {
      covered.takesField = true;
      break;
    }
  }
  return covered;
}

// Whether the text in [start, end), without the blanks around it, holds "<" or a line end. Only
// the text up to the first of them and the blanks after it is walked.
bool Reader::holdsMarkupOrLineEnd(qsizetype start, qsizetype end) {
  qsizetype p = start;
  while (p < end && isSpace(data_[p])) ++p;
  while (p < end && data_[p] != '<' && data_[p] != '\n' && data_[p] != '\r') ++p;
  bool holds = false;
  if (p < end && data_[p] == '<') {
    holds = true;
  } else if (p < end) {
    // A line end: it is inside the value when something but blanks follows it.
    while (p < end && isSpace(data_[p])) ++p;
    holds = p < end;
  }
  walked_ += p - start;
  return holds;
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
      charEnd = text_.endOf(start, m.length, &walked_);
      if (charEnd < 0 || charEnd == byteEnd) break;
      end = charEnd;
    }
    if (!endsAtBoundary(end)) continue;
    if (count == 1 && !text_.isUtf8Between(start, end, &walked_)) continue;
    if (tag >= 0 && !Adif::holdsMarkup(tag) && holdsMarkupOrLineEnd(start, end)) continue;
    const Covered covered = lookInside(start, end);
    if (covered.takesField) continue;
    return {end, false, covered.holdsEor};
  }
  // Not taken as declared: the value takes no field.
  qsizetype declared = byteEnd;
  qsizetype end = firstFieldOrEnd(start, declared);
  if (end == declared && charEnd > byteEnd) {
    if (text_.isUtf8Between(start, charEnd, &walked_)) {
      declared = charEnd;
      end = firstFieldOrEnd(byteEnd, charEnd);
    }
  }
  return {end, end < declared, false};
}

// A value in [start, end) that a declared length took past its record's "<EOR>": the text
// between each two "<EOR>" inside it, and after the last one, is a record that the value took
// (whole, or all but its "<EOR>") when it holds a field of a name the program reads; the text
// before the first "<EOR>" is the rest of the record the value belongs to. Such a record is no contact; it is named by its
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
    // Only a field of a name the program reads makes a record of the text: other programs'
    // fields alone are no contact.
    if (Adif::fieldOf(data_ + m.nameBegin, m.nameEnd - m.nameBegin) >= 0) fieldMet = true;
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
  const int tag = Adif::fieldOf(data_ + m.nameBegin, m.nameEnd - m.nameBegin);
  if (tag >= 0) given_ |= quint32(1) << tag;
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
  pos_ = v.end;
  lastValueEnd_ = v.end;
  metField_ = true;
  if (!isFieldName(data_ + m.nameBegin, m.nameEnd - m.nameBegin)) {
    // "<QSO_" + line end + "DATE:8>": a field whose name is broken is no field the program
    // can read, though its value ends as any other.
    ++badlyNamedInRecord_;
    noteMore();
    return;
  }
  qsizetype b = m.after, e = v.end;
  while (b < e && isSpace(data_[b])) ++b;
  while (e > b && isSpace(data_[e - 1])) --e;
  if (tagsInRecord_ == 0) {
    firstNameBegin_ = m.nameBegin;
    firstNameEnd_ = m.nameEnd;
  }
  ++tagsInRecord_;
  noteField(tag, b, e);
  if (tag >= 0 && !Adif::holdsMarkup(tag) && Adif::hasMarkupOrLineEnd(data_ + b, e - b)) {
    if (markupRemovedField_ < 0) markupRemovedField_ = tag;
    noteMore();
  }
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
    if (tag == F_CALL) calls_.push_back(s);
  }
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
  if (tagsInRecord_ > 0 || unreadableInRecord_ > 0 || unclosedInRecord_ > 0 ||
      badlyNamedInRecord_ > 0) {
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
QString Reader::recordCall() const { return callOf(recordCallAt()); }

Reader::CallAt Reader::recordCallAt() const {
  if (slots_[F_CALL].present) return {slots_[F_CALL].p, slots_[F_CALL].n, false};
  if (lengthlessCall_) return {lengthlessCall_, lengthlessCallSize_, true};
  return {};
}

QString Reader::callOf(const CallAt& at) {
  if (!at.p) return {};
  if (at.lengthless) return callText(at.p, at.n);
  const QByteArray call = Adif::withoutMarkup(QByteArray::fromRawData(at.p, at.n));
  return callText(call.constData(), call.size());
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
  given_ = 0;
  fieldsFrom_.clear();
  unreadableInRecord_ = 0;
  unclosedInRecord_ = 0;
  badlyNamedInRecord_ = 0;
  lengthlessCall_ = nullptr;
  lengthlessCallSize_ = 0;
  for (Slot& s : slots_) s.present = false;
  calls_.clear();
  fieldTwice_ = false;
  textPastValue_ = nullptr;
  textPastValueSize_ = 0;
  endedEarlyField_ = nullptr;
  endedEarlyFieldSize_ = 0;
  markupRemovedField_ = -1;
  recordsInsideRecord_ = 0;
}

// Notes a field whose (trimmed) value the log's file will not hold again: any field but the
// program's own with a value, and a QSL answer other than "Y", "N" or none.
void Reader::noteField(int tag, qsizetype begin, qsizetype end) {
  if (begin == end) return;
  if (tag < 0) {
    noteMore();
  } else if (tag == F_QSL_RCVD || tag == F_QSL_SENT) {
    const char answer = upperAscii(data_[begin]);
    if (end - begin > 1 || (answer != 'Y' && answer != 'N')) noteMore();
  }
}

void Reader::finishRecord() {
  // A record with fields, but none of them readable, is left out. A record without a field is
  // no contact: nothing between two markers carries nothing, and a note there is a comment.
  if (tagsInRecord_ > 0 || unreadableInRecord_ > 0 || unclosedInRecord_ > 0 ||
      badlyNamedInRecord_ > 0) {
    ++records_;
    if (tagsInRecord_ == 0) {
      leaveRecordOut();
    } else if (given_ == 0) {
      // Only other programs' fields ("<MY_CALL:6>KF4MDV<EOR>"): no contact to keep.
      findings_.recordsWithoutFieldsRead
          << QStringLiteral("record ") + QString::number(records_) + QStringLiteral(" (") +
                 excerpt(data_ + firstNameBegin_, firstNameEnd_ - firstNameBegin_).toUpper() +
                 u')';
      noteMore();
    } else {
      readRecord();
    }
    records_ += recordsInsideRecord_;
    previousCall_ = recordCallAt();
  }
  clearRecord();
}

// Notes what the log will not hold of the record as the file gives it, and reads the record
// into Log_DB (a scan only checks it).
void Reader::readRecord() {
  for (QByteArray& c : columns_) c = QByteArray();
  // A call, a date, a time, a number, a band or a mode is kept without "<" and line ends.
  auto value = [&](int tag) {
    const QByteArray v = decodeValue(slots_[tag].p, slots_[tag].n);
    return Adif::holdsMarkup(tag) ? v : Adif::withoutMarkup(v);
  };
  auto has = [&](int tag) { return slots_[tag].present; };

  // Start and end times: 4 characters get "00", 6 stay, none stores nothing, any other length
  // stops the reading (naming the one met last when both are bad).
  int badTimeOrder = 0;
  for (int tag : {F_TIME_OFF, F_TIME_ON}) {
    if (!has(tag)) continue;
    const QByteArray v = value(tag);
    const qint64 n = Adif::charCount(v);
    const int column = tag == F_TIME_ON ? C_TIME_ON : C_TIME_OFF;
    if (n == 4)
      columns_[column] = v + "00";
    else if (n == 6)
      columns_[column] = v;
    else if (n != 0 && slots_[tag].order > badTimeOrder) {
      badTimeOrder = slots_[tag].order;
      stop((tag == F_TIME_ON ? QStringLiteral("LoadLogFile: Invalid TIME_ON Tag Value: ")
                             : QStringLiteral("LoadLogFile: Invalid TIME_OFF Tag Value: ")) +
           QString::fromUtf8(v));
    }
  }
  if (stopped_) return;

  findings_.unreadableFields += unreadableInRecord_;
  if (unreadableInRecord_ > 0) findings_.recordsWithUnreadableFields << recordName();
  findings_.unclosedFields += unclosedInRecord_;
  if (unclosedInRecord_ > 0) findings_.recordsWithUnclosedFields << recordName();
  findings_.badlyNamedFields += badlyNamedInRecord_;
  if (badlyNamedInRecord_ > 0) findings_.recordsWithBadlyNamedFields << recordName();
  // A contact without a call is named by the record before it, which it may have been cut from.
  if (!has(F_CALL) || slots_[F_CALL].n == 0) {
    QString name = recordName();
    const QString previous = callOf(previousCall_);
    if (!lengthlessCall_ && !previous.isEmpty())
      name += QStringLiteral(" (after ") + previous + u')';
    findings_.recordsWithoutCall << name;
    noteMore();
  }
  // So is a contact without a date or start time, which no score or report can place, with
  // what it lacks. The log keeps all that the file gives of it, so the file holds no more.
  const bool noDate = !has(F_QSO_DATE) || value(F_QSO_DATE).isEmpty();
  const bool noTime = !has(F_TIME_ON) || value(F_TIME_ON).isEmpty();
  if (noDate || noTime) {
    findings_.recordsWithoutDateOrTime
        << recordName() + (noDate && noTime ? QStringLiteral(" (no date or start time)")
                           : noDate         ? QStringLiteral(" (no date)")
                                            : QStringLiteral(" (no start time)"));
  }
  if (markupRemovedField_ >= 0) {
    findings_.recordsWithMarkupRemoved
        << recordName() + QStringLiteral(" (") +
               QLatin1String(Adif::fieldName(markupRemovedField_)) + u')';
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
  if (has(F_FREQ) && freqLosesDigits(value(F_FREQ))) {
    findings_.recordsWithRoundedFrequency << recordName();
    noteMore();
  }
  // A scan stores nothing.
  if (!db_) return;

  bool bandGiven = false;
  if (has(F_BAND)) {
    const QByteArray v = value(F_BAND);
    if (!v.isEmpty()) {
      const char last = v.back();
      columns_[C_BAND] = (last == 'M' || last == 'm') ? v : v + "M";
      bandGiven = true;
    }
  }
  if (has(F_CALL)) {
    QByteArray v = value(F_CALL);
    v.replace('?', '0');
    columns_[C_CALL] = upperText(v);
  }
  for (auto [tag, column] : {std::pair{F_COMMENT, C_COMMENT}, {F_CONTEST_ID, C_CONTEST_ID},
                             {F_COUNTRY, C_COUNTRY}, {F_GRIDSQUARE, C_GRIDSQUARE},
                             {F_MODE, C_MODE}, {F_NAME, C_NAME}, {F_QSO_DATE, C_QSO_DATE},
                             {F_QTH, C_QTH}, {F_RST_RCVD, C_RST_RCVD}, {F_RST_SENT, C_RST_SENT},
                             {F_STATE, C_STATE}, {F_STATION_CALLSIGN, C_STATION_CALLSIGN}}) {
    if (has(tag)) columns_[column] = value(tag);
  }
  for (auto [tag, column] : {std::pair{F_OPERATOR, C_OPERATOR}, {F_QSL_RCVD, C_QSL_RCVD},
                             {F_QSL_SENT, C_QSL_SENT}}) {
    if (has(tag)) columns_[column] = upperText(value(tag));
  }
  QByteArray numericFreq;
  double mhz = 0;
  if (has(F_FREQ)) {
    const QByteArray v = value(F_FREQ);
    // A plainly written frequency is put in the program's form without reading the number.
    if (Adif::plainFreq(v, &numericFreq)) {
      columns_[C_FREQ] = numericFreq;
      if (!bandGiven) Adif::readNumber(v, &mhz);
    } else if (Adif::readNumber(v, &mhz)) {
      numericFreq = TextForms::formatFreq(mhz).toLatin1();
      columns_[C_FREQ] = numericFreq;
    } else {
      columns_[C_FREQ] = v;
    }
  }
  for (auto [tag, column] : {std::pair{F_RX_PWR, C_RX_PWR}, {F_TX_PWR, C_TX_PWR}}) {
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
  if (has(F_ZORVA)) {
    const QByteArray v = value(F_ZORVA);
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

  if (pipe_) {
    if (!pipe_->put(columns_)) done_ = true;
    return;
  }
  QByteArray key;
  if (merge_) {
    key = duplicateKey(columns_[C_QSO_DATE], columns_[C_TIME_ON], columns_[C_CALL], columns_[C_BAND]);
    if (stored_.contains(key)) return;
  }
  one_.clear();
  one_.add(columns_);
  if (!store_->store(one_, 0)) {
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
  if (start < 0) return failLoad(merge, NoHeaderMessage(data));

  QString error;
  LogStoreSql::Transaction tx(db);
  if (!tx.begin(&error)) return failLoad(merge, kDbError + error);
  LogWindowCalls::clearLogList();

  // A whole log goes into an empty table: its case-blind call index is made once afterwards,
  // which costs a fraction of keeping it up to date row by row.
  if (!merge && (!LogStoreSql::exec(db, LogDbDropCallIndexStatement().toUtf8().constData(), &error) ||
                 !LogStoreSql::exec(db, "Drop Index If Exists Log_Index", &error))) {
    tx.rollback();
    return failLoad(merge, kDbError + error);
  }

  const qint64 firstKey = G_Log_DB_DB_Key;
  bool stopped = false;
  AdifFindings findings;
  QString stopMessage;
  {
    RowStore store(db);
    Reader reader(data, start, merge, db);
    if (!store.isValid()) {
      stopped = true;
      stopMessage = kDbError + LogStoreSql::errorMessage(db);
    } else if (merge) {
      // Each row is tested against those stored before it, this reading's among them.
      reader.storeIn(&store);
      if (reader.prepare()) reader.run();
      stopped = reader.stopped();
      stopMessage = reader.stopMessage();
    } else {
      // The text is read on a thread of its own while the rows read are stored here. A row the
      // database refuses stops both; what was stored is then rolled back.
      RowPipe pipe;
      reader.sendTo(&pipe);
      std::thread reading([&reader, &pipe] {
        reader.run();
        pipe.close();
      });
      QString refusal;
      RowBatch batch;
      while (refusal.isEmpty() && pipe.take(&batch)) {
        for (std::size_t row = 0; row < batch.rows(); ++row) {
          if (!store.store(batch, row)) {
            refusal = kDbError + LogStoreSql::errorMessage(db);
            pipe.stop();
            break;
          }
        }
      }
      reading.join();
      stopped = !refusal.isEmpty() || reader.stopped();
      stopMessage = refusal.isEmpty() ? reader.stopMessage() : refusal;
    }
    findings = reader.findings();
    g_lastValueWalk = reader.bytesWalked();
  }  // The statements end here: a connection closed while one lives stays open.

  if (stopped && !merge) {
    tx.rollback();
    G_Log_DB_DB_Key = firstKey;
    return failLoad(merge, stopMessage);
  }
  // The log says which file it was filled from, in the filling's own transaction.
  if (!merge &&
      (!LogStoreSql::exec(db, LogDbCreateIndexStatement().toUtf8().constData(), &error) ||
       !LogStoreSql::exec(db, LogDbCreateCallIndexStatement().toUtf8().constData(), &error) ||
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
  if (findings.saysSomething()) Platform::message(FindingsMessage(file, findings));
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
    refused.heldMoreThanKept = reader.metField() || !Adif::inReadableEncoding(text);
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
