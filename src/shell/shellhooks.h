#pragma once
// Places where windows and subsystems built later plug into the main window. Each hook is empty
// until its owner registers it; an empty hook does nothing (and an opener that is missing counts
// as "nothing opened", never as a failure).

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace Globals {
struct RadioConfig;
}

namespace AppShell {

struct WindowHooks {
  // The entry window: make it (when not open) and show it in front; close it when open.
  std::function<void()> showLogEntry;
  std::function<void()> closeLogEntry;
  // Windows the main window closes at shut-down while their open flags are set.
  std::function<void()> closeRadioSetup;
  std::function<void()> closeProgramOptions;
  std::function<void()> closeSPCDetails;
  // Windows the main window's labels open.
  std::function<void()> showSPCDetails;

  // The log-edit window. showLogEdit makes it (when not open) and shows it in front; it loads
  // the contact whose key is in G_Edit_Row_DB_Key. editRow is Globals::EditRow: it opens the
  // contact of main-log-list row `row` (1-based, list index + 1). editSelectedRows is the
  // "Edit Row(s)" button: it edits the selected rows one after another.
  std::function<void()> showLogEdit;
  std::function<void(qint64 row)> editRow;
  std::function<void()> editSelectedRows;

  // Windows the menu commands show (each makes its window when none is open and brings it to
  // the front).
  std::function<void()> showProgramOptions;   // "Set Program Options"
  std::function<void()> showRadioSetup;       // "Configure Radio"
  // "Find - Text Search": shows the search window and gives the focus to its search field,
  // keeping whatever search text and choices it holds.
  std::function<void()> showFindTextSearch;
  std::function<void()> showGMTCorrection;    // "Set GMT Correction Factor"
  std::function<void()> showURLEditor;        // "URL Editor"
  std::function<void()> showQZQSOReport;      // "Create Q1Z/# QSO Log"
  std::function<void()> showQZSummaryReport;  // "Create Q1Z/# Summary Report"
  std::function<void()> showAbout;            // "About ZORVA Tallyrun"
  // "Update Membership Data" and the member-count label: makes the window when none is open and
  // brings it to the front.
  std::function<void()> showUpdateMembershipData;

  // The File menu's exports and reports, each run whole by its owner.
  std::function<void()> printLog;                // "Print Log Data"
  std::function<void()> createScorePostReport;   // "Create ScorePost Report"
  std::function<void()> exportLogToCSV;          // "Export to Excel-Format CSV File"
  std::function<void()> exportLogToText;         // "Export to Pipe-Delimited Text File"

  // The tool windows the entry and edit windows open. showQSOTimer shows the QSO timer;
  // closeQSOTimer closes it when open. showNotes shows an open notes window in front, or opens
  // one, under the name of its opener ("LogEntry", "LogEdit", kept in G_Notes_Window_Open while
  // it is open), for the call and member number handed over in G_Notes_Callsign and
  // G_Notes_ZORVA; closeNotes closes an open notes window through its own close and returns
  // false when the user kept it open.
  std::function<void()> showQSOTimer;
  std::function<void()> closeQSOTimer;
  std::function<void(const QString& opener)> showNotes;
  std::function<bool()> closeNotes;
  // The entry window's side of the QSO timer: the timer calls it when it closes, and the entry
  // window clears its QSOTimer_Window_Opened (when the entry window is open; never makes it).
  std::function<void()> qsoTimerClosed;
  // The radio setup window, closing, tells the entry window (when open; never makes it), which
  // the setup window kept from the radio's answers while it was open.
  std::function<void()> radioSetupClosed;
  // The clock correction window has put a new correction in force (hours, before and after):
  // the entry window (when open; never makes it) moves the times it stamped from the clock.
  std::function<void(double before, double after)> clockCorrectionChanged;
  // The contacts the entry window holds for the log (refused by it, or waiting for the radio's
  // answer), when it is open (never makes it): stores them, oldest first, a waiting one with the
  // radio's answer once it comes within its bound, saying a refusal as its Log It does, and
  // returns the calls of those still not in the log, in the order logged.
  std::function<QStringList()> storeHeldContacts;
};

// The hooks in use; owners assign their members.
WindowHooks& windowHooks();

// Radio control: reopening the radio at start-up and closing its port at shut-down.
struct RadioHooks {
  // Opens the current configuration's port with the serial settings of this configuration;
  // true when the port is open.
  std::function<bool(const Globals::RadioConfig& settings)> openRadioPort;
  // Sends the model's close-down command and closes the port, leaving the configuration marked
  // connected so that the next start reopens it.
  std::function<void()> closePortAtExit;
};

RadioHooks& radioHooks();

// Removes every registered hook (tests).
void resetHooks();

}  // namespace AppShell
