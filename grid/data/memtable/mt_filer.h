// The filer the in-memory table is streamed with: tagged values on a QDataStream, named
// properties closed by an empty name, and components (class name, component name, properties,
// children closed by an empty class name). Anything malformed reads as "Invalid property value".
#pragma once

#include "data/variant.h"

#include <QString>

class QDataStream;

namespace velmora::grid {

enum class FilerTag : quint8 { Empty, Bool, Int, Double, Currency, Date, String, Binary, List, EndOfList };

// Null is written as an empty value; an Unassigned value cannot be written.
void WriteFilerValue(const Variant& value, QDataStream& out);
// A length and the bytes, the form binary types are kept in.
void WriteFilerBinary(const QByteArray& bytes, QDataStream& out);
FilerTag ReadFilerTag(QDataStream& in);
// The value after its tag; an empty value reads as Null.
Variant ReadFilerValue(FilerTag tag, QDataStream& in);
Variant ReadFilerValue(QDataStream& in);
// Raises unless the next tag is the one expected.
void ExpectFilerTag(FilerTag expected, QDataStream& in);

// Names of properties and components; an empty name closes a property or child list.
void WriteFilerName(const QString& name, QDataStream& out);
QString ReadFilerName(QDataStream& in);

// Typed readings of a property value, raising for a value of another shape.
bool FilerBool(const Variant& value);
int FilerInt(const Variant& value);
double FilerDouble(const Variant& value);
QString FilerText(const Variant& value);

[[noreturn]] void InvalidPropertyValue();

}  // namespace velmora::grid
