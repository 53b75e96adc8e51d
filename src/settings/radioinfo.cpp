/*
 * Holds a compile-time table of radio models and turns it into the shared text grid G_Radio_Info,
 * which the other functions here then read. Loading has to come first: until then a cell lookup
 * gives an empty text and a name search gives 0. The grid puts its headings in row 0, so array
 * element i lands in row i + 1 and row numbers serve directly as model numbers. RadioModelNumber
 * goes from a name to a row, and RadioInfoAt goes from a row and column to a text, with the bounds
 * checks kept in that one place. Both work on the global grid and not on the constant table, so
 * they see whatever the grid holds at that moment.
 */
#include "settings/radioinfo.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

#include "settings/globals.h"

namespace Globals {

namespace {

// A model of the table. The baud rates and the help text keep their "," joins: the radio setup
// window splits them.
struct RadioModel {
  // The rows below use designated initializers, which must follow the declaration order here, so
  // moving a member means reordering every row. The name is also the search key of
  // RadioModelNumber: two rows whose names differ only in letter case would leave the later one
  // unreachable by name. A new model belongs at the end of the table. Inserted right after "Icom
  // IC-703" (row 5), it would push "Icom IC-718" from 7 to 8, and a stored 7 would then mean a
  // different radio.
  const char* model;
  // Several makes can share one number: the Elecraft and Kenwood rows all use 1, and "Ten-Tec Omni
  // VI Plus" uses 2 like most Icom rows. The maker's name therefore does not tell which commands a
  // radio takes. This is the one numeric member, and it becomes decimal text in the grid.
  int protocol;           // the command protocol, 1 to 16 (radio/radioprotocols.h)
  // One letter here, while RadioConfig::Parity holds the words "None", "Even" and "Odd", so a
  // value can't be copied from one to the other without translation.
  const char* parity;     // "N", "E" or "O"
  // Kept as text with its decimal, in the same spelling as RadioConfig::Stop_Bits. Writing "1" or
  // "2" in a row would not equal the "1.0" or "2.0" used there.
  const char* stopBits;   // "1.0", "1.5" or "2.0"
  // Order matters as well as content: "4800,9600,38400" splits into three choices with 4800 as the
  // default, so sorting the list differently would change the default. A model with a single rate
  // has no comma and splits into one item. A space after a comma would become part of the next
  // rate's text.
  const char* baudRates;  // the first is the model's default
  // Hexadecimal digits without a prefix, so "58" means 0x58, which is 88 in decimal. The address
  // does not identify a model: "Icom IC-746Pro" and "Icom IC-7400" both have "66". In this table
  // the rows with protocol 2 or 13 carry an address and the others carry "N/A", so test for that
  // text before converting to a number.
  const char* civ;        // the factory CI-V address, or "N/A"
  // Each comma ends a line, so a sentence here can't contain one of its own. "Set, ,If" splits
  // into three pieces, the middle one a single space that serves as a blank line, while ",," gives
  // an entirely empty piece. Spaces after a comma stay in the text, as in the indented checkbox
  // names of "Ten-Tec Jupiter".
  const char* helpInfo;   // lines joined by ","
};

// The headings of row 0.
const char* const kColumnHeadings[] = {"Model", "Protocol", "Parity", "StopBits", "BaudRates",
                                       "CIV", "HelpInfo"};

// Rows 1 to 58: a model's row number is its model number.
const RadioModel kRadioModels[] = {
    {.model = "Elecraft K2", .protocol = 1, .parity = "N", .stopBits = "1.0",
     .baudRates = "4800", .civ = "N/A",
     .helpInfo = "Elecraft K2 Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'"},
    {.model = "Elecraft K3", .protocol = 1, .parity = "N", .stopBits = "1.0",
     .baudRates = "4800,9600,19200,38400", .civ = "N/A",
     .helpInfo = "Elecraft K3 Defaults Have Been Set, ,4800 Baud operation Requires Stop Bits set to '2.0', ,All other baud rates require Stop Bits set to '1.0',,If unable to connect try Enabling 'RTS On'"},
    {.model = "Elecraft KX2", .protocol = 1, .parity = "N", .stopBits = "1.0",
     .baudRates = "4800,9600,19200,38400", .civ = "N/A",
     .helpInfo = "Elecraft KX2 Defaults Have Been Set, ,4800 Baud operation Requires Stop Bits set to '2.0', ,All other baud rates require Stop Bits set to '1.0',,If unable to connect try Enabling 'RTS On'"},
    {.model = "Elecraft KX3", .protocol = 1, .parity = "N", .stopBits = "1.0",
     .baudRates = "4800,9600,19200,38400", .civ = "N/A",
     .helpInfo = "Elecraft KX3 Defaults Have Been Set, ,4800 Baud operation Requires Stop Bits set to '2.0', ,All other baud rates require Stop Bits set to '1.0',,If unable to connect try Enabling 'RTS On'"},
    {.model = "Icom IC-703", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "68",
     .helpInfo = "Icom IC-703 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-706MkII-G", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "58",
     .helpInfo = "Icom IC-706MkII-G Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-718", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "5E",
     .helpInfo = "Icom IC-718 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-735", .protocol = 13, .parity = "N", .stopBits = "1.0",
     .baudRates = "1200,9600", .civ = "04",
     .helpInfo = "Icom IC-735 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-746", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "56",
     .helpInfo = "Icom IC-746 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-746Pro", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "66",
     .helpInfo = "Icom IC-746Pro Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-756Pro", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "5C",
     .helpInfo = "Icom IC-756Pro Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-756ProII", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "64",
     .helpInfo = "Icom IC-756ProII Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-756ProIII", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "6E",
     .helpInfo = "Icom IC-756ProIII Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-765", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "2C",
     .helpInfo = "Icom IC-765 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-7000", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "70",
     .helpInfo = "Icom IC-7000 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-7100", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "88",
     .helpInfo = "Icom IC-7100 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-7200", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "76",
     .helpInfo = "Icom IC-7200 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-7300", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "4800,9600,19200,38400,57600,115200", .civ = "94",
     .helpInfo = "Icom IC-7300 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-7400", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "66",
     .helpInfo = "Icom IC-7400 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-7410", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "80",
     .helpInfo = "Icom IC-7410 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-7600", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "7A",
     .helpInfo = "Icom IC-7600 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-7610", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "4800,9600,19200,38400,57600,115200", .civ = "98",
     .helpInfo = "Icom IC-7610 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-7700", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "74",
     .helpInfo = "Icom IC-7700 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-7800", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "6A",
     .helpInfo = "Icom IC-7800 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Icom IC-7850/51", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "300,1200,4800,9600,19200", .civ = "8E",
     .helpInfo = "Icom IC-7850/51 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio"},
    {.model = "Kenwood TS-50", .protocol = 1, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800,9600,19200,38400,57600,115200", .civ = "N/A",
     .helpInfo = "Kenwood TS-50 Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'"},
    {.model = "Kenwood TS-440", .protocol = 1, .parity = "N", .stopBits = "1.0",
     .baudRates = "4800,9600,19200,38400,57600,115200", .civ = "N/A",
     .helpInfo = "Kenwood TS-440 Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'"},
    {.model = "Kenwood TS-480", .protocol = 1, .parity = "N", .stopBits = "1.0",
     .baudRates = "4800,9600,19200,38400,57600,115200", .civ = "N/A",
     .helpInfo = "Kenwood TS-480 Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'"},
    {.model = "Kenwood TS-570", .protocol = 1, .parity = "N", .stopBits = "1.0",
     .baudRates = "1200,2400,4800,9600,19200,38400,57600", .civ = "N/A",
     .helpInfo = "Kenwood TS-570 Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'"},
    {.model = "Kenwood TS-590S", .protocol = 1, .parity = "N", .stopBits = "1.0",
     .baudRates = "4800,9600,19200,38400,57600,115200", .civ = "N/A",
     .helpInfo = "Kenwood TS-590S Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'"},
    {.model = "Kenwood TS-870", .protocol = 1, .parity = "N", .stopBits = "1.0",
     .baudRates = "1200,2400,4800,9600,19200,38400,57600", .civ = "N/A",
     .helpInfo = "Kenwood TS-870 Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'"},
    {.model = "Kenwood TS-990S", .protocol = 1, .parity = "N", .stopBits = "1.0",
     .baudRates = "4800,9600,19200,38400,57600,115200", .civ = "N/A",
     .helpInfo = "Kenwood TS-990S Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'"},
    {.model = "Kenwood TS-2000", .protocol = 1, .parity = "N", .stopBits = "1.0",
     .baudRates = "4800,9600,19200,38400,57600", .civ = "N/A",
     .helpInfo = "Kenwood TS-2000 Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'"},
    {.model = "Ten-Tec Argonaut V", .protocol = 6, .parity = "N", .stopBits = "1.0",
     .baudRates = "1200", .civ = "N/A",
     .helpInfo = " Ten-TecArgonaut V Defaults Have Been Set, ,No Help Text Available"},
    {.model = "Ten-Tec Argonaut VI", .protocol = 11, .parity = "N", .stopBits = "1.0",
     .baudRates = "57600", .civ = "N/A",
     .helpInfo = "Ten-Tec Argonaut VI Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'"},
    {.model = "Ten-Tec Eagle", .protocol = 11, .parity = "N", .stopBits = "1.0",
     .baudRates = "57600", .civ = "N/A",
     .helpInfo = "Ten-Tec Eagle Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'"},
    {.model = "Ten-Tec Jupiter", .protocol = 6, .parity = "N", .stopBits = "1.0",
     .baudRates = "57600", .civ = "N/A",
     .helpInfo = "Ten-Tec Jupiter Defaults Have Been Set, ,Please check:,  'DTR On' and,  'RTS ON' and,  'CTS-FC',Checkboxes."},
    {.model = "Ten-Tec Omni VI Plus", .protocol = 2, .parity = "N", .stopBits = "1.0",
     .baudRates = "1200,2400,4800,9600,19200", .civ = "04",
     .helpInfo = "Ten-Tec Omni VI Plus Defaults Have Been Set., ,Please Turn OFF (Disable) Continuous Data Echo (CdE) Mode in User Menu 2."},
    {.model = "Ten-Tec Omni VII", .protocol = 9, .parity = "N", .stopBits = "1.0",
     .baudRates = "57600", .civ = "N/A",
     .helpInfo = "Ten-Tec Omni VII Defaults Have Been Set., ,Please check the 'RTS ON' Checkbox., ,If unable to connect try checking the 'CTS-FC' checkbox."},
    {.model = "Ten-Tec Orion", .protocol = 6, .parity = "N", .stopBits = "1.0",
     .baudRates = "57600", .civ = "N/A",
     .helpInfo = "Ten-Tec Orion Defaults Have Been Set., ,Please check:,  'DTR On' and,  'RTS ON' and,  'CTS-FC',Checkboxes."},
    {.model = "Yaesu FT-450", .protocol = 3, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800,9600,19200,38400", .civ = "N/A",
     .helpInfo = "Yaesu FT-450 Defaults Have Been Set, ,If unable to connect try checking the 'DTR On' checkbox."},
    {.model = "Yaesu FT-747GX", .protocol = 14, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800", .civ = "N/A",
     .helpInfo = "Yaesu FT-747GX Defaults Have Been Set, ,No Help Text Available"},
    {.model = "Yaesu FT-757GXII", .protocol = 15, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800", .civ = "N/A",
     .helpInfo = "Yaesu FT-757GXII Defaults Have Been Set, ,No Help Text Available"},
    {.model = "Yaesu FT-817ND", .protocol = 4, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800,9600,38400", .civ = "N/A",
     .helpInfo = "Yaesu FT-817ND Defaults Have Been Set, ,No Help Text Available"},
    {.model = "Yaesu FT-840", .protocol = 7, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800", .civ = "N/A",
     .helpInfo = "Yaesu FT-840 Defaults Have Been Set, ,No Help Text Available"},
    {.model = "Yaesu FT-847", .protocol = 4, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800,9600,57600", .civ = "N/A",
     .helpInfo = "Yaesu FT-847 Defaults Have Been Set, ,No Help Text Available"},
    {.model = "Yaesu FT-857D", .protocol = 4, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800,9600,38400", .civ = "N/A",
     .helpInfo = "Yaesu FT-857D Defaults Have Been Set, ,No Help Text Available"},
    {.model = "Yaesu FT-897D", .protocol = 4, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800,9600,38400", .civ = "N/A",
     .helpInfo = "Yaesu FT-897D Defaults Have Been Set, ,No Help Text Available"},
    {.model = "Yaesu FT-920", .protocol = 10, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800", .civ = "N/A",
     .helpInfo = "Yaesu FT-920 Defaults Have Been Set, ,No Help Text Available"},
    {.model = "Yaesu FT-950", .protocol = 3, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800,9600,19200,38400", .civ = "N/A",
     .helpInfo = "Yaesu FT-950 Defaults Have Been Set, ,Suggest setting 'RTS On', ,If unable to connect - try setting 'CTS-FC', ,Stop Bits seem to work with either 1.0 or 2.0"},
    {.model = "Yaesu FT-990", .protocol = 8, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800", .civ = "N/A",
     .helpInfo = "Yaesu FT-990 Defaults Have Been Set, ,No Help Text Available"},
    {.model = "Yaesu FT-991", .protocol = 16, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800,9600,19200,38400", .civ = "N/A",
     .helpInfo = "Yaesu FT-991 Defaults Have Been Set, ,No Help Text Available"},
    {.model = "Yaesu FT-1000", .protocol = 12, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800", .civ = "N/A",
     .helpInfo = "Yaesu FT-1000 Defaults Have Been Set, ,No Help Text Available"},
    {.model = "Yaesu FT-1000MP", .protocol = 5, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800", .civ = "N/A",
     .helpInfo = "Yaesu FT-1000MP Defaults Have Been Set, ,No Help Text Available"},
    {.model = "Yaesu FT-2000", .protocol = 3, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800,9600,19200,38400", .civ = "N/A",
     .helpInfo = "Yaesu FT-2000 Defaults Have Been Set, ,If unable to connect try checking the 'DTR On' checkbox."},
    {.model = "Yaesu FTDX-1200", .protocol = 3, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800,9600,19200,38400", .civ = "N/A",
     .helpInfo = "Yaesu FTDX-1200 Defaults Have Been Set, ,If unable to connect try checking the 'DTR On' checkbox."},
    {.model = "Yaesu FTDX-3000", .protocol = 3, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800,9600,19200,38400", .civ = "N/A",
     .helpInfo = "Yaesu FTDX-3000 Defaults Have Been Set, ,If unable to connect try checking the 'DTR On' checkbox."},
    {.model = "Yaesu FTDX-5000", .protocol = 3, .parity = "N", .stopBits = "2.0",
     .baudRates = "4800,9600,19200,38400", .civ = "N/A",
     .helpInfo = "Yaesu FTDX-5000 Defaults Have Been Set, ,If unable to connect try checking the 'DTR On' checkbox."},
};

}  // namespace

// Builds the grid from the constant arrays alone, so it needs no file or database and can be run
// again at any time with the same result. Rows are appended in order, headings first, because a
// row's position is its only link to a model number.
void LoadRadioInfo() {
  // Without this, a second call would append another 59 rows after the first set, and the row
  // count would no longer agree with G_Radio_Info_Count.
  G_Radio_Info.clear();
  // Room for the heading row plus the models, 1 + 58 = 59, so the appends below need not grow the
  // list step by step. It only saves work; the list's size stays 0 until rows are added.
  G_Radio_Info.reserve(1 + std::size(kRadioModels));
  QStringList headings;
  // The headings must stand in the order of RadioInfoColumn, since that enum also indexes this
  // row.
  for (const char* heading : kColumnHeadings) headings << QString::fromLatin1(heading);
  // Must be appended before any model. It takes up index 0, which makes the first model number 1
  // and leaves 0 free to mean "no model" in RadioModelNumber.
  G_Radio_Info.append(headings);
  // The seven texts follow RadioInfoColumn exactly: the cell at index 4 has to be the baud rates
  // because RadioInfo_BaudRates is 4. Nothing checks this at compile time, so a new column needs
  // the same place in the enum, the headings and this list. The protocol number becomes text, 13
  // turning into "13", because a row is a QStringList; a reader has to convert it back.
  for (const RadioModel& m : kRadioModels)
    G_Radio_Info.append(QStringList{QString::fromUtf8(m.model), QString::number(m.protocol),
                                    QString::fromUtf8(m.parity), QString::fromUtf8(m.stopBits),
                                    QString::fromUtf8(m.baudRates), QString::fromUtf8(m.civ),
                                    QString::fromUtf8(m.helpInfo)});
  // Counts models and not rows, so it is one less than G_Radio_Info.size() and equals the last
  // valid model number. A loop over the models therefore runs from 1 up to and including this
  // value.
  G_Radio_Info_Count = qint64(std::size(kRadioModels));
}

// Returns a QString by value, so the caller's text stays valid even if the grid is loaded again
// later. An empty result does not tell a bad index from an empty cell. Row 0 counts as inside the
// grid: RadioInfoAt(0, RadioInfo_Protocol) gives the heading "Protocol", so a caller holding model
// number 0 must treat it as "no model" before asking.
QString RadioInfoAt(qint64 row, qint64 column) {
  // The negative test is needed because the index is signed and QList does not accept negative
  // positions. With the full grid, row 58 passes and row 59 gives an empty text; with an empty
  // grid the size is 0 and every row is refused.
  if (row < 0 || row >= G_Radio_Info.size()) return {};
  // Bound by reference to avoid copying the row. It must come after the row check, since indexing
  // past the end of a QList is undefined.
  const QStringList& cells = G_Radio_Info[row];
  // Checked against this row's own length and not a fixed 7, so a row with fewer cells would also
  // be read within its bounds.
  if (column < 0 || column >= cells.size()) return {};
  return cells[column];
}

// Compares whole names, so "Icom IC-746" finds row 9 and not "Icom IC-746Pro" in row 10, and
// "yaesu ftdx-5000" finds row 58. Spaces are not trimmed: a trailing blank in the name makes the
// search fail.
qint64 RadioModelNumber(const QString& modelName) {
  // The smaller of the two limits, because the count and the grid are separate globals. After
  // loading both are 58, from a count of 58 and a size of 59 less the heading row. With an empty
  // grid the size is signed, so 0 - 1 gives -1 and the loop never starts. The explicit qint64
  // gives std::min one type for both arguments.
  const qint64 last = std::min<qint64>(G_Radio_Info_Count, G_Radio_Info.size() - 1);
  // Starts at 1 to pass over the headings; otherwise a search for "Model" would match row 0. The
  // end is inclusive because the limit is a row number and not a size.
  for (qint64 row = 1; row <= last; ++row)
    if (RadioInfoAt(row, RadioInfo_Model).compare(modelName, Qt::CaseInsensitive) == 0) return row;
  // 0 can't be confused with a match, since the search begins at row 1. It is also the initial
  // value of RadioConfig::Model_Number, so an unknown name and a configuration with no model set
  // look the same.
  return 0;
}

}  // namespace Globals
