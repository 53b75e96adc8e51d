#pragma once
// Program-wide settings and state. Every G_ property is read and written by name wherever it is
// needed; ResetState() gives every one its initial value (done once at process start, and by the
// tests before each case).

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

#include "settings/sqlconnection.h"

namespace Globals {

// One radio configuration: every field of the configuration lives in one record, so the fields
// of a configuration can never fall out of step. Configurations are numbered from 1; element 0
// of G_Radio_Configs is never used.
struct RadioConfig {
  QString Config_Name;
  QString Connected;  // "YES" / "NO"
  QString Model_Name;
  qint64 Model_Number = 0;
  qint64 Protocol = 0;
  QString CommPort;
  QString BaudRate;
  QString CIVPort;
  QString Parity;     // "None", "Even", "Odd"
  QString Stop_Bits;  // "1.0", "1.5", "2.0"
  bool CTS_FC = false;
  bool DTR_FC = false;
  bool XonXoff = false;
  bool DTR_On = false;
  bool RTS_On = false;
};

// Window placement: Top, Left, Height, Width. A Height below 1 means never saved.
using TLHW = std::array<qint64, 4>;

// ---- Data folder and files -------------------------------------------------------------------
extern QString G_App_Parent;          // the data folder Documents/ZORVALogger; empty until set
extern QString G_Ini_File_Name;       // "ZORVA Tallyrun.ini"
extern QString G_Log_DB_File_Name;    // "LogFileDB.rsd"
extern QString G_Mbr_DAT_FileName;    // "ZORVA.dat"
extern QString G_ZORVAData_DB_FileName;  // "ZORVAData_DB.sql"
extern QString G_Backup_Dir;          // the "Backups" folder; empty until the backup sets it
extern QString G_Log_File;            // the open ADIF log file; empty for none
extern QString G_Log_File_Name;       // its native path; "" while no log is open
extern QString G_Log_DB_File;         // the working log database file; empty for none

// ---- Databases and the open log ----------------------------------------------------------------
extern SqlConnection G_Log_DB;        // the open log's working database; none while no log is open
extern bool G_Log_DB_Changed;
extern qint64 G_Log_DB_DB_Key;        // the next Log_DB_Key to hand out
extern SqlConnection G_ZORVAData_DB;  // the member database
extern qint64 G_Max_Mbr_Nr;
extern qint64 G_Row_Count;
extern qint64 G_Edit_Row_DB_Key;

// ---- Station and contact defaults --------------------------------------------------------------
extern QString G_My_Callsign;
extern QString G_My_ZORVA_Nr;
extern QString G_Op_Callsign;
extern QString G_Default_RST_Sent;
extern QString G_Default_RST_Rcvd;
extern QString G_Default_TX_Pwr;
extern QString G_Contest_ID;
extern QString G_Key_Type;
extern double G_Bonus_Mult;

// ---- Options -----------------------------------------------------------------------------------
extern bool G_AutoLog_Option;
extern bool G_CopyZORVANrToComment;
extern bool G_RefillLogAfterWindowResize;
extern bool G_RememberWindowPositions;
extern bool G_QSY_Field_Auto_Clear;
extern bool G_List_Partial_Call_Matches;
extern bool G_Use_PC_Time;
extern bool G_TimeEndWhenLogged;
extern qint64 G_Max_Recent_Logs;
extern qint64 G_Mbr_File_Reminder;
extern qint64 G_Read_Radio_Freq_Period;  // seconds, 1 to 999 (ValidRadioReadPeriod)
extern double G_GMT_Correction;
extern QString G_Font;

// ---- Web addresses -----------------------------------------------------------------------------
extern QString G_ScorePost_URL;
extern QString G_QRZ_DB_URL;
extern QString G_ZORVA_ZipFile_URL;

// ---- Program identity --------------------------------------------------------------------------
extern QString G_Version;
extern QString G_Build_Date;
extern QString G_Compiler_Version;

// ---- Built-in tables ---------------------------------------------------------------------------
extern QStringList G_US_SPCs;
extern QString G_US_SPC_Str;
extern QStringList G_Can_SPCs;
extern QString G_Can_SPC_Str;
extern QStringList G_QZ_Calls;
extern QStringList G_LogListColumnLabels;
extern QList<qint64> G_LogListColumnDefaultWidths;

// ---- Windows -----------------------------------------------------------------------------------
extern TLHW G_Main_TLHW;
extern TLHW G_LogEntry_TLHW;
extern TLHW G_LogEdit_TLHW;
extern TLHW G_NotesWindow_TLHW;
extern TLHW G_ProgramOptions_TLHW;
extern TLHW G_RadioSetup_TLHW;
extern TLHW G_SPCDetails_TLHW;
extern TLHW G_QSOTimer_TLHW;
extern QString G_LogListColumnWidths;
extern bool G_LogEntry_Window_Open;
extern bool G_LogEdit_Window_Open;
extern bool G_RadioSetup_Window_Open;
extern bool G_Program_Options_Window_Open;
extern bool G_SPCDetails_Window_Open;
extern QString G_Notes_Window_Open;  // "LogEntry" / "LogEdit" / "" while closed
extern QString G_Notes_Callsign;
extern QString G_Notes_ZORVA;

// ---- Radio -------------------------------------------------------------------------------------
extern QList<QStringList> G_Radio_Info;  // 59 rows of 7 texts once loaded, row 0 the headings
extern qint64 G_Radio_Info_Count;
extern qint64 G_Radio_Setups_Count;
extern qint64 G_Radio_Current_Config_Nr;
extern bool G_Radio_PortOpen;
// The fifteen per-configuration values, one record per configuration; element 0 unused.
extern QList<RadioConfig> G_Radio_Configs;

// Gives every property its initial value and closes any open database connection.
void ResetState();

// Appends configuration number G_Radio_Setups_Count + 1 and returns its number.
qint64 AddRadioConfig(const RadioConfig& config = {});
// Removes configuration k: every later configuration moves down one place with all its fields.
// False (and nothing changes) when k is not a configuration's number. The current number is the
// caller's to set.
bool RemoveRadioConfig(qint64 k);
// Exchanges configurations a and b with all their fields. False (and nothing changes) unless both
// are configurations' numbers.
bool SwapRadioConfigs(qint64 a, qint64 b);
// Configuration k (1-based), or nullptr when k is not a configuration's number.
RadioConfig* RadioConfigAt(qint64 k);

// The radio read period in seconds: `seconds` when it lies between 1 and 999, otherwise (a
// hand-edited settings file, a typo in the radio setup window) the default 15.
qint64 ValidRadioReadPeriod(qint64 seconds);

// The program's "now": UTC shifted by G_GMT_Correction hours.
QDateTime Now();

// A child of the data folder G_App_Parent.
QString DataFilePath(const QString& name);

// ---- Start-up tables (builtins.cpp) ------------------------------------------------------------

// Fills the built-in tables and texts: the radio model table, the US and Canadian code lists and
// their search strings, the special-event calls, the log list's column keys and default widths,
// the version, build date and compiler texts and the three default web addresses. Run once at
// start-up, after the data folder is settled and before the settings file is read, so that the
// file's values override the defaults.
void LoadGlobals();

// True when a font of this name is installed on the desktop, ignoring letter case.
bool G_Font_Installed(const QString& name);

// The built-in default web addresses (the web-address editor restores these same texts).
QString DefaultScorePostURL();
QString DefaultQRZDBURL();
QString DefaultZORVAZipFileURL();

// The build-date text of a build moment given in UTC as "yyyy-MM-dd HH:mm:ss": the moment in US
// Eastern time as "yyyy-MM-dd at HH:mm:ss ET".
QString BuildDateText(const QString& utcStamp);

// The moment the running program was built, UTC as "yyyy-MM-dd HH:mm:ss"; the process start
// hands it over before anything else runs, and LoadGlobals makes G_Build_Date of it. Without one
// (nullptr) LoadGlobals takes the moment the build was configured.
void SetBuildStamp(const char* utcStamp);

}  // namespace Globals
