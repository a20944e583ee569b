// The row detail panel: its settings, opening and closing with the scrolling that keeps the
// open row in view, the placing of its window, the expand sign, and the sizing bar.
#include "grid/data/panels/row_detail_panel.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"

#include "data/dataset.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace velmora::grid {

// ---- settings ----------------------------------------------------------------------------------------------------

TRowDetailPanelX::TRowDetailPanelX(TCustomDBGridX* grid) : TRowDetailPartX(grid), color_(grid->FixedColor()) {
  // The window is built here, hidden and with empty bounds, so Control() and ParentPopupMenu work
  // before the first opening; color_ starts as the grid's FixedColor, which Color() answers while
  // ParentColor is off.
  control_ = new TRowDetailPanelControlX(this, grid->viewport());
}

// The window is the viewport's child and goes with it.
TRowDetailPanelX::~TRowDetailPanelX() = default;

// Turning on opens the panel at once only at design time outside loading. Turning off asks to
// close it; even if a hide handler refuses, UpdateRowDetailPanel checks active_ first, so it hides
// the window and gives the row its own height back. LayoutChanged comes last so the grid lays out
// with the new state.
void TRowDetailPanelX::SetActive(bool value) {
  if (active_ == value) return;
  active_ = value;
  TCustomDBGridX* grid = Grid();
  if (active_ && grid->Designing() && !grid->Loading()) SetVisible(true);
  if (!active_) SetVisible(false);
  UpdateRowDetailPanel();
  grid->LayoutChanged();
}

// 0 makes the panel reach the last visible column's trailing edge; any other value is a fixed
// width, cut to the client's edge when placed.
void TRowDetailPanelX::SetWidth(int value) {
  if (width_ == value) return;
  width_ = value;
  UpdateRowDetailPanel();
}

void TRowDetailPanelX::SetHeight(int value) {
  // The value is clamped before the comparison, so a request that clamps to the current height
  // changes nothing. Example: MinHeight 1 and MaxHeight 200 turn 300 into 200 and 0 into 1;
  // MaxHeight 0 sets no upper bound.
  value = std::max(value, minHeight_);
  if (maxHeight_ > 0) value = std::min(value, maxHeight_);
  if (height_ == value) return;
  height_ = value;
  UpdateRowDetailPanel();
}

int TRowDetailPanelX::ShownHeight() const {
  // The minimum is applied before the maximum, so a maximum wins over a larger minimum: MinHeight
  // 150 with MaxHeight 100 shows 100.
  int height = std::max(height_, minHeight_);
  if (maxHeight_ > 0) height = std::min(height, maxHeight_);
  return height;
}

void TRowDetailPanelX::SetMinHeight(int value) {
  if (minHeight_ == value) return;
  // Only raises the stored height to the new minimum; a lower minimum leaves Height as it is.
  minHeight_ = value;
  if (height_ < minHeight_) height_ = minHeight_;
  UpdateRowDetailPanel();
}

void TRowDetailPanelX::SetMaxHeight(int value) {
  if (maxHeight_ == value) return;
  // The stored height is left alone; ShownHeight applies the new bound when the panel is placed.
  maxHeight_ = value;
  UpdateRowDetailPanel();
}

void TRowDetailPanelX::SetVertSizing(bool value) {
  if (vertSizing_ == value) return;
  vertSizing_ = value;
  // Toggling sizing trims a stored height above a set maximum, so Height again matches what is
  // shown.
  if (maxHeight_ > 0 && height_ > maxHeight_) height_ = maxHeight_;
  UpdateRowDetailPanel();
}

void TRowDetailPanelX::SetSizingBarBeveled(bool value) {
  // The bar settings reach the window only through ApplySizing inside UpdateRowDetailPanel, which
  // returns before that while the panel is closed or its row is off screen; they take effect at
  // the next placing.
  if (sizingBarBeveled_ == value) return;
  sizingBarBeveled_ = value;
  UpdateRowDetailPanel();
}

void TRowDetailPanelX::SetSizingBarHeight(int value) {
  if (sizingBarHeight_ == value) return;
  sizingBarHeight_ = value;
  UpdateRowDetailPanel();
}

