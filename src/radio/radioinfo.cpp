/*
 * Holds a built-in table of transceivers with their default serial settings and turns it into a
 * grid of text cells that the rest of the program can look things up in. LoadRadioInfo has to run
 * first: it splits each row into cells and fills the shared G_Radio_Info and G_Radio_Info_Count.
 * RadioModelNumber then turns a model name into a row number, and RadioInfoAt turns a row and
 * column into a cell. Both lookups read the shared table without changing it, and before it is
 * loaded they answer with 0 or an empty string. Cells stay text, so numbers such as the protocol
 * must be converted by whoever reads them.
 */
#include "radio/radioinfo.h"

#include <algorithm>
#include <iterator>

#include "settings/globals.h"

namespace Globals {

namespace {

// One text per row, the seven columns joined by "|".
const char* const kRadioRows[] = {
    "Model|Protocol|Parity|StopBits|BaudRates|CIV|HelpInfo",
    "Elecraft K2|1|N|1.0|4800|N/A|Elecraft K2 Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'",
    "Elecraft K3|1|N|1.0|4800,9600,19200,38400|N/A|Elecraft K3 Defaults Have Been Set, ,4800 Baud operation Requires Stop Bits set to '2.0', ,All other baud rates require Stop Bits set to '1.0',,If unable to connect try Enabling 'RTS On'",
    "Elecraft KX2|1|N|1.0|4800,9600,19200,38400|N/A|Elecraft KX2 Defaults Have Been Set, ,4800 Baud operation Requires Stop Bits set to '2.0', ,All other baud rates require Stop Bits set to '1.0',,If unable to connect try Enabling 'RTS On'",
    "Elecraft KX3|1|N|1.0|4800,9600,19200,38400|N/A|Elecraft KX3 Defaults Have Been Set, ,4800 Baud operation Requires Stop Bits set to '2.0', ,All other baud rates require Stop Bits set to '1.0',,If unable to connect try Enabling 'RTS On'",
    "Icom IC-703|2|N|1.0|300,1200,4800,9600,19200|68|Icom IC-703 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-706MkII-G|2|N|1.0|300,1200,4800,9600,19200|58|Icom IC-706MkII-G Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-718|2|N|1.0|300,1200,4800,9600,19200|5E|Icom IC-718 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-735|13|N|1.0|1200,9600|04|Icom IC-735 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-746|2|N|1.0|300,1200,4800,9600,19200|56|Icom IC-746 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-746Pro|2|N|1.0|300,1200,4800,9600,19200|66|Icom IC-746Pro Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-756Pro|2|N|1.0|300,1200,4800,9600,19200|5C|Icom IC-756Pro Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-756ProII|2|N|1.0|300,1200,4800,9600,19200|64|Icom IC-756ProII Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-756ProIII|2|N|1.0|300,1200,4800,9600,19200|6E|Icom IC-756ProIII Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-765|2|N|1.0|300,1200,4800,9600,19200|2C|Icom IC-765 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-7000|2|N|1.0|300,1200,4800,9600,19200|70|Icom IC-7000 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-7100|2|N|1.0|300,1200,4800,9600,19200|88|Icom IC-7100 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-7200|2|N|1.0|300,1200,4800,9600,19200|76|Icom IC-7200 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-7300|2|N|1.0|4800,9600,19200,38400,57600,115200|94|Icom IC-7300 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-7400|2|N|1.0|300,1200,4800,9600,19200|66|Icom IC-7400 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-7410|2|N|1.0|300,1200,4800,9600,19200|80|Icom IC-7410 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-7600|2|N|1.0|300,1200,4800,9600,19200|7A|Icom IC-7600 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-7610|2|N|1.0|4800,9600,19200,38400,57600,115200|98|Icom IC-7610 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-7700|2|N|1.0|300,1200,4800,9600,19200|74|Icom IC-7700 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-7800|2|N|1.0|300,1200,4800,9600,19200|6A|Icom IC-7800 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Icom IC-7850/51|2|N|1.0|300,1200,4800,9600,19200|8E|Icom IC-7850/51 Defaults Have Been Set, ,Change CI-V Port ONLY if you have changed the Default CI-V Address Value in the Radio",
    "Kenwood TS-50|1|N|2.0|4800,9600,19200,38400,57600,115200|N/A|Kenwood TS-50 Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'",
    "Kenwood TS-440|1|N|1.0|4800,9600,19200,38400,57600,115200|N/A|Kenwood TS-440 Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'",
    "Kenwood TS-480|1|N|1.0|4800,9600,19200,38400,57600,115200|N/A|Kenwood TS-480 Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'",
    "Kenwood TS-570|1|N|1.0|1200,2400,4800,9600,19200,38400,57600|N/A|Kenwood TS-570 Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'",
    "Kenwood TS-590S|1|N|1.0|4800,9600,19200,38400,57600,115200|N/A|Kenwood TS-590S Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'",
    "Kenwood TS-870|1|N|1.0|1200,2400,4800,9600,19200,38400,57600|N/A|Kenwood TS-870 Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'",
    "Kenwood TS-990S|1|N|1.0|4800,9600,19200,38400,57600,115200|N/A|Kenwood TS-990S Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'",
    "Kenwood TS-2000|1|N|1.0|4800,9600,19200,38400,57600|N/A|Kenwood TS-2000 Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'",
    "Ten-Tec Argonaut V|6|N|1.0|1200|N/A| Ten-TecArgonaut V Defaults Have Been Set, ,No Help Text Available",
    "Ten-Tec Argonaut VI|11|N|1.0|57600|N/A|Ten-Tec Argonaut VI Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'",
    "Ten-Tec Eagle|11|N|1.0|57600|N/A|Ten-Tec Eagle Defaults Have Been Set, ,If unable to connect try Enabling 'RTS On'",
    "Ten-Tec Jupiter|6|N|1.0|57600|N/A|Ten-Tec Jupiter Defaults Have Been Set, ,Please check:,  'DTR On' and,  'RTS ON' and,  'CTS-FC',Checkboxes.",
    "Ten-Tec Omni VI Plus|2|N|1.0|1200,2400,4800,9600,19200|04|Ten-Tec Omni VI Plus Defaults Have Been Set., ,Please Turn OFF (Disable) Continuous Data Echo (CdE) Mode in User Menu 2.",
    "Ten-Tec Omni VII|9|N|1.0|57600|N/A|Ten-Tec Omni VII Defaults Have Been Set., ,Please check the 'RTS ON' Checkbox., ,If unable to connect try checking the 'CTS-FC' checkbox.",
    "Ten-Tec Orion|6|N|1.0|57600|N/A|Ten-Tec Orion Defaults Have Been Set., ,Please check:,  'DTR On' and,  'RTS ON' and,  'CTS-FC',Checkboxes.",
    "Yaesu FT-450|3|N|2.0|4800,9600,19200,38400|N/A|Yaesu FT-450 Defaults Have Been Set, ,If unable to connect try checking the 'DTR On' checkbox.",
    "Yaesu FT-747GX|14|N|2.0|4800|N/A|Yaesu FT-747GX Defaults Have Been Set, ,No Help Text Available",
    "Yaesu FT-757GXII|15|N|2.0|4800|N/A|Yaesu FT-757GXII Defaults Have Been Set, ,No Help Text Available",
    "Yaesu FT-817ND|4|N|2.0|4800,9600,38400|N/A|Yaesu FT-817ND Defaults Have Been Set, ,No Help Text Available",
    "Yaesu FT-840|7|N|2.0|4800|N/A|Yaesu FT-840 Defaults Have Been Set, ,No Help Text Available",
    "Yaesu FT-847|4|N|2.0|4800,9600,57600|N/A|Yaesu FT-847 Defaults Have Been Set, ,No Help Text Available",
    "Yaesu FT-857D|4|N|2.0|4800,9600,38400|N/A|Yaesu FT-857D Defaults Have Been Set, ,No Help Text Available",
    "Yaesu FT-897D|4|N|2.0|4800,9600,38400|N/A|Yaesu FT-897D Defaults Have Been Set, ,No Help Text Available",
    "Yaesu FT-920|10|N|2.0|4800|N/A|Yaesu FT-920 Defaults Have Been Set, ,No Help Text Available",
    "Yaesu FT-950|3|N|2.0|4800,9600,19200,38400|N/A|Yaesu FT-950 Defaults Have Been Set, ,Suggest setting 'RTS On', ,If unable to connect - try setting 'CTS-FC', ,Stop Bits seem to work with either 1.0 or 2.0",
    "Yaesu FT-990|8|N|2.0|4800|N/A|Yaesu FT-990 Defaults Have Been Set, ,No Help Text Available",
    "Yaesu FT-991|16|N|2.0|4800,9600,19200,38400|N/A|Yaesu FT-991 Defaults Have Been Set, ,No Help Text Available",
    "Yaesu FT-1000|12|N|2.0|4800|N/A|Yaesu FT-1000 Defaults Have Been Set, ,No Help Text Available",
    "Yaesu FT-1000MP|5|N|2.0|4800|N/A|Yaesu FT-1000MP Defaults Have Been Set, ,No Help Text Available",
    "Yaesu FT-2000|3|N|2.0|4800,9600,19200,38400|N/A|Yaesu FT-2000 Defaults Have Been Set, ,If unable to connect try checking the 'DTR On' checkbox.",
    "Yaesu FTDX-1200|3|N|2.0|4800,9600,19200,38400|N/A|Yaesu FTDX-1200 Defaults Have Been Set, ,If unable to connect try checking the 'DTR On' checkbox.",
    "Yaesu FTDX-3000|3|N|2.0|4800,9600,19200,38400|N/A|Yaesu FTDX-3000 Defaults Have Been Set, ,If unable to connect try checking the 'DTR On' checkbox.",
    "Yaesu FTDX-5000|3|N|2.0|4800,9600,19200,38400|N/A|Yaesu FTDX-5000 Defaults Have Been Set, ,If unable to connect try checking the 'DTR On' checkbox."
};

}  // namespace

// Rebuilds the shared table from kRadioRows. The position of a text in that array becomes its row
// number: the headings land in row 0 and the first radio, Elecraft K2, in row 1. Inserting or
// moving a row therefore changes the number of every radio after it.
void LoadRadioInfo() {
  // Emptying the table first lets a second call replace the rows; without it they would be
  // appended again and each radio would appear twice.
  G_Radio_Info.clear();
  // Room for 59 rows, the headings and 58 radios, so the list need not grow while it is filled.
  G_Radio_Info.reserve(std::size(kRadioRows));
  for (const char* row : kRadioRows) {
    const QString text = QString::fromUtf8(row);
    // Splitting an empty text would still give one empty cell, and so a row without a model.
    // Skipping it moves the later rows up by one, so row numbers follow the texts kept, not the
    // array index.
    if (text.isEmpty()) continue;
    // The split keeps empty parts, so a blank value between two bars still holds its place and the
    // later columns don't shift. Commas are left alone: "4800,9600" stays one cell, as does a help
    // text with its commas. A bar inside a help text would cut it into an extra column.
    G_Radio_Info.append(text.split(u'|'));
  }
  // Radios only, without the heading row. Because radios start at row 1, this is also the number
  // of the last one. It must change together with kRadioRows: with a 59th radio and the count
  // still 58, RadioModelNumber would stop one row early and never find it.
  G_Radio_Info_Count = 58;
}

// Gives one cell, or an empty string when the row or column lies outside the table, so callers can
// pass an unchecked number. Row 0 gives the column headings. For example, row 18, column 5 is the
// CI-V address "94" of the Icom IC-7300, while column 7 of that row is past its seven cells and
// gives an empty string.
QString RadioInfoAt(qint64 row, qint64 column) {
  // This has to come before the row is indexed, since an index out of range is not allowed there.
  // It also covers a table not yet loaded, whose size is 0.
  if (row < 0 || row >= G_Radio_Info.size()) return {};
  const QStringList& cells = G_Radio_Info[row];
  // Checked against this row's own cell count, so a row with fewer columns is handled as well.
  if (column < 0 || column >= cells.size()) return {};
  return cells[column];
}

// Finds the row of a model by its full name, ignoring letter case but not spaces: "elecraft k3"
// gives 2, while "K3" alone gives 0. The first match wins.
qint64 RadioModelNumber(const QString& modelName) {
  // The smaller of the two limits keeps the search inside the table. Past its end RadioInfoAt
  // returns an empty string, which would match an empty model name and yield a row that does not
  // exist. With nothing loaded the limit is at most -1 and the loop does not run.
  const qint64 last = std::min<qint64>(G_Radio_Info_Count, G_Radio_Info.size() - 1);
  // Starts at 1 to pass over the headings, so a search for "Model" finds nothing; the limit itself
  // is included because it is the last radio's row.
  for (qint64 row = 1; row <= last; ++row)
    if (RadioInfoAt(row, RadioInfo_Model).compare(modelName, Qt::CaseInsensitive) == 0) return row;
  // Row 0 holds headings and is never a radio, which leaves 0 free to mean that no model matched.
  // Callers must test for it before using the result as a row, or they will read heading texts as
  // settings.
  return 0;
}

}  // namespace Globals
