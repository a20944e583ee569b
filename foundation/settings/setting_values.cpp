// Conversions between setting values and their stored text, independent of the process locale.
#include "foundation/settings/setting_values.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <limits>

namespace velmora {

namespace {
constexpr QChar kDateSeparator = u'/';
constexpr QChar kTimeSeparator = u':';

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int HexDigit(QChar c) {
  if (IsDigit(c)) return c.unicode() - u'0';
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  return -1;
}

// Replaces every occurrence of the character after the first run of digits by `separator`,
// when the text does not hold the separator already.
QString RepairSeparators(const QString& text, QChar separator) {
  if (text.contains(separator)) return text;
  qsizetype i = 0;
  while (i < text.size() && !IsDigit(text[i])) ++i;
  if (i == text.size()) return text;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == text.size()) return text;
  QString out = text;
  out.replace(text[i], separator);
  return out;
}

// Splits at the separator into 2 or 3 (minParts..maxParts) unsigned numbers.
bool SplitNumbers(const QString& text, QChar separator, int minParts, int maxParts, int out[3]) {
  const QStringList parts = text.trimmed().split(separator);
  if (parts.size() < minParts || parts.size() > maxParts) return false;
  for (int i = 0; i < 3; ++i) out[i] = 0;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& p = parts[i];
    if (p.isEmpty() || p.size() > 9) return false;
    for (QChar c : p)
      if (!IsDigit(c)) return false;
    out[i] = p.toInt();
  }
  return true;
}
}  // namespace

bool ParseIniInt(const QString& text, qint32& value) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int base = 10;
  if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  } else if (i < n && text[i] == u'$') {
    base = 16;
    ++i;
  }
  if (i == n) return false;
  quint64 acc = 0;
  for (; i < n; ++i) {
    const int d = base == 16 ? HexDigit(text[i]) : (IsDigit(text[i]) ? text[i].unicode() - u'0' : -1);
    if (d < 0) return false;
    acc = acc * quint64(base) + quint64(d);
    if (acc > 0xFFFFFFFFull) return false;
  }
  if (base == 16) {
    // hexadecimal fills the 32 bits, as the profile functions read it
    const qint32 bits = qint32(quint32(acc));
    // "-0x80000000" has no negation in 32 bits
    if (negative && bits == std::numeric_limits<qint32>::min()) return false;
    value = negative ? -bits : bits;
    return true;
  }
  const qint64 signedValue = negative ? -qint64(acc) : qint64(acc);
  if (signedValue < std::numeric_limits<qint32>::min() ||
      signedValue > std::numeric_limits<qint32>::max())
    return false;
  value = qint32(signedValue);
  return true;
}

QString FormatSingle(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

bool ParseSingle(const QString& text, float& value) {
  bool ok = false;
  const double d = text.trimmed().toDouble(&ok);
  // The shortest text of the largest float ("3.4028235e+38") lies just above it as a double but
  // still rounds to it; only from half a step above does a float overflow.
  constexpr double kFloatOverflow = 3.4028235677973366e38;
  if (!ok || !std::isfinite(d) || std::fabs(d) >= kFloatOverflow) return false;
  value = float(d);
  return true;
}

QTime CurrentSettingTime() {
  const QTime now = QTime::currentTime();
  return QTime(now.hour(), now.minute(), now.second());
}

QString FormatSettingDate(const QDate& date) {
  return QStringLiteral("%1/%2/%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString FormatSettingTime(const QTime& time) {
  return QStringLiteral("%1:%2:%3")
      .arg(time.hour())
      .arg(time.minute(), 2, 10, QChar(u'0'))
      .arg(time.second(), 2, 10, QChar(u'0'));
}

QDate ReadDateText(const QString& text, const QDate& fallback) {
  if (text.isEmpty()) return fallback;
  int p[3];
  if (!SplitNumbers(RepairSeparators(text, kDateSeparator), kDateSeparator, 3, 3, p))
    return fallback;
  const int year = p[0] < 100 ? 2000 + p[0] : p[0];
  const QDate date(year, p[1], p[2]);
  return date.isValid() ? date : fallback;
}

QTime ReadTimeText(const QString& text, const QTime& fallback) {
  if (text.isEmpty()) return fallback;
  int p[3];
  if (!SplitNumbers(RepairSeparators(text, kTimeSeparator), kTimeSeparator, 2, 3, p))
    return fallback;
  const QTime time(p[0], p[1], p[2]);
  return time.isValid() ? time : fallback;
}

}  // namespace velmora
