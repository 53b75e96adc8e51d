#pragma once
// The frequency entry rule: how a frequency typed by the operator (the entry window's QSY field,
// the radio setup window's frequency field) becomes a whole number of hertz for
// Globals::SetRadioFreq.

#include <QString>
#include <QtGlobal>

namespace Globals {

// The message a caller shows when the rule rejects a text.
inline constexpr char kFrequencyEntryRejected[] =
    "Please Enter a Frequency between 0.500 MHz and 500 MHz";

struct FrequencyEntry {
  bool accepted = false;
  qint64 hertz = 0;
  // The accepted frequency in MHz as the field shows it back ("###.000000": six decimals,
  // nothing before the point below 1 MHz).
  QString shown;
};

// Reads `text` by the rule. The whole text must be numeric (TextForms::isNumeric; a text
// without "." may use "," as its decimal mark, as wherever a frequency is typed); its value v
// is taken exactly as the decimal number it spells, and the first range holding v wins, every
// bound inclusive: 0.5 to 500 is MHz, 500 to 500,000 is kHz, 500,000 to 500,000,000 is Hz.
// Digits below one hertz are cut, never rounded. Anything else, zero and negative numbers
// included, is rejected.
FrequencyEntry ReadFrequencyEntry(const QString& text);

}  // namespace Globals
