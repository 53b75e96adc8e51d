#include "platform/atomicfile.h"

#include <algorithm>

#include <QSaveFile>

namespace Platform {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  bool ok = !path.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  // Write in pieces so that a short write is seen at once, whatever the size.
  constexpr qsizetype chunk = 1 << 20;
  for (qsizetype pos = 0; ok && pos < bytes.size(); pos += chunk) {
    const qsizetype n = std::min(chunk, bytes.size() - pos);
    ok = file.write(bytes.constData() + pos, n) == n;
  }
  if (ok) ok = file.commit();
  if (!ok) {
    if (error) *error = file.errorString();
    file.cancelWriting();
  }
  return ok;
}

}  // namespace Platform
