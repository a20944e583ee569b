// Inflating a body with zlib; a truncated stream is an error, trailing bytes after the end of
// the compressed stream are ignored.
#include "runtime/http/gzip_body.h"

#include <zlib.h>

#include <algorithm>

namespace velmora {

void GrowWithin(QByteArray& body, qsizetype needed, qsizetype limit) {
  if (needed <= body.capacity()) return;
  // Grows to double the current capacity, with 4096 as the floor, capped at limit unless needed is
  // larger: capacity 0 and needed 10 give 8192, or limit when that is smaller.
  const qsizetype doubled = std::max<qsizetype>(body.capacity(), 4096) * 2;
  body.reserve(std::max(needed, std::min(doubled, limit)));
}

bool LooksGzipped(const QByteArray& body) {
  return body.size() >= 3 && quint8(body[1]) == 0x8B && quint8(body[2]) == 0x08;
}

bool InflateBody(const QByteArray& body, QByteArray& inflated, QString& errorText,
                 qsizetype limit) {
  inflated.clear();
  errorText.clear();
  z_stream stream{};
  // 47 is 32 plus a 15-bit window; the 32 makes zlib detect a zlib or gzip header by itself.
  if (inflateInit2(&stream, 47) != Z_OK) {
    errorText = QString::fromLatin1(stream.msg ? stream.msg : zError(Z_MEM_ERROR));
    return false;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
  stream.avail_in = uInt(body.size());

  constexpr qsizetype kChunk = 64 * 1024;
  int result = Z_OK;
  // Only Z_STREAM_END counts as success; the loop ends there, so input after the stream's end is
  // never read.
  while (result == Z_OK) {
    // The ceiling plus one byte: with limit 100 and 100 bytes already out, room is 1, and writing
    // that byte makes the size 101, which trips the ceiling check below.
    const qsizetype room = std::min(kChunk, limit + 1 - inflated.size());
    const qsizetype used = inflated.size();
    GrowWithin(inflated, used + room, limit + 1);
    inflated.resize(used + room);
    stream.next_out = reinterpret_cast<Bytef*>(inflated.data() + used);
    stream.avail_out = uInt(room);
    result = inflate(&stream, Z_NO_FLUSH);
    inflated.resize(used + room - qsizetype(stream.avail_out));
    // Input used up before the end of the stream: the body was cut short.
    if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) result = Z_BUF_ERROR;
    if (inflated.size() > limit) {
      errorText = QStringLiteral("解压后的内容超过%1MB，已放弃！").arg(double(limit) / (1 << 20));
      result = Z_BUF_ERROR;
    }
  }
  // Keeps the ceiling message when one was set.
  if (result != Z_STREAM_END && errorText.isEmpty())
    errorText = QString::fromLatin1(stream.msg ? stream.msg : zError(result));
  inflateEnd(&stream);
  // On any failure the caller gets no partial output.
  if (result != Z_STREAM_END) {
    inflated.clear();
    return false;
  }
  return true;
}

}  // namespace velmora
