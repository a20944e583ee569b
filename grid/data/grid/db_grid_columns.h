// The data grid's column collection: its change notification re-lays the grid out or sizes one
// raw column, columns that go leave the sorted list, the navigation between columns that can
// take input, and the stored column order ("ColumnsIndex").
#pragma once

#include "grid/data/grid/column.h"

#include <exception>

namespace velmora::grid {

class TCustomDBGridX;
struct TInterceptedClassKeyX;

class TDBGridColumnsX : public TBaseColumnsX {
 public:
  explicit TDBGridColumnsX(TCustomDBGridX* grid, ItemFactory factory = nullptr);
  // The collection's key in the property interceptor registry.
  static const TInterceptedClassKeyX StaticClassKey;

  TCustomDBGridX* DBGrid() const { return dbGrid_; }
  TColumnX* GetColumn(int index) const { return static_cast<TColumnX*>(At(index)); }
  // A new column at the end. Its cells in the group footers take their values at once; a
  // refusal of those values (an average of texts) is raised here, the column added all the same.
  TColumnX* AddColumn();
  // The column that was current at the last column move.
  TColumnX* CurrentColumn() const { return current_; }
  void SetCurrentColumn(TColumnX* column) { current_ = column; }
  TColumnX* FirstVisibleAfterFrozen = nullptr;
  TColumnX* GetLastVisibleColumn() const { return lastVisible_; }
  void SetLastVisibleColumn(TColumnX* column) { lastVisible_ = column; }

  // Tab's walk. With the row panel's left-to-right navigation it goes along the panel's lines.
  TColumnX* NextEditableColumn(TColumnX* column, bool forward) const;
  TColumnX* FirstEditableColumn() const;
  TColumnX* LastEditableColumn() const;

  // ---- moves between the cells of the row panel (the columns' laid-out InRow geometry)
  // The nearest visible column to the right (forward) or left among those starting on column's
  // panel line; with wrap and none there, the first cell of the lines below (forward) or the
  // last of the lines above. The column itself when nothing qualifies.
  TColumnX* InRowNeighbour(TColumnX* column, bool forward, bool editableOnly, bool wrap) const;
  // The visible column on the nearest line below (above) whose extent overlaps the remembered
  // current column's (or column's), left-most on ties; the column itself when none.
  TColumnX* ColumnBelow(TColumnX* column, bool down) const;
  // ColumnBelow repeated upwards (downwards) until it stops moving.
  TColumnX* TopColumn(TColumnX* column) const;
  TColumnX* BottomColumn(TColumnX* column) const;

  // The field names of all columns, each quoted (a quote in it doubled), comma-separated.
  QString ColumnsIndex() const;
  // Puts the named columns in the listed order. A name's position is the number of names
  // placed before it, so names without a column change nothing.
  void SetColumnsIndex(const QString& text);

  void ClearFieldBindings() override;

 protected:
  void Update(TAxisBarX* item) override;
  void Notify(TAxisBarX* item, TCollectionNotificationX action) override;

 private:
  TCustomDBGridX* dbGrid_;
  TColumnX* current_ = nullptr;
  TColumnX* lastVisible_ = nullptr;
  // The group footers' refusal during the last change of the set of columns, for the operation
  // that made the change to raise once its update brackets are closed.
  std::exception_ptr footerRefusal_;
};

}  // namespace velmora::grid
