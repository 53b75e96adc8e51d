// The read and set commands of every protocol, byte for byte, and the FT-1000's awaiting-reply
// flag. What the command routines do on the line (the marker row, the emptied buffer) is shown
// on a pseudo-terminal radio in port_test.cpp.

#include "radio/radioprotocols.h"
#include "radio_fixture.h"

using Radio::ReadCommand;
using Radio::SetCommand;

namespace {

std::string hex(const QByteArray& bytes) { return bytes.toHex().toUpper().toStdString(); }

}  // namespace

TEST(RadioCommands, ReadCommandOfEveryProtocol) {
  const char* const expected[17] = {
      "",            "46413B",      "FEFE5EE003FD", "46413B",     "0000000003", "0000000210",
      "3F410D",      "0000000210",  "0000000210",   "3F410D",     "0000000310", "3F41460D",
      "0000000210",  "FEFE5EE003FD", "0000000210",  "000000000E", "46413B"};
  for (int p = 0; p <= 16; ++p) EXPECT_EQ(hex(ReadCommand(p, "5E")), expected[p]) << "protocol " << p;
  EXPECT_TRUE(ReadCommand(17, "5E").isEmpty());
  EXPECT_TRUE(ReadCommand(-1, "5E").isEmpty());
}

TEST(RadioCommands, SetCommandFor14025000HzOfEveryProtocol) {
  const char* const expected[17] = {
      "",
      "464130303031343032353030303B",  // FA00014025000;
      "FEFE5EE0050050021400FD",
      "464131343032353030303B",       // FA14025000;
      "0140250001",
      "002540010A",
      "2A4100D601280D",
      "002540010A",
      "002540010A",
      "2A4100D601280D",
      "002540010A",
      "2A414631343032353030300D",      // *AF14025000 CR
      "002540010A",
      "FEFE5EE00500500214FD",
      "002540010A",
      "002540010A",
      "46413031343032353030303B",      // FA014025000;
  };
  for (int p = 0; p <= 16; ++p)
    EXPECT_EQ(hex(SetCommand(p, 14025000, "5E")), expected[p]) << "protocol " << p;
}

TEST(RadioCommands, TensOfHertzAreRoundedHalvesUpAndFieldsMustFit) {
  struct Case {
    qint64 protocol, hertz;
    const char* expected;
  };
  const Case cases[] = {
      {5, 7030040, "043070000A"},
      {4, 7030040, "0070300401"},
      {2, 7030040, "FEFE5EE0054000030700FD"},
      {4, 7030004, "0070300001"},
      {4, 7030006, "0070300101"},  // rounded, not cut
      {4, 7030005, "0070300101"},  // a half goes up
      {15, 7030005, "013070000A"},
      // 500 MHz: eight hertz digits cannot hold it, nine and more can.
      {3, 500000000, ""},
      {11, 500000000, ""},
      {13, 500000000, ""},
      {3, 99999999, "464139393939393939393B"},
      {1, 500000000, "464130303530303030303030303B"},
      {16, 500000000, "46413530303030303030303B"},
      {2, 500000000, "FEFE5EE0050000000005FD"},
      {6, 500000000, "2A411DCD65000D"},
      {4, 500000000, "5000000001"},
      // A frequency below zero fits no field.
      {1, -1, ""},
      {6, 4294967296LL, ""},  // beyond four binary bytes
  };
  for (const Case& c : cases)
    EXPECT_EQ(hex(SetCommand(c.protocol, c.hertz, "5E")), c.expected)
        << "protocol " << c.protocol << ", " << c.hertz << " Hz";
}

TEST(RadioCommands, TheIcomAddressMustBeExactlyTwoHexDigits) {
  // FE and FD open and end the frame: as an address they would break it.
  for (const char* civ : {"5", "5G", "5EE0", " 5E", "5E ", "", "N/A", "FD", "FE", "fd", "Fe"}) {
    for (qint64 p : {2, 13}) {
      EXPECT_TRUE(ReadCommand(p, civ).isEmpty()) << "protocol " << p << " CI-V '" << civ << "'";
      EXPECT_TRUE(SetCommand(p, 14025000, civ).isEmpty()) << "protocol " << p << " CI-V '" << civ << "'";
    }
  }
  EXPECT_EQ(hex(ReadCommand(2, "a4")), "FEFEA4E003FD");
  // Protocols without the Icom frame never look at the address.
  EXPECT_EQ(hex(ReadCommand(1, "N/A")), "46413B");
  for (qint64 p = 0; p <= 17; ++p) EXPECT_EQ(Radio::UsesCivAddress(p), p == 2 || p == 13) << p;

  // Opening a port asks CivAddressUsable: it accepts exactly the addresses a frame is built for.
  const QString chars = QStringLiteral("0159AaFfDdEeGgz ");
  for (QChar a : chars)
    for (QChar b : chars) {
      const QString civ = QString(a) + b;
      EXPECT_EQ(Radio::CivAddressUsable(civ), !ReadCommand(2, civ).isEmpty()) << civ.toStdString();
    }
  for (const char* civ : {"5", "5EE0", "", "N/A", "FD", "FE"})
    EXPECT_FALSE(Radio::CivAddressUsable(civ)) << civ;
}

TEST(RadioCommands, OnlyTheFT847HasPortCommands) {
  EXPECT_EQ(hex(Radio::ModelPortCommand("Yaesu FT-847", true)), "0000000000");
  EXPECT_EQ(hex(Radio::ModelPortCommand("yaesu ft-847", false)), "0000000080");
  EXPECT_TRUE(Radio::ModelPortCommand("Yaesu FT-857D", true).isEmpty());
  EXPECT_TRUE(Radio::ModelPortCommand("", false).isEmpty());
}

TEST_F(RadioTest, TheFT1000sReadAndSetCommandsBothAwaitAReply) {
  useProtocol(12);
  EXPECT_FALSE(Radio::Controller().awaitingReply());
  Globals::SetRadioFreq(14025000);
  EXPECT_TRUE(Radio::Controller().awaitingReply());
  useProtocol(5);
  Globals::GetRadioFreq();  // another protocol neither sets nor clears it
  EXPECT_TRUE(Radio::Controller().awaitingReply());
}
