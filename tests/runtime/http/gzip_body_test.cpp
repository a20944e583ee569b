// Inflating bodies: gzip and zlib headers recognised by themselves, trailing bytes ignored, a cut
// stream an error, and the ceiling on the inflated size.
#include "runtime/http/gzip_body.h"
#include "tests/runtime/http/http_test_support.h"

#include <gtest/gtest.h>

namespace velmora {

namespace {

TEST(GzipBody, RecognisedByBytesOneAndTwo) {
  EXPECT_TRUE(LooksGzipped(Gzip("x")));
  EXPECT_TRUE(LooksGzipped(QByteArray("\x00\x8B\x08", 3)));
  EXPECT_FALSE(LooksGzipped(QByteArray("\x1F\x8B", 2)));
  EXPECT_FALSE(LooksGzipped(QByteArray()));
  EXPECT_FALSE(LooksGzipped("<html>"));
}

TEST(GzipBody, InflatesUpToTheCeiling) {
  const QByteArray page(10000, 'z');
  const QByteArray packed = Gzip(page);
  QByteArray out;
  QString error;

  ASSERT_TRUE(InflateBody(packed + "trailing junk", out, error, page.size())) << error.toStdString();
  EXPECT_EQ(out, page);
  EXPECT_TRUE(error.isEmpty());

  EXPECT_FALSE(InflateBody(packed, out, error, page.size() - 1));
  EXPECT_TRUE(error.startsWith(QStringLiteral("解压后的内容超过")));
  EXPECT_TRUE(out.isEmpty());

  EXPECT_FALSE(InflateBody(packed.left(packed.size() - 4), out, error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(GzipBody, InflatedRoomStaysWithinTheCeiling) {
  const QByteArray page(3000000, 'z');
  QByteArray out;
  QString error;
  ASSERT_TRUE(InflateBody(Gzip(page), out, error, page.size())) << error.toStdString();
  EXPECT_EQ(out.size(), page.size());
  EXPECT_LE(out.capacity(), page.size() + 1);
}

}  // namespace

}  // namespace velmora
