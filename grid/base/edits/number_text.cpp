// The number edit's text rules.
#include "grid/base/edits/number_text.h"

#include "data/format_float.h"
#include "data/variant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace velmora::grid::number_text {
namespace {

bool IsDigit(QChar ch) { return ch >= u'0' && ch <= u'9'; }
bool IsExponentMark(QChar ch) { return ch == u'E' || ch == u'e'; }

long double PowerOfTen(unsigned exponent) {
  long double p = 1;
  for (unsigned i = 0; i < exponent; ++i) p *= 10;
  return p;
}

QString Grouped(const QString& digits) {
  QString out;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += kThousandSeparator;
    out += digits[i];
  }
  return out;
}

}  // namespace

QString Normalize(const QString& text) {
  QString out;
  bool separator = false;
  bool sign = false;
  bool digit = false;
  bool exponent = false;
  for (const QChar ch : text) {
    if (ch == kDecimalSeparator) {
      if (!separator) out += ch;
      separator = true;
    } else if (ch == u'+' || ch == u'-') {
      if (!sign && !digit) out += ch;
      sign = true;
    } else if (IsExponentMark(ch)) {
      if (!exponent) out += ch;
      exponent = true;
    } else if (IsDigit(ch)) {
      out += ch;
      digit = true;
    }
  }
  return out;
}

QString Reformat(const QString& text, bool grouping) {
  if (text.isEmpty() || text == u"-") return text;
  const QString n = Normalize(text);
  if (!grouping) return n;
  qsizetype start = 0;
  if (!n.isEmpty() && (n[0] == u'+' || n[0] == u'-')) start = 1;
  qsizetype end = start;
  while (end < n.size() && n[end] != kDecimalSeparator && !IsExponentMark(n[end])) ++end;
  return n.left(start) + Grouped(n.mid(start, end - start)) + n.mid(end);
}

namespace {

// A number text in the C form from_chars reads; nullopt when it is none.
std::optional<QByteArray> CanonicalNumber(const QString& text) {
  qsizetype i = 0;
  QString sign;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) sign = text[i++];
  QString whole, fraction, exponent;
  bool separator = false;
  while (i < text.size() && (IsDigit(text[i]) || (text[i] == kDecimalSeparator && !separator))) {
    if (text[i] == kDecimalSeparator) separator = true;
    else (separator ? fraction : whole) += text[i];
    ++i;
  }
  if (whole.isEmpty() && fraction.isEmpty() && !separator) return std::nullopt;
  if (i < text.size() && IsExponentMark(text[i])) {
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) exponent += text[i++];
    while (i < text.size() && IsDigit(text[i])) exponent += text[i++];
    if (exponent == u"+" || exponent == u"-") exponent.clear();
  }
  if (i != text.size()) return std::nullopt;
  QString c = sign + (whole.isEmpty() ? QStringLiteral("0") : whole) + u'.' +
              (fraction.isEmpty() ? QStringLiteral("0") : fraction);
  if (!exponent.isEmpty()) c += u'e' + exponent;
  return c.toLatin1();
}

// A canonical number text read whole; the error as from_chars gives it ("+" is no start it
// takes). Not strtod: it reads by the user's locale, which the program takes on at start, and a
// desktop with a decimal comma would read "1.5" as 1.
template <typename T>
std::errc ReadCanonical(const QByteArray& c, T& value) {
  const char* begin = c.constData() + (c.startsWith('+') ? 1 : 0);
  const char* last = c.constData() + c.size();
  const auto [end, error] = std::from_chars(begin, last, value);
  if (error == std::errc() && end != last) return std::errc::invalid_argument;
  return error;
}

}  // namespace

