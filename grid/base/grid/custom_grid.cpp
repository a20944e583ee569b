// The cell grid's model: construction, counts and sizes with their checks, the current cell and
// anchor, inserting, deleting and moving rows and columns, the saved extents, the geometry
// wrappers over the layout functions, repaint requests and the routing of Qt's events.
#include "grid/base/grid/custom_grid.h"

#include "grid/base/grid/drag_windows.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/form_data.h"
#include "grid/base/tools/graphics.h"

#include "data/first_error.h"

#include <QApplication>
#include <QJsonArray>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace velmora::grid {

TCustomGridX::TCustomGridX(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Text from an input method comes as a commit, not as key presses.
  setAttribute(Qt::WA_InputMethodEnabled);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  viewport()->grabGesture(Qt::PanGesture);
  // Moves without a button pressed drive hot tracking and the split cursors.
  viewport()->setMouseTracking(true);
  focusConnection_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // The platform gives a click-focus grid the focus for a press on its scroll bars too; the
    // bars' filter hands it back, so remember where it was for as long as that press lasts.
    if (now == this && QApplication::mouseButtons() != Qt::NoButton) {
      focusBeforePress_ = old;
      focusTakenByPress_ = true;
      QTimer::singleShot(0, this, [this] {
        focusBeforePress_ = nullptr;
        focusTakenByPress_ = false;
      });
    }
    GuardedCall([&] { FocusChanged(old, now); });
  });
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The grid mirrors the horizontal bar's values itself in right-to-left layout, so the bar
  // keeps its left-to-right sense.
  horizontalScrollBar()->setLayoutDirection(Qt::LeftToRight);
  for (int bar : {SB_HORZ, SB_VERT}) {
    QScrollBar* sb = Bar(bar);
    sb->installEventFilter(this);
    sb->setTracking(false);
    sb->setRange(0, 0);
    connect(sb, &QAbstractSlider::actionTriggered, this,
            [this, bar](int action) { GuardedCall([&] { ScrollBarAction(bar, action); }); });
    connect(sb, &QAbstractSlider::sliderReleased, this,
            [this, bar] { GuardedCall([&] { ScrollBarReleased(bar); }); });
    connect(sb, &QAbstractSlider::sliderMoved, this, [this, bar](int) {
      if (!inBarWrite_) GuardedCall([&] { ScrollBarAction(bar, QAbstractSlider::SliderMove); });
    });
  }
  GridDefaultDrawStyleX()->Attach(this);
  drawStyle_ = GridDefaultDrawStyleX();
  outBoundaryData_ = std::make_unique<TGridOutBoundaryDataX>(this);
  selectionDrawParams_ = std::make_unique<TGridSelectionDrawParamsX>(this);
  resize(colCount_ * DefaultColWidth(), rowCount_ * DefaultRowHeight());
  InitializeTopLeft();
  UpdateHorzExtent();
  UpdateVertExtent();
}

TGridLineColorsX& TCustomGridX::GridLineColors() const {
  if (!gridLineColors_) gridLineColors_ = const_cast<TCustomGridX*>(this)->CreateGridLineColors();
  return *gridLineColors_;
}

TGridBackgroundDataX& TCustomGridX::BackgroundData() const {
  if (!backgroundData_) backgroundData_ = const_cast<TCustomGridX*>(this)->CreateBackgroundData();
  return *backgroundData_;
}

TGridHotTrackSpotX& TCustomGridX::HotTrackSpot() const {
  if (!hotTrackSpot_) hotTrackSpot_ = const_cast<TCustomGridX*>(this)->CreateHotTrackSpot();
  return *hotTrackSpot_;
}

TGridHotTrackSpotX& TCustomGridX::NewHotTrackSpot() const {
  if (!newHotTrackSpot_) newHotTrackSpot_ = const_cast<TCustomGridX*>(this)->CreateHotTrackSpot();
  return *newHotTrackSpot_;
}

TCustomGridX::~TCustomGridX() {
  // QWidget's destructor still moves the focus away; this grid is gone by then.
  disconnect(focusConnection_);
  // A grid going away in the middle of a move leaves no marker behind.
  if (gridState_ == TGridStateX::RowMoving || gridState_ == TGridStateX::ColMoving)
    GridMoveLineX()->HideLine();
  if (drawStyle_) drawStyle_->Detach(this);
  drawStyle_ = nullptr;
  inplaceEditor_.reset();
}

QScrollBar* TCustomGridX::Bar(int bar) const {
  return bar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
}

// ---- factories and style ----------------------------------------------------------------------

std::unique_ptr<TGridLineColorsX> TCustomGridX::CreateGridLineColors() {
  return std::make_unique<TGridLineColorsX>(this);
}

std::unique_ptr<TGridBackgroundDataX> TCustomGridX::CreateBackgroundData() {
  return std::make_unique<TGridBackgroundDataX>(this);
}

std::unique_ptr<TInplaceEdit> TCustomGridX::CreateEditor() {
  return std::make_unique<TInplaceEdit>(this);
}

std::unique_ptr<TGridHotTrackSpotX> TCustomGridX::CreateHotTrackSpot() {
  return std::make_unique<TGridHotTrackSpotX>();
}

void TCustomGridX::SetDrawStyle(TGridDrawStyleX* style) {
  if (style == nullptr) {
    AttachDefaultDrawStyle();
    return;
  }
  if (style == drawStyle_) return;
  if (drawStyle_) drawStyle_->Detach(this);
  drawStyle_ = style;
  drawStyle_->Attach(this);
  DrawStyleChanged();
}

