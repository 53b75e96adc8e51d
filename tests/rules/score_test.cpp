// The sprint score, counted from a working log database.

#include <QHash>
#include <QLocale>
#include <gtest/gtest.h>

#include "rules/score.h"
#include "settings/globals.h"
#include "log_fixture.h"

using namespace Globals;
using F = ScoreView::Field;
using TestLog::Null;

namespace {

// Checks UpdateSprintStats from stored log rows to the texts it hands to the screen. The fixture
// registers two recording fakes, one for the score fields and one for the SPC details window. A
// typical test opens a log, adds rows, sets G_Bonus_Mult, calls UpdateSprintStats and compares
// what the fakes received. The multiplier, the window flag, the open log and the registered views
// are global state, so they must be in place before the call.
class FakeScoreView : public ScoreView {
 public:
  void setFieldText(F f, const QString& t) override {
    fields[f] = t;
    order << f;
  }
  // The six fields in display order.
  QStringList all() const {
    QStringList out;
    // The fields are listed by name because a QHash has no fixed order. "<unset>" tells a field
    // that was never written from one written as empty text, which is a valid result here.
    for (F f : {F::QsoCount, F::MbrQsoCount, F::QsoPoints, F::SpcCount, F::RawScore, F::SprintScore})
      out << fields.value(f, QStringLiteral("<unset>"));
    return out;
  }
  QHash<F, QString> fields;
  // Keeps repeated writes too, which the hash would hide; a test can thus prove that nothing was
  // written or in which order.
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
  // Both callbacks write to this one list, so it shows that the new codes arrive before the
  // repaint.
  QStringList log;
};

class Score : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterScoreView(&view);
    RegisterSpcDetailsView(&details);
  }
  // The fakes are members of the fixture and die with it. Without unregistering them, the score
  // code would keep pointers to destroyed objects.
  void TearDown() override {
    RegisterScoreView(nullptr);
    RegisterSpcDetailsView(nullptr);
  }
  FakeScoreView view;
  FakeSpcDetails details;
};

}  // namespace

TEST_F(Score, WithoutAnOpenLogNothingChanges) {
  // Filled beforehand so that a write of empty texts would show up as a change.
  for (F f : {F::QsoCount, F::MbrQsoCount, F::QsoPoints, F::SpcCount, F::RawScore, F::SprintScore})
    view.fields[f] = QStringLiteral("7");
  // With the window flagged open, an empty details log can only come from the log being closed.
  G_SPCDetails_Window_Open = true;
  UpdateSprintStats();
  EXPECT_EQ(view.all(), QStringList({"7", "7", "7", "7", "7", "7"}));
  EXPECT_TRUE(view.order.isEmpty());
  EXPECT_TRUE(details.log.isEmpty());
}

TEST_F(Score, AnEmptyLogShowsSixEmptyFieldsWhateverTheMultiplier) {
  TestLog::open();
  // Counts of zero are shown as empty text, not "0", and the multiplier must not change that.
  for (double mult : {0.0, 1.0, 1.5, 2.0}) {
    G_Bonus_Mult = mult;
    // Without this, texts from the previous multiplier could hide a field that is no longer
    // written.
    view.fields.clear();
    UpdateSprintStats();
    EXPECT_EQ(view.all(), QStringList({"", "", "", "", "", ""})) << mult;
  }
  // The order list grows over the four updates, so only its last six entries, those of the final
  // update, are compared.
  EXPECT_EQ(view.order.mid(view.order.size() - 6), QList<F>({F::QsoCount, F::MbrQsoCount, F::QsoPoints, F::SpcCount,
                                  F::RawScore, F::SprintScore}));
}

