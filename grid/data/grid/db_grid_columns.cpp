// The data grid's column collection: change notifications, navigation and the stored order.
#include "grid/data/grid/db_grid_columns.h"

#include "grid/data/grid/custom_db_grid.h"

#include <QStringList>

namespace velmora::grid {

TDBGridColumnsX::TDBGridColumnsX(TCustomDBGridX* grid, ItemFactory factory)
    : TBaseColumnsX(grid, factory ? std::move(factory)
                                  : [](TGridAxisBarsX* c) { return std::make_unique<TDBGridColumnX>(c); }),
      dbGrid_(grid) {}

void TDBGridColumnsX::Update(TAxisBarX* item) {
  TCustomDBGridX* grid = dbGrid_;
  if (!grid || grid->Loading() || grid->IsDestroyingGrid()) return;
  if (item) {
    auto* column = static_cast<TColumnX*>(item);
    const int raw = grid->IndicatorOffset() + column->Index();
    if (raw < grid->ColCount()) grid->InvalidateCol(raw);
    if (!grid->AutoFitColWidths() || grid->Designing()) {
      const int width = column->Visible() ? column->GetDisplayWidth() : 0;
      if (raw < grid->ColCount()) grid->ShowColumnWidth(raw, width);
    } else {
      grid->LayoutChanged();
    }
  } else {
    grid->RebuildSortMarkedColumns();
    grid->LayoutChanged();
  }
  // The current column must be a visible one.
  const int current = grid->GetSelectedIndex();
  if (Count() > 0 && (current >= Count() || (current >= 0 && !GetColumn(current)->Visible()))) {
    for (int i = 0; i < Count(); ++i) {
      if (GetColumn(i)->Visible()) {
        grid->SetSelectedIndex(i);
        break;
      }
    }
  }
  if (grid->UpdateCount() == 0) grid->InvalidateEditor();
}

void TDBGridColumnsX::Notify(TAxisBarX* item, TCollectionNotificationX action) {
  if (action == cnExtractingX || action == cnDeletingX) {
    auto* column = static_cast<TColumnX*>(item);
    if (current_ == column) current_ = nullptr;
    if (lastVisible_ == column) lastVisible_ = nullptr;
    if (FirstVisibleAfterFrozen == column) FirstVisibleAfterFrozen = nullptr;
    if (dbGrid_) {
      dbGrid_->SortMarkedColumns().Remove(column);
      dbGrid_->VisibleColumnsList().Remove(column);
    }
  }
  TBaseColumnsX::Notify(item, action);
}

void TDBGridColumnsX::ClearFieldBindings() { TBaseColumnsX::ClearFieldBindings(); }

TColumnX* TDBGridColumnsX::NextEditableColumn(TColumnX* column, bool forward) const {
  const int last = Count() - (dbGrid_ ? dbGrid_->ContraColCount() : 0) - 1;
  const int step = forward ? 1 : -1;
  for (int i = column->Index() + step; i >= 0 && i <= last; i += step) {
    if (GetColumn(i)->CanEditCells()) return GetColumn(i);
  }
  return column;
}

TColumnX* TDBGridColumnsX::FirstEditableColumn() const {
  for (int i = 0; i < Count(); ++i) {
    if (GetColumn(i)->Visible() && GetColumn(i)->CanEditCells()) return GetColumn(i);
  }
  return nullptr;
}

TColumnX* TDBGridColumnsX::LastEditableColumn() const {
  const int last = Count() - (dbGrid_ ? dbGrid_->ContraColCount() : 0) - 1;
  for (int i = last; i >= 0; --i) {
    if (GetColumn(i)->Visible() && GetColumn(i)->CanEditCells()) return GetColumn(i);
  }
  return nullptr;
}

QString TDBGridColumnsX::ColumnsIndex() const {
  QStringList names;
  for (int i = 0; i < Count(); ++i) names << QLatin1Char('"') + GetColumn(i)->FieldName() + QLatin1Char('"');
  return names.join(QLatin1Char(','));
}

void TDBGridColumnsX::SetColumnsIndex(const QString& text) {
  BeginUpdate();
  struct End {
    TDBGridColumnsX* c;
    ~End() { c->EndUpdate(); }
  } end{this};
  int placed = 0;
  for (QString name : text.split(QLatin1Char(','))) {
    name = name.trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
      name = name.mid(1, name.size() - 2);
    }
    for (int i = 0; i < Count(); ++i) {
      if (GetColumn(i)->FieldName() == name) {
        Move(i, placed);
        ++placed;
        break;
      }
    }
  }
}

}  // namespace velmora::grid
