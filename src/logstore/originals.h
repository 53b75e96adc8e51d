#pragma once
// Keeping a file whole before the program writes over it. The program writes back only the
// fields and QSL answers it keeps, so writing a log over a file from another logger (or one with
// records or fields the reader leaves out) would lose the rest. Right before any write over an
// existing ADIF file, that file as it is on disk is read and, when it holds more than the program
// writes back, copied byte for byte into the folder "Originals" of "Backups", which the trimming
// of the backups never deletes.
//
// GUI thread only.

#include <QString>

namespace Globals {

// The folder of the kept originals, a child of "Backups" in the data folder.
inline constexpr const char* kOriginalsFolderName = "Originals";

// Called right before an ADIF file is written at `file`. Nothing to do when no file is there, or
// when the file holds nothing beyond what the program writes back (the ADIF reader's own rule,
// see AdifFindings). Otherwise the file is copied into the originals folder as
// "<name> before saving YYYY-MM-DD HH.MM.SSZ.adi" (the moment of the copy, by the program's
// clock; " (2)", " (3)" ... before ".adi" when that name is taken), and a message says where it
// is kept - unless a file with the same bytes is kept there already, which is enough.
// False, after a message that begins with `caller` and names the system's reason, when the file
// could not be read or the copy could not be made: the write must then stop and leave the file
// as it is.
bool KeepOriginalBeforeWriting(const QString& file, const QString& caller);

}  // namespace Globals
