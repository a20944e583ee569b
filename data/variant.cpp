// Variant and day numbers: conversions in one fixed text profile ("." decimals, ISO
// dates) and the comparison rules that sorting, filtering, locating and the grid share.
#include "data/variant.h"

#include "foundation/text/format.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <cmath>
#include <limits>
#include <ostream>

namespace velmora {

namespace {

// Day numbers count whole days from this date, so 0 is this day, 2 is 1900-01-01, and the fraction
// of a day is the time of day.
const QDate kDayZero(1899, 12, 30);
constexpr qint64 kMsecsPerDay = 86400000;

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads an unsigned run of digits; false when there is none or it overflows.
bool ReadDigits(QStringView text, qsizetype& pos, qint64& value, int& count) {
  value = 0;
  count = 0;
  while (pos < text.size() && IsAsciiDigit(text[pos])) {
    const int digit = text[pos].unicode() - u'0';
    // Checked before the multiply so the value never passes the qint64 maximum: with value
    // 922337203685477580, a digit above 7 fails instead of wrapping.
    if (value > (std::numeric_limits<qint64>::max() - digit) / 10) return false;
    value = value * 10 + digit;
    ++pos;
    ++count;
  }
  return count > 0;
}

// A number as one of the three exact-or-not kinds, so that integers and currency compare
// exactly and only a double makes the comparison inexact.
struct Number {
  // Int and Cur keep an exact integer in i (Cur as the raw scaled amount); only Dbl uses d.
  enum Kind { Int, Cur, Dbl } kind;
  qint64 i = 0;
  double d = 0;
};

std::optional<Number> NumberOf(const Variant& v) {
  switch (v.type()) {
    // A Boolean counts as -1 for true and 0 for false, the same values TryToInt64 and
    // TryToCurrency give it.
    case Variant::Type::Bool: return Number{Number::Int, v.AsBool() ? -1 : 0, 0};
    case Variant::Type::Int: return Number{Number::Int, v.AsInt(), 0};
    case Variant::Type::Currency: return Number{Number::Cur, v.AsCurrency().Raw(), 0};
    case Variant::Type::Double: return Number{Number::Dbl, 0, v.AsDouble()};
    // A date-time is its day number, a double, so any comparison with it runs in doubles.
    case Variant::Type::DateTime: return Number{Number::Dbl, 0, v.AsDateTime()};
    default: return std::nullopt;
  }
}

double ToDouble(const Number& n) {
  switch (n.kind) {
    case Number::Int: return double(n.i);
    case Number::Cur: return double(n.i) / double(Currency::kScale);
    case Number::Dbl: return n.d;
  }
  return 0;
}

template <typename T>
VariantRelation Order(const T& a, const T& b) {
  if (a < b) return vrLessThan;
  if (b < a) return vrGreaterThan;
  return vrEqual;
}

VariantRelation CompareNumbers(const Number& a, const Number& b) {
  // One double on either side turns both into doubles; a NaN on either side orders against nothing
  // and gives vrNotEqual.
  if (a.kind == Number::Dbl || b.kind == Number::Dbl) {
    const double x = ToDouble(a), y = ToDouble(b);
    if (std::isnan(x) || std::isnan(y)) return vrNotEqual;
    return Order(x, y);
  }
  // 128-bit so scaling a full-range integer by Currency::kScale cannot overflow: Int 3 and a Cur
  // whose raw value is 3 * kScale come out equal.
  __int128 x = a.i, y = b.i;
  if (a.kind == Number::Int && b.kind == Number::Cur) x *= Currency::kScale;
  if (a.kind == Number::Cur && b.kind == Number::Int) y *= Currency::kScale;
  return Order(x, y);
}

// Text read as a number for comparison with one: an integer stays exact, a decimal with at
// most four places becomes currency, anything else a double.
std::optional<Number> NumberFromText(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const qint64 i = t.toLongLong(&ok);
  // The order matters: "42" stays an exact Int, "2.5" becomes Cur, and "1.23456" (five places) or
  // "1e3" falls through to a double.
  if (ok) return Number{Number::Int, i, 0};
  if (const auto c = Currency::FromPlainText(t)) {
    const qsizetype dot = t.indexOf(u'.');
    if (dot < 0 || t.size() - dot - 1 <= 4) return Number{Number::Cur, c->Raw(), 0};
  }
  const double d = t.toDouble(&ok);  // QString::toDouble is locale-independent
  if (ok) return Number{Number::Dbl, 0, d};
  return std::nullopt;
}

std::optional<bool> BoolFromText(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(u"true", Qt::CaseInsensitive) == 0) return true;
  if (t.compare(u"false", Qt::CaseInsensitive) == 0) return false;
  return std::nullopt;
}

// The platform's general float format: 15 significant digits, exponent written as E20/E-5.
QString GeneralFloatText(double value) {
  // Qt writes 1e20 as "1e+20" and 1e-5 as "1e-05"; the steps below turn these into "1E20" and
  // "1E-5".
  QString s = QString::number(value, 'g', 15);
  const qsizetype e = s.indexOf(u'e');
  if (e < 0) return s;
  QString mantissa = s.left(e);
  QString exponent = s.mid(e + 1);
  QString sign;
  if (exponent.startsWith(u'-')) sign = QStringLiteral("-");
  exponent.remove(0, exponent.startsWith(u'-') || exponent.startsWith(u'+') ? 1 : 0);
  while (exponent.size() > 1 && exponent.startsWith(u'0')) exponent.remove(0, 1);
  return mantissa + u'E' + sign + exponent;
}

const std::vector<Variant>& NoElements() {
  // A static empty vector, so Elements can return a reference even for a value that is not an
  // array.
  static const std::vector<Variant> none;
  return none;
}

}  // namespace

