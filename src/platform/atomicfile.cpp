#include "platform/atomicfile.h"

#include <QFileDevice>
#include <QSaveFile>

namespace Platform {

bool writeAll(QFileDevice& file, const char* data, qsizetype size) {
  while (size > 0) {
    const qint64 n = file.write(data, size);
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  bool ok = !path.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  if (ok) ok = writeAll(file, bytes);
  if (ok) ok = file.commit();
  if (!ok) {
    if (error) *error = file.errorString();
    file.cancelWriting();
  }
  return ok;
}

}  // namespace Platform
