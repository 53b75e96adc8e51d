#pragma once
// Turns letters into upper case as they are typed (the callsign fields). Every text is accepted.

#include <QValidator>

namespace Options {

class UpperCaseValidator : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
};

}  // namespace Options
