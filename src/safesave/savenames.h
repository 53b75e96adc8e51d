#pragma once
// The names of the files a save makes: its temporary file beside the target,
// "<file name>.zorva-save-XXXXXX", and its record, "save-XXXXXXXXXXXX" (letters or digits). A
// start-up takes for the program's own only files with these forms.

#include <QByteArray>
#include <QString>

namespace SafeSave {

// A new name for the temporary file of a save of `fileName`, in a folder whose names may hold
// `limit` bytes. A name too long for the marker and tag to follow it is cut short between two
// characters.
QString temporaryNameFor(const QString& fileName, qsizetype limit);

// Whether `name` has the form of a temporary file's name: a name, the marker and the tag.
bool isTemporaryName(const QByteArray& name);

// A new name for a save's record.
QByteArray newRecordName();

// Whether `name` has the form of a record's name.
bool isRecordName(const QByteArray& name);

}  // namespace SafeSave