TColor TRowDetailPanelX::Color() const { return parentColor_ ? Grid()->Color() : color_; }

void TRowDetailPanelX::SetColor(TColor value) {
  // A value equal to the stored color still goes through while ParentColor is on, because setting
  // a color turns ParentColor off.
  if (color_ == value && !parentColor_) return;
  color_ = value;
  parentColor_ = false;
  UpdateRowDetailPanel();
}

void TRowDetailPanelX::SetParentColor(bool value) {
  if (parentColor_ == value) return;
  parentColor_ = value;
  UpdateRowDetailPanel();
}

bool TRowDetailPanelX::ParentPopupMenu() const { return control_->ParentPopupMenu; }

// Kept on the window itself: its context menu handler reads it to pass the event on or to stop it.
void TRowDetailPanelX::SetParentPopupMenu(bool value) { control_->ParentPopupMenu = value; }

void TRowDetailPanelX::SetBorderStyle(TBorderStyleX value) {
  if (borderStyle_ == value) return;
  borderStyle_ = value;
  UpdateRowDetailPanel();
}

// Like the other bevel setters, this only places the window again; ApplyLook reads just
// BorderStyle and Color.
void TRowDetailPanelX::SetBevelEdges(quint8 value) {
  if (bevelEdges_ == value) return;
  bevelEdges_ = value;
  UpdateRowDetailPanel();
}

void TRowDetailPanelX::SetBevelInner(TBevelCutX value) {
  if (bevelInner_ == value) return;
  bevelInner_ = value;
  UpdateRowDetailPanel();
}

void TRowDetailPanelX::SetBevelOuter(TBevelCutX value) {
  if (bevelOuter_ == value) return;
  bevelOuter_ = value;
  UpdateRowDetailPanel();
}

void TRowDetailPanelX::SetBevelKind(TBevelKindX value) {
  if (bevelKind_ == value) return;
  bevelKind_ = value;
  UpdateRowDetailPanel();
}

void TRowDetailPanelX::SetBevelWidth(int value) {
  if (bevelWidth_ == value) return;
  bevelWidth_ = value;
  UpdateRowDetailPanel();
}

// ---- opening and closing -----------------------------------------------------------------------------------------

bool TRowDetailPanelX::CanOpen() const {
  TCustomDBGridX* grid = Grid();
  TAxisGridDataLinkX& link = grid->DataLinkX();
  const DataSet* ds = link.GetDataSet();
  // An inactive link, a missing dataset or an empty one leaves no record for the panel to belong
  // to.
  if (!link.Active() || !ds || ds->IsEmpty()) return false;
  // A record being appended stands past the last record: there is no current record yet.
  if (ds->State() == dsInsert && ds->Eof()) return false;
  // The active record must lie in [0, RecordCount); -1, or a value at RecordCount, means no
  // buffered record under which the panel could open.
  return link.ActiveRecord() >= 0 && link.ActiveRecord() < link.RecordCount();
}

bool TRowDetailPanelX::SetVisible(bool value) {
  // The same state answers true without firing the show or hide event.
  if (visible_ == value) return true;
  TCustomDBGridX* grid = Grid();
  // Only opening needs a record; closing is always allowed to reach the handlers.
  if (value && !CanOpen()) return false;
  // While the grid is being destroyed no handler is asked, so a close then cannot be refused.
  if (!grid->IsDestroyingGrid()) {
    bool allowed = true;
    // A handler may free the grid, and the panel with it: the caller's step ends there too.
    const QPointer<TCustomDBGridX> alive(grid);
    if (value && grid->OnRowDetailPanelShow) grid->OnRowDetailPanelShow(grid, allowed);
    if (!value && grid->OnRowDetailPanelHide) grid->OnRowDetailPanelHide(grid, allowed);
    if (!alive || !allowed) return false;
  }
  // Stored before the update, which reads visible_ both to enlarge the row and to place the
  // window.
  visible_ = value;
  // The rows laid out again and the scroll after may free the grid too: the caller's step ends.
  const QPointer<TCustomDBGridX> alive(grid);
  UpdateRowDetailPanel();
  if (!alive) return false;
  if (!grid->IsDestroyingGrid()) {
    // The opened row's new height or the closed row's old one shifts the rows below, so the view
    // is moved before the repaint.
    if (visible_) ScrollAfterOpen();
    else ScrollAfterClose();
    if (!alive) return false;
    // Row heights changed, so the whole grid is repainted and the scroll bar takes the new total
    // height.
    grid->InvalidateGrid();
    grid->UpdateScrollBar();
  }
  return true;
}

