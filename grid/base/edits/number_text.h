// The text rules of the number edit, in the program's format profile ("." before decimals, ","
// between thousands): what typing keeps of a text, how the integer part is grouped, how a text
// reads as a number, the range and rounding every user value passes, the typing filter, and
// the texts a value shows focused and unfocused. Needs no window.
#pragma once

#include <QString>

#include <optional>

namespace velmora::grid::number_text {

inline constexpr QChar kDecimalSeparator = u'.';
inline constexpr QChar kThousandSeparator = u',';
inline constexpr QChar kCurrencySymbol = u'\uFFE5';  // the full-width yuan sign
inline constexpr int kCurrencyDecimals = 2;

// Keeps the first decimal separator, one sign before any digit, the first exponent mark and
// the digits; drops everything else.
QString Normalize(const QString& text);
// The text normalised (unless empty or "-") and, with grouping, its integer part regrouped.
QString Reformat(const QString& text, bool grouping);
// A normalised text as a number: "." alone reads as 0, "1E" as 1; nullopt for a text with no
// mantissa ("E5", "-") or a value out of range.
std::optional<double> ReadNumber(const QString& text);
// The same in the calculator's long double precision and range.
std::optional<long double> ReadLongNumber(const QString& text);
// The typing filter's parse: only separator, digits, signs and exponent marks; "+" and "-"
// read as 0.
std::optional<long double> TryParseNumber(const QString& text);
// The range (min = max: none; min > max: one-sided when either is 0) and the rounding to
// decimal places, halves to even.
double CheckValue(double value, double minValue, double maxValue, unsigned decimalPlaces);
// Whether a character typed over the selection is kept.
bool AcceptsChar(const QString& editText, int selStart, int selLength, QChar ch,
                 unsigned decimalPlaces, double minValue, double maxValue);
// The edit format: from the display format's positive section only "#", "0", "." and ","
// outside quotes; for currency without a display format ",#." and the currency decimals.
QString FocusedFormat(const QString& displayFormat, bool currency);
// The focused text of a value in an edit format (empty: general, 15 digits), grouped when the
// format groups.
QString FocusedText(double value, const QString& focusedFormat);
// The unfocused text: the display format, else the currency form, else the general form.
QString DisplayText(double value, const QString& displayFormat, bool currency);
// "'text' is not a valid floating point value"
QString NotAFloatMessage(const QString& text);

}  // namespace velmora::grid::number_text
