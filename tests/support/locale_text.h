#pragma once
// Texts shaped by the user's locale, compared without resting on one release of the locale data.

#include <QChar>
#include <QString>

namespace Testing {

// `text` with every space of the locale's forms as a plain space: a locale may put a no-break or
// narrow no-break space between a time and its "AM"/"PM" (Qt 6.8's data does; 6.4's has a plain
// space), and which one it uses is the locale's choice, not the program's.
inline QString withPlainSpaces(QString text) {
  for (QChar& c : text)
    if (c.category() == QChar::Separator_Space) c = u' ';
  return text;
}

}  // namespace Testing
