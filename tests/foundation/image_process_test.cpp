// Downloaded-image processing on images made here: sizes, resized flags, formats kept, the
// ratio and range messages, and the damaged and forged files a page can deliver.
#include <gtest/gtest.h>

#include "foundation/image_files.h"
#include "foundation/image_process.h"
#include "tests/foundation/drawn_picture.h"
#include "tests/support/test_files.h"

#include <Magick++.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

namespace velmora {

namespace {

// Tests ProcessDownloadedImage and its helpers on pictures drawn here with Magick++ and written to
// a temporary folder. Each test writes a file and sets an ImageFitOptions: size range, resize and
// re-encode switches, quality, ratio limit and out-of-range deletion. It then runs the processing
// and compares the returned flag, the resized flag, the error text, and the bytes or size read
// back. Every failing case must leave the file byte for byte as written. CheckScaleRange is tested
// alone as the step that picks keep, rewrite or reject and the new size, and RecompressJpegStream
// as an in-memory re-encode.
QByteArray MakeImage(int width, int height, const char* format, int quality = 90) {
  // A circle beside the block, so re-encoding at another quality changes the bytes.
  Magick::Image image = RedBlockPicture(width, height, format);
  image.draw(Magick::DrawableFillColor(Magick::Color("blue")));
  // Magick's circle takes a centre and a point on its edge, so this one is centred with a radius
  // of a quarter of the height.
  image.draw(Magick::DrawableCircle(width / 2.0, height / 2.0, width / 2.0, height / 4.0));
  return PictureBytes(image, quality);
}

// A JPEG whose frame header claims width x height.
QByteArray ForgeJpegSize(QByteArray jpeg, int width, int height) {
  // Finds the first frame-header marker, 0xFF then 0xC0 or 0xC2, and overwrites height then width
  // at offsets 5 to 8, high byte first. 60000 becomes 0xEA 0x60. The bound i + 9 < size keeps
  // every read and write inside the array.
  for (qsizetype i = 0; i + 9 < jpeg.size(); ++i) {
    const uchar marker = uchar(jpeg.at(i + 1));
    if (uchar(jpeg.at(i)) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
      jpeg[i + 5] = char(height >> 8);
      jpeg[i + 6] = char(height & 0xFF);
      jpeg[i + 7] = char(width >> 8);
      jpeg[i + 8] = char(width & 0xFF);
      return jpeg;
    }
  }
  // With no header found the test is failed, but the unchanged bytes are still returned so the
  // caller can go on.
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

class ImageProcessTest : public ::testing::Test {
 protected:
  QString Write(const QString& name, const QByteArray& bytes) const {
    const QString path = dir_.filePath(name);
    WriteBytes(path, bytes);
    return path;
  }
  static QByteArray Read(const QString& path) { return ReadBytes(path); }
  // An ASSERT inside a helper returns only from the helper, which is why callers wrap this in
  // ASSERT_NO_FATAL_FAILURE.
  static void ExpectSize(const QString& path, int width, int height) {
    int w = 0, h = 0;
    QString error;
    ASSERT_TRUE(ImageDimensions(path, w, h, error)) << error.toStdString();
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
  }
  QTemporaryDir dir_;
};

// Only the width limits here; a height up to 10000 never binds for these pictures, and the
// switches are left as ImageFitOptions sets them.
ImageFitOptions WidthRange(int maxWidth) {
  ImageFitOptions o;
  o.minWidth = 0;
  o.maxWidth = maxWidth;
  o.minHeight = 0;
  o.maxHeight = 10000;
  return o;
}

// 1000x1000 into width 750 gives factor 0.75, so 750x750. When it already fits under 2000,
// resizing alone writes nothing, while re-encoding still rewrites the bytes.
TEST_F(ImageProcessTest, JpegSizesAndFlags) {
  const QByteArray original = MakeImage(1000, 1000, "JPEG");
  struct Case {
    const char* name;
    bool resizeOn, reencodeOn;
    int maxWidth;
    int width, height;
    bool resized, rewritten;
  } cases[] = {
      {"shrink", true, false, 750, 750, 750, true, true},
      {"reencode only", false, true, 750, 1000, 1000, false, true},
      {"fits, resize on", true, false, 2000, 1000, 1000, false, false},
      {"fits, reencode on", true, true, 2000, 1000, 1000, false, true},
  };
  for (const auto& c : cases) {
    const QString path = Write(QString::fromLatin1(c.name) + u".jpg"_qs, original);
    ImageFitOptions o = WidthRange(c.maxWidth);
    o.resizeOn = c.resizeOn;
    o.reencodeOn = c.reencodeOn;
    o.quality = 40;
    QString error;
    // resized starts as the opposite of the expected value, so the check proves the call set it.
    bool resized = !c.resized;
    EXPECT_TRUE(ProcessDownloadedImage(path, o, error, resized)) << c.name << error.toStdString();
    EXPECT_TRUE(error.isEmpty()) << c.name;
    EXPECT_EQ(resized, c.resized) << c.name;
    // rewritten means the bytes on disk differ from the original.
    EXPECT_EQ(Read(path) != original, c.rewritten) << c.name;
    EXPECT_EQ(ImageFormatOfFile(path), ImageJpeg) << c.name;
    ASSERT_NO_FATAL_FAILURE(ExpectSize(path, c.width, c.height));
  }
}

TEST_F(ImageProcessTest, RatioAndRangeMessages) {
  const QString wide = Write(u"wide.jpg"_qs, MakeImage(2000, 100, "JPEG"));
  const QByteArray wideBytes = Read(wide);
  ImageFitOptions ratio = WidthRange(5000);
  ratio.ratioCheckOn = true;
  ratio.ratioLimit = 8;
  QString error;
  bool resized = true;
  // 2000/100 is 20, beyond the limit of 8, so the picture is refused, resized is cleared and the
  // file is untouched.
  EXPECT_FALSE(ProcessDownloadedImage(wide, ratio, error, resized));
  EXPECT_EQ(error, u"该图片(宽度2000，高度100，宽高比例>8 或者<(1/8)"_qs);
  EXPECT_FALSE(resized);
  EXPECT_EQ(Read(wide), wideBytes);
  // A fractional limit appears in the message as written, both as is and in the 1/limit form.
  ratio.ratioLimit = 2.5f;
  EXPECT_FALSE(ProcessDownloadedImage(wide, ratio, error, resized));
  EXPECT_EQ(error, u"该图片(宽度2000，高度100，宽高比例>2.5 或者<(1/2.5)"_qs);

  const QString small = Write(u"small.jpg"_qs, MakeImage(10, 10, "JPEG"));
  const QByteArray smallBytes = Read(small);
  ImageFitOptions range;
  range.resizeOn = true;
  range.minWidth = 480;
  range.maxWidth = 1000;
  range.minHeight = 0;
  range.maxHeight = 5;
  range.deleteOutOfRange = true;
  // 10x10 needs a factor of at least 48 to reach width 480 but at most 0.5 for height 5, so no
  // factor fits. With deletion on, that is a failure with the range spelled out.
  EXPECT_FALSE(ProcessDownloadedImage(small, range, error, resized));
  EXPECT_EQ(error, u"该图片(宽度10，高度10)无法按比例缩放到输入的范围内：宽度最小480，最大1000，高度最小0，最大5"_qs);
  // With deletion off, the same misfit is accepted, the error is cleared and the file keeps its
  // bytes.
  range.deleteOutOfRange = false;
  EXPECT_TRUE(ProcessDownloadedImage(small, range, error, resized));
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(Read(small), smallBytes);
}

// PNG and GIF are written back in their own format; a BMP becomes a JPEG at the chosen quality,
// under its own name.
TEST_F(ImageProcessTest, OtherFormatsAreWrittenBackByTheirKind) {
  struct Case {
    const char* name;
    const char* format;
    int type;
  } cases[] = {
      {"p.png", "PNG", ImagePng},
      {"g.gif", "GIF", ImageGif},
      {"b.bmp", "BMP", ImageJpeg},
  };
  for (const auto& c : cases) {
    const QString path = Write(QString::fromLatin1(c.name), MakeImage(400, 200, c.format));
    ImageFitOptions o = WidthRange(100);
    o.resizeOn = true;
    o.reencodeOn = true;
    o.quality = 55;
    QString error;
    bool resized = false;
    EXPECT_TRUE(ProcessDownloadedImage(path, o, error, resized)) << c.name << error.toStdString();
    EXPECT_TRUE(resized) << c.name;
    EXPECT_EQ(ImageFormatOfFile(path), c.type) << c.name;
    // 400x200 into width 100 is factor 0.25, so each kind ends at 100x50.
    ASSERT_NO_FATAL_FAILURE(ExpectSize(path, 100, 50));
  }
  // The BMP's JPEG is written at the quality: a lower one gives fewer bytes.
  QByteArray bmpAt[2];
  for (int i = 0; i < 2; ++i) {
    const QString path = Write(QStringLiteral("q%1.bmp").arg(i), MakeImage(400, 200, "BMP"));
    ImageFitOptions o = WidthRange(1000);
    o.reencodeOn = true;
    // The same BMP is processed at 95 and at 10 so the two JPEG outputs can be compared by size.
    o.quality = i == 0 ? 95 : 10;
    QString error;
    bool resized = true;
    ASSERT_TRUE(ProcessDownloadedImage(path, o, error, resized)) << error.toStdString();
    EXPECT_FALSE(resized);
    bmpAt[i] = Read(path);
    EXPECT_EQ(ImageFormatOfFile(path), ImageJpeg);
  }
  EXPECT_LT(bmpAt[1].size(), bmpAt[0].size());
  // The expected levels match (100 - quality) / 10, rounded half up and capped at 9: 55 gives 4.5
  // → 5, 15 gives 8.5 → 9, and 0 gives 10 → 9.
  EXPECT_EQ(PngCompressionLevel(100), 0);
  EXPECT_EQ(PngCompressionLevel(15), 9);
  EXPECT_EQ(PngCompressionLevel(55), 5);
  EXPECT_EQ(PngCompressionLevel(0), 9);
  EXPECT_EQ(PngCompressionLevel(20), 8);
}

TEST_F(ImageProcessTest, DamagedAndForgedFilesFailWithoutHarm) {
  const QByteArray jpeg = MakeImage(1000, 1000, "JPEG");
  const QByteArray truncated = jpeg.left(jpeg.size() / 2);
  // 60000x60000 is claimed in the header of a whole 1000x1000 JPEG, so only the size limit can
  // refuse it.
  const QByteArray forged = ForgeJpegSize(jpeg, 60000, 60000);
  ImageFitOptions o = WidthRange(750);
  o.resizeOn = true;
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* messagePart;
  } cases[] = {
      {"truncated.jpg", truncated, "Premature end of JPEG file"},
      {"forged.jpg", forged, "limit"},
      {"fake.png", QByteArray("\x89PNG not really", 15), ""},
  };
  for (const auto& c : cases) {
    const QString path = Write(QString::fromLatin1(c.name), c.bytes);
    QElapsedTimer timer;
    timer.start();
    QString error;
    bool resized = true;
    EXPECT_FALSE(ProcessDownloadedImage(path, o, error, resized)) << c.name;
    EXPECT_FALSE(resized) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
    // The fake PNG's messagePart is empty, which any error contains, so for it only a non-empty
    // error is required.
    EXPECT_TRUE(error.contains(QLatin1String(c.messagePart))) << c.name << ": " << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1String("reported by"))) << error.toStdString();
    // Every failure leaves the file as written, so a refused download can still be inspected or
    // retried.
    EXPECT_EQ(Read(path), c.bytes) << c.name << " left as it was";
  }
  int w = -1, h = -1;
  QString error;
  EXPECT_FALSE(ImageDimensions(Write(u"forged2.jpg"_qs, forged), w, h, error));
  EXPECT_TRUE(error.contains(u"limit"_qs)) << error.toStdString();
  // A whole header is not a whole picture: the image is decoded.
  EXPECT_FALSE(ImageDimensions(Write(u"truncated2.jpg"_qs, truncated), w, h, error));
  EXPECT_TRUE(error.contains(u"Premature end of JPEG file"_qs)) << error.toStdString();
  // A failed measurement leaves the width at 0, not at the -1 it started with.
  EXPECT_EQ(w, 0);
}

