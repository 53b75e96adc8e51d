#pragma once
#include <QByteArray>
#include <QString>

class QFileDevice;

namespace Platform {

// Writes `bytes` to `path` through a temporary file in the same folder that is renamed over the
// old file only when every byte was written: a failure (full disk, no permission) leaves the old
// file exactly as it was and no temporary file behind. Returns false on any failure, with the
// system's reason (such as "No space left on device") in *error.
//
// The file is opened unbuffered: with a buffered QSaveFile a short write on a full disk can go
// unnoticed and a cut-off file be committed as a success.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Writes all `size` bytes at `data` to `file`, which is open for writing (unbuffered, so that a
// failure shows at once). False when they could not all be written; file.errorString() then
// holds the system's reason. A write that takes only part of the bytes is followed by one for
// the rest: a full disk first cuts a write short without any error, and only the next write is
// refused with the reason.
bool writeAll(QFileDevice& file, const char* data, qsizetype size);
inline bool writeAll(QFileDevice& file, const QByteArray& bytes) {
  return writeAll(file, bytes.constData(), bytes.size());
}

}  // namespace Platform
