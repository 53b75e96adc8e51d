#pragma once
// A contact as the entry and edit windows show it: the texts of its 20 fields and the states of
// its two QSL boxes. The edit window's opening makes one from the stored Log_DB row; Log It and
// "Save Changes" turn one into a complete row, so the rules of the stored row live here once.
// Plain values only.

#include <QString>

#include <array>

#include "logstore/logdbgateway.h"
#include "rules/fieldrules.h"

namespace ContactForm {

// A contact's shown fields, in the edit window's tab order. The entry window shows the two reports
// by role (first and second report) and fills them in as sent and received.
enum class Field {
  Date, Time, Freq, Band, Call, ZORVA, RST_Sent, RST_Rcvd, City, State, Country, Name,
  GridSquare, TX_Pwr, RX_Pwr, Time_Off, Comment, Station_Call, Operator_Call, ContestID
};
inline constexpr int kFieldCount = 20;

struct ShownContact {
  std::array<QString, kFieldCount> texts;  // every one a non-null text
  bool qslSent = false;
  bool qslRcvd = false;
  // False for a contact that has no QSL state yet (one logged from the entry window): both QSL
  // columns are then not given (NULL) instead of "Y" / "N".
  bool qslKnown = true;

  ShownContact();
  QString& operator[](Field f) { return texts[static_cast<int>(f)]; }
  const QString& operator[](Field f) const { return texts[static_cast<int>(f)]; }
};

// A stored "HHMMSS" in the shown form (FieldRules' rule, shared with the entry window's list).
using FieldRules::shownTimeOfStored;

// What the window shows of a stored contact (a NULL column shows as the empty text):
// - the date in the short-date form (Globals::ConvertLogDateToShortDate; a stored text that is
//   no date is shown as stored);
// - the start time always in the shown form, the end time only when one is stored;
// - each power only when the number it begins with is above 0, then in the plain number form
//   (stored "5W" and "5.0" show 5);
// - each QSL box checked for "Y" in either case;
// - every other field as stored.
ShownContact showContact(const LogDbGateway::Contact& stored);

// The row Log It and "Save Changes" store under `key`: every field's text as it stands (not
// trimmed; a null text as the empty text), the date as "YYYYMMDD" read back from its shown form
// ("20010911" when it does not read), the times from characters 1-2, 4-5 and 7-8 (an empty end
// time stays empty), mode "CW", the QSL boxes as "Y" and "N" (NULL while not known), the member
// flag from the numeric test of the member number, the SPC from state and country, and an empty
// State as NULL (as the log reader leaves it). The fields that cannot hold "<" or a line end
// (holdsNoMarkup) are stored without them.
LogDbGateway::Contact storedContact(const ShownContact& shown, qint64 key);

}  // namespace ContactForm
