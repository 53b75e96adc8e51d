#pragma once
// The contact fields of the entry and the edit window as one table per window, in one shape: per
// field what leaving it does, what Return, Enter and Tab do in it and where they move the focus.
// The windows build their handlers from their table (AppShell::addContactFields). Plain values.

#include <array>

#include "rules/fieldrules.h"
#include "contactdata/showncontact.h"

namespace ContactForm {

// Where Return or Enter moves the focus from a field: a field (or, while that one is disabled, a
// second field), or the window's commit button ("Log It", "Save Changes").
struct Next {
  bool commit;
  Field field;      // the field that takes the focus
  Field otherwise;  // the field taken while `field` is disabled; `field` itself when there is none
};
constexpr Next to(Field f) { return {false, f, f}; }
constexpr Next toEnabledOr(Field f, Field otherwise) { return {false, f, otherwise}; }
inline constexpr Next toCommit{true, Field::Date, Field::Date};

// What Return, Enter and Tab (the only keys a field's handler sees) do in a field.
enum class Keys {
  // Return and Enter move the focus on; the text waits for the field to be left.
  Move,
  // Return, Enter and Tab first bring the text into its form (FieldRules::keyText) and check the
  // form; Return and Enter then go on as the window decides (the entry window logs a valid
  // contact while Auto Log is on, else moves the focus on).
  Settle,
  // The window's own handler (the entry window's call).
  Own,
};

struct FieldRow {
  Field field;
  FieldRules::Leave leave;
  Next next;
  Keys keys = Keys::Move;
  // Return, Enter and Tab name the country of a US or Canadian state code when none is there.
  bool fillsCountry = false;
  // Return, Enter and Tab rewrite the comment filled from the member data.
  bool fillsComment = false;
  // Tab moves the focus on as Return does (and never commits) instead of following the tab order.
  bool tabMovesOn = false;
  // Leaving the field moves the focus on as Return does.
  bool leavingMovesOn = false;
};

// The fields that cannot hold "<" or a line end (FieldRules::withoutMarkupOrLineEnds): the calls,
// the date and times, the frequency, the member number and the band.
constexpr bool holdsNoMarkup(Field f) {
  switch (f) {
    case Field::Date: case Field::Time: case Field::Time_Off: case Field::Freq: case Field::Band:
    case Field::Call: case Field::ZORVA: case Field::Station_Call: case Field::Operator_Call:
      return true;
    default:
      return false;
  }
}

namespace rows {
using F = Field;
using L = FieldRules::Leave;

// The entry window: no station, operator or contest fields (Log It takes them from the options).
// The two reports are named by their place in the form (first and second), which are sent and
// received while the operator runs. The call's keys are the window's own (they fill the contact
// from the roster); the contact fields from the member number to the comment settle on keys.
inline constexpr std::array<FieldRow, 17> kEntryFields{{
    {.field = F::Date, .leave = L::Date, .next = to(F::Time)},
    {.field = F::Time, .leave = L::Time, .next = toEnabledOr(F::Freq, F::Call)},
    {.field = F::Freq, .leave = L::Freq, .next = toEnabledOr(F::Band, F::Call)},
    {.field = F::Band, .leave = L::Band, .next = to(F::Call)},
    {.field = F::Call, .leave = L::Call, .next = to(F::ZORVA), .keys = Keys::Own},
    {.field = F::ZORVA, .leave = L::TrimUpper, .next = to(F::RST_Sent), .keys = Keys::Settle,
     .fillsComment = true, .tabMovesOn = true},
    {.field = F::RST_Sent, .leave = L::TrimUpper, .next = to(F::RST_Rcvd), .keys = Keys::Settle},
    {.field = F::RST_Rcvd, .leave = L::TrimUpper, .next = to(F::City), .keys = Keys::Settle},
    {.field = F::City, .leave = L::Trim, .next = to(F::State), .keys = Keys::Settle},
    {.field = F::State, .leave = L::TrimUpper, .next = to(F::Country), .keys = Keys::Settle,
     .fillsCountry = true, .fillsComment = true},
    {.field = F::Country, .leave = L::Trim, .next = to(F::Name), .keys = Keys::Settle,
     .fillsComment = true},
    {.field = F::Name, .leave = L::Trim, .next = to(F::GridSquare), .keys = Keys::Settle,
     .fillsComment = true},
    {.field = F::GridSquare, .leave = L::Grid, .next = to(F::TX_Pwr), .keys = Keys::Settle},
    {.field = F::TX_Pwr, .leave = L::Power, .next = to(F::RX_Pwr), .keys = Keys::Settle},
    {.field = F::RX_Pwr, .leave = L::Power, .next = to(F::Comment), .keys = Keys::Settle},
    {.field = F::Time_Off, .leave = L::TimeEnd, .next = toCommit, .leavingMovesOn = true},
    {.field = F::Comment, .leave = L::Trim, .next = toCommit, .keys = Keys::Settle},
}};

// The edit window: every field in tab order, each handing to the next, except that Freq passes
// over a band that follows from the frequency. Its grid square is only trimmed: the edit window
// leaves the locator unchecked.
inline constexpr std::array<FieldRow, kFieldCount> kEditFields{{
    {.field = F::Date, .leave = L::Date, .next = to(F::Time)},
    {.field = F::Time, .leave = L::Time, .next = to(F::Freq)},
    {.field = F::Freq, .leave = L::Freq, .next = toEnabledOr(F::Band, F::Call)},
    {.field = F::Band, .leave = L::Band, .next = to(F::Call)},
    {.field = F::Call, .leave = L::Call, .next = to(F::ZORVA)},
    {.field = F::ZORVA, .leave = L::TrimUpper, .next = to(F::RST_Sent)},
    {.field = F::RST_Sent, .leave = L::TrimUpper, .next = to(F::RST_Rcvd)},
    {.field = F::RST_Rcvd, .leave = L::TrimUpper, .next = to(F::City)},
    {.field = F::City, .leave = L::Trim, .next = to(F::State)},
    {.field = F::State, .leave = L::TrimUpper, .next = to(F::Country), .fillsCountry = true},
    {.field = F::Country, .leave = L::Trim, .next = to(F::Name)},
    {.field = F::Name, .leave = L::Trim, .next = to(F::GridSquare)},
    {.field = F::GridSquare, .leave = L::Trim, .next = to(F::TX_Pwr)},
    {.field = F::TX_Pwr, .leave = L::Power, .next = to(F::RX_Pwr)},
    {.field = F::RX_Pwr, .leave = L::Power, .next = to(F::Time_Off)},
    {.field = F::Time_Off, .leave = L::TimeEnd, .next = to(F::Comment)},
    {.field = F::Comment, .leave = L::Trim, .next = to(F::Station_Call), .tabMovesOn = true},
    {.field = F::Station_Call, .leave = L::Trim, .next = to(F::Operator_Call)},
    {.field = F::Operator_Call, .leave = L::Trim, .next = to(F::ContestID)},
    {.field = F::ContestID, .leave = L::Trim, .next = toCommit},
}};

}  // namespace rows
using rows::kEditFields;
using rows::kEntryFields;

}  // namespace ContactForm
