#pragma once
// A file read whole into memory, as the ADIF reader needs it.

#include <QByteArray>
#include <QFile>

namespace Platform {

// Everything from `file`'s position (open for reading) to its end, as QIODevice::readAll gives
// it: a failure shows in file.error(), and a file that grows or shrinks while it is read is read
// as far as it goes. The buffer of a large file is asked to live in huge pages where the system
// gives them on request: filling thousands of small pages one by one costs more than reading the
// file itself.
QByteArray readWholeFile(QFile& file);

}  // namespace Platform
