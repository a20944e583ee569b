// The gateway signatures and the query joiner of a signed request.
#include <gtest/gtest.h>

#include "foundation/md5.h"
#include "foundation/request_signing.h"
#include "foundation/text/url.h"

namespace velmora {

namespace {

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

}  // namespace

}  // namespace velmora
