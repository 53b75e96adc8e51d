#pragma once
// A field whose value cannot hold "<" or a line end (a call, a date, a time, a number, a band)
// never takes one: whatever is typed, pasted or dropped into it is kept without its "<", CR and
// LF (FieldRules::withoutMarkupOrLineEnds), the cursor staying after what was put in. A typed
// "<" or a pasted line end alone changes nothing.

#include <QLineEdit>
#include <QValidator>

#include "rules/fieldrules.h"

namespace AppShell {

class NoMarkupValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    const QString kept = FieldRules::withoutMarkupOrLineEnds(input);
    if (kept.size() == input.size()) return Acceptable;
    // The cursor moves back by what was left out before it.
    const QString before = FieldRules::withoutMarkupOrLineEnds(input.left(pos));
    pos = static_cast<int>(before.size());
    input = kept;
    return Acceptable;
  }
};

inline void keepNoMarkup(QLineEdit* field) { field->setValidator(new NoMarkupValidator(field)); }

}  // namespace AppShell
