#pragma once
// Keeping a file whole before the program writes over it. The program writes back only the
// fields and QSL answers it keeps, so writing a log over a file from another logger (or one with
// records or fields the reader leaves out) would lose the rest; and writing the open log over
// its file after something else changed that file (another logger appending to a shared file,
// a second copy of the program saving the same log) would lose the change. Right before any
// write over an existing ADIF file, that file as it is on disk is read and, when it holds more
// than the program writes back or differs from what the program last read from or wrote to it
// (see knownlogfile.h; a file whose content should be known and is not counts as differing),
// copied byte for byte into the folder "Originals" of "Backups", which the trimming of the
// backups never deletes. Nothing is merged: the save writes the open log.
//
// GUI thread only.

#include <QDateTime>
#include <QString>

namespace Globals {

// The folder of the kept originals, a child of "Backups" in the data folder.
inline constexpr const char* kOriginalsFolderName = "Originals";

// Called right before an ADIF file is written at `file`. Nothing to do when no file is there,
// or when the file holds nothing beyond what the program writes back (the ADIF reader's own
// rule, see AdifFindings), holds no contact that the open log may lack (it holds no record, or
// the open log was filled from it or wrote it whole: OpenLogHoldsAllOf) and is, for the open
// log's file, as the program last read or wrote it.
// Otherwise the file is copied into the originals folder (named by KeptCopyPath, at the moment
// of the copy by the program's clock), and one message says why (changed outside the program,
// or not known whether it was, holding more than is kept, or both) and where it is kept -
// unless a kept copy with the same bytes is there already, which is enough. Only finished copies
// count: the temporary file of a copy cut short, or any other file whose name is not a kept
// copy's, is not one.
// False, after a message that begins with `caller` and names the system's reason, when the file
// could not be read or the copy could not be made: the write must then stop and leave the file
// as it is.
bool KeepOriginalBeforeWriting(const QString& file, const QString& caller);

// Whether `file` is an ADIF log: named so (".adi", ".adif"), or a file holding an end-of-header
// or end-of-record tag in its first mebibyte.
bool IsAdifFile(const QString& file);

// Called right before a file of another kind (a printout, an export, a report) replaces `file`.
// Nothing to do when no ADIF file (IsAdifFile) is there. Otherwise nothing of the file would be
// left, whoever wrote it: it is copied into the originals folder every time, and one message says
// where it is kept - the copy just made, or a copy with the same bytes kept before (under any
// log's name), which is enough. False, after a message that begins with `caller` and names the
// system's reason, when the file could not be read or the copy could not be made: the write must
// then stop and leave the file as it is.
bool KeepAdifBeforeReplacing(const QString& file, const QString& caller);

// A name in `folder` that no file has yet for a kept copy of `file`: "<name> before saving
// YYYY-MM-DD HH.MM.SSZ.adi" (<name>: the file's name without its ending; the moment `when`),
// with " (2)", " (3)" ... before ".adi" when that name is taken. Where the whole would be longer
// than the file system of `folder` takes, <name> is cut short at its end, between two
// characters, so that the rest keeps its form.
QString KeptCopyPath(const QString& folder, const QString& file, const QDateTime& when);

}  // namespace Globals