// Rows [top, row] fit the scrollable part of the client.
static bool RowsFit(TCustomDBGridX* grid, int top, int row) {
  const TGridDrawInfoX info = grid->CalcDrawInfo();
  // The space counts only the scrolling rows: from the end of the fixed rows to the end of the
  // scroll area.
  const qint64 space = info.Vert.ScrollAreaEnd - info.Vert.FixedEnd;
  // Span(top, row + 1) sums rows top through row, so the enlarged row counts with its panel.
  // Example: fixed end 25 and scroll end 325 give 300 pixels for those rows.
  return info.Vert.Span(top, row + 1) <= space;
}

void TRowDetailPanelX::ScrollAfterOpen() {
  TCustomDBGridX* grid = Grid();
  const int row = grid->Row();
  int top = grid->TopRow();
  // Down just enough that the open row with its panel shows whole.
  while (top < row && !RowsFit(grid, top, row)) ++top;
  if (top > grid->TopRow()) {
    grid->SetTopRow(top);
    // The open row moved on screen, so its window is placed again at the row's new position.
    UpdateRowDetailPanel();
  }
}

void TRowDetailPanelX::ScrollAfterClose() {
  TCustomDBGridX* grid = Grid();
  // The loop never goes above the first data row, TitleOffset.
  const int first = grid->TitleOffset();
  const int last = grid->RowCount() - 1;
  int top = grid->TopRow();
  // Up while the last row still fits, so no empty space stays below it.
  while (top > first && RowsFit(grid, top - 1, last)) --top;
  if (top < grid->TopRow()) grid->SetTopRow(top);
}

// ---- placing -----------------------------------------------------------------------------------------------------

int TRowDetailPanelX::OwnRowHeight() const {
  const bool ownHeights = Grid()->IsMemTableScrollEnabled();
  // Rows keep heights of their own only with the in-memory table's scrolling; otherwise, or before
  // the enlarged row's own height is known (-1), the grid's default row height stands.
  return ownHeights && enlargedRow_ >= 0 && ownHeight_ >= 0 ? ownHeight_ : Grid()->DefaultRowHeight();
}

void TRowDetailPanelX::OwnRowHeightChanged(int row, int height) {
  // Only the enlarged row's report is kept; the other rows already show their own height.
  if (row == enlargedRow_) ownHeight_ = height;
}

void TRowDetailPanelX::SetEnlargedRow(int row) {
  TCustomDBGridX* grid = Grid();
  // Nothing to do when the row is unchanged and either no row is enlarged or its height already
  // equals own plus panel, e.g. 20 + 120 = 140. A changed ShownHeight on the same row goes on to
  // resize it.
  if (enlargedRow_ == row && (row < 0 || grid->GetRowHeights(row) == OwnRowHeight() + ShownHeight())) return;
  const int old = enlargedRow_;
  // Taken before ownHeight_ is overwritten, so the row given back gets its own height and not the
  // new row's.
  const int oldOwn = OwnRowHeight();
  // The new row is remembered before it grows, and before the row given back takes its own height
  // again: that lays the grid out, which may come back here for the new row.
  if (row != old) ownHeight_ = row >= 0 && row < grid->RowCount() ? grid->GetRowHeights(row) : -1;
  enlargedRow_ = row;
  // The old row shrinks only when it still exists and another row (or none) takes its place.
  if (old >= 0 && old < grid->RowCount() && old != row) {
    // The rows laid out again may pull the view back, whose top-left handler may free the grid
    // and this panel with it.
    const QPointer<TCustomDBGridX> alive(grid);
    grid->SetRowHeights(old, oldOwn);
    if (!alive) return;
  }
  // -1, or a row past RowCount, enlarges nothing.
  if (row >= 0 && row < grid->RowCount()) grid->SetRowHeights(row, OwnRowHeight() + ShownHeight());
}

