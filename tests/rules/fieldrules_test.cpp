// The rules that bring a typed contact field into its stored form, shared by the entry and edit
// windows. The fixed clock reads 2026-12-16 12:00:00 UTC.

#include <QLocale>
#include <gtest/gtest.h>

#include "rules/fieldrules.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"

using namespace FieldRules;

TEST(FieldRules, LeavingTheDateFieldFillsRewritesOrKeepsTheText) {
  struct Case { const char* typed; const char* after; };
  const Case cases[] = {
      {"", "12/16/2026"},              // empty: today
      {"12/16/26", "12/16/2026"},      // read, not later than today: short form
      {"2026-12-01", "12/1/2026"},
      {"20011109", "11/9/2001"},
      {"12/17/2026", "12/17/2026"},    // tomorrow is later than now: kept as typed
      {"2027-01-01", "2027-01-01"},
      {"13/45/2026", "13/45/2026"},    // unreadable
      {"   ", "   "},                  // blanks are not empty
      {"hello", "hello"},
  };
  for (const Case& c : cases) EXPECT_EQ(leaveDate(c.typed), QString(c.after)) << c.typed;
}

TEST(FieldRules, TheDateFollowsTheClockCorrectionAcrossMidnight) {
  Testing::clock().now = Platform::utcDateTime(QDate(2026, 12, 16), QTime(0, 0, 30));
  Globals::G_GMT_Correction = -5.0;
  EXPECT_EQ(leaveDate(""), "12/15/2026");
  EXPECT_EQ(nowShownTime(), "19:00:30Z");
  // The corrected today is the 15th: the UTC date is already "later".
  EXPECT_EQ(leaveDate("12/16/2026"), "12/16/2026");
  EXPECT_EQ(leaveDate("2026-12-15"), "12/15/2026");
}

TEST(FieldRules, LeavingATimeFieldReshapesTheTypedTime) {
  Testing::clock().now = Platform::utcDateTime(QDate(2026, 12, 16), QTime(7, 5, 9));
  struct Case { const char* typed; const char* start; const char* end; };
  const Case cases[] = {
      {"", "07:05:09Z", ""},                  // only the start time is filled from the clock
      {"1234", "12:34:00Z", "12:34:00Z"},
      {"12:34", "12:34:00Z", "12:34:00Z"},
      {"123456", "12:34:56Z", "12:34:56Z"},
      {" 12:34:56z ", "12:34:56Z", "12:34:56Z"},
      {"123456z", "12:34:56Z", "12:34:56Z"},
      {"123", "123", "123"},
      {"2561", "25:61:00Z", "25:61:00Z"},     // reshaped; the gatekeeper paints it
      {"12345", "12345", "12345"},
      {"   ", "", ""},                        // blanks are not empty: trimmed away
      {"ab:cd", "AB:CD:00Z", "AB:CD:00Z"},    // no digit test here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(leaveTime(c.typed), QString(c.start)) << c.typed;
    EXPECT_EQ(leaveTimeEnd(c.typed), QString(c.end)) << c.typed;
  }
  EXPECT_FALSE(leaveTimeEnd(QString()).isNull());
}

TEST(FieldRules, TypedFrequenciesAreReadInMHzOrKHz) {
  struct Case { const char* typed; const char* mhz; };
  const Case cases[] = {
      {"7040", "7.04"}, {"14.06", "14.06"}, {"222.5", "222.5"}, {"1810", "1.81"},
      {"1300", "1300"},              // exactly 1300 is not divided
      {"1300.5", "1.3005"},
      {"14060000", "14060"},         // Hz are not converted further
      {"14,06", "14.06"},            // a comma is a decimal mark in typed input
      {"7040,5", "7.0405"},
      {" 14.06 MHz", "14.06"},       // the number the text begins with
      {"abc", "0"}, {"", "0"}, {"-7040", "-7040"},
  };
  for (const Case& c : cases) EXPECT_EQ(typedFreqMHz(c.typed), QString(c.mhz)) << c.typed;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(typedFreqMHz("14,06"), "14.06");
  EXPECT_EQ(typedFreqMHz("7040"), "7.04");
}

