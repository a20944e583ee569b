// The cent rule of the price columns on top of the money reader: the text is never passed
// through a binary float before it is rounded, so "0.125" gives 13 cents.
#include "foundation/store/price_column.h"

#include <cmath>

namespace velmora {

namespace {
constexpr qint64 kMaxCents = 99999999999999;  // DECIMAL(14,2)
// The largest amount that still rounds to kMaxCents.
constexpr qint64 kMaxPriceRaw = Currency::FromCents(kMaxCents).Raw() + Currency::kScale / 200 - 1;
}  // namespace

PriceParse ParsePriceText(const QString& text, qint64& cents) {
  CurrencyTextRules rules;
  rules.maxRaw = kMaxPriceRaw;
  Currency amount;
  const PriceParse parse = Currency::Parse(text, amount, rules);
  if (parse == PriceParse::Ok) cents = amount.ToCents();
  return parse;
}

double PriceColumnValue(qint64 cents) { return double(cents) / 100.0; }

qint64 PriceCentsFromColumn(double value) {
  // A value past what a price text can show (written by another program, or infinity) keeps its
  // sign at the largest amount; converting it unchecked would wrap to the most negative one.
  constexpr qint64 kLargestCents = Currency::kMaxRaw / (Currency::kScale / 100);
  const double cents = value * 100.0;
  if (std::isnan(cents)) return 0;
  if (cents >= double(kLargestCents)) return kLargestCents;
  if (cents <= -double(kLargestCents)) return -kLargestCents;
  return std::llround(cents);
}

QString PriceCentsText(qint64 cents) { return Currency::FromCents(cents).ToText(); }

}  // namespace velmora
