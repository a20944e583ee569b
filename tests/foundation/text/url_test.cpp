// URL encoding and decoding, unicode escapes, address edits, ids, quoting and small edits.
#include <gtest/gtest.h>

#include "foundation/text/codec.h"
#include "foundation/text/quoting.h"
#include "foundation/text/url.h"

namespace velmora {

namespace {

// Encoding works per UTF-16 unit: letters, digits, "-", "." and "_" pass, while "/" and "~" are
// encoded; a unit below 0x100 takes two uppercase hex digits and a wider unit four, so "中" is
// "%4E2D" and an emoji's two surrogates are written separately; plus set turns a space into "+"
// instead of "%20".
TEST(UrlEncode, Cases) {
  struct Case {
    QString s;
    bool plus;
    QString expected;
  } cases[] = {
      {u"a b~"_qs, false, u"a%20b%7E"_qs},
      {u"a b~"_qs, true, u"a+b%7E"_qs},
      {u"中"_qs, false, u"%4E2D"_qs},
      {u"AZaz09-._/"_qs, false, u"AZaz09-._%2F"_qs},
      {u"\u00e4"_qs, false, u"%E4"_qs},
      {u"\n"_qs, false, u"%0A"_qs},
      {u"😀"_qs, false, u"%D83D%DE00"_qs},  // unit by unit
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.s, c.plus), c.expected) << c.s.toStdString();
}

// "+" becomes a space and each valid "%XX" becomes the one character with that code; a "%" not
// followed by two hex digits is copied as it is and scanning goes on right after it, so "%%41"
// gives "%A".
TEST(UrlDecode, LeavesBadSequencesInPlace) {
  struct Case {
    QString s, expected;
  } cases[] = {
      {u"a+b%41"_qs, u"a bA"_qs},
      {u"%E4%B8%AD"_qs, u"\u00e4\u00b8\u00ad"_qs},  // no UTF-8 step
      {u"50%"_qs, u"50%"_qs},
      {u"50%4"_qs, u"50%4"_qs},
      {u"%zz%41"_qs, u"%zzA"_qs},
      {u"100%+"_qs, u"100% "_qs},
      {u"%%41"_qs, u"%A"_qs},
      {u""_qs, u""_qs},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlDecode(c.s), c.expected) << c.s.toStdString();
}

TEST(PercentEncode, BytesOfTheCodePage) {
  // Text is first turned into its code-page bytes; a space becomes "+" and each other non-ASCII
  // byte is written as "%XX", so "中" takes two pairs. PercentEncode does the conversion step
  // itself.
  EXPECT_EQ(PercentEncodeBytes(TextToGbk(u"a 中"_qs)), u"a+%D6%D0"_qs);
  EXPECT_EQ(PercentEncode(u"a 中"_qs), u"a+%D6%D0"_qs);
  EXPECT_EQ(PercentEncodeBytes(QByteArray("ab\0cd", 5)), u"ab"_qs) << "stops at NUL";
  // The same rules run over UTF-8 bytes here, so "中" takes three pairs.
  EXPECT_EQ(PercentEncodeUtf8(u"中 x"_qs), u"%E4%B8%AD+x"_qs);
  // Plain ASCII text is returned untouched, its space included, while text holding a double-byte
  // character is encoded as UTF-8.
  EXPECT_EQ(PercentEncodeIfMbcs(u"abc d"_qs), u"abc d"_qs);
  EXPECT_EQ(PercentEncodeIfMbcs(u"中"_qs), u"%E4%B8%AD"_qs);
  EXPECT_TRUE(HasDoubleByteChar(u"a中"_qs));
  EXPECT_FALSE(HasDoubleByteChar(u"abc"_qs));
}

// The decoded bytes are read as UTF-8 as a whole: a lone 0xFF or a sequence cut after two of its
// three bytes empties the entire result rather than leaving a partial one.
TEST(UrlDecodeUtf8, Cases) {
  struct Case {
    QString s, expected;
  } cases[] = {
      {u"%E4%B8%AD"_qs, u"中"_qs},
      {u"%FF"_qs, u""_qs},
      {u"%E4%B8"_qs, u""_qs},  // cut sequence
      {u"a+b"_qs, u"a b"_qs},
      {u"%zzA"_qs, u"A"_qs},  // a bad pair appends nothing and is skipped
      {u"中"_qs, u""_qs},     // read as its code-page bytes D6 D0, which are no UTF-8
      {u"a😀™%E4%B8%AD"_qs, u"a😀™中"_qs},  // outside the code page: kept, not "?"
  };
  for (const auto& c : cases) EXPECT_EQ(UrlDecodeUtf8(c.s), c.expected) << c.s.toStdString();
  EXPECT_TRUE(UrlDecodesAsUtf8(u""_qs));
  EXPECT_TRUE(UrlDecodesAsUtf8(u"%E4%B8%AD"_qs));
  // "%D6%D0" are the code-page bytes of "中" seen in the test above, which do not form UTF-8.
  EXPECT_FALSE(UrlDecodesAsUtf8(u"%D6%D0"_qs));
}

// The size passed in is the buffer's capacity with room for a terminator; on success it becomes
// the decoded length, on failure the capacity needed. "abc" needs 4: with 2 it fails and reports
// 4, with 4 it succeeds and reports 3, and a null buffer fails at any size.
TEST(UrlDecodeUtf8Buf, BufferSizeRules) {
  QString buffer;
  qsizetype size = 2;
  EXPECT_FALSE(UrlDecodeUtf8Buf(u"abc"_qs, &buffer, size));
  EXPECT_EQ(size, 4);
  size = 4;
  EXPECT_TRUE(UrlDecodeUtf8Buf(u"abc"_qs, &buffer, size));
  EXPECT_EQ(size, 3);
  EXPECT_EQ(buffer, u"abc"_qs);
  size = 7;
  EXPECT_FALSE(UrlDecodeUtf8Buf(u"abc"_qs, nullptr, size));
  EXPECT_EQ(size, 4);
  size = 7;
  EXPECT_TRUE(UrlDecodeUtf8Buf(u"%FF"_qs, &buffer, size)) << "empty text fits any buffer";
  EXPECT_EQ(size, 0);
}

TEST(HexHelpers, Cases) {
  // Case does not matter; empty text, or any character that is not a hex digit, gives 0 rather
  // than a partial value, so "1g" is not 1.
  EXPECT_EQ(HexTextToInt(u"ff"_qs), 255);
  EXPECT_EQ(HexTextToInt(u"4E2D"_qs), 0x4E2D);
  EXPECT_EQ(HexTextToInt(u""_qs), 0);
  EXPECT_EQ(HexTextToInt(u"1g"_qs), 0);
  // Only pairs below 0x80 are decoded, written in either case; "%80" stays as it is.
  EXPECT_EQ(DecodeAsciiPercent(u"a%2Fb%2fc%80"_qs), u"a/b/c%80"_qs);
  EXPECT_EQ(DecodeAsciiPercent(u"%41%41%3d"_qs), u"AA="_qs);
  struct Case {
    QString s, expected;
  } groups[] = {
      {u"4e2d"_qs, u"中"_qs},
      {u"4e2d6587"_qs, u"中文"_qs},
      {u"4e2"_qs, u""_qs},
      {u"sers"_qs, u"sers"_qs},  // not hexadecimal: left as it is
      {u"4e2dzzzz"_qs, u"中zzzz"_qs},
  };
  for (const auto& c : groups) EXPECT_EQ(HexGroupsToText(c.s), c.expected) << c.s.toStdString();
}

TEST(UnescapeUnicode, Cases) {
  struct Case {
    QString s, expected;
  } cases[] = {
      {u"\\u4e2d\\u6587"_qs, u"中文"_qs},
      {u"a%5Cu4e2db"_qs, u"a中b"_qs},
      {u"a%5cu4E2Db"_qs, u"a%5cu4E2Db"_qs},  // found without case, but the pattern wants "%5C"
      {u"a%5Cu4E2D%5cu4e2db"_qs, u"a中中b"_qs},  // the replace-all ignores case
      {u"C:\\users\\u4e2d"_qs, u"C:\\users中"_qs},  // a bad escape stays, the good one goes
      {u"C:\\users"_qs, u"C:\\users"_qs},
      {u"%5Cu4e2d and \\u6587"_qs, u"中 and \\u6587"_qs},  // the percent form wins
      {u"\\u12"_qs, u"\\u12"_qs},
      {u"\\u00e4\\u00E4"_qs, u"\u00e4\u00e4"_qs},
  };
  for (const auto& c : cases) EXPECT_EQ(UnescapeUnicode(c.s), c.expected) << c.s.toStdString();
  // Each escape of the text is decoded once: a decoded backslash never starts another escape.
  EXPECT_EQ(UnescapeUnicode(u"\\u005cu4e2d \\u4e2d"_qs), u"\\u4e2d 中"_qs);
  QString s = u"x\\u4e2d%5Cu6587"_qs;
  // This variant handles only the backslash form and leaves the "%5C" form as it was.
  UnescapeBackslashU(s);
  EXPECT_EQ(s, u"x中%5Cu6587"_qs);
}

TEST(Addresses, Cases) {
  EXPECT_TRUE(IsHttpUrl(u"http://x"_qs));
  EXPECT_FALSE(IsHttpUrl(u"HTTP://x"_qs));
  EXPECT_TRUE(IsHttpsUrl(u"https://x"_qs));
  struct Case {
    QString s, expected;
  } schemes[] = {
      {u"//x/y"_qs, u"http://x/y"_qs},
      {u"x/y"_qs, u"http://x/y"_qs},
      {u"HTTP://x"_qs, u"HTTP://x"_qs},
      {u"Https://x"_qs, u"Https://x"_qs},
      {u"https://x"_qs, u"https://x"_qs},
      {u"http://x"_qs, u"http://x"_qs},
  };
  for (const auto& c : schemes) EXPECT_EQ(CompleteUrlScheme(c.s), c.expected) << c.s.toStdString();
  Case queries[] = {
      {u"a/?c"_qs, u"a/?c"_qs},
      {u"a/b?c"_qs, u"a/b/?c"_qs},
      {u"a/b?c?d"_qs, u"a/b/?c/?d"_qs},
      {u"a/b"_qs, u"a/b"_qs},
  };
  for (const auto& c : queries) {
    QString s = c.s;
    // A "/" is put before every "?" that does not already follow one, so "a/b?c?d" gets two.
    SlashBeforeQuery(s);
    EXPECT_EQ(s, c.expected) << c.s.toStdString();
  }
  Case keywords[] = {
      {u"x?a=1 2&keyword=b c&z=3"_qs, u"x?a=1+2&keyword=b+c&z=3"_qs},
      {u"x?a=1 2&keyword=bc&z=3"_qs, u"x?a=1 2&keyword=bc&z=3"_qs},
      {u"x?a=1 2&keyword=b c"_qs, u"x?a=1 2&keyword=b c"_qs},  // no closing "&"
  };
  for (const auto& c : keywords) {
    QString s = c.s;
    PlusSpacesInKeyword(s);
    EXPECT_EQ(s, c.expected) << c.s.toStdString();
  }
}

// What reaches a web host, after the completion has put "http://" before whatever was typed.
TEST(IsWebAddress, AHostWithAtMostAPortAfterTheWebScheme) {
  // In these cases the authority runs from "//" to the first "/", "?" or "#"; the host follows its
  // last "@" and must not be empty, and a ":" after it, or after a bracketed host, needs digits
  // only, so a second scheme fails as a host with an empty or non-digit port.
  const struct {
    QString address;
    bool web;
  } cases[] = {
      {u"http://item.taobao.com/item.htm?id=1"_qs, true},
      {u"HTTPS://www.amazon.cn/dp/B00X/ref=1"_qs, true},
      {u"http://127.0.0.1:8080/list?x=a:b"_qs, true},
      {u"http://shop.example?x=1"_qs, true},
      {u"http://shop.example#top"_qs, true},
      {u"http://[::1]:8080/x"_qs, true},
      {u"http://模.example/乗"_qs, true},
      // a user name, with or without its password, before the host
      {u"http://user@item.taobao.com/item.htm?id=1"_qs, true},
      {u"http://user:pw@item.taobao.com/item.htm?id=1"_qs, true},
      {u"https://user:p@ss:w@127.0.0.1:8080/x"_qs, true},
      {u"http://user:pw@[::1]:8080/x"_qs, true},
      // another scheme behind the completion's, or a second one
      {u"http://file:///etc/item.taobao.com/item.htm?id=1"_qs, false},
      {u"http://javascript://item.taobao.com/x"_qs, false},
      {u"http://javascript:alert(1)//item.taobao.com/x"_qs, false},
      {u"http://ftp://item.taobao.com/x"_qs, false},
      {u"https://https://item.taobao.com/x"_qs, false},
      {u"http://http://item.taobao.com/x"_qs, false},
      // no host, an empty or a wordy port, an unclosed bracket, no web scheme at all
      {u"http:///dp/B00X/ref=1"_qs, false},
      {u"http://shop.example:/x"_qs, false},
      {u"http://shop.example:80a/x"_qs, false},
      {u"http://[::1/x"_qs, false},
      {u"http://user:pw@/x"_qs, false},
      {u"http://user:pw@host:pw/x"_qs, false},
      {u"http://ftp://user:pw@item.taobao.com/x"_qs, false},
      {u"ftp://item.taobao.com/x"_qs, false},
      {u"item.taobao.com/x"_qs, false},
      {QString(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.web) << c.address.toStdString();
}

TEST(NewUniqueId, LengthAndDigits) {
  // Length 0 asks for the full 32 lowercase hex digits; a positive length gives that many digits,
  // and two calls differ.
  const QString id = NewUniqueId(0);
  EXPECT_EQ(id.size(), 32);
  for (QChar c : id) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')) << id.toStdString();
  EXPECT_EQ(NewUniqueId(8).size(), 8);
  EXPECT_NE(NewUniqueId(0), NewUniqueId(0));
}

TEST(Quoting, Cases) {
  // The text is always wrapped in quotes; inner quotes are doubled only when the flag is true.
  EXPECT_EQ(CsvQuote(u"a\"b"_qs, true), u"\"a\"\"b\""_qs);
  EXPECT_EQ(CsvQuote(u"a\"b"_qs, false), u"\"a\"b\""_qs);
  EXPECT_EQ(CsvQuote(u""_qs, true), u"\"\""_qs);
  struct Case {
    QString code;
    bool lower;
    QString expected;
  } letters[] = {
      {u"AZ"_qs, false, u"BA"_qs}, {u"ZZ"_qs, false, u"AAA"_qs}, {u"az"_qs, true, u"ba"_qs},
      {u""_qs, true, u"a"_qs},     {u"abz"_qs, true, u"aca"_qs}, {u"a"_qs, true, u"b"_qs},
      {u"zz"_qs, true, u"aaa"_qs},
  };
  // The code counts in base 26 with the last letter lowest: "abz" carries into "aca", all-last
  // letters roll over to one letter longer ("zz" to "aaa"), and empty text gives the first letter;
  // the flag chooses the case.
  for (const auto& c : letters) EXPECT_EQ(NextLetterCode(c.code, c.lower), c.expected) << c.code.toStdString();
  EXPECT_EQ(LetterZText(true), u"z"_qs);
  EXPECT_EQ(LetterZText(false), u"Z"_qs);
  EXPECT_EQ(LetterRunText(3, true), u"aaa"_qs);
  EXPECT_EQ(LetterRunText(2, false), u"AA"_qs);
  EXPECT_EQ(PadLeftWith(u"7"_qs, u"0"_qs, 3), u"007"_qs);
  // Padding adds whole copies until the length reaches the width, so "ab" twice before "7" gives
  // length 5.
  EXPECT_EQ(PadLeftWith(u"7"_qs, u"ab"_qs, 4), u"abab7"_qs) << "whole copies, may run past";
  // Text already longer than the width comes back unchanged.
  EXPECT_EQ(PadLeftWith(u"1234"_qs, u"0"_qs, 3), u"1234"_qs);
  QString result = u"x"_qs;
  // The copies are appended to result, so its "x" stays in front.
  RepeatText(u"ab"_qs, 2, result);
  EXPECT_EQ(result, u"xabab"_qs);
  EXPECT_EQ(StringOfAnsiChar('-', 3), u"---"_qs);
  EXPECT_EQ(BoolDigitText(true), u"1"_qs);
  EXPECT_EQ(BoolDigitText(false), u"0"_qs);
}

TEST(FlagBits, SetClearAndIgnoreOutOfRange) {
  quint16 f16 = 0;
  EXPECT_TRUE(SetFlagBit16(f16, 15, true));
  EXPECT_TRUE(SetFlagBit16(f16, 0, true));
  // The call returns true even for bit 16, which lies outside the 16 bits and leaves the value
  // alone: 0x8001 holds bits 15 and 0 only.
  EXPECT_TRUE(SetFlagBit16(f16, 16, true));
  EXPECT_EQ(f16, 0x8001);
  SetFlagBit16(f16, 15, false);
  EXPECT_EQ(f16, 0x0001);
  quint8 f8 = 0xFF;
  EXPECT_TRUE(SetFlagBit8(f8, 7, false));
  // Bits 8 and -1 are ignored, so only bit 7 is cleared and 0xFF becomes 0x7F.
  SetFlagBit8(f8, 8, false);
  SetFlagBit8(f8, -1, false);
  EXPECT_EQ(f8, 0x7F);
}

TEST(SmallEdits, Cases) {
  QString s = u"ab,"_qs;
  RemoveTrailingChar(s, u","_qs);
  EXPECT_EQ(s, u"ab"_qs);
  RemoveTrailingChar(s, u"x"_qs);
  EXPECT_EQ(s, u"ab"_qs);
  // One trailing CRLF goes; a bare LF does not count as one.
  EXPECT_EQ(RemoveTrailingCRLF(u"a\r\n\r\n"_qs), u"a\r\n"_qs);
  EXPECT_EQ(RemoveTrailingCRLF(u"a\n"_qs), u"a\n"_qs);
  EXPECT_EQ(RemoveTrailingDot(u"a.."_qs), u"a."_qs);
  // Tabs are deleted and "&nbsp;" in any case becomes a single space.
  EXPECT_EQ(RemoveTabsNbsp(u"a\tb&NBSP;c&nbsp;"_qs), u"ab c "_qs);
  // Removing the quotes leaves the emoji's surrogate pair intact.
  EXPECT_EQ(RemoveDoubleQuotes(u"\"a\"😀"_qs), u"a😀"_qs);
  EXPECT_EQ(TrimText(u" \t a\u3000 \r\n"_qs), u"a\u3000"_qs) << "ideographic space stays";
  // Text made only of whitespace trims to empty.
  EXPECT_EQ(TrimText(u" \n "_qs), u""_qs);
  QString nul = u"a"_qs + QChar(u'\0') + u"b"_qs;
  RemoveNulChars(nul);
  EXPECT_EQ(nul, u"ab"_qs);
}

}  // namespace

}  // namespace velmora
