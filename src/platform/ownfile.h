#pragma once
// A small file of the program's own (its settings, a lock file) read whole, never more than a
// bound: something else in its place (a named pipe, a device, a link to one) is not opened in a
// way that waits, and a file larger than the bound is not read at all.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace Platform {

struct OwnFileRead {
  enum class Outcome {
    Read,        // bytes holds the whole file
    Missing,     // nothing of that name
    NotRegular,  // a folder, a named pipe, a device, a socket (links followed)
    TooLarge,    // larger than the bound
    Failed,      // it could not be opened or read
  };
  Outcome outcome = Outcome::Missing;
  QByteArray bytes;
  // Unless Read or Missing: what the file is instead, or why it could not be read, as a sentence
  // naming it ("/x/y.ini is not a regular file: it is a named pipe (FIFO).").
  QString why;
};

// Reads the regular file `path` whole when it holds at most `limit` bytes. The file is opened
// without waiting and judged again once open, should something else have taken its place.
OwnFileRead readOwnFile(const QString& path, qint64 limit);

// The sentence that names `path` as no regular file and says what it is by its `mode` (a stat's
// st_mode): "/x/y is not a regular file: it is a named pipe (FIFO)."
QString notARegularFileText(const QString& path, mode_t mode);

}  // namespace Platform
