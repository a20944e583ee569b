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
  const QString broken = GbkToText(QByteArray("ab\xD6", 3));
  EXPECT_TRUE(broken.startsWith(u"ab"_qs));
  EXPECT_TRUE(GbkToText(QByteArray()).isEmpty());
}

}  // namespace velmora
