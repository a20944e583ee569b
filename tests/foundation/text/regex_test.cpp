// Conformance of the regex engine with the dialect every page pattern is written for.
#include <gtest/gtest.h>

#include "foundation/text/regex.h"
#include "foundation/text/search.h"

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace velmora {

namespace {

// Every case runs on the JIT and on the interpreter: both must give the same results.
class RegexDialect : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam() && !RegexJitAvailable()) GTEST_SKIP() << "the engine has no JIT here";
    SetRegexJitEnabled(GetParam());
  }
  void TearDown() override { SetRegexJitEnabled(true); }
};

INSTANTIATE_TEST_SUITE_P(Engines, RegexDialect, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Jit" : "Interpreter"; });

struct ExtractCase {
  const char* name;
  QString source;
  QString pattern;
  QString templ;
  QString expected;
};

TEST_P(RegexDialect, ExtractionTable) {
  const ExtractCase cases[] = {
      {"dot crosses CR LF", u"<b>a\r\nb</b>"_qs, u"<b>(.*)</b>"_qs, u"$1"_qs, u"a\r\nb"_qs},
      {"dollar not before final LF", u"abc\n"_qs, u"c$"_qs, u"x"_qs, u""_qs},
      {"dollar at very end", u"abc"_qs, u"c$"_qs, u"x"_qs, u"x"_qs},
      {"caret only at start", u"a\nb"_qs, u"^b"_qs, u"x"_qs, u""_qs},
      {"lazy stops early", u"<i>1</i><i>2</i>"_qs, u"<i>(.*?)</i>"_qs, u"[$1]"_qs, u"[1][2]"_qs},
      {"greedy runs long", u"<i>1</i><i>2</i>"_qs, u"<i>(.*)</i>"_qs, u"[$1]"_qs,
       u"[1</i><i>2]"_qs},
      {"empty matches step one unit", u"abc"_qs, u"x*"_qs, u"-"_qs, u"----"_qs},
      {"whole match by $0", u"ab"_qs, u"b"_qs, u"<$0>"_qs, u"<b>"_qs},
      {"whole match by $&", u"ab"_qs, u"b"_qs, u"<$&>"_qs, u"<b>"_qs},
      {"braced group", u"ab"_qs, u"(a)(b)"_qs, u"${2}${1}0"_qs, u"ba0"_qs},
      {"unset group is empty", u"b"_qs, u"(a)?(b)"_qs, u"[$1|$2]"_qs, u"[|b]"_qs},
      {"backslash dollar is literal", u"ab"_qs, u"(a)"_qs, u"\\$1"_qs, u"$1"_qs},
      {"backslash backslash", u"ab"_qs, u"(a)"_qs, u"\\\\$1"_qs, u"\\a"_qs},
      {"lone dollar stays", u"ab"_qs, u"(a)"_qs, u"$x$"_qs, u"$x$"_qs},
      {"two-digit group number", u"abcdefghijkl"_qs,
       u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)"_qs, u"$12"_qs, u"l"_qs},
      {"group number beyond the pattern", u"ab"_qs, u"(a)"_qs, u"[$7]"_qs, u"[]"_qs},
      {"ascii classes only", u"a１2"_qs, u"(\\d)"_qs, u"$1"_qs, u"2"_qs},
      {"unknown escape is the letter", u"a_b"_qs, u"\\_"_qs, u"-"_qs, u"-"_qs},
      {"escaped slash", u"a/b"_qs, u"\\/"_qs, u"-"_qs, u"-"_qs},
      {"case sensitive", u"ABC"_qs, u"abc"_qs, u"x"_qs, u""_qs},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RegExtract(c.source, c.pattern, c.templ), c.expected) << c.name;
  }
}

TEST_P(RegexDialect, PositionsCountUtf16UnitsAfterEmoji) {
  const QString text = u"😀价格:12"_qs;  // the emoji is two units
  EXPECT_EQ(RegFirstPos(text, u"\\d+"_qs), 6);
  RegexMatch m;
  ASSERT_TRUE(Regex(u"价(格)"_qs).Find(text, 0, m));
  EXPECT_EQ(m.Start(0), 2);
  EXPECT_EQ(m.Start(1), 3);
  EXPECT_EQ(m.Length(1), 1);
  EXPECT_EQ(RegExtract(text, u"(.)价"_qs, u"$1"_qs).size(), 1) << "a lone unit, not the pair";
}

