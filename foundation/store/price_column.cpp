// Exact decimal reading of price texts and the cent rule of the price columns. The text is
// never passed through a binary float before it is rounded, so "0.125" gives 13 cents.
#include "foundation/store/price_column.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr qint64 kMaxCents = 99999999999999;  // DECIMAL(14,2)

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); }
}  // namespace

PriceParse ParsePriceText(const QString& text, qint64& cents) {
  qsizetype i = 0, end = text.size();
  while (i < end && IsBlank(text[i])) ++i;
  while (end > i && IsBlank(text[end - 1])) --end;
  bool negative = false;
  if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) negative = text[i++] == QLatin1Char('-');
  QString digits;  // mantissa digits without the point
  int intDigits = 0;
  bool seenPoint = false;
  for (; i < end; ++i) {
    const QChar c = text[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      digits += c;
      if (!seenPoint) ++intDigits;
    } else if (c == QLatin1Char('.') && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (digits.isEmpty()) return PriceParse::NotANumber;
  int exponent = 0;
  if (i < end && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
    ++i;
    bool expNegative = false;
    if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) expNegative = text[i++] == QLatin1Char('-');
    if (i >= end) return PriceParse::NotANumber;
    for (; i < end && text[i].isDigit() && text[i].unicode() < 128; ++i)
      exponent = std::min(exponent * 10 + (text[i].unicode() - '0'), 10000);
    if (expNegative) exponent = -exponent;
  }
  if (i != end) return PriceParse::NotANumber;

  // Drop leading zeros so the digit count measures the magnitude.
  qsizetype lead = 0;
  while (lead < digits.size() - 1 && digits[lead] == QLatin1Char('0') && lead < intDigits) ++lead;
  digits = digits.mid(lead);
  intDigits -= int(lead);
  // value = digits * 10^(pointPos - len); scaled to four decimals first (the currency value).
  const int pointPos = intDigits + exponent;
  const int shift = pointPos - int(digits.size()) + 4;
  const bool allZero = digits.count(QLatin1Char('0')) == digits.size();
  if (allZero) {
    cents = 0;
    return PriceParse::Ok;
  }
  // Far beyond DECIMAL(14,2) once scaled to four decimals; stops the loops before overflow.
  constexpr qint64 kScaledLimit = 100000000000000000;
  qint64 scaled = 0;
  const int keep = int(digits.size()) + std::min(shift, 0);  // digits that stay left of the cut
  for (int k = 0; k < keep; ++k) {
    scaled = scaled * 10 + (digits[k].unicode() - '0');
    if (scaled > kScaledLimit) return PriceParse::OutOfRange;
  }
  for (int k = 0; k < shift; ++k) {
    scaled *= 10;
    if (scaled > kScaledLimit) return PriceParse::OutOfRange;
  }
  if (keep >= 0 && keep < digits.size() && digits[keep].unicode() >= '5') ++scaled;
  qint64 whole = scaled / 100;
  if (scaled % 100 >= 50) ++whole;
  if (whole > kMaxCents) return PriceParse::OutOfRange;
  cents = negative ? -whole : whole;
  return PriceParse::Ok;
}

double PriceColumnValue(qint64 cents) { return double(cents) / 100.0; }

qint64 PriceCentsFromColumn(double value) { return std::llround(value * 100.0); }

QString PriceCentsText(qint64 cents) {
  const qint64 whole = std::llabs(cents) / 100;
  const int fraction = int(std::llabs(cents) % 100);
  QString text = cents < 0 ? QStringLiteral("-") : QString();
  text += QString::number(whole);
  if (fraction != 0) {
    text += QLatin1Char('.') + QString::number(fraction / 10);
    if (fraction % 10 != 0) text += QString::number(fraction % 10);
  }
  return text;
}
