/*
 * Supplies the popup's rows and the checks a typed name goes through: it is cleaned first, then
 * compared without regard to letter case.
 */
#include "radiosetup/confignames.h"

#include "settings/globals.h"

namespace RadioConfigNames {

bool isNewConfig(const QString& name) {
  return name.compare(QLatin1String(kNewConfig), Qt::CaseInsensitive) == 0;
}

QStringList popupRows() {
  QStringList rows;
  for (qint64 j = 1; j <= Globals::G_Radio_Setups_Count; ++j) {
    const Globals::RadioConfig* c = Globals::RadioConfigAt(j);
    // A missing configuration still gets a blank row, so row r keeps standing for configuration r
    // + 1.
    rows << (c ? c->Config_Name : QString());
  }
  rows << QString::fromLatin1(kNewConfig);
  return rows;
}

QString usableName(const QString& typed) {
  // Trimming comes first, so a tab at either end is merely dropped, while one between two letters
  // makes the whole name empty.
  const QString name = typed.trimmed();
  for (const QChar ch : name)
    if (ch.category() == QChar::Other_Control) return {};
  return name;
}

int carriersOf(const QString& name, qint64 except) {
  int count = 0;
  for (qint64 j = 1; j <= Globals::G_Radio_Setups_Count; ++j) {
    const Globals::RadioConfig* c = Globals::RadioConfigAt(j);
    // Numbers start at 1, so the default `except` of 0 leaves no configuration out.
    if (j != except && c && c->Config_Name.compare(name, Qt::CaseInsensitive) == 0) ++count;
  }
  return count;
}

}  // namespace RadioConfigNames
