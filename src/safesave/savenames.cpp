/*
 * Makes and recognises the names of temporary files and records. Both kinds end in a random tag
 * from one alphabet, and the makers and checkers share the same constants, so a change to one
 * reaches both. Nothing here looks at the disk: a new name may already exist, and the caller must
 * make its file exclusively.
 */
#include "safesave/savenames.h"

#include <QRandomGenerator>

#include <cstring>

#include "safesave/filenamelimit.h"

namespace SafeSave {

namespace {

const QLatin1String kMarker(".zorva-save-");
constexpr qsizetype kTagLength = 6;
const QByteArray kRecordPrefix("save-");
constexpr qsizetype kRecordTagLength = 12;
const char kTagChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QByteArray randomTag(qsizetype length) {
  QByteArray tag;
  for (qsizetype i = 0; i < length; ++i)
    tag += kTagChars[QRandomGenerator::global()->bounded(int(sizeof kTagChars - 1))];
  return tag;
}

bool hasTagForm(const QByteArray& tag, qsizetype length) {
  if (tag.size() != length) return false;
  // strchr also finds the terminating NUL, so a NUL byte has to be refused separately.
  for (const char c : tag)
    if (!std::strchr(kTagChars, c) || c == '\0') return false;
  return true;
}

}  // namespace

QString temporaryNameFor(const QString& fileName, qsizetype limit) {
  // A limit of 255 leaves 255 - 12 - 6 = 237 bytes for the file's own name.
  const qsizetype room = qMax<qsizetype>(1, limit - kMarker.size() - kTagLength);
  return cutNameToBytes(fileName, room) + kMarker + QLatin1String(randomTag(kTagLength));
}

bool isTemporaryName(const QByteArray& name) {
  const QByteArray marker = QByteArray(kMarker.data(), kMarker.size());
  const qsizetype at = name.size() - kTagLength - marker.size();
  return at > 0 && name.mid(at, marker.size()) == marker &&
         hasTagForm(name.right(kTagLength), kTagLength);
}

QByteArray newRecordName() { return kRecordPrefix + randomTag(kRecordTagLength); }

bool isRecordName(const QByteArray& name) {
  return name.startsWith(kRecordPrefix) &&
         hasTagForm(name.mid(kRecordPrefix.size()), kRecordTagLength);
}

}  // namespace SafeSave