TEST_P(RegexDialect, CompileErrorCarriesEngineMessage) {
  try {
    Regex re(u"(abc"_qs);
    FAIL() << "no error";
  } catch (const RegexError& e) {
    EXPECT_TRUE(e.Message().contains(u"missing closing parenthesis"_qs)) << e.what();
    EXPECT_TRUE(e.Message().contains(u"offset"_qs)) << e.what();
  }
  EXPECT_THROW(RegExtract(u"x"_qs, u"[a"_qs, u"$0"_qs), RegexError);
  EXPECT_THROW(KeywordMatches(u"x"_qs, u"【正则】("_qs), RegexError);
}

TEST_P(RegexDialect, CatastrophicBacktrackingIsAReportedFailure) {
  const QString subject = QString(40, u'a') + u'!';
  EXPECT_THROW(Regex(u"^(a+)+$"_qs).Matches(subject), RegexError);
}

// A pattern is searched from the first place its leading literal text stands, which must find
// what the engine finds testing every start: "(?:)" before a pattern hides that text from the
// search and leaves the engine to it. Alternatives, quantified units, classes, look-behinds and
// control verbs on random texts.
TEST_P(RegexDialect, PatternsSearchedFromTheirLiteralStartFindWhatTheEngineFinds) {
  const QStringList patterns = {
      uR"~(id='nav'.*?>(.*?)</b>)~"_qs, uR"~("t":"([^"\\]*+(?:\\.[^"\\]*+)*+)")~"_qs,
      uR"~(a-x">￥(.*?)\s*(-|<))~"_qs, u"abc|xab"_qs, u"abcd?e"_qs, u"ab+c"_qs, u"abc{2}"_qs,
      u"ab[|)]c"_qs, u"aab(?<=b)c"_qs, u"aab(*COMMIT)c"_qs, u"a'b|c"_qs, u"ab\\Gc"_qs,
      u"abc(?i)d"_qs, u"a<b(x|a)"_qs, u"ab\\|c"_qs, u"abc\\b"_qs};
  // Texts some of the patterns match only where they do not start with the full prefix.
  const QStringList samples = {u"abce"_qs, u"abcde"_qs, u"abbbc"_qs, u"abcc"_qs, u"xab"_qs, u"c"_qs,
                               u"aabc"_qs, u"abcD"_qs, u"a<ba"_qs, u"ab|c"_qs, u"abc."_qs,
                               u"a-x\">￥1 -"_qs, u"\"t\":\"q\\\"r\""_qs, u"id='nav'x>y</b>"_qs};
  std::mt19937 rng(23);
  const QString alphabet = u"abcdxe-<>|\"'\\:ta\"A"_qs + u"￥ n=idv/"_qs;
  for (int round = 0; round < 400; ++round) {
    // A page's worth of filler first: the literal start is only searched for in a long text.
    QString text(1100, u'z');
    for (int n = int(rng() % 120); n > 0; --n) text += alphabet[qsizetype(rng() % alphabet.size())];
    for (const QString& pattern : patterns) {
      text.insert(qsizetype(rng() % (text.size() + 1)), pattern.left(qsizetype(rng() % 12)) + u"</b>"_qs);
      text.insert(qsizetype(rng() % (text.size() + 1)), samples[qsizetype(rng() % samples.size())]);
      const auto spans = [&](const QString& p) {
        std::vector<std::pair<qsizetype, qsizetype>> all;
        for (const RegexMatch& m : Regex(p).FindAll(text)) all.emplace_back(m.Start(), m.End());
        return all;
      };
      ASSERT_EQ(spans(pattern), spans(u"(?:)"_qs + pattern)) << pattern.toStdString() << " in " << text.toStdString();
      ASSERT_EQ(Regex(pattern).Replace(text, u"#"_qs, false), Regex(u"(?:)"_qs + pattern).Replace(text, u"#"_qs, false));
    }
  }
}