namespace day_number {

double FromDate(const QDate& date) { return double(kDayZero.daysTo(date)); }

double FromDateTime(const QDateTime& dateTime) {
  return FromDate(dateTime.date()) + double(dateTime.time().msecsSinceStartOfDay()) / kMsecsPerDay;
}

// floor, not truncation, so a negative fraction lands on the earlier day: -0.25 is 1899-12-29.
QDate ToDate(double days) { return kDayZero.addDays(qint64(std::floor(days))); }

QDateTime ToDateTime(double days) {
  const double whole = std::floor(days);
  // Rounding to milliseconds can reach a whole day (0.9999999999 rounds to 86400000 ms), which the
  // branch below carries into the next date at midnight.
  qint64 msecs = qint64(std::llround((days - whole) * kMsecsPerDay));
  QDate date = kDayZero.addDays(qint64(whole));
  if (msecs >= kMsecsPerDay) {
    date = date.addDays(1);
    msecs -= kMsecsPerDay;
  }
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

QString ToText(double days) {
  const QDateTime dt = ToDateTime(days);
  // Midnight prints the date alone, so a pure date round-trips through FromText as the same text.
  if (dt.time().msecsSinceStartOfDay() == 0) return dt.date().toString(u"yyyy-MM-dd");
  return dt.toString(u"yyyy-MM-dd hh:mm:ss");
}

namespace {

std::optional<double> ReadText(QStringView text, bool windowShortYear) {
  text = text.trimmed();
  qsizetype pos = 0;
  qint64 parts[3] = {};
  int digits = 0;
  QChar separator;
  // Three runs of digits, year first, joined by one separator: the first one met decides, it must
  // be '-' or '/', and "2024-01/05" fails.
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (pos >= text.size()) return std::nullopt;
      if (i == 1) separator = text[pos];
      if (text[pos] != separator || (separator != u'-' && separator != u'/')) return std::nullopt;
      ++pos;
    }
    if (!ReadDigits(text, pos, parts[i], digits) || digits > 4) return std::nullopt;
    // Only entered text sends a year written with one or two digits through WindowedShortYear with
    // the current year.
    if (i == 0 && windowShortYear && digits <= 2) parts[0] = WindowedShortYear(int(parts[0]), QDate::currentDate().year());
  }
  // QDate rejects impossible days such as 2023-02-30, which then read as no date at all.
  const QDate date{int(parts[0]), int(parts[1]), int(parts[2])};
  if (!date.isValid()) return std::nullopt;
  double result = FromDate(date);
  if (pos == text.size()) return result;
  // The date may be followed by a space or a 'T' and then a time; anything else after it fails.
  if (text[pos] != u' ' && text[pos] != u'T') return std::nullopt;
  ++pos;
  qint64 time[3] = {};
  int fields = 0;
  for (; fields < 3; ++fields) {
    if (fields > 0) {
      if (pos >= text.size() || text[pos] != u':') break;
      ++pos;
    }
    if (!ReadDigits(text, pos, time[fields], digits) || digits > 2) return std::nullopt;
  }
  // Hours and minutes are required and seconds are optional; a fraction is read only after
  // seconds.
  if (fields < 2) return std::nullopt;
  qint64 msecs = 0;
  if (fields == 3 && pos < text.size() && text[pos] == u'.') {
    ++pos;
    qint64 fraction = 0;
    if (!ReadDigits(text, pos, fraction, digits) || digits > 3) return std::nullopt;
    // The fraction is padded to milliseconds: ".5" is 500 ms and ".05" is 50 ms.
    for (int i = digits; i < 3; ++i) fraction *= 10;
    msecs = fraction;
  }
  if (pos != text.size()) return std::nullopt;
  const QTime t{int(time[0]), int(time[1]), int(time[2]), int(msecs)};
  // QTime rejects out-of-range fields such as 24:00 or 12:60.
  if (!t.isValid()) return std::nullopt;
  return result + double(t.msecsSinceStartOfDay()) / kMsecsPerDay;
}

}  // namespace

