#pragma once
// Number and date text forms used all over the program: the two ways numbers are read from text,
// the numeric test, the format masks, the shown time and the short date.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace TextForms {

// Lenient reading: the number the text begins with (leading blanks skipped, optional sign,
// digits, "." as the decimal point whatever the locale, optional exponent); 0 when the text does
// not begin with a number.
double leadingNumber(const QString& text);
// The same, truncated toward zero to a whole number (0 when out of range).
qint64 leadingInteger(const QString& text);

// Locale-aware reading of a typed decimal number: the whole text (blanks around it ignored) in
// the user's locale, or with "." or "," as the decimal mark; 0 when it holds no number.
double localeNumber(const QString& text, bool* ok = nullptr);

// True when the whole text (blanks around it ignored) is one decimal number: optional sign,
// digits with at most one decimal mark ("." or the locale's), optional exponent.
bool isNumeric(const QString& text);

// Truncates a double toward zero into a whole number; 0 for NaN and values out of range.
qint64 truncateToInteger(double value);

// A typed number with "." as its decimal mark: a text without "." may use "," instead ("5,5"
// gives "5.5"; its first "," is taken as the mark). Frequencies and powers as the operator
// types them.
QString typedDecimalPoint(const QString& text);

// The number a typed text begins with, like leadingNumber, read after typedDecimalPoint.
double leadingTypedNumber(const QString& text);

// A number written back without a format: a whole value as its digits ("100", not "100.0"), a
// fraction in its shortest form without trailing zeros ("2.5", "0.5"), "." as the decimal mark.
// Values too large or too small to write out in full use an exponent. The stored form of a power.
QString formatPlainNumber(double value);

// "##0.000000": a frequency in MHz, six decimals, "." always (stored and shown frequencies).
QString formatFreq(double mhz);
// "##,###": grouped by thousands in the user's locale; 0 is the empty text.
QString formatCount(qint64 value);
// "0000...": at least `digits` digits with leading zeros ("00000", "0000000").
QString formatZeroPadded(qint64 value, int digits);
// "+0.0": one decimal, always signed, "." as the decimal mark.
QString formatSignedOneDecimal(double value);

// The shown time "HH:MM:SSZ".
QString formatShownTime(const QTime& time);

// The user's date form with abbreviated day and month names ("Wed, Dec 16, 2026").
QString formatAbbreviatedDate(const QDate& date);
// The user's long time form (hours, minutes and seconds) without a time-zone name ("1:05:09 PM"):
// the program shows wall-clock times of several offsets, and a zone name would be wrong on most.
QString formatLongTime(const QTime& time);

// The user's short-date format with a four-digit year ("M/d/yyyy" in the United States).
QString shortDateFormat();
QString formatShortDate(const QDate& date);
// Reads a typed date: the short form (two-digit years read as 20xx), the long forms, ISO
// "yyyy-MM-dd" and the stored "yyyyMMdd". An invalid QDate when nothing reads.
QDate parseUserDate(const QString& text);

}  // namespace TextForms