void TCustomGridX::AttachDefaultDrawStyle() {
  TGridDrawStyleX* def = GridDefaultDrawStyleX();
  if (def == drawStyle_) return;
  if (drawStyle_) drawStyle_->Detach(this);
  drawStyle_ = def;
  if (def) def->Attach(this);
  InvalidateGrid();
}

bool TCustomGridX::GetDefaultDrawFocusFrame() {
  return drawStyle_ ? drawStyle_->GetDrawFocusFrame() : false;
}

TGridSelectionDrawStyleX TCustomGridX::GetDefaultSelectionStyle() {
  return drawStyle_ ? drawStyle_->ActualSelectionStyle() : DefaultSelectionStyleX();
}

void TCustomGridX::SetSelectionDrawParams(const TGridSelectionDrawParamsX& value) {
  selectionDrawParams_->Assign(value);
}

// ---- counts -------------------------------------------------------------------------------------

void TCustomGridX::SetColCount(int value) {
  if (value == colCount_) return;
  if (value < 1) value = 1;
  if (fixedCols_ >= value) SetFixedCols(value - 1);
  const int old = colCount_;
  if (contraColCount_ > 0) ChangeColRowCount(std::min(old, value), value - old, false);
  else ChangeGridSize(value, rowCount_);
  if (HasOption(goRowSelect)) {
    anchor_.X = colCount_ - 1;
    InvalidateGrid();
  }
  UpdateHorzExtent();
  UpdateScrollRange();
}

void TCustomGridX::SetRowCount(int value) {
  if (value == rowCount_) return;
  if (value < 1) value = 1;
  if (fixedRows_ >= value) SetFixedRows(value - 1);
  const int old = rowCount_;
  // A view pulled back inside fewer rows runs the top-left handler, which may free the grid. One
  // that raises where the size stands leaves the rows counted: its error comes once the extent
  // follows them.
  const QPointer<TCustomGridX> alive(this);
  FirstError viewMoved;
  viewMoved.Run([&] {
    if (contraRowCount_ > 0) ChangeColRowCount(std::min(old, value), value - old, true);
    else ChangeGridSize(colCount_, value);
  });
  if (!alive || (viewMoved.Raised() && rowCount_ != value)) {
    viewMoved.RethrowIfAny();
    return;
  }
  UpdateVertExtent();
  UpdateScrollRange();
  viewMoved.RethrowIfAny();
}

void TCustomGridX::SetContraColCount(int value) {
  if (value == contraColCount_) return;
  if (value < 0) InvalidGridOperationX(kContraColsNegative);
  SetContraCounts(value, contraRowCount_);
  UpdateHorzExtent();
  UpdateScrollRange();
}

void TCustomGridX::SetContraRowCount(int value) {
  if (value == contraRowCount_) return;
  if (value < 0) InvalidGridOperationX(kContraRowsNegative);
  SetContraCounts(contraColCount_, value);
  UpdateVertExtent();
  UpdateScrollRange();
}

void TCustomGridX::SetContraCounts(int cols, int rows) {
  const int oldCols = contraColCount_, oldRows = contraRowCount_;
  contraColCount_ = cols;
  contraRowCount_ = rows;
  try {
    // Contra entries sit at the end, so only the tail changes.
    colWidths_.Resize(colCount_ + cols);
    tabStops_.Resize(colCount_ + cols);
    rowHeights_.Resize(rowCount_ + rows);
  } catch (const EInvalidGridOperationX&) {
    contraColCount_ = oldCols;
    contraRowCount_ = oldRows;
    colWidths_.Resize(colCount_ + oldCols);
    tabStops_.Resize(colCount_ + oldCols);
    rowHeights_.Resize(rowCount_ + oldRows);
  }
  InvalidateGrid();
  UpdateScrollRange();
}

void TCustomGridX::SetFixedCols(int value) {
  if (value == fixedCols_) return;
  if (value < 0) InvalidGridOperationX(kGridIndexOutOfRange);
  if (value >= colCount_) InvalidGridOperationX(kFixedColsTooBig);
  fixedCols_ = value;
  // Frozen columns are the last fixed ones: fewer fixed ones take the surplus with them.
  frozenColCount_ = std::min(frozenColCount_, value);
  UpdateHorzExtent();
  UpdateScrollRange();
  InitializeTopLeft();
  EditorAfterCurrentReset();
  InvalidateGrid();
}

void TCustomGridX::SetFixedRows(int value) {
  if (value == fixedRows_) return;
  if (value < 0) InvalidGridOperationX(kGridIndexOutOfRange);
  if (value >= rowCount_) InvalidGridOperationX(kFixedRowsTooBig);
  fixedRows_ = value;
  frozenRowCount_ = std::min(frozenRowCount_, value);
  UpdateVertExtent();
  UpdateScrollRange();
  InitializeTopLeft();
  EditorAfterCurrentReset();
  InvalidateGrid();
}

void TCustomGridX::SetFrozenColCount(int value) {
  frozenColCount_ = value;
  InvalidateGrid();
}

void TCustomGridX::SetFrozenRowCount(int value) {
  frozenRowCount_ = value;
  InvalidateGrid();
}

// ---- sizes --------------------------------------------------------------------------------------

int TCustomGridX::GetColWidths(int index) const {
  return index < GetFullColCount() ? colWidths_.Get(index) : colWidths_.Default();
}

int TCustomGridX::GetRowHeights(int index) const {
  return index < GetFullRowCount() ? rowHeights_.Get(index) : rowHeights_.Default();
}