// Stored texts keep their years as written: "0026-03-04" and "26-03-04" are the year 26 there.
std::optional<double> FromText(QStringView text) { return ReadText(text, false); }

// Text typed by a user, where a short year goes through the window in ReadText.
std::optional<double> FromEnteredText(QStringView text) { return ReadText(text, true); }

}  // namespace day_number

Variant::Variant(std::vector<Variant> elements)
    : data_(std::make_shared<const std::vector<Variant>>(std::move(elements))) {}

Variant Variant::Null() {
  Variant v;
  // Null is a value of its own, distinct from the default-constructed Unassigned.
  v.data_ = NullTag{};
  return v;
}

Variant Variant::FromDateTime(double days) {
  Variant v;
  v.data_ = DayNumber{days};
  return v;
}

bool Variant::IsNumeric() const {
  switch (type()) {
    case Type::Bool:
    case Type::Int:
    case Type::Double:
    case Type::Currency:
    case Type::DateTime: return true;
    default: return false;
  }
}

const std::vector<Variant>& Variant::Elements() const {
  // The elements live in a shared const vector, so copies of an array share one list.
  if (const auto* e = std::get_if<Elements_>(&data_)) return **e;
  return NoElements();
}

std::optional<bool> Variant::TryToBool() const {
  if (type() == Type::Bool) return AsBool();
  if (type() == Type::String) {
    if (const auto b = BoolFromText(AsStringRef())) return b;
  }
  // Text other than true or false is read as a number, and any nonzero number is true.
  if (const auto d = TryToDouble()) return *d != 0;
  return std::nullopt;
}

std::optional<qint64> Variant::TryToInt64() const {
  switch (type()) {
    case Type::Bool: return AsBool() ? -1 : 0;
    case Type::Int: return AsInt();
    case Type::Currency: {
      const qint64 u = AsCurrency().Raw();
      qint64 q = u / Currency::kScale;
      const qint64 r = u % Currency::kScale;
      const qint64 twice = 2 * (r < 0 ? -r : r);
      // Rounds half to even on the raw amount: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2, since
      // truncation already left q at -2, which is even.
      if (twice > Currency::kScale || (twice == Currency::kScale && (q & 1))) q += r < 0 ? -1 : 1;
      return q;
    }
    case Type::String: {
      bool ok = false;
      const qint64 i = AsStringRef().trimmed().toLongLong(&ok);
      if (ok) return i;
      break;
    }
    default: break;
  }
  if (const auto d = TryToDouble()) {
    const double r = std::nearbyint(*d);
    // The bound sits just inside the qint64 range so the cast is always defined; larger doubles
    // give no integer.
    if (r > -9.2233720368547e18 && r < 9.2233720368547e18) return qint64(r);
  }
  return std::nullopt;
}

std::optional<double> Variant::TryToDouble() const {
  if (const auto n = NumberOf(*this)) return ToDouble(*n);
  if (type() == Type::String) {
    bool ok = false;
    const double d = AsStringRef().trimmed().toDouble(&ok);
    if (ok) return d;
  }
  return std::nullopt;
}

std::optional<Currency> Variant::TryToCurrency() const {
  switch (type()) {
    case Type::Currency: return AsCurrency();
    case Type::Bool: return Currency::FromWhole(AsBool() ? -1 : 0);
    case Type::Int: {
      // The product is formed in 128 bits, and an Int whose scaled amount leaves qint64 gives no
      // currency.
      const __int128 u = __int128(AsInt()) * Currency::kScale;
      if (u > std::numeric_limits<qint64>::max() || u < std::numeric_limits<qint64>::min())
        return std::nullopt;
      return Currency::FromRaw(qint64(u));
    }
    case Type::String: {
      // The money reader alone: a detour through a double would lose cents on long amounts.
      Currency c;
      if (Currency::Parse(AsStringRef(), c) == CurrencyParse::Ok) return c;
      return std::nullopt;
    }
    default: break;
  }
  // Double and DateTime values, and text that is not money, come here through the double reading.
  if (const auto d = TryToDouble()) return Currency::FromDouble(*d);
  return std::nullopt;
}

