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
  // The largest magnitude; the range is symmetric, as the text reader's.
  static constexpr qint64 kMaxRaw = std::numeric_limits<qint64>::max();

  static constexpr Currency FromRaw(qint64 raw) { return Currency(raw); }
  // Checked: nothing when the amount leaves the range. Amounts made from outside text (a page's
  // price times its discount) go through these, so an absurd one is refused, never wrapped.
  static constexpr std::optional<Currency> CheckedWhole(qint64 units) { return Checked(__int128(units) * kScale); }
  static constexpr std::optional<Currency> CheckedCents(__int128 cents);
  static constexpr std::optional<Currency> CheckedSum(Currency a, Currency b) {
    return Checked(__int128(a.raw_) + b.raw_);
  }
  static constexpr std::optional<Currency> CheckedDifference(Currency a, Currency b) {
    return Checked(__int128(a.raw_) - b.raw_);
  }
  std::optional<Currency> CheckedTimes(qint64 factor) const { return Checked(__int128(raw_) * factor); }
  // Known amounts (defaults, counts) and running totals: beyond the range they stop at its
  // nearest end.
  static constexpr Currency FromWhole(qint64 units) { return Saturated(__int128(units) * kScale); }
  static constexpr Currency FromCents(qint64 cents) { return Saturated(__int128(cents) * (kScale / 100)); }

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
  friend constexpr Currency operator+(Currency a, Currency b) { return Saturated(__int128(a.raw_) + b.raw_); }
  friend constexpr Currency operator-(Currency a, Currency b) { return Saturated(__int128(a.raw_) - b.raw_); }

 private:
  constexpr explicit Currency(qint64 raw) : raw_(raw) {}
  static constexpr std::optional<Currency> Checked(__int128 raw) {
    if (raw > kMaxRaw || raw < -kMaxRaw) return std::nullopt;
    return Currency(qint64(raw));
  }
  static constexpr Currency Saturated(__int128 raw) {
    return Currency(qint64(raw > kMaxRaw ? kMaxRaw : raw < -kMaxRaw ? -kMaxRaw : raw));
  }
  qint64 raw_ = 0;
};

constexpr std::optional<Currency> Currency::CheckedCents(__int128 cents) {
  // A cent count past this would overflow the product itself.
  constexpr __int128 kMaxCents = kMaxRaw / (kScale / 100) + 1;
  if (cents > kMaxCents || cents < -kMaxCents) return std::nullopt;
  return Checked(cents * (kScale / 100));
}

// An amount in cents as a money text: "12345" -> "123.45", "100" -> "1", "0" or no number ->
// "0".
QString CentsToPriceText(const QString& cents);

}  // namespace velmora
