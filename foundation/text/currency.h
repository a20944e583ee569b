// Money as the program keeps it everywhere: a signed 64-bit count of ten-thousandths, read from
// text by one exact decimal reader and turned into whole cents by one rule. Settings, the item
// database, Variant, the item steps and the grids all go through this type.
#pragma once

#include <QString>
#include <QStringView>

#include <limits>
#include <optional>

namespace velmora {

enum class CurrencyParse : quint8 { Ok, NotANumber, OutOfRange };

// What a caller lets the reader accept beyond plain decimals. Blanks and digit grouping are not
// options: white space around the number (the no-break and ideographic spaces of page text
// included) is skipped on every path, and a grouping comma makes the text no number on every
// path, because the program's number format has none.
struct CurrencyTextRules {
  // "1e3", "25E-1": a power of ten after the digits, as floating-point text writes it.
  bool exponent = true;
  // The largest magnitude, in ten-thousandths, that is in range after rounding.
  qint64 maxRaw = std::numeric_limits<qint64>::max();
};

class Currency {
 public:
  static constexpr qint64 kScale = 10000;

  constexpr Currency() = default;
  static constexpr Currency FromRaw(qint64 raw) { return Currency(raw); }
  static constexpr Currency FromWhole(qint64 units) { return Currency(units * kScale); }
  // Cents within +-92,233,720,368,547,758.
  static constexpr Currency FromCents(qint64 cents) { return Currency(cents * (kScale / 100)); }

  // The one text reader: optional sign, ASCII digits with at most one ".", optional exponent,
  // white space around; the fifth decimal and beyond round half to even. Exact: the text never
  // passes through a binary float.
  static CurrencyParse Parse(QStringView text, Currency& value, const CurrencyTextRules& rules = {});
  // Parse with the default rules; false for no number and out of range alike.
  static bool FromText(QStringView text, Currency& value);
  static Currency FromTextDef(QStringView text, Currency fallback);
  static Currency FromTextDef(QStringView text) { return FromTextDef(text, Currency()); }
  // Decimals as written, without exponent: how a stored money text and a number typed in a
  // filter are read.
  static std::optional<Currency> FromPlainText(QStringView text);
  // Rounded to the nearest ten-thousandth, ties to even; nothing for NaN, infinities and
  // amounts that do not fit.
  static std::optional<Currency> FromDouble(double number);
  static bool FromDouble(double number, Currency& value);

  constexpr qint64 Raw() const { return raw_; }
  constexpr bool IsZero() const { return raw_ == 0; }
  double ToDouble() const { return double(raw_) / double(kScale); }
  // Shortest form without trailing zeros: "123.45", "1", "-0.0005", "0".
  QString ToText() const;
  // Exactly decimals (0 to 4) digits after the ".", rounded half away from zero.
  QString ToFixedText(int decimals) const;
  // Whole cents, rounded half away from zero: the cent rule of the item database.
  qint64 ToCents() const;
  // The same amount as whole cents; unchanged when that does not fit.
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

}  // namespace velmora
