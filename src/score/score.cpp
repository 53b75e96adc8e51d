#include "score/score.h"

#include <QSet>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "logstore/logannouncer.h"
#include "logstore/logdbgateway.h"
#include "platform/textforms.h"
#include "rules/rules.h"
#include "settings/globals.h"

namespace Globals {

namespace {
ScoreView* scoreView = nullptr;
SpcDetailsView* spcDetailsView = nullptr;
}  // namespace

QString ScoreFieldName(ScoreView::Field field) {
  switch (field) {
    case ScoreView::Field::QsoCount: return QStringLiteral("Main_TF_QSO_Count");
    case ScoreView::Field::MbrQsoCount: return QStringLiteral("Main_TF_Mbr_QSO_Count");
    case ScoreView::Field::QsoPoints: return QStringLiteral("Main_TF_QSO_Points");
    case ScoreView::Field::SpcCount: return QStringLiteral("Main_TF_SPC_Count");
    case ScoreView::Field::RawScore: return QStringLiteral("Main_TF_Raw_Score");
    case ScoreView::Field::SprintScore: return QStringLiteral("Main_TF_Sprint_Score");
  }
  return {};
}

void FollowLogForScore();

void RegisterScoreView(ScoreView* view) {
  scoreView = view;
  FollowLogForScore();
}
void RegisterSpcDetailsView(SpcDetailsView* view) {
  spcDetailsView = view;
  FollowLogForScore();
}

namespace {

// A set of byte strings, open addressing over one flat table: a row's value is looked up
// without making a string, and only a value not seen before is copied, onto the end of one
// buffer. Counting a large log looks up two values per row, so this lookup is the hot spot.
class ByteSet {
 public:
  // True when `s` was not in the set yet.
  bool insert(std::string_view s) {
    if ((ends_.size() + 1) * 2 > slots_.size()) grow();
    const quint32 h = hash(s);
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot slot = slots_[i];
      if (slot.item < 0) {
        slots_[i] = Slot{static_cast<qint32>(ends_.size()), h};
        bytes_.append(s);
        ends_.push_back(bytes_.size());
        return true;
      }
      if (slot.hash == h && item(static_cast<size_t>(slot.item)) == s) return false;
    }
  }
  size_t size() const { return ends_.size(); }
  // The k-th value in the order of insertion.
  std::string_view item(size_t k) const {
    const size_t begin = k == 0 ? 0 : ends_[k - 1];
    return std::string_view(bytes_).substr(begin, ends_[k] - begin);
  }

 private:
  struct Slot {
    qint32 item;  // -1 while free
    quint32 hash;
  };
  static quint32 hash(std::string_view s) {
    quint64 h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ull;
    }
    return static_cast<quint32>(h ^ (h >> 32));
  }
  void grow() {
    std::vector<Slot> next(slots_.empty() ? 64 : slots_.size() * 2, Slot{-1, 0});
    const size_t mask = next.size() - 1;
    for (const Slot& slot : slots_) {
      if (slot.item < 0) continue;
      size_t i = slot.hash & mask;
      while (next[i].item >= 0) i = (i + 1) & mask;
      next[i] = slot;
    }
    slots_.swap(next);
  }
  std::vector<Slot> slots_;
  std::string bytes_;          // the values one after another
  std::vector<size_t> ends_;   // the end of each value in bytes_
};

// The base call of a plain ASCII call as ParseCall gives it (its longest "/"-separated piece,
// the first of equal length), in upper case; false for a call with any other byte.
bool asciiBaseCall(std::string_view call, std::string& base) {
  size_t bestStart = 0, bestLength = 0, start = 0;
  for (size_t i = 0; i <= call.size(); ++i) {
    if (i < call.size() && static_cast<unsigned char>(call[i]) >= 0x80) return false;
    if (i < call.size() && call[i] != '/') continue;
    if (i - start > bestLength) {
      bestStart = start;
      bestLength = i - start;
    }
    start = i + 1;
  }
  base.assign(call.substr(bestStart, bestLength));
  for (char& c : base)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return true;
}

// The calls of one band under one member flag, as stored (NULL apart from the empty text), and
// for non-members the distinct base calls they stand for.
struct BandCalls {
  std::string band;  // upper-cased as SQLite's UPPER does (ASCII letters only)
  bool member = false;
  ByteSet calls;
  bool nullCall = false;
  // Non-members: plain ASCII base calls as bytes (nearly every call), any other through ParseCall.
  ByteSet asciiBases;
  QSet<QString> otherBases;
};

