#pragma once
// How a contact's notes file is named. The notes window and the entry window's notes indicator
// both name files here, so a file the window writes is the file the indicator finds.
//
// Every name stays inside the notes folder: it is made of letters and digits only, plus ".txt".

#include <QString>

namespace Tools {

// The folder "Notes" of the data folder.
QString NotesFolderPath();

// The notes file name of a contact: `number` + ".txt" when `number` is a member number (not
// empty, digits only); otherwise the letters and digits of the call's longest "/"-separated
// piece + ".txt". The empty text when neither gives a name: such a contact has no notes file and
// no file should be looked for.
QString NotesFileName(const QString& call, const QString& number);

// Whether `text` is a member number as a notes file name takes it: not empty, digits only.
bool IsNotesNumber(const QString& text);

}  // namespace Tools
