#include "options/uppercasevalidator.h"

namespace Options {

QValidator::State UpperCaseValidator::validate(QString& input, int& pos) const {
  const qsizetype before = input.size();
  fixup(input);
  // A letter whose upper case is longer ("ß" gives "SS") moves the cursor along with it.
  pos = static_cast<int>(qBound<qsizetype>(0, pos + input.size() - before, input.size()));
  return Acceptable;
}

void UpperCaseValidator::fixup(QString& input) const { input = input.toUpper(); }

}  // namespace Options
