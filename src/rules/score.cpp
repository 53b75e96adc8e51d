#include "rules/score.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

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

// The SQLite handle behind a Qt connection, or nullptr.
sqlite3* sqliteHandle(const QSqlDatabase& db) {
  if (!db.isOpen() || !db.driver()) return nullptr;
  const QVariant v = db.driver()->handle();
  if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(v.constData());
}

std::string_view columnBytes(sqlite3_stmt* st, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(st, col)))
              : std::string_view();
}

// A set of byte strings, open addressing over one flat table: a row's value is looked up
// without making a string, and only a value not seen before is copied. Counting a large log
// looks up two values per row, so this lookup is the hot spot.
class ByteSet {
 public:
  // True when `s` was not in the set yet.
  bool insert(std::string_view s) {
    if ((items_.size() + 1) * 2 > slots_.size()) grow();
    const quint64 h = hash(s);
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const qint32 k = slots_[i];
      if (k < 0) {
        slots_[i] = static_cast<qint32>(items_.size());
        items_.emplace_back(s);
        hashes_.push_back(h);
        return true;
      }
      if (hashes_[k] == h && items_[k] == s) return false;
    }
  }
  size_t size() const { return items_.size(); }
  const std::vector<std::string>& items() const { return items_; }

 private:
  static quint64 hash(std::string_view s) {
    quint64 h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ull;
    }
    return h ^ (h >> 29);
  }
  void grow() {
    std::vector<qint32> next(slots_.empty() ? 64 : slots_.size() * 2, -1);
    const size_t mask = next.size() - 1;
    for (size_t k = 0; k < items_.size(); ++k) {
      size_t i = hashes_[k] & mask;
      while (next[i] >= 0) i = (i + 1) & mask;
      next[i] = static_cast<qint32>(k);
    }
    slots_.swap(next);
  }
  std::vector<qint32> slots_;
  std::vector<std::string> items_;
  std::vector<quint64> hashes_;
};

// The calls of one band under one member flag, as stored (NULL apart from the empty text).
struct BandCalls {
  std::string band;  // upper-cased as SQLite's UPPER does (ASCII letters only)
  bool member = false;
  ByteSet calls;
  bool nullCall = false;
};

// ParseCall(call).toUpper() of a call made of ASCII characters only, worked on its bytes (a
// contest log has tens of thousands of calls, recounted after every contact). False for any
// other call, which takes the QString way.
bool asciiBaseCall(std::string_view call, std::string& base) {
  size_t bestStart = 0, bestLength = 0, start = 0;
  bool first = true;
  for (size_t i = 0; i <= call.size(); ++i) {
    if (i < call.size()) {
      if (static_cast<unsigned char>(call[i]) >= 0x80) return false;
      if (call[i] != '/') continue;
    }
    const size_t length = i - start;
    if (first || length > bestLength) {
      bestStart = start;
      bestLength = length;
    }
    first = false;
    start = i + 1;
  }
  base.assign(call.substr(bestStart, bestLength));
  for (char& ch : base)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return true;
}

// What one pass over Log_DB gives: the distinct SPCs (first-seen order) and, per band and
// flag, the distinct calls.
struct LogCounts {
  QStringList spcs;
  std::vector<BandCalls> groups;
};

// Reads Log_SPC, Log_BAND, Log_Mbr_QSO and Log_CALL of every row once. Distinct values are
// told apart byte for byte, as SQLite's DISTINCT does for these text columns. False when the
// query fails.
bool countLog(sqlite3* handle, LogCounts& out) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(handle,
                         "SELECT Log_SPC, Log_BAND, Log_Mbr_QSO, Log_CALL FROM Log_DB", -1, &st,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return false;
  }
  ByteSet spcs;
  bool nullSpc = false;
  std::string band;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    // SPC: every distinct value, NULL and the empty text each one of their own.
    if (sqlite3_column_type(st, 0) == SQLITE_NULL) {
      if (!nullSpc) {
        nullSpc = true;
        out.spcs << QString();
      }
    } else {
      const std::string_view spc = columnBytes(st, 0);
      if (spcs.insert(spc)) {
        out.spcs << QString::fromUtf8(spc.data(), static_cast<qsizetype>(spc.size()));
      }
    }
    // Stations: rows with a band and the flag "YES" or "NO" exactly.
    if (sqlite3_column_type(st, 1) == SQLITE_NULL || sqlite3_column_type(st, 2) == SQLITE_NULL)
      continue;
    const std::string_view flag = columnBytes(st, 2);
    const bool member = flag == "YES";
    if (!member && flag != "NO") continue;
    const std::string_view rawBand = columnBytes(st, 1);
    band.assign(rawBand);
    for (char& ch : band)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    BandCalls* group = nullptr;
    for (BandCalls& g : out.groups)
      if (g.member == member && g.band == band) { group = &g; break; }
    if (!group) {
      out.groups.push_back(BandCalls{band, member, {}, false});
      group = &out.groups.back();
    }
    if (sqlite3_column_type(st, 3) == SQLITE_NULL) {
      group->nullCall = true;
    } else {
      group->calls.insert(columnBytes(st, 3));
    }
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

}  // namespace

void UpdateSprintStats() {
  if (!G_Log_DB.isSet()) return;
  sqlite3* handle = sqliteHandle(G_Log_DB.db());
  if (!handle) return;

  // One pass over the log gives everything the score needs; a 100,000-contact log is read once
  // rather than once per band.
  LogCounts counts;
  if (!countLog(handle, counts)) return;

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
    // The base calls as UTF-8 bytes; a NULL call counts as the empty one.
    ByteSet baseCalls;
    if (g.nullCall) baseCalls.insert(std::string_view());
    std::string base;
    for (const std::string& call : g.calls.items()) {
      if (asciiBaseCall(call, base)) {
        baseCalls.insert(base);
      } else {
        const QByteArray utf8 =
            ParseCall(QString::fromUtf8(call.data(), static_cast<qsizetype>(call.size())))
                .toUpper()
                .toUtf8();
        baseCalls.insert(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
      }
    }
    N += static_cast<qint64>(baseCalls.size());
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