void TCustomGridX::SetColWidths(int index, int value) {
  if (index < 0 || index >= GetFullColCount()) InvalidGridOperationX(kGridIndexOutOfRange);
  const bool created = !colWidths_.HasCustom();
  if (!created && colWidths_.Get(index) == value) return;
  const int old = colWidths_.Get(index);
  colWidths_.Set(index, value);
  if (old == value) return;
  PixelExtentChange(true, index, old, value);
  ColWidthsChanged();
}

void TCustomGridX::SetRowHeights(int index, int value) {
  if (index < 0 || index >= GetFullRowCount()) InvalidGridOperationX(kGridIndexOutOfRange);
  const bool created = !rowHeights_.HasCustom();
  if (!created && rowHeights_.Get(index) == value) return;
  const int old = rowHeights_.Get(index);
  rowHeights_.Set(index, value);
  if (old == value) return;
  PixelExtentChange(false, index, old, value);
  RowHeightsChanged();
}

void TCustomGridX::PixelExtentChange(bool horz, int index, int oldValue, int newValue) {
  InvalidateGrid();
  const bool smooth = horz ? IsSmoothHorzScroll() : IsSmoothVertScroll();
  if (!smooth) return;
  const int fixed = horz ? fixedCols_ : fixedRows_;
  const int count = horz ? colCount_ : rowCount_;
  if (index >= fixed && index < count) {
    (horz ? horzScrollExtent_ : vertScrollExtent_) += newValue - oldValue;
    // The position counts from the first shown cell, so a cell scrolled off before it moves it.
    const int line = AxisLineWidth(horz);
    if (horz) horzScrollPos_ = int(colWidths_.Sum(fixed, topLeft_.X, line)) + leftColOffset_;
    else vertScrollPos_ = int(rowHeights_.Sum(fixed, topLeft_.Y, line)) + topRowOffset_;
  } else {
    const TGridDrawInfoX info = CalcDrawInfo();
    const TGridAxisLayoutX& a = horz ? info.Horz : info.Vert;
    (horz ? horzPageSize_ : vertPageSize_) = std::max(0, a.ScrollAreaEnd - a.FixedEnd);
  }
}

bool TCustomGridX::GetTabStops(int index) const { return tabStops_.Get(index) != 0; }

void TCustomGridX::SetTabStops(int index, bool value) {
  if (index < 0 || index >= GetFullColCount()) InvalidGridOperationX(kGridIndexOutOfRange);
  tabStops_.Set(index, value ? 1 : 0);
}

void TCustomGridX::SetDefaultColWidth(int value) {
  colWidths_.Clear();
  colWidths_.SetDefault(value);
  UpdateHorzExtent();
  ColWidthsChanged();
  InvalidateGrid();
}

void TCustomGridX::SetDefaultRowHeight(int value) {
  // Custom heights go even when the value is unchanged.
  rowHeights_.Clear();
  rowHeights_.SetDefault(value);
  UpdateVertExtent();
  RowHeightsChanged();
  InvalidateGrid();
}

void TCustomGridX::SetGridLineWidth(int value) {
  if (value == gridLineWidth_) return;
  gridLineWidth_ = value;
  UpdateHorzExtent();
  UpdateVertExtent();
  UpdateScrollRange();
  // The cells moved by the line space between them: an open editor goes with its cell.
  RelocateEditorToItsCell();
  InvalidateGrid();
}

int TCustomGridX::AxisLineWidth(bool horz) const {
  const TGridOptionsX lines =
      horz ? (goFixedVertLines | goVertLines) : (goFixedHorzLines | goHorzLines);
  return (options_ & lines) ? gridLineWidth_ : 0;
}

int TCustomGridX::GetVertLineWidth() const { return AxisLineWidth(true); }
int TCustomGridX::GetHorzLineWidth() const { return AxisLineWidth(false); }

void TCustomGridX::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  InvalidateGrid();
}

void TCustomGridX::SetFixedColor(TColor value) {
  if (value == fixedColor_) return;
  fixedColor_ = value;
  FixedColorChanged();
}

void TCustomGridX::SetFlat(bool value) {
  if (value == flat_) return;
  flat_ = value;
  FlatChanged();
  FlatLayoutChanged();
  InvalidateGrid();
}

void TCustomGridX::SetDefaultCellDrawing(bool value) {
  if (value == defaultCellDrawing_) return;
  defaultCellDrawing_ = value;
  InvalidateGrid();
}

void TCustomGridX::SetScrollBars(TScrollStyle value) {
  if (value == scrollBars_) return;
  scrollBars_ = value;
  // What re-creating the window did: the bars start again from the grid's state.
  for (int bar : {SB_HORZ, SB_VERT}) {
    const bool allowed = bar == SB_HORZ ? (value == ssHorizontal || value == ssBoth)
                                        : (value == ssVertical || value == ssBoth);
    if (!allowed) SetScrollBarInfo(bar, 1 | 2 | 4, 0, 0, 0, 0);
  }
  // One column's offset came from its bar: with the bar gone nothing could take the column's
  // start back into view.
  const bool horzAllowed = value == ssHorizontal || value == ssBoth;
  if (!horzAllowed && colCount_ == 1 && !IsSmoothHorzScroll() && leftColOffset_ != 0) {
    leftColOffset_ = 0;
    TopLeftChanged();
  }
  UpdateScrollRange();
  InvalidateGrid();
}

