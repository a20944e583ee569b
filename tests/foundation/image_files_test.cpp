// Image sniffing, extension repair and the fit factor.
#include <gtest/gtest.h>

#include "foundation/image_files.h"
#include "tests/support/test_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace velmora {

namespace {

// Tests the image-file helpers on small files written into a temporary folder. It covers telling a
// file's kind from its first bytes, extension sets, renaming a file and its companion name (a URL
// or relative name) to match the content, and the fit scale factor. ImageFilesTest gives each test
// its own folder, and Write puts bytes there and returns the path. CheckImageAndFixExt and
// CheckImageHeadAndFixExt are compared with IsImageFile followed by FixImageExtByContent, run on a
// copy in a second folder. The combined checks must agree in result, error text, final names and
// what is left on disk.
class ImageFilesTest : public ::testing::Test {
 protected:
  QString Write(const QString& name, const QByteArray& bytes) const {
    const QString path = dir_.filePath(name);
    WriteBytes(path, bytes);
    return path;
  }
  // A QTemporaryDir removes itself and its contents when the fixture is destroyed, so each test
  // starts in an empty folder.
  QTemporaryDir dir_;
};

TEST_F(ImageFilesTest, SniffsTheFirstTwoBytes) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int type;
    bool isImage;
  } cases[] = {
      {"png", QByteArray("\x89\x50\x4E\x47", 4), ImagePng, true},
      {"jpg", QByteArray("\xFF\xD8\xFF\xE0", 4), ImageJpeg, true},
      {"gif", QByteArray("GIF89a"), ImageGif, true},
      {"bmp", QByteArray("BM\0\0", 4), ImageBmp, true},
      {"tif", QByteArray("II*\0", 4), ImageUnknown, true},  // an image, of no type we rename to
      {"txt", QByteArray("<html>"), ImageUnknown, false},
  };
  for (const auto& c : cases) {
    const QString path = Write(QString::fromLatin1(c.name), c.bytes);
    EXPECT_EQ(ImageFormatOfFile(path), c.type) << c.name;
    QString error;
    // Neither the tif case, an image of no kind we rename to, nor the text case leaves an error;
    // only files that can't be checked, like the one-byte and missing files below, set one.
    EXPECT_EQ(IsImageFile(path, error), c.isImage) << c.name;
    EXPECT_TRUE(error.isEmpty()) << c.name;
    QBuffer stream;
    stream.setData(c.bytes);
    stream.open(QIODevice::ReadOnly);
    // The stream is moved to 3, yet the kind still comes from its first bytes (the png case proves
    // it) and the position ends at 2.
    stream.seek(3);
    EXPECT_EQ(ImageFormatOfStream(stream), c.type) << c.name;
    EXPECT_EQ(stream.pos(), 2) << c.name;
  }
  // A single byte is too short to check: the kind is unknown, and IsImageFile fails with its fixed
  // message instead of saying "not an image".
  const QString oneByte = Write(u"one"_qs, "\xFF");
  EXPECT_EQ(ImageFormatOfFile(oneByte), ImageUnknown);
  QString error;
  EXPECT_FALSE(IsImageFile(oneByte, error));
  EXPECT_EQ(error, u"不是图片文件，无法检查图片格式"_qs);
  EXPECT_FALSE(IsImageFile(dir_.filePath(u"missing"_qs), error));
  EXPECT_FALSE(error.isEmpty());
  // When the file can't be opened, the optional error pointer receives the reason.
  EXPECT_EQ(ImageFormatOfFile(dir_.filePath(u"missing"_qs), &error), ImageUnknown);
  EXPECT_FALSE(error.isEmpty());
}

TEST(HasImageExt, TypeSets) {
  // A type set is a bit mask with bit n standing for image type n.
  const quint32 jpgAndPng = (1u << ImageJpeg) | (1u << ImagePng);
  EXPECT_TRUE(HasImageExt(jpgAndPng, u".jpg"_qs));
  EXPECT_TRUE(HasImageExt(jpgAndPng, u".png"_qs));
  EXPECT_FALSE(HasImageExt(jpgAndPng, u".gif"_qs));
  // ".jpeg" belongs to ImageJpegLong, not ImageJpeg, so this mask rejects it.
  EXPECT_FALSE(HasImageExt(jpgAndPng, u".jpeg"_qs));
  EXPECT_TRUE(HasImageExt(1u << ImageJpegLong, u".jpeg"_qs));
  // Bit zero alone accepts any extension, and type 0 maps to no extension.
  EXPECT_TRUE(HasImageExt(1u, u".anything"_qs));
  EXPECT_EQ(ImageTypeExtension(ImageBmp), u".bmp"_qs);
  EXPECT_EQ(ImageTypeExtension(0), u""_qs);
}