// What leads the sign in a record's first cell: the tree's indent and, with grouped rows
// outside the row panel, the group levels' indent.
int TRowDetailPanelX::GroupedIndent() const {
  TCustomDBGridX* grid = Grid();
  int indent = grid->GetTreeIndent();
  if (grid->GroupRowsShown() && !grid->RowPanelPart().Active()) indent += grid->GroupIndent();
  return indent;
}

int TRowDetailPanelX::SignColumn() const {
  TCustomDBGridX* grid = Grid();
  TColumnsXList& visible = grid->VisibleColumnsList();
  if (visible.Count() == 0) return -1;
  // Index() is the column's place among all columns; callers add IndicatorOffset to reach the
  // grid's raw column.
  return visible.GetColumn(0)->Index();
}

void TRowDetailPanelX::UpdateRowDetailPanel() {
  TCustomDBGridX* grid = Grid();
  // Nothing is placed or resized while the grid tears itself down.
  if (grid->IsDestroyingGrid()) return;
  const int row = grid->Row();
  // At design time the window shows even while closed, but the row is enlarged only while visible_
  // is set (next step).
  const bool open = active_ && (visible_ || grid->Designing());
  // The row keeps its own height plus the panel's only while the panel is open on it. The rows
  // laid out again may free the grid (see SetEnlargedRow).
  const QPointer<TCustomDBGridX> alive(grid);
  // Only a data row at or after TitleOffset is enlarged; closed or inactive, -1 gives the old row
  // its own height back.
  SetEnlargedRow(active_ && visible_ && row >= grid->TitleOffset() && row < grid->RowCount() ? row : -1);
  if (!alive) return;
  // A row above TopRow, or one scrolled off below whose cell rectangle is empty, has no place for
  // the window; the indicator column, or LeftCol without one, is the cell tested.
  const bool rowShown = row >= grid->TopRow() && row < grid->RowCount() &&
                        !grid->CellRect(grid->IndicatorOffset() > 0 ? 0 : grid->LeftCol(), row).isEmpty();
  if (!open || !rowShown) {
    // The row stays enlarged while hidden: only the window goes, so the row's height does not jump
    // as it scrolls out of view and back.
    if (control_->isVisible()) control_->hide();
    return;
  }
  const int sign = SignColumn();
  // Without visible columns the panel starts at LeftCol.
  const int firstRaw = sign >= 0 ? grid->IndicatorOffset() + sign : grid->LeftCol();
  // With frozen columns the first column stays on screen; otherwise, once it has scrolled out to
  // the left, the panel starts at LeftCol.
  const int baseCol = grid->FrozenCols() > 0 ? firstRaw : std::max(grid->LeftCol(), firstRaw);
  QRect rowRect = grid->CellRect(baseCol, row);
  if (rowRect.isEmpty()) rowRect = grid->CellRect(grid->LeftCol(), row);
  // The window starts under the row's own height, inside the part the panel added to the row.
  const int top = rowRect.top() + OwnRowHeight();
  const QSize client = grid->ClientSize();
  // Measured from the leading edge: right to left the cells' client pixels are mirrored back.
  const bool rtl = grid->UseRightToLeftAlignment();
  const int mirror = grid->CalcDrawInfo().Horz.ClientSize;
  // Measured as a distance from the leading edge. Example left to right: cell left 40 and
  // GroupedIndent 16 give 56 + kSignWidth, so the window starts past the sign.
  const int indent = GroupedIndent() + kSignWidth + (rtl ? mirror - RightOf(rowRect) : rowRect.left());
  int width = 0;
  if (width_ != 0) {
    // A fixed width is cut so the window ends at the client's edge.
    width = std::min(width_, client.width() - indent);
  } else {
    int right = grid->CalcDrawInfo().Horz.ShownEnd;
    TColumnsXList& visible = grid->VisibleColumnsList();
    if (visible.Count() > 0) {
      const QRect last = grid->CellRect(grid->IndicatorOffset() + visible.GetColumn(visible.Count() - 1)->Index(), row);
      // The right edge is the last visible column's trailing edge plus one grid line; when that
      // cell is off screen, ShownEnd stands.
      if (!last.isEmpty()) right = (rtl ? mirror - last.left() : RightOf(last)) + grid->GridLineWidth();
    }
    // Example: last cell ending at 500, grid lines of 1 and indent 60 give right 501 and width
    // 440.
    width = right - indent - grid->GridLineWidth();
  }
  width = std::max(0, width);
  // The height is cut at the client's bottom so the window never reaches below it; negative
  // results become 0.
  const int height = std::max(0, std::min(ShownHeight(), client.height() - top));
  int left = indent;
  // Right to left the distance is mirrored back to a client x: with client width 600, indent 60
  // and width 440, left is 100.
  if (rtl) left = mirror - indent - width;
  control_->ApplySizing(vertSizing_, sizingBarHeight_, sizingBarBeveled_);
  // Cleared so the geometry below can shrink the window to a height cut at the client's bottom.
  control_->setMinimumHeight(0);
  control_->setGeometry(left, top, width, height);
  control_->ApplyLook(borderStyle_, Color());
  if (!control_->isVisible()) control_->show();
  // Kept above the viewport's other child widgets.
  control_->raise();
}

