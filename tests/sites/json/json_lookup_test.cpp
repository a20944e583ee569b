// JSON lookups of the site adapters, the sale map, and the stored JSON text.
#include <gtest/gtest.h>

#include "sites/json_lookup.h"
#include "foundation/text/sale_map.h"

namespace velmora {

namespace {

// Parses JSON text for a test. A parse failure is recorded as a non-fatal expectation with the
// text and the parser's error. The value is still returned, so the calling test goes on.
JsonValue J(const QString& text) {
  JsonValue v;
  QString error;
  EXPECT_TRUE(JsonValue::Parse(text, v, &error)) << text.toStdString() << ": " << error.toStdString();
  return v;
}

// FindJsonKey returns whether the node is an object and puts the first match of a depth-first
// search into result. A member's nested objects and arrays are searched before the member's own
// name is taken. So "inner wins" finds the inner 1, and "o.k" beats a later "k". Names compare
// case-sensitively. An array at the top gives false.
TEST(FindJsonKey, DepthFirstNestedObjectsFirst) {
  struct Case {
    const char* name;
    QString json, key;
    bool isObject;
    // Holds the JSON text of the result, or "" when nothing is found.
    QString found;  // JSON text of the result, "" for none
  } cases[] = {
      {"inner wins", u"{\"a\":{\"a\":1}}"_qs, u"a"_qs, true, u"1"_qs},
      {"own name", u"{\"x\":1,\"a\":2}"_qs, u"a"_qs, true, u"2"_qs},
      {"nested before later member", u"{\"o\":{\"k\":\"in\"},\"k\":\"out\"}"_qs, u"k"_qs, true, u"\"in\""_qs},
      {"inside arrays", u"{\"list\":[1,{\"q\":{\"k\":3}}]}"_qs, u"k"_qs, true, u"3"_qs},
      {"name of an array member", u"{\"k\":[{\"z\":1}]}"_qs, u"k"_qs, true, u"[{\"z\":1}]"_qs},
      {"case counts", u"{\"K\":1}"_qs, u"k"_qs, true, u""_qs},
      {"missing", u"{\"a\":{\"b\":[]}}"_qs, u"c"_qs, true, u""_qs},
      {"array node", u"[{\"a\":1}]"_qs, u"a"_qs, false, u""_qs},
  };
  for (const auto& c : cases) {
    // The result starts as 99, so an empty text on a miss proves every call overwrites it.
    JsonValue result = JsonValue::FromInteger(99);
    EXPECT_EQ(FindJsonKey(J(c.json), c.key, result), c.isObject) << c.name;
    EXPECT_EQ(result.ToText(), c.found) << c.name;
  }
  JsonValue result;
  // A default JsonValue is not an object, so FindJsonKey returns false.
  EXPECT_FALSE(FindJsonKey(JsonValue(), u"a"_qs, result));
}

// The tree is 901 objects deep. FindJsonKey stops descending at some depth: it still returns true,
// since the top is an object, but finds nothing. It does not recurse until the stack runs out.
TEST(FindJsonKey, DeepTreesEndTheSearchNotTheProgram) {
  QString deep;
  // Deeper than the search goes, within what a parse accepts.
  for (int i = 0; i < 900; ++i) deep += u"{\"n\":"_qs;
  deep += u"{\"k\":1}"_qs;
  for (int i = 0; i < 900; ++i) deep += u'}';
  JsonValue result;
  EXPECT_TRUE(FindJsonKey(J(deep), u"k"_qs, result));
  EXPECT_TRUE(result.IsNone());
}

// These lookups trim the element's value but not the wanted one. They compare case-insensitively
// and let a number match its text, as 1627207 does in FindJsonArrayItemBy2. The first match in
// array order wins.
TEST(ArrayLookups, MatchingRules) {
  const JsonValue props = J(
      u"[{\"pid\":\" 20000 \",\"name\":\"品牌\",\"parent_pid\":20000,\"vid\":\"1\"},"
      "{\"pid\":\"20000\",\"name\":\"品牌\",\"vid\":\"2\"},"
      "{\"pid\":\"1627207\",\"name\":\"Color\",\"alias\":\"Red\",\"vid\":\"3\"},"
      "{\"pid\":1627207,\"name\":\"颜色\",\"alias\":\"Blue Sky\",\"vid\":\"4\"}]"_qs);
  JsonValue found;
  EXPECT_TRUE(FindJsonArrayItem(props, u"pid"_qs, u"20000"_qs, found));
  EXPECT_EQ(found.S(u"vid"_qs), u"1"_qs) << "element side trimmed";
  EXPECT_FALSE(FindJsonArrayItem(props, u"pid"_qs, u" 20000"_qs, found)) << "wanted value not trimmed";
  EXPECT_TRUE(found.IsNone());
  EXPECT_TRUE(FindJsonArrayItem(props, u"name"_qs, u"COLOR"_qs, found));
  EXPECT_EQ(found.S(u"vid"_qs), u"3"_qs);
  EXPECT_TRUE(FindJsonArrayItem(props, u"pid"_qs, u"1627207"_qs, found));
  EXPECT_EQ(found.S(u"vid"_qs), u"3"_qs);

  // With true, an element whose parent_pid is 20000 is passed over. An element without parent_pid
  // reads as 0, so the second element matches.
  EXPECT_TRUE(FindJsonArrayItemByParent(props, u"name"_qs, u"品牌"_qs, true, found));
  EXPECT_EQ(found.S(u"vid"_qs), u"2"_qs) << "parent_pid 20000 skipped, a missing one reads as 0";
  EXPECT_TRUE(FindJsonArrayItemByParent(props, u"name"_qs, u"品牌"_qs, false, found));
  EXPECT_EQ(found.S(u"vid"_qs), u"1"_qs);

  EXPECT_TRUE(FindJsonArrayItemBy2(props, u"pid"_qs, u"1627207"_qs, u"name"_qs, u"颜色"_qs, found));
  EXPECT_EQ(found.S(u"vid"_qs), u"4"_qs);
  EXPECT_TRUE(FindJsonArrayItemBy3(props, u"pid"_qs, u"1627207"_qs, u"name"_qs, u"color"_qs, u"alias"_qs,
                                   u"red"_qs, found));
  EXPECT_EQ(found.S(u"vid"_qs), u"3"_qs);
  // FindJsonArrayItemBy3 needs all three fields to match. Element four has alias "Blue Sky" but
  // name 颜色, not "color", so the lookup fails.
  EXPECT_FALSE(FindJsonArrayItemBy3(props, u"pid"_qs, u"1627207"_qs, u"name"_qs, u"color"_qs, u"alias"_qs,
                                    u"blue sky"_qs, found));
  // FindJsonArrayItemByEither accepts the value in either of the two named fields, so the alias
  // "Blue Sky" finds element four.
  EXPECT_TRUE(FindJsonArrayItemByEither(props, u"pid"_qs, u"1627207"_qs, u"name"_qs, u"alias"_qs,
                                        u"blue sky"_qs, found));
  EXPECT_EQ(found.S(u"vid"_qs), u"4"_qs);

  // FindJsonArrayItemInList matches when a list entry occurs inside the name or alias in any case
  // ("SKY" in "Blue Sky"). Empty entries match nothing, so an empty list or a list of only ""
  // fails.
  EXPECT_TRUE(FindJsonArrayItemInList(props, u"pid"_qs, u"1627207"_qs, u"name"_qs, u"alias"_qs,
                                      {u""_qs, u"SKY"_qs}, found));
  EXPECT_EQ(found.S(u"vid"_qs), u"4"_qs);
  EXPECT_FALSE(FindJsonArrayItemInList(props, u"pid"_qs, u"1627207"_qs, u"name"_qs, u"alias"_qs, {}, found));
  EXPECT_FALSE(FindJsonArrayItemInList(props, u"pid"_qs, u"1627207"_qs, u"name"_qs, u"alias"_qs, {u""_qs}, found));
  // Untrimmed: the first element's " 20000 " is passed over, the second one's "20000" matches.
  EXPECT_TRUE(FindJsonArrayItemInList(props, u"pid"_qs, u"20000"_qs, u"name"_qs, u"alias"_qs, {u"品"_qs}, found));
  EXPECT_EQ(found.S(u"vid"_qs), u"2"_qs);
}

// A non-array node gives false and resets found to none.
TEST(ArrayLookups, NotAnArray) {
  JsonValue found = JsonValue::FromInteger(1);
  EXPECT_FALSE(FindJsonArrayItem(J(u"{\"pid\":\"1\"}"_qs), u"pid"_qs, u"1"_qs, found));
  EXPECT_TRUE(found.IsNone());
  QString joined = u"stale"_qs;
  // On a non-array node, JoinJsonArrayField clears the output it was given, so "stale" does not
  // survive.
  JoinJsonArrayField(J(u"{}"_qs), u"a"_qs, u"b"_qs, u"c"_qs, u","_qs, joined);
  EXPECT_EQ(joined, u""_qs);
}

// The joined values come only from members whose k matches "x". The member with an empty f adds
// nothing and no separator. A numeric f of 3 is joined as the text "3".
TEST(JoinJsonArrayField, SkipsEmptyMembers) {
  const JsonValue a = J(
      u"[{\"k\":\"x\",\"f\":\"1\"},{\"k\":\"y\",\"f\":\"9\"},{\"k\":\"X\",\"f\":\"\"},{\"k\":\"x\",\"f\":3}]"_qs);
  QString joined;
  JoinJsonArrayField(a, u"k"_qs, u"x"_qs, u"f"_qs, u"\r\n"_qs, joined);
  EXPECT_EQ(joined, u"1\r\n3"_qs);
}

// InStringArray matches when an entry occurs inside the text, in any case. An empty entry never
// matches, and an empty list gives false. FirstJsonStringMember looks only at the first member of
// an object: when that member is a number, the answer is "". An empty object and an array also
// give "".
TEST(SmallLookups, StringArraysAndFirstMembers) {
  EXPECT_TRUE(InStringArray(u"Red Apple"_qs, {u"x"_qs, u"apple"_qs}));
  EXPECT_FALSE(InStringArray(u"Red"_qs, {u""_qs}));
  EXPECT_FALSE(InStringArray(u"Red"_qs, {}));
  EXPECT_EQ(FirstJsonStringMember(J(u"{\"x\":5,\"y\":\"z\"}"_qs)), u""_qs);
  EXPECT_EQ(FirstJsonStringMember(J(u"{\"y\":\"z\",\"x\":5}"_qs)), u"z"_qs);
  EXPECT_EQ(FirstJsonStringMember(J(u"{}"_qs)), u""_qs);
  EXPECT_EQ(FirstJsonStringMember(J(u"[\"z\"]"_qs)), u""_qs);
}

// JsonToText writes compact JSON and undoes "\/" and a backslash before ( ) [ ] + ? * or a dot. It
// keeps one before another letter, as in "C:\x". Characters outside ASCII pass through unchanged.
// A none value gives "".
TEST(JsonToText, CompactAndUnescaped) {
  struct Case {
    const char* name;
    JsonValue value;
    QString expected;
  } cases[] = {
      {"slash", JsonValue::FromText(u"a\\/b"_qs), u"\"a/b\""_qs},
      {"doubled backslash", JsonValue::FromText(u"C:\\x"_qs), u"\"C:\\x\""_qs},
      {"backslash dot", JsonValue::FromText(u"\\."_qs), u"\".\""_qs},
      {"regex escapes", JsonValue::FromText(u"\\(\\)\\[\\]\\+\\?\\*"_qs), u"\"()[]+?*\""_qs},
      // The backslash pairs are undone first, and only then the escapes before ( . and the like.
      {"escaped backslash before a paren", JsonValue::FromText(u"\\\\("_qs), u"\"\\(\""_qs},
      {"three backslashes before a dot", JsonValue::FromText(u"\\\\\\.x"_qs), u"\"\\\\.x\""_qs},
      {"backslash before a quote", JsonValue::FromText(u"\\\"("_qs), u"\"\\\\\"(\""_qs},
      {"backslash before a line break", JsonValue::FromText(u"\\\n("_qs), u"\"\\\\n(\""_qs},
      {"code page 936 second bytes", JsonValue::FromText(u"乗\\(俓亄{倉}"_qs), u"\"乗(俓亄{倉}\""_qs},
      {"characters outside code page 936", JsonValue::FromText(u"™😀中"_qs), u"\"™😀中\""_qs},
      {"object", J(u"{ 'a' : [ 1 , 2 ] , 'b' : 'x' }"_qs), u"{\"a\":[1,2],\"b\":\"x\"}"_qs},
      {"none", JsonValue(), u""_qs},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonToText(c.value), c.expected) << c.name;
}

// Copies keep the asked order and each value's kind; a missing member is an empty text, and a
// member already in the target is replaced where it stands.
TEST(CopyJsonMember, AskedOrderValuesAsTheyAre) {
  const JsonValue source = J(u"{'b':12,'a':'x','n':{'k':[1]}}"_qs);
  JsonValue target = J(u"{'a':'old'}"_qs);
  for (const QString& name : {u"a"_qs, u"b"_qs, u"gone"_qs, u"n"_qs}) CopyJsonMember(target, source, name);
  EXPECT_EQ(target.ToText(), u"{\"a\":\"x\",\"b\":12,\"gone\":\"\",\"n\":{\"k\":[1]}}"_qs);
  EXPECT_EQ(source.ToText(), u"{\"b\":12,\"a\":\"x\",\"n\":{\"k\":[1]}}"_qs);
}

// A fresh TSaleMap has KeyPricesOnly off and allows no duplicate keys. A second Add under the same
// key is dropped, and the first value "10.5" stays.
TEST(TSaleMap, NoDuplicateKeys) {
  TSaleMap map;
  EXPECT_FALSE(map.KeyPricesOnly);
  EXPECT_FALSE(map.AllowDuplicates());
  map.Add(u"1627207:28320"_qs, u"10.5"_qs);
  map.Add(u"1627207:28320"_qs, u"99"_qs);
  EXPECT_EQ(map.Count(), 1);
  EXPECT_EQ(map.GetValue(0), u"10.5"_qs);
}

}  // namespace

}  // namespace velmora
