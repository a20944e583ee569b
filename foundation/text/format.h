// The one number and date format profile of the program: "." before decimals, "-" between year,
// month and day, ":" between hour, minutes and seconds; money as a fixed-point Currency. Nothing
// here reads the process locale, so packages and logs read the same on every machine.
#pragma once

#include <QDateTime>
#include <QString>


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

// Value formatted by Format with the time separator written in Format kept in the result.
QString FormatDateTimeKeepSep(const QString& format, const QDateTime& value);
// Text whose date and time separators are foreign made to use the profile's "-" and ":".
QString NormalizeDateTimeText(const QString& text);
// NormalizeDateTimeText, then ParseDateTimeText; fallback when that fails.
QDateTime ParseDateTimeDef(const QString& text, const QDateTime& fallback);

// "1.50KB", "2.00MB", "1.00GB" or "1023Byte(s) " (with the trailing blank).
QString FormatFileSize(qint64 bytes);

// Money: a signed 64-bit count of ten-thousandths. Conversions from text or floating point
// round half to even at the fourth decimal; price edits round half away from zero to cents.
class Currency {
 public:
  static constexpr qint64 kScale = 10000;

  constexpr Currency() = default;
  static constexpr Currency FromRaw(qint64 raw) { return Currency(raw); }
  static constexpr Currency FromUnits(qint64 units) { return Currency(units * kScale); }
  // "." decimals, optional sign and exponent, blanks around ignored. False when the text is no
  // number or the amount does not fit.
  static bool FromText(const QString& text, Currency& value);
  static Currency FromTextDef(const QString& text, Currency fallback);
  static Currency FromTextDef(const QString& text) { return FromTextDef(text, Currency()); }
  // False for NaN, infinities and amounts that do not fit.
  static bool FromDouble(double number, Currency& value);

  constexpr qint64 Raw() const { return raw_; }
  constexpr bool IsZero() const { return raw_ == 0; }
  double ToDouble() const { return double(raw_) / double(kScale); }
  // Shortest form without trailing zeros: "123.45", "1", "-0.5", "0".
  QString ToText() const;
  // Exactly decimals (0 to 4) digits after the ".", rounded half away from zero.
  QString ToFixedText(int decimals) const;
  // Rounded half away from zero to whole cents (the rule of every edited price).
  Currency RoundedToCents() const;
  // Divided by a whole number, rounded half to even at the fourth decimal; a divisor of 0
  // leaves the amount unchanged.
  Currency DividedBy(qint64 divisor) const;

  friend constexpr bool operator==(Currency a, Currency b) { return a.raw_ == b.raw_; }
  friend constexpr auto operator<=>(Currency a, Currency b) { return a.raw_ <=> b.raw_; }
  friend constexpr Currency operator+(Currency a, Currency b) { return Currency(a.raw_ + b.raw_); }
  friend constexpr Currency operator-(Currency a, Currency b) { return Currency(a.raw_ - b.raw_); }

 private:
  constexpr explicit Currency(qint64 raw) : raw_(raw) {}
  qint64 raw_ = 0;
};

// An amount in cents as a money text: "12345" -> "123.45", "100" -> "1", "0" or no number ->
// "0".
QString CentsToPriceText(const QString& cents);
