#pragma once
// The ways into the edit window from the main log list: one row from its context menu, and the
// "Edit Row(s)" button's walk over the selected rows.

#include <QtGlobal>

namespace Globals {

// "Edit Row" of the log list's context menu: opens the contact of list row `row` (1-based) in
// the edit window, shown beside the others. Does nothing while the edit window is open.
void EditRow(qint64 row);

}  // namespace Globals

namespace Edit {

// "Edit Row(s)": nothing while the edit window is open; "No Rows Have Been Selected." without a
// selection; one selected row opens at once beside the others; several are offered one after
// another from the top of the list down, each with "Edit", "Skip" or "Quit Editing", and edited
// modally. Before each question the rows still to come are found again by their keys (a save
// gives its contact a new key and rebuilds the list): they are selected, and the row of the
// contact asked about becomes the list's current row and names its row number.
void EditSelectedRows();

// Plugs the edit window's hooks (showLogEdit, editRow, editSelectedRows) into the shell.
void registerEditWindow();

}  // namespace Edit
