// Pictures as marketplaces deliver them: a JPEG that every viewer shows but whose decoder warns
// (stray bytes before a marker) is still a picture: it is measured, re-encoded and fitted, not
// refused, since a refused description picture is deleted with its tag.
#include <gtest/gtest.h>

#include "foundation/image_files.h"
#include "foundation/image_process.h"
#include "tests/foundation/drawn_picture.h"
#include "tests/support/test_files.h"

#include <Magick++.h>

#include <QTemporaryDir>

namespace velmora {

namespace {

QByteArray DrawnPicture(int width, int height, const char* format) {
  Magick::Image image = RedBlockPicture(width, height, format);
  return PictureBytes(image, 90);
}

// The same JPEG with a few stray bytes just before its end-of-image marker: the image data is
// whole, the decoder only warns ("extraneous bytes before marker").
QByteArray WithStrayBytesBeforeEnd(QByteArray jpeg) {
  EXPECT_TRUE(jpeg.endsWith(QByteArray("\xFF\xD9", 2)));
  jpeg.insert(jpeg.size() - 2, QByteArray(7, '\x00'));
  return jpeg;
}

}  // namespace

TEST(DecoderWarnings, AWholeJpegWithStrayBytesIsMeasuredAndProcessed) {
  QTemporaryDir dir;
  const QByteArray stray = WithStrayBytesBeforeEnd(DrawnPicture(1000, 1000, "JPEG"));
  ASSERT_EQ(ImageFormatOfBytes(stray), ImageJpeg);

  const QString measured = dir.filePath(QStringLiteral("m.jpg"));
  ASSERT_NO_FATAL_FAILURE(WriteBytes(measured, stray));
  int w = 0, h = 0;
  QString error;
  EXPECT_TRUE(ImageDimensions(measured, w, h, error)) << error.toStdString();
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 1000);

  struct Case {
    const char* name;
    bool resizeOn, reencodeOn;
    int side;
  } const cases[] = {
      {"re-encode only", false, true, 1000},
      {"shrink into 750", true, false, 750},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".jpg"));
    ASSERT_NO_FATAL_FAILURE(WriteBytes(path, stray));
    ImageFitOptions o;
    o.maxWidth = 750;
    o.maxHeight = 10000;
    o.resizeOn = c.resizeOn;
    o.reencodeOn = c.reencodeOn;
    o.quality = 60;
    bool resized = false;
    error.clear();
    EXPECT_TRUE(ProcessDownloadedImage(path, o, error, resized)) << error.toStdString();
    EXPECT_TRUE(ImageDimensions(path, w, h, error)) << error.toStdString();
    EXPECT_EQ(w, c.side);
  }

  // The main pictures' re-encode at a chosen quality takes it too.
  QByteArray data = stray;
  error.clear();
  EXPECT_TRUE(RecompressJpegStream(data, 60, error)) << error.toStdString();
}

// Only a warning about data that stops short fails: a picture cut anywhere after its header, of
// any kind, is still refused and measures nothing.
TEST(DecoderWarnings, APictureCutShortStillFails) {
  QTemporaryDir dir;
  for (const char* format : {"JPEG", "PNG", "GIF"}) {
    const QByteArray whole = DrawnPicture(400, 300, format);
    for (const double part : {0.3, 0.6, 0.9}) {
      const QByteArray cut = whole.left(qsizetype(double(whole.size()) * part));
      SCOPED_TRACE(std::string(format) + " cut at " + std::to_string(part));
      const QString path = dir.filePath(QStringLiteral("cut"));
      ASSERT_NO_FATAL_FAILURE(WriteBytes(path, cut));
      int w = -1, h = -1;
      QString error;
      EXPECT_FALSE(ImageDimensions(path, w, h, error));
      EXPECT_EQ(w, 0);
      EXPECT_FALSE(error.isEmpty());
      ImageFitOptions o;
      o.maxWidth = 200;
      o.maxHeight = 10000;
      o.resizeOn = true;
      bool resized = true;
      EXPECT_FALSE(ProcessDownloadedImage(path, o, error, resized));
      EXPECT_EQ(ReadBytes(path), cut) << "left as it was";
    }
  }
}

}  // namespace velmora
