#pragma once
// The radio model table: the transceiver models the program can control, with the command
// protocol, serial defaults, factory CI-V address and help text of each. A model's row number is
// its model number, stored in radio configurations and in the settings file, so the row order is
// fixed.

#include <QString>

namespace Globals {

// Column numbers of G_Radio_Info.
enum RadioInfoColumn {
  RadioInfo_Model = 0,
  RadioInfo_Protocol = 1,
  RadioInfo_Parity = 2,     // "N", "E" or "O"
  RadioInfo_StopBits = 3,   // "1.0", "1.5" or "2.0"
  RadioInfo_BaudRates = 4,  // rates joined by ",", the first the model's default
  RadioInfo_CIV = 5,        // two hexadecimal digits, or "N/A"
  RadioInfo_HelpInfo = 6,   // lines joined by ","
};

// Fills G_Radio_Info with the 59 rows (row 0 the column headings, rows 1 to 58 one model each)
// and sets G_Radio_Info_Count to 58. Earlier contents are replaced.
void LoadRadioInfo();

// The text of one cell, or "" when row or column lies outside the table. Model numbers read from
// the settings file are stored as read, so every lookup by number goes through here.
QString RadioInfoAt(qint64 row, qint64 column);

// The model number of a model name: the first row from 1 upward whose model equals the name,
// ignoring letter case; 0 when no row does.
qint64 RadioModelNumber(const QString& modelName);

}  // namespace Globals
