#pragma once
// Names as long as a file system takes: its limit, and a name cut short to fit it.

#include <QString>

namespace SafeSave {

// The longest file name, in bytes, that the file system of `folder` takes.
qsizetype fileNameLimit(const QString& folder);

// `name` cut at its end to at most `bytes` bytes as the file system stores names, only between
// two characters as they are read (never inside one, nor between a letter and its accent).
QString cutNameToBytes(const QString& name, qsizetype bytes);

}  // namespace SafeSave
