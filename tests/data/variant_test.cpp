// Variant, Currency, day numbers, FormatFloat and the text rules of filters: the conversions
// and comparisons everything else stands on.
#include "data/data_types.h"
#include "data/filter_expression.h"
#include "data/format_float.h"
#include "data/variant.h"

#include <gtest/gtest.h>

#include <string>

#include <QDate>

namespace velmora {

namespace {

// Currency holds a 64-bit count of ten-thousandths, so 12.5 reads as 125000 and -0.0005 as -5. A
// fifth decimal rounds half to even, so 0.12345 gives 1234 and 0.12355 gives 1236, while any digit
// past the tie, as in 0.123451, rounds up.
TEST(CurrencyTest, ReadsDecimalTextExactly) {
  const struct {
    const char* text;
    // An empty optional marks text that FromPlainText must refuse: a decimal comma, an exponent, a
    // lone sign, empty text, or one unit past the 64-bit maximum 922337203685477.5807.
    std::optional<qint64> units;
  } cases[] = {
      {"12.5", 125000},         {"-0.0005", -5},        {" 7 ", 70000},
      {".5", 5000},             {"3.", 30000},          {"0.12345", 1234},  // tie to even
      {"0.12355", 1236},        {"0.123451", 1235},     {"922337203685477.5807", 9223372036854775807},
      {"922337203685477.5808", std::nullopt},           {"1,5", std::nullopt},
      {"", std::nullopt},       {"-", std::nullopt},    {"1e3", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto value = Currency::FromPlainText(QString::fromUtf8(c.text));
    ASSERT_EQ(value.has_value(), c.units.has_value());
    if (value) {
      EXPECT_EQ(value->Raw(), *c.units);
    }
  }
  EXPECT_EQ(Currency::FromRaw(125000).ToText(), QStringLiteral("12.5"));
  EXPECT_EQ(Currency::FromRaw(-5).ToText(), QStringLiteral("-0.0005"));
  EXPECT_EQ(Currency::FromRaw(0).ToText(), QStringLiteral("0"));
  // FromDouble lands on the nearest unit, so 0.1 gives exactly 1000 although its binary value is
  // not 0.1.
  EXPECT_EQ(Currency::FromDouble(0.1)->Raw(), 1000);
  EXPECT_EQ(Currency::FromDouble(2.00005)->Raw(), 20000);  // 2.00005 is just below the tie
}

// Compare returns a relation rather than a sign, so a pair without an order reads vrNotEqual
// instead of being forced to less or greater. Examples are NULL against a value, text that is no
// number against a number, and an array against a scalar.
TEST(VariantTest, CompareFollowsThePlatformWithNotComparable) {
  // A default-constructed Variant is not Variant::Null(): each equals only its own kind.
  const Variant null = Variant::Null(), none;
  const Variant money = Variant(*Currency::FromPlainText(u"12.5"));
  // Values of different types meet by value: the Currency 12.5 equals the double 12.5, "12.50" is
  // read as a number, true counts as -1, and day 45657 equals the date written as text. Two qint64
  // values just past 2^53 still differ, so integers are not compared through double.
  const struct {
    Variant a, b;
    VariantRelation expected;
  } cases[] = {
      {none, none, vrEqual},
      {null, null, vrEqual},
      {none, null, vrNotEqual},
      {null, 5, vrNotEqual},
      {5, null, vrNotEqual},
      {5, 7, vrLessThan},
      {money, 12.5, vrEqual},
      {money, 12, vrGreaterThan},
      {Variant(*Currency::FromPlainText(u"0.1")), 0.1, vrEqual},
      {qint64(9007199254740993), qint64(9007199254740992), vrGreaterThan},  // exact beyond doubles
      {"12.50", money, vrEqual},
      {"abc", 5, vrNotEqual},
      {"b", "a", vrGreaterThan},
      {"B", "a", vrLessThan},  // code units, case counts
      {false, true, vrLessThan},
      {true, -1, vrEqual},
      {Variant::FromDateTime(45657), "2024-12-31", vrEqual},
      {Variant(std::vector<Variant>{1}), 1, vrNotEqual},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.DebugText().toStdString() + " vs " + c.b.DebugText().toStdString());
    EXPECT_EQ(Variant::Compare(c.a, c.b), c.expected);
  }
  EXPECT_TRUE(null == null);
  EXPECT_FALSE(none == null);
  // Arrays are equal element by element under the same numeric rules, so 1 and 1.0 match.
  EXPECT_TRUE(Variant(std::vector<Variant>{1, "a"}) == Variant(std::vector<Variant>{1.0, "a"}));
}

TEST(VariantTest, TextIsFixedNeverTheLocale) {
  // Doubles print with a capital E and a bare exponent, with only as many digits as the value
  // needs.
  EXPECT_EQ(Variant(1e20).ToString(), QStringLiteral("1E20"));
  EXPECT_EQ(Variant(0.00001).ToString(), QStringLiteral("1E-5"));
  EXPECT_EQ(Variant(1234.5).ToString(), QStringLiteral("1234.5"));
  EXPECT_EQ(Variant(true).ToString(), QStringLiteral("True"));
  EXPECT_EQ(Variant::Null().ToString(), QString());
  EXPECT_EQ(Variant(" 42 ").TryToInt64(), 42);
  EXPECT_EQ(Variant("4.5").TryToInt64(), 4);  // halves to even
  EXPECT_FALSE(Variant("1,5").TryToDouble().has_value());
  EXPECT_EQ(Variant("false").TryToBool(), false);
}

// Day numbers count from 1899-12-30 as day 0, and the time of day is the fraction, so 2024-12-31
// 12:00 is 45657.5 and 06:00 adds 0.25.
TEST(DayNumberTest, DatesAreDaysSinceTheEpochOfThePlatform) {
  EXPECT_EQ(day_number::FromDate(QDate(1899, 12, 30)), 0);
  EXPECT_EQ(day_number::FromDate(QDate(2024, 12, 31)), 45657);
  const struct {
    const char* text;
    std::optional<double> days;
    const char* back;
  } cases[] = {
      {"2024-12-31", 45657, "2024-12-31"},
      {"2024/12/31 12:00", 45657.5, "2024-12-31 12:00:00"},
      {"2024-12-31T06:00:00", 45657.25, "2024-12-31 06:00:00"},
      {"1899-12-29", -1, "1899-12-29"},
      {"2024-02-30", std::nullopt, ""},
      {"31.12.2024", std::nullopt, ""},
      {"2024-12-31 25:00", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // FromText takes a dash or slash date, with an optional time after a space or T. It refuses an
    // impossible date, a dotted day-first date and hour 25. ToText writes dashes and adds the time
    // with seconds only when the fraction is not zero.
    const auto days = day_number::FromText(QString::fromUtf8(c.text));
    ASSERT_EQ(days.has_value(), c.days.has_value());
    if (days) {
      EXPECT_DOUBLE_EQ(*days, *c.days);
      EXPECT_EQ(day_number::ToText(*days), QString::fromUtf8(c.back));
    }
  }
}

// Sections split at ';' give the positive, negative and zero formats, so -2.25 under "(0.0)"
// prints as (2.3) without a minus, and 0 prints the third section's text. Quoted or trailing text
// is copied as it stands.
TEST(FormatFloatTest, Sections) {
  const struct {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"0.00", 12.5, "12.50"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#.##", 0.5, ".5"},
      {"0", -3.4, "-3"},
      {"0.00", -0.001, "0.00"},
      {"'¥'0.00", 8, "¥8.00"},
      {"0.0;(0.0);零", -2.25, "(2.3)"},
      {"0.0;(0.0);零", 0, "零"},
      {"0 件", 3, "3 件"},
      {"", 2.5, "2.5"},
      // Rounded from the value's 15 significant digits, as typed: the binary value of 2.675 lies
      // just below it.
      {"0.0", 1.15, "1.2"},
      {"0.00", 2.675, "2.68"},
      {"0.00", -2.675, "-2.68"},
      {"0.00", 1.005, "1.01"},
      {"0.00", 0.125, "0.13"},
      {"0", 2.5, "3"},
      {"0", 0.5, "1"},
      {"0.00", 0.005, "0.01"},
      {"0.00", 0.0049, "0.00"},
      {"0.00", 0.0004, "0.00"},
      {"0.00", 9.995, "10.00"},
      {"#,##0", 999999.5, "1,000,000"},
      {"0", 1e20, "100000000000000000000"},
      {"0.000", 123456789.0125, "123456789.013"},
  };
  // Halves round away from zero after the value is cut to 15 significant digits, so 2.675 gives
  // 2.68 and 2.5 gives 3, unlike TryToInt64. A negative that rounds to zero, such as -0.001 under
  // 0.00, loses its sign.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.text));
  }
}

// LIKE ignores case and must match the whole text, with '%' or '*' for any run of characters. '_'
// is an ordinary character, so a_ple misses apple, and Ä is not folded to ä.
TEST(FilterTextTest, LikeAndCaseRules) {
  const struct {
    const char* text;
    const char* pattern;
    bool match;
  } cases[] = {
      {"apple", "A%", true},     {"apple", "%PL%", true}, {"apple", "*le", true},
      {"apple", "a_ple", false}, {"张三丰", "张%丰", true}, {"", "%", true},
      {"ab", "a", false},        {"a%b", "a%", true},     {"Äpple", "ä%", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " like " + c.pattern);
    EXPECT_EQ(LikeMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.match);
  }
  EXPECT_EQ(CompareTextNoCase(u"Apple", u"aPPLE"), 0);
  EXPECT_LT(CompareTextNoCase(u"app", u"APPLE"), 0);

  // Folded texts compared by unit keep that order, also around the signs between Z and a.
  const char* const texts[] = {"apple", "APPLE", "app_le", "app[le", "appLe", "ä", "张三", "", "a`", "a{"};
  for (const char* a : texts) {
    for (const char* b : texts) {
      SCOPED_TRACE(std::string(a) + " vs " + b);
      const QString x = QString::fromUtf8(a), y = QString::fromUtf8(b);
      const int folded = QString::compare(FoldTextNoCase(x), FoldTextNoCase(y), Qt::CaseSensitive);
      // Mapping the compare result to -1, 0 or 1 means CompareTextNoCase must return exactly those
      // values, not just any sign.
      EXPECT_EQ(folded < 0 ? -1 : folded > 0, CompareTextNoCase(x, y));
    }
  }
}

// Text typed or pasted as a filter is refused with the layer's error, never a crash: deep
// nesting included, which would otherwise exhaust the stack.
TEST(FilterTextTest, OddTextIsRefusedWithAnError) {
  const auto deepParens = [](int n) { return QString(n, u'(') + QStringLiteral("[A] = 1") + QString(n, u')'); };
  QString deepNot;
  for (int i = 0; i < 100000; ++i) deepNot += QStringLiteral("NOT ");
  deepNot += QStringLiteral("[A] = 1");
  // Each text is either nested 100000 deep or stops mid-expression: an open quote, an open
  // bracket, a trailing AND, an IS with nothing after it, or empty parentheses.
  for (const QString& text : {deepParens(100000), deepNot, QStringLiteral("[A] = 1 AND"), QStringLiteral("'"),
                              QStringLiteral("[A"), QStringLiteral("-"), QStringLiteral("1e"), QStringLiteral("NOT"),
                              QStringLiteral("[A] IS"), QStringLiteral("()")}) {
    SCOPED_TRACE(text.left(40).toStdString());
    EXPECT_THROW(FilterExpression::Parse(text), DataSetError);
  }
  // Nesting as deep as a builder ever writes still parses and evaluates.
  auto nested = FilterExpression::Parse(deepParens(50));
  // The binder maps every field name to index 0, so [A] reads the first value of the row given to
  // Matches.
  nested->Bind([](const QString&) { return 0; });
  EXPECT_TRUE(nested->Matches({Variant(1)}));
  EXPECT_FALSE(nested->Matches({Variant(2)}));
}

}  // namespace

}  // namespace velmora
