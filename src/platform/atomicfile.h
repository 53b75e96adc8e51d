#pragma once
#include <QByteArray>
#include <QString>

namespace Platform {

// Writes `bytes` to `path` through a temporary file in the same folder that is renamed over the
// old file only when every byte was written: a failure (full disk, no permission) leaves the old
// file exactly as it was and no temporary file behind. Returns false on any failure.
//
// The file is opened unbuffered: with a buffered QSaveFile a short write on a full disk can go
// unnoticed and a cut-off file be committed as a success.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace Platform
