// The sprint score, counted from a working log database, and kept live: contacts added through
// the log store are counted as they come, changes and deletions recount the whole log, and at
// every step the score matches a count of the stored log made the slow way, query by query.

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <random>

#include "log_fixture.h"
#include "logstore/logannouncer.h"
#include "logstore/logdbgateway.h"
#include "logstore/sqlite_util.h"
#include "platform/textforms.h"
#include "rules/rules.h"
#include "score/score.h"
#include "settings/globals.h"

using namespace Globals;
using F = ScoreView::Field;
using TestLog::Null;

namespace {

class FakeScoreView : public ScoreView {
 public:
  void setFieldText(F f, const QString& t) override {
    fields[f] = t;
    order << f;
  }
  // The six fields in display order.
  QStringList all() const {
    QStringList out;
    for (F f : {F::QsoCount, F::MbrQsoCount, F::QsoPoints, F::SpcCount, F::RawScore, F::SprintScore})
      out << fields.value(f, QStringLiteral("<unset>"));
    return out;
  }
  QHash<F, QString> fields;
  QList<F> order;
};

class FakeSpcDetails : public SpcDetailsView {
 public:
  void Update_SPC_Stats(const QStringList& s) override {
    spcs = s;
    log << QStringLiteral("update");
  }
  void repaintNow() override { log << QStringLiteral("repaint"); }
  QStringList spcs;
  QStringList log;
};

class Score : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterScoreView(&view);
    RegisterSpcDetailsView(&details);
  }
  void TearDown() override {
    RegisterScoreView(nullptr);
    RegisterSpcDetailsView(nullptr);
  }
  FakeScoreView view;
  FakeSpcDetails details;
};

}  // namespace

// Without an open log no figure stays on screen: every field is emptied, whatever the multiplier,
// and the SPC details window lists nothing.
TEST_F(Score, WithoutAnOpenLogEveryFieldIsEmptied) {
  for (F f : {F::QsoCount, F::MbrQsoCount, F::QsoPoints, F::SpcCount, F::RawScore, F::SprintScore})
    view.fields[f] = QStringLiteral("7");
  details.spcs = {QStringLiteral("CT")};
  G_SPCDetails_Window_Open = true;
  G_Bonus_Mult = 2.0;
  UpdateSprintStats();
  EXPECT_EQ(view.all(), QStringList({"", "", "", "", "", ""}));
  EXPECT_TRUE(details.spcs.isEmpty());
  EXPECT_EQ(details.log, QStringList({"update", "repaint"}));
  G_SPCDetails_Window_Open = false;
  G_Bonus_Mult = 0.0;
}

TEST_F(Score, AnEmptyLogShowsSixEmptyFieldsWhateverTheMultiplier) {
  TestLog::open();
  for (double mult : {0.0, 1.0, 1.5, 2.0}) {
    G_Bonus_Mult = mult;
    view.fields.clear();
    UpdateSprintStats();
    EXPECT_EQ(view.all(), QStringList({"", "", "", "", "", ""})) << mult;
  }
  EXPECT_EQ(view.order.mid(view.order.size() - 6), QList<F>({F::QsoCount, F::MbrQsoCount, F::QsoPoints, F::SpcCount,
                                  F::RawScore, F::SprintScore}));
}

