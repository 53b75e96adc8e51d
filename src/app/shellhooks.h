#pragma once
// Places where windows and subsystems built later plug into the main window. Each hook is empty
// until its owner registers it; an empty hook does nothing (and an opener that is missing counts
// as "nothing opened", never as a failure).

#include <QString>
#include <functional>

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
};

// The hooks in use; owners assign their members.
WindowHooks& windowHooks();

// Radio control: reopening the radio at start-up and the serial port's data handler.
struct RadioHooks {
  // Opens the current configuration's port with these settings; true when the port is open.
  std::function<bool(const QString& model, const QString& port, const QString& baud,
                     const QString& parity, const QString& stopBits, const QString& civ,
                     bool ctsFc, bool dtrFc, bool xonXoff, bool dtrOn, bool rtsOn)>
      openRadioPort;
  // Runs when the main window's radio port has bytes to read.
  std::function<void()> dataAvailable;
};

RadioHooks& radioHooks();

// Removes every registered hook (tests).
void resetHooks();

}  // namespace AppShell
