#pragma once
// What the log store needs of the windows that show the open log. The main window and the entry
// window implement these interfaces and register themselves when they are built; until one is
// registered every call through it does nothing (the getters report an empty list).
//
// Everything here runs on the GUI thread.

#include <QList>
#include <QString>
#include <QStringView>

namespace Globals {

// The main window as the log store sees it (what it shows of the log follows LogAnnouncer): its
// log list (21 columns, column 0 hidden and
// holding the row's Log_DB_Key as text, rows numbered from 0 in the order they stand in the
// list), its "Start Logging" button and its "Save Log" button.
class LogWindow {
 public:
  virtual ~LogWindow() = default;

  // Removes every row of the log list (and nothing else).
  virtual void clearLogList() = 0;

  virtual qint64 logListRowCount() const = 0;
  // The text of a cell; the empty text for a row or column outside the list.
  virtual QString logListCell(qint64 row, int column) const = 0;
  // The contact key a row holds in its column 0 (the whole number its text begins with).
  virtual qint64 logListRowKey(qint64 row) const;
  virtual bool logListRowSelected(qint64 row) const = 0;
  virtual void setLogListRowSelected(qint64 row, bool selected) = 0;
  // The selected rows, in list order, and the deselection of every row. These defaults go row
  // by row; a list that holds its selection as ranges answers both in one pass.
  virtual QList<qint64> selectedLogListRows() const;
  virtual void clearLogListSelection();
  // Whether the cell's text contains `text`, letter case ignored (false outside the list). The
  // searches of the list run through this, so a window can answer without copying the cell.
  virtual bool logListCellContains(qint64 row, int column, QStringView text) const {
    return logListCell(row, column).contains(text, Qt::CaseInsensitive);
  }
  // Makes `row` the list's current row and scrolls it into view; the selection stays as it is.
  // A row outside the list changes nothing.
  virtual void setLogListCurrentRow(qint64 row) { (void)row; }
  // Adds the rows to the selection in one step (rows outside the list are left out).
  virtual void selectLogListRows(const QList<qint64>& rows) {
    for (qint64 r : rows) setLogListRowSelected(r, true);
  }

  // "Start Logging" (Main_PushButton_Start_Logging).
  virtual void setStartLoggingEnabled(bool enabled) = 0;
  // "Save Log" (Main_PushButton_Save_Log).
  virtual void setSaveLogEnabled(bool enabled) = 0;
};

// The entry window's "Save Log" button (LogEntry_PushButton_SaveLog). The log store touches it
// only while G_LogEntry_Window_Open is True, so the window is never created for it.
class EntrySaveLogButton {
 public:
  virtual ~EntrySaveLogButton() = default;
  virtual void setSaveLogEnabled(bool enabled) = 0;
};

// Registration (not owned; nullptr removes it). A window unregisters itself when it goes away.
void RegisterLogWindow(LogWindow* window);
LogWindow* RegisteredLogWindow();
void RegisterEntrySaveLogButton(EntrySaveLogButton* button);
EntrySaveLogButton* RegisteredEntrySaveLogButton();

// Conveniences used by the log store; each is a no-op without a registered window.
namespace LogWindowCalls {
void clearLogList();
void setStartLoggingEnabled(bool enabled);
// The main window's "Save Log" button, and the entry window's while G_LogEntry_Window_Open.
void setSaveLogButtonsEnabled(bool enabled);
void setMainSaveLogEnabled(bool enabled);
qint64 rowCount();
QString cell(qint64 row, int column);
qint64 rowKey(qint64 row);
bool rowSelected(qint64 row);
void setRowSelected(qint64 row, bool selected);
// The selected rows of the log list, in list order.
QList<qint64> selectedRows();
// Deselects every row of the log list.
void deselectAll();
bool cellContains(qint64 row, int column, QStringView text);
// Adds the rows to the selection in one step.
void selectRows(const QList<qint64>& rows);
// Makes the row the log list's current row (the selection stays).
void setCurrentRow(qint64 row);
}  // namespace LogWindowCalls

}  // namespace Globals
