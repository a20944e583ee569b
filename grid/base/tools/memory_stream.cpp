// Byte stream with stepped growth for the grid's clipboard data.
#include "grid/base/tools/memory_stream.h"

#include "grid/base/tools/value_helpers.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace velmora::grid {

void TMemoryStreamX::Realloc(qint64 capacity) {
  const qint64 step = 2 * halfStep_;
  // Checked before rounding up: near the type's limit the rounding itself would overflow.
  if (capacity > std::numeric_limits<qsizetype>::max() / 2) {
    throw GridLibraryError(QStringLiteral("Out of memory while expanding memory stream"));
  }
  if (capacity > 0 && capacity != size_) capacity = (capacity + step - 1) / step * step;
  if (capacity == buffer_.size()) return;
  try {
    QByteArray grown(qsizetype(capacity), '\0');
    std::memcpy(grown.data(), buffer_.constData(), size_t(std::min(size_, capacity)));
    buffer_.swap(grown);
  } catch (const std::bad_alloc&) {
    throw GridLibraryError(QStringLiteral("Out of memory while expanding memory stream"));
  }
}

void TMemoryStreamX::SetSize(qint64 size) {
  const qint64 old = position_;
  if (size > buffer_.size() || size == 0) Realloc(size);
  size_ = size;
  position_ = std::min(old, size);
}

qint64 TMemoryStreamX::Write(const char* data, qint64 count) {
  if (position_ < 0 || count <= 0) return 0;
  // An end past what the type holds is no buffer that could ever be allocated.
  if (count > std::numeric_limits<qint64>::max() - position_) {
    throw GridLibraryError(QStringLiteral("Out of memory while expanding memory stream"));
  }
  const qint64 end = position_ + count;
  if (end > size_) {
    if (end > buffer_.size()) Realloc(end);
    size_ = end;
  }
  std::memcpy(buffer_.data() + position_, data, size_t(count));
  position_ = end;
  return count;
}

qint64 TMemoryStreamX::Read(char* data, qint64 count) {
  if (position_ < 0 || count <= 0 || position_ >= size_) return 0;
  const qint64 n = std::min(count, size_ - position_);
  std::memcpy(data, buffer_.constData() + position_, size_t(n));
  position_ += n;
  return n;
}

}  // namespace velmora::grid