void TCustomGridX::SetOptions(TGridOptionsX value) {
  if (value == options_) return;
  if (value & goRowSelect) value &= TGridOptionsX(~goAlwaysShowEditor);
  options_ = value;
  if (!editorMode_) {
    if (value & goAlwaysShowEditor) ShowEditor();
    else HideEditor();
  }
  // One column keeps the offset its bar gave it.
  if (!IsSmoothHorzScroll() && colCount_ != 1) leftColOffset_ = 0;
  if (value & goRowSelect) {
    MoveCurrentCell(current_.X, current_.Y, true, false, false);
    UpdateHorzExtent();
    UpdateVertExtent();
  }
  UpdateScrollRange();
  // Line options move the cells by the line space: an editor left open goes with its cell.
  RelocateEditorToItsCell();
  InvalidateGrid();
}

void TCustomGridX::SetEditorMode(bool value) {
  if (value) {
    ShowEditor();
    if (inplaceEditor_) inplaceEditor_->ClearSelection();
  } else {
    HideEditor();
  }
}

// ---- current cell -------------------------------------------------------------------------------

void TCustomGridX::SetCol(int value) {
  if (value != current_.X) FocusCell(value, current_.Y, true);
}

void TCustomGridX::SetRow(int value) {
  if (value != current_.Y) FocusCell(current_.X, value, true);
}

void TCustomGridX::MoveCurrentCell(int col, int row, bool moveAnchor, bool showHorz,
                                   bool showVert) {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
    InvalidGridOperationX(kGridIndexOutOfRange);
  if (!SelectCell(col, row)) return;
  const TGridCellRectX oldSelection = GetSelection();
  const TGridCoord oldCurrent = current_;
  current_ = TGridCoord{col, row};
  if (!HasOption(goAlwaysShowEditor)) HideEditor();
  if (moveAnchor || !HasOption(goRangeSelect)) {
    anchor_ = current_;
    if (HasOption(goRowSelect)) anchor_.X = colCount_ - 1;
  }
  if (HasOption(goRowSelect)) current_.X = fixedCols_;
  if (showHorz || showVert) {
    // The view's top-left handler may free the grid (its window closed as the view moved).
    const QPointer<TCustomGridX> alive(this);
    ScrollCellIntoView(current_, showHorz && !HasOption(goRowSelect), showVert);
    if (!alive) return;
  }
  SelectionMoved(oldSelection);
  InvalidateCell(oldCurrent.X, oldCurrent.Y);
  InvalidateCell(current_.X, current_.Y);
  CurrentCellMoved(oldCurrent);
}

void TCustomGridX::FocusCell(int col, int row, bool moveAnchor) {
  // The view's scroll to the cell may free the grid.
  const QPointer<TCustomGridX> alive(this);
  MoveCurrentCell(col, row, moveAnchor, true, true);
  if (!alive) return;
  UpdateEdit();
  Click();
}

void TCustomGridX::MoveAnchor(const TGridCoord& newAnchor, bool show) {
  if (!(HasOption(goRangeSelect) && !HasOption(goEditing))) {
    MoveCurrentCell(newAnchor.X, newAnchor.Y, true, show, show);
    return;
  }
  const TGridCellRectX oldSelection = GetSelection();
  anchor_ = newAnchor;
  if (HasOption(goRowSelect)) anchor_.X = colCount_ - 1;
  // The view's top-left handler may free the grid.
  const QPointer<TCustomGridX> alive(this);
  ScrollCellIntoView(newAnchor, true, true);
  if (alive) SelectionMoved(oldSelection);
}

void TCustomGridX::InitializeTopLeft() {
  topLeft_ = TGridCoord{fixedCols_, fixedRows_};
  current_ = anchor_ = topLeft_;
  if (HasOption(goRowSelect)) anchor_.X = colCount_ - 1;
}

bool TCustomGridX::IsActiveControl() const {
  // The window's focus widget stays set while the window is inactive, as the form's active
  // control does.
  const QWidget* focus = window()->focusWidget();
  return focus && (focus == this || isAncestorOf(focus));
}

// ---- structure ----------------------------------------------------------------------------------

int TCustomGridX::ClampCellAxis(int value, int count) const {
  return std::clamp(value, 0, std::max(0, count - 1));
}