TEST_F(Score, CountingRulesOfTheSprint) {
  // Each row of the table is one log; the six expected fields use multiplier 1.
  struct Case {
    const char* what;
    QList<TestLog::Qso> rows;
    QStringList fields;
  };
  const Case cases[] = {
      {"a non-member on two bands counts on each",
       {{"20M", "ABCDE", "NO", "NY"}, {"40M", "ABCDE", "NO", "NY"}},
       {"2", "", "2", "1", "2", "2"}},
      {"a portable non-member is the same station",
       {{"20M", "ABCDE", "NO", "NY"}, {"20M", "ABCDE/P", "NO", "NY"}, {"20M", "XY/ABCDE", "NO", "NY"}},
       {"1", "", "1", "1", "1", "1"}},
      {"a portable member counts twice (calls compared in full)",
       {{"20M", "ABCDE", "YES", "NY"}, {"20M", "ABCDE/P", "YES", "NY"}},
       {"2", "2", "4", "1", "4", "4"}},
      {"non-member calls differing in letter case are one station",
       {{"20M", "abcde", "NO", "NY"}, {"20M", "ABCDE", "NO", "NY"}, {"20M", "AbCdE/p", "NO", "NY"}},
       {"1", "", "1", "1", "1", "1"}},
      {"non-member calls outside ASCII: the same base call is one station",
       {{"20M", "\u00c4B/ABCDE", "NO", "NY"}, {"20M", "abcde", "NO", "NY"},
        {"20M", "\u00e4bcdef", "NO", "NY"}, {"20M", "\u00c4BCDEF/P", "NO", "NY"}},
       {"2", "", "2", "1", "2", "2"}},
      // The longest "/"-piece is the base call, the first of equally long pieces: "ABC/DEF" is
      // ABC, the same station as "ABC" and another than "DEF", for plain calls as for others.
      {"a non-member's longest piece is the station, the first of equally long ones",
       {{"20M", "ABC", "NO", "NY"}, {"20M", "ABC/DEF", "NO", "NY"}},
       {"1", "", "1", "1", "1", "1"}},
      {"the second of equally long pieces is another station",
       {{"20M", "DEF", "NO", "NY"}, {"20M", "ABC/DEF", "NO", "NY"}},
       {"2", "", "2", "1", "2", "2"}},
      {"the first of equally long pieces outside ASCII too",
       {{"20M", "\u00c4BC", "NO", "NY"}, {"20M", "\u00c4BC/DEF", "NO", "NY"},
        {"20M", "DEF", "NO", "NY"}, {"20M", "\u00e4bc/D\u00c9F", "NO", "NY"}},
       {"2", "", "2", "1", "2", "2"}},
      {"a non-member without a call and one with an empty call are one station",
       {{"20M", "", "NO", "NY"}, {"20M", Null, "NO", "NY"}},
       {"1", "", "1", "1", "1", "1"}},
      {"member calls differing in letter case count separately",
       {{"20M", "abcde", "YES", "NY"}, {"20M", "ABCDE", "YES", "NY"}},
       {"2", "2", "4", "1", "4", "4"}},
      {"a member and a non-member under one call both count",
       {{"20M", "ABCDE", "YES", "NY"}, {"20M", "ABCDE", "NO", "NY"}},
       {"2", "1", "3", "1", "3", "3"}},
      {"a duplicate on one band counts once",
       {{"20M", "ABCDE", "YES", "NY"}, {"20M", "ABCDE", "YES", "NY"}, {"20M", "FGHIJ", "NO", "NY"},
        {"20M", "FGHIJ", "NO", "NY"}},
       {"2", "1", "3", "1", "3", "3"}},
      {"20m and 20M are one band",
       {{"20m", "ABCDE", "NO", "NY"}, {"20M", "ABCDE", "NO", "NY"}, {"20m", "FGHIJ", "YES", "NY"},
        {"20M", "FGHIJ", "YES", "NY"}},
       {"2", "1", "3", "1", "3", "3"}},
      {"a flag neither YES nor NO adds no QSO but its SPC counts",
       {{"20M", "ABCDE", "NO", "NY"}, {"20M", "FGHIJ", "", "ON"}, {"20M", "KLMNO", Null, "QC"},
        {"20M", "PQRST", "yes", "BC"}, {"20M", "UVWXY", "No", "AB"}},
       {"1", "", "1", "5", "5", "5"}},
      {"a row without a band counts no QSO but its SPC counts",
       {{"20M", "ABCDE", "NO", "NY"}, {Null, "FGHIJ", "YES", "ON"}},
       {"1", "", "1", "2", "2", "2"}},
      {"an empty band is a band of its own",
       {{"", "ABCDE", "NO", "NY"}, {"20M", "ABCDE", "NO", "NY"}},
       {"2", "", "2", "1", "2", "2"}},
      {"NY, ON, UNK, the empty text and NULL are five SPCs",
       {{"20M", "A1", "NO", "NY"}, {"20M", "A2", "NO", "ON"}, {"20M", "A3", "NO", "UNK"},
        {"20M", "A4", "NO", ""}, {"20M", "A5", "NO", Null}},
       {"5", "", "5", "5", "25", "25"}},
      {"SPCs differing only in letter case are one SPC",
       {{"20M", "A1", "NO", "NY"}, {"40M", "A1", "NO", "ny"}, {"80M", "A1", "NO", "Ny"}},
       {"3", "", "3", "1", "3", "3"}},
      {"a country filled from the roster and one typed are one SPC, outside ASCII too",
       {{"20M", "A1", "YES", "GERMANY"}, {"20M", "A2", "NO", "Germany"},
        {"40M", "A3", "NO", "\u00d6STERREICH"}, {"40M", "A4", "NO", "\u00f6sterreich"},
        {"80M", "A5", "NO", "\u00d6sterreich"}},
       {"5", "1", "6", "2", "12", "12"}},
  };
  G_Bonus_Mult = 1.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestLog::open();
    TestLog::add(c.rows);
    view.fields.clear();
    UpdateSprintStats();
    EXPECT_EQ(view.all(), c.fields);
    G_Log_DB.close();
  }
}

