#pragma once
// The settings file "ZORVA Tallyrun.ini" in the data folder: one setting per line, key and value.
// SaveIniFile rewrites it whole from the current properties; LoadIniFile reads it back once at
// start-up.

#include <QString>

namespace Globals {

// The widths at which the main log list currently shows its 21 columns. The main window
// implements this and registers its list once the list is set up (SetLogListColumnWidthSource);
// it unregisters (nullptr) before the list goes away. Hidden columns report 0.
class LogListColumnWidthSource {
 public:
  virtual ~LogListColumnWidthSource() = default;
  // The shown width of column 0..20, in pixels.
  virtual qint64 shownColumnWidth(int column) const = 0;
};

// Registers the width source (not owned); nullptr unregisters. While none is registered the
// settings writer keeps the widths read from the settings file at start-up (G_LogListColumnWidths)
// over the default widths, so nothing the user set is lost before the list exists.
void SetLogListColumnWidthSource(const LogListColumnWidthSource* source);
const LogListColumnWidthSource* LogListColumnWidths();

// Rewrites the settings file whole: the options, station defaults, web addresses, window
// placements, the log list's column widths, every radio configuration, the last log and the
// recent-log list (oldest first). The file is replaced in one step, so a failed write leaves the
// old file as it was; a failure shows "Globals.SaveIniFile - Failed to Save Initialization File"
// and returns false. Values never carry a line end or other control character into the file:
// such characters are written as blanks.
bool SaveIniFile();

// Reads the settings file at `path` into the properties: each line whose beginning matches a key
// (letter case ignored) sets its property from the trimmed text after the line's first colon;
// other lines are skipped. Radio blocks append configurations, the last one marked "YES" becoming
// current; "Recent Log:" lines go to AddToRecentLogList in file order. Called once per run, before
// any log or radio port is opened. A missing file shows "Globals.LoadIniFile: ZORVA Tallyrun.ini
// file failed to load !!!" and returns false. What cannot be read is said in one message:
// - no regular file (a named pipe, a device, a link to one), larger than any settings file, or
//   unreadable: nothing is read, and the file is left as it is for the whole run (SaveIniFile
//   writes nothing); false;
// - bytes that are no text and hold no setting (another encoding, damage): nothing is read;
//   false;
// - values not read as written (bytes that are not UTF-8, longer than any value the program
//   writes, a recent-log maximum outside 2 to 25 or no number, a column width missing): each is
//   named with what is used instead.
// In the last two cases the file as it was is first kept beside it under a name of its own, and
// the message names the copy; a file that cannot be kept is left as it is for the run.
bool LoadIniFile(const QString& path);

// Forgets what the last LoadIniFile found, as a new run starts.
void ResetSettingsFileState();

}  // namespace Globals
