#pragma once
// The start-up's clean-up of saves that a kill cut short.

#include <QString>

namespace SafeSave {

// Removes the temporary files that saves recorded in `folder` (recordSavesIn) left when their
// process was killed, wherever those files are, and returns how many. Only the very file recorded
// goes: a regular file, never opened, at the recorded path with the recorded identity
// (fileidentity.h); anything else found there stays. A save still under way keeps its record, and
// so does a file that cannot be seen now (a drive not mounted), for a later start. A `folder` that
// is not a real folder of the user's is left untouched.
int RemoveKilledSaves(const QString& folder);

// For tests: a routine called with the path of each recorded file right before it is looked at,
// on the thread that looks (nullptr for none). Lets a test make a folder not answer.
using LookAtHook = void (*)(const char* path);
void setLookAtForTesting(LookAtHook hook);

}  // namespace SafeSave
