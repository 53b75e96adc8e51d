/*
 * Checks what the program holds in memory at a start before a settings file is read: options, web
 * addresses, code lists, log list columns, build date text and the font lookup. LoadGlobals()
 * fills the shared variables of the Globals namespace, so the tests of tables and defaults call it
 * first and then read those variables directly. Sizes and positions are pinned exactly, because
 * lists such as column labels and widths belong together by index. BuildDateText() and
 * G_Font_Installed() are called with given arguments and checked by their results.
 */
#include <QFontDatabase>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>

#include "settings/globals.h"
#include "support/fake_desktop.h"

using namespace Globals;

TEST(ProgramState, FirstStartWithoutASettingsFile) {
  LoadGlobals();
  EXPECT_EQ(G_Max_Recent_Logs, 5);
  EXPECT_EQ(G_Read_Radio_Freq_Period, 15);
  EXPECT_EQ(G_Mbr_File_Reminder, 15);
  EXPECT_EQ(G_GMT_Correction, 0.0);
  EXPECT_EQ(G_Bonus_Mult, 0.0);
  EXPECT_EQ(G_Font, "System");
  EXPECT_TRUE(G_AutoLog_Option && G_CopyZORVANrToComment && G_RememberWindowPositions && G_Use_PC_Time);
  EXPECT_FALSE(G_RefillLogAfterWindowResize || G_QSY_Field_Auto_Clear || G_List_Partial_Call_Matches ||
               G_TimeEndWhenLogged || G_Log_DB_Changed || G_Radio_PortOpen);
  EXPECT_EQ(G_Radio_Setups_Count, 0);
  EXPECT_EQ(G_Radio_Current_Config_Nr, 0);
  // Slot 0 exists even without a setup: configurations are numbered from 1, so a count of 0 goes
  // with a size of 1, and a current number of 0 means none is selected.
  EXPECT_EQ(G_Radio_Configs.size(), 1);
  EXPECT_EQ(G_Main_TLHW, (TLHW{0, 0, 0, 0}));
  EXPECT_EQ(G_QSOTimer_TLHW, (TLHW{0, 0, 0, 0}));
  EXPECT_EQ(G_Ini_File_Name, "ZORVA Tallyrun.ini");
  EXPECT_EQ(G_Version, "v01.00.05 Linux 64-Bit");
  EXPECT_EQ(G_Radio_Info_Count, 58);
  // One more than the count of 58, because row 0 holds the column headings.
  EXPECT_EQ(G_Radio_Info.size(), 59);
}

TEST(ProgramState, DefaultWebAddressesAreHttpsWithTheirPaths) {
  LoadGlobals();
  const struct { QString url; const char* path; } cases[] = {
      {G_ScorePost_URL, "/scorepost.php"}, {G_ZORVA_ZipFile_URL, "/zorva.zip"}, {G_QRZ_DB_URL, "/db/"}};
  for (const auto& c : cases) {
    // Strict parsing reports a malformed address as invalid, where the tolerant mode would quietly
    // correct it.
    const QUrl url(c.url, QUrl::StrictMode);
    EXPECT_TRUE(url.isValid()) << c.url.toStdString();
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_FALSE(url.host().isEmpty());
    EXPECT_EQ(url.path(), c.path);
  }
  EXPECT_EQ(G_ScorePost_URL, DefaultScorePostURL());
  EXPECT_EQ(G_QRZ_DB_URL, DefaultQRZDBURL());
  EXPECT_EQ(G_ZORVA_ZipFile_URL, DefaultZORVAZipFileURL());
}

TEST(ProgramState, CodeListsAndTheirSearchStrings) {
  LoadGlobals();
  ASSERT_EQ(G_US_SPCs.size(), 54);
  // The list is not strictly alphabetical here: VT stands before VA, and both positions are fixed.
  EXPECT_EQ(G_US_SPCs[44], "VT");
  EXPECT_EQ(G_US_SPCs[45], "VA");
  EXPECT_EQ(G_US_SPCs.mid(50), (QStringList{"DC", "GU", "PR", "VI"}));
  ASSERT_EQ(G_Can_SPCs.size(), 13);
  EXPECT_EQ(G_Can_SPCs.mid(10), (QStringList{"NT", "NU", "YT"}));
  // Every code is followed by a blank, the last one too: 54 codes of 3 characters give 162, and 13
  // give 39.
  EXPECT_EQ(G_US_SPC_Str.size(), 162);
  EXPECT_EQ(G_Can_SPC_Str.size(), 39);
  EXPECT_EQ(G_US_SPC_Str.left(9), "AK AL AR ");

  // A two-letter text occurs in a search string exactly when it is one of its codes.
  for (char a = 'A'; a <= 'Z'; ++a) {
    for (char b = 'A'; b <= 'Z'; ++b) {
      const QString code = QString(QChar(a)) + QChar(b);
      // The search string is matched as plain text, so the blanks matter. Joined without them, AK
      // and AL would read "AKAL" and also contain KA, which is no code.
      EXPECT_EQ(G_US_SPC_Str.contains(code), G_US_SPCs.contains(code)) << code.toStdString();
      EXPECT_EQ(G_Can_SPC_Str.contains(code), G_Can_SPCs.contains(code)) << code.toStdString();
    }
  }
  // No code is listed twice, and none is both a US and a Canadian code.
  for (const QString& c : G_US_SPCs) {
    EXPECT_EQ(G_US_SPCs.count(c), 1);
    EXPECT_FALSE(G_Can_SPCs.contains(c));
  }
}

