// The in-memory table's filer: one tag byte and the payload per value, binary values as a
// length and the bytes, lists closed by their own tag. Reads check the stream after every step,
// so a cut or corrupted stream raises instead of giving half a value.
#include "grid/data/memtable/mt_filer.h"

#include "data/data_types.h"

#include <QDataStream>

#include <algorithm>
#include <limits>

namespace velmora::grid {

namespace {

// Any status other than Ok raises, such as reading past the end or corrupt data.
void CheckStream(QDataStream& in) {
  if (in.status() != QDataStream::Ok) InvalidPropertyValue();
}

// Example: a length of 2,500,000 reads in parts of 1,048,576, 1,048,576 and 402,848 bytes. A short
// read on any part raises, so the buffer grows by at most one step beyond the data that actually
// arrived.
QByteArray ReadBinary(QDataStream& in) {
  quint32 length = 0;
  in >> length;
  CheckStream(in);
  // Read in steps so that a corrupted length cannot make us reserve gigabytes up front.
  constexpr quint32 kStep = 1 << 20;
  QByteArray bytes;
  for (quint32 done = 0; done < length;) {
    const quint32 part = std::min(kStep, length - done);
    bytes.resize(qsizetype(done) + qsizetype(part));
    if (in.readRawData(bytes.data() + done, int(part)) != int(part)) InvalidPropertyValue();
    done += part;
  }
  return bytes;
}

}  // namespace

void InvalidPropertyValue() { throw DataSetError(QStringLiteral("Invalid property value")); }

void WriteFilerBinary(const QByteArray& bytes, QDataStream& out) {
  // The size goes out as quint32 and the bytes as raw data, without QDataStream's own framing,
  // which is the layout ReadBinary expects.
  out << quint8(FilerTag::Binary) << quint32(bytes.size());
  out.writeRawData(bytes.constData(), int(bytes.size()));
}

// Every value starts with its tag byte. Null writes only the tag and no payload. An array writes
// each element as a full tagged value, recursively, and then the closing tag, so arrays can nest.
void WriteFilerValue(const Variant& v, QDataStream& out) {
  switch (v.type()) {
    case Variant::Type::Unassigned:
      throw DataSetError(QStringLiteral("\"TMemoryRecordX.WriteData\" - Invalid variant type - varEmpty"));
    case Variant::Type::Null: out << quint8(FilerTag::Empty); return;
    case Variant::Type::Bool: out << quint8(FilerTag::Bool) << v.AsBool(); return;
    case Variant::Type::Int: out << quint8(FilerTag::Int) << v.AsInt(); return;
    case Variant::Type::Double: out << quint8(FilerTag::Double) << v.AsDouble(); return;
    case Variant::Type::Currency: out << quint8(FilerTag::Currency) << v.AsCurrency().Raw(); return;
    case Variant::Type::DateTime: out << quint8(FilerTag::Date) << v.AsDateTime(); return;
    case Variant::Type::String: out << quint8(FilerTag::String) << v.AsStringRef(); return;
    case Variant::Type::Bytes: WriteFilerBinary(v.AsBytes(), out); return;
    case Variant::Type::Array:
      out << quint8(FilerTag::List);
      for (const Variant& e : v.Elements()) WriteFilerValue(e, out);
      out << quint8(FilerTag::EndOfList);
      return;
  }
}

// Bytes above EndOfList are refused, so the cast always gives one of the enumerators.
FilerTag ReadFilerTag(QDataStream& in) {
  quint8 tag = 0;
  in >> tag;
  CheckStream(in);
  if (tag > quint8(FilerTag::EndOfList)) InvalidPropertyValue();
  return FilerTag(tag);
}

void ExpectFilerTag(FilerTag expected, QDataStream& in) {
  if (ReadFilerTag(in) != expected) InvalidPropertyValue();
}

// Cases that break fall through to the final CheckStream, so a truncated payload raises. Binary
// and List return early because ReadBinary and the nested reads check the stream themselves.
Variant ReadFilerValue(FilerTag tag, QDataStream& in) {
  Variant result;
  switch (tag) {
    case FilerTag::Empty: return Variant::Null();
    case FilerTag::Bool: {
      bool b = false;
      in >> b;
      result = Variant(b);
      break;
    }
    case FilerTag::Int: {
      qint64 i = 0;
      in >> i;
      result = Variant(i);
      break;
    }
    case FilerTag::Double: {
      double d = 0;
      in >> d;
      result = Variant(d);
      break;
    }
    case FilerTag::Currency: {
      qint64 units = 0;
      in >> units;
      result = Variant(Currency::FromRaw(units));
      break;
    }
    case FilerTag::Date: {
      double d = 0;
      in >> d;
      result = Variant::FromDateTime(d);
      break;
    }
    case FilerTag::String: {
      QString s;
      in >> s;
      result = Variant(s);
      break;
    }
    case FilerTag::Binary: return Variant(ReadBinary(in));
    case FilerTag::List: {
      std::vector<Variant> elements;
      // Reads tagged elements until EndOfList; an EndOfList right after the List tag gives an
      // empty array. Inner lists consume their own closing tag.
      for (FilerTag next = ReadFilerTag(in); next != FilerTag::EndOfList; next = ReadFilerTag(in))
        elements.push_back(ReadFilerValue(next, in));
      return Variant(std::move(elements));
    }
    // A closing tag where a value is expected is malformed.
    case FilerTag::EndOfList: InvalidPropertyValue();
  }
  CheckStream(in);
  return result;
}

Variant ReadFilerValue(QDataStream& in) { return ReadFilerValue(ReadFilerTag(in), in); }

// The name is written with no tag; ReadFilerName reads it back as a plain QString.
void WriteFilerName(const QString& name, QDataStream& out) { out << name; }

QString ReadFilerName(QDataStream& in) {
  QString name;
  in >> name;
  CheckStream(in);
  return name;
}

bool FilerBool(const Variant& value) {
  if (value.type() != Variant::Type::Bool) InvalidPropertyValue();
  return value.AsBool();
}

// Accepts only Int values that fit in int; for example 3000000000 raises instead of being
// truncated.
int FilerInt(const Variant& value) {
  if (value.type() != Variant::Type::Int || value.AsInt() < std::numeric_limits<int>::min() ||
      value.AsInt() > std::numeric_limits<int>::max())
    InvalidPropertyValue();
  return int(value.AsInt());
}

double FilerDouble(const Variant& value) {
  // Int values are widened to double; other shapes raise.
  if (value.type() == Variant::Type::Int) return double(value.AsInt());
  if (value.type() != Variant::Type::Double) InvalidPropertyValue();
  return value.AsDouble();
}

QString FilerText(const Variant& value) {
  if (value.type() != Variant::Type::String) InvalidPropertyValue();
  return value.AsStringRef();
}

}  // namespace velmora::grid
