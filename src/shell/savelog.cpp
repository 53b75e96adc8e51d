/*
 * Runs the store hook, then the save, and reports contacts left out only when both a file was
 * written and some remain.
 */
#include "shell/savelog.h"

#include <QStringList>

#include "logstore/adifwriter.h"
#include "platform/desktop.h"
#include "settings/globals.h"
#include "shell/shellhooks.h"

namespace AppShell {

bool saveLogFile(const QString& caller) {
  QStringList notStored;
  // With no hook registered the list stays empty, and the save goes ahead without a message.
  if (const auto& store = windowHooks().storeHeldContacts) notStored = store();
  const bool saved = Globals::SaveLogFile();
  if (saved && !notStored.isEmpty())
    Platform::message(
        caller + QStringLiteral(": The log was saved to ") + Globals::G_Log_File_Name +
        QStringLiteral(" without these contacts, which the log refused: ") +
        notStored.join(QStringLiteral(", ")) +
        QStringLiteral("\n\nThe entry window keeps them in the order logged: the next Log It logs "
                       "them first, and the next save writes them to the file."));
  return saved;
}

}  // namespace AppShell
