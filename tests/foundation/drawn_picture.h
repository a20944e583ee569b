// Pictures drawn here with the image library, for the image processing tests: a white picture
// with a red block over its top-left third, in a given format, and its file bytes.
#pragma once

#include <Magick++.h>

#include <QByteArray>

namespace velmora {

inline Magick::Image RedBlockPicture(int width, int height, const char* format) {
  static const bool initialised = [] {
    Magick::InitializeMagick(nullptr);
    return true;
  }();
  (void)initialised;
  Magick::Image image(Magick::Geometry(unsigned(width), unsigned(height)), Magick::Color("white"));
  image.magick(format);
  image.draw(Magick::DrawableFillColor(Magick::Color("red")));
  image.draw(Magick::DrawableRectangle(0, 0, width / 2.0, height / 3.0));
  return image;
}

inline QByteArray PictureBytes(Magick::Image& image, int quality) {
  image.quality(unsigned(quality));
  Magick::Blob blob;
  image.write(&blob);
  return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

}  // namespace velmora
