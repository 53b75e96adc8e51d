#pragma once
// The edit window's "Previous QSOs:" list as plain values: the other logged contacts with the
// same call stem as the contact being edited, newest first, those on its band marked "DUPE".

#include <QList>
#include <QString>

#include <array>

namespace Edit {

// The part of a call before its first "/" (the whole call without one; empty when the call
// begins with "/").
QString callStem(const QString& call);

struct PreviousQsos {
  enum class Shape {
    Unchanged,  // empty call stem: the list keeps what it shows
    Empty,      // no log open or the search failed: the list is emptied
    Message,    // one column, no headings, one row holding `message`
    Contacts,   // the six headed columns, one row per contact in `rows`
  };
  struct Row {
    std::array<QString, 6> cells;  // "DUPE" or "", date, time, call, member number, band
    bool dupe = false;
  };

  Shape shape = Shape::Unchanged;
  QString message;
  QList<Row> rows;
};

// The headings of the six columns.
const std::array<QString, 6>& previousQsoHeadings();

// Searches the open log for the contacts whose call has the stem of `call` (letter case
// ignored), leaving out the contact stored under `editedKey`. A contact whose band equals `band`
// (letter case ignored, not trimmed) is a duplicate. The search narrows the log to the calls that
// begin with the stem (LIKE on a bound, escaped pattern, served by the case-blind call index) and
// then keeps the calls whose own stem is exactly the stem.
PreviousQsos findPreviousQsos(const QString& call, const QString& band, qint64 editedKey);

}  // namespace Edit
