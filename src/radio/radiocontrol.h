#pragma once
// Radio control as the rest of the program uses it: opening and closing the radio's serial port
// for the current radio configuration, asking the radio for its frequency and tuning it.
//
// The routines are thin calls into the one radio controller (radio/radiocontroller.h), which owns
// the port, the receive buffer and the reply decoding, and announces what it reads and what
// becomes of the port to the windows that listen. Everything runs on the GUI thread.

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
// the port's new state is announced (opened or closed) and the settings file is saved. Returns
// whether the port is open (G_Radio_PortOpen).
// A model addressed in CI-V frames whose CI-V address no frame can carry (Radio::CivAddressUsable)
// is refused before the port is touched: it fails as a port that cannot be opened, and a message
// names the address.
bool OpenRadioPort(const RadioConfig& settings);

// A port that fails while open (the device gone, a write refused) is closed as soon as its error
// is reported: the configuration is marked "NO" and saved, the port is announced lost, and one
// message says why: for a device that has gone, in plain words naming the port.

// Sends a close-down command when the model needs one, closes the port, marks the current
// configuration "NO", saves the settings file and announces the port closed.
void CloseRadioPort();

// Sends the current protocol's read command (the reply arrives later, through the port). While
// the radio is still sending a reply, the command waits and goes out once the line is quiet. The
// command's marker row is announced only when the command was written: a closed port, a
// configuration without a protocol or an address no frame can carry sends nothing and lists
// nothing. SetRadioFreq does the same.
void GetRadioFreq();
// Sends the current protocol's set command for `hertz`. A frequency the command cannot hold
// (more digits than its field) is not sent: a message says it cannot be sent to this radio.
void SetRadioFreq(qint64 hertz);

// The radio poll period in milliseconds: G_Read_Radio_Freq_Period seconds, or 15 seconds when the
// period lies outside 1 to 999 (Globals::ValidRadioReadPeriod).
int RadioPollIntervalMs();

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

// Tests: ends the controller (its port closes, its listeners are let go) and goes back to the
// system's list of ports. The next use makes a fresh controller.
void ResetRadioControl();

}  // namespace Radio