TEST_F(Score, CountingRulesOfTheSprint) {
  // Each row of the table is one log; the six expected fields use multiplier 1.
  struct Case {
    const char* what;
    // A row holds band, call, member flag and SPC, in that order; Null stands for a database NULL,
    // as distinct from empty text.
    QList<TestLog::Qso> rows;
    QStringList fields;
  };
  // A non-member station gives one point per band and a member call two; the raw score is points
  // times distinct SPCs. One member and one non-member in one SPC give 1 + 2 = 3 points and a raw
  // score of 3. SPCs are counted over all rows, even those that add no QSO: one counted contact
  // with five SPCs gives 1 x 5 = 5. A member count of zero is expected as empty text.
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
      {"SPCs differing in letter case count separately",
       {{"20M", "A1", "NO", "NY"}, {"40M", "A1", "NO", "ny"}, {"80M", "A1", "NO", "NY"}},
       {"3", "", "3", "2", "6", "6"}},
  };
  G_Bonus_Mult = 1.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case counts its own log, so rows of the case before cannot add stations or SPCs.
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
  // A1 and A2 count again on 40M, giving 3 + 2 = 5 points. The repeated NY adds no SPC, so three
  // remain and 5 x 3 = 15.
  TestLog::add({{"20M", "A1", "NO", "NY"}, {"20M", "A2", "NO", "ON"}, {"20M", "A3", "NO", "DL"},
                {"40M", "A1", "NO", "NY"}, {"40M", "A2", "NO", "NY"}});
  struct Case { double mult; const char* sprint; };
  // 15 x 1.5 = 22.5 must become 23. A negative multiplier is treated like zero. The fields are not
  // cleared between cases, so the zero case also proves that the earlier "15" is overwritten with
  // empty text.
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
  // The calls K0 to K616 all differ, so none is dropped as a duplicate on the single band; the
  // alternating SPCs supply the factor of two.
  for (int i = 0; i < 617; ++i)
    rows.append({"20M", QStringLiteral("K%1").arg(i), "YES", i % 2 ? "NY" : "ON"});
  TestLog::open();
  TestLog::add(rows);
  G_Bonus_Mult = 1.5;
  UpdateSprintStats();
  EXPECT_EQ(view.all(), QStringList({"617", "617", "1,234", "2", "2,468", "3,702"}));
  // Only the locale changes; log and multiplier stay. The separators must follow the default
  // locale in force at the update.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  UpdateSprintStats();
  EXPECT_EQ(view.all(), QStringList({"617", "617", "1.234", "2", "2.468", "3.702"}));
}

TEST_F(Score, TheSpcDetailsWindowGetsTheDistinctSpcsOnlyWhileOpen) {
  TestLog::open();
  // Five rows but four distinct SPCs: NY appears twice, ny is separate, and empty text and NULL
  // are kept apart.
  TestLog::add({{"20M", "A1", "NO", "NY"}, {"20M", "A2", "NO", "ny"}, {"40M", "A1", "NO", "NY"},
                {"20M", "A3", "NO", ""}, {"20M", "A4", "NO", Null}});
  UpdateSprintStats();
  EXPECT_TRUE(details.log.isEmpty());

  G_SPCDetails_Window_Open = true;
  UpdateSprintStats();
  EXPECT_EQ(details.log, QStringList({"update", "repaint"}));
  QStringList sorted = details.spcs;
  // The order in which the codes arrive is not part of the check, so a copy is sorted before
  // comparing.
  sorted.sort();
  EXPECT_EQ(sorted, QStringList({"", "", "NY", "ny"}));
  EXPECT_EQ(details.spcs.count(QString()), 2);  // one NULL, one empty text
  int nulls = 0;
  // QString treats a null and an empty string as equal, so the comparisons above cannot tell them
  // apart; only isNull shows that the NULL survived the trip.
  for (const QString& s : details.spcs) nulls += s.isNull() ? 1 : 0;
  EXPECT_EQ(nulls, 1);

  // A new SPC reaches the open window at the next update.
  TestLog::add({{"20M", "A5", "NO", "ON"}});
  UpdateSprintStats();
  EXPECT_TRUE(details.spcs.contains("ON"));
  // The four earlier SPCs plus ON.
  EXPECT_EQ(view.fields[F::SpcCount], "5");

  // Open flag without a registered window: no crash, the fields still update.
  RegisterSpcDetailsView(nullptr);
  TestLog::add({{"20M", "A6", "NO", "BC"}});
  UpdateSprintStats();
  EXPECT_EQ(view.fields[F::SpcCount], "6");
}

TEST_F(Score, AFailedQueryKeepsTheFieldsAsTheyAre) {
  TestLog::open();
  TestLog::add({{"20M", "A1", "NO", "NY"}});
  G_Bonus_Mult = 1.0;
  UpdateSprintStats();
  const QStringList before = view.all();
  // The database stays open while its table is gone, so the failure comes from the query itself
  // and not from the check for an open log.
  QSqlQuery(G_Log_DB.db()).exec(QStringLiteral("DROP TABLE Log_DB"));
  // Opened so that the empty details log below proves a failed query sends nothing to the window,
  // not even an empty list.
  G_SPCDetails_Window_Open = true;
  UpdateSprintStats();
  EXPECT_EQ(view.all(), before);
  EXPECT_TRUE(details.log.isEmpty());
}

TEST_F(Score, WithoutAScoreViewNoFieldIsWrittenAndTheSpcWindowStillGetsItsCodes) {
  TestLog::open();
  TestLog::add({{"20M", "A1", "NO", "NY"}, {"40M", "A2", "YES", "ON"}});
  // Each view is optional on its own: a missing score view must not stop the SPC codes from
  // reaching the details window.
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
  // Nothing was lost while no view was registered, since the update counts from the log: one
  // non-member and one member give 1 + 2 = 3 points, times two SPCs is 6.
  EXPECT_EQ(view.all(), QStringList({"2", "1", "3", "2", "6", "6"}));
}
