// What the download engine does to an image it has just saved: re-encode a JPEG at a chosen
// quality, measure it, check its width-to-height ratio and size range, and resize it with a
// Gaussian filter before writing it back under the same name. Safe in several workers at once.
// The picture library is a module loaded on the first picture (picture_codec.h); when it cannot
// be loaded, the functions that need it fail with a message that says so.
#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// The fitting options of the description-image settings.
struct ImageFitOptions {
  bool resizeOn = false;          // scale into the size range
  bool deleteOutOfRange = false;  // an image that cannot be scaled into the range fails
  int minWidth = 0;
  int maxWidth = 0;
  int minHeight = 0;
  int maxHeight = 0;
  bool ratioCheckOn = false;  // width / height above ratioLimit or below 1 / ratioLimit fails
  float ratioLimit = 0.0f;
  bool reencodeOn = false;  // re-encode at quality (0 to 100)
  int quality = 90;
};

// The outcome of a size check: rewrite the image at newWidth x newHeight, keep the file as it
// is, or reject the image with a message.
enum class ImageFitVerdict { Rewrite, Keep, Reject };

struct ImageFit {
  float factor = 0.0f;
  int newWidth = 0;
  int newHeight = 0;
};

// The JPEG in data decoded and encoded again at quality. False with the decoder's message.
bool RecompressJpegStream(QByteArray& data, int quality, QString& error);
// False with "该图片(宽度W，高度H，宽高比例>X 或者<(1/X)" when the ratio check is on and fails.
bool CheckAspectRatio(int width, int height, const ImageFitOptions& options, QString& message);
// The fit factor and new size; Reject with "该图片(宽度W，高度H)无法按比例缩放到输入的范围内：..."
// when no factor fits and deleting is on.
ImageFitVerdict CheckScaleRange(int width, int height, const ImageFitOptions& options, ImageFit& fit,
                                QString& message);
// CheckAspectRatio, then CheckScaleRange.
ImageFitVerdict CheckImageFits(int width, int height, const ImageFitOptions& options, ImageFit& fit,
                               QString& message);
// The PNG compression level of a quality: 9 below 20, else 10 - quality / 10.
int PngCompressionLevel(int quality);
// Checks, resizes and re-encodes the JPEG, GIF, BMP or PNG file at path by the options and
// writes it back in its own format (other files are left alone). False with the message when
// the image is rejected or cannot be decoded or written; resized tells whether it was scaled.
bool ProcessDownloadedImage(const QString& path, const ImageFitOptions& options, QString& error,
                            bool& resized);
// Width and height of the JPEG, GIF, BMP or PNG file (0 x 0 and true for other files); false
// with the decoder's message.
bool ImageDimensions(const QString& path, int& width, int& height, QString& error);

}  // namespace velmora
