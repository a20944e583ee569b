// Records dragged by the indicator to another place in the dataset, with the move line and
// auto-scroll; and the tree of an in-memory table in the first visible column: indentation,
// lines and buttons, opened and closed by a click on the button or by the keypad keys.
#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/grid_data_link.h"
#include "grid/data/grid/grid_tree_view_params.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"

#include "data/dataset.h"
#include "data/mem_table_interface.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace velmora::grid {

namespace {

// One tree level: the width of a tree element box.
constexpr int kTreeLevelWidth = 18;
constexpr int kRecordMovingTimerMs = 60;
constexpr int kMoveLineWidth = 2;

}  // namespace

// ---- tree view parameters ------------------------------------------------------------------------------------

void TGridTreeViewParamsX::SetGlyphStyle(TTreeViewGlyphStyleX value) {
  if (glyphStyle_ == value) return;
  glyphStyle_ = value;
  if (Grid()) Grid()->InvalidateGrid();
}

void TGridTreeViewParamsX::SetShowTreeLines(bool value) {
  if (showTreeLines_ == value) return;
  showTreeLines_ = value;
  if (Grid()) Grid()->InvalidateGrid();
}

void TGridTreeViewParamsX::Assign(const TGridTreeViewParamsX& source) {
  SetGlyphStyle(source.GlyphStyle());
  SetShowTreeLines(source.ShowTreeLines());
}

// ---- the in-memory table and its tree ------------------------------------------------------------------------

IMemTableX* TCustomDBGridX::MemTableMode() const {
  DataSet* ds = DataLinkX().GetDataSet();
  if (!ds || !DataLinkX().Active()) return nullptr;
  const TDBGridXCenter* center = center_ ? center_ : TDBGridXCenter::Global();
  return center && center->MemTableModeAllowed() ? ds->MemTable() : nullptr;
}

bool TCustomDBGridX::TreeShown() const {
  const IMemTableX* table = MemTableMode();
  // Grouped, the rows are the group tree's: records take no tree indent, lines or buttons.
  return table && table->TreeViewMode() && visibleList_.Count() > 0 && !GroupRowsShown();
}

int TCustomDBGridX::TreeIndexOfCurrent() const {
  IMemTableX* table = MemTableMode();
  DataSet* ds = DataLinkX().GetDataSet();
  return table && ds ? table->IndexOfBookmark(ds->GetBookmark()) : -1;
}

int TCustomDBGridX::GetTreeIndent() const {
  if (!TreeShown()) return 0;
  return std::max(0, MemTableMode()->TreeLevel(TreeIndexOfCurrent()) * kTreeLevelWidth);
}

void TCustomDBGridX::DrawTreeElement(QPainter& canvas, const QRect& indent, int dataRow) {
  IMemTableX* table = MemTableMode();
  const int index = TreeIndexOfCurrent();
  if (!table || index < 0 || indent.isEmpty()) return;
  const int level = table->TreeLevel(index);
  const bool lines = treeViewParams_->ShowTreeLines();
  canvas.fillRect(indent, Resolve(Color()));
  // The dots line up from row to row when an odd row height meets an odd top row.
  const bool parity = (dataRowHeight_ % 2 == 1) && (TopRow() % 2 == 1);
  const QPalette pal = palette();
  // The default look is the style's branch indicator, the classic boxes without visual styles.
  TTreeViewGlyphStyleX glyphs = treeViewParams_->GlyphStyle();
  if (glyphs == tvgsDefaultX) glyphs = StyleServicesEnabledX() ? tvgsThemedX : tvgsClassicX;
  // Right to left the levels run leftwards from the cell's right edge, each element mirrored.
  const bool mirror = UseRightToLeftAlignment();
  for (int l = 1; l <= level; ++l) {
    const int left = mirror ? RightOf(indent) - l * kTreeLevelWidth : indent.left() + (l - 1) * kTreeLevelWidth;
    const QRect box(left, indent.top(), kTreeLevelWidth, indent.height());
    const bool nextSibling = table->ParentHasNextSibling(index, l);
    int element = -1;
    if (l < level) {
      if (lines && nextSibling) element = 11;
    } else if (table->HasChildren(index)) {
      const int collapsed = table->Expanded(index) ? 0 : 4;
      element = !lines ? 3 + collapsed : (nextSibling ? 0 : 1) + collapsed;
    } else if (lines) {
      element = nextSibling ? 8 : 9;
    }
    if (element < 0) continue;
    DrawTreeElementX(canvas, box, element, parity, 1.0, 1.0, mirror, true, glyphs, pal);
  }
  (void)dataRow;
}

