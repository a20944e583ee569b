// The selection's kinds and their containers. Every operation that starts a kind clears the
// current one first; the containers' notifications turn an emptied kind back into none.
#include "grid/data/grid/db_grid_selection.h"


#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/grid_part_hooks.h"

#include "grid/base/grid/grid_layout.h"
#include "grid/base/tools/value_helpers.h"

#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace velmora::grid {

namespace {

constexpr TGridCellRectX kNoGridRect{-1, -1, -1, -1};

DataSet* GridDataSet(const TCustomDBGridX* grid) {
  if (!grid) return nullptr;
  DataSource* source = grid->GetDataSource();
  return source ? source->GetDataSet() : nullptr;
}

// Whether the shown rows stand in the records' order, so that the records between a
// rectangle's corners are the rows between its rows: grouped rows and a table's tree do not.
bool RowsInRecordOrder(TCustomDBGridX& grid) {
  if (grid.GroupRowsShown()) return false;
  const DataSet* ds = GridDataSet(&grid);
  if (!ds || !grid.DataLinkX().Active()) return true;
  Bookmark previous;
  for (int r = 0; r < grid.GetRecordRowCount(); ++r) {
    const Bookmark b = grid.RowBookmark(r);
    if (b.IsNull()) continue;
    if (!previous.IsNull() && ds->CompareBookmarks(previous, b) > 0) return false;
    previous = b;
  }
  return true;
}

// Whether a selection's grid outlived the handlers a change ran: the selection handler may close
// the grid's window, freeing the grid, its selection and its selected records. A selection
// without a grid has none to lose.
class GridAliveX {
 public:
  explicit GridAliveX(TCustomDBGridX* grid) : grid_(grid), had_(grid != nullptr) {}
  explicit operator bool() const { return !had_ || grid_; }

 private:
  QPointer<TCustomDBGridX> grid_;
  bool had_;
};

}  // namespace

// ---- the bookmark list's side --------------------------------------------------------------------


void TBookmarkListX::SetCurrentRowSelected(bool value) {
  DataSet* ds = GetDataSet();
  // An empty dataset (or a record being inserted, not yet posted) has no real record to select.
  // The dataset answers, not the record window: a bulk move runs with the controls disabled. A
  // closed one goes on to the list, which refuses it.
  if (value && ds && ds->Active() && (ds->IsEmpty() || ds->State() == dsInsert)) return;
  const QPointer<TCustomDBGridX> grid(grid_);
  TBMListX::SetCurrentRowSelected(value);
  // Read through the token: the change's handler may have freed the grid and this list.
  if (grid) grid->InvalidateRow(grid->Row());
}

void TBookmarkListX::ItemsChanged() {
  TBMListX::ItemsChanged();
  TDBGridXSelection* selection = grid_ ? grid_->SelectionOrNull() : nullptr;
  if (!selection) return;
  const GridAliveX alive(grid_);
  if (Count() > 0 && selection->SelectionType() != gstRecordBookmarks) {
    // The first bookmark replaces another kind; the list itself stays.
    const TDBGridXSelectionType was = selection->type_;
    selection->type_ = gstNon;
    try {
      if (was == gstRectangle) selection->rect_.Clear();
      else if (was == gstColumns) selection->columns_.Clear();
      else if (was == gstAll) selection->RepaintGrid();
    } catch (...) {
      // A handler raising while the other kind goes leaves the records the selection they are,
      // shown as such, not held unseen for a later delete.
      if (alive) {
        selection->type_ = gstRecordBookmarks;
        selection->RepaintGrid();
      }
      throw;
    }
    if (!alive) return;
    selection->SetSelectionType(gstRecordBookmarks);
    if (!alive) return;
  }
  selection->UpdateState();
  selection->SelectionChanged();
}

void TBookmarkListX::Invalidate() {
  if (grid_) grid_->InvalidateGrid();
}

// ---- rectangle -------------------------------------------------------------------------------------

