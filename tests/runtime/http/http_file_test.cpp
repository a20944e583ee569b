// File mode: bodies written to disk as received or re-encoded as JPEG, the file-mode failure
// texts, and no file at all when a download or a re-encode fails.
#include "runtime/http/http_client.h"
#include "runtime/http/http_request.h"
#include "tests/runtime/http/http_test_support.h"
#include "tests/support/fixture_server.h"
#include "tests/support/test_files.h"

#include <Magick++.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {

namespace {

using Reply = FixtureServer::Reply;

// A noisy picture, so that quality changes the size of its JPEG.
QByteArray Picture(const char* format, int quality = 95) {
  // Magick++ must be initialised before any image is made, and calling it on every picture keeps
  // each test free of any order of calls.
  Magick::InitializeMagick(nullptr);
  Magick::Image image(Magick::Geometry(64, 48), Magick::Color("white"));
  // Each channel repeats with its own period (17, 5 and 11), so neighbouring pixels differ; at (1,
  // 0) red is 7/17, green 1/5 and blue 1/11.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      image.pixelColor(x, y, Magick::ColorRGB(((x * 7 + y * 13) % 17) / 17.0, (x % 5) / 5.0,
                                              ((x ^ y) % 11) / 11.0));
  image.magick(format);
  image.quality(unsigned(quality));
  Magick::Blob blob;
  image.write(&blob);
  // The bytes are copied out of the blob, which is freed when the function returns.
  return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

// Every test gets a fresh temporary folder, fixture server and client, so no file or route carries
// over from one test to the next.
class HttpFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the folder no target path is usable, so the test stops here.
    ASSERT_TRUE(folder_.isValid());
    PrepareHttpClient(client_, QuickSettings());
  }
  // A name may contain subfolders; they are not created here, which the last test relies on.
  QString Target(const QString& name) const { return QDir(folder_.path()).filePath(name); }

  QTemporaryDir folder_;
  FixtureServer server_;
  HttpClient client_;
};

TEST_F(HttpFileTest, BodiesAreWrittenAsReceivedUnlessAJpegIsReencoded) {
  // Quality 100 leaves room for the re-encode at 30 below to come out smaller than this source.
  const QByteArray jpeg = Picture("JPEG", 100);
  const QByteArray png = Picture("PNG");
  server_.On("/a.jpg", Reply::Text(jpeg, "image/jpeg"));
  server_.On("/a.png", Reply::Text(png, "image/png"));
  // The body is the JPEG gzipped, yet the expected file is the plain JPEG, so the client stores
  // the unpacked body.
  server_.On("/packed.jpg", Reply::Text(Gzip(jpeg), "image/jpeg"));
  QString error;

  // Quality -1 writes the body untouched.
  ASSERT_TRUE(DownloadFile(server_.Url("/a.jpg"), Target("asis.jpg"), client_, error, -1));
  EXPECT_EQ(ReadBytes(Target("asis.jpg")), jpeg);

  // A quality given for a PNG still leaves its bytes as received.
  ASSERT_TRUE(DownloadFile(server_.Url("/a.png"), Target("a.png"), client_, error, 90));
  EXPECT_EQ(ReadBytes(Target("a.png")), png);

  ASSERT_TRUE(DownloadFile(server_.Url("/packed.jpg"), Target("unpacked.jpg"), client_, error, -1));
  EXPECT_EQ(ReadBytes(Target("unpacked.jpg")), jpeg);

  // Quality 30 re-encodes: the file must start with the bytes every JPEG starts with, be smaller
  // than the quality-100 source and still decode to 64 by 48.
  ASSERT_TRUE(DownloadFile(server_.Url("/a.jpg"), Target("q30.jpg"), client_, error, 30))
      << error.toStdString();
  const QByteArray reencoded = ReadBytes(Target("q30.jpg"));
  EXPECT_TRUE(reencoded.startsWith("\xFF\xD8"));
  EXPECT_LT(reencoded.size(), jpeg.size());
  Magick::Image check;
  check.read(Magick::Blob(reencoded.constData(), size_t(reencoded.size())));
  EXPECT_EQ(check.columns(), 64u);
  EXPECT_EQ(check.rows(), 48u);

  // An existing file is replaced.
  ASSERT_TRUE(DownloadFile(server_.Url("/a.png"), Target("asis.jpg"), client_, error, -1));
  EXPECT_EQ(ReadBytes(Target("asis.jpg")), png);
}

