// One record's values as one run of bytes: numbers inline, text kept as UTF-8 and made into a
// QString only when a cell is read. A query's rows share a few large blocks instead of costing an
// allocation each, and opening never converts text nobody looks at.
#pragma once

#include "data/variant.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <utility>
#include <vector>

namespace velmora {

class PackedRow {
 public:
  PackedRow() = default;
  PackedRow(PackedRow&& other) noexcept : block_(std::move(other.block_)), bytes_(std::exchange(other.bytes_, nullptr)) {}
  PackedRow& operator=(PackedRow&& other) noexcept {
    block_ = std::move(other.block_);
    bytes_ = std::exchange(other.bytes_, nullptr);
    return *this;
  }
  PackedRow(const PackedRow&) = delete;
  PackedRow& operator=(const PackedRow&) = delete;
  // False for a row that holds nothing (the record keeps its values elsewhere).
  explicit operator bool() const { return bytes_ != nullptr; }

  int ColumnCount() const;
  // The value as it was added; Null past the last column.
  Variant Value(int column) const;
  std::vector<Variant> Values() const;

 private:
  friend class PackedRowWriter;
  // The block the row lies in, shared with the rows written after it into the same block; it
  // goes with the last of them.
  std::shared_ptr<char[]> block_;
  const char* bytes_ = nullptr;
};

// Builds rows one after another, reusing its buffer. Rows are carved out of blocks that grow up
// to kMaxBlock: a 100,000-row open makes a few hundred allocations instead of one per row. The
// largest block stays under the size whose release makes the allocator hand memory back to the
// system, so a dataset opened again and again reuses its pages instead of faulting in new ones.
// Pages recycled so are also cheaper than large pages: a fresh 2 MiB page is zeroed whole at
// its first touch, which made a start slower than the small faults it saved.
class PackedRowWriter {
 public:
  void AddNull();
  void AddInt(qint64 value);
  void AddDouble(double value);
  void AddText(QByteArrayView utf8);
  void AddBytes(QByteArrayView bytes);
  // Any scalar value; an array raises DataSetError (records never hold one).
  void Add(const Variant& value);
  // The values added since the last Finish, as one row.
  PackedRow Finish();

 private:
  static constexpr size_t kFirstBlock = 1024, kMaxBlock = 32 * 1024;
  QByteArray buffer_;
  int count_ = 0;
  // The row's store texts so far: column and where in buffer_ the value starts.
  std::vector<std::pair<int, qsizetype>> texts_;
  std::shared_ptr<char[]> block_;
  size_t blockSize_ = 0, blockUsed_ = 0;
};

}  // namespace velmora
