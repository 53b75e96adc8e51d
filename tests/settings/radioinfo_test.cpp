/*
 * Checks the built-in table of radio models and the two lookups that read it. LoadRadioInfo()
 * fills G_Radio_Info, in which row 0 holds the headings and rows 1 to 58 the models, with seven
 * text columns each. RadioModelNumber() turns a model name into a row number, and RadioInfoAt()
 * turns a row and column into text. Both answer with a neutral value, 0 or an empty text, when
 * nothing matches, also while the table is still empty.
 */
#include <QRegularExpression>
#include <QSet>

#include <limits>
#include <gtest/gtest.h>

#include "settings/radioinfo.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"

using namespace Globals;

TEST(RadioModelTable, ShapeAndHeadings) {
  LoadRadioInfo();
  EXPECT_EQ(G_Radio_Info_Count, 58);
  ASSERT_EQ(G_Radio_Info.size(), 59);
  // The heading row is included, so the RadioInfo_ column numbers can index whichever row is
  // picked.
  for (const QStringList& row : G_Radio_Info) EXPECT_EQ(row.size(), 7) << row.join('|').toStdString();
  EXPECT_EQ(G_Radio_Info[0],
            (QStringList{"Model", "Protocol", "Parity", "StopBits", "BaudRates", "CIV", "HelpInfo"}));
  LoadRadioInfo();  // a second load replaces, never adds
  EXPECT_EQ(G_Radio_Info.size(), 59);
}

TEST(RadioModelTable, SpotRows) {
  LoadRadioInfo();
  EXPECT_EQ(RadioInfoAt(46, RadioInfo_Model), "Yaesu FT-847");
  EXPECT_EQ(RadioInfoAt(8, RadioInfo_Protocol), "13");
  EXPECT_EQ(RadioInfoAt(25, RadioInfo_Model), "Icom IC-7850/51");
  EXPECT_EQ(RadioInfoAt(19, RadioInfo_CIV), "66");
  EXPECT_EQ(RadioInfoAt(10, RadioInfo_Model), "Icom IC-746Pro");
  // Rows 10 and 19 share the address 66, so a CI-V address does not identify a model.
  EXPECT_EQ(RadioInfoAt(10, RadioInfo_CIV), "66");
  EXPECT_EQ(G_Radio_Info[18], (QStringList{"Icom IC-7300", "2", "N", "1.0", "4800,9600,19200,38400,57600,115200",
                                           "94", "Icom IC-7300 Defaults Have Been Set, ,Change CI-V Port ONLY "
                                           "if you have changed the Default CI-V Address Value in the Radio"}));
  EXPECT_EQ(G_Radio_Info[26], (QStringList{"Kenwood TS-50", "1", "N", "2.0", "4800,9600,19200,38400,57600,115200",
                                           "N/A", "Kenwood TS-50 Defaults Have Been Set, ,If unable to connect "
                                           "try Enabling 'RTS On'"}));
  EXPECT_EQ(RadioInfoAt(34, RadioInfo_HelpInfo),
            " Ten-TecArgonaut V Defaults Have Been Set, ,No Help Text Available");
  EXPECT_EQ(RadioInfoAt(38, RadioInfo_CIV), "04");
  EXPECT_EQ(RadioInfoAt(38, RadioInfo_HelpInfo),
            "Ten-Tec Omni VI Plus Defaults Have Been Set., ,Please Turn OFF (Disable) Continuous Data Echo "
            "(CdE) Mode in User Menu 2.");
  EXPECT_EQ(RadioInfoAt(58, RadioInfo_Model), "Yaesu FTDX-5000");
  EXPECT_EQ(RadioInfoAt(3, RadioInfo_BaudRates).split(',').first(), "4800");
  EXPECT_EQ(RadioInfoAt(5, RadioInfo_BaudRates).split(',').first(), "300");
}

TEST(RadioModelTable, HelpTextsSplitIntoTheirLines) {
  LoadRadioInfo();
  // Commas separate the lines of a help text, so a sentence in it cannot contain one. Splitting
  // keeps empty pieces: ", ," gives a line with one blank and ",," gives an empty line.
  EXPECT_EQ(RadioInfoAt(2, RadioInfo_HelpInfo).split(','),
            (QStringList{"Elecraft K3 Defaults Have Been Set", " ",
                         "4800 Baud operation Requires Stop Bits set to '2.0'", " ",
                         "All other baud rates require Stop Bits set to '1.0'", "",
                         "If unable to connect try Enabling 'RTS On'"}));
  // The pieces are not trimmed; the two leading blanks indent the option names.
  EXPECT_EQ(RadioInfoAt(37, RadioInfo_HelpInfo).split(','),
            (QStringList{"Ten-Tec Jupiter Defaults Have Been Set", " ", "Please check:", "  'DTR On' and",
                         "  'RTS ON' and", "  'CTS-FC'", "Checkboxes."}));
}

