/*
 * Defines the program's shared state as global variables and gives them their starting values
 * through ResetState, which runs once while the process starts and can be called again to go back
 * to that state. The tables, addresses and version texts are only emptied here; LoadGlobals fills
 * them afterwards. The radio setup functions work on one list and its separate count, which have
 * to change together. The current time and data file paths are worked out from the globals at each
 * call.
 */
#include "settings/globals.h"

#include <QDir>

#include "platform/clock.h"
#include "settings/recentlogs.h"
#include "settings/settingsfile.h"

namespace Globals {

// Variables in one source file are constructed in the order they are defined, so all of these must
// stay above `initialised`, whose ResetState call assigns to them.
QString G_App_Parent, G_Ini_File_Name, G_Log_DB_File_Name, G_Mbr_DAT_FileName,
    G_ZORVAData_DB_FileName, G_Backup_Dir, G_Log_File, G_Log_File_Name, G_Log_DB_File;

SqlConnection G_Log_DB;
bool G_Log_DB_Changed;
qint64 G_Log_DB_DB_Key;
SqlConnection G_ZORVAData_DB;
qint64 G_Max_Mbr_Nr, G_Row_Count, G_Edit_Row_DB_Key;

QString G_My_Callsign, G_My_ZORVA_Nr, G_Op_Callsign, G_Default_RST_Sent, G_Default_RST_Rcvd,
    G_Default_TX_Pwr, G_Contest_ID, G_Key_Type;
double G_Bonus_Mult;

bool G_AutoLog_Option, G_CopyZORVANrToComment, G_RefillLogAfterWindowResize,
    G_RememberWindowPositions, G_QSY_Field_Auto_Clear, G_List_Partial_Call_Matches, G_Use_PC_Time,
    G_TimeEndWhenLogged;
qint64 G_Max_Recent_Logs, G_Mbr_File_Reminder, G_Read_Radio_Freq_Period;
double G_GMT_Correction;
QString G_Font;

QString G_ScorePost_URL, G_QRZ_DB_URL, G_ZORVA_ZipFile_URL;
QString G_Version, G_Build_Date, G_Compiler_Version;

QStringList G_US_SPCs;
QString G_US_SPC_Str;
QStringList G_Can_SPCs;
QString G_Can_SPC_Str;
QStringList G_QZ_Calls;
QStringList G_LogListColumnLabels;
QList<qint64> G_LogListColumnDefaultWidths;

TLHW G_Main_TLHW, G_LogEntry_TLHW, G_LogEdit_TLHW, G_NotesWindow_TLHW, G_ProgramOptions_TLHW,
    G_RadioSetup_TLHW, G_SPCDetails_TLHW, G_QSOTimer_TLHW;
QString G_LogListColumnWidths;
// The windows' open flags: closed at the start, then written only by the windows' slots.
bool G_LogEntry_Window_Open = false, G_LogEdit_Window_Open = false,
     G_RadioSetup_Window_Open = false, G_Program_Options_Window_Open = false,
     G_SPCDetails_Window_Open = false;
// A text, unlike the bool flags above. ResetState leaves it alone, as it does those flags.
QString G_Notes_Window_Open, G_Notes_Callsign, G_Notes_ZORVA;

QList<QStringList> G_Radio_Info;
qint64 G_Radio_Info_Count, G_Radio_Setups_Count, G_Radio_Current_Config_Nr;
bool G_Radio_PortOpen;
// Element 0 is a filler and setups are numbered from 1, so the list holds G_Radio_Setups_Count + 1
// elements.
QList<RadioConfig> G_Radio_Configs;

// Also closes both database connections and discards what LoadGlobals set, so LoadGlobals has to
// run after it. The window open flags keep their values.
void ResetState() {
  G_App_Parent.clear();
  G_Ini_File_Name = QStringLiteral("ZORVA Tallyrun.ini");
  G_Log_DB_File_Name = QStringLiteral("LogFileDB.rsd");
  G_Mbr_DAT_FileName = QStringLiteral("ZORVA.dat");
  G_ZORVAData_DB_FileName = QStringLiteral("ZORVAData_DB.sql");
  G_Backup_Dir.clear();
  G_Log_File.clear();
  G_Log_File_Name.clear();
  G_Log_DB_File.clear();

  G_Log_DB.close();
  G_Log_DB_Changed = false;
  ResetSettingsFileState();
  G_Log_DB_DB_Key = 0;
  G_ZORVAData_DB.close();
  G_Max_Mbr_Nr = 0;
  G_Row_Count = 0;
  G_Edit_Row_DB_Key = 0;

  G_My_Callsign.clear();
  G_My_ZORVA_Nr.clear();
  G_Op_Callsign.clear();
  G_Default_RST_Sent.clear();
  G_Default_RST_Rcvd.clear();
  G_Default_TX_Pwr.clear();
  G_Contest_ID.clear();
  G_Key_Type.clear();
  // While this is 0 the score view leaves the sprint score field empty.
  G_Bonus_Mult = 0.0;

  G_AutoLog_Option = true;
  G_CopyZORVANrToComment = true;
  G_RefillLogAfterWindowResize = false;
  G_RememberWindowPositions = true;
  G_QSY_Field_Auto_Clear = false;
  G_List_Partial_Call_Matches = false;
  G_Use_PC_Time = true;
  G_TimeEndWhenLogged = false;
  G_Max_Recent_Logs = 5;
  G_Mbr_File_Reminder = 15;
  G_Read_Radio_Freq_Period = 15;
  G_GMT_Correction = 0.0;
  G_Font = QStringLiteral("System");

  G_ScorePost_URL.clear();
  G_QRZ_DB_URL.clear();
  G_ZORVA_ZipFile_URL.clear();
  G_Version.clear();
  G_Build_Date.clear();
  G_Compiler_Version.clear();

  G_US_SPCs.clear();
  G_US_SPC_Str.clear();
  G_Can_SPCs.clear();
  G_Can_SPC_Str.clear();
  G_QZ_Calls.clear();
  G_LogListColumnLabels.clear();
  G_LogListColumnDefaultWidths.clear();

  // Goes through pointers, so that fill writes to the globals themselves and not to copies.
  for (TLHW* p : {&G_Main_TLHW, &G_LogEntry_TLHW, &G_LogEdit_TLHW, &G_NotesWindow_TLHW,
                  &G_ProgramOptions_TLHW, &G_RadioSetup_TLHW, &G_SPCDetails_TLHW, &G_QSOTimer_TLHW})
    p->fill(0);
  G_LogListColumnWidths.clear();
  G_Notes_Callsign.clear();
  G_Notes_ZORVA.clear();

  G_Radio_Info.clear();
  G_Radio_Info_Count = 0;
  G_Radio_Setups_Count = 0;
  G_Radio_Current_Config_Nr = 0;
  G_Radio_PortOpen = false;
  // Just the filler element, in step with a setup count of 0.
  G_Radio_Configs = {RadioConfig{}};

  RecentLogs().reset();
  SetLogListColumnWidthSource(nullptr);
}

namespace {
// Every property takes its initial value when the process starts.
const bool initialised = (ResetState(), true);
}  // namespace

// A value out of range gives the default and is not clamped: 1000 becomes 15, not 999.
qint64 ValidRadioReadPeriod(qint64 seconds) { return seconds >= 1 && seconds <= 999 ? seconds : 15; }

// Returns the new setup's number, which is also its index: with 2 setups the list has 3 elements,
// the new one lands at index 3, and 3 is returned.
qint64 AddRadioConfig(const RadioConfig& config) {
  if (G_Radio_Configs.isEmpty()) G_Radio_Configs.append(RadioConfig{});
  // Keep the list exactly one longer than the count, whatever happened before.
  G_Radio_Configs.resize(G_Radio_Setups_Count + 1);
  G_Radio_Configs.append(config);
  return ++G_Radio_Setups_Count;
}

// Setups after k move down by one, so a number held elsewhere may then mean another setup. The
// filler cannot be removed, as RadioConfigAt rejects 0.
bool RemoveRadioConfig(qint64 k) {
  if (!RadioConfigAt(k)) return false;
  G_Radio_Configs.removeAt(k);
  --G_Radio_Setups_Count;
  G_Radio_Configs.resize(G_Radio_Setups_Count + 1);
  return true;
}

// The setups trade numbers; nothing changes when either number is out of range.
bool SwapRadioConfigs(qint64 a, qint64 b) {
  if (!RadioConfigAt(a) || !RadioConfigAt(b)) return false;
  G_Radio_Configs.swapItemsAt(a, b);
  return true;
}

// The pointer leads into the list itself, so use it before the next add or remove, which may move
// the elements. The size check covers a count that was set higher than the list is long.
RadioConfig* RadioConfigAt(qint64 k) {
  if (k < 1 || k > G_Radio_Setups_Count || k >= G_Radio_Configs.size()) return nullptr;
  return &G_Radio_Configs[k];
}

QDateTime Now() { return Platform::correctedUtc(G_GMT_Correction); }

// An absolute name comes back unchanged, and nothing checks that the file exists.
QString DataFilePath(const QString& name) {
  return QDir(G_App_Parent).filePath(name);
}

}  // namespace Globals
