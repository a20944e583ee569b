// The lookups every site adapter runs on parsed marketplace JSON (category-property files,
// feature and SKU data, price answers): a depth-first key search, first-match searches over
// arrays of objects, a field joiner, and the serialisation the adapters store.
#pragma once

#include "foundation/text/json.h"

#include <QString>
#include <QStringList>

namespace velmora {

// The first value found for name anywhere below node (nested objects before a member's own
// name). Returns false when node is not an object; result is none when nothing was found.
bool FindJsonKey(const JsonValue& node, const QString& name, JsonValue& result);

// Array lookups walk the elements from index 0 and give the first that satisfies every
// condition; true when one was found. An element matches (key, value) when its string of member
// key, trimmed, equals value without ASCII letter case (value itself is not trimmed).
bool FindJsonArrayItem(const JsonValue& array, const QString& key, const QString& value, JsonValue& result);
// ... whose integer member "parent_pid" is 0 (topLevel) or is not 0 (not topLevel).
bool FindJsonArrayItemByParent(const JsonValue& array, const QString& key, const QString& value,
                               bool topLevel, JsonValue& result);
bool FindJsonArrayItemBy2(const JsonValue& array, const QString& key1, const QString& value1,
                          const QString& key2, const QString& value2, JsonValue& result);
bool FindJsonArrayItemBy3(const JsonValue& array, const QString& key1, const QString& value1,
                          const QString& key2, const QString& value2, const QString& key3,
                          const QString& value3, JsonValue& result);
// Matches (key1, value1) and matches (key2, value) or (key3, value).
bool FindJsonArrayItemByEither(const JsonValue& array, const QString& key1, const QString& value1,
                               const QString& key2, const QString& key3, const QString& value,
                               JsonValue& result);
// Matches (key, value) without trimming, and the string of field1 or of field2 contains one of
// the entries of strings.
bool FindJsonArrayItemInList(const JsonValue& array, const QString& key, const QString& value,
                             const QString& field1, const QString& field2, const QStringList& strings,
                             JsonValue& result);
// The non-empty strings of member field of every element matching (key, value), joined by
// separator.
void JoinJsonArrayField(const JsonValue& array, const QString& key, const QString& value,
                        const QString& field, const QString& separator, QString& result);
// True when text contains (without ASCII letter case) one of the non-empty entries.
bool InStringArray(const QString& text, const QStringList& strings);
// The string value of an object's first member when that member is a string; else "".
QString FirstJsonStringMember(const JsonValue& node);
// target's member name := source's member of that name as it is (a missing one as an empty
// text), so the copy holds every member asked for, in the order asked.
void CopyJsonMember(JsonValue& target, const JsonValue& source, const QString& name);
// Compact JSON text with escaped backslashes and the escaped characters ( ) [ ] / + ? . * made
// bare again.
QString JsonToText(const JsonValue& value);
// Appends a JSON string of text, without its quotes, exactly as JsonToText writes it inside a
// value: for the callers that write a long array element by element instead of building a tree.
void AppendJsonToTextString(QString& out, QStringView text);

}  // namespace velmora
