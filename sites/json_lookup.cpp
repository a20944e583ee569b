// JSON lookups over JsonValue. Comparisons fold A-Z only.
#include "sites/json_lookup.h"

#include "foundation/text/json_escape.h"
#include "foundation/text/search.h"
#include "foundation/text/quoting.h"

#include <functional>

namespace velmora {

namespace {

// Deeper trees than any marketplace answer; a forged one ends the search instead of the stack.
constexpr int kMaxDepth = 512;

bool Matches(const JsonValue& element, const QString& key, const QString& value) {
  // Example: an element string " J_5 " matches the value "j_5", while the value "j_5 " matches
  // nothing, since only the element side is trimmed.
  return LowerAscii(TrimText(element.S(key))) == LowerAscii(value);
}

bool MatchesUntrimmed(const JsonValue& element, const QString& key, const QString& value) {
  // The same comparison without trimming: " J_5 " no longer matches "j_5".
  return LowerAscii(element.S(key)) == LowerAscii(value);
}

bool FirstElement(const JsonValue& array, JsonValue& result,
                  const std::function<bool(const JsonValue&)>& accept) {
  // result is reset first, so a miss or a non-array always leaves it none.
  result = JsonValue();
  if (!array.IsArray()) return false;
  for (int i = 0, n = array.Count(); i < n; ++i) {
    const JsonValue element = array.At(i);
    if (accept(element)) {
      result = element;
      return true;
    }
  }
  return false;
}

bool SearchKey(const JsonValue& object, const QString& name, JsonValue& result, int depth) {
  // Past the depth limit this branch counts as not found, and the caller goes on with its next
  // member.
  if (depth > kMaxDepth) return false;
  for (int i = 0, n = object.Count(); i < n; ++i) {
    const JsonValue value = object.ValueAt(i);
    // Member order decides: in {"a":{"k":1},"k":2} a search for "k" gives 1, but in
    // {"k":2,"a":{"k":1}} it gives 2. Names compare exactly, case included.
    if (value.IsObject() && SearchKey(value, name, result, depth + 1)) return true;
    if (object.NameAt(i) == name) {
      result = value;
      return true;
    }
    // Only object elements of an array are descended into; an array nested directly in an array is
    // not searched.
    if (value.IsArray()) {
      for (int j = 0, m = value.Count(); j < m; ++j) {
        const JsonValue element = value.At(j);
        if (element.IsObject() && SearchKey(element, name, result, depth + 1)) return true;
      }
    }
  }
  return false;
}

// The characters before which JsonToText drops a backslash.
bool DropsEscape(char16_t c) {
  // JsonToText's second pass and AppendJsonToTextString share this set, which keeps the
  // element-by-element writer in step with JsonToText.
  switch (c) {
    case u'(': case u')': case u'[': case u']': case u'/': case u'+': case u'?': case u'.': case u'*':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool FindJsonKey(const JsonValue& node, const QString& name, JsonValue& result) {
  result = JsonValue();
  if (!node.IsObject()) return false;
  // The search's own answer is ignored: any object gives true, and only result shows whether the
  // key was found.
  SearchKey(node, name, result, 0);
  return true;
}

bool FindJsonArrayItem(const JsonValue& array, const QString& key, const QString& value, JsonValue& result) {
  return FirstElement(array, result, [&](const JsonValue& e) { return Matches(e, key, value); });
}

bool FindJsonArrayItemByParent(const JsonValue& array, const QString& key, const QString& value,
                               bool topLevel, JsonValue& result) {
  return FirstElement(array, result, [&](const JsonValue& e) {
    return Matches(e, key, value) && (e.I(QStringLiteral("parent_pid")) == 0) == topLevel;
  });
}

bool FindJsonArrayItemBy2(const JsonValue& array, const QString& key1, const QString& value1,
                          const QString& key2, const QString& value2, JsonValue& result) {
  return FirstElement(array, result,
                      [&](const JsonValue& e) { return Matches(e, key1, value1) && Matches(e, key2, value2); });
}

bool FindJsonArrayItemBy3(const JsonValue& array, const QString& key1, const QString& value1,
                          const QString& key2, const QString& value2, const QString& key3,
                          const QString& value3, JsonValue& result) {
  return FirstElement(array, result, [&](const JsonValue& e) {
    return Matches(e, key1, value1) && Matches(e, key2, value2) && Matches(e, key3, value3);
  });
}

bool FindJsonArrayItemByEither(const JsonValue& array, const QString& key1, const QString& value1,
                               const QString& key2, const QString& key3, const QString& value,
                               JsonValue& result) {
  return FirstElement(array, result, [&](const JsonValue& e) {
    return Matches(e, key1, value1) && (Matches(e, key2, value) || Matches(e, key3, value));
  });
}

bool FindJsonArrayItemInList(const JsonValue& array, const QString& key, const QString& value,
                             const QString& field1, const QString& field2, const QStringList& strings,
                             JsonValue& result) {
  return FirstElement(array, result, [&](const JsonValue& e) {
    return MatchesUntrimmed(e, key, value) &&
           (InStringArray(e.S(field1), strings) || InStringArray(e.S(field2), strings));
  });
}

void JoinJsonArrayField(const JsonValue& array, const QString& key, const QString& value,
                        const QString& field, const QString& separator, QString& result) {
  result.clear();
  if (!array.IsArray()) return;
  bool first = true;
  for (int i = 0, n = array.Count(); i < n; ++i) {
    const JsonValue element = array.At(i);
    if (!Matches(element, key, value)) continue;
    const QString text = element.S(field);
    // Empty strings are skipped, and first tracks output rather than index, so values "a", "" and
    // "b" with "," give "a,b".
    if (text.isEmpty()) continue;
    if (!first) result += separator;
    result += text;
    first = false;
  }
}

bool InStringArray(const QString& text, const QStringList& strings) {
  for (const QString& entry : strings)
    if (!entry.isEmpty() && PosNoCase(entry, text) > 0) return true;
  return false;
}

QString FirstJsonStringMember(const JsonValue& node) {
  if (!node.IsObject() || node.Count() == 0) return {};
  const JsonValue first = node.ValueAt(0);
  // Only the first member is looked at; a first member that is not a string gives "" even when a
  // later member is a string.
  return first.IsString() ? first.AsText() : QString();
}

QString JsonToText(const JsonValue& value) {
  QString text = value.ToText();
  // In place, what replace passes would give: first every "\\" to "\" from the left, then in
  // that text a "\" dropped before ( ) [ ] / + ? . * (a pass per character could not make a new
  // pair of its own character, so one scan gives the same).
  QChar* d = text.data();
  const qsizetype n = text.size();
  qsizetype w = 0;
  // First pass: pairs of backslashes collapse from the left, so three backslashes become two.
  for (qsizetype r = 0; r < n; ++w) {
    d[w] = d[r];
    r += (d[r] == u'\\' && r + 1 < n && d[r + 1] == u'\\') ? 2 : 1;
  }
  // Both passes write in place behind the read position; m is the length the first pass left.
  const qsizetype m = w;
  w = 0;
  for (qsizetype r = 0; r < m; ++w) {
    // Second pass: a backslash before one of DropsEscape's characters is dropped, so a written \\(
    // ends as a bare (.
    const bool drop = d[r] == u'\\' && r + 1 < m && DropsEscape(d[r + 1].unicode());
    if (drop) ++r;
    d[w] = d[r++];
  }
  text.truncate(w);
  return text;
}

void AppendJsonToTextString(QString& out, QStringView text) {
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == u'\\') {
      // The writer's "\\" is undone to one, which the character after it may drop.
      if (i + 1 >= n || !DropsEscape(text[i + 1].unicode())) out += u'\\';
    } else if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
      // A valid pair is copied whole, so AppendJsonEscaped only ever sees characters outside
      // surrogate pairs.
      out += text.sliced(i, 2);
      ++i;
    } else if (c.isSurrogate()) {
      // A lone half goes through UTF-8 as the tree's text does.
      out += QString::fromUtf8(text.sliced(i, 1).toUtf8());
    } else {
      AppendJsonEscaped(out, c);
    }
  }
}

void CopyJsonMember(JsonValue& target, const JsonValue& source, const QString& name) {
  const JsonValue value = source.Member(name);
  target.Set(name, value.IsNone() ? JsonValue::FromText(QString()) : value);
}

}  // namespace velmora
