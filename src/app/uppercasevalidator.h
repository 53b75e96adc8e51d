#pragma once
// A validator that turns letters into capitals as they are typed (Qt's input mask ">" takes no
// characters at all): the call and state fields of the contact forms, the special-event call
// and the options window's callsigns.

#include <QValidator>

namespace AppShell {

class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    const qsizetype before = input.size();
    input = input.toUpper();
    // A letter whose capital is longer ("ß" gives "SS") moves the cursor along with it.
    pos = static_cast<int>(qBound<qsizetype>(0, pos + input.size() - before, input.size()));
    return Acceptable;
  }
  void fixup(QString& input) const override { input = input.toUpper(); }
};

}  // namespace AppShell
