// The column filter language: every example and error of the language as a table of cases,
// the default operators, the conversion through the fixed profile, and a failed parse that
// leaves the caller's expression as it was.
#include "grid/data/grid/st_filter_expression.h"

#include "grid/data/grid/st_column_filter.h"

#include "grid/base/tools/value_helpers.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

Variant List(std::vector<Variant> values) { return Variant(std::move(values)); }

// Operands compared by type and value (arrays element by element).
std::string Show(const Variant& v) {
  if (v.IsNull()) return "<null>";
  if (v.IsArray()) {
    std::string out = "[";
    for (const Variant& e : v.Elements()) out += Show(e) + ",";
    return out + "]";
  }
  return std::to_string(int(v.type())) + ":" + v.ToString().toStdString();
}

struct Case {
  TSTFilterDataKindX kind;
  const char* text;
  int defaultOperator;
  TSTFilterOperatorX first;
  Variant firstOperand;
  TSTFilterOperatorX conjunction;
  TSTFilterOperatorX second;
  Variant secondOperand;
  bool result;
};

TEST(FilterExpression, ParsesTheLanguage) {
  const Variant null = Variant::Null();
  const Case cases[] = {
      {fdkNumberX, ">=10", 0, fopGreaterOrEqualX, Variant(10.0), fopNoneX, fopNoneX, null, false},
      {fdkNumberX, "5,7,9", 0, fopInX, List({Variant(5.0), Variant(7.0), Variant(9.0)}), fopNoneX, fopNoneX, null, false},
      {fdkNumberX, "1.5", 0, fopEqualX, Variant(1.5), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "=Null", 0, fopNullX, null, fopNoneX, fopNoneX, null, false},
      {fdkStringX, "<>Null", 0, fopNotNullX, null, fopNoneX, fopNoneX, null, false},
      {fdkStringX, "~'ab%' OR ~'%cd'", 0, fopLikeX, Variant("ab%"), fopOrX, fopLikeX, Variant("%cd"), true},
      {fdkStringX, "!In ('x','y')", 0, fopNotInX, List({Variant("x"), Variant("y")}), fopNoneX, fopNoneX, null, false},
      {fdkNumberX, "In(1,2)", 0, fopInX, List({Variant(1.0), Variant(2.0)}), fopNoneX, fopNoneX, null, false},
      {fdkNumberX, "in (3)", 0, fopInX, Variant(3.0), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "= 'a b'", 0, fopEqualX, Variant("a b"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "'it''s'", 0, fopLikeX, Variant("it's"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "New York", 0, fopLikeX, Variant("New York"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "=New York OR Boston", 0, fopEqualX, Variant("New York"), fopOrX, fopLikeX, Variant("Boston"), true},
      {fdkStringX, "abc", 0, fopLikeX, Variant("abc"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "   ", 0, fopNoneX, null, fopNoneX, fopNoneX, null, false},
      {fdkStringX, "a not b", 0, fopLikeX, Variant("a not b"), fopNoneX, fopNoneX, null, false},
      // A "!" that negates nothing is part of the value.
      {fdkStringX, "=Hi !there", 0, fopEqualX, Variant("Hi !there"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "!~x & <>y", 0, fopNotLikeX, Variant("x"), fopAndX, fopNotEqualX, Variant("y"), true},
      {fdkStringX, "x | =Null", 0, fopLikeX, Variant("x"), fopOrX, fopNullX, null, true},
      {fdkNumberX, "!=4 AND <9", 0, fopNotEqualX, Variant(4.0), fopAndX, fopLessThanX, Variant(9.0), true},
      // The default operators: patterns get their "%", a bare value list stays IN.
      {fdkStringX, "abc", fdoContainsX, fopLikeX, Variant("%abc%"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "abc", fdoNotContainsX, fopNotLikeX, Variant("%abc%"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "abc", fdoBeginsWithX, fopLikeX, Variant("abc%"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "abc", fdoEndsWithX, fopLikeX, Variant("%abc"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "%abc", fdoContainsX, fopLikeX, Variant("%abc"), fopNoneX, fopNoneX, null, false},
      {fdkNumberX, "7", fopGreaterThanX, fopGreaterThanX, Variant(7.0), fopNoneX, fopNoneX, null, false},
      // Dates go through the fixed profile; NOW stays text.
      {fdkDateTimeX, ">now", 0, fopGreaterThanX, Variant("now"), fopNoneX, fopNoneX, null, false},
      {fdkDateTimeX, "<'2024-12-31 13:45'", 0, fopLessThanX,
       Variant::FromDateTime(day_number::FromDateTime(QDateTime(QDate(2024, 12, 31), QTime(13, 45)))), fopNoneX,
       fopNoneX, null, false},
      // The fallback: the whole text as one LIKE operand.
      {fdkStringX, "=a (b)", 0, fopLikeX, Variant("=a (b)"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, ">Null", 0, fopLikeX, Variant(">Null"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "In ('x'", 0, fopLikeX, Variant("In ('x'"), fopNoneX, fopNoneX, null, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TSTFilterExpressionX e;
    e.DataKind = c.kind;
    e.FirstOperator = fopGreaterThanX;  // cleared by every parse
    const bool result = ParseFilterExpression(QString::fromUtf8(c.text), e, c.defaultOperator);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(e.DataKind, c.kind);
    EXPECT_EQ(e.FirstOperator, c.first);
    EXPECT_EQ(Show(e.FirstOperand), Show(c.firstOperand));
    EXPECT_EQ(e.Conjunction, c.conjunction);
    EXPECT_EQ(e.SecondOperator, c.second);
    EXPECT_EQ(Show(e.SecondOperand), Show(c.secondOperand));
  }
}

TEST(FilterExpression, ErrorsNameTheTextAndLeaveTheExpressionAlone) {
  struct ErrorCase {
    TSTFilterDataKindX kind;
    const char* text;
    const char* message;
  } cases[] = {
      {fdkStringX, "'abc", "Quote is absent: 'abc"},
      {fdkNumberX, " In 1,2 ", "'(' expected: In 1,2"},
      {fdkNumberX, ">5 AND", "Error in expression: >5 AND"},
      {fdkStringX, "(a)", "Error in expression: (a)"},
      {fdkStringX, "Null", "Unexpected expression after operator: Null"},
      {fdkStringX, "= AND", "Unexpected expression after operator: = AND"},
      {fdkStringX, "=a OR >Null", "Unexpected expression before Null: =a OR >Null"},
      {fdkStringX, "=a OR )", "Incorrect expression: =a OR )"},
      {fdkStringX, "=a >b", "Unexpected AND or OR: =a >b"},
      {fdkNumberX, "=a OR 1,2", "Unexpected expression after operator: =a OR 1,2"},
      // Only IN and NOT IN take a list.
      {fdkNumberX, "=7,8", "Unexpected expression after operator: =7,8"},
      {fdkStringX, "~'a','b'", "Unexpected expression after operator: ~'a','b'"},
      {fdkStringX, "=x OR <>乗, 😀", "Unexpected expression after operator: =x OR <>乗, 😀"},
      {fdkNumberX, ">=abc", "'abc' is not a valid floating point value"},
      {fdkNumberX, "1,x", "'x' is not a valid floating point value"},
      {fdkDateTimeX, "=tomorrow", "'tomorrow' is not a valid date and time"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    TSTFilterExpressionX e;
    e.DataKind = c.kind;
    e.FirstOperator = fopEqualX;
    e.FirstOperand = Variant(3.0);
    try {
      ParseFilterExpression(QString::fromUtf8(c.text), e, 0);
      ADD_FAILURE() << "no error";
    } catch (const GridLibraryError& error) {
      EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
    }
    // The filter shown and the filter applied stay the same: nothing half filled.
    EXPECT_EQ(e.FirstOperator, fopEqualX);
    EXPECT_EQ(Show(e.FirstOperand), Show(Variant(3.0)));
    EXPECT_EQ(e.Conjunction, fopNoneX);
  }
}

TEST(FilterExpression, TokenizerKinds) {
  struct TokenCase {
    const char* text;
    TSTFilterOperatorX kind;
    int end;
  } cases[] = {
      {"!=x", fopNotEqualX, 2},  {"<= 1", fopLessOrEqualX, 3}, {"<>1", fopNotEqualX, 2},
      {"<1", fopLessThanX, 1},   {">=1", fopGreaterOrEqualX, 2}, {">1", fopGreaterThanX, 1},
      {"~ a", fopLikeX, 2},      {"not like a", fopNotLikeX, 9}, {"NOT NULL", fopNotNullX, 8},
      {"! In (1)", fopNotInX, 6}, {"&", fopAndX, 1},            {"|", fopOrX, 1},
      {"(x", fopNoneX, 1},       {"a,b", fopInX, 3},              {"'a'x", fopValueX, 3},
      {"Nullx", fopValueX, 5},   {")", fopNoneX, 0},               {"Hi !there", fopValueX, 9},
      {"a !In (1)", fopValueX, 1},
  };
  for (const TokenCase& c : cases) {
    int position = 0;
    TSTFilterOperatorX kind = fopValueX;
    Variant value;
    ReadFilterToken(QString::fromLatin1(c.text), position, kind, value, true);
    EXPECT_EQ(kind, c.kind) << c.text;
    EXPECT_EQ(position, c.end) << c.text;
  }
  EXPECT_EQ(FilterOperatorSqlText(fopNotNullX), "IS NOT NULL");
  EXPECT_EQ(FilterOperatorDisplayText(fopNotInX), "!In");
}

// Text a user pastes or composes: characters whose code-page-936 second byte is "\", "{" or
// "}", ™, emoji, line breaks and quotes inside quotes, never split or read as syntax.
TEST(FilterExpression, HardTextStaysWhole) {
  const Variant null = Variant::Null();
  const Case cases[] = {
      {fdkStringX, "=乗亄倉", 0, fopEqualX, Variant("乗亄倉"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "乗\\ {x} 倉", 0, fopLikeX, Variant("乗\\ {x} 倉"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "~'Velmora™ 😀%'", 0, fopLikeX, Variant("Velmora™ 😀%"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "='他说''你好''' OR 😀", 0, fopEqualX, Variant("他说'你好'"), fopOrX, fopLikeX, Variant("😀"), true},
      {fdkStringX, "=北京 上海 OR 广州", 0, fopEqualX, Variant("北京 上海"), fopOrX, fopLikeX, Variant("广州"), true},
      // A keyword inside a longer word is no keyword, whatever script follows it.
      {fdkStringX, "=北京 OR上海", 0, fopEqualX, Variant("北京 OR上海"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "='a\nb'", 0, fopEqualX, Variant("a\nb"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "=a\r\nb\n", 0, fopEqualX, Variant("a\r\nb"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "'\"x\"','y'", 0, fopInX, List({Variant("\"x\""), Variant("y")}), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "乗,😀", 0, fopInX, List({Variant("乗"), Variant("😀")}), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "乗😀", fdoContainsX, fopLikeX, Variant("%乗😀%"), fopNoneX, fopNoneX, null, false},
      // Keywords in any case; Null as an operand only after = or <>.
      {fdkStringX, "x oR nOt LiKe y", 0, fopLikeX, Variant("x"), fopOrX, fopNotLikeX, Variant("y"), true},
      {fdkNumberX, "nOt iN (1)", 0, fopNotInX, Variant(1.0), fopNoneX, fopNoneX, null, false},
      {fdkNumberX, "= nULL and <> null", 0, fopNullX, null, fopAndX, fopNotNullX, null, true},
      {fdkNumberX, "!=Null", 0, fopNotNullX, null, fopNoneX, fopNoneX, null, false},
      {fdkStringX, "='Null'", 0, fopEqualX, Variant("Null"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "~Null", 0, fopLikeX, Variant("~Null"), fopNoneX, fopNoneX, null, false},
      // Only two conditions: what follows the second is not read.
      {fdkNumberX, "=1 OR =2 AND =3", 0, fopEqualX, Variant(1.0), fopOrX, fopEqualX, Variant(2.0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TSTFilterExpressionX e;
    e.DataKind = c.kind;
    const bool result = ParseFilterExpression(QString::fromUtf8(c.text), e, c.defaultOperator);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(e.FirstOperator, c.first);
    EXPECT_EQ(Show(e.FirstOperand), Show(c.firstOperand));
    EXPECT_EQ(e.Conjunction, c.conjunction);
    EXPECT_EQ(e.SecondOperator, c.second);
    EXPECT_EQ(Show(e.SecondOperand), Show(c.secondOperand));
  }
}

// A bare value list is an IN list under any default operator that includes: a lookup column's
// "=" or a pattern would leave a list no condition can compare with.
TEST(FilterExpression, BareListIsInWhateverTheDefaultOperator) {
  const struct {
    TSTFilterDataKindX kind;
    const char* text;
    int defaultOperator;
    Variant operand;
  } cases[] = {
      {fdkStringX, "Red,Blue", fopEqualX, List({Variant("Red"), Variant("Blue")})},
      {fdkStringX, "Red,Blue", fdoContainsX, List({Variant("Red"), Variant("Blue")})},
      {fdkNumberX, "5,7", fopGreaterThanX, List({Variant(5.0), Variant(7.0)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TSTFilterExpressionX e;
    e.DataKind = c.kind;
    ParseFilterExpression(QString::fromUtf8(c.text), e, c.defaultOperator);
    EXPECT_EQ(e.FirstOperator, fopInX);
    EXPECT_EQ(Show(e.FirstOperand), Show(c.operand));
  }
}

// A default operator that excludes what it is given excludes a bare list too: "does not contain"
// or "<>" with "Red,Blue" keeps the other rows, never just these two.
TEST(FilterExpression, ABareListUnderAnExcludingDefaultIsNotIn) {
  const struct {
    TSTFilterDataKindX kind;
    const char* text;
    int defaultOperator;
    TSTFilterOperatorX op;
    Variant operand;
  } cases[] = {
      {fdkStringX, "Red,Blue", fopNotEqualX, fopNotInX, List({Variant("Red"), Variant("Blue")})},
      {fdkStringX, "Red,Blue", fopNotLikeX, fopNotInX, List({Variant("Red"), Variant("Blue")})},
      {fdkStringX, "Red,Blue", fopNotInX, fopNotInX, List({Variant("Red"), Variant("Blue")})},
      {fdkStringX, "Red,Blue", fdoNotBeginsWithX, fopNotInX, List({Variant("Red"), Variant("Blue")})},
      {fdkStringX, "Red,Blue", fdoNotEndsWithX, fopNotInX, List({Variant("Red"), Variant("Blue")})},
      {fdkStringX, "'Red','Blue'", fdoNotContainsX, fopNotInX, List({Variant("Red"), Variant("Blue")})},
      {fdkNumberX, "5,7", fopNotEqualX, fopNotInX, List({Variant(5.0), Variant(7.0)})},
      {fdkNumberX, "5,7", fopInX, fopInX, List({Variant(5.0), Variant(7.0)})},
      // One value keeps the default's own meaning.
      {fdkStringX, "Red", fdoNotContainsX, fopNotLikeX, Variant("%Red%")},
      {fdkNumberX, "5", fopNotEqualX, fopNotEqualX, Variant(5.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " default " << c.defaultOperator);
    TSTFilterExpressionX e;
    e.DataKind = c.kind;
    ParseFilterExpression(QString::fromUtf8(c.text), e, c.defaultOperator);
    EXPECT_EQ(e.FirstOperator, c.op);
    EXPECT_EQ(Show(e.FirstOperand), Show(c.operand));
  }
}

// Only blanks and control characters come off the ends of the text: a full-width space typed by
// an input method, or a no-break space pasted from a page, is part of the value it ends, and the
// simple filter dialog's value text reads back as it was.
TEST(FilterExpression, OnlyBlanksAndControlCharactersAreTrimmed) {
  const Variant null = Variant::Null();
  const Case cases[] = {
      {fdkStringX, "北京\u3000", 0, fopLikeX, Variant("北京\u3000"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "\u3000北京", 0, fopLikeX, Variant("\u3000北京"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "=x\u00a0", 0, fopEqualX, Variant("x\u00a0"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "\u3000", 0, fopLikeX, Variant("\u3000"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, " \t\x01=x\r\n ", 0, fopEqualX, Variant("x"), fopNoneX, fopNoneX, null, false},
      {fdkStringX, "\t \x1f", 0, fopNoneX, null, fopNoneX, fopNoneX, null, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TSTFilterExpressionX e;
    e.DataKind = c.kind;
    const bool result = ParseFilterExpression(QString::fromUtf8(c.text), e, c.defaultOperator);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(e.FirstOperator, c.first);
    EXPECT_EQ(Show(e.FirstOperand), Show(c.firstOperand));
  }
  for (const QString& value : {QStringLiteral("北京\u3000"), QStringLiteral("x\u00a0")}) {
    TSTFilterExpressionX e;
    e.DataKind = fdkStringX;
    ParseFilterExpression(QStringLiteral("=") + FormatFilterValueList(fopEqualX, Variant(value), nullptr), e, 0);
    EXPECT_EQ(Show(e.FirstOperand), Show(Variant(value)));
  }
}

// Blanks after a list's comma separate; they are no part of the next value, and a quoted value
// after them is read as quoted.
TEST(FilterExpression, BlanksAfterAListCommaSeparate) {
  const struct {
    TSTFilterDataKindX kind;
    const char* text;
    TSTFilterOperatorX op;
    Variant operand;
  } cases[] = {
      {fdkStringX, "In ('x', 'y')", fopInX, List({Variant("x"), Variant("y")})},
      {fdkStringX, "!In ('it''s',  '乗 倉')", fopNotInX, List({Variant("it's"), Variant("乗 倉")})},
      {fdkStringX, "x, y", fopInX, List({Variant("x"), Variant("y")})},
      {fdkStringX, "'x', ' y'", fopInX, List({Variant("x"), Variant(" y")})},
      {fdkDateTimeX, "In ('2024-01-02', '2024-03-04')", fopInX,
       List({Variant::FromDateTime(day_number::FromDateTime(QDateTime(QDate(2024, 1, 2), QTime(0, 0)))),
             Variant::FromDateTime(day_number::FromDateTime(QDateTime(QDate(2024, 3, 4), QTime(0, 0))))})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TSTFilterExpressionX e;
    e.DataKind = c.kind;
    ParseFilterExpression(QString::fromUtf8(c.text), e, 0);
    EXPECT_EQ(e.FirstOperator, c.op);
    EXPECT_EQ(Show(e.FirstOperand), Show(c.operand));
  }
}

// The filter cell's own notation read back gives the same expression: hard text, quotes, null
// tests, lists, numbers and dates.
TEST(FilterExpression, DisplayTextReadsBackTheSame) {
  const struct {
    TSTFilterDataKindX kind;
    const char* text;
  } cases[] = {
      {fdkStringX, "='他说''你好''' OR ~'%乗\\{倉}😀™%'"},
      {fdkStringX, "!In ('a,b', ' x ', 'OR', 'it''s')"},
      {fdkStringX, "<>Null AND !~'x%'"},
      {fdkStringX, "='a AND' OR ='b OR'"},
      {fdkNumberX, "=Null OR In (1.5, -2, 0.0000001, 12345678901234)"},
      {fdkNumberX, ">=1e21 AND <0.1"},
      {fdkDateTimeX, ">'2024-02-29 23:59:59' AND <now"},
      {fdkDateTimeX, "In ('2024-01-02', '2024-03-04 08:09:10')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TSTFilterExpressionX first;
    first.DataKind = c.kind;
    ParseFilterExpression(QString::fromUtf8(c.text), first, 0);
    const QString shown = FilterExpressionDisplayText(first);
    SCOPED_TRACE(shown.toStdString());
    TSTFilterExpressionX again;
    again.DataKind = c.kind;
    ASSERT_NO_THROW(ParseFilterExpression(shown, again, 0));
    EXPECT_EQ(again.FirstOperator, first.FirstOperator);
    EXPECT_EQ(Show(again.FirstOperand), Show(first.FirstOperand));
    EXPECT_EQ(again.Conjunction, first.Conjunction);
    EXPECT_EQ(again.SecondOperator, first.SecondOperator);
    EXPECT_EQ(Show(again.SecondOperand), Show(first.SecondOperand));
  }
}

}  // namespace
}  // namespace velmora::grid
