// Image sniffing by the first two bytes, extension repair and the fit factor.
#include "foundation/image_files.h"

#include "foundation/core/files.h"

#include <QFile>
#include <QIODevice>

#include <cerrno>
#include <cstdio>

namespace velmora {

namespace {

// One row per image type: its code, its extension, and the signature word compared against a
// file's first two bytes.
struct ImageTypeRow {
  int type;
  const char* extension;
  quint16 firstTwoBytes;  // little-endian word of the first two bytes; 0 when never sniffed
};

// ImageJpegLong has signature 0, so ImageFormatOfBytes never returns it. Its row still serves
// ImageTypeExtension and HasImageExt.
constexpr ImageTypeRow kImageTypes[] = {
    {ImageJpeg, ".jpg", 0xD8FF},  {ImageJpegLong, ".jpeg", 0}, {ImageGif, ".gif", 0x4947},
    {ImageBmp, ".bmp", 0x4D42},   {ImagePng, ".png", 0x5089},
};

}  // namespace

int ImageFormatOfBytes(const QByteArray& head) {
  // Fewer than two bytes cannot be matched and give unknown.
  if (head.size() < 2) return ImageUnknown;
  // Byte 0 is the low half and byte 1 the high half, so "BM" (0x42, 0x4D) gives 0x4D42.
  const quint16 word = quint16(uchar(head.at(0)) | (uchar(head.at(1)) << 8));
  for (const ImageTypeRow& row : kImageTypes)
    if (row.firstTwoBytes != 0 && row.firstTwoBytes == word) return row.type;
  return ImageUnknown;
}

namespace {

bool ReadHead(const QString& fileName, QByteArray& head, QString* error) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  // A file shorter than two bytes still counts as read. The short head is left to IsImageHead to
  // refuse.
  head = file.read(2);
  return true;
}

// path with the extension of its last component replaced by ext (added when it has none).
QString WithExtension(const QString& path, const QString& ext) {
  const QString stem = StripFileExt(path);
  return stem + ext;
}

}  // namespace

QString ImageTypeExtension(int type) {
  for (const ImageTypeRow& row : kImageTypes)
    if (row.type == type) return QString::fromLatin1(row.extension);
  return {};
}

int ImageFormatOfFile(const QString& fileName, QString* error) {
  QByteArray head;
  if (!ReadHead(fileName, head, error)) return ImageUnknown;
  return ImageFormatOfBytes(head);
}

int ImageFormatOfStream(QIODevice& stream) {
  if (!stream.seek(0)) return ImageUnknown;
  return ImageFormatOfBytes(stream.read(2));
}

namespace {
bool IsImageHead(const QByteArray& head, QString& error) {
  if (head.size() < 2) {
    error = QStringLiteral("不是图片文件，无法检查图片格式");
    return false;
  }
  // A head of "II" passes as an image even though ImageFormatOfBytes calls it unknown.
  // CheckImageHeadAndFixExt then keeps such a file without renaming.
  return ImageFormatOfBytes(head) != ImageUnknown || head == "II";
}
}  // namespace

bool IsImageFile(const QString& fileName, QString& error) {
  error.clear();
  QByteArray head;
  return ReadHead(fileName, head, &error) && IsImageHead(head, error);
}

bool HasImageExt(quint32 typeSet, const QString& ext) {
  // Bit 0 accepts any extension. Otherwise, for example, typeSet 1<<5 accepts ".png" only; the
  // comparison is case-sensitive, so ".PNG" fails.
  if (typeSet & 1u) return true;
  for (const ImageTypeRow& row : kImageTypes)
    if ((typeSet & (1u << row.type)) && ext == QLatin1String(row.extension)) return true;
  return false;
}

bool FixImageExtension(QString& path, QString& otherPath, QString& error, const QString& ext) {
  error.clear();
  if (ShortFileExt(path).toLower() == ext) return true;
  const QString newPath = WithExtension(path, ext);
  const QString newOther = WithExtension(otherPath, ext);
  // rename() replaces a file already standing under the new name in one step.
  if (QFile::exists(path) &&
      std::rename(QFile::encodeName(path).constData(), QFile::encodeName(newPath).constData()) != 0) {
    // The names keep pointing at the file as it still is.
    error = QStringLiteral("修正图片后缀名失败，错误代码：") + QString::number(errno);
    return false;
  }
  // Also reached when path does not exist: both names then take the new extension with no file
  // renamed.
  path = newPath;
  otherPath = newOther;
  return true;
}

bool FixImageExtByContent(QString& path, QString& otherPath, QString& error) {
  error.clear();
  const int type = ImageFormatOfFile(path);
  // An unreadable file also yields ImageUnknown, so it returns true with no error and no change.
  if (type == ImageUnknown) return true;
  return FixImageExtension(path, otherPath, error, ImageTypeExtension(type));
}

bool CheckImageAndFixExt(QString& path, QString& otherPath, QString& error) {
  error.clear();
  QByteArray head;
  if (!ReadHead(path, head, &error)) return false;
  return CheckImageHeadAndFixExt(head, path, otherPath, error);
}

bool CheckImageHeadAndFixExt(const QByteArray& head, QString& path, QString& otherPath, QString& error) {
  error.clear();
  // Only the first two bytes decide whether this is an image at all. The type is sniffed from the
  // same head.
  if (!IsImageHead(head.left(2), error)) return false;
  const int type = ImageFormatOfBytes(head);
  if (type == ImageUnknown) return true;
  return FixImageExtension(path, otherPath, error, ImageTypeExtension(type));
}

bool ScaleRangeOk(float a, float b, float c, float d) {
  auto within = [](float x, float low, float high) { return x >= low && x <= high; };
  // The intervals overlap when either holds an endpoint of the other. Example: [0.5, 2] and [3, 4]
  // share none, so the result is false.
  return within(a, c, d) || within(b, c, d) || within(c, a, b) || within(d, a, b);
}

float FitScaleFactor(int width, int height, int minWidth, int maxWidth, int minHeight, int maxHeight) {
  // A side without pixels has no factor; dividing by it would give infinities.
  if (width <= 0 || height <= 0) return 0.0f;
  const float a = float(minWidth) / float(width);
  const float b = float(maxWidth) / float(width);
  const float c = float(minHeight) / float(height);
  const float d = float(maxHeight) / float(height);
  if (!ScaleRangeOk(a, b, c, d)) return 0.0f;
  // Both minima above 1 need enlarging, and the larger factor satisfies both. Example: 100x100
  // into 200..400 on each side gives a = c = 2, so 2.
  if (a > 1.0f) return c > 1.0f ? std::max(a, c) : a;
  // Example: 800x600 into widths 400..1000 and heights 300..500 gives b = 1.25 and d = 0.833, so
  // 0.833 brings the height to 500. If d and b both exceed 1 and c does not, the image already
  // fits and 1 is returned.
  if (b > 1.0f) {
    if (!(d > 1.0f)) return d;
    if (c > 1.0f) return c;
    return 1.0f;
  }
  if (d > 1.0f) return b;
  // Both maxima are at or below 1: the smaller factor satisfies both limits.
  return std::min(b, d);
}

}  // namespace velmora
