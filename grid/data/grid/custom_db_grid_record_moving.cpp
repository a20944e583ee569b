// Moving records by dragging them over the indicator: the selected records (or the one under
// the pointer) follow the mouse as a drop line between the rows, the view scrolls at its edges,
// and the drop hands the records to the move event, the in-memory table or the centre.
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/db_grid_center.h"

#include "grid/base/grid/drag_windows.h"
#include "grid/base/tools/graphics.h"

#include "data/mem_table_interface.h"

#include <algorithm>

namespace velmora::grid {

namespace {

constexpr int kMovingTimerMs = 60;

}  // namespace

bool TCustomDBGridX::CanBeginRecordMoving(int, int, const QPoint&) { return true; }

bool TCustomDBGridX::CheckBeginRecordMoving(int x, int y, bool checkOnly) {
  TAxisGridDataLinkX& link = DataLinkX();
  DataSet* ds = link.GetDataSet();
  if (!link.Active() || !(optionsX_ & dghRecordMoving) || !ds || ds->IsEmpty()) return false;
  const TGridCoord cell = MouseCoord(x, y);
  if (cell.X < 0 || cell.X >= indicatorOffset_ || cell.Y < TitleOffset()) return false;
  const int dataRow = cell.Y - TitleOffset();
  if (dataRow >= link.RecordCount()) return false;
  Bookmark bookmark;
  {
    ScopedRowReadX read(*this, dataRow);
    bookmark = ds->GetBookmark();
  }
  // Where rows can be selected, only a selected row moves, and only without modifier keys.
  if (CanSelectType(gstRecordBookmarks)) {
    if (selectedRows_->IndexOf(bookmark) < 0) return false;
    if (lastMoveShift_ & (ssShiftX | ssCtrlX | ssAltX)) return false;
  }
  if (checkOnly) return true;
  moveStartRow_ = moveTargetRow_ = cell.Y;
  moveStartBookmark_ = bookmark;
  if (!CanBeginRecordMoving(moveStartRow_, moveTargetRow_, QPoint(x, y))) return true;
  mouseState_ = MouseStateX::RecordMoving;
  StartMouseTracking();
  InvalidateGrid();
  ShowRecordMovingLine();
  StartSelectionTimer(kMovingTimerMs);
  return true;
}

void TCustomDBGridX::ShowRecordMovingLine() {
  const QRect row = CellRect(0, moveTargetRow_);
  // After the start row the records land below the target, before it above.
  const int y = moveTargetRow_ > moveStartRow_ ? BottomOf(row) : row.top();
  const TGridDrawInfoX info = CalcDrawInfo();
  const QPoint point(info.Horz.NearIndent, y);
  const int length = info.Horz.PaintEnd - info.Horz.NearIndent;
  TGridMoveLineX* line = GridMoveLineX();
  if (line->GetVisible() && line->CapturedBy() == this) line->MoveToClientPoint(viewport(), point);
  else line->ShowLine(viewport(), point, false, length, this);
}

void TCustomDBGridX::TrackRecordMoving(int x, int y) {
  if (mouseState_ != MouseStateX::RecordMoving) return;
  TAxisGridDataLinkX& link = DataLinkX();
  const int first = TitleOffset();
  const int last = first + std::max(0, std::min(link.RecordCount(), VisibleDataRowCount()) - 1);
  const int top = CellRect(0, first).top();
  const int bottom = BottomOf(CellRect(0, last));
  int target;
  if (y < top) {
    // Past an edge the view scrolls one row and the edge row is the target.
    const int before = link.ActiveRecord();
    if (MoveBy(-before - 1) != 0) moveStartRow_ += 1;
    target = first;
  } else if (y >= bottom) {
    const int after = link.RecordCount() - 1 - link.ActiveRecord();
    if (MoveBy(after + 1) != 0) moveStartRow_ -= 1;
    target = TitleOffset() + std::max(0, std::min(link.RecordCount(), VisibleDataRowCount()) - 1);
  } else {
    target = std::clamp(MouseCoord(x, y).Y, first, last);
  }
  if (target == moveTargetRow_) return;
  if (!MoveSelectedRecords(target - TitleOffset(), -1, true)) return;
  moveTargetRow_ = target;
  ShowRecordMovingLine();
}

void TCustomDBGridX::StopRecordMoving(int, int, bool apply) {
  if (mouseState_ != MouseStateX::RecordMoving) return;
  selTimer_.stop();
  if (GridMoveLineX()->CapturedBy() == this) HideMoveLine();
  mouseState_ = MouseStateX::None;
  tracking_ = false;
  InvalidateGrid();
  if (apply && moveTargetRow_ != moveStartRow_) MoveSelectedRecords(moveTargetRow_ - TitleOffset(), -1, false);
  moveStartRow_ = moveTargetRow_ = -1;
}

bool TCustomDBGridX::MoveSelectedRecords(int targetDataRow, int treeLevel, bool checkOnly) {
  std::vector<Bookmark> bookmarks;
  if (selectedRows_->Count() > 0) {
    for (int i = 0; i < selectedRows_->Count(); ++i) bookmarks.push_back(selectedRows_->Items(i));
  } else {
    bookmarks.push_back(moveStartBookmark_);
  }
  return MoveRecords(bookmarks, targetDataRow, treeLevel, checkOnly);
}

bool TCustomDBGridX::MoveRecords(const std::vector<Bookmark>& bookmarks, int targetDataRow, int treeLevel,
                                 bool checkOnly) {
  TAxisGridDataLinkX& link = DataLinkX();
  int toRecNo = 0;
  if (IsMemTableLinked()) {
    toRecNo = targetDataRow + 1;
  } else if (link.Active() && targetDataRow >= 0 && targetDataRow < link.RecordCount()) {
    ScopedRowReadX read(*this, targetDataRow);
    toRecNo = link.GetDataSet()->RecNo();
  }
  if (OnMoveRecords) return OnMoveRecords(this, bookmarks, toRecNo, treeLevel, checkOnly);
  return DefaultMoveRecords(bookmarks, toRecNo, treeLevel, checkOnly);
}

bool TCustomDBGridX::DefaultMoveRecords(const std::vector<Bookmark>& bookmarks, int toRecNo, int treeLevel,
                                        bool checkOnly) {
  TAxisGridDataLinkX& link = DataLinkX();
  DataSet* ds = link.GetDataSet();
  if (!ds) return false;
  if (IsMemTableLinked() && ds->MemTable()) return ds->MemTable()->MoveRecords(bookmarks, toRecNo, treeLevel, checkOnly);
  if (checkOnly) return GridCenter(this).MoveRecords(this, bookmarks, toRecNo, true);
  // The moved records are new records: the view is kept by record number, not by bookmark.
  const int middle = link.RecordCount() / 2;
  int middleRecNo = 0;
  if (link.Active() && link.RecordCount() > 0) {
    ScopedRowReadX read(*this, middle);
    middleRecNo = ds->RecNo();
  }
  const int distance = link.ActiveRecord() - middle;
  const bool moved = GridCenter(this).MoveRecords(this, bookmarks, toRecNo, false);
  if (moved && middleRecNo > 0 && ds->Active() && !ds->IsEmpty()) {
    ds->SetRecNo(std::min(middleRecNo, ds->RecordCount()));
    MoveBy(distance);
  }
  return moved;
}

}  // namespace velmora::grid
