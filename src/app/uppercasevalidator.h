#pragma once
// A validator that turns letters into capitals as they are typed (Qt's input mask ">" takes no
// characters at all): the call and state fields of the contact forms, the special-event call.

#include <QValidator>

namespace AppShell {

class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
  void fixup(QString& input) const override { input = input.toUpper(); }
};

}  // namespace AppShell