// ---- the sign ----------------------------------------------------------------------------------------------------

bool TRowDetailPanelX::RowHasDetailPanel() {
  bool has = active_;
  TCustomDBGridX* grid = Grid();
  // The handler is asked only while Active, and reads the current record; callers that test
  // another row set it up with ScopedRowReadX first.
  if (has && grid->OnCheckRowHaveDetailPanel) grid->OnCheckRowHaveDetailPanel(grid, has);
  return has;
}

int TRowDetailPanelX::DrawRowDetailPanelSign(QPainter& canvas, const QRect& cellRect, int row, bool selected,
                                             bool hasPanel, TColor cellColor) {
  TCustomDBGridX* grid = Grid();
  QRect strip(cellRect.left(), cellRect.top(), kSignWidth, cellRect.height());
  // Right to left the strip sits at the cell's right edge.
  if (grid->UseRightToLeftAlignment()) strip.moveLeft(cellRect.left() + cellRect.width() - kSignWidth);
  // A row with a panel gets the grid's color behind its sign; a row without one keeps the cell's
  // color, so the strip blends into the cell.
  TColor background = hasPanel ? grid->Color() : cellColor;
  // A selected cell takes the style's highlight background, from the grid's style or, without one,
  // the default style.
  if (selected) {
    TColor font = clHighlightText;
    TGridDrawState state = gdSelected;
    CellHighlightInputX in;
    in.inSelection = true;
    in.gridHasSelection = true;
    in.dataLinkActive = true;
    in.alwaysShowSelection = true;
    in.trueColor = TDBGridXStyle::TrueColorDisplay();
    if (const TDBGridXStyle* style = grid->Style() ? grid->Style() : GetDefaultDBGridXStyle())
      style->GetCellHighlightColors(in, background, font, state);
  }
  canvas.fillRect(strip, grid->Resolve(background));
  if (hasPanel) {
    const bool open = visible_ && row == grid->Row();
    // The sign is kept within the row's own height, so on the enlarged row it stays level with the
    // cells and not in the panel's part.
    const QRect signRect(strip.left(), strip.top(), kSignWidth, std::min(strip.height(), OwnRowHeight()));
    canvas.save();
    canvas.setPen(grid->Resolve(clWindowText));
    DrawTreeElementX(canvas, signRect, open ? 3 : 7, ((row + grid->TopRow()) & 1) != 0, 1.0, 1.0,
                     grid->UseRightToLeftAlignment(), true, tvgsClassicX, grid->palette());
    canvas.restore();
  }
  // The width is taken even without a panel: the strip is still filled.
  return kSignWidth;
}

