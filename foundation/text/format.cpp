// The number and date format profile. Formatting and parsing are written out here instead of
// going through QLocale, so the output never follows the user's locale.
#include "foundation/text/format.h"

#include "foundation/text/regex.h"

#include <cmath>

namespace velmora {

namespace {

// Delphi-style pattern letters are matched without case.
QChar Upper(QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c; }

// Zero-fills on the left to at least width digits but never cuts a wider value: Padded(7, 2) gives
// "07", Padded(12345, 4) gives "12345".
QString Padded(int value, int width) {
  return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// First character of the first match of pattern's group 1 in text; empty when none.
QString FirstGroup(const QString& text, const QString& pattern) {
  // The pattern is compiled anew on each call, since callers pass different patterns.
  const Regex re(pattern);
  RegexMatch match;
  if (!re.Find(text, 0, match)) return {};
  return match.Text(text, 1);
}

// Reverses by UTF-16 unit, so that FirstGroup run on the result finds the match nearest the end of
// the original text.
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
  // Format 'g' already drops trailing zeros; with 15 digits, 0.1 + 0.2 prints as "0.3", not as its
  // 17-digit binary value.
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
  // An exponent too large for a double, as in "1e999", lands here and is refused.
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

// A run of one letter in either case is one specifier, and its length picks the width: "yyyy"
// gives 4 digits, "y" or "yy" gives 2. An unclosed quote takes the rest of the format as literal
// text, and i past the end ends the loop.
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
        // lastSpecifier skips ":" and other literals, so in "hh:mm" the M run follows H and prints
        // minutes, while in "yyyy-mm-dd" it follows Y and prints the month.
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

int WindowedShortYear(int year, int currentYear) {
  const int first = currentYear - 50;
  // With currentYear 2024, first is 1974 and the window is 1974 to 2073: year 80 gives 1980, and
  // year 30 gives 1930, which is below 1974 and becomes 2030.
  int result = first - first % 100 + year;
  if (result < first) result += 100;
  return result;
}

bool ParseDateTimeText(const QString& text, QDateTime& value) {
  static const Regex kDateTime(QStringLiteral(
      "^\\s*(?:(\\d{1,4})-(\\d{1,2})(?:-(\\d{1,4}))?)?\\s*"
      "(?:(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,3}))?)?\\s*([AaPp][Mm]?)?)?\\s*$"));
  RegexMatch m;
  if (!kDateTime.Find(text, 0, m)) return false;
  // Group 1 is the year with three numbers but the month with two; groups 4 to 8 are hour,
  // minutes, seconds, milliseconds and AM/PM.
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
      // Only a year written with one or two digits is windowed: "24-5-6" becomes 2024-05-06, while
      // "0024-5-6" stays year 24.
      if (m.Length(1) <= 2) year = WindowedShortYear(year, QDate::currentDate().year());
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
      // With AM/PM the hour must be 1 to 12; hour % 12 maps 12 AM to 0, 12 PM to 12 and 1 PM to
      // 13.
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
  // The separator is the character after the first h run; when there is none, it is the character
  // just before an s run, found by searching the reversed format.
  QString separator = FirstGroup(format, QStringLiteral("h{1,2}([^hms]{1})"));
  if (separator.isEmpty()) separator = FirstGroup(Reversed(format), QStringLiteral("s{1,2}([^hms]{1})"));
  // Only a result that lacks that separator has the profile's ":" swapped for it.
  if (!separator.isEmpty() && !text.contains(separator))
    text.replace(QChar(format_profile::kTimeSeparator), separator);
  return text;
}

QString NormalizeDateTimeText(const QString& text) {
  QString s = text;
  const QChar dateSep(format_profile::kDateSeparator);
  const QChar timeSep(format_profile::kTimeSeparator);
  if (!s.isEmpty() && !s.contains(dateSep)) {
    // The character after the first run of digits is taken as the date separator, and every copy
    // of it is replaced: "2024/5/6 10:20" becomes "2024-5-6 10:20".
    const QString foreign = FirstGroup(s, QStringLiteral("\\d+(.{1})"));
    if (!foreign.isEmpty()) s.replace(foreign, dateSep);
  }
  if (!s.contains(timeSep) && s.contains(u' ')) {
    // In the reversed text, this finds the character just before the last run of digits, which is
    // taken as the time separator.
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
  // Integer division tests for at least one whole unit; for example, 1536 bytes gives "1.50KB". A
  // negative count fails each test and is printed in bytes.
  if (bytes / kGb > 0) return FormatFixed(double(bytes) / double(kGb), 2) + QStringLiteral("GB");
  if (bytes / kMb > 0) return FormatFixed(double(bytes) / double(kMb), 2) + QStringLiteral("MB");
  if (bytes / kKb > 0) return FormatFixed(double(bytes) / double(kKb), 2) + QStringLiteral("KB");
  return QString::number(bytes) + QStringLiteral("Byte(s) ");
}

}  // namespace velmora