void TCustomGridX::ChangeColRowCount(int index, int amount, bool isRow) {
  if (amount == 0) return;
  const int count = isRow ? rowCount_ : colCount_;
  // Removing every cell from the first on is turned down too: a grid keeps one row and column.
  if (count + amount < std::max(index, 1)) InvalidGridOperationX(kTooManyDeleted);
  const int oldCols = colCount_, oldRows = rowCount_;
  TGridExtentsX& extents = isRow ? rowHeights_ : colWidths_;
  const int line = AxisLineWidth(!isRow);
  const TGridDrawInfoX before = CalcDrawInfo();
  const TGridAxisLayoutX& axisBefore = isRow ? before.Vert : before.Horz;
  const int shiftFrom = LinePos(axisBefore, index);
  const int pixels = amount > 0 ? int(qint64(amount) * (extents.Default() + line))
                                : -int(extents.Sum(index, index - amount, line));
  extents.Modify(index, amount);
  if (!isRow) tabStops_.Modify(index, amount);
  (isRow ? rowCount_ : colCount_) = count + amount;
  int& coordinate = isRow ? current_.Y : current_.X;
  const int oldCoordinate = coordinate;
  int moved = coordinate;
  if (moved >= index) {
    if (amount < 0 && moved < index - amount) moved = index;
    else moved += amount;
  }
  moved = ClampCellAxis(moved, count + amount);
  // The editor's cell follows as the current cell does; a removed one takes the editor's text
  // with it, so nothing of it lands in the cell that now has its number.
  int& edited = isRow ? inplaceRow_ : inplaceCol_;
  if (edited >= index) {
    if (amount < 0 && edited < index - amount) ForgetEditorCell();
    else edited += amount;
  }
  // Cells taken down to the fixed ones leave the last cell fixed no more, as the count setters do.
  int& fixed = isRow ? fixedRows_ : fixedCols_;
  const int last = std::max(count + amount - 1, 0);
  fixed = std::min(fixed, last);
  int& frozen = isRow ? frozenRowCount_ : frozenColCount_;
  frozen = std::min(frozen, fixed);
  int& first = isRow ? topLeft_.Y : topLeft_.X;
  first = std::clamp(first, fixed, last);
  if (isVisible()) {
    // A cell coming or going among the fixed or the scrolled-away ones changes what every shown
    // cell is, not where it lies; so does one at a first cell partly scrolled under the fixed
    // ones, whose line lies inside them.
    if ((isRow ? contraRowCount_ : contraColCount_) > 0 || shiftFrom <= 0 ||
        index < axisBefore.FirstShownCell ||
        (index == axisBefore.FirstShownCell && axisBefore.FirstCellOffset > 0)) {
      InvalidateGrid();
    } else {
      const QSize client = ClientSize();
      QRect area = isRow ? RectX(0, shiftFrom, client.width(), client.height())
                         : RectX(shiftFrom, 0, client.width(), client.height());
      int dx = isRow ? 0 : pixels;
      // Right to left the later columns lie to the left and move the other way.
      if (!isRow && before.RightToLeft) {
        area = RectX(0, 0, client.width() - shiftFrom, client.height());
        dx = -dx;
      }
      ScrollRect(dx, isRow ? pixels : 0, area);
      // A selection of more than one cell keeps its numbers, not its cells: where it reaches the
      // shift, its fill and frame moved with the pixels but stay with the numbers, and its look
      // spans its new extent. A selected row's frame ends at the window's edge, not with a cell.
      const TGridCellRectX selection = GetSelection();
      const bool spread = HasOption(goRowSelect) || !(anchor_ == current_);
      if (spread && (isRow ? selection.Bottom : selection.Right) >= index) {
        viewport()->update(area);
        InvalidateGridRect(selection);
      }
    }
  }
  SizeChanged(oldCols, oldRows);
  int& anchor = isRow ? anchor_.Y : anchor_.X;
  anchor = ClampCellAxis(anchor, count + amount);
  // A selected row spans the columns that came too.
  if (!isRow && HasOption(goRowSelect)) anchor_.X = colCount_ - 1;
  if (moved != oldCoordinate) {
    // Valid before the move, and kept when the descendant refuses the cell.
    coordinate = moved;
    try {
      MoveCurrentCell(current_.X, current_.Y, true, true, true);
    } catch (...) {
      // The cells did change: the editor and the scroll range still follow before the hook's
      // failure goes on.
      PlaceEditorAfterFailure();
      UpdateScrollRange();
      throw;
    }
  }
  PlaceEditorAfterShapeChange();
  UpdateScrollRange();
}

void TCustomGridX::PlaceEditorAfterFailure() {
  // The failure already on its way is the one that goes on.
  try {
    PlaceEditorAfterShapeChange();
  } catch (...) {
  }
}

void TCustomGridX::EditorAfterCurrentReset() {
  // The current cell went back to the first one as a move there would take it: an editor not
  // always shown closes, one always shown goes along instead of staying over a cell now fixed.
  if (!inplaceEditor_) return;
  if (HasOption(goAlwaysShowEditor)) PlaceEditorAfterShapeChange();
  else HideEditor();
}

void TCustomGridX::ForgetEditorCell() {
  inplaceCol_ = inplaceRow_ = -1;
  if (inplaceEditor_) inplaceEditor_->HideWindow();
}

void TCustomGridX::PlaceEditorAfterShapeChange() {
  // An editor still open, or one whose cell went while it was, sits on the current cell again.
  // Its own flag, so an editor on a hidden grid is placed for when the grid shows again.
  if (inplaceEditor_ && editorMode_ &&
      (!inplaceEditor_->isHidden() || inplaceCol_ == -1 || inplaceRow_ == -1))
    UpdateEdit();
}

