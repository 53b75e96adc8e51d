// The single-field checks of a contact.

#include <QLocale>
#include <gtest/gtest.h>

#include "rules/rules.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"

using namespace Globals;

// Checks the validators for time, date, band, power and grid locator, each against a table of
// texts and verdicts. Most only return a verdict, but Valid_Grid also rewrites the text it
// accepts. Valid_Time is run on the output of FormatTime as well, since the two work in sequence
// on typed times. Valid_Date depends on the fake clock and G_GMT_Correction, so its tests state or
// set the moment they assume.
TEST(Valid_Time, NineCharactersThreeNumericPiecesInRange) {
  struct Case { const char* text; bool valid; };
  const Case cases[] = {
      {"12:34:56Z", true}, {"12:34:56z", true}, {"00:00:00Z", true}, {"23:59:59Z", true},
      {"24:00:00Z", false}, {"12:60:00Z", false}, {"12:00:60Z", false},
      {"12:34:56", false},   // eight characters, no Z
      {"123456789", false},  // last character not Z
      {"12:34:5:Z", false},  // an empty piece
      {"1:23:456Z", false},  // three pieces, second 456
      {"12345678Z", false},  // one piece
      {"1:2:3:45Z", false},  // a fourth piece
      {"ab:cd:00Z", false}, {"-1:00:00Z", false}, {"12:34:56Z ", false}, {"", false},
      {"12:34:56X", false}, {"1:2:3.45Z", false}, {"+1:00:00Z", false}, {"12:.3:45Z", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Valid_Time(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(Valid_Time, EachPieceIsTwoAsciiDigits) {
  // Typed times as the time fields reshape them; a sign, a point, a blank, an exponent or a
  // digit of another script is no time, while the numeric test for typed numbers takes them.
  struct Case { const char* typed; const char* shown; };
  // FormatTime cuts six characters into pairs without looking at them: ".10000" becomes
  // ".1:00:00Z", which has nine characters, and ".1" would even pass as a number. Length and a
  // numeric test are therefore not enough; the validator has to look at the characters.
  const Case cases[] = {
      {"+1:00:00", "+1:00:00Z"}, {".10000", ".1:00:00Z"}, {"12.345", "12:.3:45Z"},
      {"-1:00:00", "-1:00:00Z"}, {"1:2:3.45Z", "1:2:3.45Z"}, {" 1:00:00", " 1:00:00Z"},
      {"1e1000", "1e:10:00Z"},   {"12:34:5 ", "12:34:5 Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString shown = FormatTime(QString::fromLatin1(c.typed));
    // Checked first, so that the rejection below is known to concern the reshaped text listed in
    // the table.
    EXPECT_EQ(shown, QString::fromLatin1(c.shown));
    EXPECT_FALSE(Valid_Time(shown));
  }
  // This text also has nine characters and its colons in place, so only the script of the digits
  // can fail it.
  EXPECT_FALSE(Valid_Time(QString::fromUtf8("\u0661\u0662:34:56Z")));  // Arabic-Indic digits
  // The counterpart to the rejections: a properly typed time passes through both steps, leading
  // zero included.
  EXPECT_TRUE(Valid_Time(FormatTime("010000")));
  for (const char* number : {"+1", ".5", "12.345", "1e3"})
    EXPECT_TRUE(Valid_TX_Pwr(QString::fromLatin1(number))) << number;
}

TEST(Valid_Date, TodayAndTomorrowByTheCorrectedClockPassLaterFails) {
  // The fixed clock reads 2026-12-16 12:00 UTC.
  struct Case { const char* text; bool valid; };
  // The last accepted day is 17 December. The two-digit year must be read as 2026: as 1926,
  // "12/18/26" would lie in the past and pass.
  const Case cases[] = {
      {"12/16/2026", true}, {"12/17/2026", true}, {"12/18/2026", false}, {"1/1/1990", true},
      {"12/17/26", true}, {"12/18/26", false}, {"2026-12-17", true}, {"", false},
      {"13/40/2026", false}, {"hello", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Valid_Date(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(Valid_Date, TheClockCorrectionMovesTheLimit) {
  // Half an hour before midnight, so that a correction of one hour is enough to reach the next
  // day.
  Testing::clock().now = Platform::utcDateTime(QDate(2026, 12, 16), QTime(23, 30));
  EXPECT_FALSE(Valid_Date("12/18/2026"));
  G_GMT_Correction = 1.0;  // corrected now: 17 December 00:30
  // The corrected day is the 17th, so tomorrow, and with it the limit, is now the 18th.
  EXPECT_TRUE(Valid_Date("12/18/2026"));
  G_GMT_Correction = -24.0;  // corrected now: 15 December 23:30
  // The limit moves back as well: with the corrected day on the 15th, the 16th is the last date
  // accepted.
  EXPECT_FALSE(Valid_Date("12/17/2026"));
  EXPECT_TRUE(Valid_Date("12/16/2026"));
}

TEST(Valid_Band, BandNamesIgnoringCaseButNotTrimmed) {
  struct Case { const char* text; bool valid; };
  // The whole name must match, unit included: "20" and "1.25" fail without it, and "11M" has the
  // right form but is not a known band.
  const Case cases[] = {
      {"20M", true}, {"20m", true}, {"1.25M", true}, {"70cm", true}, {"160M", true},
      {"20 M", false}, {" 20M", false}, {"20M ", false}, {"", false}, {"20", false},
      {"11M", false}, {"1.25", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Valid_Band(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(Valid_Pwr, EmptyOrOneWholeNumber) {
  struct Case { const char* text; bool valid; };
  // The field may stay empty; otherwise the text as a whole must read as one number. A sign or an
  // exponent is part of a number, while a unit or a second number is not.
  const Case cases[] = {
      {"", true}, {"5", true}, {"0.5", true}, {"100", true}, {".5", true}, {"1e2", true},
      {"-5", true}, {"5W", false}, {"abc", false}, {"5 5", false}, {"1.2.3", false},
      {"5,5", false},  // the en_US decimal mark is "."
  };
  // Both power fields share one table because they must give the same verdict for the same text.
  for (const Case& c : cases) {
    EXPECT_EQ(Valid_TX_Pwr(QString::fromLatin1(c.text)), c.valid) << c.text;
    EXPECT_EQ(Valid_RX_Pwr(QString::fromLatin1(c.text)), c.valid) << c.text;
  }
}

TEST(Valid_Grid, LocatorPairsAreCheckedAndNormalised) {
  struct Case { const char* typed; bool valid; const char* after; };
  // A locator has one to four pairs: letters A to R, digits, letters A to X, digits. "SN31" fails
  // because S is beyond R, and "FN31py" because y is beyond x. Accepted text gets its first pair
  // in upper case and its third in lower case; rejected text must stay as typed, so "fn31pr4a"
  // keeps its small letters.
  const Case cases[] = {
      {"", true, ""}, {"fn31pr", true, "FN31pr"}, {"FN31PR", true, "FN31pr"}, {"FN", true, "FN"},
      {"fn", true, "FN"}, {"FN31", true, "FN31"}, {"ar09ax", true, "AR09ax"},
      {"FN31pr42", true, "FN31pr42"}, {"rr99XX99", true, "RR99xx99"},
      {"FN31P", false, "FN31P"}, {"F", false, "F"}, {"FN31pr4", false, "FN31pr4"},
      {"FN31pr42xx", false, "FN31pr42xx"},
      {"SN31", false, "SN31"}, {"FN31py", false, "FN31py"}, {"F131", false, "F131"},
      {"FNA1", false, "FNA1"}, {"fn31pr4a", false, "fn31pr4a"}, {"FN 1", false, "FN 1"},
      {" FN31", false, " FN31"},
  };
  for (const Case& c : cases) {
    // A separate variable is needed because the check writes the normalised form back into its
    // argument.
    QString grid = QString::fromLatin1(c.typed);
    EXPECT_EQ(Valid_Grid(grid), c.valid) << c.typed;
    EXPECT_EQ(grid, QString::fromLatin1(c.after)) << c.typed;
  }
  // Letters outside the plain Latin alphabet never pass, whatever their case mapping.
  QString accented = QString::fromUtf8("\xc3\x81" "B");  // "ÁB"
  // Two characters is a valid length, as "FN" shows, so the rejection must come from the letter
  // itself.
  EXPECT_FALSE(Valid_Grid(accented));
  // These have letter case like the plain letters, so a check by general letter properties would
  // let them through.
  QString fullWidth = QString::fromUtf8("\xef\xbc\xa6\xef\xbc\xae");  // full-width "FN"
  EXPECT_FALSE(Valid_Grid(fullWidth));
}
