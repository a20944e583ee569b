// MD5 digests, the gateway signatures and the property-pair filter.
#include <gtest/gtest.h>

#include "foundation/md5.h"

namespace {

// Checks the MD5 helpers against fixed message and digest pairs, then checks the query signatures
// and the property-pair filter. Each expected signature is built by hand as the upper-case hex MD5
// of the secret, then the parameters with their '=' and '&' dropped, then the secret again, so
// SignQuery and SignSortedParams must both match that formula. FilterPropPairs edits its string in
// place and is driven by a table of props, other, keep and the expected result.
TEST(MD5, Rfc1321Suite) {
  struct Case {
    const char* message;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MD5DigestToHex(MD5OfString(QByteArray(c.message))), QLatin1String(c.digest)) << c.message;
}

TEST(Signing, SecretParamsSecretUpperCase) {
  const QString secret = u"s3cr"_qs;
  const QString expected = MD5DigestToHex(MD5OfString("s3cra1b2s3cr")).toUpper();
  EXPECT_EQ(SignQuery(u"a=1&b=2"_qs, secret), expected);
  EXPECT_EQ(SignSortedParams({u"a=1"_qs, u"b=2"_qs}, secret), expected);
  EXPECT_EQ(SignSortedParams({u"k==v"_qs}, secret), MD5DigestToHex(MD5OfString("s3crk=vs3cr")).toUpper());
  EXPECT_EQ(SignSortedParams({u"novalue"_qs}, secret), MD5DigestToHex(MD5OfString("s3crnovalues3cr")).toUpper());
  // Chinese values are signed in their code-page-936 bytes.
  EXPECT_EQ(SignQuery(u"q=中"_qs, u""_qs), MD5DigestToHex(MD5OfString("q\xD6\xD0")).toUpper());
  EXPECT_EQ(ParamsToQuery({u"a=1"_qs, u"b=2"_qs}), u"a=1&b=2"_qs);
  EXPECT_EQ(ParamsToQuery({}), u""_qs);
}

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