bool TCustomDBGridX::TreeCellOwnsRowLine(const TCellTypeX& type) const {
  if (type.RowArea != 2 || type.ColArea != 1 || !(options_ & dgRowLines) || rowPanel_->Active() || !TreeShown())
    return false;
  return type.AreaCol == visibleList_.GetColumn(0)->Index() && type.AreaRow < GetRecordRowCount() - 1;
}

void TCustomDBGridX::DrawTreeRowLine(QPainter& canvas, const QRect& line, int col, int row) {
  bool full = true, drawn = false;
  TColor color = clNone;
  GetCellLineParams(col, row, full, color, drawn, 2);
  canvas.fillRect(line, Resolve(color));
  IMemTableX* table = MemTableMode();
  const int index = TreeIndexOfCurrent();
  if (!table || index < 0) return;
  // A level's subtree goes on past this row while the next row lies deeper than that level.
  const int level = table->TreeLevel(index);
  const int next = index + 1 < table->VisibleRecordCount() ? table->TreeLevel(index + 1) : 0;
  const bool mirror = UseRightToLeftAlignment();
  const bool lines = treeViewParams_->ShowTreeLines();
  const bool parity = (dataRowHeight_ % 2 == 1) && (TopRow() % 2 == 1);
  for (int l = 1; l <= level; ++l) {
    if (next <= l) continue;
    const int left = mirror ? RightOf(line) - l * kTreeLevelWidth : line.left() + (l - 1) * kTreeLevelWidth;
    const QRect box = QRect(left, line.top(), kTreeLevelWidth, line.height()).intersected(line);
    canvas.fillRect(box, Resolve(Color()));
    // A level's line that runs on to the next row crosses the place of the row line.
    if (lines && table->ParentHasNextSibling(index, l))
      DrawTreeElementX(canvas, QRect(left, line.top(), kTreeLevelWidth, line.height()), 11, parity, 1.0, 1.0, mirror,
                       true, tvgsClassicX, palette());
  }
}

void TCustomDBGridX::DrawTreeBelowOwnHeight(QPainter& canvas, const QRect& part, const TCellTypeX& type, int col,
                                            int row) {
  TColumnX* first = visibleList_.Count() > 0 ? visibleList_.GetColumn(0) : nullptr;
  if (!TreeShown() || !first || type.AreaCol != first->Index() || type.AreaRow >= GetRecordRowCount()) return;
  ScopedRowReadX read(*this, type.AreaRow);
  IMemTableX* table = MemTableMode();
  const int index = TreeIndexOfCurrent();
  if (index < 0) return;
  const int ownLine = TreeCellOwnsRowLine(type) ? std::min(RowLineWidth(), part.height()) : 0;
  const QRect through = part.adjusted(0, 0, 0, -ownLine);
  const bool mirror = UseRightToLeftAlignment();
  const bool parity = (dataRowHeight_ % 2 == 1) && (TopRow() % 2 == 1);
  const int level = table->TreeLevel(index);
  for (int l = 1; l <= level && treeViewParams_->ShowTreeLines() && !through.isEmpty(); ++l) {
    if (!table->ParentHasNextSibling(index, l)) continue;
    const int left = mirror ? RightOf(through) - l * kTreeLevelWidth : through.left() + (l - 1) * kTreeLevelWidth;
    DrawTreeElementX(canvas, QRect(left, through.top(), kTreeLevelWidth, through.height()), 11, parity, 1.0, 1.0,
                     mirror, true, tvgsClassicX, palette());
  }
  if (ownLine > 0) DrawTreeRowLine(canvas, RectX(part.left(), BottomOf(through), RightOf(part), BottomOf(part)), col, row);
}

