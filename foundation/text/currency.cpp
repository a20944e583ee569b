// The money type's exact decimal reader, its text forms and its rounding to cents. Digits are
// gathered as an integer and scaled by powers of ten, so "0.125" is exactly half a cent above
// 0.12 and "99999999999999.99" keeps its last cent.
#include "foundation/text/currency.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Beyond this many significant digits an integer part no longer fits 128 bits; far beyond any
// amount in range, so more digits are out of range.
constexpr qsizetype kMaxDigits = 38;
// Exponents are gathered up to here; anything larger is out of range or rounds to 0 anyway.
constexpr qint64 kExponentCap = 100000;

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Rounds numerator / denominator (denominator > 0) to a whole number; halves go to the even
// neighbour, or away from zero when halfAway is set.
__int128 DivideRounded(__int128 numerator, __int128 denominator, bool halfAway) {
  const bool negative = numerator < 0;
  const __int128 n = negative ? -numerator : numerator;
  __int128 q = n / denominator;
  const __int128 twice = (n % denominator) * 2;
  if (twice > denominator || (twice == denominator && (halfAway || q % 2 != 0))) ++q;
  return negative ? -q : q;
}

}  // namespace

CurrencyParse Currency::Parse(QStringView text, Currency& value, const CurrencyTextRules& rules) {
  const QStringView t = text.trimmed();  // every Unicode white space, U+00A0 and U+3000 too
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';

  QString digits;  // significant digits, leading zeros dropped
  qint64 point = 0;  // digits of `digits` before the decimal point
  bool anyDigit = false;
  bool seenPoint = false;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (IsDigit(c)) {
      anyDigit = true;
      if (digits.isEmpty() && c == u'0') {
        if (seenPoint) --point;
        continue;
      }
      if (digits.size() > kMaxDigits && !seenPoint) return CurrencyParse::OutOfRange;
      digits += c;
      if (!seenPoint) ++point;
    } else if (c == u'.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return CurrencyParse::NotANumber;

  if (i < t.size() && rules.exponent && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    bool exponentNegative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) exponentNegative = t[i++] == u'-';
    if (i == t.size() || !IsDigit(t[i])) return CurrencyParse::NotANumber;
    qint64 exponent = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i)
      exponent = std::min(exponent * 10 + (t[i].unicode() - u'0'), kExponentCap);
    point += exponentNegative ? -exponent : exponent;
  }
  if (i != t.size()) return CurrencyParse::NotANumber;
  if (digits.isEmpty()) {
    value = Currency();
    return CurrencyParse::Ok;
  }

  // value = digits * 10^(point - digits.size()); in ten-thousandths the shift is 4 more.
  const qint64 shift = point + 4 - digits.size();
  __int128 raw = 0;
  if (shift >= 0) {
    if (digits.size() + shift > kMaxDigits) return CurrencyParse::OutOfRange;
    for (QChar c : digits) raw = raw * 10 + (c.unicode() - u'0');
    for (qint64 k = 0; k < shift; ++k) raw *= 10;
  } else {
    const qint64 keep = digits.size() + shift;  // digits left of the cut
    if (keep > kMaxDigits) return CurrencyParse::OutOfRange;
    for (qint64 k = 0; k < keep; ++k) raw = raw * 10 + (digits.at(k).unicode() - u'0');
    // Half to even from the first dropped digit and whether any later one is not zero; a cut
    // further left than the first digit drops a leading 0.
    const int first = keep >= 0 ? digits.at(keep).unicode() - u'0' : 0;
    bool restNonZero = keep < 0;
    for (qint64 k = std::max<qint64>(keep + 1, 0); k < digits.size() && !restNonZero; ++k)
      restNonZero = digits.at(k) != u'0';
    if (first > 5 || (first == 5 && (restNonZero || raw % 2 != 0))) ++raw;
  }
  if (raw > std::min(rules.maxRaw, kMaxRaw)) return CurrencyParse::OutOfRange;
  value = Currency(qint64(negative ? -raw : raw));
  return CurrencyParse::Ok;
}

bool Currency::FromText(QStringView text, Currency& value) {
  return Parse(text, value) == CurrencyParse::Ok;
}

Currency Currency::FromTextDef(QStringView text, Currency fallback) {
  Currency value;
  return FromText(text, value) ? value : fallback;
}

std::optional<Currency> Currency::FromPlainText(QStringView text) {
  Currency value;
  CurrencyTextRules rules;
  rules.exponent = false;
  if (Parse(text, value, rules) != CurrencyParse::Ok) return std::nullopt;
  return value;
}

std::optional<Currency> Currency::FromDouble(double number) {
  if (!std::isfinite(number)) return std::nullopt;
  const double scaled = std::nearbyint(number * double(kScale));  // ties to even
  // 2^63 is the first double beyond the range.
  if (!(std::fabs(scaled) < 9223372036854775808.0)) return std::nullopt;
  return Currency(qint64(scaled));
}

bool Currency::FromDouble(double number, Currency& value) {
  const std::optional<Currency> c = FromDouble(number);
  if (c) value = *c;
  return c.has_value();
}

QString Currency::ToText() const {
  if (raw_ == 0) return QStringLiteral("0");
  const bool negative = raw_ < 0;
  const quint64 magnitude = negative ? quint64(0) - quint64(raw_) : quint64(raw_);
  QString text = QString::number(magnitude / quint64(kScale));
  QString fraction = QStringLiteral("%1").arg(magnitude % quint64(kScale), 4, 10, QLatin1Char('0'));
  while (fraction.endsWith(u'0')) fraction.chop(1);
  if (!fraction.isEmpty()) text += u'.' + fraction;
  return negative ? u'-' + text : text;
}

QString Currency::ToFixedText(int decimals) const {
  decimals = std::clamp(decimals, 0, 4);
  qint64 unit = 1;
  for (int i = decimals; i < 4; ++i) unit *= 10;
  const __int128 rounded = DivideRounded(raw_, unit, true);
  const bool negative = rounded < 0;
  const quint64 magnitude = quint64(negative ? -rounded : rounded);
  qint64 scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  QString text = QString::number(magnitude / quint64(scale));
  if (decimals > 0)
    text += u'.' + QStringLiteral("%1").arg(magnitude % quint64(scale), decimals, 10, QLatin1Char('0'));
  return negative ? u'-' + text : text;
}

qint64 Currency::ToCents() const { return qint64(DivideRounded(raw_, kScale / 100, true)); }

Currency Currency::RoundedToCents() const {
  const std::optional<Currency> cents = CheckedCents(ToCents());
  return cents ? *cents : *this;
}

Currency Currency::DividedBy(qint64 divisor) const {
  if (divisor == 0) return *this;
  __int128 numerator = raw_;
  __int128 denominator = divisor;
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  return Currency(qint64(DivideRounded(numerator, denominator, false)));
}

QString CentsToPriceText(const QString& cents) {
  const Currency amount = Currency::FromTextDef(cents);
  if (amount.IsZero()) return QStringLiteral("0");
  return amount.DividedBy(100).ToText();
}

}  // namespace velmora
