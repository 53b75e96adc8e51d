#pragma once
// Saving the open log to its file from any window.

#include <QString>

namespace AppShell {

// Globals::SaveLogFile, with the contacts a window still holds for the log (the entry window's
// contacts the log refused, or waiting for the radio) stored first, so that the file has them.
// A save that still goes without some of them names them, under `caller` (the routine that
// saves). SaveLogFile's result.
bool saveLogFile(const QString& caller);

}  // namespace AppShell
