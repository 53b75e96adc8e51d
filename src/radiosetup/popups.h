#pragma once
// Popup menus as the radio setup windows use them: filled without change events, then a row
// chosen as the user would choose it, so that the popup's change handling runs.

#include <QString>
#include <QStringList>

class QComboBox;

namespace RadioSetupPopups {

// Replaces the rows of `popup` by `rows` with none selected; no change handling runs.
void refill(QComboBox* popup, const QStringList& rows);

// Selects `row`; the popup's change handling runs, also when the row was already selected.
void choose(QComboBox* popup, int row);

// The first row whose text equals `text`, ignoring letter case and without trimming; -1 for none.
int rowOf(const QComboBox* popup, const QString& text);

// Two texts equal, ignoring letter case.
bool sameText(const QString& a, const QString& b);

}  // namespace RadioSetupPopups
