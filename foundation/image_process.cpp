// Image processing: the checks and the choice of size, format and quality here, the decoding,
// resampling and encoding in the picture module (picture_codec.h), loaded on the first picture.
// The library is set up once with limits on image sides and pixel count, so a forged header
// cannot make a worker allocate gigabytes. Files are read and written by Qt as bytes (names never
// reach the library's file-name syntax), and a rewrite goes through the shared atomic writer, so
// a failure leaves the original in place.
#include "foundation/image_process.h"

#include "foundation/core/atomic_file.h"
#include "foundation/core/program_module.h"
#include "foundation/image_files.h"
#include "foundation/picture_codec.h"
#include "foundation/text/format.h"

#include <QFile>

#include <cmath>
#include <memory>

namespace velmora {

namespace {

// Generous for marketplace pictures (long description strips included), far below what would
// exhaust memory: 25 megapixels are 200 MB of 16-bit pixels.
constexpr qint64 kMaxSide = 40000;
constexpr qint64 kMaxPixels = 25'000'000;
// The quality JPEGs are written at when no quality is chosen.
constexpr int kDefaultJpegQuality = 90;
constexpr int kDefaultPngLevel = 7;

// The picture module, loaded once: it does not come or go while the program runs.
const ProgramModule<PictureCodecFunctions>& Codec() {
  static const auto codec =
      OpenProgramModule<PictureCodecFunctions>(kPictureCodecModule, kPictureCodecEntry, kMaxSide, kMaxPixels);
  return codec;
}

struct PictureRelease {
  void (*release)(DecodedPicture*);
  void operator()(DecodedPicture* picture) const { release(picture); }
};
using Picture = std::unique_ptr<DecodedPicture, PictureRelease>;

const char* MagickFormat(int type) {
  switch (type) {
    case ImageJpeg: return "JPEG";
    case ImageGif: return "GIF";
    case ImageBmp: return "BMP";
    case ImagePng: return "PNG";
    default: return nullptr;
  }
}

// Decodes bytes of a known format; null with the message (the module's, or why it is missing).
Picture Decode(const QByteArray& bytes, const char* format, int& width, int& height, QString& error) {
  const auto& codec = Codec();
  if (!codec.functions.decode) {
    error = codec.error;
    return Picture(nullptr, {nullptr});
  }
  // The library picks its decoder by the content; bytes of another kind are refused here.
  if (qstrcmp(MagickFormat(ImageFormatOfBytes(bytes)), format) != 0) {
    const auto byte = [&](int i) {
      return QString::number(i < bytes.size() ? uchar(bytes.at(i)) : 0, 16).toUpper().rightJustified(2, u'0');
    };
    error = QStringLiteral("Not a %1 file: starts with 0x%2 0x%3").arg(QLatin1String(format), byte(0), byte(1));
    return Picture(nullptr, {nullptr});
  }
  return Picture(codec.functions.decode(bytes, format, width, height, error), {codec.functions.release});
}

bool Encode(const Picture& image, const char* format, int quality, QByteArray& out, QString& error) {
  return Codec().functions.encode(image.get(), format, quality, out, error);
}

bool ReadFile(const QString& path, QByteArray& bytes, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  bytes = file.readAll();
  return true;
}

// Rounds to the nearest whole pixel, halves to the even neighbour, never below one pixel.
int ScaledSide(int side, float factor) {
  const double scaled = std::nearbyint(double(side) * double(factor));
  if (!std::isfinite(scaled) || scaled < 1.0) return 1;
  if (scaled > double(kMaxSide)) return int(kMaxSide);
  return int(scaled);
}

}  // namespace

bool RecompressJpegStream(QByteArray& data, int quality, QString& error) {
  error.clear();
  int width = 0;
  int height = 0;
  const Picture image = Decode(data, "JPEG", width, height, error);
  QByteArray out;
  if (!image || !Encode(image, "JPEG", quality, out, error)) return false;
  data = std::move(out);
  return true;
}

bool CheckAspectRatio(int width, int height, const ImageFitOptions& options, QString& message) {
  if (!options.ratioCheckOn) return true;
  const float x = options.ratioLimit;
  const float r = height > 0 ? float(width) / float(height) : INFINITY;
  if (!(r > x || r < 1.0f / x)) return true;
  const QString limit = FloatToText(std::round(double(x) * 100.0) / 100.0);
  message = QStringLiteral("该图片(宽度%1，高度%2，宽高比例>%3 或者<(1/%3)").arg(width).arg(height).arg(limit);
  return false;
}

ImageFitVerdict CheckScaleRange(int width, int height, const ImageFitOptions& options, ImageFit& fit,
                                QString& message) {
  fit = ImageFit();
  float factor = FitScaleFactor(width, height, options.minWidth, options.maxWidth, options.minHeight,
                                options.maxHeight);
  if (factor != 0.0f && (factor != 1.0f || options.reencodeOn)) {
    if (factor > 0.0f) {
      if (!options.resizeOn) factor = 1.0f;
      fit.factor = factor;
      fit.newWidth = ScaledSide(width, factor);
      fit.newHeight = ScaledSide(height, factor);
    }
    return ImageFitVerdict::Rewrite;
  }
  fit.factor = factor;
  if (factor == 0.0f && options.deleteOutOfRange) {
    message = QStringLiteral("该图片(宽度%1，高度%2)无法按比例缩放到输入的范围内：宽度最小%3，最大%4，高度最小%5，最大%6")
                  .arg(width)
                  .arg(height)
                  .arg(options.minWidth)
                  .arg(options.maxWidth)
                  .arg(options.minHeight)
                  .arg(options.maxHeight);
    return ImageFitVerdict::Reject;
  }
  return ImageFitVerdict::Keep;
}

ImageFitVerdict CheckImageFits(int width, int height, const ImageFitOptions& options, ImageFit& fit,
                               QString& message) {
  if (!CheckAspectRatio(width, height, options, message)) return ImageFitVerdict::Reject;
  return CheckScaleRange(width, height, options, fit, message);
}

int PngCompressionLevel(int quality) {
  const int tens = quality / 10;
  return tens < 2 ? 9 : 10 - tens;
}

bool ProcessDownloadedImage(const QString& path, const ImageFitOptions& options, QString& error,
                            bool& resized) {
  error.clear();
  resized = false;
  if (!options.resizeOn && !options.ratioCheckOn && !options.reencodeOn) return true;
  QByteArray bytes;
  if (!ReadFile(path, bytes, error)) return false;
  const int type = ImageFormatOfBytes(bytes);
  const char* format = MagickFormat(type);
  if (!format) return true;
  int width = 0;
  int height = 0;
  const Picture image = Decode(bytes, format, width, height, error);
  if (!image) return false;
  ImageFit fit;
  switch (CheckImageFits(width, height, options, fit, error)) {
    case ImageFitVerdict::Reject: return false;
    case ImageFitVerdict::Keep: return true;
    case ImageFitVerdict::Rewrite: break;
  }
  if (fit.newWidth > 0 && (fit.newWidth != width || fit.newHeight != height) &&
      !Codec().functions.resize(image.get(), fit.newWidth, fit.newHeight, error))
    return false;
  QByteArray out;
  bool encoded = false;
  switch (type) {
    // A BMP is written as a JPEG under its own name, so the quality reaches it too.
    case ImageJpeg:
    case ImageBmp:
      encoded = Encode(image, "JPEG", options.reencodeOn ? options.quality : kDefaultJpegQuality, out, error);
      break;
    case ImagePng: {
      const int level = options.reencodeOn ? PngCompressionLevel(options.quality) : kDefaultPngLevel;
      encoded = Encode(image, "PNG", level * 10 + 5, out, error);  // tens: zlib level; 5: adaptive filtering
      break;
    }
    default: encoded = Encode(image, format, 0, out, error); break;
  }
  if (!encoded || !WriteFileAtomicallyNoSync(path, out, error)) return false;
  resized = options.resizeOn && fit.factor != 1.0f;
  return true;
}

bool ImageDimensions(const QString& path, int& width, int& height, QString& error) {
  width = 0;
  height = 0;
  error.clear();
  QByteArray bytes;
  if (!ReadFile(path, bytes, error)) return false;
  const char* format = MagickFormat(ImageFormatOfBytes(bytes));
  if (!format) return true;
  // Decoded whole: a header alone would measure a file that breaks off after it.
  int w = 0;
  int h = 0;
  if (!Decode(bytes, format, w, h, error)) return false;
  width = w;
  height = h;
  return true;
}

}  // namespace velmora
