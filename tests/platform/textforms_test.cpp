/*
 * Checks conversions between text and numbers, dates and times, then the corrected clock, the
 * scripted desktop and the fresh home of a test, mostly against literal expected values. The
 * conversions depend on the default QLocale, and the clock cases on the test clock and a global
 * correction. Cases change this shared state and do not put it back themselves, so inside a case
 * the order matters: expectations for the starting locale come before the switch to German.
 */
#include <QDir>
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/clock.h"
#include "platform/textforms.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"
#include "support/locale_text.h"

using namespace TextForms;

// Reading stops where the text no longer continues a number, and what follows is ignored: "1e"
// gives 1 because the exponent has no digits, "3,5" gives 3. Without a leading number the result
// is 0, and so it is for "nan", "inf" and the overflowing "1e999", so no caller gets a value that
// is not finite.
TEST(TextForms, LeadingNumberReadsTheNumberATextBeginsWith) {
  struct Case { const char* text; double value; };
  const Case cases[] = {
      {"14.060", 14.06}, {"  7.5abc", 7.5}, {"-3", -3}, {"+2.5", 2.5}, {".5", 0.5}, {"5.", 5},
      {"1e3", 1000}, {"1e", 1}, {"abc", 0}, {"", 0}, {"-", 0}, {".", 0}, {"3,5", 3},
      {"12:34", 12}, {"nan", 0}, {"inf", 0}, {"1e999", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
  // The fraction is cut towards zero, so -15.9 gives -15 and not -16; a value too large for the
  // integer gives 0.
  EXPECT_EQ(leadingInteger("15.9"), 15);
  EXPECT_EQ(leadingInteger("-15.9"), -15);
  EXPECT_EQ(leadingInteger("1e30"), 0);
}

// Unlike a leading number, the whole text must be one number, with only spaces allowed around it.
// "1,234.5" is refused rather than read as 1234.5 or 1.234.
TEST(TextForms, LocaleNumberTakesDotOrCommaAndRejectsTrailingText) {
  struct Case { const char* text; double value; bool ok; };
  const Case cases[] = {
      {"14.06", 14.06, true}, {"14,06", 14.06, true}, {" 7.0 ", 7.0, true}, {"", 0, false},
      {"   ", 0, false}, {"abc", 0, false}, {"14.06 MHz", 0, false}, {"1,234.5", 0, false},
      {"nan", 0, false},
  };
  for (const Case& c : cases) {
    // Starts as true so that a call which forgot to report a rejection would fail here; the value
    // alone cannot tell a rejected text from a real 0.
    bool ok = true;
    EXPECT_DOUBLE_EQ(localeNumber(QString::fromUtf8(c.text), &ok), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  // In German "." groups thousands, yet "14.06" must still read as 14.06 and not 1406.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_DOUBLE_EQ(localeNumber("14,06"), 14.06);
  EXPECT_DOUBLE_EQ(localeNumber("14.06"), 14.06);
}

TEST(TextForms, IsNumericWantsOneWholeNumber) {
  for (const char* yes : {"5", "0.5", "100", "-1", "+2", ".5", "5.", "1e3", "1.5E-2", " 5 "})
    EXPECT_TRUE(isNumeric(yes)) << yes;
  for (const char* no : {"", " ", "5W", "abc", "1 2", "1.2.3", "e5", ".", "-", "0x10", "1,5"})
    EXPECT_FALSE(isNumeric(no)) << no;
  // The locale's decimal mark counts beside ".".
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  for (const char* yes : {"1,5", ",5", "1.5", "2,5e3"}) EXPECT_TRUE(isNumeric(yes)) << yes;
  // Grouping is refused even in the locale's own style: "1.000,5" holds both marks.
  for (const char* no : {"1,2,3", ",", "1,5,", "1.000,5"}) EXPECT_FALSE(isNumeric(no)) << no;
}

TEST(TextForms, FormatMasks) {
  EXPECT_EQ(formatFreq(14.06), "14.060000");
  EXPECT_EQ(formatFreq(420), "420.000000");
  // Below half of the sixth decimal, so it rounds down to zero.
  EXPECT_EQ(formatFreq(0.0000004), "0.000000");
  // A count of zero is shown as nothing, not as "0".
  EXPECT_EQ(formatCount(0), "");
  EXPECT_EQ(formatCount(1234), "1,234");
  EXPECT_EQ(formatCount(999), "999");
  EXPECT_EQ(formatCount(1234567), "1,234,567");
  EXPECT_EQ(formatZeroPadded(42, 5), "00042");
  // The width is a minimum: eight digits asked for at width 7 stay whole.
  EXPECT_EQ(formatZeroPadded(14060000, 7), "14060000");
  EXPECT_EQ(formatSignedOneDecimal(0), "+0.0");
  // 5.25 is exact in binary, so this is a true tie, and it must round away from zero.
  EXPECT_EQ(formatSignedOneDecimal(5.25), "+5.3");
  EXPECT_EQ(formatSignedOneDecimal(-3.5), "-3.5");
  // The sign is that of the rounded value: -0.01 must not show as "-0.0".
  EXPECT_EQ(formatSignedOneDecimal(-0.01), "+0.0");
  EXPECT_EQ(formatShownTime(QTime(9, 5, 3)), "09:05:03Z");
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(formatFreq(14.06), "14.060000");  // stored and shown with "." in every locale
  EXPECT_EQ(formatCount(1234), "1.234");
}

TEST(TextForms, ShortDatesShowFourDigitYearsAndReadTwoDigitYearsAs20xx) {
  EXPECT_EQ(formatShortDate(QDate(2019, 3, 15)), "3/15/2019");
  EXPECT_EQ(parseUserDate("3/15/2019"), QDate(2019, 3, 15));
  EXPECT_EQ(parseUserDate("3/15/19"), QDate(2019, 3, 15));
  EXPECT_EQ(parseUserDate("12/31/99"), QDate(2099, 12, 31));
  EXPECT_EQ(parseUserDate("2001-09-11"), QDate(2001, 9, 11));
  EXPECT_EQ(parseUserDate("20010911"), QDate(2001, 9, 11));
  EXPECT_FALSE(parseUserDate("").isValid());
  EXPECT_FALSE(parseUserDate("13/45/2019").isValid());
  EXPECT_FALSE(parseUserDate("hello").isValid());
  // 1999 survives the round trip only because four digits are written; "99" would come back as
  // 2099.
  for (const QDate d : {QDate(2001, 9, 11), QDate(2026, 1, 2), QDate(1999, 12, 31)})
    EXPECT_EQ(parseUserDate(formatShortDate(d)), d);
}

TEST(Clock, CorrectionShiftsUtcByUpToADay) {
  // Half an hour before midnight, so that a correction of one hour must change the date as well as
  // the time.
  Testing::clock().now = Platform::utcDateTime(QDate(2026, 12, 16), QTime(23, 30, 0));
  const QDateTime now = Testing::clock().now;
  EXPECT_EQ(Platform::correctedUtc(0), now);
  EXPECT_EQ(Platform::correctedUtc(1.0).time(), QTime(0, 30, 0));
  EXPECT_EQ(Platform::correctedUtc(1.0).date(), QDate(2026, 12, 17));
  // Exactly 24 hours either way still counts as a correction.
  EXPECT_EQ(Platform::correctedUtc(-24), now.addSecs(-24 * 3600));
  EXPECT_EQ(Platform::correctedUtc(24), now.addSecs(24 * 3600));
  EXPECT_EQ(Platform::correctedUtc(20).timeSpec(), Qt::UTC);
  Globals::G_GMT_Correction = 2.5;
  EXPECT_EQ(Globals::Now(), now.addSecs(9000));
  // Any other double is no correction at all, never a clock years away.
  for (double hours : {-30.5, 24.04, 99999999.0, 1e308, -1e308, std::numeric_limits<double>::max(),
                       std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(Platform::correctedUtc(hours), now) << hours;
}

TEST(Clock, CorrectionAppliedIsTheOneShown) {
  // Every held value within a day, in hundredths of an hour: the "+0.0" text it is shown and
  // stored as reads back as the value in force, and the clock moves by exactly that.
  const QDateTime now = Testing::clock().now;
  // Counting in whole hundredths reaches both ends exactly; adding 0.01 each time would drift.
  for (int hundredths = -2400; hundredths <= 2400; ++hundredths) {
    const double held = hundredths / 100.0;
    const double inForce = Platform::clockCorrection(held);
    const QString shown = formatSignedOneDecimal(inForce);
    bool ok = false;
    const double read = QLocale::c().toDouble(shown, &ok);
    ASSERT_TRUE(ok) << held;
    // Exact equality is meant: a held 1.23 is in force as 1.2, the very double that "+1.2" reads
    // as.
    ASSERT_EQ(read, inForce) << held;
    // Rounding to a tenth moves a value by at most 0.05; the small extra absorbs binary error at
    // ties.
    ASSERT_LE(std::fabs(inForce - held), 0.05 + 1e-9) << held;
    // A tenth of an hour is 360 seconds, so 1.2 gives 4320; rounding only removes floating-point
    // residue.
    ASSERT_EQ(Platform::correctedUtc(held), now.addSecs(std::llround(read * 3600))) << held;
    ASSERT_EQ(Platform::readClockCorrection(shown), inForce) << held;
  }
}

TEST(FakeDesktop, RecordsMessagesAndAnswersScriptedQuestions) {
  Platform::message("Hello", Platform::Icon::Warning, "Title");
  // Queued before the question is asked, since the call below returns with the answer.
  Testing::desktop().answerQuestion(Platform::Answer::Yes);
  EXPECT_TRUE(Platform::askYesNo("Recover Last Log", "Recover?", true));
  // Only the message is listed here, while shown() holds the message and the question in order,
  // which puts the question at index 1.
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"Hello"});
  ASSERT_EQ(Testing::desktop().shown().size(), 2);
  EXPECT_TRUE(Testing::desktop().shown()[1].question.secondIsDefault);
  EXPECT_TRUE(Testing::desktop().allAnswersUsed());
}

TEST(TestHome, EachCaseHasItsOwnHomeAndFreshState) {
  EXPECT_TRUE(qgetenv("HOME").startsWith(QDir::tempPath().toUtf8()));
  EXPECT_EQ(Globals::G_Font, "System");
  EXPECT_EQ(Globals::G_Radio_Configs.size(), 1);
  const QString folder = Testing::makeDataFolder();
  EXPECT_TRUE(folder.startsWith(Testing::homeDir()));
  // The path follows the data folder made just above, so that call has to come first.
  EXPECT_EQ(Globals::DataFilePath("x.ini"), folder + "/x.ini");
}

TEST(TextForms, AbbreviatedDateAndLongTimeWithoutAZoneName) {
  EXPECT_EQ(formatAbbreviatedDate(QDate(2026, 12, 16)), "Wed, Dec 16, 2026");
  // Locale data may put a special space before AM or PM, so spaces are made plain before
  // comparing.
  EXPECT_EQ(Testing::withPlainSpaces(formatLongTime(QTime(13, 5, 9))), "1:05:09 PM");
  EXPECT_EQ(Testing::withPlainSpaces(formatLongTime(QTime(0, 0, 0))), "12:00:00 AM");
  // The times shown are wall-clock times at several offsets: no locale's form may add the
  // computer's zone name to them.
  const QString zone = QDateTime::currentDateTime().timeZoneAbbreviation();
  // Every string contains the empty string, so an empty zone name would make the check in the loop
  // fail for each locale.
  ASSERT_FALSE(zone.isEmpty());
  const QList<QLocale> locales =
      QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  for (const QLocale& l : locales) {
    QLocale::setDefault(l);
    const QString shown = formatLongTime(QTime(13, 5, 9));
    EXPECT_FALSE(shown.isEmpty()) << l.name().toStdString();
    EXPECT_FALSE(shown.contains(zone)) << l.name().toStdString() << ": " << shown.toStdString();
    // No space may be left at either end where a zone name would have stood.
    EXPECT_EQ(shown, shown.trimmed()) << l.name().toStdString();
  }
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(formatLongTime(QTime(13, 5, 9)), "13:05:09");
}

TEST(TextForms, TypedNumbersMayUseACommaAndPlainNumbersDropTheirFormat) {
  struct Read { const char* text; double value; };
  // Here a comma can be the decimal mark, so "5,5" gives 5.5, where leadingNumber stops at it.
  // With both marks, "1,234.5" gives just 1.
  const Read reads[] = {{"5,5", 5.5}, {"5.5", 5.5}, {"7040,5 kHz", 7040.5}, {"1,234.5", 1},
                        {"5W", 5}, {"abc", 0}, {"", 0}, {" ,5", 0.5}};
  for (const Read& r : reads) EXPECT_DOUBLE_EQ(leadingTypedNumber(r.text), r.value) << r.text;

  struct Write { double value; const char* text; };
  const Write writes[] = {{5, "5"}, {100.0, "100"}, {2.5, "2.5"}, {0.5, "0.5"}, {-3, "-3"},
                          {0, "0"}, {14.06, "14.06"}, {1500, "1500"}, {1e20, "1e+20"}};
  for (const Write& w : writes) EXPECT_EQ(formatPlainNumber(w.value), QString(w.text)) << w.value;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // The decimal mark stays "." even where the locale writes a comma.
  EXPECT_EQ(formatPlainNumber(2.5), "2.5");
}
