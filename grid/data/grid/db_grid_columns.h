// The data grid's column collection: its change notification re-lays the grid out or sizes one
// raw column, columns that go leave the sorted list, the navigation between columns that can
// take input, and the stored column order ("ColumnsIndex").
#pragma once

#include "grid/data/grid/column.h"

namespace velmora::grid {

class TCustomDBGridX;

class TDBGridColumnsX : public TBaseColumnsX {
 public:
  explicit TDBGridColumnsX(TCustomDBGridX* grid, ItemFactory factory = nullptr);

  TCustomDBGridX* DBGrid() const { return dbGrid_; }
  TColumnX* GetColumn(int index) const { return static_cast<TColumnX*>(At(index)); }
  TColumnX* AddColumn() { return static_cast<TColumnX*>(Add()); }
  // The column that was current at the last column move.
  TColumnX* CurrentColumn() const { return current_; }
  void SetCurrentColumn(TColumnX* column) { current_ = column; }
  TColumnX* FirstVisibleAfterFrozen = nullptr;
  TColumnX* GetLastVisibleColumn() const { return lastVisible_; }
  void SetLastVisibleColumn(TColumnX* column) { lastVisible_ = column; }

  TColumnX* NextEditableColumn(TColumnX* column, bool forward) const;
  TColumnX* FirstEditableColumn() const;
  TColumnX* LastEditableColumn() const;

  // The field names of all columns, each quoted, comma-separated.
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
};

}  // namespace velmora::grid
