#pragma once
// A named pipe (FIFO) where a log file is looked for, and the paragraph that says what it is. A
// named pipe opened for reading waits for a writer: a test that meets one where the program
// opens it hangs instead of failing.

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace Testing {

inline bool makeNamedPipe(const QString& path) {
  return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// What a refusal of `path`, a named pipe, says of it.
inline QString namedPipeText(const QString& path) {
  return path + QStringLiteral(" is not a regular file: it is a named pipe (FIFO).");
}

}  // namespace Testing
