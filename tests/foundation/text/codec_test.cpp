// The GBK gate is lenient both ways.
#include <gtest/gtest.h>

#include "foundation/text/codec.h"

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

}  // namespace velmora
