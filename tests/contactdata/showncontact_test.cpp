// The contact as the windows show it and as Log It and "Save Changes" store it, on plain values.

#include <gtest/gtest.h>

#include "contactdata/showncontact.h"
#include "logstore/logdb.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"

using ContactForm::Field;
using ContactForm::ShownContact;
using LogDbGateway::Col;
using LogDbGateway::Contact;

namespace {

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A contact as the window would show it after every field was left valid.
ShownContact typical() {
  // Fields not set here, such as Name and Comment, keep null texts. The cases built on this
  // contact therefore also show that saving turns them into empty ones.
  ShownContact s;
  s[Field::Date] = "2/5/2024";
  s[Field::Time] = "12:34:56Z";
  s[Field::Freq] = "14.025000";
  s[Field::Band] = "20M";
  s[Field::Call] = "K1ABC";
  s[Field::ZORVA] = "1234";
  s[Field::State] = "MA";
  s[Field::Country] = "United States";
  return s;
}

class ShownContactTest : public ::testing::Test {
 protected:
  // Runs before each test, so no test relies on an earlier one having loaded the globals.
  void SetUp() override { Globals::LoadGlobals(); }
};

}  // namespace

// Each case edits a fresh typical contact, stores it and compares just the columns it names. A
// last loop then requires every text column but STATE to be non-null, whatever the case changed.
TEST_F(ShownContactTest, SaveBuildsTheWholeRowFromTheFields) {
  struct Case {
    const char* what;
    std::function<void(ShownContact&)> edit;
    // An empty literal such as "" makes a QString that is empty but not null, so a case can ask
    // for either an empty text or NULL.
    std::vector<std::pair<Col, QString>> expected;  // a null QString is NULL
  };
  // The dates are picked to tell the readings apart: "7/3/2024" must give 20240703, where a
  // day-first reading would give 20240307. Text that can't be read as a date is stored as the
  // fixed date 20010911. Times lose their colons and the Z, so "23:59:59Z" becomes 235959, and an
  // end time left blank is stored as an empty text.
  const Case cases[] = {
      {"month-first short date", [](ShownContact& s) { s[Field::Date] = "7/3/2024"; },
       {{Col::QSO_DATE, "20240703"}}},
      {"two-digit year is this century", [](ShownContact& s) { s[Field::Date] = "1/2/24"; },
       {{Col::QSO_DATE, "20240102"}}},
      {"unreadable date", [](ShownContact& s) { s[Field::Date] = "sometime"; },
       {{Col::QSO_DATE, "20010911"}}},
      {"last second of the day", [](ShownContact& s) { s[Field::Time] = "23:59:59Z"; },
       {{Col::TIME_ON, "235959"}, {Col::TIME_OFF, ""}}},
      {"end time", [](ShownContact& s) { s[Field::Time_Off] = "12:40:00Z"; },
       {{Col::TIME_OFF, "124000"}}},
      {"member number", [](ShownContact& s) { s[Field::ZORVA] = "1234"; },
       {{Col::ZORVA, "1234"}, {Col::Mbr_QSO, "YES"}}},
      {"no member number", [](ShownContact& s) { s[Field::ZORVA] = ""; },
       {{Col::ZORVA, ""}, {Col::Mbr_QSO, "NO"}}},
      {"not a member", [](ShownContact& s) { s[Field::ZORVA] = "NONE"; },
       {{Col::ZORVA, "NONE"}, {Col::Mbr_QSO, "NO"}}},
      {"Canadian province",
       [](ShownContact& s) {
         // SPC takes the province code here, not the country's name.
         s[Field::State] = "ON";
         s[Field::Country] = "Canada";
       },
       {{Col::STATE, "ON"}, {Col::SPC, "ON"}}},
      {"neither state nor country",
       [](ShownContact& s) {
         // The two blanks are stored differently: an empty state becomes NULL, an empty country
         // stays an empty text. With neither to go by, SPC is "UNK".
         s[Field::State] = "";
         s[Field::Country] = "";
       },
       {{Col::STATE, QString()}, {Col::COUNTRY, ""}, {Col::SPC, "UNK"}}},
      {"two letters that are no code", [](ShownContact& s) { s[Field::State] = "ZZ"; },
       {{Col::STATE, "ZZ"}, {Col::SPC, ""}}},
      {"country only",
       [](ShownContact& s) {
         // The country reaches SPC when the state is blank. An unknown code doesn't fall back to
         // it: "ZZ" in the case above leaves SPC empty although the country is still United
         // States.
         s[Field::State] = "";
         s[Field::Country] = "Japan";
       },
       {{Col::STATE, QString()}, {Col::SPC, "Japan"}}},
      {"both QSL boxes",
       [](ShownContact& s) {
         // Each box fills its own column with "Y" or "N", as the two cases with a single box show.
         s.qslSent = true;
         s.qslRcvd = true;
       },
       {{Col::QSL_SENT, "Y"}, {Col::QSL_RCVD, "Y"}}},
      {"QSL sent only", [](ShownContact& s) { s.qslSent = true; },
       {{Col::QSL_SENT, "Y"}, {Col::QSL_RCVD, "N"}}},
      {"QSL received only", [](ShownContact& s) { s.qslRcvd = true; },
       {{Col::QSL_SENT, "N"}, {Col::QSL_RCVD, "Y"}}},
      {"calls, numbers and the band are stored without markup or line ends",
       [](ShownContact& s) {
         // Line ends and "<" are dropped from within these values, not just from their ends:
         // "W1\n<AW" gives "W1AW", and "12:4\n0:00Z" gives 124000 once its separators go too. Name
         // and Comment are free text and keep both.
         s[Field::Call] = "W1\n<AW";
         s[Field::Station_Call] = "K0<OP\r\n";
         s[Field::Operator_Call] = "K0OP\n";
         s[Field::ZORVA] = "12<34";
         s[Field::Band] = "20\rM";
         s[Field::Freq] = "14.025000\n";
         s[Field::Time_Off] = "12:4\n0:00Z";
         s[Field::Name] = "Ann\n<b>";
         s[Field::Comment] = "a <b>\r\nc";
       },
       {{Col::CALL, "W1AW"}, {Col::STATION_CALLSIGN, "K0OP"}, {Col::OPERATOR, "K0OP"},
        {Col::ZORVA, "1234"}, {Col::Mbr_QSO, "YES"}, {Col::BAND, "20M"},
        {Col::FREQ, "14.025000"}, {Col::TIME_OFF, "124000"}, {Col::NAME, "Ann\n<b>"},
        {Col::COMMENT, "a <b>\r\nc"}}},
      {"texts are stored as they stand",
       [](ShownContact& s) {
         // The spaces around the name must survive, so texts are not trimmed. The expected MODE is
         // "CW" although no field of the contact sets a mode.
         s[Field::Name] = " Ann ";
         s[Field::TX_Pwr] = "5";
         s[Field::RX_Pwr] = "0.5";
         s[Field::Comment] = "tnx";
       },
       {{Col::NAME, " Ann "}, {Col::TX_PWR, "5"}, {Col::RX_PWR, "0.5"}, {Col::COMMENT, "tnx"},
        {Col::MODE, "CW"}, {Col::QSL_SENT, "N"}, {Col::QSL_RCVD, "N"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShownContact s = typical();
    c.edit(s);
    const Contact row = ContactForm::storedContact(s, 42);
    EXPECT_EQ(row.key, 42);
    for (const auto& [column, value] : c.expected) {
      // QString treats a null and an empty text as equal, so this comparison can't tell NULL from
      // "". The check of isNull below does that.
      EXPECT_EQ(row[column], value) << Globals::LogDbColumns[static_cast<int>(column)];
      EXPECT_EQ(row[column].isNull(), value.isNull())
          << Globals::LogDbColumns[static_cast<int>(column)];
    }
    // Every other column is given (an empty text at least): the row replaces the old one whole.
    for (int c2 = 1; c2 <= LogDbGateway::kTextColumns; ++c2)
      if (c2 != static_cast<int>(Col::STATE)) EXPECT_FALSE(row.columns[c2].isNull()) << c2;
  }
}

// The clock stands at 31 March because setting its month to 2 before its day would ask for 31
// February, a date that doesn't exist. The stored 5 February would then come out wrong.
TEST_F(ShownContactTest, OpeningShowsTheStoredContact) {
  // The stored date is shown as itself, never by changing today's date one part at a time.
  Testing::clock().now = Platform::utcDateTime(QDate(2024, 3, 31), QTime(12, 0));
  Contact stored;
  stored[Col::QSO_DATE] = "20240205";
  stored[Col::TIME_ON] = "090530";
  stored[Col::TIME_OFF] = "";
  stored[Col::CALL] = "K1ABC";
  stored[Col::QTH] = "Boston";
  // Powers are shown as plain numbers: the unit goes from "5W", and "0.50" loses its trailing
  // zero.
  stored[Col::TX_PWR] = "5W";
  stored[Col::RX_PWR] = "0.50";
  // A lower-case "y" must tick the box as well, while the NULL in QSL_RCVD leaves its box clear.
  stored[Col::QSL_SENT] = "y";
  // QSL_RCVD, STATE and the others are NULL.
  const ShownContact s = ContactForm::showContact(stored);
  EXPECT_EQ(s[Field::Date], "2/5/2024");
  EXPECT_EQ(s[Field::Time], "09:05:30Z");
  EXPECT_EQ(s[Field::Time_Off], "");
  EXPECT_EQ(s[Field::Call], "K1ABC");
  EXPECT_EQ(s[Field::City], "Boston");
  EXPECT_EQ(s[Field::TX_Pwr], "5");
  EXPECT_EQ(s[Field::RX_Pwr], "0.5");
  EXPECT_TRUE(s.qslSent);
  EXPECT_FALSE(s.qslRcvd);
  // Columns that are NULL in the log must reach the window as empty texts, never as null ones.
  for (const QString& text : s.texts) EXPECT_FALSE(text.isNull());
  EXPECT_EQ(s[Field::State], "");

  struct Power {
    const char* stored;
    const char* shown;
  };
  // A power is shown when it reads as a number above zero. Zero, a negative value, an empty text
  // and letters all leave the field blank, and "100" must keep its plain digits.
  for (const Power& p : {Power{"5.0", "5"}, Power{"0", ""}, Power{"", ""}, Power{"abc", ""},
                         Power{"-3", ""}, Power{"100", "100"}}) {
    Contact c;
    c[Col::TX_PWR] = p.stored;
    EXPECT_EQ(ContactForm::showContact(c)[Field::TX_Pwr], p.shown) << p.stored;
  }
  // Times: an empty start time still takes the shown shape; an end time only when stored.
  Contact empty;
  // The start time gets its separators even around missing digits, so a NULL column is shown as
  // "::Z".
  EXPECT_EQ(ContactForm::showContact(empty)[Field::Time], "::Z");
  empty[Col::TIME_OFF] = "123700";
  EXPECT_EQ(ContactForm::showContact(empty)[Field::Time_Off], "12:37:00Z");
}

// The values are already in the form that saving produces, since others would not come back
// unchanged: a power of "5W" would return as "5". SPC and Mbr_QSO likewise agree with the state MA
// and the member number 1234.
TEST_F(ShownContactTest, AContactShownAndStoredAgainKeepsItsColumns) {
  Contact stored;
  const std::pair<Col, const char*> columns[] = {
      {Col::BAND, "20M"},           {Col::CALL, "K1ABC/P"},     {Col::COMMENT, "first sprint"},
      {Col::CONTEST_ID, "ZORVA"},   {Col::COUNTRY, "United States"}, {Col::FREQ, "14.025000"},
      {Col::GRIDSQUARE, "FN42"},    {Col::MODE, "CW"},          {Col::NAME, "Ann"},
      {Col::OPERATOR, "K0OP"},      {Col::QSL_RCVD, "N"},       {Col::QSL_SENT, "Y"},
      {Col::QSO_DATE, "20240205"},  {Col::QTH, "Boston"},       {Col::RST_RCVD, "579"},
      {Col::RST_SENT, "599"},       {Col::RX_PWR, "100"},       {Col::ZORVA, "1234"},
      {Col::SPC, "MA"},             {Col::STATION_CALLSIGN, "K0OP"}, {Col::STATE, "MA"},
      {Col::TIME_OFF, "123700"},    {Col::TIME_ON, "123456"},   {Col::TX_PWR, "5"},
      {Col::Mbr_QSO, "YES"}};
  for (const auto& [c, v] : columns) stored[c] = v;
  const Contact again = ContactForm::storedContact(ContactForm::showContact(stored), 9);
  for (const auto& [c, v] : columns)
    EXPECT_EQ(again[c], v) << Globals::LogDbColumns[static_cast<int>(c)];
}

TEST_F(ShownContactTest, ANewContactHasNoQslStateAndNoNullTexts) {
  // Log It's contact: QSL boxes unknown, fields that were never written hold null texts.
  ShownContact s = typical();
  s.qslKnown = false;
  // The tick is set on purpose: while qslKnown is false it must be ignored, and both QSL columns
  // stay NULL instead of becoming "Y" and "N".
  s.qslSent = true;
  s[Field::Comment] = QString();
  s[Field::Operator_Call] = QString();
  const Contact row = ContactForm::storedContact(s, 7);
  EXPECT_TRUE(row[Col::QSL_SENT].isNull());
  EXPECT_TRUE(row[Col::QSL_RCVD].isNull());
  for (Col c : {Col::COMMENT, Col::OPERATOR}) {
    // Both checks are needed, because a null text would also pass the comparison with "".
    EXPECT_FALSE(row[c].isNull());
    EXPECT_EQ(row[c], "");
  }
}
