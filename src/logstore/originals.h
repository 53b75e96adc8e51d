#pragma once
// Keeping a log from another logger whole. The log's file holds only the fields and QSL answers
// this program keeps, so the first save over a file that held more would lose the rest. Before
// that first save the file, as it is on disk, is copied byte for byte into the folder
// "Originals" of "Backups", which the trimming of the backups never deletes.
//
// GUI thread only.

#include <QString>

namespace Globals {

// The folder of the kept originals, a child of "Backups" in the data folder.
inline constexpr const char* kOriginalsFolderName = "Originals";

// Notes what the ADIF reader found in `file`, just read (loaded or merged): whether it held a
// field or a QSL answer that the log's file will not hold again. A file that held only what
// is kept is no longer noted.
void NoteFileRead(const QString& file, bool heldMoreThanKept);

// Called before the log writer writes over `file`. The first time for a noted file it copies
// the file into the originals folder as "<name> as opened YYYY-MM-DD HH.MM.SSZ.adi" (the moment
// it was read, by the program's clock; " (2)", " (3)" ... before ".adi" when that name is
// taken), says once where it is kept, and forgets the note. False, after a message naming the
// reason, when the copy could not be made: the save must then stop and leave the file as it is.
// True at once for a file that is not noted.
bool KeepOriginalBeforeWriting(const QString& file);

}  // namespace Globals
