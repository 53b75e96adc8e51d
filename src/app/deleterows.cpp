/*
 * Resolves a row of the log list to its database key, reads the stored contact back by that key,
 * asks the user to confirm, and deletes by the same key. The question is built from the stored
 * record; only the key comes from the list. A failed lookup shows a message and returns before the
 * delete.
 */
#include "app/deleterows.h"

#include "logstore/logdbgateway.h"
#include "logstore/logwindow.h"
#include "platform/desktop.h"
#include "platform/textforms.h"
#include "rules/rules.h"
#include "settings/globals.h"

namespace Globals {

void DeleteRow(qint64 row) {
  if (!G_Log_DB.isSet()) return;
  using LogDbGateway::Col;

  // `row` counts from 1 and the cell lookup from 0, so row 1 reads cell (0, 0).
  const qint64 key = TextForms::leadingInteger(LogWindowCalls::cell(row - 1, 0));
  const QString keyText = QString::number(key);

  QList<LogDbGateway::Contact> found;
  if (!LogDbGateway::readContacts(key, &found)) {
    Platform::message(QStringLiteral("Globals.DeleteRow: Record not found in Database.  Log_DB_Key = ") +
                      keyText);
    return;
  }
  // Exactly one match is required: the question describes a single contact, while the delete goes
  // by key.
  if (found.size() != 1) {
    Platform::message(QStringLiteral("Globals.DeleteRow: ") + QString::number(found.size()) +
                      QStringLiteral(" Records found with Log_DB_Key = ") + keyText);
    return;
  }
  const LogDbGateway::Contact& contact = found.first();
  const QString time = contact[Col::TIME_ON];
  const QString freq = contact[Col::FREQ];

  // "142530" becomes "14:25:30Z"; missing digits are simply left out, so "1425" gives "14:25:Z".
  const QString shownTime = time.mid(0, 2) + u':' + time.mid(2, 2) + u':' + time.mid(4, 2) + u'Z';
  const QString place = freq.isEmpty() ? contact[Col::BAND] : freq + QStringLiteral(" MHz ?");
  Platform::CustomDialog dialog;
  dialog.title = QStringLiteral("Delete Log Entry");
  dialog.icon = Platform::Icon::Question;
  dialog.message = QStringLiteral("Delete: ") + ConvertLogDateToShortDate(contact[Col::QSO_DATE]) +
                   QStringLiteral(" at ") + shownTime + QStringLiteral(" with ") +
                   contact[Col::CALL] + QStringLiteral(" on ") + place;
  dialog.explanation = QStringLiteral("Press \"Delete\" to Delete or \"Cancel\" to Cancel");
  dialog.buttons = {QStringLiteral("Delete"), QStringLiteral("Cancel")};
  dialog.defaultButton = 0;
  dialog.cancelButton = 1;
  // Only index 0, "Delete", goes on; every other result leaves the log untouched.
  if (Platform::desktop().custom(dialog) != 0) {
    Platform::message(QStringLiteral("Log Entry Deletion Cancelled"));
    LogWindowCalls::deselectAll();
    return;
  }

  // The backup copy, the changed flag, the "Save Log" buttons and the refilled list follow the
  // log store's announcement of the deletion.
  const LogDbGateway::WriteResult deleted = LogDbGateway::deleteKeys({key});
  if (!deleted.ok())
    Platform::message(QStringLiteral("Globals.DeleteRow: Log Database Error: ") + deleted.error);
}

}  // namespace Globals
