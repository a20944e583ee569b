// Variant, field and string-list helpers of the grid library.
#include "grid/base/tools/value_helpers.h"

#include "data/field.h"
#include "data/format_float.h"
#include "foundation/text/format.h"

#include <QDateTime>

#include <cmath>

namespace velmora::grid {
namespace {

// Fills the %1 of a Latin-1 text with the index, e.g. ("List index out of bounds (%1)", 5) gives
// "List index out of bounds (5)".
QString Arg(const char* text, int index) { return QString::fromLatin1(text).arg(index); }

// Only the element counts are compared; the elements' own types are left to the element-by-element
// comparison.
bool SameShapeArrays(const Variant& a, const Variant& b) {
  return a.Elements().size() == b.Elements().size();
}

}  // namespace

EListError::EListError(int index)
    : GridLibraryError(Arg("List index out of bounds (%1)", index)) {}

bool VarEqualsX(const Variant& a, const Variant& b) {
  try {
    if (a.IsArray() != b.IsArray()) return false;
    if (a.IsArray()) {
      // Lengths are checked before the loop, so b can be indexed with a's indices.
      if (!SameShapeArrays(a, b) || a.Elements().empty()) return false;
      for (size_t i = 0; i < a.Elements().size(); ++i) {
        // The recursion gives nested arrays the same rules, and each level has its own try.
        if (!VarEqualsX(a.Elements()[i], b.Elements()[i])) return false;
      }
      return true;
    }
    // Unassigned is told apart before ==, so Unassigned against any other non-array value answers
    // false whatever == would say.
    if (a.IsUnassigned() != b.IsUnassigned()) return false;
    return a == b;
  } catch (...) {
    return false;
  }
}

// Arrays of equal length compare element by element, and the first element that is not equal
// decides; arrays of different lengths fall through to the Null checks and Variant::Compare.
int VarCompareX(const Variant& a, const Variant& b) {
  if (a.IsArray() != b.IsArray()) return vrNotEqual;
  if (a.IsArray() && SameShapeArrays(a, b)) {
    if (a.Elements().empty()) return vrNotEqual;
    for (size_t i = 0; i < a.Elements().size(); ++i) {
      const int r = VarCompareX(a.Elements()[i], b.Elements()[i]);
      if (r != vrEqual) return r;
    }
    return vrEqual;
  }
  // Null is handled before Variant::Compare, so Compare never sees a Null.
  if (a.IsNull() && b.IsNull()) return vrEqual;
  if (a.IsNull()) return vrLessThan;
  if (b.IsNull()) return vrGreaterThan;
  return Variant::Compare(a, b);
}

// Recursive and without brackets: [1, [2, 3]] joins "1" with "2, 3" into "1, 2, 3".
QString VarToCommaTextX(const Variant& value) {
  if (!value.IsArray()) return value.ToString();
  QStringList parts;
  for (const Variant& element : value.Elements()) parts << VarToCommaTextX(element);
  return parts.join(QStringLiteral(", "));
}

namespace {

// The profile's short date, long time and date-time forms.
const QString kShortDate = QStringLiteral("yyyy-mm-dd");
const QString kLongTime = QStringLiteral("hh:nn:ss");
const QString kDateTime = QStringLiteral("yyyy-mm-dd hh:nn:ss");

// An explicit format wins over the field's display format; the empty result when neither is set
// tells the caller to use its own default text.
QString FormatNumber(double value, const Field& field, const QString& format) {
  if (!format.isEmpty()) return FormatFloat(format, value);
  if (!field.DisplayFormat().isEmpty()) return FormatFloat(field.DisplayFormat(), value);
  return QString();
}

}  // namespace

// Each type group first tries to convert the value, and a value that does not convert falls back
// to its plain ToString text instead of throwing.
QString FormatFieldValueTextX(const Variant& value, const Field& field, const QString& format) {
  if (value.IsEmpty()) return QString();
  switch (field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: {
      const auto i = value.TryToInt64();
      if (!i) return value.ToString();
      const QString text = FormatNumber(double(*i), field, format);
      // With no format an integer shows as bare digits, e.g. 1234 as "1234".
      return text.isEmpty() ? QString::number(*i) : text;
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
      const auto d = value.TryToDouble();
      if (!d) return value.ToString();
      const bool bcd = field.DataType() == ftBCD || field.DataType() == ftFMTBcd;
      // A float field never goes through Currency; the other three also try the exact amount c,
      // which is preferred over the double d below.
      const auto c = field.DataType() == ftFloat ? std::nullopt : value.TryToCurrency();
      // A BCD amount's own display format rounds the amount itself: through a double 2.675
      // would show 2.67.
      if (bcd && c && format.isEmpty() && !field.DisplayFormat().isEmpty()) return FormatCurr(field.DisplayFormat(), *c);
      // With an explicit format, even a BCD amount is formatted through the double.
      const QString text = FormatNumber(*d, field, format);
      if (!text.isEmpty()) return text;
      // The currency format of the profile shows two decimals; the general one the shortest.
      // Two decimals from the amount itself: a double has no cent left at 10^14.
      if (field.IsCurrency()) return c ? c->ToFixedText(2) : FormatFloat(QStringLiteral("0.00"), *d);
      // A non-currency amount with no format at all shows as the Currency's own text when it
      // converts to one, else as the double's Variant text.
      return c ? c->ToText() : Variant(*d).ToString();
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
      const auto days = value.TryToDateTime();
      if (!days) return value.ToString();
      QString pattern = format;
      if (pattern.isEmpty()) {
        // With no format, ftDate takes the short date, ftTime the long time and ftDateTime both.
        pattern = field.DataType() == ftDate ? kShortDate : field.DataType() == ftTime ? kLongTime : kDateTime;
      }
      const QDateTime moment = day_number::ToDateTime(*days);
      // Date and time show the date alone when the time would read 00:00:00: at midnight, and
      // with milliseconds alone.
      const QTime time = moment.time();
      // Only the default pattern is shortened; an explicit format is kept even at midnight.
      if (format.isEmpty() && field.DataType() == ftDateTime && time.hour() == 0 && time.minute() == 0 &&
          time.second() == 0)
        pattern = kShortDate;
      return FormatDateTimePattern(pattern, moment);
    }
    default: return value.ToString();
  }
}

// Inserts default Variants before startIndex, and startIndex equal to the size appends: size 3,
// start 3, amount 2 gives size 5 with the new elements at 3 and 4.
void ArrayInsertRange(std::vector<Variant>& extents, int startIndex, int amount) {
  if (amount < 0) throw GridLibraryError(QStringLiteral("ArrayInsertRange: (Amount < 0)"));
  if (startIndex > int(extents.size()) || startIndex < 0) {
    throw GridLibraryError(QStringLiteral("ArrayInsertRange: StartIndex > Length(Extents)"));
  }
  extents.insert(extents.begin() + startIndex, size_t(amount), Variant());
}

// The range must lie wholly inside: for size 5, start 3 with amount 2 removes elements 3 and 4,
// while amount 3 throws because 3 + 3 > 5.
void ArrayDeleteRange(std::vector<Variant>& extents, int startIndex, int amount) {
  if (amount < 0) throw GridLibraryError(QStringLiteral("ArrayDeleteRange: (Amount < 0)"));
  if (startIndex < 0 || startIndex + amount > int(extents.size())) {
    throw GridLibraryError(QStringLiteral("ArrayDeleteRange: StartIndex + Amount > Length(Extents)"));
  }
  extents.erase(extents.begin() + startIndex, extents.begin() + startIndex + amount);
}

// Each name is trimmed before the lookup, so "A; B" finds A and B; a null list only checks that
// every name exists.
void GetFieldsListX(std::vector<Field*>* list, const DataSet& dataSet, const QString& errorComponent,
                    const QString& fieldNames) {
  QStringList names = fieldNames.split(u';');
  // The list ends at its last separator; an empty name anywhere else is a name not found.
  if (names.last().isEmpty()) names.removeLast();
  for (const QString& raw : names) {
    const QString name = raw.trimmed();
    Field* field = dataSet.FindField(name);
    if (!field) {
      const QString text = QStringLiteral("Field '%1' not found").arg(name);
      // With errorComponent "Lookup" the text reads "Lookup: Field 'Qty' not found".
      throw DataSetError(errorComponent.isEmpty() ? text : errorComponent + QStringLiteral(": ") + text);
    }
    if (list) list->push_back(field);
  }
}

std::vector<Field*> GetFieldsArrayX(const DataSet& dataSet, const QString& errorComponent,
                                    const QString& fieldNames) {
  std::vector<Field*> fields;
  GetFieldsListX(&fields, dataSet, errorComponent, fieldNames);
  return fields;
}

Variant GetFieldsArrayValueX(const std::vector<Field*>& fields) {
  // A single field gives its bare value, not a one-element array.
  if (fields.size() == 1) return fields.front()->Value();
  std::vector<Variant> values;
  for (const Field* f : fields) values.push_back(f->Value());
  return Variant(std::move(values));
}

void SetDataSetFieldsValueX(DataSet& dataSet, const QString& fieldNames, const Variant& value) {
  // A Null value clears each named field one by one instead of going through SetFieldValues.
  if (value.IsNull()) {
    for (Field* f : dataSet.GetFieldList(fieldNames)) f->Clear();
    return;
  }
  dataSet.SetFieldValues(fieldNames, value);
}

// An empty list answers true.
bool AllFieldsCanModifyX(const std::vector<Field*>& fields) {
  for (const Field* f : fields) {
    if (!f->CanModify()) return false;
  }
  return true;
}

// Date, time and auto-increment types answer false.
bool IsNumericFieldTypeX(FieldType type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: return true;
    default: return false;
  }
}

