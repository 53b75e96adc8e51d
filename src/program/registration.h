#pragma once
// The one place where every window and subsystem built on top of the main window plugs its hooks
// in (src/shell/shellhooks.h). It stands above everything it wires: main() hands it to
// AppShell::runMain, which runs it before the main window is made; the tests run it to get the
// program's own wiring.

namespace AppShell {

void registerWindows();

}  // namespace AppShell
