// One record's values in one heap block: numbers inline, text kept as UTF-8 and made into a
// QString only when a cell is read. A query's 100,000 rows then cost one allocation each, not one
// per text value, and opening never converts text nobody looks at.
#pragma once

#include "data/variant.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <vector>

namespace velmora {

class PackedRow {
 public:
  PackedRow() = default;
  // False for a row that holds nothing (the record keeps its values elsewhere).
  explicit operator bool() const { return bool(bytes_); }

  int ColumnCount() const;
  // The value as it was added; Null past the last column.
  Variant Value(int column) const;
  std::vector<Variant> Values() const;

 private:
  friend class PackedRowWriter;
  std::unique_ptr<char[]> bytes_;
};

// Builds rows one after another, reusing its buffer.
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
  QByteArray buffer_;
  int count_ = 0;
};

}  // namespace velmora
