/*
 * Turns typed option numbers into setting values through the TextForms conversions; both rules cut
 * the fraction before they test the range.
 */
#include "options/optionrules.h"

#include "platform/textforms.h"

namespace Options {

std::optional<qint64> recentLogMaximum(const QString& text) {
  if (text.isEmpty() || !TextForms::isNumeric(text)) return std::nullopt;
  const qint64 n = TextForms::truncateToInteger(TextForms::localeNumber(text));
  // The test sees the truncated number: 25.9 passes as 25, while 1.9 becomes 1 and is refused.
  if (n < 2 || n > 25) return std::nullopt;
  return n;
}

MemberFileAge memberFileAge(const QString& text) {
  MemberFileAge age{text, 0};
  if (text.isEmpty() || !TextForms::isNumeric(text)) age.field = QStringLiteral("1");
  age.days = TextForms::truncateToInteger(TextForms::localeNumber(age.field));
  if (age.days <= 0) {
    age.days = 0;
    age.field = QStringLiteral("0");
  }
  return age;
}

}  // namespace Options
