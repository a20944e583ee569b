// The picture library behind PictureCodecFunctions: GraphicsMagick's Magick++, in a module of its
// own that links Qt and the library only.
#include "foundation/picture_codec.h"

#include <Magick++.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <type_traits>

namespace velmora {

struct DecodedPicture {
  Magick::Image image;
};

namespace {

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

// A decoder error fails; a warning fails only when it says the data ended early (the rest of the
// picture would be filler). Other warnings, such as stray bytes before a marker, leave a whole
// picture that every viewer shows.
DecodedPicture* Decode(const QByteArray& bytes, const char* format, int& width, int& height,
                       QString& error) {
  try {
    auto picture = std::make_unique<DecodedPicture>();
    Magick::Image& image = picture->image;
    image.magick(format);
    try {
      image.read(Magick::Blob(bytes.constData(), size_t(bytes.size())));
    } catch (const Magick::Warning& warning) {
      if (QString::fromLocal8Bit(warning.what()).contains(QLatin1String("premature end"), Qt::CaseInsensitive) ||
          !image.isValid() || image.columns() == 0 || image.rows() == 0)
        throw;
    }
    width = int(image.columns());
    height = int(image.rows());
    return picture.release();
  } catch (const std::exception& e) {
    error = MagickMessage(e);
    return nullptr;
  }
}

bool Resize(DecodedPicture* picture, int width, int height, QString& error) {
  try {
    Magick::Geometry size(unsigned(std::max(width, 1)), unsigned(std::max(height, 1)));
    size.aspect(true);  // exactly this size, the caller has kept the proportions
    picture->image.resize(size, Magick::GaussianFilter);
    return true;
  } catch (const std::exception& e) {
    error = MagickMessage(e);
    return false;
  }
}

bool Encode(DecodedPicture* picture, const char* format, int quality, QByteArray& out, QString& error) {
  try {
    Magick::Image& image = picture->image;
    image.magick(format);
    image.quality(unsigned(std::clamp(quality, 0, 100)));
    Magick::Blob blob;
    image.write(&blob);
    out = QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
    return true;
  } catch (const std::exception& e) {
    error = MagickMessage(e);
    return false;
  }
}

void Release(DecodedPicture* picture) { delete picture; }

}  // namespace

}  // namespace velmora

extern "C" Q_DECL_EXPORT void velmora_open_picture_codec(qint64 maxSide, qint64 maxPixels,
                                                         velmora::PictureCodecFunctions& functions) {
  Magick::InitializeMagick(nullptr);
  MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, maxSide);
  MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, maxSide);
  MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, maxPixels);
  // Workers already run in parallel; one thread per image keeps the machine responsive.
  MagickLib::SetMagickResourceLimit(MagickLib::ThreadsResource, 1);
  functions = {velmora::Decode, velmora::Resize, velmora::Encode, velmora::Release};
}
// The program calls it through this type.
static_assert(std::is_same_v<decltype(&velmora_open_picture_codec), velmora::OpenPictureCodec>);