// Adds a non-member's base call to its band; true when the base call is new there.
bool addBaseCall(BandCalls& g, std::string_view call, std::string& base) {
  if (asciiBaseCall(call, base)) return g.asciiBases.insert(base);
  const QString b =
      ParseCall(QString::fromUtf8(call.data(), static_cast<qsizetype>(call.size()))).toUpper();
  bool ascii = true;
  for (const QChar c : b) ascii = ascii && c.unicode() < 0x80;
  if (ascii) return g.asciiBases.insert(b.toLatin1().toStdString());
  if (g.otherBases.contains(b)) return false;
  g.otherBases.insert(b);
  return true;
}

}  // namespace

// The distinct SPCs (first-seen order, letter case ignored) and, per band and flag, the distinct
// calls, with the station counts N and M kept up to date row by row. Calls are told apart byte
// for byte, as SQLite's DISTINCT does for these text columns.
struct ScoreTally::Counts {
  QStringList spcs;
  ByteSet spcKeys;  // SpcKey of each SPC met
  bool nullSpc = false;
  std::vector<BandCalls> groups;
  qint64 N = 0, M = 0;
  std::string band, base, spcKey;  // scratch
};

ScoreTally::ScoreTally() : counts_(std::make_unique<Counts>()) {}

ScoreTally::~ScoreTally() = default;
ScoreTally::ScoreTally(ScoreTally&&) noexcept = default;
ScoreTally& ScoreTally::operator=(ScoreTally&&) noexcept = default;

void ScoreTally::addRow(QByteArrayView spc, QByteArrayView rawBand, QByteArrayView flag,
                        QByteArrayView call) {
  Counts& c = *counts_;
  auto bytes = [](QByteArrayView v) {
    return std::string_view(v.data(), static_cast<size_t>(v.size()));
  };
  // SPC: every distinct value with letter case ignored, as the ScorePost report numbers them;
  // NULL and the empty text each one of their own.
  if (spc.isNull()) {
    if (!c.nullSpc) {
      c.nullSpc = true;
      c.spcs << QString();
    }
  } else if (c.spcKeys.insert(SpcKeyUtf8(bytes(spc), c.spcKey))) {
    c.spcs << QString::fromUtf8(spc);
  }
  // Stations: rows with a band and the flag "YES" or "NO" exactly.
  if (rawBand.isNull() || flag.isNull()) return;
  const bool member = bytes(flag) == "YES";
  if (!member && bytes(flag) != "NO") return;
  c.band.assign(bytes(rawBand));
  for (char& ch : c.band)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  BandCalls* group = nullptr;
  for (BandCalls& g : c.groups)
    if (g.member == member && g.band == c.band) {
      group = &g;
      break;
    }
  if (!group) {
    c.groups.push_back(BandCalls{c.band, member, {}, false, {}, {}});
    group = &c.groups.back();
  }
  // Members count by their call in full (letter case and portable forms distinct); non-members
  // by their base call, letter case ignored. A missing call is one station of its own, whose
  // base call is the empty text.
  bool newCall = false;
  if (call.isNull()) {
    newCall = !group->nullCall;
    group->nullCall = true;
  } else {
    newCall = group->calls.insert(bytes(call));
  }
  if (!newCall) return;
  if (member)
    ++c.M;
  else if (call.isNull() ? group->asciiBases.insert(std::string_view())
                         : addBaseCall(*group, bytes(call), c.base))
    ++c.N;
}

qint64 ScoreTally::spcCount() const { return counts_->spcs.size(); }
qint64 ScoreTally::nonMemberStations() const { return counts_->N; }
qint64 ScoreTally::memberStations() const { return counts_->M; }

