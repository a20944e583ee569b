// The GBK gate is lenient both ways.
#include <gtest/gtest.h>

#include "foundation/text/codec.h"

#include <random>

namespace velmora {

TEST(GbkCodec, RoundTripAndLeniency) {
  const QString chinese = u"商品价格：￥12.50"_qs;
  EXPECT_EQ(GbkToText(TextToGbk(chinese)), chinese);
  EXPECT_EQ(TextToGbk(u"中"_qs), QByteArray("\xD6\xD0"));
  EXPECT_TRUE(FitsGbk(chinese));
  EXPECT_FALSE(FitsGbk(u"😀"_qs));
  EXPECT_FALSE(TextToGbk(u"a😀b"_qs).isEmpty()) << "unmappable characters are replaced";
  EXPECT_TRUE(GbkToText(QByteArray()).isEmpty());
}

// Bytes cut in the middle of a character (a file or page cut short) keep a mark of the lost
// character: nothing of the text silently disappears.
TEST(GbkCodec, ACharacterCutAtTheEndBecomesTheReplacementCharacter) {
  const struct {
    QByteArray bytes;
    QString text;
  } cases[] = {
      {QByteArray("ab\xD6"), u"ab\uFFFD"_qs},
      {QByteArray("\xD6"), u"\uFFFD"_qs},
      {QByteArray("\xD6\xD0\xB9"), u"中\uFFFD"_qs},
      {QByteArray("\xD6\xD0"), u"中"_qs},
      {QByteArray("a\xFE"), u"a\uFFFD"_qs},
      // A zero byte of the text's own stays.
      {QByteArray("a\0", 2), u"a"_qs + QChar(0)},
      {QByteArray("\xD6\xD0\0", 3), u"中"_qs + QChar(0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    EXPECT_EQ(GbkToText(c.bytes), c.text);
    EXPECT_EQ(GbkOrUtf8ToText(c.bytes), c.text);
  }
}

// Whether a text fits is what its whole round trip says: for every unit of the basic plane on
// its own, surrogates alone and in pairs, and texts that mix fitting and unfitting units.
TEST(GbkCodec, FitsGbkAgreesWithTheWholeRoundTrip) {
  const auto roundTrips = [](const QString& text) { return GbkToText(TextToGbk(text)) == text; };
  for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
    const QString one{QChar(char16_t(unit))};
    ASSERT_EQ(FitsGbk(one), roundTrips(one)) << std::hex << quint32(unit);
  }
  std::mt19937 rng(5);
  const QString pool = u"a中￥€\u0080\u00A0·ÿ한😀\uFFFD\uE000"_qs + QChar(0xD800) + QChar(0xDC00) + QChar(0);
  for (int round = 0; round < 3000; ++round) {
    QString text;
    for (int n = int(rng() % 6); n > 0; --n)
      text += rng() % 2 ? pool[qsizetype(rng() % pool.size())] : QChar(char16_t(rng() % 0x10000));
    ASSERT_EQ(FitsGbk(text), roundTrips(text)) << text.toStdString();
    QString kept;
    for (const QChar c : text)
      if (!c.isSurrogate() && roundTrips(QString(c))) kept += c;
    ASSERT_EQ(DropNonGbk(text), roundTrips(text) ? text : kept) << text.toStdString();
  }
}

}  // namespace velmora

namespace velmora {

// The page decoder must give what Qt's gives, byte for byte: on valid text through its own
// path (ASCII blocks on either side of every block edge, every sequence length and boundary),
// on anything else through Qt's replacement rules.
TEST(Utf8Text, DecodesAsQtDoes) {
  const QByteArray ascii32(32, 'a');
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"null", QByteArray()},
      {"empty", QByteArray("")},
      {"ascii 31", QByteArray(31, 'x')},
      {"ascii 32", ascii32},
      {"ascii 33 with NUL", ascii32 + QByteArray(1, '\0')},
      {"CJK at a block edge", QByteArray(31, '<') + "\xE9\x85\x8D" + ascii32 + "\xE9\x85\x8D"},
      {"byte-order mark first", "\xEF\xBB\xBF" + ascii32},
      {"byte-order mark inside", "a\xEF\xBB\xBF" "b"},
      {"noncharacters", "\xEF\xBF\xBE\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
      {"last before and first after the surrogates", "\xED\x9F\xBF\xEE\x80\x80"},
      {"two-byte bounds", "\xC2\x80\xDF\xBF"},
      {"four-byte bounds", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      {"overlong two bytes", "a\xC0\x80" "b"},
      {"overlong three bytes", "\xE0\x80\xAF"},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF"},
      {"encoded surrogate", "\xED\xA0\x80\xED\xB0\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"stray continuation", ascii32 + "\x80" + ascii32},
      {"cut at the end", ascii32 + "\xE9\x85"},
      {"cut before ASCII", "\xE9\x85" "abc"},
      {"bytes never in UTF-8", "\xFE\xFF\xC1\xBF\xF5\x80\x80\x80"},
  };
  for (const auto& c : cases) {
    const QString expected = QString::fromUtf8(c.bytes);
    const QString decoded = Utf8ToText(c.bytes);
    EXPECT_EQ(decoded, expected) << c.name;
    EXPECT_EQ(decoded.size(), expected.size()) << c.name;
    EXPECT_EQ(decoded.isNull(), expected.isNull()) << c.name;
  }

  // Markup-like runs of every length between characters of every sequence length, now and then
  // a byte that breaks the text.
  std::mt19937 rng(936);
  const char32_t samples[] = {0x7F, 0x80, 0xE9, 0x7FF, 0x800, 0x914D, 0xFEFF, 0xFFFD, 0xFFFF,
                              0x10000, 0x1F600, 0x10FFFF};
  for (int round = 0; round < 2000; ++round) {
    QByteArray bytes;
    for (int piece = int(rng() % 12); piece > 0; --piece) {
      bytes += QByteArray(qsizetype(rng() % 70), char('<' + rng() % 60));
      const char32_t c = samples[rng() % std::size(samples)];
      bytes += QString::fromUcs4(&c, 1).toUtf8();
      if (round % 5 == 0 && rng() % 8 == 0) bytes += char(0x80 + rng() % 128);
    }
    ASSERT_EQ(Utf8ToText(bytes), QString::fromUtf8(bytes)) << bytes.toHex().toStdString();
  }
}

// Pieces a page may hold, valid or not, after ASCII runs that put them on every side of a 32-byte
// block edge: each text must decode as Qt's decoder does, in content, length and nullness.
TEST(Utf8Text, PiecesOnBlockEdgesDecodeAsQtDoes) {
  const QByteArray valid[] = {
      "\xC2\x80", "\xC3\xA9", "\xDF\xBF", "\xE0\xA0\x80", "\xE9\x85\x8D", "\xE2\x84\xA2",
      "\xEF\xBB\xBF", "\xEF\xBF\xBD", "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xB7\x90",
      "\xF0\x9F\x98\x80", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xF3\xA0\x80\x81",
      // Characters whose code-page-936 trail byte is a backslash or a brace.
      "\xE4\xB9\x97", "\xE4\xBA\x84", "\xE4\xBA\x87", QByteArray(1, '\0'), "\\{}"};
  const QByteArray broken[] = {
      "\xC0\x80", "\xC1\xBF", "\xE0\x80\xAF", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF",
      "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80",
      "\xFF", "\x80", "\xBF", "\xE9\x85", "\xF0\x9F\x98", "\xC3", "\xE9\x85" "a", "\xF0\x9F\x98\x80\x80"};
  std::mt19937 rng(3236);
  for (int round = 0; round < 6000; ++round) {
    QByteArray bytes;
    if (round % 11 == 0) bytes += "\xEF\xBB\xBF";
    for (int piece = int(rng() % 6); piece > 0; --piece) {
      bytes += QByteArray(qsizetype(rng() % 66), char(' ' + rng() % 95));
      bytes += valid[rng() % std::size(valid)];
    }
    // A third of the texts break once, anywhere, the end included.
    if (round % 3 == 0) {
      const qsizetype at = bytes.isEmpty() ? 0 : qsizetype(rng() % (bytes.size() + 1));
      bytes.insert(at, broken[rng() % std::size(broken)]);
    }
    const QString expected = QString::fromUtf8(bytes);
    const QString decoded = Utf8ToText(bytes);
    ASSERT_EQ(decoded, expected) << bytes.toHex().toStdString();
    ASSERT_EQ(decoded.isNull(), expected.isNull()) << bytes.toHex().toStdString();
  }
}

}  // namespace velmora
