// Image processing on GraphicsMagick's Magick++. The library is initialised once with limits on
// image sides and pixel count, so a forged header cannot make a worker allocate gigabytes. Files
// are read and written by Qt as bytes (names never reach the library's file-name syntax), and a
// rewrite goes through the shared atomic writer, so a failure leaves the original in place.
#include "foundation/image_process.h"

#include "foundation/core/atomic_file.h"
#include "foundation/image_files.h"
#include "foundation/text/format.h"

#include <Magick++.h>

#include <QFile>

#include <cmath>
#include <mutex>

namespace velmora {

namespace {

// Generous for marketplace pictures (long description strips included), far below what would
// exhaust memory: 25 megapixels are 200 MB of 16-bit pixels.
constexpr qint64 kMaxSide = 40000;
constexpr qint64 kMaxPixels = 25'000'000;
// The quality JPEGs are written at when no quality is chosen.
constexpr int kDefaultJpegQuality = 90;
constexpr int kDefaultPngLevel = 7;

void EnsureMagick() {
  static std::once_flag once;
  std::call_once(once, [] {
    Magick::InitializeMagick(nullptr);
    MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, kMaxSide);
    MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, kMaxSide);
    MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, kMaxPixels);
    // Workers already run in parallel; one thread per image keeps the machine responsive.
    MagickLib::SetMagickResourceLimit(MagickLib::ThreadsResource, 1);
  });
}

// "Magick: Premature end of JPEG file () reported by coders/jpeg.c:386 (...)" -> "Premature end
// of JPEG file".
QString MagickMessage(const std::exception& e) {
  QString text = QString::fromLocal8Bit(e.what());
  if (text.startsWith(QLatin1String("Magick: "))) text.remove(0, 8);
  const qsizetype reported = text.indexOf(QLatin1String(" reported by "));
  if (reported >= 0) text.truncate(reported);
  if (text.endsWith(QLatin1String(" ()"))) text.chop(3);
  return text.trimmed();
}

const char* MagickFormat(int type) {
  switch (type) {
    case ImageJpeg: return "JPEG";
    case ImageGif: return "GIF";
    case ImageBmp: return "BMP";
    case ImagePng: return "PNG";
    default: return nullptr;
  }
}

// Decodes bytes of a known format. A decoder error fails; a warning fails only when it says the
// data ended early (the rest of the picture would be filler). Other warnings, such as stray bytes
// before a marker, leave a whole picture that every viewer shows.
void Decode(const QByteArray& bytes, const char* format, Magick::Image& image) {
  // The library picks its decoder by the content; bytes of another kind are refused here.
  if (qstrcmp(MagickFormat(ImageFormatOfBytes(bytes)), format) != 0) {
    const auto byte = [&](int i) {
      return QString::number(i < bytes.size() ? uchar(bytes.at(i)) : 0, 16).toUpper().rightJustified(2, u'0');
    };
    throw std::runtime_error(QStringLiteral("Not a %1 file: starts with 0x%2 0x%3")
                                 .arg(QLatin1String(format), byte(0), byte(1))
                                 .toStdString());
  }
  image.magick(format);
  try {
    image.read(Magick::Blob(bytes.constData(), size_t(bytes.size())));
  } catch (const Magick::Warning& warning) {
    if (QString::fromLocal8Bit(warning.what()).contains(QLatin1String("premature end"), Qt::CaseInsensitive) ||
        !image.isValid() || image.columns() == 0 || image.rows() == 0)
      throw;
  }
}

QByteArray Encode(Magick::Image& image, const char* format, int quality) {
  image.magick(format);
  image.quality(unsigned(std::clamp(quality, 0, 100)));
  Magick::Blob blob;
  image.write(&blob);
  return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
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
  EnsureMagick();
  try {
    Magick::Image image;
    Decode(data, "JPEG", image);
    data = Encode(image, "JPEG", quality);
    return true;
  } catch (const std::exception& e) {
    error = MagickMessage(e);
    return false;
  }
}

void ResizeBitmapGaussian(Magick::Image& image, int width, int height) {
  Magick::Geometry size(unsigned(std::max(width, 1)), unsigned(std::max(height, 1)));
  size.aspect(true);  // exactly this size, the caller has kept the proportions
  image.resize(size, Magick::GaussianFilter);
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
  EnsureMagick();
  try {
    Magick::Image image;
    Decode(bytes, format, image);
    const int width = int(image.columns());
    const int height = int(image.rows());
    ImageFit fit;
    switch (CheckImageFits(width, height, options, fit, error)) {
      case ImageFitVerdict::Reject: return false;
      case ImageFitVerdict::Keep: return true;
      case ImageFitVerdict::Rewrite: break;
    }
    resized = options.resizeOn && fit.factor != 1.0f;
    if (fit.newWidth > 0 && (fit.newWidth != width || fit.newHeight != height))
      ResizeBitmapGaussian(image, fit.newWidth, fit.newHeight);
    QByteArray out;
    switch (type) {
      // A BMP is written as a JPEG under its own name, so the quality reaches it too.
      case ImageJpeg:
      case ImageBmp:
        out = Encode(image, "JPEG", options.reencodeOn ? options.quality : kDefaultJpegQuality);
        break;
      case ImagePng: {
        const int level = options.reencodeOn ? PngCompressionLevel(options.quality) : kDefaultPngLevel;
        out = Encode(image, "PNG", level * 10 + 5);  // tens: zlib level; 5: adaptive filtering
        break;
      }
      default: out = Encode(image, format, 0); break;
    }
    if (!WriteFileAtomicallyNoSync(path, out, error)) {
      resized = false;
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    resized = false;
    error = MagickMessage(e);
    return false;
  }
}

bool ImageDimensions(const QString& path, int& width, int& height, QString& error) {
  width = 0;
  height = 0;
  error.clear();
  QByteArray bytes;
  if (!ReadFile(path, bytes, error)) return false;
  const char* format = MagickFormat(ImageFormatOfBytes(bytes));
  if (!format) return true;
  EnsureMagick();
  try {
    // Decoded whole: a header alone would measure a file that breaks off after it.
    Magick::Image image;
    Decode(bytes, format, image);
    width = int(image.columns());
    height = int(image.rows());
    return true;
  } catch (const std::exception& e) {
    error = MagickMessage(e);
    return false;
  }
}

}  // namespace velmora