void TDBGridXSelectionRect::CheckActive(const char* message) const {
  TCustomDBGridX* grid = owner_.Grid();
  if (!grid || !GridDataSet(grid) || !grid->DataLinkX().Active())
    throw GridLibraryError(QString::fromLatin1(message));
}

int TDBGridXSelectionRect::LeftCol() const {
  CheckActive("Error in TDBGridXSelectionRect.GetBottomRow");
  return std::min(anchor_.Col, shift_.Col);
}

int TDBGridXSelectionRect::RightCol() const {
  CheckActive("Error in TDBGridXSelectionRect.GetBottomRow");
  return std::max(anchor_.Col, shift_.Col);
}

Bookmark TDBGridXSelectionRect::TopRow() const {
  CheckActive("Error in TDBGridXSelectionRect.GetBottomRow");
  const DataSet* ds = GridDataSet(owner_.Grid());
  return ds->CompareBookmarks(shift_.Row, anchor_.Row) < 0 ? shift_.Row : anchor_.Row;
}

Bookmark TDBGridXSelectionRect::BottomRow() const {
  CheckActive("Error in TDBGridXSelectionRect.GetBottomRow");
  const DataSet* ds = GridDataSet(owner_.Grid());
  return ds->CompareBookmarks(shift_.Row, anchor_.Row) > 0 ? shift_.Row : anchor_.Row;
}

bool TDBGridXSelectionRect::DataCellSelected(int col, const Bookmark& row) const {
  CheckActive("Error in function TDBGridXSelectionRect.CellSelected");
  if (!anchor_.IsSet() || !shift_.IsSet() || row.IsNull()) return false;
  const DataSet* ds = GridDataSet(owner_.Grid());
  return ds->CompareBookmarks(TopRow(), row) <= 0 && ds->CompareBookmarks(row, BottomRow()) <= 0 &&
         LeftCol() <= col && col <= RightCol();
}

TGridCellRectX TDBGridXSelectionRect::SelectionToGridRect() const {
  TCustomDBGridX* grid = owner_.Grid();
  if (!grid || !anchor_.IsSet() || !shift_.IsSet() || !grid->DataLinkX().Active()) return kNoGridRect;
  const DataSet* ds = GridDataSet(grid);
  const Bookmark top = TopRow(), bottom = BottomRow();
  int first = -1, last = -1;
  const int rows = grid->GetRecordRowCount();
  for (int r = 0; r < rows; ++r) {
    const Bookmark b = grid->RowBookmark(r);
    if (ds->CompareBookmarks(top, b) <= 0 && ds->CompareBookmarks(b, bottom) <= 0) {
      if (first < 0) first = r;
      last = r;
    }
  }
  if (first < 0) return kNoGridRect;
  const int offset = grid->IndicatorOffset(), top0 = grid->TitleOffset();
  return MakeGridRectX(LeftCol() + offset, first + top0, RightCol() + offset, last + top0);
}

QRect TDBGridXSelectionRect::PixelRect(const TGridCellRectX& cells) const {
  TCustomDBGridX* grid = owner_.Grid();
  if (!grid || cells.Left < 0) return {};
  TGridCellRectX at = cells;
  // A row panel draws every cell of a record in its one grid column.
  if (grid->RowPanelPart().Active()) at.Left = at.Right = grid->IndicatorOffset();
  return GridRectToScreenRect(grid->CalcDrawInfo(), at, true);
}

