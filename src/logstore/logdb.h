#pragma once
// The working log database "LogFileDB.rsd": the table Log_DB with its index Log_Index, its
// creation.
//
// Log_DB has 26 columns and no key or constraint: Log_DB_Key (integer, handed out from
// G_Log_DB_DB_Key), then 25 text columns. A text column holds NULL where the writer of the row
// left it out, or a text (possibly empty). The index Log_Index covers (Log_CALL, Log_QSO_DATE,
// Log_TIME_ON); Log_Call_Index orders the calls ignoring letter case, so that a search for the
// calls that begin with a text (LIKE, which ignores the case of ASCII letters) reads only those.

#include <QString>
#include <QStringList>

#include <array>

namespace Globals {

// The columns of Log_DB, in table order.
inline constexpr std::array<const char*, 26> LogDbColumns = {
    "Log_DB_Key",       "Log_BAND",     "Log_CALL",        "Log_COMMENT",     "Log_CONTEST_ID",
    "Log_COUNTRY",      "Log_FREQ",     "Log_GRIDSQUARE",  "Log_MODE",        "Log_NAME",
    "Log_OPERATOR",     "Log_QSL_RCVD", "Log_QSL_SENT",    "Log_QSO_DATE",    "Log_QTH",
    "Log_RST_RCVD",     "Log_RST_SENT", "Log_RX_PWR",      "Log_ZORVA",       "Log_SPC",
    "Log_STATION_CALLSIGN", "Log_STATE", "Log_TIME_OFF",   "Log_TIME_ON",     "Log_TX_PWR",
    "Log_Mbr_QSO"};

// The statements that create the table and its indexes. The call index is made "If Not Exists",
// so that a working database taken over from an earlier run gets it too.
QString LogDbCreateTableStatement();
QString LogDbCreateIndexStatement();
QString LogDbCreateCallIndexStatement();
// Drops the call index when it is there (a whole log loads faster without it; it is made again
// once the rows are in).
QString LogDbDropCallIndexStatement();

// Makes a new, empty working database in the data folder (any earlier file of that name is
// deleted first), with the record of the files it holds empty (see logsource.h: the log is not
// filled yet), and connects it as G_Log_DB; G_Log_DB_File names the file. The key counter
// starts at 0, G_Log_DB_Changed is cleared and the main window's "Save Log" button disabled.
// Any earlier working database connection is closed first. On any failure a message is shown,
// no log is open afterwards (G_Log_DB unset, "Start Logging" disabled, the log list emptied)
// and the result is false.
bool InitializeLogDatabase();

// Closes the working database after a log could not be opened: no log is open afterwards, the
// working database file is removed, the log list is emptied and "Start Logging" disabled.
void CloseFailedLog();

}  // namespace Globals
