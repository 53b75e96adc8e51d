#pragma once
// Radio control as the rest of the program uses it: opening and closing the radio's serial port
// for the current radio configuration, asking the radio for its frequency and tuning it, and the
// two windows that radio control writes into while they are open (the entry window and the radio
// setup window), each through a small view it registers.
//
// The routines are thin calls into the one radio controller (radio/radiocontroller.h), which owns
// the port, the receive buffer and the reply decoding. Everything runs on the GUI thread.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

#include "settings/globals.h"

namespace Globals {

// Opens the radio port with the serial settings of `settings` (model name, port name, baud rate,
// parity, stop bits, CI-V address and the five line and flow-control switches; its name,
// connected flag, model number and protocol are not read). On success the settings are stored
// unchanged in the current configuration (RadioConfigAt(G_Radio_Current_Config_Nr)) with its model
// number and protocol from the model table and "YES"; on failure only "NO" is stored. Either way
// the main window's radio label, the entry window's "Read VFO" box and QSY controls follow, and
// the settings file is saved. Returns whether the port is open (G_Radio_PortOpen).
bool OpenRadioPort(const RadioConfig& settings);

// A port that fails while open (the device gone, a write refused) is closed as soon as its error
// is reported: the configuration is marked "NO" and saved, the main window shows "No Radio
// Connected", the entry window goes back to hand entry, the radio setup window shows the port
// closed, and one message says why.

// Stops the entry window's radio poll and disables its "Read VFO" box, sends a close-down
// command when the model needs one, closes the port, marks the current configuration "NO",
// saves the settings file and shows "No Radio Connected".
void CloseRadioPort();

// Sends the current protocol's read command (the reply arrives later, through the port).
void GetRadioFreq();
// Sends the current protocol's set command for `hertz`. A frequency the command cannot hold
// (more digits than its field) is not sent: a message says it cannot be sent to this radio.
void SetRadioFreq(qint64 hertz);

// The radio poll period in milliseconds: G_Read_Radio_Freq_Period seconds, or 15 seconds when the
// period lies outside 1 to 999 (Globals::ValidRadioReadPeriod).
int RadioPollIntervalMs();

// ---- The windows radio control writes into -------------------------------------------------

// The entry window's radio controls. Radio control uses the registered view only while
// G_LogEntry_Window_Open is set.
class EntryRadioView {
 public:
  virtual ~EntryRadioView() = default;
  // "Read VFO" (LogEntry_CheckBox_FreqAuto) is in the checked state.
  virtual bool readVfoChecked() const = 0;
  // Enables or disables "Read VFO" and leaves it unchecked; what the box does when its state
  // changes is the window's own.
  virtual void resetReadVfo(bool enabled) = 0;
  // Enables or disables the QSY field and the "QSY" button.
  virtual void setQsyEnabled(bool enabled) = 0;
  // Enables or disables the Freq and Band fields (enabled: the operator types them by hand).
  virtual void setFreqBandEnabled(bool enabled) = 0;
  // Stops the radio poll timer (Timer_Radio).
  virtual void stopRadioPoll() = 0;
  // The Freq field (LogEntry_TextField_Freq) and the Band field (LogEntry_TextField_Band).
  virtual QString freqText() const = 0;
  virtual void setFreqText(const QString& text) = 0;
  virtual void setBandText(const QString& text) = 0;
  // Radio_Read_Request_Count := 0: a reply reached the window.
  virtual void resetReadRequestCount() = 0;
};

// The radio setup window's raw-data list and frequency field. Radio control uses the registered
// view only while G_RadioSetup_Window_Open is set.
class RadioSetupView {
 public:
  virtual ~RadioSetupView() = default;
  // Adds a row of one cell to RadioSetup_ListBox_RawData, makes it the current row (so it is in
  // view) and deselects it.
  virtual void addRawDataRow(const QString& text) = 0;
  // RadioSetup_TextField_RadioFreq.
  virtual void setRadioFreqText(const QString& text) = 0;
  // The port has closed without the window's Close Port (the device went away): the window
  // shows the closed port as after Close Port.
  virtual void showPortClosed() = 0;
};

// Registration (not owned; nullptr removes it). A window registers itself while it is open and
// removes itself when it goes away.
void RegisterEntryRadioView(EntryRadioView* view);
EntryRadioView* RegisteredEntryRadioView();
void RegisterRadioSetupView(RadioSetupView* view);
RadioSetupView* RegisteredRadioSetupView();

}  // namespace Globals

namespace Radio {

// ---- The system's serial ports ----------------------------------------------------------------

// A serial port as the system lists it: the name the program shows and stores, and the device
// through which it is opened.
struct ListedPort {
  QString displayName;
  QString deviceName;
};

// Where the list of ports comes from. An empty lister means the system's own list
// (QSerialPortInfo: portName() shown, systemLocation() opened).
using PortLister = std::function<QList<ListedPort>()>;
void SetPortLister(PortLister lister);
QList<ListedPort> ListedPorts();

// Makes the radio controller and plugs radio control into the main window's hooks (reopening
// the radio at start-up, closing the port at shut-down). Called once by
// AppShell::registerWindows().
void RegisterRadioControl();

// Tests: ends the controller (its port closes), forgets both views and goes back to the system's
// list of ports. The next use makes a fresh controller.
void ResetRadioControl();

}  // namespace Radio
