// The number and date format profile and the Currency type. Formatting and parsing are written
// out here instead of going through QLocale, so the output never follows the user's locale.
#include "foundation/text/format.h"

#include "foundation/text/regex.h"

#include <cmath>
#include <limits>

namespace {

constexpr qint64 kMaxRaw = std::numeric_limits<qint64>::max();

// Delphi-style pattern letters are matched without case.
QChar Upper(QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c; }

QString Padded(int value, int width) {
  return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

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

// First character of the first match of pattern's group 1 in text; empty when none.
QString FirstGroup(const QString& text, const QString& pattern) {
  const Regex re(pattern);
  RegexMatch match;
  if (!re.Find(text, 0, match)) return {};
  return match.Text(text, 1);
}

QString Reversed(const QString& s) {
  QString r;
  r.reserve(s.size());
  for (qsizetype i = s.size() - 1; i >= 0; --i) r.append(s.at(i));
  return r;
}

}  // namespace

QString FloatToText(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  QString s = QString::number(value, 'g', 15);
  const qsizetype e = s.indexOf(u'e');
  if (e < 0) return s;
  // "1e+20" -> "1E20", "1e-05" -> "1E-5"
  QString exponent = s.mid(e + 1);
  QString sign;
  if (exponent.startsWith(u'-')) sign = QStringLiteral("-");
  if (exponent.startsWith(u'-') || exponent.startsWith(u'+')) exponent.remove(0, 1);
  while (exponent.size() > 1 && exponent.startsWith(u'0')) exponent.remove(0, 1);
  return s.left(e) + u'E' + sign + exponent;
}

QString FormatFixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

bool TextToFloat(const QString& text, double& value) {
  static const Regex kNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  const QString t = text.trimmed();
  if (!kNumber.Matches(t)) return false;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

QString DateText(const QDate& value) {
  return Padded(value.year(), 4) + format_profile::kDateSeparator + Padded(value.month(), 2) +
         format_profile::kDateSeparator + Padded(value.day(), 2);
}

QString TimeText(const QTime& value) {
  return Padded(value.hour(), 2) + format_profile::kTimeSeparator + Padded(value.minute(), 2) +
         format_profile::kTimeSeparator + Padded(value.second(), 2);
}

QString DateTimeText(const QDateTime& value) {
  return DateText(value.date()) + u' ' + TimeText(value.time());
}

QString FormatDateTimePattern(const QString& format, const QDateTime& value) {
  const QDate date = value.date();
  const QTime time = value.time();
  QString out;
  QChar lastSpecifier;
  qsizetype i = 0;
  while (i < format.size()) {
    const QChar c = format.at(i);
    if (c == u'\'' || c == u'"') {
      const qsizetype close = format.indexOf(c, i + 1);
      const qsizetype end = close < 0 ? format.size() : close;
      out += format.mid(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    const QChar u = Upper(c);
    qsizetype count = 1;
    while (i + count < format.size() && Upper(format.at(i + count)) == u) ++count;
    switch (u.unicode()) {
      case u'Y':
        out += count <= 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4);
        break;
      case u'M':
        if (lastSpecifier == u'H') out += count >= 2 ? Padded(time.minute(), 2) : QString::number(time.minute());
        else out += count >= 2 ? Padded(date.month(), 2) : QString::number(date.month());
        break;
      case u'D': out += count >= 2 ? Padded(date.day(), 2) : QString::number(date.day()); break;
      case u'H': out += count >= 2 ? Padded(time.hour(), 2) : QString::number(time.hour()); break;
      case u'N': out += count >= 2 ? Padded(time.minute(), 2) : QString::number(time.minute()); break;
      case u'S': out += count >= 2 ? Padded(time.second(), 2) : QString::number(time.second()); break;
      case u'Z': out += count >= 3 ? Padded(time.msec(), 3) : QString::number(time.msec()); break;
      case u':': out += QString(count, QChar(format_profile::kTimeSeparator)); break;
      case u'/': out += QString(count, QChar(format_profile::kDateSeparator)); break;
      default: out += format.mid(i, count); break;
    }
    if (QStringLiteral("YMDHNSZ").contains(u)) lastSpecifier = u;
    i += count;
  }
  return out;
}

bool ParseDateTimeText(const QString& text, QDateTime& value) {
  static const Regex kDateTime(QStringLiteral(
      "^\\s*(?:(\\d{1,4})-(\\d{1,2})(?:-(\\d{1,4}))?)?\\s*"
      "(?:(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,3}))?)?\\s*([AaPp][Mm]?)?)?\\s*$"));
  RegexMatch m;
  if (!kDateTime.Find(text, 0, m)) return false;
  const bool hasDate = m.Has(1);
  const bool hasTime = m.Has(4);
  if (!hasDate && !hasTime) return false;
  auto number = [&](int group) { return m.Text(text, group).toInt(); };

  QDate date(1899, 12, 30);
  if (hasDate) {
    int year, month, day;
    if (m.Has(3)) {
      year = number(1);
      month = number(2);
      day = number(3);
      if (m.Length(1) <= 2) year += year < 50 ? 2000 : 1900;
    } else {
      year = QDate::currentDate().year();
      month = number(1);
      day = number(2);
    }
    date = QDate(year, month, day);
    if (!date.isValid() || year < 1) return false;
  }
  QTime time(0, 0);
  if (hasTime) {
    int hour = number(4);
    if (m.Has(8)) {
      if (hour < 1 || hour > 12) return false;
      const bool pm = Upper(m.Text(text, 8).at(0)) == u'P';
      hour = hour % 12 + (pm ? 12 : 0);
    }
    QString millis = m.Text(text, 7);
    while (!millis.isEmpty() && millis.size() < 3) millis += u'0';
    time = QTime(hour, number(5), m.Has(6) ? number(6) : 0, millis.isEmpty() ? 0 : millis.toInt());
    if (!time.isValid()) return false;
  }
  value = QDateTime(date, time);
  return value.isValid();
}

QString FormatDateTimeKeepSep(const QString& format, const QDateTime& value) {
  QString text = FormatDateTimePattern(format, value);
  QString separator = FirstGroup(format, QStringLiteral("h{1,2}([^hms]{1})"));
  if (separator.isEmpty()) separator = FirstGroup(Reversed(format), QStringLiteral("s{1,2}([^hms]{1})"));
  if (!separator.isEmpty() && !text.contains(separator))
    text.replace(QChar(format_profile::kTimeSeparator), separator);
  return text;
}

QString NormalizeDateTimeText(const QString& text) {
  QString s = text;
  const QChar dateSep(format_profile::kDateSeparator);
  const QChar timeSep(format_profile::kTimeSeparator);
  if (!s.isEmpty() && !s.contains(dateSep)) {
    const QString foreign = FirstGroup(s, QStringLiteral("\\d+(.{1})"));
    if (!foreign.isEmpty()) s.replace(foreign, dateSep);
  }
  if (!s.contains(timeSep) && s.contains(u' ')) {
    const QString foreign = FirstGroup(Reversed(s), QStringLiteral("\\d+(.{1})"));
    if (!foreign.isEmpty()) s.replace(foreign, timeSep);
  }
  return s;
}

QDateTime ParseDateTimeDef(const QString& text, const QDateTime& fallback) {
  QDateTime value;
  return ParseDateTimeText(NormalizeDateTimeText(text), value) ? value : fallback;
}

QString FormatFileSize(qint64 bytes) {
  constexpr qint64 kKb = 1024, kMb = 1048576, kGb = 1073741824;
  if (bytes / kGb > 0) return FormatFixed(double(bytes) / double(kGb), 2) + QStringLiteral("GB");
  if (bytes / kMb > 0) return FormatFixed(double(bytes) / double(kMb), 2) + QStringLiteral("MB");
  if (bytes / kKb > 0) return FormatFixed(double(bytes) / double(kKb), 2) + QStringLiteral("KB");
  return QString::number(bytes) + QStringLiteral("Byte(s) ");
}

bool Currency::FromText(const QString& text, Currency& value) {
  static const Regex kNumber(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?$"));
  const QString t = text.trimmed();
  RegexMatch m;
  if (!kNumber.Find(t, 0, m)) return false;
  const QString whole = m.Text(t, 2);
  const QString fraction = m.Text(t, 3);
  if (whole.isEmpty() && fraction.isEmpty()) return false;
  bool ok = true;
  const qint64 exponent = m.Has(4) ? m.Text(t, 4).toLongLong(&ok) : 0;
  if (!ok || exponent > 1000 || exponent < -1000) return false;

  QString digits = whole + fraction;
  qint64 point = whole.size() + exponent;  // digits before the decimal point
  while (digits.startsWith(u'0')) {
    digits.remove(0, 1);
    --point;
  }
  if (digits.isEmpty()) {
    value = Currency();
    return true;
  }
  // value = digits * 10^(point + 4 - digits.size())
  const qint64 shift = point + 4 - digits.size();
  __int128 raw = 0;
  if (shift >= 0) {
    if (digits.size() + shift > 20) return false;
    for (QChar c : digits) raw = raw * 10 + (c.unicode() - u'0');
    for (qint64 i = 0; i < shift; ++i) raw *= 10;
  } else {
    const qint64 keep = digits.size() + shift;  // digits that stay left of the cut
    if (keep > 20) return false;
    __int128 kept = 0;
    for (qint64 i = 0; i < keep; ++i) kept = kept * 10 + (digits.at(i).unicode() - u'0');
    // Half to even from the first dropped digit and whether any later one is not zero.
    const int first = keep >= 0 ? digits.at(keep).unicode() - u'0' : 0;
    bool restNonZero = false;
    for (qint64 i = std::max<qint64>(keep + 1, 0); i < digits.size(); ++i)
      if (digits.at(i) != u'0') restNonZero = true;
    if (keep < 0) restNonZero = true;
    if (first > 5 || (first == 5 && (restNonZero || kept % 2 != 0))) ++kept;
    raw = kept;
  }
  if (m.Text(t, 1) == QLatin1String("-")) raw = -raw;
  if (raw > kMaxRaw || raw < -kMaxRaw) return false;
  value = Currency(qint64(raw));
  return true;
}

Currency Currency::FromTextDef(const QString& text, Currency fallback) {
  Currency value;
  return FromText(text, value) ? value : fallback;
}

bool Currency::FromDouble(double number, Currency& value) {
  if (!std::isfinite(number)) return false;
  const double scaled = std::nearbyint(number * double(kScale));  // round to nearest, ties even
  if (!(std::fabs(scaled) < 9.2e18)) return false;
  value = Currency(qint64(scaled));
  return true;
}

QString Currency::ToText() const {
  if (raw_ == 0) return QStringLiteral("0");
  const bool negative = raw_ < 0;
  const quint64 magnitude = negative ? quint64(0) - quint64(raw_) : quint64(raw_);
  QString text = QString::number(magnitude / quint64(kScale));
  QString fraction = QStringLiteral("%1").arg(magnitude % quint64(kScale), 4, 10, QLatin1Char('0'));
  while (fraction.endsWith(u'0')) fraction.chop(1);
  if (!fraction.isEmpty()) text += format_profile::kDecimalSeparator + fraction;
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
    text += format_profile::kDecimalSeparator +
            QStringLiteral("%1").arg(magnitude % quint64(scale), decimals, 10, QLatin1Char('0'));
  return negative ? u'-' + text : text;
}

Currency Currency::RoundedToCents() const {
  const __int128 cents = DivideRounded(raw_, 100, true);
  const __int128 raw = cents * 100;
  if (raw > kMaxRaw || raw < -kMaxRaw) return *this;
  return Currency(qint64(raw));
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
