// PackedRow: a column count, then per value a tag byte and its payload. Integers and money go as
// zigzag varints (an ID or a price takes two to four bytes), text and bytes as a varint length
// and the bytes. Reading a column walks the values before it, which for a grid's few columns is
// cheaper than an offset table would be in memory.
#include "data/packed_row.h"

#include "data/data_types.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

// kText is UTF-8 as the store gave it; kText16 a QString added as a value, kept in UTF-16 so that
// whatever it holds comes back unchanged.
// kSameText names an earlier column of the row whose store text it repeats (a query that shows a
// column twice, once cast), so the bytes are kept once.
enum Tag : quint8 { kNull, kUnassigned, kFalse, kTrue, kInt, kDouble, kCurrency, kDateTime, kText, kText16, kBytes, kSameText };

// Seven bits a byte, low first; at most ten bytes.
size_t EncodeVarint(char* out, quint64 v) {
  size_t n = 0;
  for (; v >= 0x80; v >>= 7) out[n++] = char(v | 0x80);
  out[n++] = char(v);
  return n;
}

void PutVarint(QByteArray& out, quint64 v) {
  char bytes[10];
  out.append(bytes, qsizetype(EncodeVarint(bytes, v)));
}

quint64 GetVarint(const char*& p) {
  quint64 v = 0;
  for (int shift = 0;; shift += 7) {
    const quint8 b = quint8(*p++);
    v |= quint64(b & 0x7f) << shift;
    if (b < 0x80) return v;
  }
}

quint64 ZigZag(qint64 v) { return (quint64(v) << 1) ^ quint64(v >> 63); }
qint64 UnZigZag(quint64 v) { return qint64(v >> 1) ^ -qint64(v & 1); }

double GetDouble(const char*& p) {
  double d;
  std::memcpy(&d, p, sizeof d);
  p += sizeof d;
  return d;
}

// Steps over one value.
void Skip(const char*& p) {
  switch (quint8(*p++)) {
    case kInt:
    case kCurrency:
    case kSameText: GetVarint(p); break;
    case kDouble:
    case kDateTime: p += sizeof(double); break;
    case kText:
    case kBytes: {
      const quint64 n = GetVarint(p);
      p += n;
      break;
    }
    case kText16: {
      const quint64 n = GetVarint(p);
      p += n * sizeof(char16_t);
      break;
    }
    default: break;
  }
}

Variant Read(const char* p) {
  switch (quint8(*p++)) {
    case kUnassigned: return Variant();
    case kFalse: return Variant(false);
    case kTrue: return Variant(true);
    case kInt: return Variant(UnZigZag(GetVarint(p)));
    case kDouble: return Variant(GetDouble(p));
    case kCurrency: return Variant(Currency::FromRaw(UnZigZag(GetVarint(p))));
    case kDateTime: return Variant::FromDateTime(GetDouble(p));
    case kText: {
      const qsizetype n = qsizetype(GetVarint(p));
      return Variant(QString::fromUtf8(p, n));
    }
    case kText16: {
      const qsizetype n = qsizetype(GetVarint(p));
      QString text(n, Qt::Uninitialized);
      std::memcpy(text.data(), p, size_t(n) * sizeof(char16_t));
      return Variant(text);
    }
    case kBytes: {
      const qsizetype n = qsizetype(GetVarint(p));
      return Variant(QByteArray(p, n));
    }
    default: return Variant::Null();
  }
}

}  // namespace

int PackedRow::ColumnCount() const {
  if (!bytes_) return 0;
  const char* p = bytes_;
  return int(GetVarint(p));
}

Variant PackedRow::Value(int column) const {
  if (!bytes_ || column < 0) return Variant::Null();
  const char* p = bytes_;
  if (quint64(column) >= GetVarint(p)) return Variant::Null();
  const char* first = p;
  for (int c = 0; c < column; ++c) Skip(p);
  if (quint8(*p) == kSameText) {
    // The column it repeats comes before it and holds the text itself.
    ++p;
    const quint64 same = GetVarint(p);
    p = first;
    for (quint64 c = 0; c < same; ++c) Skip(p);
  }
  return Read(p);
}

