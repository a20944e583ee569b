// Replace, search, extraction, keyword and block helpers, as tables of cases.
#include <gtest/gtest.h>

#include "foundation/text/search.h"

#include <random>

namespace velmora {

namespace {

TEST(FastReplace, Cases) {
  struct Case {
    QString source, find, replacement;
    bool caseSensitive;
    QString expected;
  } cases[] = {
      {u"中ab"_qs, u"ab"_qs, u"x"_qs, true, u"中x"_qs},
      {u"ABC aBc abc"_qs, u"abc"_qs, u"-"_qs, false, u"- - -"_qs},
      {u"ABC aBc abc"_qs, u"abc"_qs, u"-"_qs, true, u"ABC aBc -"_qs},
      {u"[x]"_qs, u"{x}"_qs, u"-"_qs, false, u"[x]"_qs},
      {u"aaa"_qs, u"aa"_qs, u"b"_qs, true, u"ba"_qs},
      {u"a.b.c"_qs, u"."_qs, u""_qs, true, u"abc"_qs},
      {u"abc"_qs, u""_qs, u"x"_qs, true, u"abc"_qs},
      {u"ÄBC äbc"_qs, u"äbc"_qs, u"-"_qs, false, u"ÄBC -"_qs},
      // characters outside code page 936 survive, on both sides of the match
      {u"™😀 tm 😀"_qs, u"tm"_qs, u"™"_qs, false, u"™😀 ™ 😀"_qs},
      {u"Ａa"_qs, u"ａ"_qs, u"x"_qs, false, u"Ａa"_qs},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FastReplace(c.source, c.find, c.replacement, c.caseSensitive), c.expected)
        << c.source.toStdString() << " / " << c.find.toStdString();
}

TEST(FastReplace, NeverMatchesFromTheSecondHalfOfAPair) {
  const QString emoji = u"😀"_qs;  // D83D DE00
  const QString low = emoji.mid(1, 1);
  EXPECT_EQ(FastReplace(emoji + u"a"_qs, low, u"x"_qs, true), emoji + u"a"_qs);
  EXPECT_EQ(FastReplace(low + u"a"_qs, low, u"x"_qs, true), u"xa"_qs) << "a lone unit may match";
  EXPECT_EQ(FastPosCase(u"😀ab"_qs, u"ab"_qs, 1), 3);
  EXPECT_EQ(FastPosNoCase(u"xAB"_qs, u"ab"_qs, 1), 2);
}

TEST(PosHelpers, Cases) {
  EXPECT_EQ(PosNoCase(u"B"_qs, u"abc"_qs), 2);
  EXPECT_EQ(PosNoCase(u""_qs, u"abc"_qs), 0);
  EXPECT_EQ(PosNoCase(u"ß"_qs, u"SS"_qs), 0) << "only A-Z fold";
  struct Case {
    QString sub, s;
    qsizetype offset, limit, expected;
  } cases[] = {
      {u"A"_qs, u"xa"_qs, 1, 0, 2}, {u"A"_qs, u"xa"_qs, 2, 0, 0}, {u"b"_qs, u"abcb"_qs, 3, 0, 4},
      {u"c"_qs, u"abc"_qs, 1, 2, 0}, {u"a"_qs, u"abc"_qs, 0, 0, 1}, {u"a"_qs, u"abc"_qs, -5, 0, 1},
      {u"c"_qs, u"abc"_qs, 9, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PosFrom(c.sub, c.s, c.offset, c.limit), c.expected)
        << c.sub.toStdString() << " in " << c.s.toStdString() << " @" << c.offset;
}

// The case-free searches fold in place; a folded copy of the whole text is the reference.
TEST(PosHelpers, InPlaceFoldingFindsWhatAFoldedCopyFinds) {
  // Letters of both cases and of rare and common kinds (the search anchors on the rarest unit of
  // the needle), a digit, markup, Latin-1 and a surrogate pair.
  const QString alphabet = u"aAbBqQeE1-<\"=Àà😀"_qs;
  std::mt19937 rng(11);
  auto randomText = [&](int maxLength) {
    QString t;
    for (int n = int(rng() % maxLength); n > 0; --n) t += alphabet[int(rng() % alphabet.size())];
    return t;
  };
  for (int round = 0; round < 3000; ++round) {
    const QString text = randomText(40);
    const QString find = randomText(4);
    if (find.isEmpty()) continue;
    const QString foldedText = LowerAscii(text);
    const QString foldedFind = LowerAscii(find);
    ASSERT_EQ(PosNoCase(find, text), foldedText.indexOf(foldedFind) + 1)
        << text.toStdString() << " / " << find.toStdString();
    const qsizetype start = 1 + qsizetype(rng() % (text.size() + 1));
    ASSERT_EQ(FastPosNoCase(text, find, start), FastPosCase(foldedText, foldedFind, start))
        << text.toStdString() << " / " << find.toStdString() << " @" << start;
    // Replacing at the folded copy's positions, taken from the original, is the old replace-all.
    QString expected;
    qsizetype copied = 0;
    for (qsizetype at = FastPosCase(foldedText, foldedFind, 1); at > 0;
         at = FastPosCase(foldedText, foldedFind, copied + 1)) {
      expected += text.mid(copied, at - 1 - copied) + u"#"_qs;
      copied = at - 1 + find.size();
    }
    expected += text.mid(copied);
    ASSERT_EQ(FastReplace(text, find, u"#"_qs, false), expected)
        << text.toStdString() << " / " << find.toStdString();
  }
}

// On a page-long text the case-free search tests two units of the needle at once, 64 starts a
// step: a needle taken from the text in other cases, or made up, found from any start must be
// what indexOf finds in the folded copy, at every block edge and in the tail.
TEST(PosHelpers, LongFoldedSearchesFindWhatAFoldedCopyFinds) {
  const QString alphabet = u"aAvVqQ__<<\"= =1配😀"_qs;
  std::mt19937 rng(23);
  auto randomText = [&](qsizetype length) {
    QString t;
    for (; length > 0; --length) t += alphabet[qsizetype(rng() % alphabet.size())];
    return t;
  };
  auto flipCases = [&](QString t) {
    for (QChar& c : t)
      if (c.isLetter() && c.unicode() < 128 && rng() % 2) c = c.isUpper() ? c.toLower() : c.toUpper();
    return t;
  };
  for (int round = 0; round < 3000; ++round) {
    const QString text = randomText(256 + qsizetype(rng() % 400));
    const qsizetype length = 1 + qsizetype(rng() % 12);
    const qsizetype at = qsizetype(rng() % (text.size() - length + 1));
    const QString find = round % 3 == 0 ? randomText(length) : flipCases(text.mid(at, length));
    const QString foldedText = LowerAscii(text);
    const QString foldedFind = LowerAscii(find);
    ASSERT_EQ(PosNoCase(find, text), foldedText.indexOf(foldedFind) + 1)
        << text.toStdString() << " / " << find.toStdString();
    const qsizetype start = 1 + qsizetype(rng() % (text.size() + 1));
    ASSERT_EQ(FastPosNoCase(text, find, start), FastPosCase(foldedText, foldedFind, start))
        << text.toStdString() << " / " << find.toStdString() << " @" << start;
  }
}

// The case-free search against a plain loop over the text (A-Z folded, nothing else): the ASCII
// neighbours of both letter ranges, non-ASCII case pairs that must stay apart, surrogate pairs,
// runs of one letter for overlapping repeats, needles of one to a dozen units placed at the very
// start and end, texts on both sides of the length where the two-unit scan takes over, and
// starts past the end.
TEST(PosHelpers, FoldedSearchesMatchAPlainLoop) {
  const auto fold = [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; };
  const auto equalAt = [&](QStringView text, QStringView find, qsizetype s) {
    for (qsizetype i = 0; i < find.size(); ++i)
      if (fold(text[s + i]) != fold(find[i])) return false;
    return true;
  };
  const auto insidePair = [](QStringView s, qsizetype i) {
    return i > 0 && i < s.size() && s[i].isLowSurrogate() && s[i - 1].isHighSurrogate();
  };
  // 0-based; a whole-character match only when asked (the scanners), any match for PosNoCase.
  const auto plainFind = [&](QStringView text, QStringView find, qsizetype from, bool whole) {
    for (qsizetype s = std::max<qsizetype>(from, 0); s + find.size() <= text.size(); ++s)
      if (equalAt(text, find, s) && (!whole || (!insidePair(text, s) && !insidePair(text, s + find.size()))))
        return s;
    return qsizetype(-1);
  };
  const QString alphabets[] = {
      u"aAzZqQkK@[`{_<\"= 1配😀"_qs,
      u"aA"_qs,
      u"sSßıiIİσΣςＡａKk"_qs,
      u"jJ30acAC<>/ "_qs,
  };
  std::mt19937 rng(41);
  for (int round = 0; round < 4000; ++round) {
    const QString& alphabet = alphabets[round % std::size(alphabets)];
    const auto randomText = [&](qsizetype length) {
      QString t;
      for (; length > 0; --length) t += alphabet[qsizetype(rng() % alphabet.size())];
      return t;
    };
    const qsizetype length = round % 2 ? qsizetype(rng() % 40) : 200 + qsizetype(rng() % 500);
    const QString text = randomText(length);
    const qsizetype m = 1 + (rng() % 4 ? qsizetype(rng() % 3) : qsizetype(rng() % 12));
    QString find;
    if (text.size() >= m && rng() % 3) {
      // From the text, at the start, at the end or anywhere, in mixed ASCII cases.
      const qsizetype places[] = {0, text.size() - m, qsizetype(rng() % (text.size() - m + 1))};
      find = text.mid(places[rng() % 3], m);
      for (QChar& c : find)
        if (c.unicode() < 128 && c.isLetter() && rng() % 2) c = c.isUpper() ? c.toLower() : c.toUpper();
    } else {
      find = randomText(m);
    }
    const std::string what = text.toStdString() + " / " + find.toStdString();
    ASSERT_EQ(PosNoCase(find, text), plainFind(text, find, 0, false) + 1) << what;
    const qsizetype start = 1 + qsizetype(rng() % (text.size() + 3));
    ASSERT_EQ(FastPosNoCase(text, find, start), plainFind(text, find, start - 1, true) + 1)
        << what << " @" << start;
    QString replaced;
    qsizetype copied = 0;
    for (qsizetype at = plainFind(text, find, 0, true); at >= 0; at = plainFind(text, find, copied, true)) {
      replaced += text.mid(copied, at - copied) + u"#"_qs;
      copied = at + find.size();
    }
    replaced += text.mid(copied);
    ASSERT_EQ(FastReplace(text, find, u"#"_qs, false), replaced) << what;
  }
  EXPECT_EQ(PosNoCase(u"a"_qs, QString()), 0);
  EXPECT_EQ(FastPosNoCase(QString(), u"a"_qs, 1), 0);
  EXPECT_EQ(FastPosNoCase(u"abc"_qs, QString(), 1), 0);
}

// The page-wide scans step over the text in blocks; a hit in any place of a block, in the tail
// after the last block, before or after the start and in either case of a letter must give what
// indexOf on the text (or its folded copy) gives.
TEST(PosHelpers, LongScansFindWhatIndexOfFinds) {
  std::mt19937 rng(17);
  const QString units = u"有此aAqQ<"_qs;
  for (int round = 0; round < 4000; ++round) {
    const qsizetype length = qsizetype(rng() % 300);
    QString text(length, QChar(u'配'));
    for (int hits = int(rng() % 4); hits > 0 && length > 0; --hits)
      text[qsizetype(rng() % length)] = units[qsizetype(rng() % units.size())];
    const char16_t unit = units[qsizetype(rng() % units.size())].unicode();
    const qsizetype from = qsizetype(rng() % (length + 2));
    ASSERT_EQ(FindUnit(text, unit, from), QStringView(text).indexOf(QChar(unit), from))
        << "length " << length << " from " << from;
    // Needles anchored on a CJK unit, a markup unit and a letter of either case.
    for (const QString& find : {u"此"_qs, u"<"_qs, u"q"_qs, u"A"_qs, u"q配"_qs}) {
      const qsizetype start = 1 + qsizetype(rng() % (length + 1));
      ASSERT_EQ(FastPosNoCase(text, find, start), FastPosCase(LowerAscii(text), LowerAscii(find), start))
          << "length " << length << " find " << find.toStdString() << " @" << start;
    }
    ASSERT_EQ(FindMarker(text, u"A配"_qs, from), QStringView(text).indexOf(u"A配"_qs, from));
  }
}

// The marker search anchors on one unit of the marker, on a long text on two; every start,
// overlap and edge must still give indexOf's answer.
TEST(PosHelpers, MarkerSearchFindsWhatIndexOfFinds) {
  const QString alphabet = u"aAN1\"=<"_qs;
  std::mt19937 rng(5);
  auto randomText = [&](int maxLength) {
    QString t;
    for (int n = int(rng() % maxLength); n > 0; --n) t += alphabet[int(rng() % alphabet.size())];
    return t;
  };
  for (int round = 0; round < 5000; ++round) {
    const QString text = randomText(round % 2 ? 120 : 700);
    const QString marker = randomText(9);
    const qsizetype from = qsizetype(rng() % (text.size() + 2));
    ASSERT_EQ(FindMarker(text, marker, from), QStringView(text).indexOf(marker, from))
        << text.toStdString() << " / " << marker.toStdString() << " @" << from;
  }
}

TEST(RegExtract, ModeTable) {
  const QString src = u"a1b2"_qs, pat = u"(\\d)"_qs, t = u"$1"_qs;
  using Extract = QString (*)(const QString&, const QString&, const QString&);
  struct Case {
    const char* mode;
    Extract extract;
    QString source;
    QString expected;
  } cases[] = {
      {"all", RegExtract, src, u"12"_qs},
      {"join", RegExtractJoinCrlf, src, u"1\r\n2"_qs},
      {"first", RegExtractFirst, src, u"1"_qs},
      {"second", RegExtractSecond, src, u"2"_qs},
      {"last", RegExtractLast, src, u"2"_qs},
      {"second of one", RegExtractSecond, u"a1"_qs, u"1"_qs},
      {"join of one", RegExtractJoinCrlf, u"a1"_qs, u"1"_qs},
      {"join of none", RegExtractJoinCrlf, u"xyz"_qs, u""_qs},
      {"all of empty", RegExtract, u""_qs, u""_qs},
      {"last of none", RegExtractLast, u"xyz"_qs, u""_qs},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.extract(c.source, pat, t), c.expected) << c.mode << " of " << c.source.toStdString();
  // CR and LF are removed from each match before the matches are joined.
  const QString broken = u"<a>x\r\ny</a><a>z\n</a>"_qs, tag = u"<a>(.*?)</a>"_qs;
  EXPECT_EQ(RegExtractStripped(u"<a>x\r\ny</a>"_qs, tag, t), u"xy"_qs);
  EXPECT_EQ(RegExtractStripped(broken, tag, t), u"xyz"_qs);
  EXPECT_EQ(RegExtractLines(broken, tag, t), u"xy\r\nz"_qs);
  EXPECT_EQ(RegExtractJoinCrlf(broken, tag, t), u"x\r\ny\r\nz\n"_qs);
  EXPECT_EQ(RegExtract(u""_qs, u"(bad"_qs, t), u""_qs) << "empty source never runs the engine";
}

TEST(RegNoCase, EscapesKeepTheirMeaning) {
  struct Case {
    QString text, pattern;
    bool expected;
  } cases[] = {
      {u"ABC DEF"_qs, u"\\S+ \\S+"_qs, true},
      {u"ABC"_qs, u"abc"_qs, true},
      {u"abc"_qs, u"ABC"_qs, true},
      {u"12"_qs, u"\\D"_qs, false},
      {u"a b"_qs, u"\\W"_qs, true},
      {u"ab"_qs, u"A\\B"_qs, true},
      {u"x\\s"_qs, u"X\\\\S"_qs, true},
      {u"XYZ"_qs, u"[A-Z]{3}"_qs, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RegMatchesNoCase(c.text, c.pattern), c.expected) << c.pattern.toStdString();
  EXPECT_EQ(RegExtractNoCase(u"Price: ABC"_qs, u"PRICE: (\\S+)"_qs, u"$1"_qs), u"abc"_qs);
  EXPECT_EQ(RegExtractNoCase(u"ID=AbÀ;id=x"_qs, u"ID=(\\w+À?)"_qs, u"<Id:$1|$0>"_qs),
            u"<Id:abÀ|id=abÀ><Id:x|id=x>"_qs)
      << "the template keeps its case, the matched text comes out with A-Z lowered";
  EXPECT_EQ(RegFirstPosFrom(u"a1a2"_qs, u"a\\d"_qs, 2), 3);
  EXPECT_EQ(RegFirstPosFrom(u"a1a2"_qs, u"^a"_qs, 3), 3) << "the rest is searched as a text";
  EXPECT_EQ(RegFirstPosFrom(u"a1a2"_qs, u"a\\d"_qs, 0), 1);
}

TEST(SmallHelpers, CountsAndQuotes) {
  EXPECT_EQ(CountOccurrences(u"aaaa"_qs, u"aa"_qs), 2);
  EXPECT_EQ(CountOccurrences(u"abc"_qs, u""_qs), 0);
  EXPECT_EQ(LastOccurrenceIndex(u"abcab"_qs, u"ab"_qs), 4);
  EXPECT_EQ(LastOccurrenceIndex(u"abc"_qs, u"x"_qs), 3);
  QString s = u"a\"b\"c\""_qs;
  BalanceQuotes(s, u"\""_qs);
  EXPECT_EQ(s, u"a\"b\"c\"\""_qs);
  QString even = u"\"a\""_qs;
  BalanceQuotes(even, u"\""_qs);
  EXPECT_EQ(even, u"\"a\""_qs);
  QString t = u"abc"_qs;
  InsertAtIndex(u"X"_qs, t, 3);
  InsertAtIndex(u"Y"_qs, t, 9);
  InsertAtIndex(u"Z"_qs, t, -1);
  EXPECT_EQ(t, u"abcX"_qs);
  EXPECT_EQ(ReplaceUntilGone(u"&amp;amp;amp;"_qs, u"&amp;"_qs, u"&"_qs), u"&"_qs);
  EXPECT_EQ(ReplaceUntilGone(u"aa"_qs, u"a"_qs, u"aa"_qs), u"aaaa"_qs) << "ends, never loops";
  EXPECT_TRUE(IntInArray(3, {1, 3}));
  EXPECT_FALSE(IntInArray(2, {}));
}

TEST(Keywords, EntriesAndLists) {
  EXPECT_TRUE(KeywordMatches(u"红色T恤"_qs, u"【正则】t.*恤"_qs));
  EXPECT_FALSE(KeywordMatches(u"abc"_qs, u"【正则】"_qs));
  EXPECT_FALSE(KeywordMatches(u"abc"_qs, u"【正则】【正则】"_qs));
  EXPECT_TRUE(KeywordMatches(u"ABC"_qs, u"b"_qs));
  const QStringList list{u""_qs, u"ｘｙ"_qs, u"红 色"_qs, u"dog"_qs};
  QString line;
  EXPECT_TRUE(FindKeywordLine(u"big DOG"_qs, list, line, false, false, false, false));
  EXPECT_EQ(line, u"dog"_qs);
  EXPECT_TRUE(FindKeywordLine(u"xy!"_qs, list, line, false, true, false, false));
  EXPECT_EQ(line, u"ｘｙ"_qs) << "returned as it stands in the list";
  EXPECT_FALSE(FindKeywordLine(u"红色"_qs, list, line, false, false, false, false));
  EXPECT_TRUE(FindKeywordLine(u"红色"_qs, list, line, false, false, true, false));
  EXPECT_EQ(line, u"红 色"_qs);
  EXPECT_FALSE(FindKeywordLine(u"cat"_qs, list, line, true, true, true, true));
  EXPECT_TRUE(line.isEmpty());
  // Letter case ignored: a pattern entry folds as the text does, in every script, and its
  // escapes keep their meaning.
  struct Case {
    QString text, entry;
    bool hit;
  } const cases[] = {
      {u"ΑΒΓ 杯"_qs, u"【正则】αβγ"_qs, true},   {u"αβγ 杯"_qs, u"【正则】ΑΒΓ"_qs, true},
      {u"Model 42"_qs, u"【正则】model \\d+"_qs, true},
      {u"Model X"_qs, u"【正则】model \\d+"_qs, false}, {u"ΑΒΓ"_qs, u"αβγ"_qs, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindKeywordLine(c.text, {c.entry}, line, true, false, false, true), c.hit)
        << c.text.toStdString() << " / " << c.entry.toStdString();
    EXPECT_EQ(line, c.hit ? c.entry : QString());
  }
  EXPECT_TRUE(TextContainsAnyOf(u"A Dog"_qs, list));
  EXPECT_EQ(IndexOfNoCase(u"DOG"_qs, list), 3);
  EXPECT_EQ(IndexOfNoCase(u"do"_qs, list), -1);
  EXPECT_TRUE(ListHasTextNoCase(u"Dog"_qs, list));
}

TEST(Normalisers, KeepPositions) {
  EXPECT_EQ(FullWidthToAscii(u"ＡＢ１　！～"_qs), u"AB1 !~"_qs);
  EXPECT_EQ(NormalizeFullWidth(u"价格。１"_qs), u"价格.1"_qs);
  EXPECT_EQ(RemoveSpaces(u" a　b "_qs), u"ab"_qs);
  EXPECT_EQ(RemoveLineBreaks(u"a\r\nb\nc"_qs), u"abc"_qs);
  EXPECT_EQ(WideUpperText(u"abc äö ß ﬁ"_qs), u"ABC ÄÖ ß ﬁ"_qs) << "same length, per character";
  EXPECT_EQ(ReverseText(u"abc"_qs), u"cba"_qs);
}

TEST(Blocks, BalancedAndAnchored) {
  EXPECT_EQ(BalancedBlockEnd(u"{a{b}c}"_qs, u"{"_qs, u"}"_qs, 1), 7);
  EXPECT_EQ(ExtractBalancedBlock(u"x{a{b}c}y"_qs, u"{"_qs, u"}"_qs, 0), u"{a{b}c}"_qs);
  EXPECT_EQ(BalancedBlockEnd(u"{a{b}"_qs, u"{"_qs, u"}"_qs, 1), 0);
  EXPECT_EQ(ExtractBalancedBlock(u"{a{b}"_qs, u"{"_qs, u"}"_qs, 1), u""_qs);
  EXPECT_EQ(BalancedBlockEnd(u"<div><div></div></div>"_qs, u"<div"_qs, u"</div>"_qs, 1), 22);
  EXPECT_EQ(BalancedBlockEnd(u"<div><div>"_qs, u"<div"_qs, u"</div>"_qs, 1), 0);
  const QString page = u"<a><div class=x>t</div>"_qs;
  EXPECT_EQ(TagAroundAnchor(page, u"class=x"_qs, u"<div"_qs, u">"_qs, 1, false), u" class=x"_qs);
  EXPECT_EQ(TagAroundAnchor(page, u"class=x"_qs, u"<div"_qs, u">"_qs, 1, true),
            u"<div class=x>"_qs);
  qsizetype end = -1;
  EXPECT_EQ(TagAroundAnchorEnd(page, u"class=x"_qs, u"<div"_qs, u">"_qs, 1, true, end),
            u"<div class=x>"_qs);
  EXPECT_EQ(end, 16);
  EXPECT_EQ(TagAroundAnchor(page, u"nothere"_qs, u"<div"_qs, u">"_qs, 1, true), u""_qs);
  const QString href = u"<a href=\"/item/1\">手机</a>"_qs;
  EXPECT_EQ(TagAroundAnchor(href, u"/item"_qs, u"href=\""_qs, u"\""_qs, 1, false), u"/item/1"_qs);
  EXPECT_EQ(LastOpenBefore(u"<p><p>x"_qs, u"x"_qs, u"<p"_qs, 1), 4);
  EXPECT_EQ(LastOpenBefore(u"x<p>"_qs, u"x"_qs, u"<p"_qs, 1), 0);
  EXPECT_EQ(LastOpenBefore(u"<p>x"_qs, u"x"_qs, u"<p"_qs, 0), 0);
  const QString js = u"var a = 1; data: {\"k\": {\"v\": 2}} end"_qs;
  EXPECT_EQ(BlockAfterAnchor(js, u"data:"_qs, u"{"_qs, u"}"_qs, 1, true),
            u"{\"k\": {\"v\": 2}}"_qs);
  EXPECT_EQ(BlockAfterAnchorEnd(js, u"data:"_qs, u"{"_qs, u"}"_qs, 1, false, end),
            u"{\"k\": {\"v\": 2}}"_qs);
  EXPECT_EQ(end, 32);
  EXPECT_EQ(BlockAfterAnchor(js, u"none:"_qs, u"{"_qs, u"}"_qs, 1, true), u""_qs);
}

}  // namespace

namespace {

// The plain definition: replace all until none is left.
QString ReplaceUntilGoneByPasses(QString text, const QString& find, const QString& replacement) {
  while (PosNoCase(find, text) > 0) text = FastReplace(text, find, replacement, false);
  return text;
}

TEST(ReplaceUntilGoneTest, OnePassEqualsRepeatedPasses) {
  struct Rule {
    QString find, replacement;
  } rules[] = {
      {u"&amp;"_qs, u"&"_qs}, {u"&AMP;"_qs, u"&"_qs}, {u"ab"_qs, u""_qs}, {u"abc"_qs, u"a"_qs},
      {u"aab"_qs, u"b"_qs},   {u"aba"_qs, u"a"_qs},   {u"xyz"_qs, u"zy"_qs},
  };
  // A replacement that completes Find with what stands before it, inside the replacement.
  EXPECT_EQ(ReplaceUntilGone(u"xyxyz"_qs, u"xyz"_qs, u"zy"_qs), u"zyy"_qs);
  EXPECT_EQ(ReplaceUntilGone(u"XyxYZ"_qs, u"xyz"_qs, u"zy"_qs), u"zyy"_qs);
  std::mt19937 random(7);
  for (const auto& rule : rules) {
    // The rule's own letters as well, so that its occurrences nest often.
    for (const QString& alphabet : {u"abAB&amp;xyz中"_qs, rule.find + rule.replacement}) {
      for (int round = 0; round < 400; ++round) {
        QString text;
        const int length = int(random() % 24);
        for (int i = 0; i < length; ++i) text += alphabet[int(random() % alphabet.size())];
        EXPECT_EQ(ReplaceUntilGone(text, rule.find, rule.replacement),
                  ReplaceUntilGoneByPasses(text, rule.find, rule.replacement))
            << text.toStdString() << " / " << rule.find.toStdString();
      }
    }
  }
  QString nested = u"&"_qs;
  for (int i = 0; i < 20000; ++i) nested += u"amp;"_qs;
  EXPECT_EQ(ReplaceUntilGone(nested, u"&amp;"_qs, u"&"_qs), u"&"_qs);
}

TEST(ReplaceUntilGoneTest, EndsWhenFindCanNeverGo) {
  const QString smile = QString::fromUtf16(u"😀");
  struct Case {
    const char* why;
    QString text, find, replacement, expected;
  } cases[] = {
      // the second half of a pair: found by the search, never replaced (a character stays whole)
      {"low surrogate", u"a"_qs + smile + u"b"_qs, smile.mid(1), u""_qs, u"a"_qs + smile + u"b"_qs},
      {"low surrogate, longer", smile + smile, smile.mid(1) + smile.left(1), u"xyz"_qs, smile + smile},
      // a first half followed by the pair's own second half is not a match either
      {"high surrogate", smile + u"x"_qs, smile.left(1), u"-"_qs, smile + u"x"_qs},
      // the replacement rebuilds Find from its neighbours on every pass
      {"rebuilt", u"aab"_qs, u"ab"_qs, u"bba"_qs, u"bbbbaa"_qs},
      {"swapped", u"abab"_qs, u"ab"_qs, u"ba"_qs, u"bbaa"_qs},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceUntilGone(c.text, c.find, c.replacement), c.expected) << c.why;

  // A rule that grows its text without end stops after a bounded amount of work.
  const QString grown = ReplaceUntilGone(u"ab"_qs.repeated(50), u"ab"_qs, u"bbaa"_qs);
  EXPECT_GT(grown.size(), 100);
}

// The walk as first written: both markers searched again after every step.
qsizetype BalancedBlockEndByWalk(const QString& s, const QString& open, const QString& close, qsizetype openPos) {
  if (openPos < 1 || open.isEmpty() || close.isEmpty()) return 0;
  int depth = 1;
  qsizetype pos = openPos;
  while (true) {
    const qsizetype nextOpen = PosFrom(open, s, pos + 1, 0);
    const qsizetype nextClose = PosFrom(close, s, pos + 1, 0);
    if (nextOpen == 0 && nextClose == 0) return 0;
    if (nextOpen > 0 && (nextClose == 0 || nextOpen < nextClose)) {
      ++depth;
      pos = nextOpen;
      continue;
    }
    if (--depth == 0) return nextClose + close.size() - 1;
    pos = nextClose;
  }
}

TEST(Blocks, SinglePassWalkGivesTheResultsOfTheStepByStepWalk) {
  struct Markers {
    QString open, close;
  } markers[] = {
      {u"{"_qs, u"}"_qs}, {u"<div"_qs, u"</div>"_qs}, {u"ab"_qs, u"ba"_qs}, {u"a"_qs, u"aa"_qs}, {u"x"_qs, u"x"_qs},
  };
  const QString alphabet = u"{}<div/>abx "_qs;
  std::mt19937 random(1101);
  for (const auto& m : markers) {
    for (int round = 0; round < 2000; ++round) {
      QString s;
      const int length = int(random() % 40);
      for (int i = 0; i < length; ++i) s += alphabet[int(random() % alphabet.size())];
      const qsizetype openPos = s.isEmpty() ? 1 : qsizetype(random() % s.size()) + 1;
      EXPECT_EQ(BalancedBlockEnd(s, m.open, m.close, openPos), BalancedBlockEndByWalk(s, m.open, m.close, openPos))
          << s.toStdString() << " from " << openPos << " " << m.open.toStdString();
    }
  }
  // Unclosed on a large page: found to be unclosed (the benchmark shows it takes one scan).
  EXPECT_EQ(BalancedBlockEnd(u"{"_qs.repeated(1 << 20), u"{"_qs, u"}"_qs, 1), 0);
  EXPECT_EQ(BalancedBlockEnd(u"{"_qs.repeated(1 << 20) + u"}"_qs.repeated(1 << 20), u"{"_qs, u"}"_qs, 1), 1 << 21);
}

}  // namespace

}  // namespace velmora
