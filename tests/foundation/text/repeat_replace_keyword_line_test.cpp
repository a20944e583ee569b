// Replace-until-gone against the repeated replace-all it stands for, on the shapes pages hold,
// and the keyword-list search with every normalisation switch, as a table each.
#include <gtest/gtest.h>

#include "foundation/text/search.h"

#include <random>

namespace velmora {

namespace {

// The definition: replace every occurrence, without case, while one is left.
QString Repeated(QString text, const QString& find, const QString& replacement) {
  // The guard stops the reference after 9999 passes, so a replacement that keeps rebuilding find
  // cannot hang it. PosNoCase gives a 1-based position, and 0 when find is absent.
  int guard = 0;
  while (PosNoCase(find, text) > 0 && ++guard < 10000) text = FastReplace(text, find, replacement, false);
  return text;
}

// Both ReplaceUntilGone and the reference are checked against hand-worked results, so a wrong
// reference fails too. Example: in "xyxyz", "xyz" becomes "zy", giving "xyzy". That text holds
// "xyz" again, so it becomes "zyy".
TEST(ReplaceUntilGone, EqualsReplacingWhileAnyIsLeft) {
  struct Case {
    QString text, find, replacement, expected;
  } const cases[] = {
      {u"&amp;amp;amp;"_qs, u"&amp;"_qs, u"&"_qs, u"&"_qs},
      {u"&AMP;Amp;x"_qs, u"&amp;"_qs, u"&"_qs, u"&x"_qs},
      {u"xyxyz"_qs, u"xyz"_qs, u"zy"_qs, u"zyy"_qs},
      {u"<br><<br>br>>"_qs, u"<br>"_qs, u""_qs, u">"_qs},
      {u"abab"_qs, u"aba"_qs, u"b"_qs, u"bb"_qs},   // a find that overlaps itself
      {u"aaab"_qs, u"aab"_qs, u"b"_qs, u"ab"_qs},
      {u"  中  文  "_qs, u"  "_qs, u" "_qs, u" 中 文 "_qs},
      {u"nothing"_qs, u"xyz"_qs, u""_qs, u"nothing"_qs},
  };
  for (const Case& c : cases) {
    // Labels any failure inside the loop with the case's text and find.
    SCOPED_TRACE(c.text.toStdString() + " / " + c.find.toStdString());
    EXPECT_EQ(ReplaceUntilGone(c.text, c.find, c.replacement), c.expected);
    EXPECT_EQ(Repeated(c.text, c.find, c.replacement), c.expected);
  }
  // random texts over a small alphabet, finds with and without self-overlap
  std::mt19937 rng(7);
  const QString letters = u"abAB"_qs;
  const QString finds[] = {u"ab"_qs, u"aba"_qs, u"aab"_qs, u"bA"_qs};
  const QString reps[] = {u""_qs, u"b"_qs, u"a"_qs};
  for (int n = 0; n < 3000; ++n) {
    QString text;
    // Texts run from 0 to 13 units, drawn from four letters of both cases, so finds with and
    // without self-overlap hit often.
    const int len = int(rng() % 14);
    for (int i = 0; i < len; ++i) text += letters[int(rng() % 4)];
    const QString& find = finds[rng() % 4];
    const QString& rep = reps[rng() % 3];
    // Only replacements shorter than find are kept. Each pass then shortens the text, so the
    // reference ends on its own.
    if (rep.size() >= find.size()) continue;
    ASSERT_EQ(ReplaceUntilGone(text, find, rep), Repeated(text, find, rep))
        << text.toStdString() << " / " << find.toStdString() << " -> " << rep.toStdString();
  }
}

TEST(FindKeywordLine, NormalisationSwitchesAndEntryRules) {
  struct Case {
    const char* name;
    QString text;
    QStringList list;
    // These are the four switches, passed to FindKeywordLine in this order. With entryRules off,
    // the pattern marker is matched as plain text.
    bool foldCase, foldWidth, ignoreSpaces, entryRules;
    // The "first line wins" case expects "B" to hit "abc" with foldCase off. So A-Z case is
    // ignored anyway, and foldCase decides other scripts such as Greek.
    bool found;
    QString line;
  } const cases[] = {
      {"width folded", u"红色Ｔ恤"_qs, {u"t恤"_qs}, false, true, false, false, true, u"t恤"_qs},
      {"width not folded", u"红色Ｔ恤"_qs, {u"t恤"_qs}, false, false, false, false, false, u""_qs},
      {"spaces ignored", u"红 色　T恤"_qs, {u""_qs, u"红色t"_qs}, false, false, true, false, true, u"红色t"_qs},
      {"blank line never", u"abc"_qs, {u"  "_qs, u"　"_qs}, false, false, true, false, false, u""_qs},
      {"greek folded", u"ΑΒΓ"_qs, {u"αβγ"_qs}, true, false, false, false, true, u"αβγ"_qs},
      {"greek not folded", u"ΑΒΓ"_qs, {u"αβγ"_qs}, false, false, false, false, false, u""_qs},
      {"pattern digits", u"价格99元"_qs, {u"【正则】\\d+元"_qs}, true, false, false, true, true, u"【正则】\\d+元"_qs},
      {"pattern greek folded", u"ΑΒΓ"_qs, {u"【正则】αβ."_qs}, true, false, false, true, true, u"【正则】αβ."_qs},
      {"pattern greek not folded", u"ΑΒΓ"_qs, {u"【正则】αβ."_qs}, false, false, false, true, false, u""_qs},
      {"pattern full-width", u"ｔ恤"_qs, {u"【正则】T恤"_qs}, false, true, false, true, true, u"【正则】T恤"_qs},
      {"rules off: marker is text", u"【正则】x"_qs, {u"【正则】X"_qs}, false, false, false, false, true, u"【正则】X"_qs},
      {"first line wins", u"abc"_qs, {u"zz"_qs, u"B"_qs, u"a"_qs}, false, false, false, false, true, u"B"_qs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The out value starts as "stale". Each missing case expects it empty, so a miss must clear
    // it, not leave it.
    QString line = u"stale"_qs;
    EXPECT_EQ(FindKeywordLine(c.text, c.list, line, c.foldCase, c.foldWidth, c.ignoreSpaces, c.entryRules),
              c.found);
    EXPECT_EQ(line, c.line);
  }
  QString line;
  // A pattern entry that cannot compile, here an open parenthesis, is expected to throw rather
  // than return false.
  EXPECT_ANY_THROW(FindKeywordLine(u"abc"_qs, {u"【正则】("_qs}, line, false, false, false, true));
}

}  // namespace

}  // namespace velmora