void TCustomGridX::ChangeGridSize(int cols, int rows) {
  const bool window = isVisible();
  const TGridDrawInfoX oldInfo = CalcDrawInfo();
  const int oldCols = colCount_, oldRows = rowCount_;
  const int oldHorzExtent = horzScrollExtent_, oldVertExtent = vertScrollExtent_;
  const TGridCoord oldTopLeft = topLeft_;
  // The current cell kept inside and the view pulled back run the top-left handler, which may
  // free the grid.
  const QPointer<TCustomGridX> alive(this);
  auto apply = [&] {
    if (inplaceCol_ >= colCount_ || inplaceRow_ >= rowCount_) ForgetEditorCell();
    if (fixedCols_ >= colCount_) fixedCols_ = colCount_ - 1;
    if (fixedRows_ >= rowCount_) fixedRows_ = rowCount_ - 1;
    frozenColCount_ = std::min(frozenColCount_, fixedCols_);
    frozenRowCount_ = std::min(frozenRowCount_, fixedRows_);
    colWidths_.Resize(colCount_ + contraColCount_);
    tabStops_.Resize(colCount_ + contraColCount_);
    rowHeights_.Resize(rowCount_ + contraRowCount_);
    topLeft_.X = std::clamp(topLeft_.X, fixedCols_, colCount_ - 1);
    topLeft_.Y = std::clamp(topLeft_.Y, fixedRows_, rowCount_ - 1);
    const TGridCoord clamped{ClampCellAxis(current_.X, colCount_), ClampCellAxis(current_.Y, rowCount_)};
    if (!(clamped == current_)) {
      current_ = clamped;
      MoveCurrentCell(clamped.X, clamped.Y, true, true, true);
      if (!alive) return;
    }
    anchor_.X = std::min(anchor_.X, colCount_ - 1);
    anchor_.Y = std::min(anchor_.Y, rowCount_ - 1);
    if (!(anchor_ == current_) && !(HasOption(goRowSelect) && anchor_.Y == current_.Y))
      MoveAnchor(current_, false);
  };
  colCount_ = cols;
  rowCount_ = rows;
  // Where the size stands, the view's top-left handler raising as the view follows it does not take
  // it back: its error comes once the grid is placed on the new size.
  FirstError viewMoved;
  try {
    apply();
    if (!alive) return;
    if (fullRepaintOnResize_ || !(topLeft_ == oldTopLeft)) {
      InvalidateGrid();
    } else if (window) {
      const TGridDrawInfoX info = CalcDrawInfo();
      const QSize client = ClientSize();
      const int fromCol = std::min(oldInfo.Horz.LastFullCell, info.Horz.LastFullCell);
      const int fromRow = std::min(oldInfo.Vert.LastFullCell, info.Vert.LastFullCell);
      int x = LinePos(info.Horz, fromCol);
      int y = LinePos(info.Vert, fromRow);
      if (info.RightToLeft) viewport()->update(RectX(0, 0, client.width() - x, client.height()));
      else viewport()->update(RectX(x, 0, client.width(), client.height()));
      viewport()->update(RectX(0, y, client.width(), client.height()));
    }
    if (SizeStandsOnViewFailure()) viewMoved.Run([this] { UpdateScrollRange(); });
    else UpdateScrollRange();
    if (!alive) {
      viewMoved.RethrowIfAny();
      return;
    }
    SizeChanged(oldCols, oldRows);
    PlaceEditorAfterShapeChange();
  } catch (...) {
    if (!alive) throw;
    colCount_ = oldCols;
    rowCount_ = oldRows;
    horzScrollExtent_ = oldHorzExtent;
    vertScrollExtent_ = oldVertExtent;
    // A hook failing again on the way back leaves the first failure the one that goes on, and
    // the grid repainted and its editor placed all the same. The bars were set for the new size
    // before the failure: they follow the old one again.
    try {
      apply();
      if (alive) UpdateScrollRange();
    } catch (...) {
    }
    if (!alive) throw;
    InvalidateGrid();
    PlaceEditorAfterFailure();
    throw;
  }
  viewMoved.RethrowIfAny();
}

void TCustomGridX::DeleteColumn(int index) {
  // The last ordinary column, not the last contra one, so the count change takes this column.
  MoveColumn(index, colCount_ - 1);
  SetColCount(colCount_ - 1);
}

void TCustomGridX::DeleteRow(int index) {
  LockScrollBarUpdate();
  try {
    if (index == rowCount_ - 1 && current_.Y > 0 && current_.Y == index)
      MoveCurrentCell(current_.X, current_.Y - 1, true, false, false);
    const int row = current_.Y;
    MoveRow(index, rowCount_ - 1);
    if (row < rowCount_ && current_.Y != row) MoveCurrentCell(current_.X, row, true, false, false);
    SetRowCount(rowCount_ - 1);
  } catch (...) {
    UnlockScrollBarUpdate();
    throw;
  }
  UnlockScrollBarUpdate();
  UpdateScrollRange();
}

namespace {

void FollowMove(int& index, int from, int to) {
  if (index == from) index = to;
  else if (from < to && index > from && index <= to) --index;
  else if (from > to && index >= to && index < from) ++index;
}

}  // namespace

void TCustomGridX::MoveColumn(int from, int to) {
  if (from == to) return;
  colWidths_.Move(from, to);
  tabStops_.Move(from, to);
  FollowMove(current_.X, from, to);
  FollowMove(anchor_.X, from, to);
  FollowMove(inplaceCol_, from, to);
  // Selected rows span every column: their ends are no columns that move.
  if (HasOption(goRowSelect)) {
    current_.X = fixedCols_;
    anchor_.X = colCount_ - 1;
  }
  if (isVisible()) {
    const TGridDrawInfoX info = CalcDrawInfo();
    int start = 0, end = 0;
    if (CalcAxisSpanX(info.Horz, std::min(from, to), std::max(from, to), true, start, end)) {
      QRect r = RectX(start, 0, end, info.Vert.ContraEnd);
      if (info.RightToLeft) r = RectX(info.Horz.ClientSize - end, 0, info.Horz.ClientSize - start, info.Vert.ContraEnd);
      viewport()->update(r);
    }
  }
  // The move's handler may free the grid.
  const QPointer<TCustomGridX> alive(this);
  ColumnMoved(from, to);
  if (!alive) return;
  if (colWidths_.HasCustom()) ColWidthsChanged();
  UpdateEdit();
}

void TCustomGridX::MoveRow(int from, int to) {
  rowHeights_.Move(from, to);
  FollowMove(current_.Y, from, to);
  FollowMove(anchor_.Y, from, to);
  FollowMove(inplaceRow_, from, to);
  if (isVisible()) {
    const TGridDrawInfoX info = CalcDrawInfo();
    int start = 0, end = 0;
    if (CalcAxisSpanX(info.Vert, std::min(from, to), std::max(from, to), true, start, end))
      viewport()->update(RectX(0, start, info.Horz.ContraEnd, end));
  }
  const QPointer<TCustomGridX> alive(this);
  RowMoved(from, to);
  if (!alive) return;
  if (rowHeights_.HasCustom()) RowHeightsChanged();
  UpdateEdit();
}

