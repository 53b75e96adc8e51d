#pragma once
// The main log list: its one-time set-up, the row builder and the loader that rebuilds it from
// the working database.

#include <QList>
#include <QString>

#include "logstore/logdbgateway.h"

namespace Globals {

// Sets up the main log list (21 columns, headings, widths, alignments, multiple selection, grid
// lines, sorting by heading) and the log-file and member-count labels, then applies the saved
// column widths in G_LogListColumnWidths. Runs once per run, inside the start-up.
void InitializeLogWindow();

// Appends the rows of contacts just stored, as the log store announced them: each numbered from
// G_Row_Count, which rises by one per row, and placed where sorting again would put it when the
// list is sorted; then the list's end is brought into view with no row selected.
void AddContactsToListBox(const QList<LogDbGateway::Contact>& contacts);

// Rebuilds the main log list from Log_DB in date and start-time order, scrolls to the last row,
// refreshes the score, sets the log-file label and sorts again by the user's sort column.
void LoadListBoxFromLogDB();

}  // namespace Globals

namespace AppShell {

// The widths of G_LogListColumnWidths ("Key:width; Key:width ...") applied to the list.
void ApplySavedColumnWidths(const QString& saved);

// The default widths the list is set up with (column 16 is 50 here).
int setupColumnWidth(int column);


}  // namespace AppShell
