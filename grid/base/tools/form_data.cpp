// The tree of named values that holds a control's saved form values, as JSON.
#include "grid/base/tools/form_data.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace velmora::grid {

// The child's whole object is stored under the name, and an existing entry of that name is
// replaced.
void FormData::WriteChild(const QString& name, const FormData& child) {
  if (!child.IsEmpty()) values_.insert(name, child.values_);
}

FormData FormData::Child(const QString& name) const {
  // A missing entry, or one that is not an object, gives toObject an empty object, and so gives an
  // empty FormData.
  return FromJson(values_.value(name).toObject());
}

bool FormData::Read(const QString& name, bool& target) const {
  const QJsonValue v = values_.value(name);
  // Only a real JSON bool is accepted; a number such as 1 does not count as true.
  if (!v.isBool()) return false;
  target = v.toBool();
  return true;
}

// Example: 3 is read; 2.5 and 3e9 answer false and leave the target untouched.
bool FormData::Read(const QString& name, int& target) const {
  const QJsonValue v = values_.value(name);
  if (!v.isDouble()) return false;
  const double d = v.toDouble();
  // A fraction or a number past the range is damage, not a value to cut down to 0.
  constexpr double lowest = std::numeric_limits<int>::min();
  constexpr double highest = std::numeric_limits<int>::max();
  if (d != std::trunc(d) || d < lowest || d > highest) return false;
  target = int(d);
  return true;
}

bool FormData::Read(const QString& name, QString& target) const {
  const QJsonValue v = values_.value(name);
  if (!v.isString()) return false;
  target = v.toString();
  return true;
}

// Unassigned becomes an Undefined value, and inserting Undefined into a QJsonObject removes the
// key. This is why WriteFormData in the extra row writes an empty object for an unset value
// instead.
QJsonValue FormData::FromVariant(const Variant& value) {
  switch (value.type()) {
    case Variant::Type::Unassigned: return QJsonValue(QJsonValue::Undefined);
    case Variant::Type::Null: return QJsonObject{{QStringLiteral("null"), true}};
    case Variant::Type::Bool: return value.AsBool();
    // The integer is kept as decimal text and read back with toLongLong, so it is not squeezed
    // through a JSON double.
    case Variant::Type::Int: return QJsonObject{{QStringLiteral("int"), QString::number(value.AsInt())}};
    case Variant::Type::Double: return QJsonObject{{QStringLiteral("float"), value.AsDouble()}};
    case Variant::Type::Currency:
      return QJsonObject{{QStringLiteral("currency"), value.AsCurrency().ToText()}};
    case Variant::Type::DateTime: return QJsonObject{{QStringLiteral("date"), value.AsDateTime()}};
    // Strings and bools stay plain JSON values; ToVariant recognises them by their JSON type
    // alone.
    case Variant::Type::String: return value.AsStringRef();
    case Variant::Type::Bytes:
      return QJsonObject{{QStringLiteral("bytes"), QString::fromLatin1(value.AsBytes().toBase64())}};
    case Variant::Type::Array: {
      QJsonArray items;
      for (const Variant& e : value.Elements()) items.append(FromVariant(e));
      return items;
    }
  }
  return QJsonValue(QJsonValue::Undefined);
}

// Plain JSON values map by type: bool, string, number and array, with array elements converted one
// by one in order.
Variant FormData::ToVariant(const QJsonValue& value) {
  if (value.isBool()) return Variant(value.toBool());
  if (value.isString()) return Variant(value.toString());
  if (value.isDouble()) return Variant(value.toDouble());
  if (value.isArray()) {
    std::vector<Variant> items;
    for (const QJsonValue& e : value.toArray()) items.push_back(ToVariant(e));
    return Variant(std::move(items));
  }
  if (!value.isObject()) return Variant();
  const QJsonObject o = value.toObject();
  // Tags are tried in this order, so an object holding more than one tag is read by the first that
  // matches.
  if (o.contains(QStringLiteral("null"))) return Variant::Null();
  if (o.contains(QStringLiteral("int"))) return Variant(o.value(QStringLiteral("int")).toString().toLongLong());
  if (o.contains(QStringLiteral("float"))) return Variant(o.value(QStringLiteral("float")).toDouble());
  if (o.contains(QStringLiteral("currency"))) {
    // Currency text that does not parse falls through to the remaining tags and, failing those, to
    // Variant().
    if (const auto c = Currency::FromPlainText(o.value(QStringLiteral("currency")).toString())) return Variant(*c);
  }
  if (o.contains(QStringLiteral("date"))) return Variant::FromDateTime(o.value(QStringLiteral("date")).toDouble());
  if (o.contains(QStringLiteral("bytes"))) {
    return Variant(QByteArray::fromBase64(o.value(QStringLiteral("bytes")).toString().toLatin1()));
  }
  // Any object without a known tag, the empty object included, ends here as Variant().
  return Variant();
}

FormData FormData::FromJson(const QJsonObject& json) {
  FormData data;
  data.values_ = json;
  return data;
}

QByteArray FormData::ToText() const { return QJsonDocument(values_).toJson(QJsonDocument::Indented); }

// Text that is not valid JSON, or whose top level is not an object, yields an empty object from
// QJsonDocument and so an empty form.
FormData FormData::FromText(const QByteArray& text) {
  return FromJson(QJsonDocument::fromJson(text).object());
}

}  // namespace velmora::grid
