// The JSON value wrapper: tolerant parsing, typed reads, paths, changes and compact text.
#include <gtest/gtest.h>

#include "foundation/text/json.h"

#include <thread>
#include <vector>

namespace velmora {

namespace {

TEST(JsonParse, NonStrictInput) {
  struct Case {
    const char* name;
    QString text;
    // An empty compact text marks a case that must fail.
    QString compact;  // "" when the text must not parse
  } cases[] = {
      {"strict", u"{\"a\":1,\"b\":[true,null]}"_qs, u"{\"a\":1,\"b\":[true,null]}"_qs},
      {"unquoted keys", u"{a:1, b_2:{$c:\"x\"}}"_qs, u"{\"a\":1,\"b_2\":{\"$c\":\"x\"}}"_qs},
      {"single quotes", u"{'a':'it\\'s \"q\"'}"_qs, u"{\"a\":\"it's \\\"q\\\"\"}"_qs},
      {"trailing commas", u"{\"a\":[1,2,],}"_qs, u"{\"a\":[1,2]}"_qs},
      {"comments", u"{/* c */\"a\":1 // end\n,\"b\":2}"_qs, u"{\"a\":1,\"b\":2}"_qs},
      {"comma before comment", u"[1, /* x */ ]"_qs, u"[1]"_qs},
      {"raw line break in string", u"{\"a\":\"x\ny\"}"_qs, u"{\"a\":\"x\\ny\"}"_qs},
      {"numbers are not keys", u"{k:1.5e3, n:-2}"_qs, u"{\"k\":1500.0,\"n\":-2}"_qs},
      {"chinese kept", u"{'名':'中文'}"_qs, u"{\"名\":\"中文\"}"_qs},
      {"unicode escapes read", u"[\"\\u4e2d\"]"_qs, u"[\"中\"]"_qs},
      {"slash in string", u"[\"a/b\\/c\"]"_qs, u"[\"a/b/c\"]"_qs},
      {"broken", u"{\"a\":"_qs, u""_qs},
      {"empty", u""_qs, u""_qs},
      {"bare word value", u"{a:b}"_qs, u""_qs},
  };
  for (const auto& c : cases) {
    JsonValue v;
    QString error;
    const bool ok = JsonValue::Parse(c.text, v, &error);
    EXPECT_EQ(ok, !c.compact.isEmpty()) << c.name;
    EXPECT_EQ(v.ToText(), c.compact) << c.name;
    // On failure the error text is filled and v is left None, so its ToText is empty.
    if (!ok) {
      EXPECT_FALSE(error.isEmpty()) << c.name;
      EXPECT_TRUE(v.IsNone()) << c.name;
    }
  }
}

// A page of nested brackets fails to parse instead of running the stack out.
TEST(JsonParse, DeepNestingFailsCleanly) {
  // Nesting is capped: 1000 levels parse and 1001 fail, for arrays and for objects. 200000 levels
  // must fail with an error rather than exhaust the stack.
  for (const QString& open : {u"["_qs, u"{\"a\":"_qs}) {
    const QString close = open == u"["_qs ? u"]"_qs : u"}"_qs;
    JsonValue v;
    QString error;
    EXPECT_FALSE(JsonValue::Parse(open.repeated(200000) + u"1"_qs + close.repeated(200000), v, &error));
    EXPECT_TRUE(v.IsNone());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(JsonValue::Parse(open.repeated(1000) + u"1"_qs + close.repeated(1000), v, &error))
        << error.toStdString();
    EXPECT_FALSE(JsonValue::Parse(open.repeated(1001) + u"1"_qs + close.repeated(1001), v, &error));
  }
  // Brackets inside strings are text, not nesting.
  JsonValue v;
  // 2000 repeats of brackets and escaped quotes inside one string do not count toward the nesting
  // cap.
  EXPECT_TRUE(JsonValue::Parse(u"[\""_qs + u"[[[\\\"{{"_qs.repeated(2000) + u"\"]"_qs, v, nullptr));
  EXPECT_EQ(v.At(0).AsText(), u"[[[\"{{"_qs.repeated(2000));
}

TEST(JsonRead, TypedReadsOfMissingAndOtherKinds) {
  // S, I, B and D read by a path of dotted names and [index] steps.
  const JsonValue v = JsonValue::Parse(
      u"{\"s\":\" x \",\"i\":42,\"big\":18446744073709551615,\"d\":12.5,\"t\":true,\"n\":null,"
      "\"si\":\"17\",\"sd\":\"2.5\",\"st\":\"TRUE\",\"o\":{\"k\":[1,{\"z\":\"deep\"}]},\"a.b\":\"dotted\"}"_qs);
  ASSERT_TRUE(v.IsObject());
  struct Case {
    const char* path;
    const char* text;
    qint64 integer;
    bool boolean;
  } cases[] = {
      {"missing", "", 0, false},
      {"s", " x ", 0, false},
      {"i", "42", 42, true},
      {"big", "18446744073709551615", std::numeric_limits<qint64>::max(), true},
      {"d", "12.5", 12, true},
      {"t", "true", 1, true},
      {"n", "", 0, false},
      {"si", "17", 17, true},
      {"sd", "2.5", 0, true},
      {"st", "TRUE", 0, true},
      {"o.k[0]", "1", 1, true},
      {"o.k[1].z", "deep", 0, false},
      {"o.k[5]", "", 0, false},
      {"o.k.z", "", 0, false},
      {"a.b", "dotted", 0, false},  // the member of that whole name wins
      {"o", "{\"k\":[1,{\"z\":\"deep\"}]}", 0, false},
  };
  for (const auto& c : cases) {
    const QString path = QString::fromLatin1(c.path);
    EXPECT_EQ(v.S(path), QString::fromUtf8(c.text)) << c.path;
    EXPECT_EQ(v.I(path), c.integer) << c.path;
    EXPECT_EQ(v.B(path), c.boolean) << c.path;
  }
  // D reads both real numbers and numeric text, and gives 0 when the path is missing.
  EXPECT_DOUBLE_EQ(v.D(u"d"_qs), 12.5);
  EXPECT_DOUBLE_EQ(v.D(u"sd"_qs), 2.5);
  EXPECT_DOUBLE_EQ(v.D(u"missing"_qs), 0.0);
  EXPECT_EQ(v.Member(u"n"_qs).Kind(), JsonKind::Null);
  EXPECT_EQ(v.Member(u"missing"_qs).Kind(), JsonKind::None);
  EXPECT_EQ(v.Member(u"i"_qs).Kind(), JsonKind::Integer);
  EXPECT_EQ(v.Member(u"d"_qs).Kind(), JsonKind::Double);
  // Reads on a default-constructed value give empty results instead of failing.
  EXPECT_TRUE(JsonValue().S(u"x"_qs).isEmpty());
}

// Members keep their text order, not sorted order. An index out of range, a negative array index
// or a name lookup on an array gives None.
TEST(JsonRead, MembersInTextOrder) {
  const JsonValue v = JsonValue::Parse(u"{\"z\":1,\"a\":2,\"m\":3}"_qs);
  ASSERT_EQ(v.Count(), 3);
  EXPECT_EQ(v.NameAt(0), u"z"_qs);
  EXPECT_EQ(v.NameAt(2), u"m"_qs);
  EXPECT_EQ(v.ValueAt(1).AsInteger(), 2);
  EXPECT_TRUE(v.ValueAt(3).IsNone());
  const auto members = v.Members();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[1].first, u"a"_qs);
  const JsonValue a = JsonValue::Parse(u"[10,20]"_qs);
  EXPECT_EQ(a.Count(), 2);
  EXPECT_EQ(a.At(1).AsInteger(), 20);
  EXPECT_TRUE(a.At(-1).IsNone());
  EXPECT_TRUE(a.Member(u"x"_qs).IsNone());
}

TEST(JsonRead, RepeatedKeysAndHugeObjects) {
  // A repeated key keeps its first place and takes the last value, at every depth.
  const JsonValue v = JsonValue::Parse(u"{\"a\":1,\"b\":{\"x\":1,\"x\":[1,{\"y\":2,\"y\":3}]},\"a\":{\"c\":4}}"_qs);
  ASSERT_EQ(v.Count(), 2);
  EXPECT_EQ(v.NameAt(0), u"a"_qs);
  EXPECT_EQ(v.I(u"a.c"_qs), 4);
  EXPECT_EQ(v.O(u"b"_qs).Count(), 1);
  EXPECT_EQ(v.I(u"b.x[1].y"_qs), 3);
  EXPECT_EQ(v.ToText(), u"{\"a\":{\"c\":4},\"b\":{\"x\":[1,{\"y\":3}]}}"_qs);
  EXPECT_EQ(JsonValue::Parse(u"7"_qs).AsInteger(), 7);
  EXPECT_EQ(JsonValue::Parse(u"\"s\""_qs).AsText(), u"s"_qs);
  QString error;
  JsonValue bad;
  // Two members without a comma between them fail, and the error text says "parse error".
  EXPECT_FALSE(JsonValue::Parse(u"{\"a\":1 \"b\"}"_qs, bad, &error));
  EXPECT_TRUE(error.contains(u"parse error"_qs)) << error.toStdString();
  EXPECT_TRUE(bad.IsNone());

  // 200,000 members (the benchmark shows the parse is linear).
  QString text = u"{"_qs;
  // Each member is written as "kN":N followed by a comma.
  for (int i = 0; i < 200'000; ++i) text += QStringLiteral("\"k%1\":%1,").arg(i);
  // The last character written is a trailing comma, and it is overwritten with the closing brace.
  text.back() = u'}';
  const JsonValue big = JsonValue::Parse(text);
  ASSERT_EQ(big.Count(), 200'000);
  EXPECT_EQ(big.NameAt(199'999), u"k199999"_qs);
  EXPECT_EQ(big.ValueAt(123'456).AsInteger(), 123'456);
}

// A copy, or a value taken out with Member, can be changed without the source seeing the change.
TEST(JsonChange, CopiesNeverChangeEachOther) {
  const JsonValue original = JsonValue::Parse(u"{\"a\":{\"b\":1},\"c\":[1]}"_qs);
  JsonValue copy = original;
  EXPECT_TRUE(copy.Set(u"x"_qs, JsonValue::FromText(u"中"_qs)));
  EXPECT_EQ(original.ToText(), u"{\"a\":{\"b\":1},\"c\":[1]}"_qs);
  EXPECT_EQ(copy.ToText(), u"{\"a\":{\"b\":1},\"c\":[1],\"x\":\"中\"}"_qs);

  JsonValue inner = original.Member(u"a"_qs);
  EXPECT_TRUE(inner.Set(u"b"_qs, JsonValue::FromInteger(2)));
  EXPECT_EQ(inner.ToText(), u"{\"b\":2}"_qs);
  EXPECT_EQ(original.S(u"a.b"_qs), u"1"_qs);

  // Set on an existing name replaces the value in place, so "a" keeps position 0.
  EXPECT_TRUE(copy.Set(u"a"_qs, JsonValue::NewArray()));  // replaced in its place
  EXPECT_EQ(copy.NameAt(0), u"a"_qs);
  JsonValue list = copy.Member(u"c"_qs);
  EXPECT_TRUE(list.Append(JsonValue::FromBoolean(false)));
  EXPECT_TRUE(list.Append(JsonValue::NewNull()));
  EXPECT_EQ(list.ToText(), u"[1,false,null]"_qs);
  EXPECT_TRUE(copy.Remove(u"c"_qs));
  // A second Remove of the same name returns false.
  EXPECT_FALSE(copy.Remove(u"c"_qs));
  // Set works only on objects and Append only on arrays; otherwise each returns false and changes
  // nothing.
  EXPECT_FALSE(list.Set(u"k"_qs, JsonValue::FromInteger(1))) << "not an object";
  EXPECT_FALSE(copy.Append(JsonValue::FromInteger(1))) << "not an array";
  EXPECT_EQ(JsonValue::FromDouble(0.5).ToText(), u"0.5"_qs);
  EXPECT_EQ(JsonValue::FromText(u"a\"b\\c\u0001é"_qs).ToText(), u"\"a\\\"b\\\\c\\u0001é\""_qs);
}

// Eight threads copy one shared value, read it, and every hundredth round change their own copy.
// No copy may see a list other than 10 items, and the shared value must still hold its single
// member at the end.
TEST(JsonShare, ReadersOnManyThreads) {
  const JsonValue shared = JsonValue::Parse(u"{\"list\":[1,2,3,4,5,6,7,8,9,10]}"_qs);
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        JsonValue mine = shared;
        if (mine.O(u"list"_qs).Count() != 10) ++wrong;
        if (i % 100 == 0) mine.Set(QString::number(t), JsonValue::FromInteger(i));
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(shared.Count(), 1);
}

}  // namespace

}  // namespace velmora