bool TCustomDBGridX::CheckTreeElementClick(int x, int y, bool checkOnly) {
  // Grouped rows are the group tree's: their first column starts with the group bands.
  if (!TreeShown() || GroupRowsShown()) return false;
  const TGridCoord cell = MouseCoord(x, y);
  if (cell.X < 0 || cell.Y < 0) return false;
  const TCellTypeX type = GetCellType(cell.X, cell.Y);
  TColumnX* first = VisibleColumnsList().Count() > 0 ? VisibleColumnsList().GetColumn(0) : nullptr;
  if (type.RowArea != 2 || type.ColArea != 1 || !first || type.AreaCol != first->Index() ||
      type.AreaRow >= GetRecordRowCount())
    return false;
  const QRect r = CellRect(cell.X, cell.Y);
  int index = -1, indent = 0;
  {
    ScopedRowReadX read(*this, type.AreaRow);
    index = TreeIndexOfCurrent();
    indent = GetTreeIndent();
  }
  const int px = UseRightToLeftAlignment() ? RightOf(r) - 1 - (x - r.left()) : x;
  if (index < 0 || px < r.left() || px >= r.left() + indent) return false;
  if (checkOnly) return true;
  IMemTableX* table = MemTableMode();
  DataSet* ds = DataLinkX().GetDataSet();
  GridDataLink().WriteBack();
  ds->CheckBrowseMode();
  if (px >= r.left() + indent - kTreeLevelWidth && table->HasChildren(index)) {
    const Bookmark clicked = table->RecordBookmark(index);
    int makeCurrent = 0;
    {
      ScopedDisableControls disabled(*ds);
      makeCurrent = table->SetExpanded(index, !table->Expanded(index));
      if (makeCurrent <= 0) {
        if (ds->BookmarkValid(clicked)) ds->GotoBookmark(clicked);
      } else {
        ds->SetRecNo(makeCurrent);
      }
    }
    InvalidateGrid();
    UpdateScrollBar();
  }
  return true;
}

void TCustomDBGridX::StepTreeNode(int key) {
  IMemTableX* table = MemTableMode();
  DataSet* ds = DataLinkX().GetDataSet();
  const int index = TreeIndexOfCurrent();
  if (!table || index < 0 || !table->HasChildren(index)) return;
  const bool open = key == Qt::Key_Plus ? true : key == Qt::Key_Minus ? false : !table->Expanded(index);
  if (open == table->Expanded(index)) return;
  GridDataLink().WriteBack();
  ds->CheckBrowseMode();
  const Bookmark current = ds->GetBookmark();
  {
    ScopedDisableControls disabled(*ds);
    const int makeCurrent = table->SetExpanded(index, open);
    if (makeCurrent > 0) ds->SetRecNo(makeCurrent);
    else if (ds->BookmarkValid(current)) ds->GotoBookmark(current);
  }
  InvalidateGrid();
  UpdateScrollBar();
}

void TCustomDBGridX::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // The keypad's *, + and - toggle, open and close the current node of a tree, else the row's
  // detail panel.
  if ((event->modifiers() & Qt::KeypadModifier) && !EditorMode() &&
      (key == Qt::Key_Asterisk || key == Qt::Key_Plus || key == Qt::Key_Minus)) {
    bool taken = false;
    GuardedCall([&] {
      if (!TreeShown()) {
        taken = event->modifiers() == Qt::KeypadModifier && rowDetailPanel_->PadKeyDown(key);
        return;
      }
      StepTreeNode(key);
      taken = true;
    });
    if (taken) {
      event->accept();
      return;
    }
  }
  TCustomDBAxisGridX::keyPressEvent(event);
}

