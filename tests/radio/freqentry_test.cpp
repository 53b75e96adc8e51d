// The frequency entry rule: which texts are accepted, in which unit, and the exact hertz.

#include <QLocale>
#include <gtest/gtest.h>

#include "radio/freqentry.h"
#include "radio/radiocontrol.h"
#include "settings/globals.h"

using Globals::ReadFrequencyEntry;

// Checks the unit chosen from the number's size, the whole hertz and the text shown, which has six
// decimals and no zero before the point.
TEST(FrequencyEntry, AcceptedTextsGiveExactHertzAndTheShownText) {
  struct Case {
    const char* text;
    qint64 hertz;
    const char* shown;
  };
  // The ranges are tried as MHz, then kHz, then Hz, and each upper end belongs to the smaller
  // number's unit. So 500 is 500 MHz, while 500.5 is past that end and becomes 500.5 kHz, or
  // 500500 Hz.
  const Case cases[] = {
      {"14.0255", 14025500, "14.025500"},
      {"7030", 7030000, "7.030000"},        // kHz
      {"3560000", 3560000, "3.560000"},     // Hz
      {"0.5", 500000, ".500000"},           // the ends of every range belong to it
      {"500", 500000000, "500.000000"},     // 500 is MHz, not kHz
      {"500000", 500000000, "500.000000"},  // 500000 is kHz, not Hz
      {"500000000", 500000000, "500.000000"},
      {"500.5", 500500, ".500500"},
      {"0.75", 750000, ".750000"},
      {"14.0000009", 14000000, "14.000000"},  // cut below one hertz, never rounded up
      {"1.001", 1001000, "1.001000"},
      {"2.000002", 2000002, "2.000002"},      // exact where a double would give 2,000,001
      {"500000.7", 500000, ".500000"},        // above 500,000 kHz: hertz
      {" 7030 ", 7030000, "7.030000"},
      {"+14.06", 14060000, "14.060000"},
      {"1.4025e1", 14025000, "14.025000"},
      {"00014.060", 14060000, "14.060000"},
      {".5", 500000, ".500000"},
  };
  for (const Case& c : cases) {
    const Globals::FrequencyEntry e = ReadFrequencyEntry(c.text);
    EXPECT_TRUE(e.accepted) << c.text;
    EXPECT_EQ(e.hertz, c.hertz) << c.text;
    EXPECT_EQ(e.shown, c.shown) << c.text;
  }
}

// Just outside the ends, 0.4999 is too low even as MHz and 500000001 too high even as Hz. The
// others are not positive, are no number, or carry more than one decimal mark.
TEST(FrequencyEntry, RejectedTexts) {
  for (const char* text : {"0.4999", "500000001", "0", "0.0", "-14", "-0.5", "14.025abc", "",
                           "  ", "abc", "14,0,25", "1.4,025", "1e9", "1e-30", "1e99999999999", "14.0.1"})
    EXPECT_FALSE(ReadFrequencyEntry(text).accepted) << "'" << text << "'";
}

TEST(FrequencyEntry, ACommaMayBeTheDecimalMarkInAnyLocale) {
  for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany),
                                QLocale(QLocale::English, QLocale::UnitedStates)}) {
    // The default locale must be set before the read to have a bearing on it. United States
    // English groups digits with the comma, which would turn this text into 140255.
    QLocale::setDefault(locale);
    const Globals::FrequencyEntry e = ReadFrequencyEntry("14,0255");
    EXPECT_TRUE(e.accepted) << locale.name().toStdString();
    EXPECT_EQ(e.hertz, 14025500);
    EXPECT_EQ(e.shown, "14.025500");
  }
}

TEST(RadioPollInterval, StoredPeriodsOutsideOneTo999SecondsTakeFifteen) {
  // The last period does not fit in 32 bits, so it shows that the range is judged on the full
  // 64-bit value.
  const std::pair<qint64, int> cases[] = {{15, 15000},  {1, 1000},     {999, 999000},
                                          {0, 15000},   {1000, 15000}, {-5, 15000},
                                          {5000000000LL, 15000}};
  for (const auto& [period, ms] : cases) {
    Globals::G_Read_Radio_Freq_Period = period;
    EXPECT_EQ(Globals::RadioPollIntervalMs(), ms) << period;
  }
}