std::optional<double> ReadNumber(const QString& text) {
  const auto c = CanonicalNumber(text);
  if (!c) return std::nullopt;
  double value = 0;
  const std::errc error = ReadCanonical(*c, value);
  if (error == std::errc::result_out_of_range) {
    // Past a double's range: too large is no number, too small comes out as nearly zero.
    const auto wide = ReadLongNumber(text);
    if (!wide) return std::nullopt;
    value = static_cast<double>(*wide);
  } else if (error != std::errc()) {
    return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long double> ReadLongNumber(const QString& text) {
  const auto c = CanonicalNumber(text);
  if (!c) return std::nullopt;
  long double value = 0;
  if (ReadCanonical(*c, value) != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long double> TryParseNumber(const QString& text) {
  for (const QChar ch : text) {
    if (ch != kDecimalSeparator && !IsDigit(ch) && ch != u'+' && ch != u'-' && !IsExponentMark(ch)) return std::nullopt;
  }
  if (text == u"+" || text == u"-") return 0.0L;
  const auto value = ReadNumber(text.left(127));
  if (!value) return std::nullopt;
  return static_cast<long double>(*value);
}

double CheckValue(double value, double minValue, double maxValue, unsigned decimalPlaces) {
  long double x = value;
  if (minValue < maxValue) {
    if (x < minValue) x = minValue;
    if (x > maxValue) x = maxValue;
  } else if (minValue > maxValue) {
    if (maxValue == 0) {
      if (x < minValue) x = minValue;
    } else if (minValue == 0) {
      if (x > maxValue) x = maxValue;
    }
  }
  // The default rounding mode rounds halves to the even neighbour, in 80-bit precision.
  if (decimalPlaces == 0) {
    x = std::nearbyint(x);
  } else if (decimalPlaces <= 37) {
    const long double scale = PowerOfTen(decimalPlaces);
    x = std::nearbyint(x * scale) / scale;
  }
  return double(x);
}

bool AcceptsChar(const QString& editText, int selStart, int selLength, QChar ch,
                 unsigned decimalPlaces, double minValue, double maxValue) {
  if (ch.unicode() < 32) return true;
  if (selLength == 0 && IsDigit(ch)) {
    // 17 significant digits at most, the decimal places counted as taken: with 17 or more of
    // them a digit goes in only over a selection.
    const int limit = 17 - int(std::min(decimalPlaces, 17u));
    int digits = 0;
    for (const QChar c : editText) {
      if (c == kDecimalSeparator) break;
      if (IsDigit(c)) ++digits;
    }
    if (digits >= limit) return false;
  }
  if (ch == kDecimalSeparator && decimalPlaces == 0) return false;
  QString candidate = editText;
  candidate.replace(selStart, selLength, ch);
  candidate = Normalize(candidate);
  if (const qsizetype point = candidate.indexOf(kDecimalSeparator); point >= 0) {
    qsizetype end = point + 1;
    while (end < candidate.size() && !IsExponentMark(candidate[end])) ++end;
    if (end - point - 1 > qsizetype(decimalPlaces)) return false;
  }
  // A character the number drops (a letter, a second separator, a sign after a digit) would only
  // delete the selection under it, or empty the edit so that its value falls back to the default.
  QString rest = editText;
  rest.remove(selStart, selLength);
  if (candidate == Normalize(rest)) return false;
  const auto value = TryParseNumber(candidate);
  if (!value) return false;
  return !(minValue >= 0 && maxValue > 0 && *value < 0);
}

QString FocusedFormat(const QString& displayFormat, bool currency) {
  if (displayFormat.isEmpty()) {
    return currency ? QStringLiteral(",#.") + QString(kCurrencyDecimals, u'0') : QString();
  }
  QString out;
  QChar quote;
  for (const QChar ch : displayFormat) {
    if (!quote.isNull()) {
      if (ch == quote) quote = QChar();
      continue;
    }
    if (ch == u';') break;
    if (ch == u'\'' || ch == u'"') quote = ch;
    else if (ch == u'#' || ch == u'0' || ch == u'.' || ch == u',') out += ch;
  }
  return out;
}

QString FocusedText(double value, const QString& focusedFormat) {
  if (focusedFormat.isEmpty()) return Variant(value).ToString();
  // Grouping is the reformat's: the format goes without its separators.
  QString format = focusedFormat;
  format.remove(kThousandSeparator);
  return Reformat(FormatFloat(format, value), focusedFormat.contains(kThousandSeparator));
}

QString DisplayText(double value, const QString& displayFormat, bool currency) {
  if (!displayFormat.isEmpty()) return FormatFloat(displayFormat, value);
  if (currency) {
    const double rounded = std::nearbyint(value * 10000.0) / 10000.0;
    const QString amount = FormatFloat(QStringLiteral("#,##0.00"), std::fabs(rounded));
    return (rounded < 0 ? QStringLiteral("-") : QString()) + kCurrencySymbol + amount;
  }
  return Variant(value).ToString();
}

QString NotAFloatMessage(const QString& text) {
  return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

}  // namespace velmora::grid::number_text