bool TCustomDBGridX::CellAcceptsDoubleClick(const TGridCoord& cell, TMouseButtonX button, int shift,
                                            const QPoint& pos, const QPoint& cellPos) {
  if (CheckTreeElementClick(pos.x(), pos.y(), true)) return false;
  return TCustomDBAxisGridX::CellAcceptsDoubleClick(cell, button, shift, pos, cellPos);
}

// ---- record moving ----------------------------------------------------------------------------------------------

int TCustomDBGridX::RowRecNo(int dataRow) {
  TAxisGridDataLinkX& link = DataLinkX();
  if (!link.Active() || dataRow < 0 || dataRow >= GetRecordRowCount()) return 0;
  ScopedRowReadX read(*this, dataRow);
  if (MemTableMode()) return TreeIndexOfCurrent() + 1;
  return link.GetDataSet()->RecNo();
}

bool TCustomDBGridX::CanBeginRecordMoving(int, int, const QPoint&) { return true; }

bool TCustomDBGridX::CheckBeginRecordMoving(int x, int y, int shift, bool checkOnly) {
  TAxisGridDataLinkX& link = DataLinkX();
  if (!link.Active() || !(optionsX_ & dghRecordMoving)) return false;
  DataSet* ds = link.GetDataSet();
  const TGridCoord cell = MouseCoord(x, y);
  if (cell.X < 0 || cell.Y < 0 || cell.X >= indicatorOffset_ || !ds || ds->IsEmpty()) return false;
  const TCellTypeX type = GetCellType(cell.X, cell.Y);
  if (type.RowArea != 2 || type.AreaRow >= GetRecordRowCount()) return false;
  // A group or footer row shows no record of its own: it would drag one the user never picked.
  if (DataRowIsGroupNode(type.AreaRow)) return false;
  Bookmark bookmark;
  int level = -1;
  {
    ScopedRowReadX read(*this, type.AreaRow);
    bookmark = ds->GetBookmark();
    if (TreeShown()) level = MemTableMode()->TreeLevel(TreeIndexOfCurrent());
  }
  if (CanSelectType(gstRecordBookmarks)) {
    int index = 0;
    if (!selectedRows_->Find(bookmark, index) || (shift & (ssShiftX | ssCtrlX | ssAltX))) return false;
  }
  if (checkOnly) return true;
  const int recNo = RowRecNo(type.AreaRow);
  if (!CanBeginRecordMoving(type.AreaRow, type.AreaRow, QPoint(x, y))) return true;
  moveStartRecNo_ = moveTargetRecNo_ = recNo;
  moveStartLevel_ = moveTargetLevel_ = level;
  moveTargetRow_ = type.AreaRow;
  moveStartBookmark_ = bookmark;
  gesture_.State = MouseStateX::RecordMoving;
  StartMouseTracking();
  InvalidateGrid();
  int lineLevel = level;
  const int lineX = CalcRecordMovingTarget(type.AreaRow, x, lineLevel);
  const QRect row = CellRect(cell.X, cell.Y);
  SetRecordMovingLine(QRect(lineX, row.top() - 1, viewport()->width() - lineX, kMoveLineWidth));
  moveTimer_.start(kRecordMovingTimerMs, this);
  return true;
}

