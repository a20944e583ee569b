// Value, field and list helpers the grids, lookups, filters and footers share: Variant
// comparison and text, field values formatted in the program's one format profile, field
// lists by name, text search in string lists and the special row's cell-text splitter.
#pragma once

#include "data/dataset.h"
#include "data/variant.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace velmora { class Field; }

namespace velmora::grid {

// The plain errors of the helpers, with their fixed English texts.
class GridLibraryError : public std::runtime_error {
 public:
  explicit GridLibraryError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

// A list index outside the list: "List index out of bounds (%d)".
class EListError : public GridLibraryError {
 public:
  explicit EListError(int index);
};

// Exactly one Unassigned, or exactly one array, is unequal; arrays of the same length compare
// element by element (two empty ones are unequal); comparison failures answer false.
bool VarEqualsX(const Variant& a, const Variant& b);
// 0 equal, 1 a less, 2 a greater, 3 not comparable; Null is below every value.
int VarCompareX(const Variant& a, const Variant& b);
// Arrays (and arrays inside them) joined by ", ".
QString VarToCommaTextX(const Variant& value);
// Empty for Null and Unassigned; numbers through FormatFloat with the format, else the field's
// display format, else the default text; dates and times in the format profile.
QString FormatFieldValueTextX(const Variant& value, const Field& field, const QString& format);

void ArrayInsertRange(std::vector<Variant>& extents, int startIndex, int amount);
void ArrayDeleteRange(std::vector<Variant>& extents, int startIndex, int amount);

// ";"-separated names; "Field 'x' not found" (a DataSetError) for the first unknown one, the
// fields found before it kept. errorComponent is put in front of the text when given.
void GetFieldsListX(std::vector<Field*>* list, const DataSet& dataSet, const QString& errorComponent,
                    const QString& fieldNames);
std::vector<Field*> GetFieldsArrayX(const DataSet& dataSet, const QString& errorComponent,
                                    const QString& fieldNames);
// One field: its value; several: an array of their values.
Variant GetFieldsArrayValueX(const std::vector<Field*>& fields);
void SetDataSetFieldsValueX(DataSet& dataSet, const QString& fieldNames, const Variant& value);
bool AllFieldsCanModifyX(const std::vector<Field*>& fields);
bool IsNumericFieldTypeX(FieldType type);
int DataSetCompareBookmarksX(const DataSet& dataSet, const Bookmark& a, const Bookmark& b);
bool DataSetBookmarkValidX(const DataSet& dataSet, const Bookmark& bookmark);

enum IndexOfTextOptionX : int { itoIgnoreCaseX = 1, itoPartialX = 2 };
int IndexOfTextInStringsX(const QStringList& strings, const QString& text, int options);
inline bool WideCharInSetX(QChar ch, const bool (&set)[256]) {
  return ch.unicode() <= 255 && set[ch.unicode()];
}
// Items separated by ";", a quoted item read with doubled quotes; only the blanks at the very
// start are skipped, and a NUL ends the text.
void SplitCellsTextX(QStringList& strings, const QString& text);

}  // namespace velmora::grid
