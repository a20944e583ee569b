// MD5 digests against the RFC 1321 suite.
#include <gtest/gtest.h>

#include "foundation/md5.h"

namespace velmora {

namespace {

// Checks MD5OfString and MD5DigestToHex against seven fixed message and digest pairs, from the
// empty string up to eighty digits. Each message's bytes are hashed, and the hex text is compared
// with the lower-case digest in the table, printing the message when they differ.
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

}  // namespace

}  // namespace velmora
