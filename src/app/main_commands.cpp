// The main window's menu commands. Each runs only while its entry is enabled (see
// Main::Event_EnableMenuItems) and returns true: handled. The commands are filled in together
// with the code that carries them out; until then an entry is reachable by its rules and does
// nothing.

#include "app/mainwindow.h"

// To start a new log (log-file commands).
bool Main::_FileNewLogFile_Action() { return true; }

// To open an existing log (log-file commands).
bool Main::_FileOpenLogFile_Action() { return true; }

// To print the log (reports).
bool Main::_FilePrintLog_Action() { return true; }

// To write the log to its file (log-file commands).
bool Main::_FileSaveLog_Action() { return true; }

// To write the log to a new file (log-file commands).
bool Main::_FileSaveLogAs_Action() { return true; }

// To write the selected rows to a file (log-file commands).
bool Main::_FileSaveSelectedAs_Action() { return true; }

// To open the score-submission page (tools, options and help commands).
bool Main::_FileOpenScorePostWebpage_Action() { return true; }

// To write the score-submission report (reports).
bool Main::_FileCreateScorePostReport_Action() { return true; }

// To export as CSV (reports).
bool Main::_FileExportLogToCSV_Action() { return true; }

// To export as pipe-separated text (reports).
bool Main::_FileExportLogToText_Action() { return true; }

// To merge another file into the log (log-file commands).
bool Main::_FileImportMergeIntoCurrentLog_Action() { return true; }

// To shorten the recent-log list (log-file commands).
bool Main::_FileClearRecentLogList_Action() { return true; }

// To show the membership window (tools, options and help commands).
bool Main::_OptionsUpdateMembershipData_Action() { return true; }

// To show the program options (options windows).
bool Main::_OptionsProgramOptions_Action() { return true; }

// To show the radio setup (radio setup windows).
bool Main::_OptionsRadioSetup_Action() { return true; }

// To show the text search (tool windows).
bool Main::_ToolsFindTextSearch_Action() { return true; }

// To recover from a backup copy (log-file commands).
bool Main::_ToolsRecoverFromBackup_Action() { return true; }

// To forget the saved window placements (tools, options and help commands).
bool Main::_ToolsResetSavedWindowPositions_Action() { return true; }

// To show the clock correction (options windows).
bool Main::_ToolsSetGMTCorrectionFactor_Action() { return true; }

// To show the web-address editor (options windows).
bool Main::_ToolsURLEditor_Action() { return true; }

// To show the special-event log window (reports).
bool Main::_ToolsCreataQZQSOReport_Action() { return true; }

// To show the special-event summary window (reports).
bool Main::_ToolsCreateQZSummaryReport_Action() { return true; }

// To open the user guide (tools, options and help commands).
bool Main::_HelpUserGuide_Action() { return true; }

// To show the About window (options windows).
bool Main::_HelpAbout_Action() { return true; }

// The "Re-Open Recent Logs" submenu's own entry does nothing: its recent-log entries act.
bool Main::_FileReOpenRecentLogs_Action() { return true; }

// A recent-log entry was chosen: to make that log the open log (log-file commands).
bool Main::OpenRecentMenuItem_Action(const QString& path) {
  Q_UNUSED(path);
  return true;
}