QRect TRowDetailPanelX::CutToOwnHeight(QPainter& canvas, const TCellTypeX& type, int row, const QRect& rect) {
  // Only the enlarged row's data cells are cut; all other cells keep their rectangle.
  if (type.RowArea != 2 || row != enlargedRow_) return rect;
  const int own = OwnRowHeight();
  if (own >= rect.height()) return rect;
  TCustomDBGridX* grid = Grid();
  // Example: a cell 140 tall with own height 20 gets the lower 120 filled with the grid's color,
  // and the 20-tall top is returned for the cell's content.
  canvas.fillRect(QRect(rect.left(), rect.top() + own, rect.width(), rect.height() - own), grid->Resolve(grid->Color()));
  return QRect(rect.left(), rect.top(), rect.width(), own);
}

QRect TRowDetailPanelX::DrawSignPart(QPainter& canvas, const TCellTypeX& type, int row, const QRect& rect,
                                     TColor cellColor) {
  // A cell no wider than the sign gets no sign and keeps its whole width.
  if (!active_ || type.RowArea != 2 || type.ColArea != 1 || type.AreaCol != SignColumn() ||
      rect.width() <= kSignWidth)
    return rect;
  TCustomDBGridX* grid = Grid();
  // A group row or group footer has no panel and so no sign.
  if (grid->DataRowIsGroupNode(type.AreaRow)) return rect;
  TAxisGridDataLinkX& link = grid->DataLinkX();
  // Only a row that shows a record offers a panel; the handler that may deny it reads that record.
  const DataSet* ds = link.GetDataSet();
  bool hasPanel = false;
  // The record test runs only when the link has data and the row stands within the record rows;
  // any other row draws an empty strip.
  if (link.Active() && ds && !ds->IsEmpty() && type.AreaRow < grid->GetRecordRowCount()) {
    ScopedRowReadX read(*grid, type.AreaRow);
    hasPanel = RowHasDetailPanel();
  }
  // The strip is drawn whether or not the row has a panel, so the cells' content lines up below
  // the first column.
  DrawRowDetailPanelSign(canvas, rect, row, grid->IsDataCellSelected(type.AreaCol, type.AreaRow), hasPanel,
                         cellColor);
  QRect rest = rect;
  // Right to left the sign takes the right end, so the width shrinks; left to right the left edge
  // moves.
  if (grid->UseRightToLeftAlignment()) rest.setWidth(rect.width() - kSignWidth);
  else rest.setLeft(rect.left() + kSignWidth);
  return rest;
}

QRect TRowDetailPanelX::CellDrawRect(const TCellTypeX& type, int row, const QRect& rect) const {
  if (type.RowArea != 2) return rect;
  QRect r = rect;
  // The same tests as DrawSignPart, so the editor and the painted content leave the same strip
  // free.
  if (active_ && type.ColArea == 1 && type.AreaCol == SignColumn() && r.width() > kSignWidth) {
    if (Grid()->UseRightToLeftAlignment()) r.setWidth(r.width() - kSignWidth);
    else r.setLeft(r.left() + kSignWidth);
  }
  // On the enlarged row the editor stays within the row's own height and does not cover the panel.
  if (row == enlargedRow_) r.setHeight(std::min(r.height(), OwnRowHeight()));
  return r;
}

bool TRowDetailPanelX::IsOverRowDetailPanelSign(int x, int y) {
  TCustomDBGridX* grid = Grid();
  const TGridCoord cell = grid->MouseCoord(x, y);
  // A point outside every cell is no sign.
  if (cell.X < 0 || cell.Y < 0) return false;
  const TCellTypeX type = grid->GetCellType(cell.X, cell.Y);
  if (type.ColArea != 1 || type.RowArea != 2 || type.AreaCol != SignColumn()) return false;
  if (grid->DataRowIsGroupNode(type.AreaRow)) return false;
  {
    // The handler that may deny the panel reads the row's record.
    ScopedRowReadX read(*grid, type.AreaRow);
    // The read scope ends with the block, so the grid's current row is restored before the
    // geometry is measured.
    if (!RowHasDetailPanel()) return false;
  }
  const QRect r = grid->CellRect(cell.X, cell.Y);
  // Right to left the indents and the sign run from the cell's right edge.
  const int from = GroupedIndent();
  // Example left to right: cell left 40, GroupedIndent 16 and x 60 give px 20, on the sign when 20
  // < 16 + kSignWidth. y must also stay within the row's own height, so a press on the panel's
  // part of the row is not a sign press.
  const int px = grid->UseRightToLeftAlignment() ? RightOf(r) - 1 - x : x - r.left();
  return px >= from && px < from + kSignWidth && y < r.top() + OwnRowHeight();
}

