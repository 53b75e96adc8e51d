#pragma once
// Plugs the options windows into the main window's hooks.

namespace Options {

// Registers showProgramOptions, closeProgramOptions, showGMTCorrection, showURLEditor and
// showAbout.
void registerWindows();

}  // namespace Options
