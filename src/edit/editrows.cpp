/*
 * Turns rows of the log list into contacts opened in the edit window. Rows are translated to
 * database keys, and the key travels in G_Edit_Row_DB_Key, which LogEdit reads while opening, so
 * it must be set before the window is made. One contact opens beside the other windows, while
 * several are walked through with a question before each and a modal edit.
 */
#include "edit/editrows.h"

#include <QHash>
#include <QList>
#include <QString>

#include "shell/shellhooks.h"
#include "shell/windowslot.h"
#include "edit/logedit.h"
#include "logstore/logwindow.h"
#include "platform/desktop.h"
#include "settings/globals.h"

namespace {

using namespace Globals;

// Log list columns read here (column 0, the key, through rowKey).
constexpr int kRowNumberColumn = 1;
constexpr int kDateColumn = 2;
constexpr int kTimeColumn = 3;
constexpr int kCallColumn = 5;

// A contact captured from the selection when the button was pressed.
struct Captured {
  // Texts are kept with the key because the list may be rebuilt before the question about this
  // contact is asked.
  qint64 key;
  QString call, date, time;
};

qint64 keyOfRow(qint64 row) { return LogWindowCalls::rowKey(row); }

void showEditWindow() {
  if (LogEdit* w = LogEdit::open()) AppShell::showInFront(w);
}

// Selects the rows of the contacts from `from` on, in one pass over the list, and makes the row
// of the first of them that is still listed the current row. Returns that row's number as the
// list shows it ("" when none of them is listed).
QString findRowsAgain(const QList<Captured>& captured, qsizetype from) {
  QHash<qint64, qsizetype> wanted;
  wanted.reserve(captured.size() - from);
  // Inserting from the back lets the earliest index win for a repeated key: keys 7, 9, 7 with
  // `from` 0 leave 7 mapped to 0.
  for (qsizetype i = captured.size() - 1; i >= from; --i) wanted.insert(captured[i].key, i);
  QList<qint64> found;
  qint64 firstRow = -1;
  qsizetype firstIndex = captured.size();
  const qint64 rows = LogWindowCalls::rowCount();
  for (qint64 r = 0; r < rows; ++r) {
    const auto hit = wanted.constFind(keyOfRow(r));
    if (hit == wanted.constEnd()) continue;
    found << r;
    // A rebuilt list may show the contacts in another order, so the lowest captured index decides,
    // not the first row met: index 2 at row 4 and index 1 at row 6 give row 6.
    if (hit.value() < firstIndex) {
      firstIndex = hit.value();
      firstRow = r;
    }
  }
  LogWindowCalls::selectRows(found);
  if (firstRow < 0) return QString();
  LogWindowCalls::setCurrentRow(firstRow);
  return LogWindowCalls::cell(firstRow, kRowNumberColumn);
}

}  // namespace

namespace Globals {

void EditRow(qint64 row) {
  // LogEdit::open() hands back an existing window without loading again, so a new key would have
  // no effect on it.
  if (G_LogEdit_Window_Open) return;
  G_Edit_Row_DB_Key = keyOfRow(row - 1);
  showEditWindow();
}

}  // namespace Globals

namespace Edit {

void EditSelectedRows() {
  if (G_LogEdit_Window_Open) return;

  QList<Captured> captured;
  for (qint64 r : LogWindowCalls::selectedRows())
    captured.append({keyOfRow(r), LogWindowCalls::cell(r, kCallColumn),
                     LogWindowCalls::cell(r, kDateColumn), LogWindowCalls::cell(r, kTimeColumn)});
  if (captured.isEmpty()) {
    Platform::message(QStringLiteral("No Rows Have Been Selected."));
    return;
  }
  if (captured.size() == 1) {
    G_Edit_Row_DB_Key = captured.first().key;
    showEditWindow();
    return;
  }

  // The values double as positions in `question.buttons`, so both must keep the same order.
  enum { kEdit = 0, kSkip = 1, kQuit = 2 };
  Platform::CustomDialog question;
  question.title = QStringLiteral("Multiple Record Edit Dialog");
  question.icon = Platform::Icon::Question;
  question.explanation =
      QStringLiteral("You may either \"Edit\" the QSO, \"Skip\" the QSO, or \"Quit Editing\" ");
  question.buttons = {QStringLiteral("Edit"), QStringLiteral("Skip"),
                      QStringLiteral("Quit Editing")};
  question.defaultButton = kEdit;
  question.cancelButton = kQuit;

  for (qsizetype i = 0; i < captured.size(); ++i) {
    const Captured& c = captured[i];
    // Starting at `i` leaves out contacts already dealt with, whose keys a save may have replaced.
    const QString rowNumber = findRowsAgain(captured, i);
    question.message = QStringLiteral("Edit Row ") + rowNumber + QStringLiteral(" QSO with ") +
                       c.call + QStringLiteral(" on ") + c.date + QStringLiteral(" at ") + c.time +
                       QStringLiteral(" ?");
    switch (Platform::desktop().custom(question)) {
      case kEdit:
        G_Edit_Row_DB_Key = c.key;
        // Blocks until the window closes, so the next search sees the list after any save.
        if (LogEdit* w = LogEdit::open()) w->showModal();
        break;
      case kSkip:
        // Closing the edit window clears the selection itself; a skip opens none and must do it
        // here.
        LogWindowCalls::deselectAll();
        break;
      case kQuit:
        LogWindowCalls::deselectAll();
        Platform::message(QStringLiteral("Editing operation Cancelled By User."));
        return;
      default:
        break;
    }
  }
}

void registerEditWindow() {
  AppShell::WindowHooks& hooks = AppShell::windowHooks();
  hooks.showLogEdit = showEditWindow;
  hooks.editRow = Globals::EditRow;
  hooks.editSelectedRows = EditSelectedRows;
}

}  // namespace Edit