int TCustomDBGridX::CalcRecordMovingTarget(int dataRow, int x, int& treeLevel) {
  treeLevel = -1;
  IMemTableX* table = MemTableMode();
  if (!TreeShown() || GetRecordRowCount() == 0) return 0;
  dataRow = std::clamp(dataRow, 0, GetRecordRowCount() - 1);
  TColumnX* first = VisibleColumnsList().GetColumn(0);
  // Measured from the side the tree starts on: mirrored right to left.
  const QRect cell = CellRect(first->Index() + indicatorOffset_, dataRow + TitleOffset());
  int left = cell.left();
  if (UseRightToLeftAlignment()) {
    left = viewport()->width() - RightOf(cell);
    x = viewport()->width() - 1 - x;
  }
  int index = -1;
  {
    ScopedRowReadX read(*this, dataRow);
    index = TreeIndexOfCurrent();
  }
  int level = table->TreeLevel(index), upper = 0, drop = 1;
  table->LevelBounds(index, upper, drop);
  int bound = upper;
  if (index + 1 > moveStartRecNo_) {
    bound = level;
    level = std::max(1, drop);
  }
  int lineX = left + kTreeLevelWidth * level;
  if (x > lineX) {
    level = std::min((x - left) / kTreeLevelWidth, bound + 1);
    lineX = left + kTreeLevelWidth * level;
  }
  treeLevel = level;
  return lineX;
}

void TCustomDBGridX::TrackRecordMoving(int x, int y) {
  if (gesture_.State != MouseStateX::RecordMoving) return;
  TAxisGridDataLinkX& link = DataLinkX();
  if (!link.Active() || GetRecordRowCount() == 0) return;
  const TGridDrawInfoX info = CalcDrawInfo();
  const int top = CellRect(0, TitleOffset()).top();
  const int bottom = std::min(info.Vert.ShownEnd, viewport()->height());
  int row = -1;
  // The scroll, the data's move and the drop check run handlers that may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  if (MemTableMode() && (y < top || y >= bottom)) {
    // Every record is a row of the grid: the grid scrolls its own rows by one and the edge
    // row becomes the target; the current record stays.
    if (y < top) {
      if (TopRow() > FixedRows()) SetTopRow(LimitTopRow(TopRow() - 1));
      if (!alive) return;
      row = TopRow() - TitleOffset();
    } else {
      const int next = LimitTopRow(TopRow() + 1);
      if (next != TopRow()) SetTopRow(next);
      if (!alive) return;
      row = std::max(TopRow(), CalcDrawInfo().Vert.LastFullCell) - TitleOffset();
    }
  } else if (y < top) {
    // Beyond the data rows the view scrolls by one row: the current record goes just past the
    // window's edge, and the edge row becomes the target.
    MoveBy(-link.ActiveRecord() - 1);
    if (!alive) return;
    row = 0;
  } else if (y >= bottom) {
    MoveBy(link.RecordCount() - link.ActiveRecord());
    if (!alive) return;
    row = std::min(VisibleDataRowCount(), link.RecordCount()) - 1;
  } else {
    const TGridCoord cell = MouseCoord(std::clamp(x, 0, viewport()->width() - 1), y);
    row = cell.Y - TitleOffset();
  }
  row = std::clamp(row, 0, GetRecordRowCount() - 1);
  // Records land only beside records: over a group or footer row the last target stays.
  if (DataRowIsGroupNode(row)) return;
  int level = -1;
  const int lineX = CalcRecordMovingTarget(row, x, level);
  const int recNo = RowRecNo(row);
  const bool after = recNo > moveStartRecNo_ || (recNo == moveStartRecNo_ && level >= 0 && level < moveStartLevel_);
  const QRect r = CellRect(0, row + TitleOffset());
  const int lineY = after ? BottomOf(r) - 1 : r.top() - 1;
  const QRect line(lineX, lineY, viewport()->width() - lineX, kMoveLineWidth);
  if (RecordMovingScreenLine(line) == moveLine_ && row == moveTargetRow_ && recNo == moveTargetRecNo_) return;
  if (!MoveSelectedRecords(row, level, true) || !alive) return;
  moveTargetRow_ = row;
  moveTargetRecNo_ = recNo;
  moveTargetLevel_ = level;
  SetRecordMovingLine(line);
}