TEST_F(ImageProcessTest, NothingToDoAndUnknownFiles) {
  const QString text = Write(u"page.jpg"_qs, "<html>not an image</html>");
  ImageFitOptions o = WidthRange(10);
  QString error;
  bool resized = true;
  // WidthRange turns no switch on, so nothing is checked and the call succeeds.
  EXPECT_TRUE(ProcessDownloadedImage(text, o, error, resized)) << "all options off";
  EXPECT_FALSE(resized);
  o.resizeOn = true;
  // With resizing on, a file whose kind isn't handled is passed over as a success and left
  // unchanged.
  EXPECT_TRUE(ProcessDownloadedImage(text, o, error, resized)) << "not an image kind we handle";
  EXPECT_EQ(Read(text), QByteArray("<html>not an image</html>"));
  int w = -1, h = -1;
  // Measuring a file of unknown kind succeeds with 0x0, unlike a damaged picture, which fails.
  EXPECT_TRUE(ImageDimensions(text, w, h, error));
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  // A missing file is the one case here that fails with an error.
  EXPECT_FALSE(ProcessDownloadedImage(dir_.filePath(u"missing.jpg"_qs), o, error, resized));
  EXPECT_FALSE(error.isEmpty());
}

// Item workers process their pictures at the same time, each with its own image objects.
TEST_F(ImageProcessTest, SeveralWorkersAtOnce) {
  const QByteArray jpeg = MakeImage(400, 300, "JPEG");
  std::atomic<int> failures{0};
  std::vector<std::thread> workers;
  // Six workers each process five files with names distinct per worker and index, so no two
  // threads share a file.
  for (int w = 0; w < 6; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < 5; ++i) {
        const QString path = dir_.filePath(QStringLiteral("w%1_%2.jpg").arg(w).arg(i));
        QFile f(path);
        // Failures are counted in an atomic and checked once, after every worker has joined.
        if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size()) ++failures;
        f.close();
        ImageFitOptions o = WidthRange(200);
        o.resizeOn = true;
        o.reencodeOn = true;
        o.quality = 50;
        QString error;
        bool resized = false;
        int width = 0, height = 0;
        if (!ProcessDownloadedImage(path, o, error, resized) || !resized) ++failures;
        // 400x300 into width 200 is factor 0.5, so 200x150 is expected.
        if (!ImageDimensions(path, width, height, error) || width != 200 || height != 150) ++failures;
        QByteArray data = jpeg;
        if (!RecompressJpegStream(data, 30, error)) ++failures;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(failures.load(), 0);
}