TEST_F(Score, TheMultiplierRoundsHalfUpAndZeroLeavesTheSprintFieldEmpty) {
  // Five non-member stations in three SPCs: points 5, raw 15.
  TestLog::open();
  TestLog::add({{"20M", "A1", "NO", "NY"}, {"20M", "A2", "NO", "ON"}, {"20M", "A3", "NO", "DL"},
                {"40M", "A1", "NO", "NY"}, {"40M", "A2", "NO", "NY"}});
  struct Case { double mult; const char* sprint; };
  const Case cases[] = {{2.0, "30"}, {1.5, "23"}, {1.0, "15"}, {0.0, ""}, {-1.0, ""}};
  for (const Case& c : cases) {
    G_Bonus_Mult = c.mult;
    UpdateSprintStats();
    EXPECT_EQ(view.all(), QStringList({"5", "", "5", "3", "15", c.sprint})) << c.mult;
  }
}

TEST_F(Score, LargeCountsAreGroupedInTheUsersLocale) {
  // 617 members in 2 SPCs: points 1,234, raw 2,468; x 1.5 = 3,702.
  QList<TestLog::Qso> rows;
  for (int i = 0; i < 617; ++i)
    rows.append({"20M", QStringLiteral("K%1").arg(i), "YES", i % 2 ? "NY" : "ON"});
  TestLog::open();
  TestLog::add(rows);
  G_Bonus_Mult = 1.5;
  UpdateSprintStats();
  EXPECT_EQ(view.all(), QStringList({"617", "617", "1,234", "2", "2,468", "3,702"}));
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  UpdateSprintStats();
  EXPECT_EQ(view.all(), QStringList({"617", "617", "1.234", "2", "2.468", "3.702"}));
}

TEST_F(Score, TheSpcDetailsWindowGetsTheDistinctSpcsOnlyWhileOpen) {
  TestLog::open();
  TestLog::add({{"20M", "A1", "NO", "NY"}, {"20M", "A2", "NO", "ny"}, {"40M", "A1", "NO", "NY"},
                {"20M", "A3", "NO", ""}, {"20M", "A4", "NO", Null}});
  UpdateSprintStats();
  EXPECT_TRUE(details.log.isEmpty());

  G_SPCDetails_Window_Open = true;
  UpdateSprintStats();
  EXPECT_EQ(details.log, QStringList({"update", "repaint"}));
  // One entry per SPC, letter case ignored, in the spelling met first.
  QStringList sorted = details.spcs;
  sorted.sort();
  EXPECT_EQ(sorted, QStringList({"", "", "NY"}));
  EXPECT_EQ(details.spcs.count(QString()), 2);  // one NULL, one empty text
  int nulls = 0;
  for (const QString& s : details.spcs) nulls += s.isNull() ? 1 : 0;
  EXPECT_EQ(nulls, 1);

  // A new SPC reaches the open window at the next update.
  TestLog::add({{"20M", "A5", "NO", "ON"}});
  UpdateSprintStats();
  EXPECT_TRUE(details.spcs.contains("ON"));
  EXPECT_EQ(view.fields[F::SpcCount], "4");

  // Open flag without a registered window: no crash, the fields still update.
  RegisterSpcDetailsView(nullptr);
  TestLog::add({{"20M", "A6", "NO", "BC"}});
  UpdateSprintStats();
  EXPECT_EQ(view.fields[F::SpcCount], "5");
}

