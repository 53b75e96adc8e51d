#pragma once
// The rules that bring what the operator types into a contact field's stored form, shared by the
// entry window and the edit window. Each works on texts only: the tables of fields
// (contactdata/fieldrows.h) name the rule of each field, and the focus and colour work is the
// windows'. "Now" is always the program's corrected UTC time (Globals::Now()).

#include <QString>

namespace FieldRules {

// ---- Plain texts -------------------------------------------------------------------------------

// Leading and trailing blanks removed.
QString trimmed(const QString& text);
// Trimmed and in upper case: calls, member numbers, states, signal reports.
QString trimmedUpper(const QString& text);

// ---- Values without markup ---------------------------------------------------------------------

// The fields that cannot hold "<" or a line end (a call, a date, a time, a number, a band, a
// mode), as the log file's reader reads them, get neither from the windows: typed, pasted or
// dropped, every "<", CR and LF is left out (a call pasted from two lines, "W1" and "AW", is
// "W1AW"), and every other character stays where it was.
bool isMarkupOrLineEnd(QChar c);
QString withoutMarkupOrLineEnds(const QString& text);

// ---- Date and time -----------------------------------------------------------------------------

// The current date in the short-date form and the current time as "HH:MM:SSZ".
QString nowShortDate();
QString nowShownTime();

// Leaving the date field: an empty text becomes today's date; a date that reads and is not later
// than today is rewritten in the short-date form; anything else (unreadable, a later date, blanks)
// stays exactly as typed.
QString leaveDate(const QString& text);

// Leaving the start-time field: an empty text becomes the current time; anything else is trimmed,
// upper-cased and reshaped by Globals::FormatTime (so blanks alone end up empty, not the time).
QString leaveTime(const QString& text);

// Leaving an end-time field: an empty text stays empty; anything else as leaveTime.
QString leaveTimeEnd(const QString& text);

// ---- Frequency and band ------------------------------------------------------------------------

// A typed frequency as the plain decimal MHz text handed to the frequency check: the number the
// text begins with ("," may be the decimal mark; 0 when there is none), divided by 1000 when it is
// above 1300 (typed in kHz). A value typed in Hz is not converted and fails the band plan.
QString typedFreqMHz(const QString& text);

// Leaving the frequency field, the same in both windows. An empty frequency changes nothing and
// moves no focus, and the band becomes the operator's to type. Any other text is read as typed
// (typedFreqMHz) and checked against the band plan: inside it the field takes the frequency in
// MHz ("##0.000000"), the band follows and the focus goes on to the call; outside it the text
// stays as typed, the band is emptied and the focus goes to the band.
struct FreqEntry {
  enum Focus { Stay, ToCall, ToBand };
  bool inPlan;   // the band follows from the frequency (the band field is not typed into)
  QString freq;  // the texts the two fields hold afterwards
  QString band;
  Focus focus;
};
FreqEntry leaveFreq(const QString& freqText, const QString& bandText);

// Leaving a band field: trimmed and in upper case; a non-empty band that does not end in "M" is
// completed ("70" becomes "70CM", anything else gets "M").
QString leaveBand(const QString& text);

// ---- Power -------------------------------------------------------------------------------------

enum class LetterCase { AsTyped, Upper };

// Leaving a power field: trimmed (and upper-cased when asked); when the number the text begins
// with is above 0 the text becomes that number without a format (TextForms::formatPlainNumber:
// "5W" and "05" give "5", "2.50" gives "2.5"); 0, a negative number and a text that begins with no
// number are kept.
QString leavePower(const QString& text, LetterCase letterCase);

// ---- Grid square -------------------------------------------------------------------------------

struct GridEntry {
  enum Outcome { Empty, Valid, Invalid };
  Outcome outcome;
  QString text;  // the text the field keeps: empty, the normalised locator, or the trimmed text
};

// Leaving the grid-square field: trimmed; empty stays empty (nothing to check); a locator that
// Globals::Valid_Grid accepts comes back normalised ("FN31pr"); any other text is Invalid and
// kept trimmed.
GridEntry leaveGrid(const QString& text);

// ---- State and country -------------------------------------------------------------------------

// The country of a state code: "United States" for one of the US codes, "Canada" for one of the
// Canadian codes, else the empty text. Only a trimmed, upper-case text of exactly two characters
// is a code.
QString countryOfState(const QString& state);

// "United States" or "Canada" for a country name that other loggers and services commonly use
// for one of them, letter case, blanks and dots ignored ("USA", "U.S.A.", "US", "United States
// of America", "CANADA"); else the empty text.
QString usOrCanada(const QString& country);

// Where a member's stored SPC code goes in a form: a US state or Canadian province code (trimmed,
// upper case) gives State and its Country; any other code is a country and gives Country alone,
// `state` then null (the form's State is left as it is).
struct MemberPlace {
  QString state;
  QString country;
};
MemberPlace memberPlace(const QString& spc);

// The country a form shows once its state is known: a country that is already there is kept;
// an empty one is filled from the state's code when it has one.
QString fillCountry(const QString& state, const QString& country);

// ---- Leaving a field ---------------------------------------------------------------------------

// What leaving a contact field does, one rule per kind of field and the same in the entry and the
// edit window; each window's table of fields (ContactForm::kEntryFields, kEditFields) names the
// rule of each field. leaveText gives the text rule; three rules do more than their text:
// - Freq: the frequency rule (leaveFreq) writes the frequency and the band and moves the focus;
//   its text rule keeps the text;
// - Call: trimmed and upper case, then the window lists the earlier contacts with the call;
// - Grid: trimmed and checked (leaveGrid); an invalid locator is reported.
enum class Leave { Trim, TrimUpper, Date, Time, TimeEnd, Freq, Band, Call, Power, Grid };
QString leaveText(Leave rule, const QString& text);

// What Return, Enter or Tab in a field that settles on keys does to the text before the form is
// checked: the trim and letter case of the leave rule, without a power's numeric form (a grid
// square is only trimmed; leaving it checks it).
QString keyText(Leave rule, const QString& text);

// ---- Stored forms of a contact -----------------------------------------------------------------

// A shown date (short form, as the date check accepts it) as stored: "YYYYMMDD"; "20010911" when
// the text cannot be read as a date.
QString storedDate(const QString& shownDate);

// A shown time "HH:MM:SSZ" as stored: characters 1-2, 4-5 and 7-8 ("123456"); "" for "".
QString storedTime(const QString& shownTime);

// A stored "HHMMSS" in the shown form: characters 1-2, ":", 3-4, ":", 5-6 and "Z", whatever the
// text holds ("" gives "::Z").
QString shownTimeOfStored(const QString& stored);

// The member flag of a member-number text: "YES" when it is a number (TextForms::isNumeric),
// otherwise "NO" (the empty text and "NONE" included).
QString memberFlag(const QString& memberNumber);

}  // namespace FieldRules