namespace {

// The score as it stands, kept up to date as contacts are added; null until the first count.
std::unique_ptr<ScoreTally> live;
// The log it counts (its connection) and the announcement it was last counted in full at.
QString liveLog;
quint64 countedAt = 0;
bool following = false;

bool countWholeLog(ScoreTally& tally) {
  return LogDbGateway::walkScoreRows([&tally](const LogDbGateway::RowView& row) {
    using C = LogDbGateway::Col;
    tally.addRow(row[C::SPC], row[C::BAND], row[C::Mbr_QSO], row[C::CALL]);
  });
}

void showLive();
void showNoLog();

// Contacts added: counted into the tally as they are, without reading the log.
void followAdded(const QList<LogDbGateway::Contact>& contacts) {
  if (!G_Log_DB.isSet()) return;
  if (!live || liveLog != G_Log_DB.connectionName()) {
    UpdateSprintStats();
    return;
  }
  using C = LogDbGateway::Col;
  for (const LogDbGateway::Contact& contact : contacts) {
    const QByteArray spc = contact[C::SPC].toUtf8(), band = contact[C::BAND].toUtf8(),
                     flag = contact[C::Mbr_QSO].toUtf8(), call = contact[C::CALL].toUtf8();
    // A column not given is NULL in the table: a null view here.
    auto view = [](const QString& text, const QByteArray& utf8) {
      return text.isNull() ? QByteArrayView() : QByteArrayView(utf8.isNull() ? "" : utf8.constData(), utf8.size());
    };
    live->addRow(view(contact[C::SPC], spc), view(contact[C::BAND], band),
                 view(contact[C::Mbr_QSO], flag), view(contact[C::CALL], call));
  }
  showLive();
}

// Contacts changed or deleted, a log replaced: a full recount, unless a reader that went over the
// whole log in this announcement (the main list's refill) has counted it already.
void followRecount() {
  if (live && countedAt == LogAnnouncer::instance().generation() &&
      liveLog == G_Log_DB.connectionName())
    return;
  UpdateSprintStats();
}

void followAnnouncements() {
  if (following) return;
  following = true;
  LogAnnouncer& a = LogAnnouncer::instance();
  QObject::connect(&a, &LogAnnouncer::contactsAdded, &a, &followAdded);
  QObject::connect(&a, &LogAnnouncer::contactsChanged, &a, &followRecount);
  QObject::connect(&a, &LogAnnouncer::logReplaced, &a, &followRecount);
}

}  // namespace

void FollowLogForScore() { followAnnouncements(); }

void UpdateSprintStats() {
  if (!G_Log_DB.isSet()) {
    showNoLog();
    return;
  }
  // One pass over the log gives everything the score needs; a 100,000-contact log is read once
  // rather than once per band.
  ScoreTally tally;
  if (!countWholeLog(tally)) return;
  ShowSprintStats(std::move(tally));
}

void ShowSprintStats(ScoreTally&& tally) {
  live = std::make_unique<ScoreTally>(std::move(tally));
  liveLog = G_Log_DB.isSet() ? G_Log_DB.connectionName() : QString();
  countedAt = LogAnnouncer::instance().generation();
  showLive();
}

namespace {

void showLive() {
  const ScoreTally& tally = *live;
  // S: every distinct stored SPC counts, the empty text, NULL and "UNK" included; values that
  // differ only in letter case are one SPC, so the score shown is the score the report submits.
  const qint64 S = tally.spcCount();
  if (G_SPCDetails_Window_Open && spcDetailsView) {
    spcDetailsView->Update_SPC_Stats(tally.spcs());
    spcDetailsView->repaintNow();
  }
  // N and M, band by band (20m and 20M are one band; rows without a band count nowhere).
  const qint64 N = tally.nonMemberStations(), M = tally.memberStations();
  const qint64 points = N + 2 * M;
  const qint64 raw = S * points;
  QString sprint;
  if (G_Bonus_Mult > 0) {
    // A half goes up: raw 15 x 1.5 = 22.5 shows 23.
    const double score = std::floor(static_cast<double>(raw) * G_Bonus_Mult + 0.5);
    sprint = TextForms::formatCount(TextForms::truncateToInteger(score));
  }

  if (!scoreView) return;
  using F = ScoreView::Field;
  scoreView->setFieldText(F::QsoCount, TextForms::formatCount(N + M));
  scoreView->setFieldText(F::MbrQsoCount, TextForms::formatCount(M));
  scoreView->setFieldText(F::QsoPoints, TextForms::formatCount(points));
  scoreView->setFieldText(F::SpcCount, TextForms::formatCount(S));
  scoreView->setFieldText(F::RawScore, TextForms::formatCount(raw));
  scoreView->setFieldText(F::SprintScore, sprint);
}

// No log is open: no score is kept, and every figure of the last log goes from the fields and
// the SPC details window.
void showNoLog() {
  live.reset();
  liveLog.clear();
  if (G_SPCDetails_Window_Open && spcDetailsView) {
    spcDetailsView->Update_SPC_Stats({});
    spcDetailsView->repaintNow();
  }
  if (!scoreView) return;
  using F = ScoreView::Field;
  for (F field : {F::QsoCount, F::MbrQsoCount, F::QsoPoints, F::SpcCount, F::RawScore,
                  F::SprintScore})
    scoreView->setFieldText(field, QString());
}

}  // namespace

const QStringList& ScoreTally::spcs() const { return counts_->spcs; }

}  // namespace Globals