bool TRowDetailPanelX::RowDetailPanelSignMouseDown(int x, int y) {
  if (!active_ || !IsOverRowDetailPanelSign(x, y)) return false;
  // The press counts as taken even when a handler refuses the toggle.
  SetVisible(!visible_);
  return true;
}

// ---- keys --------------------------------------------------------------------------------------------------------

bool TRowDetailPanelX::KeyDown(int key, int shift) {
  if (!active_ || key != Qt::Key_Down) return false;
  // Exactly Ctrl among Ctrl, Shift and Alt.
  const bool ctrl = (shift & (ssCtrlX | ssShiftX | ssAltX)) == ssCtrlX;
  // Plain Down with the panel open enters it rather than moving to the next row.
  if (visible_ && (shift & (ssCtrlX | ssShiftX | ssAltX)) == 0) {
    FocusPanel();
    return true;
  }
  if (ctrl && RowHasDetailPanel()) {
    // A refused opening still takes the key.
    if (!visible_ && !SetVisible(true)) return true;
    FocusPanel();
    return true;
  }
  return false;
}

bool TRowDetailPanelX::PadKeyDown(int key) {
  // Plus opens, Minus closes, Asterisk toggles.
  if (!active_ || (key != Qt::Key_Asterisk && key != Qt::Key_Plus && key != Qt::Key_Minus)) return false;
  TCustomDBGridX* grid = Grid();
  // A group row's pad keys open and close its group.
  if (!grid->DataLinkX().Active() || grid->CurrentRowIsGroupNode() || !RowHasDetailPanel()) return false;
  // The key is taken even when the panel is already in that state or a handler refuses.
  SetVisible(key == Qt::Key_Plus ? true : key == Qt::Key_Minus ? false : !visible_);
  return true;
}

void TRowDetailPanelX::FocusPanel() {
  if (!control_->isVisible()) return;
  // A stored control that was freed, or is no longer inside the window, is passed over.
  if (activeControl_ && control_->isAncestorOf(activeControl_)) {
    activeControl_->setFocus(Qt::TabFocusReason);
    return;
  }
  // The first tab-focusable, enabled descendant of Contents that would show with the window gets
  // the focus; without one the window itself takes it.
  const QList<QWidget*> children = control_->Contents()->findChildren<QWidget*>();
  for (QWidget* child : children) {
    if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() && child->isVisibleTo(control_)) {
      child->setFocus(Qt::TabFocusReason);
      return;
    }
  }
  control_->setFocus(Qt::TabFocusReason);
}

// ---- the sizing bar ----------------------------------------------------------------------------------------------

TRowDetailSizingBarX::TRowDetailSizingBarX(TRowDetailPanelControlX* panel) : QWidget(panel), panel_(panel) {
  setObjectName(QStringLiteral("RowDetailSizingBar"));
  setCursor(Qt::SplitVCursor);
  // Hidden until ApplySizing finds a bar height above 0.
  hide();
}

void TRowDetailSizingBarX::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette pal = palette();
  int y = 0;
  // The bevel's two lines need a width above 2; below the bevel, or from the top without it, the
  // bar is filled with the button face.
  if (Beveled && width() > 2) {
    p.setPen(ToQColor(clBtnShadow, &pal));
    p.drawLine(1, 0, width() - 2, 0);
    p.setPen(ToQColor(clBtnHighlight, &pal));
    p.drawLine(1, 1, width() - 2, 1);
    y = 2;
  }
  p.fillRect(QRect(0, y, width(), height() - y), ToQColor(clBtnFace, &pal));
}