// Comments, control escapes, POSIX classes and callout strings can hide a top-level "|" from a
// plain reading of the pattern, and a comment or "\E" can stand between the last literal unit and
// its quantifier: each such pattern must still match where its text does not open with the
// literal units. Every case matches "x" or the shortened literal first, behind a page's worth of
// spaces, as only a long text is searched for the literal start.
TEST_P(RegexDialect, LiteralStartsHiddenByCommentsEscapesOrClassesAreNotTrusted) {
  struct Case {
    QString pattern;
    QString text;
    QStringList matches;
  };
  const Case cases[] = {
      {u"abc(?# a ( in a comment )|x"_qs, u"x abc"_qs, {u"x"_qs, u"abc"_qs}},
      {u"abc(?#\\)|x"_qs, u"x abc"_qs, {u"x"_qs, u"abc"_qs}},
      {u"abc(?x) # a ( in a comment\n|x"_qs, u"x abc"_qs, {u"x"_qs, u"abc"_qs}},
      {u"abc(?x: # (\n)|x"_qs, u"x abc"_qs, {u"x"_qs, u"abc"_qs}},
      {u"abc\\c(|x"_qs, u"x abch"_qs, {u"x"_qs, u"abch"_qs}},
      {u"abc\\c[|x"_qs, u"x abc\x1b"_qs, {u"x"_qs, u"abc\x1b"_qs}},
      {u"abc[[:digit:](]|x"_qs, u"x abc1"_qs, {u"x"_qs, u"abc1"_qs}},
      {u"abc(?C\"(\")|x"_qs, u"x abc"_qs, {u"x"_qs, u"abc"_qs}},
      {u"abc\\E?d"_qs, u"abd abcd"_qs, {u"abd"_qs, u"abcd"_qs}},
      {u"abc(?#note)?d"_qs, u"abd abcd"_qs, {u"abd"_qs, u"abcd"_qs}},
  };
  for (const Case& c : cases) {
    const QString text = QString(1100, u' ') + c.text;
    QStringList found;
    for (const RegexMatch& m : Regex(c.pattern).FindAll(text)) found << m.Text(text);
    EXPECT_EQ(found.join(u'|').toStdString(), c.matches.join(u'|').toStdString()) << c.pattern.toStdString();
    EXPECT_EQ(RegExtractFirst(text, c.pattern, u"$0"_qs).toStdString(), c.matches.first().toStdString());
  }
}

// The search moves the engine's start to the first place the literal text stands, on the same
// text: look-behinds and \b must still see the units before it, back to the text's start, and
// every match must be found whether 1025, 1024 or 1023 units are left to search.
TEST_P(RegexDialect, LiteralStartSearchKeepsWhatStandsBeforeTheMatch) {
  struct Case {
    QString pattern, sample;
  };
  const Case cases[] = {
      {u"abc(?<=^...abc)"_qs, u"xyzabc"_qs},
      {u"abc(?<!\\A.abc)"_qs, u"xabc abc"_qs},
      {u"abc(?<=\\bzabc)d"_qs, u"yzabcd zabcd"_qs},
      {u"abc(?(?<=^abc)d|e)"_qs, u"abcd abce abcd"_qs},
      {u"abc\\K(d)"_qs, u"abcd"_qs},
      {u"abc(?R)?"_qs, u"abcabc"_qs},
      {u"abc(?i)D"_qs, u"abcd abcD"_qs},
      {u"abc\\101"_qs, u"abcA"_qs},
      {u"abc\\x{7c}x"_qs, u"abc|x"_qs},
      {u"abc{x}"_qs, u"abc{x}"_qs},
      {u"abcd{0}e"_qs, u"abce"_qs},
      {u"a b#c"_qs, u"a b#c"_qs},
      {u"ab\U0001F600+"_qs, u"ab\U0001F600\xDE00 ab\xD83D"_qs},
  };
  for (const Case& c : cases) {
    const QString text = c.sample + QString(1100, u'.') + c.sample;
    const Regex shortcut(c.pattern), engine(u"(?:)"_qs + c.pattern);
    const auto spans = [&](const Regex& re) {
      std::vector<std::pair<qsizetype, qsizetype>> all;
      for (const RegexMatch& m : re.FindAll(text)) all.emplace_back(m.Start(), m.End());
      return all;
    };
    ASSERT_FALSE(spans(engine).empty()) << c.pattern.toStdString();
    EXPECT_EQ(spans(shortcut), spans(engine)) << c.pattern.toStdString();
    for (const qsizetype left : {1026, 1025, 1024, 1023, 1022}) {
      RegexMatch a, b;
      const qsizetype from = text.size() - left;
      ASSERT_EQ(shortcut.Find(text, from, a), engine.Find(text, from, b)) << c.pattern.toStdString() << " " << left;
      EXPECT_EQ(a.Start(), b.Start()) << c.pattern.toStdString() << " " << left;
      EXPECT_EQ(a.End(), b.End()) << c.pattern.toStdString() << " " << left;
    }
  }
}

