// The value that fields, locate keys, filters and sums pass around: empty (Unassigned) and Null
// kept apart, exact currency (int64 units of 1/10000), dates as day numbers, and a comparison
// that answers "not comparable" instead of failing.
#pragma once

#include "foundation/text/currency.h"

#include <QByteArray>
#include <QString>

#include <iosfwd>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QDate;
class QDateTime;

namespace velmora {

// Day numbers: whole days since 1899-12-30, the fraction is the time of day.
namespace day_number {
double FromDate(const QDate& date);
double FromDateTime(const QDateTime& dateTime);
QDate ToDate(double days);
QDateTime ToDateTime(double days);
// "yyyy-MM-dd" or "yyyy-MM-dd hh:mm:ss" (the time only when it is not midnight).
QString ToText(double days);
// "yyyy-MM-dd", "yyyy/MM/dd", either followed by " hh:mm", " hh:mm:ss" or with "T"; nullopt
// for anything else. Never the process locale.
std::optional<double> FromText(QStringView text);
// The same for text someone typed or a program gave: a year written with one or two digits falls
// in the two-digit window (WindowedShortYear), as the profile's date-time reading has it.
std::optional<double> FromEnteredText(QStringView text);
}  // namespace day_number

// The four answers of a comparison, in the platform's order: equal, less, greater, and "not
// equal" for values that have no order between them (Null against a value, text that is no
// number against a number, arrays).
enum VariantRelation : quint8 { vrEqual = 0, vrLessThan = 1, vrGreaterThan = 2, vrNotEqual = 3 };

class Variant {
 public:
  enum class Type : quint8 {
    Unassigned,
    Null,
    Bool,
    Int,
    Double,
    Currency,
    DateTime,
    String,
    Bytes,
    Array,
  };

  Variant() = default;  // Unassigned
  Variant(bool value) : data_(value) {}
  Variant(int value) : data_(qint64(value)) {}
  Variant(qint64 value) : data_(value) {}
  Variant(double value) : data_(value) {}
  Variant(Currency value) : data_(value) {}
  Variant(const QString& value) : data_(value) {}
  Variant(const char* utf8) : data_(QString::fromUtf8(utf8)) {}
  Variant(const QByteArray& bytes) : data_(bytes) {}
  Variant(std::vector<Variant> elements);

  static Variant Null();
  static Variant FromDateTime(double days);

  Type type() const { return Type(data_.index()); }
  bool IsUnassigned() const { return type() == Type::Unassigned; }
  bool IsNull() const { return type() == Type::Null; }
  // Null or Unassigned: no value at all.
  bool IsEmpty() const { return IsNull() || IsUnassigned(); }
  bool IsArray() const { return type() == Type::Array; }
  // Bool, Int, Double, Currency and DateTime take part in numeric comparison.
  bool IsNumeric() const;

  // Conversions. The Try forms answer nullopt where the value has no such reading (Null, an
  // array, text that is not a number); text is read with "." decimals, never the locale.
  std::optional<bool> TryToBool() const;
  std::optional<qint64> TryToInt64() const;
  std::optional<double> TryToDouble() const;
  std::optional<Currency> TryToCurrency() const;
  std::optional<double> TryToDateTime() const;
  // Null and Unassigned give the empty text; True/False for Bool; day numbers as ToText.
  QString ToString() const;

  // Direct access for the matching type; undefined for another.
  bool AsBool() const { return std::get<bool>(data_); }
  qint64 AsInt() const { return std::get<qint64>(data_); }
  double AsDouble() const { return std::get<double>(data_); }
  Currency AsCurrency() const { return std::get<Currency>(data_); }
  double AsDateTime() const { return std::get<DayNumber>(data_).days; }
  const QString& AsStringRef() const { return std::get<QString>(data_); }
  const QByteArray& AsBytes() const { return std::get<QByteArray>(data_); }
  // Empty for a value that is not an array.
  const std::vector<Variant>& Elements() const;

  // The platform's scalar comparison: two Unassigned or two Null are equal, either of them
  // against anything else is vrNotEqual; numbers of every kind compare by value; text compares
  // by UTF-16 code units; text against a number is read as a number first; arrays are
  // vrNotEqual.
  static VariantRelation Compare(const Variant& a, const Variant& b);

  // Equal when Compare says so, Null equals Null, Unassigned only Unassigned, arrays element
  // by element.
  friend bool operator==(const Variant& a, const Variant& b);

  // For test failure messages: the type and the text.
  QString DebugText() const;

 private:
  struct NullTag {
    bool operator==(const NullTag&) const = default;
  };
  struct DayNumber {
    double days;
  };
  using Elements_ = std::shared_ptr<const std::vector<Variant>>;
  std::variant<std::monostate, NullTag, bool, qint64, double, Currency, DayNumber, QString,
               QByteArray, Elements_>
      data_;
};

// gtest prints values through this.
void PrintTo(const Variant& value, std::ostream* os);

}  // namespace velmora
