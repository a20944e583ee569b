// The property-pair filter of the item steps.
#include <gtest/gtest.h>

#include "foundation/prop_pairs.h"

namespace velmora {

namespace {

TEST(FilterPropPairs, WholePairs) {
  struct Case {
    QString props, other;
    bool keep;
    QString expected;
  } cases[] = {
      {u"1:2;3:4;5:6"_qs, u"3:4"_qs, true, u"3:4;"_qs},
      {u"1:2;3:4;5:6"_qs, u"3:4"_qs, false, u"1:2;5:6;"_qs},
      {u"1:2;"_qs, u"11:22;"_qs, true, u""_qs},           // "1:2" is not the pair "11:22"
      {u"1:2;"_qs, u"11:22;"_qs, false, u"1:2;"_qs},
      {u"1:2;"_qs, u"31:2;1:2;"_qs, true, u"1:2;"_qs},     // a later whole occurrence counts
      {u"20509:28314;1627207:3232483"_qs, u"x 1627207:3232483 y"_qs, true, u"1627207:3232483;"_qs},
      {u""_qs, u"1:2"_qs, true, u""_qs},
  };
  for (const auto& c : cases) {
    QString props = c.props;
    FilterPropPairs(props, c.other, c.keep);
    EXPECT_EQ(props, c.expected) << c.props.toStdString() << " / " << c.other.toStdString();
  }
}

}  // namespace

}  // namespace velmora
