// FormatFloat: picks the section for the value's sign, rounds to the section's decimals and
// lays the digits into the section's placeholders.
#include "data/format_float.h"

#include "data/variant.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace velmora {

namespace {

// Splits at ";" outside quotes.
QStringList Sections(const QString& format) {
  QStringList sections;
  QString current;
  QChar quote;
  for (const QChar c : format) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u';') {
      sections << current;
      current.clear();
      continue;
    }
    current += c;
  }
  sections << current;
  return sections;
}

QString Group(const QString& digits) {
  QString out;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += u',';
    out += digits[i];
  }
  return out;
}

// `fixed` gives the magnitude with as many decimals as asked for, rounded.
QString FormatSection(const QString& section, const std::function<QString(int)>& fixed, bool minus) {
  // Measure the placeholders: digits before and after the point, and grouping.
  int minInt = 0, minFrac = 0, maxFrac = 0;
  bool grouping = false, seenPoint = false, seenDigit = false;
  QChar quote;
  for (const QChar c : section) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u'0' || c == u'#') {
      seenDigit = true;
      if (seenPoint) {
        ++maxFrac;
        if (c == u'0') minFrac = maxFrac;
      } else if (c == u'0') {
        ++minInt;
      }
    } else if (c == u'.' && !seenPoint) {
      seenPoint = true;
    } else if (c == u',' && !seenPoint && seenDigit) {
      grouping = true;
    }
  }
  if (!seenDigit && !seenPoint) {
    // A section without placeholders is literal text only.
    QString out;
    for (const QChar c : section)
      if (c != u'\'' && c != u'"') out += c;
    return out;
  }

  const QString digits = fixed(maxFrac);
  QString intPart = digits, fracPart;
  if (const qsizetype dot = digits.indexOf(u'.'); dot >= 0) {
    intPart = digits.left(dot);
    fracPart = digits.mid(dot + 1);
  }
  while (fracPart.size() > minFrac && fracPart.endsWith(u'0')) fracPart.chop(1);
  if (intPart == u"0" && minInt == 0) intPart.clear();
  while (intPart.size() < minInt) intPart.prepend(u'0');
  if (grouping) intPart = Group(intPart);
  bool allZero = true;
  for (const QChar c : intPart + fracPart) {
    if (c >= u'1' && c <= u'9') allZero = false;
  }
  QString number = intPart;
  if (!fracPart.isEmpty()) number += u'.' + fracPart;
  if (minus && !allZero) number.prepend(u'-');

  // Copy the literals; the number goes where the first placeholder stands.
  QString out;
  bool placed = false;
  quote = QChar();
  for (const QChar c : section) {
    if (!quote.isNull()) {
      if (c == quote) {
        quote = QChar();
      } else {
        out += c;
      }
      continue;
    }
    if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u'0' || c == u'#' || c == u'.' || c == u',') {
      if (!placed) {
        out += number;
        placed = true;
      }
    } else {
      out += c;
    }
  }
  return out;
}

// The section for the value's sign (the negative one without its minus), or the zero one.
QString FormatBySign(const QString& format, int sign, const std::function<QString(int)>& fixed) {
  const QStringList sections = Sections(format);
  if (sign < 0 && sections.size() > 1 && !sections[1].isEmpty()) return FormatSection(sections[1], fixed, false);
  if (sign == 0 && sections.size() > 2 && !sections[2].isEmpty()) return FormatSection(sections[2], fixed, false);
  return FormatSection(sections[0], fixed, sign < 0);
}

// The magnitude with the given decimals, rounded half away from zero from its 15 significant
// digits: a typed 2.675 is held as 2.67499999..., and rounding that binary value would show
// 2.67 where the user reads 2.68.
QString FixedFromSignificant(double magnitude, int decimals) {
  if (magnitude == 0) return QString::number(0.0, 'f', decimals);
  // "d.dddddddddddddde+XX": fifteen digits and where the point goes.
  const QString scientific = QString::number(magnitude, 'e', 14);
  const qsizetype e = scientific.indexOf(u'e');
  std::vector<int> digits;
  for (qsizetype i = 0; i < e; ++i)
    if (scientific[i].isDigit()) digits.push_back(scientific[i].digitValue());
  int intDigits = scientific.mid(e + 1).toInt() + 1;  // digits before the point; may be 0 or less
  const int keep = intDigits + decimals;               // digits that stay
  if (keep < 0) return QString::number(0.0, 'f', decimals);
  if (keep < int(digits.size())) {
    const bool up = digits[size_t(keep)] >= 5;
    digits.resize(size_t(keep));
    if (up) {
      int at = keep - 1;
      for (; at >= 0 && digits[size_t(at)] == 9; --at) digits[size_t(at)] = 0;
      if (at >= 0) {
        ++digits[size_t(at)];
      } else {
        digits.insert(digits.begin(), 1);
        ++intDigits;
      }
    }
  }
  const auto digitAt = [&](int i) { return QChar(u'0' + (i >= 0 && i < int(digits.size()) ? digits[size_t(i)] : 0)); };
  QString text;
  if (intDigits <= 0) text += u'0';
  for (int i = 0; i < intDigits; ++i) text += digitAt(i);
  if (decimals > 0) text += u'.';
  for (int j = 0; j < decimals; ++j) text += digitAt(intDigits + j);
  return text;
}

}  // namespace

QString FormatFloat(const QString& format, double value) {
  if (format.isEmpty() || std::isnan(value) || std::isinf(value)) return Variant(value).ToString();
  const double magnitude = std::fabs(value);
  return FormatBySign(format, value < 0 ? -1 : value == 0 ? 0 : 1,
                      [magnitude](int decimals) { return FixedFromSignificant(magnitude, decimals); });
}

QString FormatCurr(const QString& format, Currency value) {
  if (format.isEmpty()) return value.ToText();
  const Currency magnitude = Currency::FromRaw(value.Raw() < 0 ? -value.Raw() : value.Raw());
  return FormatBySign(format, value.Raw() < 0 ? -1 : value.Raw() == 0 ? 0 : 1, [magnitude](int decimals) {
    // The amount has four decimals: more are zeros, fewer are rounded half away from zero.
    QString text = magnitude.ToFixedText(std::min(decimals, 4));
    if (decimals > 4) text += QString(decimals - 4, u'0');
    return text;
  });
}

}  // namespace velmora
