/*
 * Starts from the application font, so its size and weight stay and only the family changes.
 */
#include "shell/preferredfont.h"

#include <QApplication>

namespace AppShell {

QFont preferredFont(const QString& name) {
  QFont f = QApplication::font();
  if (!name.isEmpty() && name.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0)
    f.setFamily(name);
  return f;
}

}  // namespace AppShell