void TCustomDBGridX::StopRecordMoving(int x, int y, bool apply) {
  moveTimer_.stop();
  SetRecordMovingLine(QRect());
  const bool wasMoving = gesture_.State == MouseStateX::RecordMoving;
  gesture_.State = MouseStateX::None;
  gesture_.Tracking = false;
  InvalidateGrid();
  if (!wasMoving || !apply) return;
  // The drop check decides on the release point, also outside the window.
  int origin = moveStartRecNo_, destination = moveTargetRecNo_;
  if (!EndRowDrag(origin, destination, QPoint(x, y))) return;
  if (moveTargetRecNo_ == moveStartRecNo_ && moveTargetLevel_ == moveStartLevel_) return;
  MoveSelectedRecords(moveTargetRow_, moveTargetLevel_, false);
}

bool TCustomDBGridX::MoveSelectedRecords(int targetDataRow, int treeLevel, bool checkOnly) {
  std::vector<Bookmark> bookmarks;
  for (int i = 0; i < selectedRows_->Count(); ++i) bookmarks.push_back(selectedRows_->Items(i));
  if (bookmarks.empty() && !moveStartBookmark_.IsNull()) bookmarks.push_back(moveStartBookmark_);
  return MoveRecords(bookmarks, targetDataRow, treeLevel, checkOnly);
}

bool TCustomDBGridX::MoveRecords(const std::vector<Bookmark>& bookmarks, int targetDataRow, int treeLevel,
                                 bool checkOnly) {
  const int toRecNo = RowRecNo(targetDataRow);
  if (OnMoveRecords) return OnMoveRecords(this, bookmarks, toRecNo, treeLevel, checkOnly);
  return DefaultMoveRecords(bookmarks, toRecNo, treeLevel, checkOnly);
}

bool TCustomDBGridX::DefaultMoveRecords(const std::vector<Bookmark>& bookmarks, int toRecNo, int treeLevel,
                                        bool checkOnly) {
  if (IMemTableX* table = MemTableMode()) {
    const bool done = table->MoveRecords(bookmarks, toRecNo, treeLevel, checkOnly);
    if (done && !checkOnly) InvalidateGrid();
    return done;
  }
  DataSet* ds = DataLinkX().GetDataSet();
  if (!ds) return false;
  // The copies are new records written elsewhere: afterwards the same place becomes current
  // again, so the rows in view and the current row stay where they were.
  const int recNo = checkOnly ? 0 : ds->RecNo();
  const bool done = GridCenter(this).MoveRecords(this, bookmarks, toRecNo, checkOnly);
  if (done && recNo > 0 && ds->Active() && !ds->IsEmpty()) {
    ScopedDisableControls quiet(*ds);
    ds->SetRecNo(std::min(recNo, ds->RecordCount()));
  }
  return done;
}

QRect TCustomDBGridX::RecordMovingScreenLine(const QRect& line) const {
  if (line.isEmpty() || !UseRightToLeftAlignment()) return line;
  // The line runs from its start towards the far side; a mirrored grid shows it from the right.
  return QRect(viewport()->width() - RightOf(line), line.top(), line.width(), line.height());
}

void TCustomDBGridX::SetRecordMovingLine(const QRect& logicalLine) {
  const QRect line = RecordMovingScreenLine(logicalLine);
  if (moveLineShown_) viewport()->update(moveLine_.adjusted(0, -1, 0, 1));
  moveLine_ = line;
  moveLineShown_ = !line.isEmpty();
  if (moveLineShown_) viewport()->update(moveLine_.adjusted(0, -1, 0, 1));
}

void TCustomDBGridX::PaintRecordMovingLine(QPainter& canvas) {
  if (!moveLineShown_) return;
  canvas.fillRect(moveLine_, Resolve(clWindowText));
}

}  // namespace velmora::grid
