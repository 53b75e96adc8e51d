#pragma once
// The rules of the program options' number fields, on plain texts.

#include <QString>
#include <optional>

namespace Options {

// The recent-log list's maximum length as typed (already trimmed): the number truncated toward
// zero, or nothing when the text is empty, not a number, or the result lies outside 2 to 25.
std::optional<qint64> recentLogMaximum(const QString& text);

// The member-file age as typed (already trimmed): what the field then shows and the days kept.
// Empty or not a number gives "1" and 1; a number truncated to 0 or less gives "0" and 0; any
// other number keeps its text and gives its whole days.
struct MemberFileAge {
  QString field;
  qint64 days;
};
MemberFileAge memberFileAge(const QString& text);

}  // namespace Options
