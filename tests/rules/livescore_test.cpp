// The score kept live: contacts added through the log store are counted as they come, changes and
// deletions recount the whole log, and at every step the score matches a count of the stored log
// made the slow way, query by query.

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <random>

#include "log_fixture.h"
#include "logstore/logannouncer.h"
#include "logstore/logdbgateway.h"
#include "logstore/sqlite_util.h"
#include "platform/textforms.h"
#include "rules/rules.h"
#include "rules/score.h"
#include "settings/globals.h"

using namespace Globals;
using F = ScoreView::Field;
using LogDbGateway::Col;

namespace {

class FieldsView : public ScoreView {
 public:
  void setFieldText(F f, const QString& t) override { fields[f] = t; }
  QStringList all() const {
    QStringList out;
    for (F f : {F::QsoCount, F::MbrQsoCount, F::QsoPoints, F::SpcCount, F::RawScore, F::SprintScore})
      out << fields.value(f, QStringLiteral("<unset>"));
    return out;
  }
  QHash<F, QString> fields;
};

// The six fields for the stored log, counted as the rules of the sprint read: the distinct SPCs;
// per upper-cased band the distinct non-member calls by their base call (letter case ignored)
// and the distinct member calls in full.
QStringList countedTheSlowWay() {
  QSqlDatabase db = G_Log_DB.db();
  QSqlQuery q(db);
  EXPECT_TRUE(q.exec("SELECT DISTINCT Log_SPC FROM Log_DB"));
  qint64 S = 0;
  while (q.next()) ++S;
  qint64 N = 0, M = 0;
  QStringList bands;
  EXPECT_TRUE(q.exec("SELECT DISTINCT UPPER(Log_BAND) FROM Log_DB WHERE Log_BAND IS NOT NULL"));
  while (q.next()) bands << q.value(0).toString();
  for (const QString& band : bands) {
    QSqlQuery calls(db);
    calls.prepare("SELECT DISTINCT Log_CALL FROM Log_DB WHERE Log_Mbr_QSO = 'NO' AND UPPER(Log_BAND) = ?");
    calls.addBindValue(band);
    EXPECT_TRUE(calls.exec());
    QSet<QString> bases;
    while (calls.next()) bases.insert(ParseCall(calls.value(0).toString()).toUpper());
    N += bases.size();
    calls.prepare("SELECT DISTINCT Log_CALL FROM Log_DB WHERE Log_Mbr_QSO = 'YES' AND UPPER(Log_BAND) = ?");
    calls.addBindValue(band);
    EXPECT_TRUE(calls.exec());
    while (calls.next()) ++M;
  }
  const qint64 points = N + 2 * M, raw = S * points;
  const QString sprint =
      G_Bonus_Mult > 0 ? TextForms::formatCount(qint64(std::floor(double(raw) * G_Bonus_Mult + 0.5)))
                       : QString();
  return {TextForms::formatCount(N + M), TextForms::formatCount(M), TextForms::formatCount(points),
          TextForms::formatCount(S), TextForms::formatCount(raw), sprint};
}

// Counts the statements that read Log_DB while it is installed.
class ReadCounter {
 public:
  explicit ReadCounter(sqlite3* h) : h_(h) {
    sqlite3_trace_v2(h_, SQLITE_TRACE_STMT, &ReadCounter::trace, this);
  }
  ~ReadCounter() { sqlite3_trace_v2(h_, 0, nullptr, nullptr); }
  int reads = 0;

