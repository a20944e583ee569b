// The picture library's side of the picture processing: decoding, resizing and encoding, built as
// a module of its own (modules/picture_codec.cpp) that the program loads the first time it works
// on a picture, so a start that touches none does not load the library. Only Qt and standard
// types cross; the module holds none of the program's own code or state.
#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// A decoded picture, owned by the module.
struct DecodedPicture;

struct PictureCodecFunctions {
  // The bytes decoded as format ("JPEG", "GIF", "BMP", "PNG"), with their width and height; null
  // with the decoder's message. A warning fails only when the data ended early.
  DecodedPicture* (*decode)(const QByteArray& bytes, const char* format, int& width, int& height,
                            QString& error);
  // Resampled to exactly width x height with the Gaussian filter; false with the message.
  bool (*resize)(DecodedPicture* picture, int width, int height, QString& error);
  // Encoded as format at quality; false with the message.
  bool (*encode)(DecodedPicture* picture, const char* format, int quality, QByteArray& out,
                 QString& error);
  void (*release)(DecodedPicture* picture);
};

// The module's entry point, called once: sets up the library with limits of maxSide pixels a
// side and maxPixels in all, and fills in functions.
using OpenPictureCodec = void (*)(qint64 maxSide, qint64 maxPixels, PictureCodecFunctions& functions);
inline constexpr char kPictureCodecModule[] = "velmora_picture";
inline constexpr char kPictureCodecEntry[] = "velmora_open_picture_codec";

}  // namespace velmora