TEST(ProgramState, SpecialEventCallsAndLogListColumns) {
  LoadGlobals();
  ASSERT_EQ(G_QZ_Calls.size(), 14);
  EXPECT_EQ(G_QZ_Calls.first(), "Q1Z/0");
  EXPECT_EQ(G_QZ_Calls[9], "Q1Z/9");
  EXPECT_EQ(G_QZ_Calls.mid(10), (QStringList{"Q1Z/KH6", "Q1Z/KL7", "Q1Z/KP2", "Q1Z/KP4"}));

  ASSERT_EQ(G_LogListColumnLabels.size(), 21);
  // Widths are matched to labels by index, so a column added to one list needs an entry at the
  // same place in the other.
  ASSERT_EQ(G_LogListColumnDefaultWidths.size(), 21);
  EXPECT_EQ(G_LogListColumnLabels.first(), "DBKey");
  EXPECT_EQ(G_LogListColumnLabels[16], "Grid");
  EXPECT_EQ(G_LogListColumnLabels.last(), "Comment");
  EXPECT_EQ(G_LogListColumnDefaultWidths[0], 0);
  EXPECT_EQ(G_LogListColumnDefaultWidths[16], 60);
  EXPECT_EQ(G_LogListColumnDefaultWidths[20], 200);
  EXPECT_EQ(G_LogListColumnDefaultWidths,
            (QList<qint64>{0, 50, 85, 80, 80, 75, 80, 75, 50, 50, 60, 60, 80, 120, 55, 110, 60, 45, 55, 55, 200}));
  EXPECT_EQ(G_LogListColumnLabels,
            (QStringList{"DBKey", "RowNr", "Date", "Time_On", "Time_Off", "Call", "Name", "Freq", "Band",
                         "Mode", "RST_TX", "RST_RX", "ZORVA", "QTH", "State", "Country", "Grid", "QSL_SR",
                         "TXPwr", "RXPwr", "Comment"}));
}

TEST(ProgramState, LoadingTwiceGivesTheSameTables) {
  LoadGlobals();
  const QString us = G_US_SPC_Str;
  // The second load has to replace the tables. If it appended, the US string would grow from 162
  // to 324 characters.
  LoadGlobals();
  EXPECT_EQ(G_US_SPC_Str, us);
  EXPECT_EQ(G_US_SPCs.size(), 54);
  EXPECT_EQ(G_LogListColumnLabels.size(), 21);
  EXPECT_EQ(G_Radio_Info.size(), 59);
}

TEST(ProgramState, BuildDateIsShownInEasternTime) {
  EXPECT_EQ(BuildDateText("2020-03-01 14:05:03"), "2020-03-01 at 09:05:03 ET");  // standard time
  EXPECT_EQ(BuildDateText("2019-08-24 15:17:12"), "2019-08-24 at 11:17:12 ET");  // daylight time
  // Five hours back from 02:00 crosses midnight, so day, month and year all change.
  EXPECT_EQ(BuildDateText("2021-01-01 02:00:00"), "2020-12-31 at 21:00:00 ET");
  // Text that is no date is not rejected: its blanks become " at " and " ET" is appended.
  EXPECT_EQ(BuildDateText("not a date"), "not at a at date ET");

  LoadGlobals();
  EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d at \\d\\d:\\d\\d:\\d\\d ET$")
                  .match(G_Build_Date).hasMatch())
      << G_Build_Date.toStdString();
  EXPECT_FALSE(G_Compiler_Version.isEmpty());
}

TEST(ProgramState, FontTestIgnoresLetterCase) {
  const QStringList families = QFontDatabase::families();
  // A machine may have no fonts at all, and first() and last() must not be called on an empty
  // list.
  if (!families.isEmpty()) {
    EXPECT_TRUE(G_Font_Installed(families.first().toUpper()));
    EXPECT_TRUE(G_Font_Installed(families.last().toLower()));
  }
  EXPECT_FALSE(G_Font_Installed("No Such Font Qzx"));
  EXPECT_FALSE(G_Font_Installed(""));
}
