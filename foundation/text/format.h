// The one number and date format profile of the program: "." before decimals, "-" between year,
// month and day, ":" between hour, minutes and seconds (money is in currency.h). Nothing here
// reads the process locale, so packages and logs read the same on every machine.
#pragma once

#include <QDateTime>
#include <QString>

namespace velmora {


namespace format_profile {
inline constexpr char16_t kDecimalSeparator = u'.';
inline constexpr char16_t kDateSeparator = u'-';
inline constexpr char16_t kTimeSeparator = u':';
}  // namespace format_profile

// Shortest general form with 15 significant digits: 8 -> "8", 0.5 -> "0.5", 1e20 -> "1E20",
// 1e-5 -> "1E-5"; "NAN", "INF", "-INF" for the values that are not finite.
QString FloatToText(double value);
// Fixed decimals: FormatFixed(1.5, 2) -> "1.50".
QString FormatFixed(double value, int decimals);
// "." decimals, optional sign and exponent, blanks around ignored; false for anything else,
// infinities and NaN included.
bool TextToFloat(const QString& text, double& value);

// "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd" and "hh:mm:ss" of the profile.
QString DateTimeText(const QDateTime& value);
QString DateText(const QDate& value);
QString TimeText(const QTime& value);

// Formats with the date-time pattern letters the program's formats are written in: y (yy,
// yyyy), m/mm (the month, or minutes right after an hour), d/dd, h/hh, n/nn (minutes), s/ss,
// z/zzz, letters in either case; ":" and "/" give the profile's time and date separators, text
// in single or double quotes is literal, every other character stands for itself.
QString FormatDateTimePattern(const QString& format, const QDateTime& value);

// The date-time in text in the profile's form: year-month-day (two numbers: month-day of the
// current year), optional hour:minutes[:seconds[.milliseconds]] with an optional AM/PM, or the
// time alone (on 1899-12-30, day 0 of the program's calendar). False when it is not one.
bool ParseDateTimeText(const QString& text, QDateTime& value);
// A year written with one or two digits: the one among the hundred years from fifty before the
// current year on (the locale's two-digit-year window).
int WindowedShortYear(int year, int currentYear);

// Value formatted by Format with the time separator written in Format kept in the result.
QString FormatDateTimeKeepSep(const QString& format, const QDateTime& value);
// Text whose date and time separators are foreign made to use the profile's "-" and ":".
QString NormalizeDateTimeText(const QString& text);
// NormalizeDateTimeText, then ParseDateTimeText; fallback when that fails.
QDateTime ParseDateTimeDef(const QString& text, const QDateTime& fallback);

// "1.50KB", "2.00MB", "1.00GB" or "1023Byte(s) " (with the trailing blank).
QString FormatFileSize(qint64 bytes);

}  // namespace velmora