TEST_F(ImageFilesTest, FixImageExtByContent) {
  // The content decides. Bytes of the jpg kind under ".gif" are renamed on disk to ".jpg", and the
  // same extension change is made at the end of the URL in other.
  QString path = Write(u"a.gif"_qs, "\xFF\xD8 jpeg bytes");
  QString other = u"http://img.example/x/a.gif"_qs;
  QString error;
  EXPECT_TRUE(FixImageExtByContent(path, other, error));
  EXPECT_EQ(path, dir_.filePath(u"a.jpg"_qs));
  EXPECT_EQ(other, u"http://img.example/x/a.jpg"_qs);
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_FALSE(QFile::exists(dir_.filePath(u"a.gif"_qs)));

  // The upper-case ".JPG" already matches the content, so neither name changes.
  QString upper = Write(u"b.JPG"_qs, "\xFF\xD8 jpeg bytes");
  QString upperOther = u"b.JPG"_qs;
  EXPECT_TRUE(FixImageExtByContent(upper, upperOther, error));
  EXPECT_EQ(upper, dir_.filePath(u"b.JPG"_qs));
  EXPECT_EQ(upperOther, u"b.JPG"_qs);

  // Content of no known kind leaves both names alone but still returns true.
  QString unknown = Write(u"c.gif"_qs, "text");
  QString unknownOther = u"c.gif"_qs;
  EXPECT_TRUE(FixImageExtByContent(unknown, unknownOther, error));
  EXPECT_EQ(unknown, dir_.filePath(u"c.gif"_qs));

  // A name with no extension has the right one appended, and other gets it too.
  QString noExt = Write(u"d"_qs, "\x89PNG");
  QString noExtOther = u"http://img.example/d"_qs;
  EXPECT_TRUE(FixImageExtByContent(noExt, noExtOther, error));
  EXPECT_EQ(noExt, dir_.filePath(u"d.png"_qs));
  EXPECT_EQ(noExtOther, u"http://img.example/d.png"_qs);

  // Only a file name's own extension is cut: a picture without one, in a folder named after a
  // title with a dot, stays in its folder.
  ASSERT_TRUE(QDir(dir_.path()).mkpath(u"新款2.0 T恤"_qs));
  QString dotted = Write(u"新款2.0 T恤/e"_qs, "\xFF\xD8 jpeg bytes");
  QString dottedOther = u"新款2.0 T恤/e"_qs;
  EXPECT_TRUE(FixImageExtByContent(dotted, dottedOther, error));
  EXPECT_EQ(dotted, dir_.filePath(u"新款2.0 T恤/e.jpg"_qs));
  EXPECT_EQ(dottedOther, u"新款2.0 T恤/e.jpg"_qs);
  EXPECT_TRUE(QFile::exists(dotted));
}

// The one-read check answers as the two checks it stands for, one after the other, on files of
// every kind: the result, the error, both names and the file on disk.
TEST_F(ImageFilesTest, CheckImageAndFixExtAnswersAsTheTwoChecks) {
  struct Case {
    const char* name;
    QByteArray bytes;  // null: no file
  } cases[] = {
      {"a.gif", QByteArray("\xFF\xD8 jpeg")}, {"b.JPG", QByteArray("\xFF\xD8 jpeg")},
      {"c", QByteArray("\x89PNG")},            {"d.tif", QByteArray("II*\0", 4)},
      {"e.jpg", QByteArray("<html>")},         {"f.jpg", QByteArray("\xFF")},
      {"g.jpg", QByteArray()},
  };
  for (const auto& c : cases) {
    const QString name = QString::fromLatin1(c.name);
    // other starts as a URL ending in the file name, so a rename shows up in it.
    QString expectedPath, expectedOther = u"http://img.example/"_qs + name, expectedError;
    bool expected = false;
    {
      // The two-call answer is worked out in its own folder, so it never touches the file under
      // test in dir_.
      QTemporaryDir twoReads;
      expectedPath = twoReads.filePath(name);
      if (!c.bytes.isNull()) WriteBytes(expectedPath, c.bytes);
      expected = IsImageFile(expectedPath, expectedError);
      // FixImageExtByContent runs only when IsImageFile passed, which is the order the combined
      // check must follow.
      if (expected) expected = FixImageExtByContent(expectedPath, expectedOther, expectedError);
      QString path = dir_.filePath(name), other = u"http://img.example/"_qs + name, error;
      if (!c.bytes.isNull()) WriteBytes(path, c.bytes);
      EXPECT_EQ(CheckImageAndFixExt(path, other, error), expected) << c.name;
      EXPECT_EQ(error, expectedError) << c.name;
      // The two runs use different folders, so only file names are compared.
      EXPECT_EQ(QFileInfo(path).fileName(), QFileInfo(expectedPath).fileName()) << c.name;
      EXPECT_EQ(other, expectedOther) << c.name;
      // The check neither creates nor removes the file; it exists afterwards only when the case
      // wrote it.
      EXPECT_EQ(QFile::exists(path), !c.bytes.isNull()) << c.name;
    }
    // A file just written is judged by the bytes the writer still holds, with the same answer.
    if (c.bytes.isNull()) continue;
    QTemporaryDir written;
    QString path = written.filePath(name), other = u"http://img.example/"_qs + name, error;
    WriteBytes(path, c.bytes);
    // Takes the bytes still in memory instead of reading the file back, but still renames the file
    // on disk, as the name and existence checks below show.
    EXPECT_EQ(CheckImageHeadAndFixExt(c.bytes, path, other, error), expected) << c.name;
    EXPECT_EQ(error, expectedError) << c.name;
    EXPECT_EQ(QFileInfo(path).fileName(), QFileInfo(expectedPath).fileName()) << c.name;
    EXPECT_EQ(other, expectedOther) << c.name;
    EXPECT_TRUE(QFile::exists(path)) << c.name;
  }
}