std::vector<Variant> PackedRow::Values() const {
  std::vector<Variant> values;
  if (!bytes_) return values;
  const char* p = bytes_;
  const size_t n = size_t(GetVarint(p));
  values.reserve(n);
  for (size_t c = 0; c < n; ++c) {
    if (quint8(*p) == kSameText) {
      const char* q = p + 1;
      values.push_back(values[size_t(GetVarint(q))]);
    } else {
      values.push_back(Read(p));
    }
    Skip(p);
  }
  return values;
}

void PackedRowWriter::AddNull() {
  buffer_.append(char(kNull));
  ++count_;
}

void PackedRowWriter::AddInt(qint64 value) {
  buffer_.append(char(kInt));
  PutVarint(buffer_, ZigZag(value));
  ++count_;
}

void PackedRowWriter::AddDouble(double value) {
  buffer_.append(char(kDouble));
  buffer_.append(reinterpret_cast<const char*>(&value), sizeof value);
  ++count_;
}

void PackedRowWriter::AddText(QByteArrayView utf8) {
  // A text long enough to be worth it that an earlier column of the row holds already.
  if (utf8.size() > 2) {
    for (const auto& [column, at] : texts_) {
      const char* p = buffer_.constData() + at + 1;
      const quint64 n = GetVarint(p);
      if (n == quint64(utf8.size()) && std::memcmp(p, utf8.data(), size_t(n)) == 0) {
        buffer_.append(char(kSameText));
        PutVarint(buffer_, quint64(column));
        ++count_;
        return;
      }
    }
    texts_.push_back({count_, buffer_.size()});
  }
  buffer_.append(char(kText));
  PutVarint(buffer_, quint64(utf8.size()));
  buffer_.append(utf8);
  ++count_;
}

void PackedRowWriter::AddBytes(QByteArrayView bytes) {
  buffer_.append(char(kBytes));
  PutVarint(buffer_, quint64(bytes.size()));
  buffer_.append(bytes);
  ++count_;
}

void PackedRowWriter::Add(const Variant& value) {
  switch (value.type()) {
    case Variant::Type::Unassigned:
      buffer_.append(char(kUnassigned));
      ++count_;
      return;
    case Variant::Type::Null: AddNull(); return;
    case Variant::Type::Bool:
      buffer_.append(char(value.AsBool() ? kTrue : kFalse));
      ++count_;
      return;
    case Variant::Type::Int: AddInt(value.AsInt()); return;
    case Variant::Type::Double: AddDouble(value.AsDouble()); return;
    case Variant::Type::Currency:
      buffer_.append(char(kCurrency));
      PutVarint(buffer_, ZigZag(value.AsCurrency().Raw()));
      ++count_;
      return;
    case Variant::Type::DateTime: {
      const double days = value.AsDateTime();
      buffer_.append(char(kDateTime));
      buffer_.append(reinterpret_cast<const char*>(&days), sizeof days);
      ++count_;
      return;
    }
    case Variant::Type::String: {
      const QString& text = value.AsStringRef();
      buffer_.append(char(kText16));
      PutVarint(buffer_, quint64(text.size()));
      buffer_.append(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
      ++count_;
      return;
    }
    case Variant::Type::Bytes: AddBytes(value.AsBytes()); return;
    case Variant::Type::Array: break;
  }
  throw DataSetError(QStringLiteral("An array cannot be stored in a record"));
}

PackedRow PackedRowWriter::Finish() {
  char header[10];
  const size_t headerSize = EncodeVarint(header, quint64(count_));
  const size_t size = headerSize + size_t(buffer_.size());
  if (!block_ || blockSize_ - blockUsed_ < size) {
    blockSize_ = std::max(size, std::min(kMaxBlock, blockSize_ == 0 ? kFirstBlock : blockSize_ * 2));
    block_ = std::make_shared_for_overwrite<char[]>(blockSize_);
    blockUsed_ = 0;
  }
  char* at = block_.get() + blockUsed_;
  blockUsed_ += size;
  std::memcpy(at, header, headerSize);
  std::memcpy(at + headerSize, buffer_.constData(), size_t(buffer_.size()));
  PackedRow row;
  row.block_ = block_;
  row.bytes_ = at;
  buffer_.resize(0);  // keeps the capacity for the next row
  texts_.clear();
  count_ = 0;
  return row;
}

}  // namespace velmora