void TRowDetailSizingBarX::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  // Global coordinates, because the bar moves with the panel it resizes: a y local to the bar
  // would shift under the mouse during the drag.
  pressGlobalY_ = int(event->globalPosition().y());
  pressHeight_ = panel_->Settings()->ShownHeight();
}

void TRowDetailSizingBarX::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const int dy = int(event->globalPosition().y()) - pressGlobalY_;
  // Each move sets the height from the start, not by steps: pressing at height 120 and dragging 30
  // down asks for 150, and SetHeight clamps that to the minimum and maximum.
  GuardedCall([&] { panel_->Settings()->SetHeight(pressHeight_ + dy); });
}

void TRowDetailSizingBarX::mouseReleaseEvent(QMouseEvent* event) {
  // Only the left button's release ends the drag it began.
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  // The release's position is applied as a last move before the drag ends.
  mouseMoveEvent(event);
  dragging_ = false;
}

// ---- the panel window --------------------------------------------------------------------------------------------

TRowDetailPanelControlX::TRowDetailPanelControlX(TRowDetailPanelX* settings, QWidget* parent)
    : QScrollArea(parent), settings_(settings) {
  setObjectName(QStringLiteral("RowDetailData"));
  // The contents follow the viewport's size, so the application's controls get the window's whole
  // inner area.
  setWidgetResizable(true);
  auto* contents = new QWidget;
  contents->setObjectName(QStringLiteral("RowDetailContents"));
  setWidget(contents);
  sizingBar_ = new TRowDetailSizingBarX(this);
  // The grid gives its panel empty bounds until it opens.
  setGeometry(0, 0, 0, 0);
  hide();
}

void TRowDetailPanelControlX::ApplySizing(bool vertSizing, int barHeight, bool beveled) {
  // Without vertical sizing the bar takes no height; a negative bar height counts as 0.
  const int height = vertSizing ? std::max(0, barHeight) : 0;
  sizingBar_->Beveled = beveled;
  if (height != barHeight_) {
    barHeight_ = height;
    // A bottom margin as tall as the bar keeps the contents and the scroll bars above it.
    setViewportMargins(0, 0, 0, barHeight_);
  }
  sizingBar_->setVisible(barHeight_ > 0);
  PlaceSizingBar();
  sizingBar_->update();
}

void TRowDetailPanelControlX::ApplyLook(TBorderStyleX border, TColor color) {
  // Only a single border draws a frame.
  setFrameShape(border == bsSingleX ? QFrame::StyledPanel : QFrame::NoFrame);
  setFrameShadow(QFrame::Sunken);
  QPalette pal = palette();
  // The color is set on both the viewport and the contents, each filling its background, so it
  // shows wherever the contents do not cover.
  pal.setColor(QPalette::Window, ToQColor(color, &pal));
  viewport()->setPalette(pal);
  viewport()->setAutoFillBackground(true);
  widget()->setPalette(pal);
  widget()->setAutoFillBackground(true);
}

void TRowDetailPanelControlX::PlaceSizingBar() {
  const int frame = frameWidth();
  // Inside the frame at the bottom: a window 140 tall with a 1-pixel frame and an 8-pixel bar puts
  // the bar at y 131, two pixels narrower than the window.
  sizingBar_->setGeometry(frame, height() - frame - barHeight_, std::max(0, width() - 2 * frame), barHeight_);
}

void TRowDetailPanelControlX::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // The bar follows the window's bottom edge after every resize.
  PlaceSizingBar();
}

void TRowDetailPanelControlX::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Up that no control inside took returns to the grid.
  if (event->key() == Qt::Key_Up && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier &&
      !settings_->Grid()->Designing()) {
    settings_->Grid()->setFocus(Qt::OtherFocusReason);
    event->accept();
    return;
  }
  QScrollArea::keyPressEvent(event);
}

void TRowDetailPanelControlX::contextMenuEvent(QContextMenuEvent* event) {
  // Ignored, the event goes on to the parent widget, the grid's viewport, for its menu; accepted,
  // no menu opens over the panel.
  if (ParentPopupMenu) event->ignore();
  else event->accept();
}

}  // namespace velmora::grid