void TDBGridXSelectionRect::Select(int col, const Bookmark& row, bool extend) {
  const GridAliveX alive(owner_.Grid());
  if (owner_.SelectionType() != gstRectangle) owner_.Clear();
  if (!alive) return;
  const TGridCellRectX oldCells = SelectionToGridRect();
  const TDBGridXSelectionCell oldAnchor = anchor_, oldShift = shift_;
  if (!anchor_.IsSet() || !extend) anchor_ = {col, row};
  shift_ = {col, row};
  const bool oneCell = anchor_.Col == shift_.Col && anchor_.Row == shift_.Row;
  if (oneCell) {
    if (owner_.SelectionType() == gstRectangle) owner_.SetSelectionType(gstNon);
  } else {
    owner_.SetSelectionType(gstRectangle);
  }
  if (!alive) return;
  TCustomDBGridX* grid = owner_.Grid();
  if (grid) {
    const QRect before = PixelRect(oldCells);
    const QRect after = PixelRect(SelectionToGridRect());
    // A range's rectangle reaches a pixel past its last line, into the next cell, so a strip
    // begins a pixel late: it starts a line earlier, and a cell taken in or let go repaints from
    // its first pixel.
    const int line = grid->GridLineWidth();
    // Between one cell and a rectangle in one record the whole row repaints: the cells the two
    // share change their look too.
    const bool oldSingle = oldAnchor.Col == oldShift.Col, newSingle = anchor_.Col == shift_.Col;
    // A row panel holds all columns in one: a rectangle that takes in or lets go columns repaints
    // every record it held or holds. Rows out of the records' order hold the records of a
    // rectangle scattered between its first and last row: it repaints them all.
    const auto columns = [](const TDBGridXSelectionCell& a, const TDBGridXSelectionCell& b) {
      return std::pair{std::min(a.Col, b.Col), std::max(a.Col, b.Col)};
    };
    if (!RowsInRecordOrder(*grid) ||
        (grid->RowPanelPart().Active() && columns(oldAnchor, oldShift) != columns(anchor_, shift_))) {
      grid->InvalidateArea(before.united(after).adjusted(0, -line, 0, 0));
    } else if (oldAnchor.Row == oldShift.Row && anchor_.Row == shift_.Row && oldShift.Row == shift_.Row &&
        oldSingle != newSingle && !before.isEmpty()) {
      const QRect row(0, before.top(), grid->viewport()->width(), before.height());
      grid->InvalidateArea(row.united(after).adjusted(0, -line, 0, 0));
    } else {
      for (const QRect& strip : TCustomGridX::SelectionStripsX(before, after))
        if (!strip.isEmpty()) grid->InvalidateArea(strip.adjusted(-line, -line, 0, 0));
    }
  }
  if (!(oldAnchor == anchor_) || !(oldShift == shift_)) owner_.SelectionChanged();
}

void TDBGridXSelectionRect::Clear() {
  anchor_ = {};
  shift_ = {};
  owner_.RepaintGrid();
  owner_.SelectionChanged();
}

// ---- columns ---------------------------------------------------------------------------------------

void TDBGridXSelectionCols::Add(TColumnX* column) {
  int at = 0;
  while (at < Count() && GetColumn(at)->Index() < column->Index()) ++at;
  TColumnsXList::Insert(at, column);
  owner_.SelectionChanged();
}

bool TDBGridXSelectionCols::BecomeColumns() {
  const GridAliveX alive(owner_.Grid());
  if (owner_.SelectionType() != gstColumns && owner_.SelectionType() != gstNon) owner_.Clear();
  return bool(alive);
}

bool TDBGridXSelectionCols::Toggle(TColumnX* column, bool select) {
  const GridAliveX alive(owner_.Grid());
  if (select) Add(column);
  else {
    Remove(column);
    owner_.SelectionChanged();
  }
  if (!alive) return false;
  if (TCustomDBGridX* grid = owner_.Grid()) grid->InvalidateCol(column->Index() + grid->IndicatorOffset());
  return true;
}

void TDBGridXSelectionCols::Select(TColumnX* column, bool add) {
  if (!BecomeColumns()) return;
  if (!add) {
    for (int i = 0; i < Count(); ++i)
      if (TCustomDBGridX* grid = owner_.Grid()) grid->InvalidateCol(GetColumn(i)->Index() + grid->IndicatorOffset());
    TColumnsXList::Clear();
  }
  if (!Contains(column) && !Toggle(column, true)) return;
  anchor_ = shift_ = column;
  extension_.clear();
  owner_.SetSelectionType(gstColumns);
}

