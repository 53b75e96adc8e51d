#include "logstore/knownlogfile.h"

#include <QFileInfo>

namespace Globals {

namespace {

// BLAKE2b: as fast as the older hashes that Qt offers, and no two contents alike by chance.
constexpr QCryptographicHash::Algorithm kHash = QCryptographicHash::Blake2b_256;

struct KnownFile {
  QString path;  // the file as the file system names it, links followed; empty while none
  qint64 size = 0;
  QByteArray digest;
};
KnownFile g_known;

// The same file however it was named; empty for a file that does not exist.
QString identity(const QString& file) { return QFileInfo(file).canonicalFilePath(); }

void remember(const QString& file, qint64 size, const QByteArray& digest) {
  g_known.path = identity(file);
  g_known.size = size;
  g_known.digest = digest;
}

}  // namespace

ContentFingerprint::ContentFingerprint() : hash_(kHash) {}

void ContentFingerprint::add(QByteArrayView bytes) {
  size_ += bytes.size();
  hash_.addData(bytes);
}

void RememberLogFileRead(const QString& file, QByteArrayView bytes) {
  remember(file, bytes.size(), QCryptographicHash::hash(bytes, kHash));
}

void RememberLogFileWritten(const QString& file, const ContentFingerprint& written) {
  remember(file, written.size(), written.digest());
}

bool LogFileChangedOutside(const QString& file, QByteArrayView bytes) {
  if (g_known.path.isEmpty() || identity(file) != g_known.path) return false;
  return bytes.size() != g_known.size || QCryptographicHash::hash(bytes, kHash) != g_known.digest;
}

}  // namespace Globals