// ---- saved extents ------------------------------------------------------------------------------

namespace {

bool ExtentsDiffer(const TGridExtentsX& mine, const TGridExtentsX* ancestor) {
  if (!ancestor) return mine.HasCustom();
  if (!mine.HasCustom() && !ancestor->HasCustom()) return false;
  if (mine.HasCustom() != ancestor->HasCustom()) return true;
  if (mine.CustomCount() != ancestor->CustomCount()) return true;
  for (int i = 0; i < mine.CustomCount(); ++i)
    if (mine.Get(i) != ancestor->Get(i)) return true;
  return false;
}

}  // namespace

void TCustomGridX::DefineProperties(FormData& data, const TCustomGridX* ancestor) const {
  if (!saveCellExtents_) return;
  auto write = [&](const char* name, const TGridExtentsX& extents, const TGridExtentsX* inherited,
                   int count) {
    if (!ExtentsDiffer(extents, inherited)) return;
    QJsonArray list;
    for (int i = 0; i < count; ++i) list.append(extents.Get(i));
    data.Write(QLatin1String(name), list);
  };
  write("ColWidths", colWidths_, ancestor ? &ancestor->colWidths_ : nullptr, colCount_);
  write("RowHeights", rowHeights_, ancestor ? &ancestor->rowHeights_ : nullptr, rowCount_);
}

void TCustomGridX::ReadProperties(const FormData& data) {
  if (!saveCellExtents_) return;
  const QJsonArray widths = data.Value(QStringLiteral("ColWidths")).toArray();
  for (int i = 0; i < widths.size(); ++i) SetColWidths(i, widths.at(i).toInt());
  const QJsonArray heights = data.Value(QStringLiteral("RowHeights")).toArray();
  for (int i = 0; i < heights.size(); ++i) SetRowHeights(i, heights.at(i).toInt());
}

// ---- geometry -----------------------------------------------------------------------------------

bool TCustomGridX::WindowExists() const {
  // A grid laid out once keeps its client area while hidden; only one never laid out has none.
  return isVisible() || (testAttribute(Qt::WA_WState_Created) && !testAttribute(Qt::WA_PendingResizeEvent));
}

QSize TCustomGridX::ClientSize() const {
  if (WindowExists()) return viewport()->size();
  if (testAttribute(Qt::WA_WState_Created)) {
    // Resized while hidden: the scroll area lays its viewport out only when shown again, so lay
    // it out for the new size now (setting the margins re-runs that layout and nothing else).
    auto* self = const_cast<TCustomGridX*>(this);
    self->setViewportMargins(viewportMargins());
    return viewport()->size();
  }
  return size();
}

TGridLayoutParamsX TCustomGridX::LayoutParams() const {
  TGridLayoutParamsX p;
  p.RightToLeft = UseRightToLeftAlignment();
  auto fill = [&](TGridAxisParamsX& a, bool horz) {
    a.Extents = horz ? &colWidths_ : &rowHeights_;
    a.LineWidth = AxisLineWidth(horz);
    a.GridLineWidth = gridLineWidth_;
    a.FixedCount = horz ? fixedCols_ : fixedRows_;
    a.FrozenCount = horz ? frozenColCount_ : frozenRowCount_;
    a.CellCount = horz ? colCount_ : rowCount_;
    a.ContraCount = horz ? contraColCount_ : contraRowCount_;
    a.FirstShownCell = horz ? topLeft_.X : topLeft_.Y;
    a.FirstCellOffset = horz ? leftColOffset_ : topRowOffset_;
    a.NearIndent = horz ? outBoundaryData_->LeftIndent() : outBoundaryData_->TopIndent();
    a.FarIndent = horz ? outBoundaryData_->RightIndent() : outBoundaryData_->BottomIndent();
    a.BoundaryLine = const_cast<TCustomGridX*>(this)->HasBoundaryLine(horz);
  };
  fill(p.Horz, true);
  fill(p.Vert, false);
  return p;
}

TGridDrawInfoX TCustomGridX::CalcDrawInfoXY(int width, int height) const {
  return velmora::grid::CalcDrawInfoXY(LayoutParams(), width, height);
}

TGridDrawInfoX TCustomGridX::CalcDrawInfo() const {
  const QSize s = ClientSize();
  return CalcDrawInfoXY(s.width(), s.height());
}

TGridCoord TCustomGridX::MouseCoord(int x, int y) const {
  return MouseCoordX(x, y, CalcDrawInfo());
}

QRect TCustomGridX::CellRect(int col, int row) const { return CellRectX(CalcDrawInfo(), col, row); }

bool TCustomGridX::CellHasLine(int col, int row, int side) {
  bool full = true, drawn = false;
  TColor color = clNone;
  GetCellLineParams(col, row, full, color, drawn, side);
  return drawn;
}

