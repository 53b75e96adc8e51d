#pragma once
// The names of radio configurations as the radio setup windows offer and check them.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace RadioConfigNames {

// The last row of the configuration popup: a configuration not named yet.
inline constexpr char kNewConfig[] = "New Config";

// True when `name` is "New Config", ignoring letter case.
bool isNewConfig(const QString& name);

// The rows of the configuration popup: the names of configurations 1 to G_Radio_Setups_Count,
// then "New Config".
QStringList popupRows();

// A typed name as it is stored: trimmed (the settings file gives names back trimmed). Empty when
// nothing usable is left: only blanks, or a control character inside, which the settings file
// could not keep.
QString usableName(const QString& typed);

// How many configurations other than number `except` carry `name`, ignoring letter case.
int carriersOf(const QString& name, qint64 except = 0);

}  // namespace RadioConfigNames