TEST_F(Score, AFailedQueryKeepsTheFieldsAsTheyAre) {
  TestLog::open();
  TestLog::add({{"20M", "A1", "NO", "NY"}});
  G_Bonus_Mult = 1.0;
  UpdateSprintStats();
  const QStringList before = view.all();
  QSqlQuery(G_Log_DB.db()).exec(QStringLiteral("DROP TABLE Log_DB"));
  G_SPCDetails_Window_Open = true;
  UpdateSprintStats();
  EXPECT_EQ(view.all(), before);
  EXPECT_TRUE(details.log.isEmpty());
}

TEST_F(Score, WithoutAScoreViewNoFieldIsWrittenAndTheSpcWindowStillGetsItsCodes) {
  TestLog::open();
  TestLog::add({{"20M", "A1", "NO", "NY"}, {"40M", "A2", "YES", "ON"}});
  RegisterScoreView(nullptr);
  G_SPCDetails_Window_Open = true;
  UpdateSprintStats();
  EXPECT_TRUE(view.order.isEmpty());  // the view that is no longer registered got nothing
  EXPECT_EQ(details.log, QStringList({"update", "repaint"}));
  QStringList spcs = details.spcs;
  spcs.sort();
  EXPECT_EQ(spcs, QStringList({"NY", "ON"}));
  // Registered again, the view shows the whole count.
  RegisterScoreView(&view);
  G_Bonus_Mult = 1.0;
  UpdateSprintStats();
  EXPECT_EQ(view.all(), QStringList({"2", "1", "3", "2", "6", "6"}));
}

// ---- The score kept live ------------------------------------------------------------------------

using LogDbGateway::Col;

namespace {

// The six fields for the stored log, counted as the rules of the sprint read: the distinct SPCs
// with letter case ignored (as the ScorePost report numbers them), NULL one of its own; per
// upper-cased band the distinct non-member calls by their base call (letter case ignored) and the
// distinct member calls in full.
QStringList countedTheSlowWay() {
  QSqlDatabase db = G_Log_DB.db();
  QSqlQuery q(db);
  EXPECT_TRUE(q.exec("SELECT DISTINCT Log_SPC FROM Log_DB"));
  QSet<QString> spcs;
  bool nullSpc = false;
  while (q.next()) {
    if (q.value(0).isNull()) nullSpc = true;
    else spcs.insert(q.value(0).toString().toCaseFolded());
  }
  const qint64 S = spcs.size() + (nullSpc ? 1 : 0);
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

  // A contact drawn from small pools, so that calls, bases, bands and SPCs repeat: letter case
  // (of calls, bands and SPCs, ASCII or not), portable forms, a missing call, band or SPC, flags
  // other than "YES" and "NO", a call that is not ASCII.
  LogDbGateway::Contact randomContact(std::mt19937& rng) {
    auto pick = [&rng](std::initializer_list<const char*> pool) -> QString {
      const auto* it = pool.begin() + std::uniform_int_distribution<size_t>(0, pool.size() - 1)(rng);
      return *it ? QString::fromUtf8(*it) : QString();
    };
    LogDbGateway::Contact c;
    c.key = G_Log_DB_DB_Key++;
    c[Col::CALL] = pick({"K1ABC", "k1abc", "K1ABC/P", "VE3/K1ABC", "W2XY", "W2XY/M", "N3Q", "",
                         "Ö1XY", "Ö1XY/P", nullptr, "KP4/W2XY/QRP"});
    c[Col::BAND] = pick({"20M", "20m", "40M", "40m", "80M", "70cm", "70CM", "", nullptr});
    c[Col::Mbr_QSO] = pick({"YES", "NO", "NO", "YES", "", "yes", nullptr});
    c[Col::SPC] = pick({"NY", "ny", "ON", "UNK", "", nullptr, "QC", "GERMANY", "Germany",
                        "\u00d6STERREICH", "\u00d6sterreich"});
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

  FakeScoreView view;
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