TEST_F(HttpFileTest, FailuresWriteNoFile) {
  // The first two bytes look like a JPEG but the rest does not decode; the length 21 is given so
  // exactly these bytes are served.
  server_.On("/broken.jpg", Reply::Text(QByteArray("\xFF\xD8 this is no picture", 21)));
  // 500 bytes sent against a declared length of 1000, so the body ends before it is complete.
  Reply cut = Reply::Text(QByteArray(500, 'p'));
  cut.DeclaredLength = 1000;
  server_.On("/cut.png", cut);
  // A 3 second delay against the 100 ms image limit of its case.
  Reply slow = Reply::Text("late");
  slow.Delay = std::chrono::milliseconds(3000);
  server_.On("/slow.png", slow);
  server_.On("/missing.png", [](const FixtureServer::Request&) {
    Reply reply = Reply::Text("none");
    reply.Status = 404;
    return reply;
  });

  // Only the request meant to time out gets a short limit: on a loaded machine the others
  // would time out too.
  struct Case {
    const char* path;
    QString error;  // empty: any decoder message
    std::chrono::milliseconds imageTimeout = std::chrono::seconds(5);
  };
  const Case cases[] = {
      {"/broken.jpg", {}},
      {"/cut.png", FetchIncompleteText(FetchMode::File)},
      {"/slow.png", FetchTimeoutText(FetchMode::File), std::chrono::milliseconds(100)},
      {"/missing.png", "Not Found ErrorCode:404"},
  };
  // Settings are set again on every case, so the 100 ms limit of the slow case never reaches the
  // 404 case after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    client_.SetSettings(QuickSettings(std::chrono::seconds(5), c.imageTimeout));
    // All cases share one target name, so a file left behind by any case would also fail the check
    // of each case after it.
    const QString target = Target("out.bin");
    QString error;
    EXPECT_FALSE(DownloadFile(server_.Url(c.path), target, client_, error, 90));
    if (c.error.isEmpty()) {
      EXPECT_FALSE(error.isEmpty());
    } else {
      EXPECT_EQ(error, c.error);
    }
    EXPECT_FALSE(QFile::exists(target));
  }
}

// The space in the given path goes out as '+' and the Chinese characters as percent escapes of
// their UTF-8 bytes; the route is registered under the decoded path with '+'.
TEST_F(HttpFileTest, EncodedUrlSendsUtf8PercentEscapes) {
  server_.On(QStringLiteral("/图片+1.jpg"), Reply::Text("img", "image/jpeg"));
  QString error;
  ASSERT_TRUE(DownloadFileEncodedUrl(server_.Url(QStringLiteral("/图片 1.jpg")), Target("x.jpg"),
                                     client_, error, -1))
      << error.toStdString();
  EXPECT_EQ(server_.LastRequest(QStringLiteral("/图片+1.jpg")).Target,
            "/%E5%9B%BE%E7%89%87+1.jpg");
  EXPECT_EQ(ReadBytes(Target("x.jpg")), "img");
}

// The folders named in the target do not exist, so the write fails and its message becomes the
// error.
TEST_F(HttpFileTest, AFileThatCannotBeWrittenFailsWithItsMessage) {
  server_.On("/a.png", Reply::Text("png"));
  QString error;
  EXPECT_FALSE(DownloadFile(server_.Url("/a.png"), Target("no/such/folder/a.png"), client_, error,
                            -1));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace

}  // namespace velmora