std::optional<double> Variant::TryToDateTime() const {
  if (type() == Type::DateTime) return AsDateTime();
  if (type() == Type::String) {
    // Text is tried as a date first; text that is no date falls back to a plain number, read as a
    // day number.
    if (const auto d = day_number::FromText(AsStringRef())) return d;
  }
  return TryToDouble();
}

QString Variant::ToString() const {
  switch (type()) {
    case Type::Unassigned:
    case Type::Null:
    case Type::Array: return QString();
    // Booleans print as "True" and "False", which BoolFromText reads back since it ignores case.
    case Type::Bool: return AsBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Int: return QString::number(AsInt());
    case Type::Double: return GeneralFloatText(AsDouble());
    case Type::Currency: return AsCurrency().ToText();
    case Type::DateTime: return day_number::ToText(AsDateTime());
    case Type::String: return AsStringRef();
    case Type::Bytes: return QString::fromUtf8(AsBytes());
  }
  return QString();
}

VariantRelation Variant::Compare(const Variant& a, const Variant& b) {
  // Unassigned and Null equal only their own kind and order against nothing.
  if (a.IsUnassigned()) return b.IsUnassigned() ? vrEqual : vrNotEqual;
  if (a.IsNull()) return b.IsNull() ? vrEqual : vrNotEqual;
  if (b.IsEmpty() || a.IsArray() || b.IsArray()) return vrNotEqual;

  if (a.type() == Type::String && b.type() == Type::String) {
    // A case-sensitive comparison of UTF-16 code units, with no locale.
    const int c = QString::compare(a.AsStringRef(), b.AsStringRef(), Qt::CaseSensitive);
    return c < 0 ? vrLessThan : c > 0 ? vrGreaterThan : vrEqual;
  }
  // False before True, whatever number a Boolean stands for elsewhere.
  if (a.type() == Type::Bool && b.type() == Type::Bool) return Order(a.AsBool(), b.AsBool());
  if (a.type() == Type::Bytes || b.type() == Type::Bytes) {
    // Bytes compare only with Bytes; against any other type they are not comparable.
    if (a.type() != b.type()) return vrNotEqual;
    return Order(a.AsBytes(), b.AsBytes());
  }
  // Text against a number: read the text the way the number is kind (a date, a Boolean word,
  // else a number); text that does not read is not comparable.
  auto numberOf = [](const Variant& text, const Variant& other) -> std::optional<Number> {
    // Text meets a date as date text, so "2024-01-01" against that date is vrEqual.
    if (other.type() == Type::DateTime) {
      if (const auto d = day_number::FromText(text.AsStringRef()))
        return Number{Number::Dbl, 0, *d};
    }
    if (other.type() == Type::Bool) {
      if (const auto b = BoolFromText(text.AsStringRef())) return Number{Number::Int, *b ? -1 : 0, 0};
    }
    return NumberFromText(text.AsStringRef());
  };
  // Each text side is read in the light of the other side: "10" against Int 9 is vrGreaterThan,
  // and "abc" against any number is vrNotEqual.
  const auto x = a.type() == Type::String ? numberOf(a, b) : NumberOf(a);
  const auto y = b.type() == Type::String ? numberOf(b, a) : NumberOf(b);
  if (!x || !y) return vrNotEqual;
  return CompareNumbers(*x, *y);
}

bool operator==(const Variant& a, const Variant& b) {
  // Arrays are compared element by element here, because Compare only reports them as vrNotEqual.
  if (a.IsArray() || b.IsArray()) {
    if (!a.IsArray() || !b.IsArray()) return false;
    const auto& x = a.Elements();
    const auto& y = b.Elements();
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i) {
      if (!(x[i] == y[i])) return false;
    }
    return true;
  }
  return Variant::Compare(a, b) == vrEqual;
}

QString Variant::DebugText() const {
  static const char* const kNames[] = {"Unassigned", "Null",   "Bool",   "Int",   "Double",
                                       "Currency",   "DateTime", "String", "Bytes", "Array"};
  // Indexed by the type's value, so this list must follow the order of Variant::Type.
  QString text = QString::fromLatin1(kNames[int(type())]);
  if (IsArray()) {
    QStringList parts;
    for (const Variant& e : Elements()) parts << e.DebugText();
    return text + u'[' + parts.join(QStringLiteral(", ")) + u']';
  }
  if (IsEmpty()) return text;
  // For example, an Int holding 7 prints as "Int(7)".
  return text + u'(' + ToString() + u')';
}

// The hook googletest looks up to print a Variant in failed assertions.
void PrintTo(const Variant& value, std::ostream* os) { *os << value.DebugText().toStdString(); }

}  // namespace velmora
