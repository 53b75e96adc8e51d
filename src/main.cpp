#include "app/application.h"
#include "program/registration.h"
#include "settings/globals.h"

// The moment of this build, written afresh by every build of the program (build_stamp.cpp in the
// build folder).
extern const char* const kZorvaBuildStamp;

int main(int argc, char* argv[]) {
  Globals::SetBuildStamp(kZorvaBuildStamp);
  return AppShell::runMain(argc, argv, &AppShell::registerWindows);
}
