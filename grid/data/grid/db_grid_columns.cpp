// The data grid's column collection: change notifications, navigation and the stored order.
#include "grid/data/grid/db_grid_columns.h"

#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_grouping.h"

#include "grid/base/tools/graphics.h"

#include <QPointer>
#include <QStringList>

#include <utility>

namespace velmora::grid {

TDBGridColumnsX::TDBGridColumnsX(TCustomDBGridX* grid, ItemFactory factory)
    : TBaseColumnsX(grid, factory ? std::move(factory)
                                  : [](TGridAxisBarsX* c) { return std::make_unique<TDBGridColumnX>(c); }),
      dbGrid_(grid) {}

void TDBGridColumnsX::Update(TAxisBarX* item) {
  TCustomDBGridX* grid = dbGrid_;
  if (!grid || grid->Loading() || grid->IsDestroyingGrid()) return;
  const QPointer<TCustomDBGridX> alive(grid);
  if (item) {
    auto* column = static_cast<TColumnX*>(item);
    const int raw = grid->IndicatorOffset() + column->Index();
    // A column at the right edge (a contra column) stands past ColCount.
    if (raw < grid->GetFullColCount()) grid->InvalidateCol(raw);
    if (grid->RowPanelPart().Active()) {
      // Every column is a cell of the one panel column: the panel is laid out again.
      grid->LayoutChanged();
    } else if (!grid->AutoFitColWidths() || grid->Designing()) {
      const int width = column->Visible() ? column->GetDisplayWidth() : 0;
      if (raw < grid->GetFullColCount()) grid->ShowColumnWidth(raw, width);
      // The view pulled back by the width runs the top-left handler, which may free the grid.
      if (!alive) return;
      // The bands of multi-level titles hold captions and widths: the tree is built anew.
      // Rows fitted to their records measure the column's width, font and wrapping again.
      if ((grid->TitleParams().MultiTitle() && !grid->RowPanelPart().Active()) || grid->RowsFitTheirRecords())
        grid->LayoutChanged();
    } else {
      // A width set on a fitted column is a new weight: the next fitting keeps it in proportion,
      // and the next column gives or takes the difference so the total stays. A column outside
      // the fitting just keeps its width; the weights stay as they are.
      const int cellWidth = raw < grid->GetFullColCount() ? grid->GetColWidths(raw) : -1;
      if (cellWidth != -1 && column->Visible() && column->GetAutoFitColWidth()) {
        TColumnsXList& shown = grid->VisibleColumnsList();
        const bool first = shown.Count() > 0 && shown.GetColumn(0) == column;
        const int fromCell = cellWidth - (first ? grid->GroupIndent() : 0);
        const int oldWeight = column->PropWidth();
        const int newWeight = fromCell < 1 ? column->GetWidth() : MulDivX(oldWeight, column->GetWidth(), fromCell);
        column->SetPropWidth(newWeight);
        // The next shown column gives or takes it: a hidden one keeps its share for when it shows.
        for (int i = column->Index() + 1; i < Count(); ++i) {
          TColumnX* next = GetColumn(i);
          if (!next->Visible()) continue;
          next->SetPropWidth(std::max(0, next->PropWidth() + oldWeight - newWeight));
          break;
        }
      }
      // The cell shows the width at once: while the layout waits, a later change of the column
      // finds its weight already matched to that width and moves nothing again.
      if (cellWidth != -1 && column->Visible()) grid->ShowColumnWidth(raw, column->GetDisplayWidth());
      if (!alive) return;
      grid->LayoutChanged();
    }
    // The layout's handlers (top-left, column exit and enter) may have freed the grid.
    if (!alive) return;
  } else {
    grid->RebuildSortMarkedColumns();
    grid->Selection().ColumnsChanged();
    // The group footers' cells follow the columns set, added or removed. This runs as the
    // grid's update brackets close, in destructors: a refusal is kept, not thrown from there,
    // and the layout goes on.
    try {
      grid->DataGrouping().SyncFooterColumns();
    } catch (...) {
      footerRefusal_ = std::current_exception();
    }
    // A fitted column shown again shows its width at once, as a width set does: while the layout
    // waits, a change of it is judged against that width, not against the hidden cell.
    if (grid->AutoFitColWidths() && !grid->Designing() && !grid->RowPanelPart().Active()) {
      TColumnsXList& shown = grid->VisibleColumnsList();
      for (int i = 0; i < Count(); ++i) {
        TColumnX* column = GetColumn(i);
        const int raw = grid->IndicatorOffset() + i;
        if (column->Visible() && shown.IndexOf(column) < 0 && raw < grid->GetFullColCount())
          grid->ShowColumnWidth(raw, column->GetDisplayWidth());
      }
    }
    grid->LayoutChanged();
    // A column exit or enter handler of that layout may have freed the grid, and these columns.
    if (!alive) return;
  }
  // The current column must be a visible one.
  const int current = grid->GetSelectedIndex();
  if (Count() > 0 && (current >= Count() || (current >= 0 && !GetColumn(current)->Visible()))) {
    for (int i = 0; i < Count(); ++i) {
      if (GetColumn(i)->Visible()) {
        grid->SetSelectedIndex(i);
        if (!alive) return;
        break;
      }
    }
  }
  if (grid->UpdateCount() == 0) grid->InvalidateEditor();
}

TColumnX* TDBGridColumnsX::AddColumn() {
  footerRefusal_ = nullptr;
  auto* column = static_cast<TColumnX*>(Add());
  if (std::exception_ptr refusal = std::exchange(footerRefusal_, nullptr)) std::rethrow_exception(refusal);
  return column;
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

namespace {

bool InRowNavigation(const TCustomDBGridX* grid) {
  return grid && grid->RowPanelPart().Active() && grid->RowPanelPart().TabNavigationType == rpntLeftToRightPriorityX;
}

bool Overlaps(const RowPanelCellX& a, const RowPanelCellX& b) {
  return a.Left < b.RightEdge() && b.Left < a.RightEdge();
}

}  // namespace

TColumnX* TDBGridColumnsX::NextEditableColumn(TColumnX* column, bool forward) const {
  if (InRowNavigation(dbGrid_)) return InRowNeighbour(column, forward, true, true);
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
  if (InRowNavigation(dbGrid_)) {
    // The one on the lowest line, right-most there.
    TColumnX* found = nullptr;
    for (int i = 0; i <= last; ++i) {
      TColumnX* c = GetColumn(i);
      if (!c->Visible() || !c->CanEditCells()) continue;
      if (!found || c->InRow.Top > found->InRow.Top ||
          (c->InRow.Top == found->InRow.Top && c->InRow.Left > found->InRow.Left))
        found = c;
    }
    return found;
  }
  for (int i = last; i >= 0; --i) {
    if (GetColumn(i)->Visible() && GetColumn(i)->CanEditCells()) return GetColumn(i);
  }
  return nullptr;
}

TColumnX* TDBGridColumnsX::InRowNeighbour(TColumnX* column, bool forward, bool editableOnly, bool wrap) const {
  const RowPanelCellX& from = column->InRow;
  const auto usable = [&](TColumnX* c) { return c != column && c->Visible() && (!editableOnly || c->CanEditCells()); };
  TColumnX* found = nullptr;
  for (int i = 0; i < Count(); ++i) {
    TColumnX* c = GetColumn(i);
    // A cell's line is the one it starts on, so a walk along the lines never comes back.
    if (!usable(c) || c->InRow.LinePos != from.LinePos) continue;
    const int left = c->InRow.Left;
    if (forward ? left <= from.Left : left >= from.Left) continue;
    if (!found || (forward ? left < found->InRow.Left : left > found->InRow.Left)) found = c;
  }
  if (found || !wrap) return found ? found : column;
  for (int i = 0; i < Count(); ++i) {
    TColumnX* c = GetColumn(i);
    if (!usable(c)) continue;
    const RowPanelCellX& cell = c->InRow;
    if (forward ? cell.Top <= from.Top : cell.Top >= from.Top) continue;
    if (!found) {
      found = c;
      continue;
    }
    const RowPanelCellX& best = found->InRow;
    if (forward ? cell.Top <= best.Top && cell.Left <= best.Left : cell.Top >= best.Top && cell.Left >= best.Left)
      found = c;
  }
  return found ? found : column;
}

TColumnX* TDBGridColumnsX::ColumnBelow(TColumnX* column, bool down) const {
  const RowPanelCellX& from = column->InRow;
  const RowPanelCellX& extent = current_ && current_->Visible() ? current_->InRow : from;
  TColumnX* found = nullptr;
  for (int i = 0; i < Count(); ++i) {
    TColumnX* c = GetColumn(i);
    if (c == column || !c->Visible() || !Overlaps(c->InRow, extent)) continue;
    const RowPanelCellX& cell = c->InRow;
    // Below: starts on a line past column's last one; above: ends before column's first.
    if (down ? cell.LinePos < from.LinePos + from.LineHeight : cell.LinePos + cell.LineHeight > from.LinePos) continue;
    if (!found) {
      found = c;
      continue;
    }
    const RowPanelCellX& best = found->InRow;
    const int line = down ? cell.LinePos : cell.LinePos + cell.LineHeight;
    const int bestLine = down ? best.LinePos : best.LinePos + best.LineHeight;
    const bool nearer = down ? line < bestLine : line > bestLine;
    if (nearer || (line == bestLine && cell.Left < best.Left)) found = c;
  }
  return found ? found : column;
}

TColumnX* TDBGridColumnsX::TopColumn(TColumnX* column) const {
  for (TColumnX* next = ColumnBelow(column, false); next != column; next = ColumnBelow(column, false)) column = next;
  return column;
}

TColumnX* TDBGridColumnsX::BottomColumn(TColumnX* column) const {
  for (TColumnX* next = ColumnBelow(column, true); next != column; next = ColumnBelow(column, true)) column = next;
  return column;
}

namespace {

// The names of a comma list: a quoted name keeps its commas, and "" inside it is one quote. A
// blank text lists no name: as one empty name it would move a column bound to no field.
QStringList SplitCommaList(const QString& text) {
  QStringList names;
  if (text.trimmed().isEmpty()) return names;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i <= n) {
    while (i < n && text.at(i).isSpace()) ++i;
    QString name;
    if (i < n && text.at(i) == QLatin1Char('"')) {
      for (++i; i < n; ++i) {
        if (text.at(i) != QLatin1Char('"')) {
          name += text.at(i);
        } else if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
          name += QLatin1Char('"');
          ++i;
        } else {
          ++i;
          break;
        }
      }
      // Whatever follows the closing quote up to the comma belongs to no name.
      while (i < n && text.at(i) != QLatin1Char(',')) ++i;
    } else {
      const qsizetype comma = text.indexOf(QLatin1Char(','), i);
      const qsizetype end = comma < 0 ? n : comma;
      name = text.mid(i, end - i).trimmed();
      i = end;
    }
    names << name;
    ++i;  // past the comma, or past the end
  }
  return names;
}

}  // namespace

QString TDBGridColumnsX::ColumnsIndex() const {
  QStringList names;
  for (int i = 0; i < Count(); ++i) {
    QString name = GetColumn(i)->FieldName();
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    names << QLatin1Char('"') + name + QLatin1Char('"');
  }
  return names.join(QLatin1Char(','));
}

void TDBGridColumnsX::SetColumnsIndex(const QString& text) {
  BeginUpdate();
  struct End {
    TDBGridColumnsX* c;
    ~End() { c->EndUpdate(); }
  } end{this};
  int placed = 0;
  for (const QString& name : SplitCommaList(text)) {
    // Columns before `placed` took their names already: a name listed again (two columns of one
    // field, or several bound to none, written as empty names) takes the next one, else reading
    // back an order moves the first one again and swaps them.
    for (int i = placed; i < Count(); ++i) {
      if (GetColumn(i)->FieldName() == name) {
        // Through the column: grid-made columns take their fields along, or the next
        // layout would put them back in field order.
        GetColumn(i)->SetIndex(placed);
        ++placed;
        break;
      }
    }
  }
}

}  // namespace velmora::grid
