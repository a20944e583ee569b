// The one JSON value type of the program: parses marketplace answers (also the non-strict ones
// with unquoted keys, single quotes, trailing commas and comments), reads members with the
// forgiving typed reads the page parsers rely on, and writes compact text without \u escapes.
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace velmora {

enum class JsonKind { None, Null, Boolean, Integer, Double, String, Object, Array };

// A handle on a JSON value. Copies share the parsed tree, which is never changed in place: the
// changing members (Set, Append, Remove) first give this handle its own copy, so a value handed
// to other threads stays as it was. None is the empty handle: a failed parse or a missing
// member.
class JsonValue {
 public:
  JsonValue();
  ~JsonValue();
  JsonValue(const JsonValue&);
  JsonValue& operator=(const JsonValue&);
  JsonValue(JsonValue&&) noexcept;
  JsonValue& operator=(JsonValue&&) noexcept;

  // Tolerant parse; none when the text is not JSON.
  static JsonValue Parse(const QString& text);
  // The same with the parser's message on failure.
  static bool Parse(const QString& text, JsonValue& value, QString* error);

  static JsonValue NewObject();
  static JsonValue NewArray();
  static JsonValue NewNull();
  static JsonValue FromText(const QString& text);
  static JsonValue FromInteger(qint64 number);
  static JsonValue FromDouble(double number);
  static JsonValue FromBoolean(bool flag);

  JsonKind Kind() const;
  bool IsNone() const { return node_ == nullptr; }
  bool IsObject() const { return Kind() == JsonKind::Object; }
  bool IsArray() const { return Kind() == JsonKind::Array; }
  bool IsString() const { return Kind() == JsonKind::String; }
  bool IsNumber() const;

  // Members of an object or elements of an array; 0 for anything else.
  int Count() const;
  // Array element by index from 0; none when out of range or not an array.
  JsonValue At(int index) const;
  // Object member by index in enumeration order (the order of the text).
  QString NameAt(int index) const;
  JsonValue ValueAt(int index) const;
  std::vector<std::pair<QString, JsonValue>> Members() const;
  // The member of that exact name; none when missing or not an object.
  JsonValue Member(const QString& name) const;
  // A member by path: names joined by ".", array elements as "[n]" ("data.skus[0].price"). A
  // member whose own name is the whole path wins.
  JsonValue Path(const QString& path) const;

  // Typed reads of this value. Text: a string as it is, a number in the program's number form,
  // a Boolean as "true"/"false", an object or array as its JSON text, none and null as "".
  QString AsText() const;
  // Integer: numbers (truncated), decimal text, Booleans as 0/1; anything else 0.
  qint64 AsInteger() const;
  double AsDouble() const;
  // Boolean: true, a non-zero number, or the text "true" (any letter case) or a non-zero
  // number text; anything else false.
  bool AsBoolean() const;

  // Typed reads of a member by path; a missing member reads as "", 0, 0.0, false or none.
  QString S(const QString& path) const { return Path(path).AsText(); }
  qint64 I(const QString& path) const { return Path(path).AsInteger(); }
  double D(const QString& path) const { return Path(path).AsDouble(); }
  bool B(const QString& path) const { return Path(path).AsBoolean(); }
  JsonValue O(const QString& path) const { return Path(path); }

  // Changes: an object member set (an existing one replaced in place), an element appended to
  // an array, a member removed. False when this value is not of the needed kind.
  bool Set(const QString& name, const JsonValue& value);
  bool Append(const JsonValue& value);
  bool Remove(const QString& name);

  // Compact JSON text: no indentation, non-ASCII characters as they are; "" for none.
  QString ToText() const;

 private:
  JsonValue(std::shared_ptr<const nlohmann::ordered_json> root, const nlohmann::ordered_json* node);
  nlohmann::ordered_json& Detach();

  std::shared_ptr<const nlohmann::ordered_json> root_;
  const nlohmann::ordered_json* node_ = nullptr;
};

// Turns non-strict JSON into strict JSON: unquoted keys quoted, single-quoted strings double-
// quoted, comments and trailing commas dropped, raw line breaks in strings escaped.
QString StrictJsonText(const QString& text);

}  // namespace velmora
