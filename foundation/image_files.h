// Image files recognised by their first bytes, renamed to the extension of what they hold, and
// the scale factor that brings an image into a size range.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

namespace velmora {

// Image type codes shared with the image options; bit n of an image-type set stands for code
// n, bit 0 for any extension.
enum ImageType : int {
  ImageUnknown = 0,
  ImageJpeg = 1,
  ImageJpegLong = 2,  // ".jpeg", an option only; sniffing never gives it
  ImageGif = 3,
  ImageBmp = 4,
  ImagePng = 5,
};

// ".jpg", ".jpeg", ".gif", ".bmp", ".png"; "" for any other code.
QString ImageTypeExtension(int type);

// The type of bytes that begin a file: FF D8 JPEG, "GI" GIF, "BM" BMP, 89 50 PNG, else 0.
int ImageFormatOfBytes(const QByteArray& head);
// The type by the first two bytes: FF D8 JPEG, "GI" GIF, "BM" BMP, 89 50 PNG, else 0. A file
// that cannot be read gives 0 and the reason in error when asked.
int ImageFormatOfFile(const QString& fileName, QString* error = nullptr);
// The same from position 0 of a stream, which is left after the two bytes.
int ImageFormatOfStream(QIODevice& stream);
// True when the file begins with FF D8, "BM", "GI", 89 50 or "II"; false with
// "不是图片文件，无法检查图片格式" for a shorter file, or the reason when it cannot be read.
bool IsImageFile(const QString& fileName, QString& error);
// True when bit 0 of typeSet is set or ext is the extension of a type whose bit is set.
bool HasImageExt(quint32 typeSet, const QString& ext);
// Renames the file to extension ext (a file already there is replaced) and gives otherPath, a
// second name the caller keeps for the same image, the same extension. Nothing happens when the
// extension already is ext (without letter case). False with
// "修正图片后缀名失败，错误代码：" + the system's error number when the rename fails (both names
// then stay as they were).
bool FixImageExtension(QString& path, QString& otherPath, QString& error, const QString& ext);
// FixImageExtension to the extension of the sniffed type; true without change for an unknown
// type.
bool FixImageExtByContent(QString& path, QString& otherPath, QString& error);
// IsImageFile, then FixImageExtByContent, from one read of the file's first bytes.
bool CheckImageAndFixExt(QString& path, QString& otherPath, QString& error);
// The same for a file just written from bytes the caller still holds: head is its first bytes
// (two are enough), so the file is not opened again.
bool CheckImageHeadAndFixExt(const QByteArray& head, QString& path, QString& otherPath, QString& error);

// The factor that brings width and height into [minWidth, maxWidth] and [minHeight,
// maxHeight] together: 1 when the image fits, 0 when no single factor does or a side is not
// positive.
float FitScaleFactor(int width, int height, int minWidth, int maxWidth, int minHeight, int maxHeight);
// True when the ratio intervals [a, b] (width) and [c, d] (height) overlap.
bool ScaleRangeOk(float a, float b, float c, float d);

}  // namespace velmora
