// A column's filter condition: the text the user typed, the expression it parsed into, where
// its values come from (a list dataset, keys or pick lists) and the check state of the value
// list it drops down. A text that does not parse changes nothing, so the filter that gets
// applied is always the one the cell shows.
#pragma once

#include "grid/data/grid/filter_text_builders.h"
#include "grid/data/grid/st_filter_expression.h"

#include "data/data_link.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace velmora {
class DataSet;
class DataSource;
class Field;
}  // namespace velmora

namespace velmora::grid {

class TColumnX;
class TCustomDBGridX;
class IMemTableDataFieldValueListX;
class TSTColumnFilterX;

// What a row of a filter value list does when chosen.
enum TFilterListItemKindX : quint8 {
  fliSortAscX,
  fliSortDescX,
  fliLineX,
  fliClearX,
  fliAllX,
  fliEmptyX,
  fliNotEmptyX,
  fliCustomX,
  fliApplyX,
  fliValueX,
};

struct TFilterListItemX {
  QString text;
  TFilterListItemKindX kind = fliValueX;
};
using TFilterListItemsX = std::vector<TFilterListItemX>;

// The data kind a field's type gives a filter expression.
TSTFilterDataKindX FilterDataKindOfField(const Field* field);
// The expression in the filter cell's notation: ">=10", "In ('a','b')", "~'ab%' OR =Null".
QString FilterExpressionDisplayText(const TSTFilterExpressionX& expression);
// An operand as the text a value box edits: values joined by ",", each quoted only where a bare
// one would read back differently. A filter that translates keys shows each key's list value.
QString FormatFilterValueList(TSTFilterOperatorX op, const Variant& operand,
                              const TSTColumnFilterX* filter = nullptr);

// Every column's filter as a term, in collection order (visible or not). useOrigin writes a
// field's Origin where the filter names no DataField; skip leaves one column out.
std::vector<TGridFilterTermX> GridFilterTerms(TCustomDBGridX& grid, bool useOrigin, const TColumnX* skip = nullptr);

class TSTColumnFilterX {
 public:
  explicit TSTColumnFilterX(TColumnX* column);
  virtual ~TSTColumnFilterX();
  TSTColumnFilterX(const TSTColumnFilterX&) = delete;
  TSTColumnFilterX& operator=(const TSTColumnFilterX&) = delete;

  TColumnX* Column() const { return column_; }
  // The settings that say where the values come from; the condition itself stays.
  virtual void Assign(const TSTColumnFilterX& source);

  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  QString DataField;
  QString KeyField;
  QString ListField;
  // None once the source was freed.
  DataSource* ListSource() const { return listLink_.GetDataSource(); }
  // A new list source drops the kept value list, and so does its dataset opening or closing.
  void SetListSource(DataSource* value);

  const TSTFilterExpressionX& Expression() const { return expression_; }
  // The kind its values are read as: text for lookup and pick-list columns, else the field's.
  TSTFilterDataKindX ExpressionDataKind() const;
  // The text as last entered; the filter cell shows it.
  const QString& ExpressionText() const { return expressionText_; }
  // Parses text and keeps it. A parse error is raised and the previous expression and text stay.
  virtual void SetExpressionText(const QString& text);
  // The expression written back in the cell's notation (values only with a list source).
  virtual QString GetExpressionText() const;
  virtual bool CanFilter() const { return true; }
  // The name written into conditions: lookup key fields, the column's field, or DataField (else
  // a lookup field's key fields).
  virtual QString GetFilterFieldName() const;
  virtual Variant GetFirstOperandValue() const;
  virtual Variant GetSecondOperandValue() const { return expression_.SecondOperand; }

  // The key field, list dataset and list field that translate shown values and keys: the
  // filter's own, else a lookup field's, else the column's lookup.
  QString FilterKeyField() const;
  DataSet* FilterListDataSet() const;
  QString FilterListField() const;
  bool TranslatesKeys() const;
  // The list value a key stands for.
  QString ShownOfKey(const Variant& key) const;
  // The column's dataset field when it is a lookup field.
  const Field* LookupField() const;

  // The value list's width (0 reads as 100) and rows (not positive reads as 17).
  int DropDownWidth = 0;
  int DropDownRows = 15;
  int ListWidth() const { return DropDownWidth > 0 ? DropDownWidth : 100; }
  int ListRows() const { return DropDownRows > 0 ? DropDownRows : 17; }

  // ---- the value list's check state (one flag per list row)
  std::vector<bool> Checked;
  int RangeAnchor = -1;
  int RangeEnd = -1;
  bool ItemActionRunning = false;
  bool KeepOtherChecks = false;
  // The row whose check the user last set in this opening, by click, key or drag (-1 none).
  int LastCheckedRow = -1;
  // Checks the value rows the expression names (IN lists, "=" and "= OR =").
  void CheckItemsFromExpression(const TFilterListItemsX& items);
  // The expression the checked value rows give: ='a', in ('a','b'), with OR =Null for a
  // checked blank of a number, date or boolean column; set through SetExpressionText.
  QString ExpressionFromCheckedItems(const TFilterListItemsX& items) const;
  // A value row chosen by click or key: the others cleared unless KeepOtherChecks, its check
  // toggled. Answers the expression text the checks now give.
  QString ChooseValueRow(const TFilterListItemsX& items, int row);
  // A mouse range from the anchor to row: every value row in it takes the opposite of the
  // anchor row's check. Answers the new expression text.
  QString ApplyRange(const TFilterListItemsX& items, int row);

  // The distinct values list kept with the column (made on first use by the fillers).
  IMemTableDataFieldValueListX* ValueList() const { return valueList_.get(); }
  void SetValueList(std::unique_ptr<IMemTableDataFieldValueListX> list);
  void DropValueList();

 private:
  void MapPickListValues(TSTFilterExpressionX& expression) const;
  Variant TranslateToKey(const Variant& shown) const;

  // Follows the list source: the source lets go of it when freed. The values kept while the
  // list was closed are not the list's, nor are those kept from a list that closed or went.
  class ListSourceLink : public DataLink {
   public:
    explicit ListSourceLink(TSTColumnFilterX* owner) : owner_(owner) {}

   protected:
    void ActiveChanged() override { owner_->DropValueList(); }

   private:
    TSTColumnFilterX* owner_;
  };

  TColumnX* column_;
  bool visible_ = true;
  ListSourceLink listLink_{this};
  TSTFilterExpressionX expression_;
  QString expressionText_;
  std::unique_ptr<IMemTableDataFieldValueListX> valueList_;
};

}  // namespace velmora::grid
