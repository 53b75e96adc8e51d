/*
 * Turns a member number or a call into a bare file name, the number taking precedence.
 */
#include "tools/notesfile.h"

#include "rules/rules.h"
#include "settings/globals.h"

namespace Tools {

QString NotesFolderPath() { return Globals::DataFilePath(QStringLiteral("Notes")); }

bool IsNotesNumber(const QString& text) {
  if (text.isEmpty()) return false;
  // ASCII digits only: QChar::isDigit would also accept those of other scripts.
  for (const QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

QString NotesFileName(const QString& call, const QString& number) {
  if (IsNotesNumber(number)) return number + QStringLiteral(".txt");
  QString name;
  for (const QChar c : Globals::ParseCall(call))
    if (c.isLetter() || (c >= u'0' && c <= u'9')) name.append(c);
  // Without this check a call of punctuation alone would yield ".txt".
  if (name.isEmpty()) return {};
  return name + QStringLiteral(".txt");
}

}  // namespace Tools
