#pragma once
// The edit window's two "Check" buttons as plain values: completing the worked station's member
// number, name, city, state and country from the member roster, looked up by call or by member
// number. The fill-in question is asked through the desktop (Roster::AskFillInOption).

#include <QString>

namespace Edit {

// The fields the checks read and write.
struct MemberFields {
  QString call, zorva, name, city, state, country;
};

struct CheckOutcome {
  // The roster was searched (found or not): the "Previous QSOs:" list is then rebuilt.
  bool searched = false;
  // The database's message when a roster query could not be run (nothing was filled).
  QString error;
};

// Check by call: the call is trimmed and upper-cased; without a call or a roster nothing more
// happens. A call the roster does not hold (nor any "/"-part of it) gets the member number
// "NONE". A member's record (the record of the part that matched, for a portable call) fills the
// member number, name, city and, by its code, state and country ("United States" and "Canada"
// for their codes, any other code as the country), after the fill-in question when any of
// member number, name, city, country and state holds text.
CheckOutcome checkByCall(MemberFields& fields);

// Check by member number: the number is trimmed and upper-cased; without one or a roster nothing
// more happens. A number the roster does not hold gets "NONE"; a member's record fills call,
// name, city and state (its code as stored, upper-cased), after the fill-in question when any of
// call, name, city and state holds text. The country is never written.
CheckOutcome checkByNumber(MemberFields& fields);

}  // namespace Edit