TEST(FieldRules, LeavingABandCompletesItsName) {
  struct Case { const char* typed; const char* after; };
  const Case cases[] = {
      {"20", "20M"}, {"160", "160M"}, {"70", "70CM"}, {" 70cm ", "70CM"}, {"2m", "2M"},
      {"70C", "70CM"}, {"20M", "20M"}, {"1.25", "1.25M"}, {"", ""}, {"   ", ""}, {"6M", "6M"},
  };
  for (const Case& c : cases) EXPECT_EQ(leaveBand(c.typed), QString(c.after)) << c.typed;
}

TEST(FieldRules, PowersTakeTheirNumericForm) {
  struct Case { const char* typed; const char* upper; const char* asTyped; };
  const Case cases[] = {
      {"5w", "5", "5"}, {"05", "5", "5"}, {"100.0", "100", "100"}, {"2.50", "2.5", "2.5"},
      {"0.50", "0.5", "0.5"}, {" 005 ", "5", "5"}, {"5,5", "5.5", "5.5"},
      {"0", "0", "0"}, {"-5", "-5", "-5"}, {"", "", ""}, {"qrp", "QRP", "qrp"},
      {" abc ", "ABC", "abc"}, {"1500", "1500", "1500"}, {"1e2", "100", "100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(leavePower(c.typed, LetterCase::Upper), QString(c.upper)) << c.typed;
    EXPECT_EQ(leavePower(c.typed, LetterCase::AsTyped), QString(c.asTyped)) << c.typed;
  }
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(leavePower("2.50", LetterCase::Upper), "2.5");  // written with "." in every locale
}

TEST(FieldRules, GridSquaresAreTrimmedAndNormalisedOrReportedInvalid) {
  struct Case { const char* typed; GridEntry::Outcome outcome; const char* text; };
  const Case cases[] = {
      {"fn31pr", GridEntry::Valid, "FN31pr"}, {" FN31 ", GridEntry::Valid, "FN31"},
      {"fn31PR12", GridEntry::Valid, "FN31pr12"}, {"FN3", GridEntry::Invalid, "FN3"},
      {" zz99 ", GridEntry::Invalid, "zz99"}, {"", GridEntry::Empty, ""},
      {"   ", GridEntry::Empty, ""},
  };
  for (const Case& c : cases) {
    const GridEntry g = leaveGrid(c.typed);
    EXPECT_EQ(g.outcome, c.outcome) << c.typed;
    EXPECT_EQ(g.text, QString(c.text)) << c.typed;
  }
}

TEST(FieldRules, AnEmptyCountryIsFilledFromAUsOrCanadianState) {
  Globals::LoadGlobals();
  struct Case { const char* state; const char* country; const char* after; };
  const Case cases[] = {
      {"VA", "", "United States"}, {"BC", "", "Canada"}, {"DC", "", "United States"},
      {"VA", "Spain", "Spain"},   // a country already there is never changed
      {"ZZ", "", ""}, {"DX", "", ""}, {"VAX", "", ""}, {"", "", ""}, {"V", "", ""},
      {"A ", "", ""},             // a code and its blank are not a code
  };
  for (const Case& c : cases)
    EXPECT_EQ(fillCountry(c.state, c.country), QString(c.after)) << c.state << "/" << c.country;
}

TEST(FieldRules, AMembersCodeGivesStateAndCountryOrTheCountryAlone) {
  Globals::LoadGlobals();
  struct Case { const char* spc; const char* state; const char* country; };
  const Case cases[] = {
      {" va ", "VA", "United States"}, {"bc", "BC", "Canada"},
      {"Spain", nullptr, "SPAIN"},    // not a code: the country alone, State left as it is
      {"DX", nullptr, "DX"}, {"", nullptr, ""},
  };
  for (const Case& c : cases) {
    const MemberPlace place = memberPlace(c.spc);
    if (c.state) EXPECT_EQ(place.state, QString(c.state)) << c.spc;
    else EXPECT_TRUE(place.state.isNull()) << c.spc;
    EXPECT_EQ(place.country, QString(c.country)) << c.spc;
  }
}

TEST(FieldRules, StoredFormsOfDateTimeAndMemberFlag) {
  EXPECT_EQ(storedDate("12/16/2026"), "20261216");
  EXPECT_EQ(storedDate("1/2/2026"), "20260102");
  EXPECT_EQ(storedDate("12/16/26"), "20261216");
  EXPECT_EQ(storedDate("nonsense"), "20010911");
  EXPECT_EQ(storedTime("07:05:09Z"), "070509");
  EXPECT_EQ(storedTime(""), "");
  EXPECT_FALSE(storedTime("").isNull());
  struct Case { const char* number; const char* flag; };
  const Case cases[] = {{"1234", "YES"}, {"007", "YES"}, {"12.5", "YES"}, {"", "NO"},
                        {"NONE", "NO"}, {"12A", "NO"}, {"-", "NO"}};
  for (const Case& c : cases) EXPECT_EQ(memberFlag(c.number), QString(c.flag)) << c.number;
}

TEST(FieldRules, TrimmedTextsAreNeverNull) {
  EXPECT_FALSE(trimmed(QString()).isNull());
  EXPECT_FALSE(trimmedUpper(QString()).isNull());
  EXPECT_EQ(trimmedUpper(" w1aw/p "), "W1AW/P");
  EXPECT_EQ(trimmed(" john "), "john");
}

TEST(FieldRules, LeavingAFieldAppliesItsRuleAndKeysOnlyTrim) {
  struct Case {
    Leave rule;
    const char* typed;
    const char* left;
    const char* keyed;
  };
  const Case cases[] = {
      {Leave::Freq, " 14.0 ", " 14.0 ", " 14.0 "},  // the frequency rule writes the field
      {Leave::Call, " w1aw/p ", "W1AW/P", "W1AW/P"},
      {Leave::Grid, " fn31 ", "fn31", "fn31"},  // checked by the grid rule, not here
      {Leave::Trim, " Ann Lee ", "Ann Lee", "Ann Lee"},
      {Leave::TrimUpper, " 5nn ", "5NN", "5NN"},
      {Leave::Band, " 20m ", "20M", "20M"},
      {Leave::TimeEnd, "1234z", "12:34:00Z", "12:34:00Z"},
      {Leave::Power, " 5w ", "5", "5W"},   // the numeric form on leaving only
      {Leave::Power, "qrp", "QRP", "QRP"},  // upper case in both windows
      {Leave::Power, "0.50", "0.5", "0.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(leaveText(c.rule, c.typed), QString(c.left));
    EXPECT_EQ(keyText(c.rule, c.typed), QString(c.keyed));
  }
}

// The reports take a country under the names other loggers and services give the United States
// and Canada as that country; any other name is no alias.
TEST(FieldRules, CommonNamesOfTheUnitedStatesAndCanada) {
  struct Case { const char* country; const char* is; };
  const Case cases[] = {
      {"United States", "United States"}, {"united states", "United States"},
      {"USA", "United States"},            {"usa", "United States"},
      {"U.S.A.", "United States"},         {"U. S. A.", "United States"},
      {"US", "United States"},             {"U.S.", "United States"},
      {"UNITED STATES OF AMERICA", "United States"},
      {" United  States of America ", "United States"},
      {"Canada", "Canada"},                {"CANADA", "Canada"},
      {" canada ", "Canada"},
      {"", ""},  {"USSR", ""},  {"United Kingdom", ""},  {"America", ""},
      {"Canada Dry", ""},  {"Mexico", ""},  {"United States Minor Outlying Islands", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(usOrCanada(c.country), QString(c.is)) << c.country;
}

TEST(FieldRules, ValuesWithoutMarkupLoseEveryLessThanAndLineEnd) {
  struct Case { QString text, kept; };
  const Case cases[] = {
      {"K1A<EOR>", "K1AEOR>"}, {"W1<QTH:2>XY", "W1QTH:2>XY"}, {"W1\nAW", "W1AW"},
      {"W1AW\r\n", "W1AW"},    {"\r<\n", ""},                 {"W1AW", "W1AW"},
      {"12:34:56Z", "12:34:56Z"}, {"A>B & \"c\"", "A>B & \"c\""},
  };
  for (const Case& c : cases) EXPECT_EQ(withoutMarkupOrLineEnds(c.text), c.kept) << c.text.toStdString();
}