TEST_P(RegexDialect, ReplaceWithAndWithoutTemplate) {
  const Regex re(u"(\\d)"_qs);
  EXPECT_EQ(re.Replace(u"a1b2"_qs, u"<$1>"_qs), u"a<1>b<2>"_qs);
  EXPECT_EQ(re.Replace(u"a1b2"_qs, u"<$1>"_qs, false), u"a<$1>b<$1>"_qs);
  EXPECT_EQ(Regex(u"x*"_qs).Replace(u"ab"_qs, u"-"_qs), u"-a-b-"_qs);
  EXPECT_EQ(re.Replace(u"none"_qs, u"-"_qs), u"none"_qs);
}

TEST_P(RegexDialect, AnEmptyMatchAtTheStartIsReplacedLikeAnyOther) {
  struct Case {
    QString pattern, subject, replacement, expected;
  } cases[] = {
      {u"^"_qs, u"abc"_qs, u"X"_qs, u"Xabc"_qs},
      {u"^"_qs, u""_qs, u"X"_qs, u"X"_qs},
      {u"$"_qs, u"abc"_qs, u"X"_qs, u"abcX"_qs},
      {u"^(?=a)"_qs, u"abc"_qs, u"["_qs, u"[abc"_qs},
      {u"\\b"_qs, u"ab cd"_qs, u"|"_qs, u"|ab| |cd|"_qs},
      {u"^x?"_qs, u"abc"_qs, u"-"_qs, u"-abc"_qs},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Regex(c.pattern).Replace(c.subject, c.replacement), c.expected) << c.pattern.toStdString();
}

TEST_P(RegexDialect, OneRegexServesManyThreadsAtOnce) {
  const Regex re(u"<li>(.*?)</li>"_qs);
  QString page;
  for (int i = 0; i < 200; ++i) page += u"<li>%1</li>"_qs.arg(i);
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int k = 0; k < 50; ++k)
        if (re.FindAll(page).size() != 200) ++wrong;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_P(RegexDialect, PatternsPushedOutOfTheCacheStayUsable) {
  // More distinct patterns than the cache holds: a Regex made early outlives its cache entry.
  const Regex first(u"<p>(\\d+)</p>"_qs);
  for (int i = 0; i < 600; ++i) {
    const QString digits = QString::number(i);
    EXPECT_EQ(RegExtract(u"[n"_qs + digits + u"]"_qs, u"n("_qs + digits + u")\\]"_qs, u"$1"_qs), digits);
  }
  EXPECT_EQ(first.Replace(u"<p>42</p>"_qs, u"$1"_qs), u"42"_qs);
  EXPECT_EQ(RegExtract(u"<p>7</p>"_qs, u"<p>(\\d+)</p>"_qs, u"$1"_qs), u"7"_qs);
}

TEST_P(RegexDialect, CaseFreeMatchingFoldsOnlyAToZ) {
  struct Case {
    QString pattern, subject;
    bool expected;
  } cases[] = {
      {u"abc"_qs, u"xAbC"_qs, true},        {u"[a-c]+$"_qs, u"ABC"_qs, true},
      {u"à"_qs, u"À"_qs, false},            {u"k"_qs, u"\u212A"_qs, false},  // Kelvin sign
      {u"s"_qs, u"\u017F"_qs, false},      {u"σ"_qs, u"Σ"_qs, false},
      {u"ａ"_qs, u"Ａ"_qs, false},           {u"(a)\\1"_qs, u"aA"_qs, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Regex(c.pattern, true).Matches(c.subject), c.expected) << c.pattern.toStdString();
}

}  // namespace

}  // namespace velmora
