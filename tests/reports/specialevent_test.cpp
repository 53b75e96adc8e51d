// The special event's files on plain values: the station information file, the suggested
// names, the contact-log lines and the summary's counts.

#include <gtest/gtest.h>

#include "reports/specialevent.h"
#include "settings/globals.h"

using SpecialEvent::StationInfo;

namespace {

QStringList asList(const StationInfo& i) { return {i.QZ_Call, i.Op_Call, i.Op_Name, i.Sta_Loc}; }

}  // namespace

TEST(StationInfoFile, ReadsKeysAtLineStartInAnyCaseAndTheLastWins) {
  struct Case {
    const char* what;
    QString text;
    QStringList expected;  // QZ_Call, Op_Call, Op_Name, Sta_Loc
  };
  const QList<Case> cases = {
      {"as written", "ZORVA Anniversary Event Information\n\nQZ Call: Q1Z/3\nOp Call: K0OP\n"
                     "Op Name: Pat Smith\nStation Location: Springfield, IL\n",
       {"Q1Z/3", "K0OP", "Pat Smith", "Springfield, IL"}},
      {"any case, any order, CR LF", "station location:  Here \r\nOP CALL: k0op\r\nqz call: q1z/kh6\r\n",
       {"q1z/kh6", "k0op", "old name", "Here"}},
      {"value after the first colon", "Station Location: 12:30 Main St: Apt 2\n",
       {"old call", "old op", "old name", "12:30 Main St: Apt 2"}},
      {"last wins", "QZ Call: Q1Z/1\nQZ Call: Q1Z/2\n", {"Q1Z/2", "old op", "old name", "old loc"}},
      {"empty value", "Op Name:\n", {"old call", "old op", "", "old loc"}},
      {"blank before the key is no key", " QZ Call: Q1Z/9\nQZCall: Q1Z/8\n",
       {"old call", "old op", "old name", "old loc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StationInfo info{"old call", "old op", "old name", "old loc"};
    SpecialEvent::readStationInfo(c.text, info);
    EXPECT_EQ(asList(info), c.expected);
  }
}

TEST(StationInfoFile, WritesSixLinesAndReadsBackTrimmed) {
  const StationInfo written{"Q1Z/KP4", " K0OP", "Pat Smith ", "Here: there "};
  const QByteArray text = SpecialEvent::stationInfoText(written);
  EXPECT_EQ(text, "ZORVA Anniversary Event Information\n\nQZ Call: Q1Z/KP4\nOp Call:  K0OP\n"
                  "Op Name: Pat Smith \nStation Location: Here: there \n");
  StationInfo read;
  SpecialEvent::readStationInfo(QString::fromUtf8(text), read);
  EXPECT_EQ(asList(read), QStringList({"Q1Z/KP4", "K0OP", "Pat Smith", "Here: there"}));
}

// The station facts are one line each, in the information file, the contact log and the summary,
// whatever was pasted into their fields.
TEST(StationInfoFile, ALineEndInAValueIsWrittenAsABlank) {
  const StationInfo info{"Q1Z/3", "K0OP\n", "Pat\nSmith", "Springfield,\r\nIL"};
  const QString text = QString::fromUtf8(SpecialEvent::stationInfoText(info));
  EXPECT_EQ(text.count('\n'), 6);
  EXPECT_FALSE(text.contains('\r'));
  StationInfo back;
  SpecialEvent::readStationInfo(text, back);
  EXPECT_EQ(asList(back), QStringList({"Q1Z/3", "K0OP", "Pat Smith", "Springfield,  IL"}));
  const QStringList stationLines = {"SPECIAL EVENT CALL: Q1Z/3", "OPERATOR CALL: K0OP ",
                                    "OPERATOR NAME: Pat Smith", "LOCATION: Springfield,  IL"};
  EXPECT_EQ(SpecialEvent::eventLogHeader("v9", info).mid(1, 4), stationLines);
  EXPECT_EQ(SpecialEvent::summaryLines(info, {}).mid(0, 4), stationLines);
}

TEST(EventFileName, EventCallSlashAndOnlySafeCharactersOfTheOperatorCall) {
  struct Case {
    QString qz, op, ending, expected;
  };
  const QList<Case> cases = {
      {"Q1Z/3", "K0OP", "_log.txt", "Q1Z-3_K0OP_log.txt"},
      {"Q1Z/KH6", "KH6/K0OP", "_summary.txt", "Q1Z-KH6_KH6K0OP_summary.txt"},
      {"Q1Z/0", "../../etc/x", "_log.txt", "Q1Z-0_etcx_log.txt"},
      {"Q1Z/0", "W1-AW .", "_log.txt", "Q1Z-0_W1-AW_log.txt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SpecialEvent::eventFileName(c.qz, c.op, c.ending), c.expected) << c.op.toStdString();
}

TEST(EventLogLine, ColumnsLineUpAndNothingIsCut) {
  const QStringList header = SpecialEvent::eventLogHeader("v9", {"Q1Z/3", "K0OP", "Pat", "Here"});
  ASSERT_EQ(header.size(), 8);
  EXPECT_EQ(header[0], "ZORVA Tallyrun Version: v9");
  EXPECT_EQ(header[5], "");
  EXPECT_EQ(header[6].size(), 48);
  EXPECT_EQ(header[7], QString(48, '='));

  struct Case {
    SpecialEvent::LogContact c;
    QString line;
  };
  const QList<Case> cases = {
      {{"W1AW", "20261214", "013045", "40M", "599"},
       "W1AW      2026-12-14     01:30     40M       599"},
      // A call of ten or more characters runs into the date; the time is back at 26.
      {{"Q1Z/KP4/W1AW", "20261214", "013045", "40M", "599"},
       "Q1Z/KP4/W1AW2026-12-14   01:30     40M       599"},
      {{"K1A", "", "", "", ""}, "K1A" + QString(7, ' ') + "--" + QString(13, ' ') + ":" + QString(19, ' ')},
      {{"K1A", "20261214", "0130", "1.25M", "55"}, "K1A       2026-12-14     01:30     1.25M     55"},
      // A line end in a value is a blank: the contact stays on its line, by the same positions.
      {{"W1\nAW", "2026\n1214", "01\r\n30", "40M", "599"},
       "W1 AW     2026- 1-14     01:       40M       599"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpecialEvent::eventLogLine(c.c), c.line);
    // The heading's columns.
    if (c.c.date.size() == 8 && c.c.call.size() < 10) {
      EXPECT_EQ(c.line.indexOf(c.c.band), header[6].indexOf("BAND"));
      EXPECT_EQ(c.line.indexOf(c.c.rstSent, 40), header[6].indexOf("RST"));
    }
  }
}

TEST(SummaryTally, CountsStatesProvincesDxAndBands) {
  Globals::LoadGlobals();  // the code lists, as at start-up
  SpecialEvent::SummaryTally t;
  struct Row {
    QString band, state, country, spc;
  };
  // A contact counts as a US state, a Canadian province or its DX country; the United States
  // and Canada, under any of their common names, are never DX.
  const QList<Row> rows = {
      {"40M", "NY", "United States"},
      {"40M", " ny ", "united states"},  // the same state; countries ignore case
      {"20M", "OH", "United States"},
      {"20M", QString(), "United States"},  // no state and no SPC: counted in no list
      {"20M", "", "UNITED STATES"},
      {"20M", QString(), "U.S.A.", "ks"},  // no state: the state its SPC names
      {"20M", "", "United States of America", "UNK"},  // an SPC that is no US code: none
      {"20M", QString(), "USA", "ON"},     // a Canadian code is no US state
      {"70CM", "ON", "Canada"},
      {"70CM", "on", "CANADA"},
      {"2M", "QC", "Canada"},
      {"2M", QString(), "canada", " bc "},
      {"6M", QString(), "Germany"},
      {"6M", "", "germany"},  // the same country
      {"6M", "  ", "Japan"},  // blanks are no state
      {"6M", QString(), QString()},  // neither country nor state: nowhere
      {QString(), "BY", "Austria"},  // a state of another country: that country, as DX
      {"", "NY", "USA"},             // the United States as other loggers write it
      {"11M", "", "Bahamas"},
      {"40m", QString(), "Aland"},  // one band with 40M, whatever its letter case
      {"70cm", "IL", "usa"},
      {"11m", "NY", "UNITED STATES OF AMERICA"},  // not in the band plan: one line with 11M
      {"40M", "NSW", " Australia "},
      {"40M", "tx", ""},            // no country: the country of its state code
      {"40M", "XX", QString()},     // no country and no code: nowhere
      {"40M", "", "New\nZealand"},  // a line end in a value is a blank
  };
  for (const Row& r : rows) t.add(r.band, r.state, r.country, r.spc);
  EXPECT_EQ(t.usStates(), QStringList({"IL", "KS", "NY", "OH", "TX"}));
  EXPECT_EQ(t.canadianProvinces(), QStringList({"BC", "ON", "QC"}));
  EXPECT_EQ(t.dxCountries(), QStringList({"Aland", "Australia", "Austria", "Bahamas", "Germany",
                                          "Japan", "New Zealand"}));
  const QList<QPair<QString, qint64>> bands = {{"40M", 7}, {"20M", 6}, {"6M", 4}, {"2M", 2},
                                               {"70CM", 3}, {"", 2}, {"11M", 2}};
  EXPECT_EQ(t.bandCounts(), bands);
}

TEST(SummaryReport, EmptyLogAndSectionLayout) {
  const StationInfo info{"Q1Z/0", "K0OP", "Pat", "Here"};
  const QStringList empty = SpecialEvent::summaryLines(info, SpecialEvent::SummaryTally());
  EXPECT_EQ(empty, QStringList({"SPECIAL EVENT CALL: Q1Z/0", "OPERATOR CALL: K0OP",
                                "OPERATOR NAME: Pat", "LOCATION: Here", "",
                                "1. Number of QSOs made on each band:", "", "     NONE", "",
                                "2. Total number of US States worked = 0", "",
                                "3. Total number of VE Provinces worked = 0", "",
                                "4. Total number of DX worked = 0", "",
                                "5. US States worked: NONE", "",
                                "6. Canadian Provinces worked: NONE", "",
                                "7. DX Countries worked: NONE", "", "8. My gear: ", "",
                                "9. Soapbox: ", ""}));
}
