#pragma once
// QSO rules: the band plan, the field checks of a contact, the gatekeeper that decides whether
// the entry or edit window may commit its contact, and the small text helpers that turn a
// contact's raw fields into the forms the program stores, counts and shows.
//
// Everything here runs on the GUI thread. Apart from OkayToLog (which reaches the window through
// the form it is given) the routines work on plain values only.

#include <QColor>
#include <QString>

#include <array>
#include <string>
#include <string_view>

namespace Globals {

// ---- Band plan -------------------------------------------------------------------------------

// One band: its name as stored in Log_BAND and its inclusive range in MHz.
struct Band {
  const char* name;
  double lowMHz;
  double highMHz;
};

// The program's one band plan: 14 bands, tried in this order; both ends belong to the band.
extern const std::array<Band, 14> BandPlan;

// The band that holds `mhz` (first match in BandPlan order), or nullptr (also for NaN).
const Band* BandForMHz(double mhz);

// The band name of a frequency text in MHz, or the empty text when it lies in no band. The
// text is read with TextForms::localeNumber ("." or "," as the decimal mark); a text that is no
// number reads as 0, which lies in no band. Touches no window.
QString BandFromFreq(const QString& freqText);
// The band name of a frequency in MHz (a frequency the radio reported), or the empty text.
QString BandFromFreq(double mhz);

// ---- Field helpers ---------------------------------------------------------------------------

// A contact's SPC (state, province or country) from its state and country texts. Both are
// trimmed. A two-character state gives itself (letter case kept) when it is one of the codes in
// G_US_SPC_Str or G_Can_SPC_Str (case ignored), else the empty text. Any other state gives the
// trimmed country, or "UNK" when that is empty.
QString ComputeSPC(const QString& state, const QString& country);

// The longest "/"-separated piece of a call (first of equal length wins); a call without "/"
// comes back unchanged. No trimming, no case change.
QString ParseCall(const QString& call);

// A typed time in the shown form "HH:MM:SSZ": a final Z (either case) is dropped, every ":" is
// removed, four characters get "00" appended, and six characters are reshaped. A time written
// with colons is read part by part: only hours and minutes, or hours, minutes and seconds, of
// two characters each are reshaped ("12:3:4" never becomes 12:34:00). Anything else comes back
// exactly as passed. The characters themselves are not tested (Valid_Time does).
QString FormatTime(const QString& text);

// A stored date "YYYYMMDD" in the user's short-date form with a four-digit year. A text that is
// not a real date comes back unchanged.
QString ConvertLogDateToShortDate(const QString& storedDate);

// ---- Telling counted values apart --------------------------------------------------------------

// SPCs are counted with letter case ignored: "GERMANY" (a country as the roster holds it) and
// "Germany" (as typed) are one SPC in the score, the SPC details window and the ScorePost report
// alike. Two SPC texts are the same SPC exactly when their keys are equal.
QString SpcKey(const QString& spc);
// The key of an SPC held as UTF-8 bytes, as UTF-8 bytes: SpcKey(QString::fromUtf8(spc)) in
// UTF-8, made without decoding when the text is plain ASCII. Written into `key`, which must not
// hold the bytes of `spc`; returns it.
const std::string& SpcKeyUtf8(std::string_view spc, std::string& key);

// The name a band text is counted under: the band plan's name when the text names one of its
// bands, letter case ignored ("40m" counts as "40M"); any other text upper-cased.
QString CountedBandName(const QString& band);

// ---- Field checks ----------------------------------------------------------------------------

// A date that the date parser reads and that is not later than the corrected "now" plus one day
// (today and tomorrow pass, past dates pass).
bool Valid_Date(const QString& text);
// "HH:MM:SSZ" (nine characters, final "Z" or "z"): hour, minute and second each exactly two
// ASCII digits, hour 0-23, minute and second 0-59.
bool Valid_Time(const QString& text);
// One of the 14 band names, case ignored, not trimmed.
bool Valid_Band(const QString& text);
// Empty, or one whole number (TextForms::isNumeric).
bool Valid_TX_Pwr(const QString& text);
bool Valid_RX_Pwr(const QString& text);
// A Maidenhead locator of 1 to 4 pairs (letters A-R, digits, letters A-X, digits), or empty.
// When valid, `grid` is replaced by its stored form (first pair upper case, third lower case);
// when not, it is left as passed.
bool Valid_Grid(QString& grid);

// ---- Contact forms (entry and edit windows) --------------------------------------------------

// The contact fields and commit button of the entry window or the edit window, as the gatekeeper
// sees them. The windows implement it and hand themselves to OkayToLog.
class QsoForm {
 public:
  enum class Field { Call, Date, Time, TimeOff, Freq, Band, TxPwr, RxPwr, GridSquare };
  // The entry window's form checks its grid square and may make its commit button the default
  // button; the edit window's does neither.
  enum class Kind { Entry, Edit };

  virtual ~QsoForm() = default;
  virtual Kind kind() const = 0;
  virtual QString text(Field field) const = 0;
  virtual void setText(Field field, const QString& text) = 0;
  // Sets only the field's background colour (FieldGoodColour / FieldBadColour).
  virtual void setBackgroundColour(Field field, const QColor& colour) = 0;
  // The commit button: "Log It" in the entry window, "Save Changes" in the edit window.
  virtual void setCommitEnabled(bool enabled) = 0;
  // Whether the commit button is the window's default button (Return presses it). Only the
  // entry window's is ever set.
  virtual void setCommitDefault(bool isDefault) = 0;
};

// Background of a field that passed its check (the colour every text field starts with) and of
// one that failed.
inline const QColor FieldGoodColour{255, 255, 255};
inline const QColor FieldBadColour{255, 159, 159};

// The entry window's form, for the windows that read the contact being typed (the QSO timer):
// registered by the entry window as it opens; nullptr removes it. The form is not owned; the
// window removes itself when it closes.
void RegisterEntryForm(QsoForm* form);
// The entry window's form while that window is open, else nullptr.
QsoForm* EntryForm();

// What the frequency check found: whether it passed and the texts the frequency and band fields
// hold after it.
struct FreqCheck {
  bool ok = false;
  QString freq;
  QString band;
};

// Checks a frequency in MHz against the form's band text; touches no window.
// - Empty text: passes exactly when `bandText` is not empty; both texts stay as they are.
// - A frequency inside the band plan: the frequency as "##0.000000" with ".", and its band; passes.
// - Anything else: the frequency as passed and no band; fails.
FreqCheck Valid_Freq(const QString& freqText, const QString& bandText);

// The gatekeeper. Checks call, date, end time, start time, frequency, band, own power, grid
// square (entry form only) and other station's power of `form`. Paints every checked field good
// or bad, then enables the commit button exactly when all passed (the entry form's also becomes
// the default button when G_AutoLog_Option is on, and never is when anything failed). Returns
// whether all passed. The frequency, band and grid square are written back in the forms the
// checks found, each only when its text changes: the field the user is in keeps its text and its
// selection.
bool OkayToLog(QsoForm& form);

}  // namespace Globals
