// Group footers: rows at the end of every group (and the grand totals) that show per column an
// aggregate of the group's records. A footer has one column item per grid column; an item
// accumulates record by record, is finalised once and turns its value into text.
#pragma once

#include "data/variant.h"
#include "grid/data/grouping/group_column.h"

#include <Qt>

#include <QString>

#include <memory>
#include <vector>

namespace velmora::grid {

class TGridDataGroupsX;
class TGridDataGroupFooterX;
class TGroupDataTreeNodeX;

enum TGroupFooterValueTypeX : int {
  gfvNonX = 0,
  gfvSumX = 1,
  gfvAvgX = 2,
  gfvCountX = 3,
  gfvMaxX = 4,
  gfvMinX = 5,
  gfvStaticTextX = 6,
  gfvCustomX = 7,
};

class TGridDataGroupFooterColumnItemX {
 public:
  TGridDataGroupFooterColumnItemX(TGridDataGroupFooterX& footer, IGroupColumnX* column);
  virtual ~TGridDataGroupFooterColumnItemX() = default;

  TGridDataGroupFooterX& Footer() const { return footer_; }
  IGroupColumnX* Column() const { return column_; }
  const QString& FieldName() const { return fieldName_; }
  // Binds the item to a column and remembers its field name.
  void Bind(IGroupColumnX* column);

  Qt::Alignment Alignment() const { return alignment_; }
  void SetAlignment(Qt::Alignment alignment);
  const QString& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const QString& format);
  TGroupFooterValueTypeX ValueType() const { return valueType_; }
  void SetValueType(TGroupFooterValueTypeX type);
  bool ShowFunctionName() const;
  void SetShowFunctionName(bool value);
  bool ShowFunctionNameStored() const { return showFunctionNameStored_; }
  void SetShowFunctionNameStored(bool stored);
  bool RunTimeCustomizable() const;
  void SetRunTimeCustomizable(bool value);
  bool RunTimeCustomizableStored() const { return runTimeCustomizableStored_; }
  void SetRunTimeCustomizableStored(bool stored);

  // Adds the record being read to a; node is the child on the record's path.
  void AggregateValue(Variant& a, TGroupDataTreeNodeX* node);
  void FinalizeValue(Variant& a);
  void GetDisplayText(const Variant& value, QString& text);

  // The built-in rules, for a tree that adds up groups instead of records: b (a group's
  // accumulated value) is merged into a as if b's records had been added one by one.
  static void Accumulate(TGroupFooterValueTypeX type, Variant& a, const Variant& v);
  static void Merge(TGroupFooterValueTypeX type, Variant& a, const Variant& b);

 protected:
  void Changed();
  void ValuesChanged();

 private:
  // The column's handler, then the grid's while not processed; none while the grid loads.
  template <typename Fire>
  bool FireEvent(const Fire& fire);

  TGridDataGroupFooterX& footer_;
  IGroupColumnX* column_ = nullptr;
  QString fieldName_;
  Qt::Alignment alignment_ = Qt::AlignRight;
  QString displayFormat_;
  TGroupFooterValueTypeX valueType_ = gfvNonX;
  bool showFunctionName_ = false;
  bool showFunctionNameStored_ = false;
  bool runTimeCustomizable_ = false;
  bool runTimeCustomizableStored_ = false;
};

class TGridDataGroupFooterX {
 public:
  explicit TGridDataGroupFooterX(TGridDataGroupsX& settings);
  virtual ~TGridDataGroupFooterX() = default;

  TGridDataGroupsX& Settings() const { return settings_; }
  int Index() const;
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool ShowFunctionName() const;
  void SetShowFunctionName(bool value);
  bool ShowFunctionNameStored() const { return showFunctionNameStored_; }
  void SetShowFunctionNameStored(bool stored);
  bool RunTimeCustomizable() const;
  void SetRunTimeCustomizable(bool value);
  bool RunTimeCustomizableStored() const { return runTimeCustomizableStored_; }
  void SetRunTimeCustomizableStored(bool stored);

  int ColumnItemsCount() const { return int(items_.size()); }
  TGridDataGroupFooterColumnItemX* ColumnItem(int index) const { return items_.at(size_t(index)).get(); }
  int IndexOfColumn(const IGroupColumnX* column) const;
  // One item per column, in the columns' order; answers whether anything changed.
  bool SyncColumnItems(const std::vector<IGroupColumnX*>& columns);

  // Set by the grid (the footer row's height).
  int RowHeight = 0;

  void Changed();
  void ValuesChanged();

 protected:
  // The item of one column; a grid's footer makes items with a look of their own.
  virtual std::unique_ptr<TGridDataGroupFooterColumnItemX> CreateColumnItem(IGroupColumnX* column);

 private:
  TGridDataGroupsX& settings_;
  std::vector<std::unique_ptr<TGridDataGroupFooterColumnItemX>> items_;
  bool visible_ = false;
  bool showFunctionName_ = false;
  bool showFunctionNameStored_ = false;
  bool runTimeCustomizable_ = false;
  bool runTimeCustomizableStored_ = false;
};

// Defaults for every footer.
class TGridDataGroupFootersDefValuesX {
 public:
  explicit TGridDataGroupFootersDefValuesX(TGridDataGroupsX& settings) : settings_(settings) {}
  bool ShowFunctionName() const { return showFunctionName_; }
  void SetShowFunctionName(bool value);
  bool RunTimeCustomizable() const { return runTimeCustomizable_; }
  void SetRunTimeCustomizable(bool value) { runTimeCustomizable_ = value; }
  void Assign(const TGridDataGroupFootersDefValuesX& other);

 private:
  TGridDataGroupsX& settings_;
  bool showFunctionName_ = false;
  bool runTimeCustomizable_ = false;
};

}  // namespace velmora::grid
