// Randomized filter texts: any text parses or is refused with the layer's error, a parsed filter
// evaluates on every kind of value, and LIKE agrees with a plain table-driven matcher.
#include "data/data_types.h"
#include "data/filter_expression.h"
#include "data/variant.h"

#include <gtest/gtest.h>

#include <random>

namespace velmora {

namespace {

// LIKE by dynamic programming over (text prefix, pattern prefix), A-Z folded.
bool LikeByTable(const QString& text, const QString& pattern) {
  // Only ASCII A-Z fold, by adding 32 to the code unit; every other character, 中 included, is
  // compared as it stands.
  auto fold = [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(char16_t(c.unicode() + 32)) : c; };
  const qsizetype n = text.size(), m = pattern.size();
  // ok[i][j] is true when the first i characters of the text match the first j of the pattern, so
  // the table is (n+1) by (m+1).
  std::vector<std::vector<bool>> ok(size_t(n + 1), std::vector<bool>(size_t(m + 1), false));
  ok[0][0] = true;
  // Empty text matches a pattern prefix only if every character so far is % or *.
  for (qsizetype j = 1; j <= m; ++j)
    ok[0][size_t(j)] = ok[0][size_t(j - 1)] && (pattern[j - 1] == u'%' || pattern[j - 1] == u'*');
  for (qsizetype i = 1; i <= n; ++i) {
    for (qsizetype j = 1; j <= m; ++j) {
      const QChar p = pattern[j - 1];
      // A wildcard either takes one more text character (row above) or matches nothing (column
      // left); for text "ab" and pattern "%", ok[1][1] comes from ok[0][1].
      if (p == u'%' || p == u'*') ok[size_t(i)][size_t(j)] = ok[size_t(i - 1)][size_t(j)] || ok[size_t(i)][size_t(j - 1)];
      else ok[size_t(i)][size_t(j)] = ok[size_t(i - 1)][size_t(j - 1)] && fold(p) == fold(text[i - 1]);
    }
  }
  return ok[size_t(n)][size_t(m)];
}

TEST(FilterFuzz, LikeAgreesWithTheTable) {
  const QString alphabet = u"aAb%*中"_qs;
  // A fixed seed keeps every run's inputs the same.
  std::mt19937 random(6);
  for (int round = 0; round < 20000; ++round) {
    QString text, pattern;
    // Text holds up to 8 characters: 中 one time in three, else a, A or b, so it never holds a
    // wildcard.
    for (int n = int(random() % 9); n > 0; --n) text += alphabet[int(random() % 3) == 0 ? 5 : int(random() % 3)];
    // Patterns draw up to 6 characters from the whole alphabet, wildcards included.
    for (int n = int(random() % 7); n > 0; --n) pattern += alphabet[int(random() % alphabet.size())];
    EXPECT_EQ(LikeMatch(text, pattern), LikeByTable(text, pattern)) << text.toStdString() << " like " << pattern.toStdString();
  }
}

TEST(FilterFuzz, AnyTextParsesOrIsRefused) {
  const QString pieces[] = {u"[A]"_qs, u"B"_qs,  u"="_qs,   u"<>"_qs,  u"!="_qs,   u"<="_qs,  u">"_qs,   u"'x'"_qs,
                            u"''"_qs,  u"'"_qs,  u"1"_qs,   u"-2.5"_qs, u"NULL"_qs, u"AND"_qs, u"or"_qs,  u"NOT"_qs,
                            u"("_qs,   u")"_qs,  u"LIKE"_qs, u"IS"_qs,  u"'%a*'"_qs, u" "_qs,  u"["_qs,   u"]"_qs,
                            u"中"_qs,  u"1e"_qs, u"9999999999999999999999"_qs};
  // Between them the rows carry int, string, null, double, non-ASCII string and bool values.
  const std::vector<Variant> values[] = {{Variant(1), Variant(u"x"_qs)}, {Variant(), Variant(2.5)},
                                         {Variant(u"中"_qs), Variant(true)}};
  std::mt19937 random(23);
  int parsed = 0;
  for (int round = 0; round < 20000; ++round) {
    QString text;
    for (int n = int(random() % 10); n > 0; --n) text += pieces[random() % std::size(pieces)] + u' ';
    try {
      auto filter = FilterExpression::Parse(text);
      ASSERT_TRUE(filter) << text.toStdString();
      ++parsed;
      // Names of odd length bind to column 1 and even to column 0, so both values of each row are
      // read.
      filter->Bind([](const QString& name) { return name.size() % 2; });
      for (const auto& row : values) filter->Matches(row);
    } catch (const DataSetError&) {
      // refused with the layer's message
    }
  }
  // Keeps the run from passing on refusals alone.
  EXPECT_GT(parsed, 500);
}

}  // namespace

}  // namespace velmora