TEST_F(ImageFilesTest, FixImageExtensionReplacesAndReportsFailures) {
  // A file already has the target name; the rename replaces it, so the new bytes end up at the
  // returned path.
  Write(u"e.jpg"_qs, "old");
  QString path = Write(u"e.gif"_qs, "\xFF\xD8 new");
  QString other;
  QString error;
  EXPECT_TRUE(FixImageExtension(path, other, error, u".jpg"_qs));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("\xFF\xD8 new"));

  QString blocked = Write(u"f.gif"_qs, "\xFF\xD8");
  // A folder holding the target name blocks the rename.
  QDir(dir_.path()).mkdir(u"f.jpg"_qs);
  QDir(dir_.filePath(u"f.jpg"_qs)).mkdir(u"inside"_qs);  // a non-empty folder cannot be replaced
  QString blockedOther = u"f.gif"_qs;
  // On failure, both names are left pointing at the file that did not move, and the error is a
  // fixed prefix followed by a code.
  EXPECT_FALSE(FixImageExtension(blocked, blockedOther, error, u".jpg"_qs));
  EXPECT_TRUE(error.startsWith(u"修正图片后缀名失败，错误代码："_qs)) << error.toStdString();
  EXPECT_EQ(blocked, dir_.filePath(u"f.gif"_qs)) << "the names still tell where the file is";
  EXPECT_EQ(blockedOther, u"f.gif"_qs);
}

// Expected factors: 800x600 in 100..400 needs at most 0.5 for width and 0.667 for height, giving
// 0.5. 50x50 must reach 100, giving 2. 1000x100 needs at most 0.4 for width but at least 2 for
// height, giving 0. A side of 0 or less also gives 0.
TEST(FitScaleFactor, Cases) {
  struct Case {
    int w, h, minW, maxW, minH, maxH;
    float expected;
  } cases[] = {
      {800, 600, 100, 400, 100, 400, 0.5f},  {200, 200, 100, 400, 100, 400, 1.0f},
      {50, 50, 100, 400, 100, 400, 2.0f},    {1000, 100, 100, 400, 200, 400, 0.0f},
      {1000, 1000, 0, 750, 0, 10000, 0.75f}, {100, 500, 100, 400, 100, 400, 0.0f},
      {50, 200, 100, 1000, 300, 1000, 2.0f}, {10, 10, 480, 1000, 0, 5, 0.0f},
      {0, 100, 0, 750, 0, 750, 0.0f},        {100, 0, 0, 750, 0, 750, 0.0f},
      {-5, 100, 0, 750, 0, 750, 0.0f},
  };
  // 50x200 needs at least 2 for width and 1.5 for height, and at most 5 for both, so the smallest
  // factor that reaches both minimums, 2, is expected.
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(FitScaleFactor(c.w, c.h, c.minW, c.maxW, c.minH, c.maxH), c.expected)
        << c.w << "x" << c.h;
  // These three results match an overlap test: [0.1,0.5] meets [0.4,2], [0.1,0.4] misses [2,4],
  // and [0.1,4] covers [2,3].
  EXPECT_TRUE(ScaleRangeOk(0.1f, 0.5f, 0.4f, 2.0f));
  EXPECT_FALSE(ScaleRangeOk(0.1f, 0.4f, 2.0f, 4.0f));
  EXPECT_TRUE(ScaleRangeOk(0.1f, 4.0f, 2.0f, 3.0f));
}

}  // namespace

}  // namespace velmora
