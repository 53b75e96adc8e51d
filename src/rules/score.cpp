#include "rules/score.h"

#include <QSet>

#include <sqlite3.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "logstore/sqlite_util.h"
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

void RegisterScoreView(ScoreView* view) { scoreView = view; }
void RegisterSpcDetailsView(SpcDetailsView* view) { spcDetailsView = view; }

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

// The calls of one band under one member flag, as stored (NULL apart from the empty text).
struct BandCalls {
  std::string band;  // upper-cased as SQLite's UPPER does (ASCII letters only)
  bool member = false;
  ByteSet calls;
  bool nullCall = false;
};

}  // namespace

// What one pass over Log_DB gives: the distinct SPCs (first-seen order) and, per band and
// flag, the distinct calls. Distinct values are told apart byte for byte, as SQLite's DISTINCT
// does for these text columns.
struct ScoreTally::Counts {
  QStringList spcs;
  ByteSet spcSet;
  bool nullSpc = false;
  std::vector<BandCalls> groups;
  std::string band;  // scratch
};

ScoreTally::ScoreTally() : counts_(std::make_unique<Counts>()) {}

ScoreTally::~ScoreTally() = default;

void ScoreTally::addRow(QByteArrayView spc, QByteArrayView rawBand, QByteArrayView flag,
                        QByteArrayView call) {
  Counts& c = *counts_;
  auto bytes = [](QByteArrayView v) {
    return std::string_view(v.data(), static_cast<size_t>(v.size()));
  };
  // SPC: every distinct value, NULL and the empty text each one of their own.
  if (spc.isNull()) {
    if (!c.nullSpc) {
      c.nullSpc = true;
      c.spcs << QString();
    }
  } else if (c.spcSet.insert(bytes(spc))) {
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
    c.groups.push_back(BandCalls{c.band, member, {}, false});
    group = &c.groups.back();
  }
  if (call.isNull())
    group->nullCall = true;
  else
    group->calls.insert(bytes(call));
}

void UpdateSprintStats() {
  if (!G_Log_DB.isSet()) return;
  sqlite3* handle = LogStoreSql::handle(G_Log_DB.db());
  if (!handle) return;

  // One pass over the log gives everything the score needs; a 100,000-contact log is read once
  // rather than once per band.
  int rc = SQLITE_ERROR;
  ScoreTally tally;
  {
    LogStoreSql::Statement st(
        handle, QByteArrayLiteral("SELECT Log_SPC, Log_BAND, Log_Mbr_QSO, Log_CALL FROM Log_DB"));
    if (!st.isValid()) return;
    // NULL reads as a null view, the empty text as an empty one; both views point into SQLite's
    // row, valid until the next step.
    auto column = [&st](int i) {
      if (st.isNull(i)) return QByteArrayView();
      const QByteArray text = st.columnUtf8(i);
      return QByteArrayView(text.constData(), text.size());
    };
    while ((rc = st.step()) == SQLITE_ROW) tally.addRow(column(0), column(1), column(2), column(3));
  }
  if (rc != SQLITE_DONE) return;
  ShowSprintStats(tally);
}

void ShowSprintStats(const ScoreTally& tally) {
  const ScoreTally::Counts& counts = *tally.counts_;
  // S: every distinct stored SPC counts, the empty text, NULL and "UNK" included, and values
  // that differ only in letter case count separately.
  const qint64 S = counts.spcs.size();
  if (G_SPCDetails_Window_Open && spcDetailsView) {
    spcDetailsView->Update_SPC_Stats(counts.spcs);
    spcDetailsView->repaintNow();
  }

  // N and M, band by band (20m and 20M are one band; rows without a band count nowhere).
  // Members count by their call in full (letter case and portable forms distinct); non-members
  // by their base call, letter case ignored.
  qint64 N = 0, M = 0;
  for (const BandCalls& g : counts.groups) {
    if (g.member) {
      M += static_cast<qint64>(g.calls.size()) + (g.nullCall ? 1 : 0);
      continue;
    }
    // Plain ASCII base calls are counted as bytes (nearly every call); any other call goes
    // through ParseCall, and its base joins the bytes when it is plain ASCII after all.
    ByteSet asciiBases;
    QSet<QString> otherBases;
    std::string base;
    if (g.nullCall) asciiBases.insert(std::string_view());
    for (size_t k = 0; k < g.calls.size(); ++k) {
      const std::string_view call = g.calls.item(k);
      if (asciiBaseCall(call, base)) {
        asciiBases.insert(base);
        continue;
      }
      const QString b =
          ParseCall(QString::fromUtf8(call.data(), static_cast<qsizetype>(call.size()))).toUpper();
      bool ascii = true;
      for (const QChar c : b) ascii = ascii && c.unicode() < 0x80;
      if (ascii) asciiBases.insert(b.toLatin1().toStdString());
      else otherBases.insert(b);
    }
    N += static_cast<qint64>(asciiBases.size() + otherBases.size());
  }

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

}  // namespace Globals
