#pragma once
// Plugs the tool windows (notes, text search, QSO timer, SPC details) into the shell's hooks.

namespace Tools {

void RegisterToolWindows();

}  // namespace Tools
