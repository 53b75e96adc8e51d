/*
 * Finds how many bytes a name may take and shortens names by encoded size, not by QChar count.
 */
#include "safesave/filenamelimit.h"

#include <QFile>
#include <QTextBoundaryFinder>

#include <climits>

#include <unistd.h>

namespace SafeSave {

qsizetype fileNameLimit(const QString& folder) {
  const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
  return limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX);
}

QString cutNameToBytes(const QString& name, qsizetype bytes) {
  if (QFile::encodeName(name).size() <= bytes) return name;
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
  qsizetype end = 0, used = 0;
  // With 2 bytes for "aé" in UTF-8, "a" uses 1 and "é" brings it to 3, so "a" is returned.
  for (qsizetype next = characters.toNextBoundary(); next > 0;
       next = characters.toNextBoundary()) {
    used += QFile::encodeName(name.mid(end, next - end)).size();
    if (used > bytes) break;
    end = next;
  }
  return name.left(end);
}

}  // namespace SafeSave
