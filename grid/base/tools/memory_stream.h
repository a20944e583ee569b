// The memory stream of the grid's clipboard import and export: a byte buffer whose capacity
// grows in whole steps of twice the half-step, so that appending many small pieces copies the
// buffer rarely.
#pragma once

#include <QByteArray>

namespace velmora::grid {

class TMemoryStreamX {
 public:
  static constexpr qint64 kDefaultHalfStep = 4096;

  TMemoryStreamX() = default;
  void SetHalfStep(qint64 halfStep) { halfStep_ = halfStep; }

  qint64 Size() const { return size_; }
  qint64 Position() const { return position_; }
  void SetPosition(qint64 position) { position_ = position; }
  qint64 Capacity() const { return buffer_.size(); }
  void SetSize(qint64 size);
  // Writes at the position, growing the buffer; answers the count written.
  qint64 Write(const char* data, qint64 count);
  qint64 Read(char* data, qint64 count);
  QByteArray Bytes() const { return buffer_.left(size_); }

 private:
  // Capacities are rounded up to whole steps; 0 frees the buffer. Throws GridLibraryError
  // "Out of memory while expanding memory stream" when the buffer cannot grow (the old one
  // stays valid).
  void Realloc(qint64 capacity);

  QByteArray buffer_;
  qint64 size_ = 0;
  qint64 position_ = 0;
  qint64 halfStep_ = kDefaultHalfStep;
};

}  // namespace velmora::grid