void TDBGridXSelectionCols::InvertSelect(TColumnX* column) {
  if (!BecomeColumns() || !Toggle(column, !Contains(column))) return;
  anchor_ = shift_ = column;
  extension_.clear();
  owner_.SetSelectionType(Count() > 0 ? gstColumns : gstNon);
}

void TDBGridXSelectionCols::SelectShift(TColumnX* column) {
  if (!BecomeColumns()) return;
  if (!anchor_ || !shift_) {
    Select(column, true);
    return;
  }
  TCustomDBGridX* grid = owner_.Grid();
  auto at = [&](int index) { return grid ? grid->GetColumn(index) : nullptr; };
  const int a = anchor_->Index(), c = column->Index();
  int s = shift_->Index();
  const bool anchorSelected = Contains(anchor_);
  // A toggled column's handler may free the grid: the walk stops there.
  bool alive = true;
  auto undo = [&](int index) {
    TColumnX* col = at(index);
    const auto it = std::find_if(extension_.begin(), extension_.end(), [&](const auto& e) { return e.first == col; });
    if (it == extension_.end()) return;
    const bool former = it->second;
    extension_.erase(it);
    if (Contains(col) != former) alive = Toggle(col, former);
  };
  auto grow = [&](int index) {
    TColumnX* col = at(index);
    if (!col || col == anchor_) return;
    const bool was = Contains(col);
    if (anchorSelected && !was && col->Visible()) alive = Toggle(col, true);
    else if (!anchorSelected && was) alive = Toggle(col, false);
    else return;
    if (alive) extension_.emplace_back(col, was);
  };
  // Crossing the anchor: shrink back to it first.
  if ((s - a) * (c - a) < 0) {
    const int dir = s > a ? -1 : 1;
    for (; s != a && alive; s += dir) undo(s);
    if (!alive) return;
  }
  if (std::abs(c - a) < std::abs(s - a)) {
    const int dir = s > c ? -1 : 1;
    for (; s != c && alive; s += dir) undo(s);
  } else if (s != c || s == a) {
    const int dir = c > s ? 1 : -1;
    for (int i = s + (s == a ? 0 : dir); i != c + dir && alive; i += dir) grow(i);
  }
  if (!alive) return;
  shift_ = column;
  owner_.SetSelectionType(Count() > 0 ? gstColumns : gstNon);
}

void TDBGridXSelectionCols::Clear() {
  const bool had = Count() > 0;
  if (TCustomDBGridX* grid = owner_.Grid())
    for (int i = 0; i < Count(); ++i) grid->InvalidateCol(GetColumn(i)->Index() + grid->IndicatorOffset());
  TColumnsXList::Clear();
  anchor_ = shift_ = nullptr;
  extension_.clear();
  if (owner_.SelectionType() == gstColumns) owner_.SetSelectionType(gstNon);
  else if (had) owner_.SelectionChanged();
}

void TDBGridXSelectionCols::Refresh() {
  TCustomDBGridX* grid = owner_.Grid();
  if (!grid) return;
  auto alive = [grid](const TColumnX* col) {
    for (int j = 0; j < grid->DBColumns().Count(); ++j)
      if (grid->GetColumn(j) == col) return true;
    return false;
  };
  std::vector<TColumnX*> kept;
  for (int i = 0; i < Count(); ++i)
    if (alive(GetColumn(i))) kept.push_back(GetColumn(i));
  std::sort(kept.begin(), kept.end(), [](TColumnX* a, TColumnX* b) { return a->Index() < b->Index(); });
  TColumnsXList::Clear();
  for (TColumnX* col : kept) TColumnsXList::Add(col);
  // An anchor the user left unselected still anchors the next Shift range while its column lives.
  if (anchor_ && !alive(anchor_)) anchor_ = shift_ = nullptr;
  if (shift_ && !alive(shift_)) shift_ = nullptr;
}

void TDBGridXSelectionCols::Forget(const TColumnX* column) {
  Remove(column);
  if (anchor_ == column) anchor_ = nullptr;
  if (shift_ == column) shift_ = nullptr;
  // A range extension without its anchor cannot shrink back: it starts anew.
  if (!anchor_) shift_ = nullptr;
  std::erase_if(extension_, [column](const auto& changed) { return changed.first == column; });
}

