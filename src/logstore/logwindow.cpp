/*
 * Lets the log store drive the windows through two file-wide pointers, whether or not a window
 * exists. A window registers itself, and the LogWindowCalls functions test the pointer at the
 * moment of the call, then forward or fall back to zero, false or an empty value. The LogWindow
 * defaults defined here build on the virtual row methods, so a window gets whole-list selection
 * without overriding them.
 */
#include "logstore/logwindow.h"

#include "platform/textforms.h"
#include "settings/globals.h"

namespace Globals {

namespace {
// Neither pointer owns its object: a later registration replaces the earlier one, and a destroyed
// window left registered would leave the next call a dangling pointer.
LogWindow* g_window = nullptr;
EntrySaveLogButton* g_entryButton = nullptr;
}  // namespace

void RegisterLogWindow(LogWindow* window) { g_window = window; }
LogWindow* RegisteredLogWindow() { return g_window; }
void RegisterEntrySaveLogButton(EntrySaveLogButton* button) { g_entryButton = button; }
EntrySaveLogButton* RegisteredEntrySaveLogButton() { return g_entryButton; }

QList<qint64> LogWindow::selectedLogListRows() const {
  QList<qint64> rows;
  const qint64 n = logListRowCount();
  for (qint64 r = 0; r < n; ++r)
    if (logListRowSelected(r)) rows << r;
  return rows;
}

void LogWindow::clearLogListSelection() {
  const qint64 n = logListRowCount();
  for (qint64 r = 0; r < n; ++r) setLogListRowSelected(r, false);
}

qint64 LogWindow::logListRowKey(qint64 row) const {
  // A cell text of "42" gives key 42; the key is not the row's position in the list.
  return TextForms::leadingInteger(logListCell(row, 0));
}

namespace LogWindowCalls {

void clearLogList() {
  if (g_window) g_window->clearLogList();
}

void setStartLoggingEnabled(bool enabled) {
  if (g_window) g_window->setStartLoggingEnabled(enabled);
}

void setMainSaveLogEnabled(bool enabled) {
  if (g_window) g_window->setSaveLogEnabled(enabled);
}

void setSaveLogButtonsEnabled(bool enabled) {
  setMainSaveLogEnabled(enabled);
  // Both tests are needed: the flag alone does not prove that a button is registered.
  if (G_LogEntry_Window_Open && g_entryButton) g_entryButton->setSaveLogEnabled(enabled);
}

qint64 rowCount() { return g_window ? g_window->logListRowCount() : 0; }

QString cell(qint64 row, int column) {
  return g_window ? g_window->logListCell(row, column) : QString();
}

qint64 rowKey(qint64 row) { return g_window ? g_window->logListRowKey(row) : 0; }

bool rowSelected(qint64 row) { return g_window && g_window->logListRowSelected(row); }

void setRowSelected(qint64 row, bool selected) {
  if (g_window) g_window->setLogListRowSelected(row, selected);
}

QList<qint64> selectedRows() { return g_window ? g_window->selectedLogListRows() : QList<qint64>(); }

void deselectAll() {
  if (g_window) g_window->clearLogListSelection();
}

bool cellContains(qint64 row, int column, QStringView text) {
  return g_window && g_window->logListCellContains(row, column, text);
}

void selectRows(const QList<qint64>& rows) {
  if (g_window) g_window->selectLogListRows(rows);
}

void setCurrentRow(qint64 row) {
  if (g_window) g_window->setLogListCurrentRow(row);
}

}  // namespace LogWindowCalls

}  // namespace Globals
