/*
 * Fills and selects popup rows for the radio setup windows, blocking the popup's signals wherever
 * a change must stay unheard.
 */
#include "radiosetup/popups.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace RadioSetupPopups {

void refill(QComboBox* popup, const QStringList& rows) {
  const QSignalBlocker quiet(popup);
  popup->clear();
  popup->addItems(rows);
  popup->setCurrentIndex(-1);
}

void choose(QComboBox* popup, int row) {
  if (row < 0 || row >= popup->count()) return;
  {
    const QSignalBlocker quiet(popup);
    // Clearing the selection unheard turns the later setCurrentIndex into a real change, so
    // currentIndexChanged fires even for the same row.
    popup->setCurrentIndex(-1);
  }
  popup->setCurrentIndex(row);
}

int rowOf(const QComboBox* popup, const QString& text) {
  for (int r = 0; r < popup->count(); ++r)
    if (sameText(popup->itemText(r), text)) return r;
  return -1;
}

bool sameText(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace RadioSetupPopups
