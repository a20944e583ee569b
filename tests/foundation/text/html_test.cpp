// Entity decoding, tag stripping, image addresses of tags, lazy images and katakana markers.
#include <gtest/gtest.h>

#include "foundation/text/html.h"

namespace velmora {

namespace {

// Entity names match in any letter case, and "&nbsp;" is removed rather than turned into a space.
// Decoding repeats, so "&amp;amp;" and "&amp;lt;" collapse fully. Because the lookup ignores case,
// the first table row that matches wins: "&alpha;" gives upper-case Alpha and "&Prime;" gives the
// single prime. "&oplus;" gives a full-width question mark, and unknown entities stay as written.
TEST(DecodeHtmlEntities, Cases) {
  struct Case {
    QString s, expected;
  } cases[] = {
      {u"a&nbsp;b"_qs, u"ab"_qs},
      {u"&Amp;&LT;"_qs, u"&<"_qs},
      {u"&amp;amp;"_qs, u"&"_qs},
      {u"&amp;lt;"_qs, u"<"_qs},
      {u"5&times;3"_qs, u"5×3"_qs},
      {u"&oplus;"_qs, u"？"_qs},
      {u"&alpha;"_qs, u"Α"_qs},    // the "&Alpha;" row comes first
      {u"&Prime;"_qs, u"′"_qs},    // through the earlier "&prime;" row
      {u"&hellip;&mdash;&ldquo;x&rdquo;"_qs, u"…—“x”"_qs},
      {u"&quot;&gt;&deg;"_qs, u"\">°"_qs},
      {u"&unknown; stays"_qs, u"&unknown; stays"_qs},
      {u"😀 &amp; ™"_qs, u"😀 & ™"_qs},  // characters outside code page 936 survive
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeHtmlEntities(c.s), c.expected) << c.s.toStdString();
  EXPECT_EQ(EscapeHtmlQuotes(u"a\"b\""_qs), u"a&quot;b&quot;"_qs);
}

TEST(DecodeNumericEntities, Cases) {
  const QString five = u"&#(\\d{5});"_qs, upTo3 = u"&#(\\d{1,3});"_qs, t = u"$1"_qs, p = u"&#"_qs;
  // Only text matched by the given pattern is converted, so a five-digit pattern leaves "&#65;"
  // alone. 99999 lies above the basic plane and becomes a surrogate pair. A group with no number
  // gives U+3000 here and a plain space in the Latin variant.
  EXPECT_EQ(DecodeNumericEntities(u"&#20013;&#25991;"_qs, five, t, p), u"中文"_qs);
  EXPECT_EQ(DecodeNumericEntities(u"&#20013;x&#20013;"_qs, five, t, p), u"中x中"_qs);
  EXPECT_EQ(DecodeNumericEntities(u"&#65;"_qs, five, t, p), u"&#65;"_qs) << "not five digits";
  EXPECT_EQ(DecodeNumericEntities(u"&#99999;"_qs, five, t, p), QString::fromUcs4(U"\U0001869F"));
  EXPECT_EQ(DecodeNumericEntities(u"&#x;"_qs, u"&#(x);"_qs, t, p), u"\u3000"_qs) << "no number";
  // The Latin variant converts only codes below 255: "&#254;" becomes þ, while "&#255;" and
  // "&#300;" stay as written.
  EXPECT_EQ(DecodeNumericEntitiesLatin(u"&#65;&#300;"_qs, upTo3, t, p), u"A&#300;"_qs);
  EXPECT_EQ(DecodeNumericEntitiesLatin(u"&#255;&#254;"_qs, upTo3, t, p), u"&#255;\u00fe"_qs);
  EXPECT_EQ(DecodeNumericEntitiesLatin(u"&#x;"_qs, u"&#(x);"_qs, t, p), u" "_qs);
}

// StripHtmlTags and StripHtmlTagsWide must agree on every case. A tag runs from a "<" to the next
// ">", even across another "<", so "< 2 <b>" goes as one span. A "<" with no later ">" is kept as
// text, and so is a ">" with no "<" before it.
TEST(StripHtmlTags, Cases) {
  struct Case {
    QString s, expected;
  } cases[] = {
      {u"<p>a<b>b</b></p>c"_qs, u"abc"_qs},
      {u"no tags"_qs, u"no tags"_qs},
      {u"a<br>"_qs, u"a"_qs},
      {u"<unclosed"_qs, u"<unclosed"_qs},
      {u"中<i>文</i>"_qs, u"中文"_qs},
      // a ">" that closes no tag is text, and nothing is repeated or dropped around it
      {u"a > b"_qs, u"a > b"_qs},
      {u"a > b <i>c"_qs, u"a > b c"_qs},
      {u"USB-C > HDMI 转换器"_qs, u"USB-C > HDMI 转换器"_qs},
      {u"a>b<c>d"_qs, u"a>bd"_qs},
      {u">>"_qs, u">>"_qs},
      {u"x<y"_qs, u"x<y"_qs},
      {u"1 < 2 <b>and</b> 3 > 2"_qs, u"1 and 3 > 2"_qs},
  };
  for (const auto& c : cases) {
    QString a = c.s, w = c.s;
    StripHtmlTags(a);
    StripHtmlTagsWide(w);
    EXPECT_EQ(a, c.expected) << c.s.toStdString();
    EXPECT_EQ(w, c.expected) << c.s.toStdString();
  }
}

TEST(ImageUrlOfTag, Cases) {
  struct Case {
    QString tag, expected;
  } cases[] = {
      {u"<img alt=\"x\" src=\"//a/b.jpg\">"_qs, u"http://a/b.jpg"_qs},
      {u"<IMG src=\" https://a/b.jpg \">"_qs, u"https://a/b.jpg"_qs},
      {u"<td background=\"b.jpg\">"_qs, u"http://b.jpg"_qs},
      {u"<div style=\"background-image:url('c.png')\">"_qs, u"http://c.png"_qs},
      {u"<div style=\"background: url(HTTP://d/e.gif)\">"_qs, u"HTTP://d/e.gif"_qs},
      {u"<p>nothing</p>"_qs, u""_qs},
  };
  for (const auto& c : cases) EXPECT_EQ(ImageUrlOfTag(c.tag), c.expected) << c.tag.toStdString();
}

TEST(LazyImages, PromoteAndRewrite) {
  QString html = u"<p><img src=\"x.gif\" data-ks-lazyload=\"http://a/b.jpg\"></p><img src=\"keep.jpg\">"_qs;
  PromoteLazySrc(html, u"data-ks-lazyload"_qs);
  EXPECT_EQ(html, u"<p><img  src=\"http://a/b.jpg\"></p><img src=\"keep.jpg\">"_qs);

  QString protocolRelative = u"<img src=\"x.gif\" init_src=\"//a/c.jpg\">"_qs;
  PromoteLazySrc(protocolRelative, u"init_src"_qs);
  EXPECT_EQ(protocolRelative, u"<img  src=\"//a/c.jpg\">"_qs);

  // A lazy value that is no address loses its src and is not promoted.
  QString relative = u"<img src=\"x.gif\" init_src=\"c.jpg\">"_qs;
  PromoteLazySrc(relative, u"init_src"_qs);
  EXPECT_EQ(relative, u"<img  init_src=\"c.jpg\">"_qs);

  QString untouched = u"<img src=\"x.gif\">"_qs;
  PromoteLazySrc(untouched, u"init_src"_qs);
  EXPECT_EQ(untouched, u"<img src=\"x.gif\">"_qs);
}

// Each voiced or semi-voiced katakana becomes "j" plus its code point in four hex digits, while
// plain kana such as イ stay. RestoreKatakana reads the marker in either letter case.
TEST(Katakana, RoundTrip) {
  EXPECT_EQ(EscapeKatakana(u"ガイド"_qs), u"j30ACイj30C9"_qs);
  EXPECT_EQ(RestoreKatakana(u"j30ACイj30C9"_qs), u"ガイド"_qs);
  EXPECT_EQ(RestoreKatakana(u"J30acイ"_qs), u"ガイ"_qs) << "markers in any letter case";
  EXPECT_EQ(EscapeKatakana(u"ヴポ"_qs), u"j30F4j30DD"_qs);
  const QString all = u"ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポヴ"_qs;
  EXPECT_FALSE(EscapeKatakana(all).contains(u'ガ'));
  EXPECT_EQ(RestoreKatakana(EscapeKatakana(all)), all);
}

}  // namespace

}  // namespace velmora
