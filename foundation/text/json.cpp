// JsonValue on nlohmann's ordered_json (members keep the order of the text), with a small
// scanner in front that turns the non-strict JSON found in pages into strict JSON.
#include "foundation/text/json.h"
#include "foundation/text/json_escape.h"

#include "foundation/text/format.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora {

using nlohmann::ordered_json;

void AppendJsonEscaped(QString& out, QChar c) {
  switch (c.unicode()) {
    case u'"': out += QLatin1String("\\\""); break;
    case u'\\': out += QLatin1String("\\\\"); break;
    case u'\n': out += QLatin1String("\\n"); break;
    case u'\r': out += QLatin1String("\\r"); break;
    case u'\t': out += QLatin1String("\\t"); break;
    case u'\b': out += QLatin1String("\\b"); break;
    case u'\f': out += QLatin1String("\\f"); break;
    default:
      if (c.unicode() < 0x20) out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
      else out += c;
  }
}

namespace {

// Letters, digits, "_", "$" and any non-space unit from 0x80 up form a bare word, so a non-ASCII
// key such as 名称: is quoted by StrictJsonText like an ASCII one.
bool IsWordChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
         u == u'_' || u == u'$' || (u >= 0x80 && !c.isSpace());
}

bool IsHex(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// The index of the first character at or after i that is neither white space nor inside a
// comment.
qsizetype SkipBlank(const QString& s, qsizetype i) {
  const qsizetype n = s.size();
  while (i < n) {
    // A "//" comment stops at the line break without consuming it; the next turn of the loop skips
    // it as white space.
    if (s.at(i).isSpace()) {
      ++i;
    } else if (s.at(i) == u'/' && i + 1 < n && s.at(i + 1) == u'/') {
      while (i < n && s.at(i) != u'\n' && s.at(i) != u'\r') ++i;
    } else if (s.at(i) == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
      const qsizetype close = s.indexOf(QLatin1String("*/"), i + 2);
      i = close < 0 ? n : close + 2;
    } else {
      break;
    }
  }
  return i;
}


// Copies the string literal that starts at i (quote " or ') as a double-quoted JSON string;
// returns the index after it.
qsizetype CopyString(const QString& s, qsizetype i, QString& out) {
  // The quote that opened the literal is the only one that closes it, so "it's" inside a
  // double-quoted string and "say \"hi\"" inside a single-quoted one both survive.
  const QChar quote = s.at(i);
  const qsizetype n = s.size();
  out += u'"';
  ++i;
  while (i < n) {
    const QChar c = s.at(i);
    if (c == quote) {
      out += u'"';
      return i + 1;
    }
    if (c == u'\\' && i + 1 < n) {
      const QChar next = s.at(i + 1);
      if (next == u'u') {
        const bool valid = i + 5 < n && IsHex(s.at(i + 2)) && IsHex(s.at(i + 3)) &&
                           IsHex(s.at(i + 4)) && IsHex(s.at(i + 5));
        out += valid ? QStringLiteral("\\u") : QStringLiteral("\\\\u");
      } else if (QStringLiteral("\"\\/bfnrt").contains(next)) {
        out += u'\\';
        out += next;
      } else {
        AppendJsonEscaped(out, next);  // \' and unknown escapes stand for the character itself
      }
      i += 2;
      continue;
    }
    AppendJsonEscaped(out, c);
    ++i;
  }
  out += u'"';  // an unclosed string ends with the text
  return n;
}

// Deeper than any marketplace answer. The JSON library recurses when it copies or writes a tree
// (and deep enough, while parsing), so a page of nested brackets would otherwise end the worker's
// stack instead of failing the parse.
constexpr int kMaxNesting = 1000;

// True when the arrays and objects of strict JSON text nest at most limit levels deep.
bool NestingWithin(const QString& strict, int limit) {
  // Scans the text that StrictJsonText produced, so only double-quoted strings need skipping;
  // brackets inside strings do not count.
  int depth = 0;
  bool inString = false;
  for (qsizetype i = 0, n = strict.size(); i < n; ++i) {
    const QChar c = strict.at(i);
    if (inString) {
      // Skipping the escaped unit keeps \" from being taken as the end of the string.
      if (c == u'\\') ++i;
      else if (c == u'"') inString = false;
    } else if (c == u'"') {
      inString = true;
    } else if (c == u'[' || c == u'{') {
      // Fails as soon as the limit is passed, so with a limit of 1000 the 1001st opening bracket
      // ends the scan.
      if (++depth > limit) return false;
    } else if (c == u']' || c == u'}') {
      --depth;
    }
  }
  return true;
}

// NaN and the infinities give 0. Anything at or past ±9.2e18, just inside the int64 range of about
// ±9.22e18, is pinned to the matching limit, so the cast below only sees values that fit.
qint64 ClampToInt64(double v) {
  if (!std::isfinite(v)) return 0;
  if (v >= 9.2e18) return std::numeric_limits<qint64>::max();
  if (v <= -9.2e18) return std::numeric_limits<qint64>::min();
  return qint64(v);
}

// Passing the length keeps any NUL bytes inside a key or string rather than stopping at the first
// one.
QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Builds the tree from the parser's events. The library's own builder looks every key up in the
// members read so far, which makes an object of n members cost n² comparisons; here each open
// object keeps a hash of its keys. A repeated key keeps its first place and takes the later value,
// as the library's builder does.
class TreeBuilder {
 public:
  using Members = ordered_json::object_t::Container;

  // The builder writes into root; the parser calls the methods below in document order, and
  // returning false from any of them stops the parse.
  explicit TreeBuilder(ordered_json& root) : root_(root) {}
  const std::string& Error() const { return error_; }

  bool null() { return Put(nullptr) != nullptr; }
  bool boolean(bool v) { return Put(v) != nullptr; }
  bool number_integer(ordered_json::number_integer_t v) { return Put(v) != nullptr; }
  bool number_unsigned(ordered_json::number_unsigned_t v) { return Put(v) != nullptr; }
  bool number_float(ordered_json::number_float_t v, const std::string&) { return Put(v) != nullptr; }
  bool string(std::string& v) { return Put(std::move(v)) != nullptr; }
  bool binary(ordered_json::binary_t&) { return false; }  // never in JSON text
  // A container is placed in its parent before it is pushed, so open_ holds pointers into the tree
  // itself. A parent only grows again after this child is closed, so none of those pointers is
  // invalidated while it sits on the stack.
  bool start_object(std::size_t) {
    open_.push_back(Put(ordered_json::object()));
    keys_.emplace_back();
    return true;
  }
  // try_emplace stores the member's index on first sight and returns the stored one for a repeated
  // key. For {"a":1,"a":2} the single member "a" stays at index 0 and the following Put overwrites
  // it with 2.
  bool key(std::string& name) {
    Members& members = open_.back()->get_ref<ordered_json::object_t&>();
    const auto [at, added] = keys_.back().try_emplace(name, members.size());
    if (added) members.emplace_back(std::move(name), nullptr);
    // The slot is read right after any emplace_back, so the pointer is taken after the member
    // vector may have moved.
    member_ = &members[at->second].second;
    return true;
  }
  bool end_object() {
    open_.pop_back();
    keys_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    open_.push_back(Put(ordered_json::array()));
    keys_.emplace_back();  // unused, keeps both stacks in step
    return true;
  }
  // Both container kinds push one entry on each stack, so closing either pops one from each.
  bool end_array() { return end_object(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = e.what();
    return false;
  }

 private:
  // Places a parsed value in one of three spots: as the root when no container is open, appended
  // to an open array, or else in the slot of the object member whose key came last. It returns
  // where the value now lives.
  template <class V>
  ordered_json* Put(V&& value) {
    if (open_.empty()) {
      root_ = ordered_json(std::forward<V>(value));
      return &root_;
    }
    ordered_json& parent = *open_.back();
    if (parent.is_array()) {
      parent.get_ref<ordered_json::array_t&>().emplace_back(std::forward<V>(value));
      return &parent.back();
    }
    *member_ = ordered_json(std::forward<V>(value));
    return member_;
  }

  ordered_json& root_;
  std::vector<ordered_json*> open_;  // the containers being filled, innermost last
  // One map per open container, giving each key's index in its object's member list.
  std::vector<std::unordered_map<std::string, size_t>> keys_;
  ordered_json* member_ = nullptr;  // the slot of the object member whose key came last
  std::string error_;
};

}  // namespace

// Rewrites lenient page JSON into strict JSON in one pass. Single-quoted strings become
// double-quoted, comments become a space, a comma before "}" or "]" is dropped, and a bare word
// followed by ":" is quoted. For example {a:'x',} becomes {"a":"x"}.
QString StrictJsonText(const QString& text) {
  QString out;
  out.reserve(text.size() + 16);
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text.at(i);
    if (c == u'"' || c == u'\'') {
      i = CopyString(text, i, out);
    } else if (c == u'/' && i + 1 < n && (text.at(i + 1) == u'/' || text.at(i + 1) == u'*')) {
      i = SkipBlank(text, i);
      out += u' ';
    } else if (c == u',') {
      const qsizetype next = SkipBlank(text, i + 1);
      if (!(next < n && (text.at(next) == u'}' || text.at(next) == u']'))) out += u',';
      ++i;
    } else if (IsWordChar(c)) {
      qsizetype end = i;
      while (end < n && IsWordChar(text.at(end))) ++end;
      const QString word = text.mid(i, end - i);
      const qsizetype next = SkipBlank(text, end);
      if (next < n && text.at(next) == u':') out += u'"' + word + u'"';
      else out += word;
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

JsonValue::JsonValue() = default;
JsonValue::~JsonValue() = default;
JsonValue::JsonValue(const JsonValue&) = default;
JsonValue& JsonValue::operator=(const JsonValue&) = default;
JsonValue::JsonValue(JsonValue&&) noexcept = default;
JsonValue& JsonValue::operator=(JsonValue&&) noexcept = default;

JsonValue::JsonValue(std::shared_ptr<const ordered_json> root, const ordered_json* node)
    : root_(std::move(root)), node_(node) {}

// Always resets value first, so on any failure it holds None. The nesting check runs on the strict
// text before the parser builds anything.
bool JsonValue::Parse(const QString& text, JsonValue& value, QString* error) {
  value = JsonValue();
  const QString strict = StrictJsonText(text);
  if (!NestingWithin(strict, kMaxNesting)) {
    if (error) *error = QStringLiteral("JSON nested deeper than %1 levels").arg(kMaxNesting);
    return false;
  }
  try {
    auto root = std::make_shared<ordered_json>();
    TreeBuilder builder(*root);
    // The strict text goes to the parser as UTF-8. On a syntax error the builder's parse_error has
    // already saved the library's message.
    if (!ordered_json::sax_parse(strict.toStdString(), &builder, ordered_json::input_format_t::json, true, true)) {
      if (error) *error = QString::fromStdString(builder.Error());
      return false;
    }
    const ordered_json* node = root.get();
    value = JsonValue(std::move(root), node);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
}

JsonValue JsonValue::Parse(const QString& text) {
  JsonValue value;
  Parse(text, value, nullptr);
  return value;
}

// Each factory below makes a fresh tree whose root is the value itself, so the new JsonValue is
// the tree's sole owner until it is copied.
#define VELMORA_JSON_MAKE(expr)                              \
  auto root = std::make_shared<ordered_json>(expr);          \
  const ordered_json* node = root.get();                     \
  return JsonValue(std::move(root), node)

JsonValue JsonValue::NewObject() { VELMORA_JSON_MAKE(ordered_json::object()); }
JsonValue JsonValue::NewArray() { VELMORA_JSON_MAKE(ordered_json::array()); }
JsonValue JsonValue::NewNull() { VELMORA_JSON_MAKE(nullptr); }
JsonValue JsonValue::FromText(const QString& text) { VELMORA_JSON_MAKE(text.toStdString()); }
JsonValue JsonValue::FromInteger(qint64 number) { VELMORA_JSON_MAKE(number); }
JsonValue JsonValue::FromDouble(double number) { VELMORA_JSON_MAKE(number); }
JsonValue JsonValue::FromBoolean(bool flag) { VELMORA_JSON_MAKE(flag); }

#undef VELMORA_JSON_MAKE

// Signed and unsigned integers both report Integer; a default JsonValue with no node reports None.
JsonKind JsonValue::Kind() const {
  if (!node_) return JsonKind::None;
  switch (node_->type()) {
    case ordered_json::value_t::null: return JsonKind::Null;
    case ordered_json::value_t::boolean: return JsonKind::Boolean;
    case ordered_json::value_t::number_integer:
    case ordered_json::value_t::number_unsigned: return JsonKind::Integer;
    case ordered_json::value_t::number_float: return JsonKind::Double;
    case ordered_json::value_t::string: return JsonKind::String;
    case ordered_json::value_t::object: return JsonKind::Object;
    case ordered_json::value_t::array: return JsonKind::Array;
    default: return JsonKind::None;
  }
}

bool JsonValue::IsNumber() const { return node_ && node_->is_number(); }

int JsonValue::Count() const {
  if (!node_ || !(node_->is_object() || node_->is_array())) return 0;
  return int(node_->size());
}

// Indexes past either end, or on a non-array, give a JsonValue with no node instead of throwing.
// The result shares the same tree.
JsonValue JsonValue::At(int index) const {
  if (!node_ || !node_->is_array() || index < 0 || size_t(index) >= node_->size()) return {};
  return JsonValue(root_, &(*node_)[size_t(index)]);
}

// Members keep the order of the source text, so index 0 is the first name written; the member list
// is a vector, so begin() + index is direct.
QString JsonValue::NameAt(int index) const {
  if (!node_ || !node_->is_object() || index < 0 || size_t(index) >= node_->size()) return {};
  const auto& members = node_->get_ref<const ordered_json::object_t&>();
  return FromUtf8((members.begin() + index)->first);
}

JsonValue JsonValue::ValueAt(int index) const {
  if (!node_ || !node_->is_object() || index < 0 || size_t(index) >= node_->size()) return {};
  const auto& members = node_->get_ref<const ordered_json::object_t&>();
  return JsonValue(root_, &(members.begin() + index)->second);
}

std::vector<std::pair<QString, JsonValue>> JsonValue::Members() const {
  std::vector<std::pair<QString, JsonValue>> result;
  if (!node_ || !node_->is_object()) return result;
  result.reserve(node_->size());
  for (const auto& [name, value] : node_->get_ref<const ordered_json::object_t&>())
    result.emplace_back(FromUtf8(name), JsonValue(root_, &value));
  return result;
}

JsonValue JsonValue::Member(const QString& name) const {
  if (!node_ || !node_->is_object()) return {};
  const auto it = node_->find(name.toStdString());
  if (it == node_->end()) return {};
  return JsonValue(root_, &*it);
}

// The whole path is first tried as one member name, so a key that itself contains "." or "[" still
// resolves. Otherwise a path such as "a.b[2].c" walks Member("a"), Member("b"), At(2) and then
// Member("c"), and stops with None at the first step that fails.
JsonValue JsonValue::Path(const QString& path) const {
  JsonValue exact = Member(path);
  if (!exact.IsNone() || !(path.contains(u'.') || path.contains(u'['))) return exact;
  JsonValue current = *this;
  qsizetype i = 0;
  const qsizetype n = path.size();
  while (i < n && !current.IsNone()) {
    if (path.at(i) == u'.') {
      ++i;
      continue;
    }
    if (path.at(i) == u'[') {
      const qsizetype close = path.indexOf(u']', i);
      if (close < 0) return {};
      bool ok = false;
      // An index that is not an integer, as in "[x]", makes the whole path None.
      const int index = path.mid(i + 1, close - i - 1).trimmed().toInt(&ok);
      if (!ok) return {};
      current = current.At(index);
      i = close + 1;
      continue;
    }
    qsizetype end = i;
    while (end < n && path.at(end) != u'.' && path.at(end) != u'[') ++end;
    current = current.Member(path.mid(i, end - i));
    i = end;
  }
  return current;
}

QString JsonValue::AsText() const {
  switch (Kind()) {
    case JsonKind::String: return FromUtf8(node_->get_ref<const std::string&>());
    case JsonKind::Integer:
      // Unsigned values above the int64 range print from quint64, so 18446744073709551615 keeps
      // its digits.
      return node_->is_number_unsigned() ? QString::number(node_->get<quint64>())
                                         : QString::number(node_->get<qint64>());
    case JsonKind::Double: return FloatToText(node_->get<double>());
    case JsonKind::Boolean: return node_->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonKind::Object:
    case JsonKind::Array: return ToText();
    default: return {};
  }
}

qint64 JsonValue::AsInteger() const {
  switch (Kind()) {
    case JsonKind::Integer:
      if (node_->is_number_unsigned()) {
        const quint64 u = node_->get<quint64>();
        // An unsigned value past the int64 maximum is pinned to that maximum.
        return u > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                               : qint64(u);
      }
      return node_->get<qint64>();
    case JsonKind::Double: return ClampToInt64(node_->get<double>());
    case JsonKind::Boolean: return node_->get<bool>() ? 1 : 0;
    // String values are trimmed and read as a whole integer; " 42 " gives 42, while "4.2" or "abc"
    // give 0.
    case JsonKind::String: {
      bool ok = false;
      const qint64 v = AsText().trimmed().toLongLong(&ok);
      return ok ? v : 0;
    }
    default: return 0;
  }
}

double JsonValue::AsDouble() const {
  switch (Kind()) {
    case JsonKind::Integer:
    case JsonKind::Double: return node_->get<double>();
    case JsonKind::Boolean: return node_->get<bool>() ? 1.0 : 0.0;
    case JsonKind::String: {
      double v = 0;
      return TextToFloat(AsText(), v) ? v : 0.0;
    }
    default: return 0.0;
  }
}

bool JsonValue::AsBoolean() const {
  switch (Kind()) {
    case JsonKind::Boolean: return node_->get<bool>();
    case JsonKind::Integer:
    case JsonKind::Double: return node_->get<double>() != 0.0;
    case JsonKind::String: {
      const QString t = AsText().trimmed();
      // "true" in any letter case is true. Other strings count as true only when they read as a
      // nonzero number, so "false" and "0" are both false.
      if (t.size() == 4 && t.toLatin1().toLower() == "true") return true;
      double v = 0;
      return TextToFloat(t, v) && v != 0.0;
    }
    default: return false;
  }
}

// Gives a writable node by copy on write. Unless this value alone owns a tree whose root is its
// own node, the subtree is copied into a fresh tree first. A value taken with Member or At is
// therefore cut loose from its parent tree on its first change, and the parent does not see that
// change.
ordered_json& JsonValue::Detach() {
  if (!(root_.use_count() == 1 && node_ == root_.get())) {
    auto copy = std::make_shared<ordered_json>(*node_);
    node_ = copy.get();
    root_ = std::move(copy);
  }
  // The tree was made non-const; it is stored const only so that shared copies stay unchanged.
  return const_cast<ordered_json&>(*node_);
}

bool JsonValue::Set(const QString& name, const JsonValue& value) {
  if (!IsObject()) return false;
  // The source is copied before Detach and the insert touch the target tree, so it is read intact
  // even when value points into this same tree. A value with no node is stored as null.
  const ordered_json copy = value.node_ ? *value.node_ : ordered_json(nullptr);
  Detach()[name.toStdString()] = copy;
  return true;
}

bool JsonValue::Append(const JsonValue& value) {
  if (!IsArray()) return false;
  const ordered_json copy = value.node_ ? *value.node_ : ordered_json(nullptr);
  Detach().push_back(copy);
  return true;
}

bool JsonValue::Remove(const QString& name) {
  // A missing name returns false before Detach, so a failed removal copies nothing.
  if (!IsObject() || Member(name).IsNone()) return false;
  Detach().erase(name.toStdString());
  return true;
}

QString JsonValue::ToText() const {
  if (!node_) return {};
  // Compact output without ASCII escaping; invalid UTF-8 in a string is replaced with U+FFFD
  // instead of throwing.
  return FromUtf8(node_->dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

}  // namespace velmora