// The buffer is re-encoded in place. Going from quality 95 to 20 must shrink it and keep it a
// JPEG, while a PNG buffer fails with an error and stays byte for byte the same.
TEST(RecompressJpegStream, InPlace) {
  QByteArray data = MakeImage(300, 300, "JPEG", 95);
  const QByteArray before = data;
  QString error;
  EXPECT_TRUE(RecompressJpegStream(data, 20, error)) << error.toStdString();
  EXPECT_LT(data.size(), before.size());
  EXPECT_EQ(ImageFormatOfBytes(data), ImageJpeg);
  QByteArray png = MakeImage(10, 10, "PNG");
  const QByteArray pngBefore = png;
  EXPECT_FALSE(RecompressJpegStream(png, 20, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(png, pngBefore);
}

TEST(CheckScaleRange, NeverAZeroPixelSide) {
  struct Case {
    int w, h;
    int minW, maxW, minH, maxH;
    bool resizeOn, reencodeOn, deleteOn;
    ImageFitVerdict verdict;
    int newW, newH;
  } cases[] = {
      {2000, 1, 0, 100, 0, 1000, true, false, false, ImageFitVerdict::Rewrite, 100, 1},
      {1000, 1000, 0, 750, 0, 10000, true, false, false, ImageFitVerdict::Rewrite, 750, 750},
      {1000, 1000, 0, 750, 0, 10000, false, true, false, ImageFitVerdict::Rewrite, 1000, 1000},
      {1000, 1000, 0, 750, 0, 10000, false, false, false, ImageFitVerdict::Rewrite, 1000, 1000},
      {500, 500, 0, 750, 0, 750, true, false, false, ImageFitVerdict::Keep, 0, 0},
      {0, 500, 0, 750, 0, 750, true, true, true, ImageFitVerdict::Reject, 0, 0},
      {10, 5, 0, 5, 0, 100, true, false, false, ImageFitVerdict::Rewrite, 5, 2},  // 2.5: halves to even
      {10, 7, 0, 5, 0, 100, true, false, false, ImageFitVerdict::Rewrite, 5, 4},  // 3.5
  };
  // Rounding of a new side is half to even: 10x5 at 0.5 gives height 2.5 → 2, and 10x7 gives 3.5 →
  // 4. A side of 0 is rejected, a fitting 500x500 is kept, and with resizing off a too-large
  // picture is still a rewrite at its own size.
  for (const auto& c : cases) {
    ImageFitOptions o;
    o.minWidth = c.minW;
    o.maxWidth = c.maxW;
    o.minHeight = c.minH;
    o.maxHeight = c.maxH;
    o.resizeOn = c.resizeOn;
    o.reencodeOn = c.reencodeOn;
    o.deleteOutOfRange = c.deleteOn;
    ImageFit fit;
    QString message;
    EXPECT_EQ(CheckScaleRange(c.w, c.h, o, fit, message), c.verdict) << c.w << "x" << c.h;
    // Only a Rewrite carries a new size to check.
    if (c.verdict == ImageFitVerdict::Rewrite) {
      EXPECT_EQ(fit.newWidth, c.newW) << c.w << "x" << c.h;
      EXPECT_EQ(fit.newHeight, c.newH) << c.w << "x" << c.h;
    }
  }
}

}  // namespace

}  // namespace velmora