TGridCellRectX TDBGridXSelectionCols::SelectionToGridRect() const {
  TCustomDBGridX* grid = owner_.Grid();
  if (!grid || Count() == 0) return kNoGridRect;
  return MakeGridRectX(GetColumn(0)->Index() + grid->IndicatorOffset(), 0,
                       GetColumn(Count() - 1)->Index() + grid->IndicatorOffset(), grid->RowCount() - 1);
}

// ---- the selection -----------------------------------------------------------------------------------

TDBGridXSelection::TDBGridXSelection(TCustomDBGridX* grid) : grid_(grid) {
  if (grid_) {
    rows_ = &grid_->SelectedRows();
  } else {
    ownRows_ = std::make_unique<TBookmarkListX>(nullptr);
    rows_ = ownRows_.get();
  }
}

TDBGridXSelection::~TDBGridXSelection() = default;

void TDBGridXSelection::RepaintGrid() {
  if (grid_) grid_->InvalidateGrid();
}

void TDBGridXSelection::RepaintEditor() {
  if (grid_) grid_->InvalidateEditor();
}

void TDBGridXSelection::SelectionChanged() {
  if (grid_) grid_->SelectionChanged();
}

void TDBGridXSelection::Clear() {
  const TDBGridXSelectionType was = type_;
  // The clearing's handler may free the grid, and this selection with it.
  struct ShowEditorAgain {
    QPointer<TCustomDBGridX> grid;
    ~ShowEditorAgain() {
      if (grid && !grid->IsDestroyingGrid() && (grid->Options() & dgAlwaysShowEditor) && grid->CanEditShow())
        grid->ShowEditor();
    }
  } again{grid_};
  type_ = gstNon;
  switch (was) {
    case gstRecordBookmarks:
      rows_->Clear();
      break;
    case gstRectangle:
      rect_.Clear();
      break;
    case gstColumns:
      columns_.Clear();
      break;
    case gstAll:
      SelectionChanged();
      if (again.grid) RepaintGrid();
      break;
    case gstNon:
      break;
  }
}

void TDBGridXSelection::SelectAll() {
  if (type_ == gstAll) return;
  if (type_ != gstNon) {
    const GridAliveX alive(grid_);
    Clear();
    if (!alive) return;
  }
  type_ = gstAll;
  RepaintGrid();
  SelectionChanged();
}

void TDBGridXSelection::SetSelectionType(TDBGridXSelectionType type) {
  if (type == type_) return;
  type_ = type;
  const GridAliveX alive(grid_);
  SelectionChanged();
  if (alive) RepaintEditor();
}

bool TDBGridXSelection::DataCellSelected(int col, const Bookmark& row) const {
  switch (type_) {
    case gstRecordBookmarks: {
      int index = 0;
      return rows_->Find(row, index);
    }
    case gstRectangle:
      return col >= 0 && rect_.DataCellSelected(col, row);
    case gstColumns:
      return col >= 0 && grid_ && col < grid_->DBColumns().Count() && columns_.Contains(grid_->GetColumn(col));
    case gstAll:
      return true;
    case gstNon:
      break;
  }
  return false;
}

void TDBGridXSelection::UpdateState() {
  if ((type_ == gstRecordBookmarks && rows_->Count() == 0) || (type_ == gstColumns && columns_.Count() == 0)) {
    type_ = gstNon;
    RepaintGrid();
  }
}