TEST(RadioModelTable, ColumnsKeepTheirRules) {
  LoadRadioInfo();
  const QStringList portRates{"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
  QSet<QString> models, ratesSeen;
  int oneStop = 0, twoStop = 0;
  // Starts at 1 to pass over the headings, which would break the rules below.
  for (int row = 1; row <= 58; ++row) {
    SCOPED_TRACE(row);
    const QStringList& r = G_Radio_Info[row];
    // Names are compared in lower case because RadioModelNumber() ignores letter case; two names
    // differing only in case could not both be found.
    models.insert(r[RadioInfo_Model].toLower());
    const int protocol = r[RadioInfo_Protocol].toInt();
    EXPECT_GE(protocol, 1);
    EXPECT_LE(protocol, 16);
    EXPECT_EQ(r[RadioInfo_Parity], "N");
    if (r[RadioInfo_StopBits] == "1.0") ++oneStop;
    if (r[RadioInfo_StopBits] == "2.0") ++twoStop;
    if (r[RadioInfo_Model].startsWith("Yaesu")) EXPECT_EQ(r[RadioInfo_StopBits], "2.0");
    // Rates rise, and each is one the serial port accepts.
    int previous = 0;
    for (const QString& rate : r[RadioInfo_BaudRates].split(',')) {
      EXPECT_TRUE(portRates.contains(rate)) << rate.toStdString();
      // Starting from 0, a strict rise also rejects a repeated rate and a text that is no number,
      // which toInt() reads as 0.
      EXPECT_GT(rate.toInt(), previous);
      previous = rate.toInt();
      ratesSeen.insert(rate);
    }
    // Only the CI-V protocols carry an address, always two upper-case hex digits.
    if (protocol == 2 || protocol == 13)
      EXPECT_TRUE(QRegularExpression("^[0-9A-F]{2}$").match(r[RadioInfo_CIV]).hasMatch());
    else
      EXPECT_EQ(r[RadioInfo_CIV], "N/A");
    if (row != 34) {
      // The first help line repeats the model name, so renaming a model means changing both
      // columns. Rows 38 to 40 have a full stop before the separator.
      const QString first = r[RadioInfo_Model] + " Defaults Have Been Set" +
                            (row >= 38 && row <= 40 ? "." : "") + ", ,";
      EXPECT_TRUE(r[RadioInfo_HelpInfo].startsWith(first)) << r[RadioInfo_HelpInfo].toStdString();
    }
  }
  EXPECT_EQ(models.size(), 58);
  EXPECT_EQ(oneStop, 39);
  // 39 and 19 add up to the 58 models, so no row holds a third form such as "1" or "1.5".
  EXPECT_EQ(twoStop, 19);
  // Each of the nine port rates is offered by at least one model.
  EXPECT_EQ(ratesSeen.size(), 9);
}

TEST(RadioModelTable, LookupsStayInsideTheTable) {
  LoadRadioInfo();
  EXPECT_EQ(RadioModelNumber("yaesu ft-847"), 46);
  // 0 is both the heading row and the answer for "not found", so callers can test for 0 alone.
  EXPECT_EQ(RadioModelNumber("Model"), 0);  // the heading row is no model
  EXPECT_EQ(RadioModelNumber("Nobody XR-1"), 0);
  // Row 59 is the first past the end. The largest 64-bit number would become -1 if it were cut to
  // 32 bits before the range check.
  for (qint64 row : {-1LL, 59LL, 999999LL, std::numeric_limits<qint64>::max()})
    EXPECT_EQ(RadioInfoAt(row, RadioInfo_Model), "");
  // Columns run from 0 to 6, so 7 is the first past the end.
  EXPECT_EQ(RadioInfoAt(1, 7), "");
  EXPECT_EQ(RadioInfoAt(1, -1), "");
}

TEST(RadioModelTable, LookupsBeforeLoadingFindNothing) {
  EXPECT_EQ(RadioModelNumber("Elecraft K2"), 0);
  EXPECT_EQ(RadioInfoAt(1, 0), "");
}