QRect TCustomGridX::CalcCellDrawRect(int col, int row) {
  QRect r = CellRect(col, row);
  if (r.isEmpty()) return r;
  const bool rtl = UseRightToLeftAlignment();
  const bool vertLines = HasOption(goVertLines);
  int left = r.left(), right = RightOf(r), top = r.top(), bottom = BottomOf(r);
  const bool fullWidth = r.width() >= GetColWidths(col);
  if (fullWidth && CellHasLine(col, row, 3)) {
    if (!vertLines) {
      if (rtl) left += gridLineWidth_;
      else right -= gridLineWidth_;
    }
  } else if (vertLines) {
    if (rtl) left -= gridLineWidth_;
    else right += gridLineWidth_;
  }
  const bool bottomLine = CellHasLine(col, row, 2);
  if (bottomLine && !HasOption(goHorzLines)) bottom -= gridLineWidth_;
  else if (!bottomLine && HasOption(goHorzLines)) bottom += gridLineWidth_;
  // A grid without line space in its layout has its contra cells past the boundary line already.
  if (col >= colCount_ && HasBoundaryLine(true) && AxisLineWidth(true) > 0) {
    ++left;
    ++right;
  }
  return RectX(left, top, right, bottom);
}

int TCustomGridX::GetVisibleColCount() const { return VisibleCellCountX(CalcDrawInfo().Horz); }
int TCustomGridX::GetVisibleRowCount() const { return VisibleCellCountX(CalcDrawInfo().Vert); }

void TCustomGridX::CalcSizingState(int x, int y, const TGridDrawInfoX& info, TGridStateX& state,
                                   int& index, int& pos, int& ofs) {
  const TGridOptionsX options = designing_ ? TGridOptionsX(options_ | designTimeOptions_) : options_;
  const TGridSizingHitX hit = CalcSizingStateX(x, y, info, options);
  state = hit.State;
  index = hit.Index;
  if (hit.State != TGridStateX::Normal) {
    pos = hit.Pos;
    ofs = hit.Ofs;
  }
}

TGridStateX TCustomGridX::GetSizingStateAt(int x, int y) {
  if (gridState_ != TGridStateX::Normal) return gridState_;
  TGridStateX state = TGridStateX::Normal;
  int index = -1, pos = 0, ofs = 0;
  CalcSizingState(x, y, CalcDrawInfo(), state, index, pos, ofs);
  return state;
}

bool TCustomGridX::IsOverSizingLine(int x, int y) {
  return GetSizingStateAt(x, y) != TGridStateX::Normal;
}

// ---- repaint requests ---------------------------------------------------------------------------

void TCustomGridX::InvalidateGrid() { viewport()->update(); }

void TCustomGridX::InvalidateGridRect(const TGridCellRectX& rect) {
  if (!isVisible()) return;
  const QRect r = GridRectToScreenRect(CalcDrawInfo(), rect, true);
  if (!r.isEmpty()) viewport()->update(r);
}

void TCustomGridX::InvalidateCell(int col, int row) {
  InvalidateGridRect(MakeGridRectX(col, row, col, row));
}

void TCustomGridX::InvalidateCol(int col) {
  InvalidateGridRect(MakeGridRectX(col, 0, col, TopRow() + GetVisibleRowCount()));
  if (contraRowCount_ > 0)
    InvalidateGridRect(MakeGridRectX(col, rowCount_, col, GetFullRowCount() - 1));
}

void TCustomGridX::InvalidateRow(int row) {
  InvalidateGridRect(MakeGridRectX(0, row, LeftCol() + GetVisibleColCount(), row));
  if (contraColCount_ > 0)
    InvalidateGridRect(MakeGridRectX(colCount_, row, GetFullColCount() - 1, row));
}

std::array<QRect, 4> TCustomGridX::SelectionStripsX(const QRect& a, const QRect& b) {
  std::array<QRect, 4> strips{EmptyRectX(), EmptyRectX(), EmptyRectX(), EmptyRectX()};
  if (!a.intersects(b)) {
    strips[0] = a;
    strips[1] = b;
    return strips;
  }
  const QRect u = a.united(b), i = a.intersected(b);
  const int uL = u.left(), uT = u.top(), uR = RightOf(u), uB = BottomOf(u);
  const int iL = i.left(), iT = i.top(), iR = RightOf(i), iB = BottomOf(i);
  auto inside = [&](QPoint p) { return IsPointInRectX(p, a) || IsPointInRectX(p, b); };
  // A strip from its corner points; false when neither of the first two lies inside.
  auto build = [&](QPoint p1, QPoint p2, QPoint p3, QPoint& tl, QPoint& br) {
    if (inside(p1)) {
      tl = p1;
      br = inside(p3) ? p3 : p2;
      return true;
    }
    if (inside(p2)) {
      tl = p2;
      br = p3;
      return true;
    }
    return false;
  };
  QPoint tl, br;
  if (build({uL, uT}, {uL, iT}, {uL, iB}, tl, br)) strips[0] = RectX(tl.x(), tl.y(), iL, br.y());
  if (build({iL, uT}, {iR, uT}, {uR, uT}, tl, br)) strips[1] = RectX(tl.x(), tl.y(), br.x(), iT);
  if (build({uR, iT}, {uR, iB}, {uR, uB}, tl, br)) strips[2] = RectX(iR, tl.y(), br.x(), br.y());
  if (build({uL, uB}, {iL, uB}, {iR, uB}, tl, br)) strips[3] = RectX(tl.x(), iB, br.x(), br.y());
  return strips;
}

void TCustomGridX::SelectionMoved(const TGridCellRectX& oldSelection) {
  if (!isVisible()) return;
  const TGridDrawInfoX info = CalcDrawInfo();
  const QRect a = GridRectToScreenRect(info, oldSelection, true);
  const QRect b = GridRectToScreenRect(info, GetSelection(), true);
  for (const QRect& strip : SelectionStripsX(a, b))
    if (!strip.isEmpty()) viewport()->update(strip);
}

}  // namespace velmora::grid
