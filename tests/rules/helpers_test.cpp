// The band plan and the field helpers that work on plain values.

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <limits>

#include "rules/rules.h"
#include "settings/globals.h"

using namespace Globals;


// Checks the plain-value helpers behind the contact fields: the frequency-to-band lookup, the SPC
// choice and its comparison key, the base call, and the reshaping of times and dates. Most tests
// walk a table of inputs and expected results, so a new rule is usually one more row. Results that
// depend on the locale are checked by switching QLocale's default inside the test.
TEST(BandPlan, FrequencyTextsFindTheirBandWithBothEndsInside) {
  struct Case { const char* freq; const char* band; };
  const Case cases[] = {
      {"1.8", "160M"}, {"2.0", "160M"}, {"1.7999999", ""}, {"2.0000001", ""},
      {"3.5", "80M"}, {"4", "80M"}, {"5.3", "60M"}, {"5.5", "60M"},
      {"7.0", "40M"}, {"7.3", "40M"}, {"7.3000001", ""}, {"7.35", ""},
      {"10.1", "30M"}, {"10.15", "30M"}, {"14.06", "20M"}, {"14.35", "20M"}, {"14.3500001", ""},
      {"18.068", "17M"}, {"18.168", "17M"}, {"21.45", "15M"}, {"24.89", "12M"}, {"24.99", "12M"},
      {"28", "10M"}, {"29.7", "10M"}, {"50", "6M"}, {"54", "6M"}, {"144", "2M"}, {"148", "2M"},
      {"222", "1.25M"}, {"225", "1.25M"}, {"420", "70CM"}, {"450.0", "70CM"}, {"450.0000001", ""},
      {"2.5", ""}, {"30", ""}, {"100", ""}, {"500", ""}, {"0", ""}, {"-14.06", ""},
      {"", ""}, {"   ", ""}, {"abc", ""}, {"14.06 MHz", ""}, {"nan", ""},
      // Typed input may use a comma; stored text always has a point.
      {"14,06", "20M"}, {"14.060000", "20M"}, {" 7.030000 ", "40M"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BandFromFreq(QString::fromLatin1(c.freq)), QString::fromLatin1(c.band)) << c.freq;
  // NaN compares false with both limits of a band, so the lookup has to end in a null pointer;
  // callers must expect one.
  EXPECT_EQ(BandForMHz(std::numeric_limits<double>::quiet_NaN()), nullptr);
}

TEST(BandPlan, StoredFrequenciesFindTheirBandInACommaLocale) {
  // German writes the decimal mark as a comma and groups digits with a point. Reading stored text
  // by this locale alone would misread "14.060000", so the point must keep its decimal meaning.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(BandFromFreq("14.060000"), "20M");   // as stored and as read from an ADIF file
  EXPECT_EQ(BandFromFreq("14,060000"), "20M");   // as typed
  EXPECT_EQ(BandFromFreq("420.000000"), "70CM");
  EXPECT_EQ(BandFromFreq("1.800000"), "160M");
}

TEST(BandPlan, EveryBandNameIsAcceptedByTheBandCheck) {
  for (const Band& b : BandPlan) {
    EXPECT_TRUE(Valid_Band(QString::fromLatin1(b.name))) << b.name;
    // Pointers are compared, so the lookup must return the entry of BandPlan itself. The loop
    // variable has to stay a reference: a copy would have another address and fail here.
    EXPECT_EQ(BandForMHz(b.lowMHz), &b);
    EXPECT_EQ(BandForMHz(b.highMHz), &b);
  }
}

TEST(ComputeSPC, StateCodeCountryOrUnknown) {
  LoadGlobals();  // the code lists, as at start-up
  struct Case { const char* state; const char* country; const char* spc; };
  // A listed state wins over the country and keeps its typed letter case, only trimmed. An
  // unlisted text of two characters gives an empty result even with a country: "XX" with "Germany"
  // yields "". Other lengths fall through to the trimmed country, so "NSW" yields "Australia", and
  // "UNK" is left when the country is blank too.
  const Case cases[] = {
      {"NY", "", "NY"}, {"NY", "Germany", "NY"}, {"ny", "", "ny"}, {"Ny", "USA", "Ny"},
      {" NY ", "", "NY"}, {"ON", "", "ON"}, {"yt", "Canada", "yt"}, {"VI", "", "VI"},
      {"XX", "Germany", ""}, {"KA", "", ""},      // "K A" straddles two codes in the list
      {"", "Germany", "Germany"}, {"", " Germany ", "Germany"}, {"", "", "UNK"},
      {"  ", "  ", "UNK"}, {"NSW", "Australia", "Australia"}, {"Q", "", "UNK"},
      {"N Y", "USA", "USA"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComputeSPC(QString::fromLatin1(c.state), QString::fromLatin1(c.country)),
              QString::fromLatin1(c.spc))
        << c.state << "/" << c.country;
}

TEST(SpcKey, LetterCaseAloneNeverMakesTwoSpcsAndTheStoredBytesAgree) {
  struct Case { const char* a; const char* b; bool same; };
  const Case cases[] = {
      {"Germany", "GERMANY", true},
      {"ny", "NY", true},
      {"\u00d6sterreich", "\u00d6STERREICH", true},       // beyond ASCII
      {"\u00c5land Islands", "\u00e5LAND ISLANDS", true},
      {"\u212aenya", "kenya", true},                       // Kelvin sign folds to k
      {"Germany", "Germany ", false},                       // a blank is no letter case
      {"", "UNK", false},
      {"Austria", "Australia", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
    // Only equality of the two keys is checked, which leaves the form of the key itself open.
    EXPECT_EQ(SpcKey(a) == SpcKey(b), c.same);
    // The score keys stored UTF-8 bytes; the key must be the same as from the decoded text.
    for (const char* text : {c.a, c.b}) {
      // Declared anew for each text, so nothing left from the previous key can reach the next
      // comparison.
      std::string key;
      EXPECT_EQ(QByteArray::fromStdString(SpcKeyUtf8(text, key)), SpcKey(QString::fromUtf8(text)).toUtf8());
    }
  }
}

TEST(ParseCall, LongestPieceFirstOnTies) {
  struct Case { const char* call; const char* base; };
  // The call is split at the slashes and the longest piece is the base. "KH6/W1AW/M" has pieces of
  // 3, 4 and 1 characters, giving "W1AW"; "AB/CD" is a tie, so the first piece stays. Blanks count
  // and are kept, and letter case is untouched.
  const Case cases[] = {
      {"ABCDE", "ABCDE"}, {"ABCDE/P", "ABCDE"}, {"XY/ABCDE", "ABCDE"}, {"ABCD/QRP", "ABCD"},
      {"AB/CD", "AB"}, {"/", ""}, {"", ""}, {"KH6/W1AW/M", "W1AW"}, {"w1aw/p", "w1aw"},
      {" W1AW /P", " W1AW "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseCall(QString::fromLatin1(c.call)), QString::fromLatin1(c.base)) << c.call;
}

TEST(FormatTime, FourOrSixCharactersAreReshapedOthersComeBackAsTyped) {
  // Written with colons, a time is read part by part: two characters each, or as typed (and then
  // red), never moved into another time.
  struct Case { const char* typed; const char* shown; };
  // A final Z in either case is set aside before counting, so "1234Z" is read as four characters
  // and gains "00" seconds. "12:3:4" also has four digits but comes back unchanged, because its
  // pieces are not two characters each. Range and digits are not examined here: "99:99" and "abcd"
  // are reshaped, and rejecting them is left to Valid_Time.
  const Case cases[] = {
      {"1234", "12:34:00Z"}, {"12:34", "12:34:00Z"}, {"123456", "12:34:56Z"},
      {"123456z", "12:34:56Z"}, {"123456Z", "12:34:56Z"}, {"12:34:56", "12:34:56Z"},
      {"12:34:56Z", "12:34:56Z"}, {"1234Z", "12:34:00Z"}, {"12:34z", "12:34:00Z"},
      {"123", "123"}, {"12345", "12345"}, {"1234567", "1234567"}, {"1:2:3", "1:2:3"},
      {"", ""}, {"Z", "Z"}, {"abcd", "ab:cd:00Z"}, {"12:3:4:5", "12:3:4:5"},
      {"1:2:3:4:5:6", "1:2:3:4:5:6"}, {"12:3:4", "12:3:4"}, {"12:3:4Z", "12:3:4Z"},
      {"1:23:45", "1:23:45"}, {"12:3456", "12:3456"}, {"1234:56", "1234:56"},
      {"12:34:", "12:34:"}, {":1234", ":1234"}, {"12::34", "12::34"}, {"::", "::"},
      {"99:99", "99:99:00Z"}, {"12:34:567Z", "12:34:567Z"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatTime(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown)) << c.typed;
}

TEST(ConvertLogDateToShortDate, StoredDatesInTheShortFormWithAFourDigitYear) {
  EXPECT_EQ(ConvertLogDateToShortDate("20190315"), "3/15/2019");
  EXPECT_EQ(ConvertLogDateToShortDate("20010911"), "9/11/2001");
  EXPECT_EQ(ConvertLogDateToShortDate("20261216"), "12/16/2026");
  // The same stored date now comes out day first, which shows that the default locale is read at
  // the call and not remembered from the earlier ones.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(ConvertLogDateToShortDate("20190315"), "15.03.2019");
}

TEST(ConvertLogDateToShortDate, TextsThatAreNoDateComeBackAsStored) {
  // Month 13, day 0 and day 32 have the right length but name no day, so they must be returned
  // unchanged and not rolled over into a neighbouring month.
  for (const char* stored : {"20191315", "20190300", "20190332", "", "abcdefgh"})
    EXPECT_EQ(ConvertLogDateToShortDate(QString::fromLatin1(stored)), QString::fromLatin1(stored))
        << stored;
}