int DataSetCompareBookmarksX(const DataSet& dataSet, const Bookmark& a, const Bookmark& b) {
  return dataSet.CompareBookmarks(a, b);
}

bool DataSetBookmarkValidX(const DataSet& dataSet, const Bookmark& bookmark) {
  return dataSet.BookmarkValid(bookmark);
}

// The first match's index is returned, or -1. Without itoPartialX an item must equal text in
// length too; with it, text need only be a prefix, so "Ab" finds "Abc". An empty text then matches
// the first item, while a full match finds only empty items.
int IndexOfTextInStringsX(const QStringList& strings, const QString& text, int options) {
  const Qt::CaseSensitivity cs = (options & itoIgnoreCaseX) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  const bool partial = options & itoPartialX;
  for (int i = 0; i < strings.size(); ++i) {
    const QString& item = strings.at(i);
    if (item.size() < text.size()) continue;
    if (!partial && item.size() != text.size()) continue;
    if (QStringView(item).left(text.size()).compare(text, cs) == 0) return i;
  }
  return -1;
}

// Reads only up to the first NUL. A quoted item keeps everything up to its closing quote,
// separators and control characters included; an unquoted item stops at ";" or any character below
// a blank.
void SplitCellsTextX(QStringList& strings, const QString& text) {
  strings.clear();
  const qsizetype n = text.indexOf(QChar(0)) >= 0 ? text.indexOf(QChar(0)) : text.size();
  auto code = [&](qsizetype i) { return text.at(i).unicode(); };
  qsizetype i = 0;
  while (i < n && code(i) >= 1 && code(i) <= 32) ++i;
  while (i < n) {
    QString item;
    if (text.at(i) == u'"') {
      ++i;
      while (i < n) {
        if (text.at(i) == u'"') {
          // A doubled quote inside quotes stands for one quote: "a""b" reads as a"b.
          if (i + 1 < n && text.at(i + 1) == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        // A quote never closed takes the rest of the text.
        item += text.at(i++);
      }
    } else {
      const qsizetype from = i;
      while (i < n && text.at(i) != u';' && code(i) >= 32) ++i;
      item = text.mid(from, i - from);
    }
    strings << item;
    while (i < n && code(i) >= 1 && code(i) <= 31) ++i;
    // A final ";" adds no empty item: "a;" gives just "a".
    if (i < n && text.at(i) == u';') {
      ++i;
      while (i < n && code(i) >= 1 && code(i) <= 31) ++i;
    }
  }
}

}  // namespace velmora::grid
