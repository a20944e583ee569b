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