 private:
  static int trace(unsigned, void* self, void* stmt, void*) {
    const QByteArray sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    if (sql.trimmed().toUpper().startsWith("SELECT")) ++static_cast<ReadCounter*>(self)->reads;
    return 0;
  }
  sqlite3* h_;
};

class LiveScore : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterScoreView(&view);
    TestLog::open();
    G_Log_DB_DB_Key = 0;
    G_Bonus_Mult = 1.5;
    LogAnnouncer::instance().announceReplaced();
  }
  void TearDown() override {
    RegisterScoreView(nullptr);
    G_Log_DB_Changed = false;
  }

  // A contact drawn from small pools, so that calls, bases, bands and SPCs repeat: letter case,
  // portable forms, a missing call, band or SPC, flags other than "YES" and "NO", a call that is
  // not ASCII.
  LogDbGateway::Contact randomContact(std::mt19937& rng) {
    auto pick = [&rng](std::initializer_list<const char*> pool) -> QString {
      const auto* it = pool.begin() + std::uniform_int_distribution<size_t>(0, pool.size() - 1)(rng);
      return *it ? QString::fromUtf8(*it) : QString();
    };
    LogDbGateway::Contact c;
    c.key = G_Log_DB_DB_Key++;
    c[Col::CALL] = pick({"K1ABC", "k1abc", "K1ABC/P", "VE3/K1ABC", "W2XY", "W2XY/M", "N3Q", "",
                         "Ö1XY", "Ö1XY/P", nullptr, "KP4/W2XY/QRP"});
    c[Col::BAND] = pick({"20M", "20m", "40M", "80M", "", nullptr});
    c[Col::Mbr_QSO] = pick({"YES", "NO", "NO", "YES", "", "yes", nullptr});
    c[Col::SPC] = pick({"NY", "ny", "ON", "UNK", "", nullptr, "QC"});
    c[Col::QSO_DATE] = QStringLiteral("20261216");
    c[Col::TIME_ON] = QString::asprintf("%06d", int(c.key % 240000));
    return c;
  }

  QList<qint64> storedKeys() {
    QList<qint64> keys;
    QSqlQuery q(G_Log_DB.db());
    q.exec("SELECT Log_DB_Key FROM Log_DB");
    while (q.next()) keys << q.value(0).toLongLong();
    return keys;
  }

  FieldsView view;
};

}  // namespace

TEST_F(LiveScore, LiveTalliesMatchAFullRecountAfterEveryStep) {
  for (unsigned seed : {1u, 7u, 2026u}) {
    SCOPED_TRACE(seed);
    TestLog::open();
    // Many small commits: the test waits for none of them to reach the disk.
    QSqlQuery(G_Log_DB.db()).exec("PRAGMA synchronous = OFF");
    G_Log_DB_DB_Key = 0;
    LogAnnouncer::instance().announceReplaced();
    std::mt19937 rng(seed);
    for (int step = 0; step < 400; ++step) {
      const int what = std::uniform_int_distribution<int>(0, 9)(rng);
      const QList<qint64> keys = storedKeys();
      std::string done;
      if (what < 7 || keys.isEmpty()) {
        ASSERT_TRUE(LogDbGateway::insertContact(randomContact(rng)).ok());
        done = "add";
      } else if (what < 9) {
        const qint64 old = keys[std::uniform_int_distribution<int>(0, keys.size() - 1)(rng)];
        ASSERT_TRUE(LogDbGateway::replaceContact(old, randomContact(rng)).ok());
        done = "edit";
      } else {
        QList<qint64> gone;
        for (int i = std::uniform_int_distribution<int>(1, 3)(rng); i > 0; --i)
          gone << keys[std::uniform_int_distribution<int>(0, keys.size() - 1)(rng)];
        ASSERT_TRUE(LogDbGateway::deleteKeys(gone).ok());
        done = "delete";
      }
      ASSERT_EQ(view.all(), countedTheSlowWay()) << "after step " << step << " (" << done << ")";
    }
  }
}

TEST_F(LiveScore, AnAddedContactIsCountedWithoutReadingTheLog) {
  std::mt19937 rng(5);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(LogDbGateway::insertContact(randomContact(rng)).ok());
  ReadCounter counter(LogStoreSql::handle(G_Log_DB.db()));
  LogDbGateway::Contact c = randomContact(rng);
  c[Col::CALL] = QStringLiteral("W9NEW");
  c[Col::BAND] = QStringLiteral("20M");
  c[Col::Mbr_QSO] = QStringLiteral("NO");
  c[Col::SPC] = QStringLiteral("WI");
  ASSERT_TRUE(LogDbGateway::insertContact(c).ok());
  EXPECT_EQ(counter.reads, 0);
  EXPECT_EQ(view.all(), countedTheSlowWay());
  // A change is recounted from the log.
  ASSERT_TRUE(LogDbGateway::deleteKeys({c.key}).ok());
  EXPECT_GT(counter.reads, 0);
  EXPECT_EQ(view.all(), countedTheSlowWay());
}