TGridCellRectX TDBGridXSelection::SelectionToGridRect() const {
  switch (type_) {
    case gstRecordBookmarks: {
      if (!grid_ || !grid_->DataLinkX().Active()) return kNoGridRect;
      int first = -1, last = -1;
      for (int r = 0; r < grid_->GetRecordRowCount(); ++r) {
        int index = 0;
        if (!rows_->Find(grid_->RowBookmark(r), index)) continue;
        if (first < 0) first = r;
        last = r;
      }
      if (first < 0) return kNoGridRect;
      return MakeGridRectX(0, first + grid_->TitleOffset(), grid_->ColCount() - 1, last + grid_->TitleOffset());
    }
    case gstRectangle:
      return rect_.SelectionToGridRect();
    case gstColumns:
      return columns_.SelectionToGridRect();
    case gstAll:
      return grid_ ? MakeGridRectX(0, 0, grid_->ColCount() - 1, grid_->RowCount() - 1) : kNoGridRect;
    case gstNon:
      break;
  }
  return kNoGridRect;
}

void TDBGridXSelection::LinkActive(bool active) {
  const GridAliveX alive(grid_);
  rows_->SetLinkActive(active);
  if (alive) Clear();
}

void TDBGridXSelection::ColumnDeleting(const TColumnX* column) {
  columns_.Forget(column);
  if (type_ == gstColumns && columns_.Count() == 0) {
    type_ = gstNon;
    // Its handler may free the grid, and this selection with it.
    const GridAliveX alive(grid_);
    SelectionChanged();
    if (!alive) return;
  }
  // The rectangle names columns by index: one past the columns that stay is dropped.
  if (type_ == gstRectangle && grid_) {
    const int remaining = grid_->DBColumns().Count() - 1;
    if (rect_.anchor_.Col >= remaining || rect_.shift_.Col >= remaining) {
      type_ = gstNon;
      rect_.anchor_ = rect_.shift_ = TDBGridXSelectionCell();
      SelectionChanged();
    }
  }
}

void TDBGridXSelection::ColumnsChanged() {
  if (type_ == gstColumns) {
    columns_.Refresh();
    UpdateState();
  }
}

void TDBGridXSelection::Assign(const TDBGridXSelection& source) {
  if (source.type_ != type_) {
    // The clearing's handler may free the grid, and this selection with it.
    const GridAliveX alive(grid_);
    Clear();
    if (!alive) return;
  }
  switch (source.type_) {
    case gstRecordBookmarks:
      rows_->Clear();
      // Only an in-memory table holds its records apart from the cursor, so that a copy still
      // names them once the dataset is read again; a copy without a grid holds what such a table
      // gave it. Other datasets' records are not copied.
      if (!source.grid_ || source.grid_->MemTableMode())
        for (int i = 0; i < source.rows_->Count(); ++i) rows_->AppendBookmark(source.rows_->GetItem(i));
      break;
    case gstColumns:
      columns_.TColumnsXList::Clear();
      for (int i = 0; i < source.columns_.Count(); ++i) columns_.TColumnsXList::Add(source.columns_.GetColumn(i));
      break;
    case gstRectangle:
      rect_.anchor_ = source.rect_.anchor_;
      rect_.shift_ = source.rect_.shift_;
      break;
    case gstAll:
    case gstNon:
      break;
  }
  // A record selection left without records is none, as when its last record goes.
  type_ = source.type_ == gstRecordBookmarks && rows_->Count() == 0 ? gstNon : source.type_;
  // The content changed even where the kind stayed: the grid shows and tells the copy.
  SelectionChanged();
  RepaintEditor();
  RepaintGrid();
}

// ---- clipboard entry points and the confirmation --------------------------------------------------

TDBGridXClipboardOps& GridClipboardOps() {
  static TDBGridXClipboardOps ops = GridPartsClipboardOpsX();
  return ops;
}

namespace {
TGridConfirmX& ConfirmSlot() {
  static TGridConfirmX confirm;
  return confirm;
}
}  // namespace

TGridConfirmX SetGridConfirm(TGridConfirmX confirm) {
  TGridConfirmX old = std::move(ConfirmSlot());
  ConfirmSlot() = std::move(confirm);
  return old;
}

bool GridConfirm(QWidget* owner, const QString& text) {
  if (ConfirmSlot()) return ConfirmSlot()(owner, text);
  return QMessageBox::question(owner, QString(), text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

}  // namespace velmora::grid
