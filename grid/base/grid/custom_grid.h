// The library's base cell grid: a scroll area with its own geometry, four zones per axis,
// whole-cell and pixel scrolling, a current cell with an anchor, and painting of only the
// visible cells. Cell content is DrawCell, supplied by descendants; descendants override the
// grid's own operations, never Qt's event handlers.
#pragma once

#include "grid/base/grid/grid_extents.h"
#include "grid/base/grid/grid_layout.h"
#include "grid/base/grid/grid_support.h"
#include "grid/base/grid/grid_types.h"
#include "grid/base/tools/color.h"
#include "grid/base/tools/wheel_notches.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPointer>
#include <QRegion>
#include <QTransform>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QScrollBar;

namespace velmora::grid {

class FormData;
class TInplaceEdit;

struct TGestureEventInfoX {
  static constexpr int kPanGestureId = 260;
  int GestureID = kPanGestureId;
  QPoint Location;
  bool Begin = false;
  bool End = false;
};

class TCustomGridX : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TCustomGridX(QWidget* parent = nullptr);
  ~TCustomGridX() override;
  TCustomGridX(const TCustomGridX&) = delete;
  TCustomGridX& operator=(const TCustomGridX&) = delete;

  // ---- counts, sizes, options -------------------------------------------------------------
  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  void SetColCount(int value);
  void SetRowCount(int value);
  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }
  void SetFixedCols(int value);
  void SetFixedRows(int value);
  int FrozenColCount() const { return frozenColCount_; }
  int FrozenRowCount() const { return frozenRowCount_; }
  void SetFrozenColCount(int value);
  void SetFrozenRowCount(int value);
  int ContraColCount() const { return contraColCount_; }
  int ContraRowCount() const { return contraRowCount_; }
  void SetContraColCount(int value);
  void SetContraRowCount(int value);
  virtual void SetContraCounts(int cols, int rows);
  int GetFullColCount() const { return colCount_ + contraColCount_; }
  int GetFullRowCount() const { return rowCount_ + contraRowCount_; }

  int DefaultColWidth() const { return colWidths_.Default(); }
  void SetDefaultColWidth(int value);
  int DefaultRowHeight() const { return rowHeights_.Default(); }
  void SetDefaultRowHeight(int value);
  int GetColWidths(int index) const;
  int GetRowHeights(int index) const;
  void SetColWidths(int index, int value);
  void SetRowHeights(int index, int value);
  bool GetTabStops(int index) const;
  void SetTabStops(int index, bool value);
  const TGridExtentsX& ColExtents() const { return colWidths_; }
  const TGridExtentsX& RowExtents() const { return rowHeights_; }

  int GridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(int value);
  TGridOptionsX GridOptions() const { return options_; }
  void SetOptions(TGridOptionsX value);
  bool HasOption(TGridOptionsX option) const { return (options_ & option) != 0; }
  TGridOptionsX DesignTimeOptions() const { return designTimeOptions_; }
  bool Designing() const { return designing_; }
  void SetDesigning(bool value) { designing_ = value; }

  TColor Color() const { return color_; }
  void SetColor(TColor value);
  TColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  bool Ctl3D() const { return true; }
  bool DefaultCellDrawing() const { return defaultCellDrawing_; }
  void SetDefaultCellDrawing(bool value);
  bool SaveCellExtents() const { return saveCellExtents_; }
  void SetSaveCellExtents(bool value) { saveCellExtents_ = value; }
  bool FullRepaintOnResize() const { return fullRepaintOnResize_; }
  void SetFullRepaintOnResize(bool value) { fullRepaintOnResize_ = value; }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle value);
  bool UseRightToLeftAlignment() const { return layoutDirection() == Qt::RightToLeft; }

  int GetVertLineWidth() const;
  int GetHorzLineWidth() const;
  int GetVertLineOverlap() const { return GetVertLineWidth() > 0 ? -1 : 0; }
  int GetHorzLineOverlap() const { return GetHorzLineWidth() > 0 ? -1 : 0; }

  // ---- current cell and selection ------------------------------------------------------------
  TGridCoord Current() const { return current_; }
  TGridCoord Anchor() const { return anchor_; }
  int Col() const { return current_.X; }
  int Row() const { return current_.Y; }
  void SetCol(int value);
  void SetRow(int value);
  TGridCellRectX GetSelection() const { return GridRectOfCoordsX(current_, anchor_); }
  void MoveCurrentCell(int col, int row, bool moveAnchor, bool showHorz, bool showVert);
  virtual void FocusCell(int col, int row, bool moveAnchor);
  void MoveAnchor(const TGridCoord& newAnchor, bool show);
  void InitializeTopLeft();
  bool IsActiveControl() const;
  bool AltSelectionLookActive() const { return false; }

  // ---- structure ----------------------------------------------------------------------------
  virtual void ChangeColRowCount(int index, int amount, bool isRow);
  void ChangeGridSize(int cols, int rows);
  virtual void DeleteColumn(int index);
  virtual void DeleteRow(int index);
  void MoveColumn(int from, int to);
  void MoveRow(int from, int to);

  // "ColWidths" and "RowHeights" of the saved form, when SaveCellExtents is on; `ancestor` is
  // the inherited form's grid, if any.
  void DefineProperties(FormData& data, const TCustomGridX* ancestor = nullptr) const;
  void ReadProperties(const FormData& data);

  // ---- geometry -----------------------------------------------------------------------------
  TGridLayoutParamsX LayoutParams() const;
  TGridDrawInfoX CalcDrawInfoXY(int width, int height) const;
  TGridDrawInfoX CalcDrawInfo() const;
  QSize ClientSize() const;
  // Shown, or laid out once and hidden since: the client area is the viewport's.
  bool WindowExists() const;
  const TGridDrawInfoX& DrawInfo() const { return drawInfo_; }
  TGridCoord MouseCoord(int x, int y) const;
  QRect CellRect(int col, int row) const;
  virtual QRect CalcCellDrawRect(int col, int row);
  bool CellHasLine(int col, int row, int side);
  int GetVisibleColCount() const;
  int GetVisibleRowCount() const;
  int GetHorzGridBoundary() const { return CalcDrawInfo().Horz.ShownEnd; }
  int GetVertGridBoundary() const { return CalcDrawInfo().Vert.ShownEnd; }
  virtual void CalcSizingState(int x, int y, const TGridDrawInfoX& info, TGridStateX& state,
                               int& index, int& pos, int& ofs);
  virtual TGridStateX GetSizingStateAt(int x, int y);
  virtual bool IsOverSizingLine(int x, int y);

  void InvalidateCell(int col, int row);
  void InvalidateCol(int col);
  void InvalidateRow(int row);
  void InvalidateGridRect(const TGridCellRectX& rect);
  void InvalidateGrid();
  void SelectionMoved(const TGridCellRectX& oldSelection);
  // The strips SelectionMoved repaints, for pixel rectangles A (old) and B (new).
  static std::array<QRect, 4> SelectionStripsX(const QRect& a, const QRect& b);

  // ---- scrolling ----------------------------------------------------------------------------
  int LeftCol() const { return topLeft_.X; }
  int TopRow() const { return topLeft_.Y; }
  void SetLeftCol(int value);
  virtual void SetTopRow(int value);
  int GetLeftColOffset() const { return leftColOffset_; }
  int GetTopRowOffset() const { return topRowOffset_; }
  int HorzScrollExtent() const { return horzScrollExtent_; }
  int VertScrollExtent() const { return vertScrollExtent_; }
  int HorzScrollPos() const { return horzScrollPos_; }
  int VertScrollPos() const { return vertScrollPos_; }
  int HorzPageSize() const { return horzPageSize_; }
  int VertPageSize() const { return vertPageSize_; }
  int SingleColScrollPos() const { return singleColScrollPos_; }
  void UpdateHorzExtent();
  void UpdateVertExtent();
  virtual int GetHorzScrollStep();
  virtual int GetVertScrollStep();
  void MoveTopLeft(int left, int top);
  void TopLeftMoved(const TGridCoord& oldTopLeft, int oldLeftOffset, int oldTopOffset);
  virtual void TopLeftChanged();
  void ScrollCellIntoView(const TGridCoord& cell, bool horz, bool vert);
  void ScrollByPixels(int dx, int dy);
  virtual void ScrollDataArea(int dx, int dy, const TGridDrawInfoX& layout);
  // The frozen columns' edge beside the scrolling rows is one line, drawn when the top row's cell
  // has it: rows scrolled to under a top row that decides otherwise repaint that edge.
  void RepaintFrozenEdgeOfRows(int oldTopRow, const TGridDrawInfoX& layout);
  virtual void ScrollData(int dx, int dy);
  virtual void ModifyScrollBar(int bar, int code, bool mirror, int pos);
  void UpdateScrollRange();
  void UpdateScrollPos();
  virtual void SetScrollBarInfo(int bar, int mask, int min, int max, int page, int pos);
  // The bar's values alone, its showing left to the caller; false when nothing changed.
  bool WriteScrollBarValues(int bar, int mask, int min, int max, int page, int pos);
  struct ScrollInfoX {
    int Min = 0;
    int Max = 0;
    int Page = 0;
    int Pos = 0;
    int TrackPos = 0;
  };
  virtual void GetScrollBarInfo(int bar, ScrollInfoX& info);
  virtual int GetScrollBarSize(int kind);
  virtual bool CellsExceedSize(int size, bool rows);
  void BeginScrollRangeUpdate() { ++scrollRangeUpdateCount_; }
  void EndScrollRangeUpdate() { --scrollRangeUpdateCount_; }
  bool IsScrollRangeUpdating() const { return scrollRangeUpdateCount_ > 0; }
  void LockScrollBarUpdate() { ++scrollBarUpdateLockCount_; }
  void UnlockScrollBarUpdate();
  bool ScrollBarUpdateLocked() const { return scrollBarUpdateLockCount_ > 0; }
  void LockHorzScrollPos() { ++horzScrollLockCount_; }
  void UnlockHorzScrollPos() { if (horzScrollLockCount_ > 0) --horzScrollLockCount_; }
  int GetHorzScrollLockCount() const { return horzScrollLockCount_; }
  virtual bool IsSmoothHorzScroll() { return HasOption(goRowSelect); }
  virtual bool IsSmoothVertScroll() { return false; }
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  void DoMouseWheelDown();
  void DoMouseWheelUp();
  virtual void DoGesture(const TGestureEventInfoX& info, bool& handled);
  QPoint GestureOrigin() const { return gestureOrigin_; }

  // ---- painting -----------------------------------------------------------------------------
  // The paint pass onto any canvas, for a clip in client coordinates.
  void PaintTo(QPainter& painter, const QRect& clip);
  virtual void Paint(QPainter& painter);
  virtual void DrawCell(int col, int row, const QRect& rect, TGridDrawState state) = 0;
  virtual void PaintEmptyArea(int col, int row, int left, int top, int right, int bottom,
                              const TGridDrawInfoX& layout);
  virtual void PaintOutBoundaryAreas();
  virtual void PaintTopOutBoundary(const QRect& rect);
  virtual void PaintLeftOutBoundary(const QRect& rect);
  virtual void PaintBottomOutBoundary(const QRect& rect);
  virtual void PaintRightOutBoundary(const QRect& rect);
  virtual void GetCellLineParams(int col, int row, bool& fullLength, TColor& color, bool& drawn,
                                 int side);
  virtual bool IsThemedSelectionCell(TGridDrawState state);
  virtual void DrawThemedSelection(int col, int row, TGridDrawState state, const QRect& rect);
  virtual bool NeedsBufferedPaint() { return false; }
  void CanvasPolyline(const std::vector<QPoint>& points);
  void DrawParallelLines(int x1, int y1, int x2, int y2, int count);
  void FillGradient(QPainter& painter, const QRect& rect, TColor top, TColor bottom);
  void DrawCellEdge(QRect rect, bool bottomRight, bool topLeft, bool pressed);
  void UpdateStyleColors();
  // Data background, data text, fixed background, fixed text.
  const std::array<TColor, 4>& StyleColors() const { return styleColors_; }
  // The canvas of the paint in progress, for DrawCell.
  QPainter* Canvas() const { return canvas_; }
  QColor Resolve(TColor color) const;
  bool BufferedPaintLatched() const { return bufferedPaintLatched_; }

  // ---- support objects ----------------------------------------------------------------------
  // The factory-made objects come on first use, so a descendant's factory is the one that
  // makes them (a constructor cannot reach a descendant's override).
  TGridLineColorsX& GridLineColors() const;
  void SetGridLineColors(const TGridLineColorsX& params) { GridLineColors().Assign(params); }
  TGridOutBoundaryDataX& OutBoundaryData() const { return *outBoundaryData_; }
  TGridBackgroundDataX& BackgroundData() const;
  TGridHotTrackSpotX& HotTrackSpot() const;
  TGridHotTrackSpotX& NewHotTrackSpot() const;
  TGridSelectionDrawParamsX& SelectionDrawParams() const { return *selectionDrawParams_; }
  void SetSelectionDrawParams(const TGridSelectionDrawParamsX& value);
  TGridDrawStyleX* DrawStyle() const { return drawStyle_; }
  void SetDrawStyle(TGridDrawStyleX* style);
  void AttachDefaultDrawStyle();
  // Called by a style that is going away.
  void DrawStyleDestroyed() { drawStyle_ = nullptr; }
  TGridLinesCacheX& LinesCache() { return linesCache_; }
  virtual bool BackgroundPictureShown() { return BackgroundData().GetVisible(); }
  virtual bool HasBoundaryLine(bool horz) { Q_UNUSED(horz); return true; }
  virtual bool GetDefaultDrawFocusFrame();
  virtual TGridSelectionDrawStyleX GetDefaultSelectionStyle();
  virtual void DrawStyleChanged() { InvalidateGrid(); }
  virtual void OutBoundaryDataChanged() { InvalidateGrid(); }
  virtual std::unique_ptr<TGridLineColorsX> CreateGridLineColors();
  virtual std::unique_ptr<TGridBackgroundDataX> CreateBackgroundData();
  virtual std::unique_ptr<TInplaceEdit> CreateEditor();

  // ---- hooks descendants override -----------------------------------------------------------
  virtual bool SelectCell(int col, int row) { Q_UNUSED(col); Q_UNUSED(row); return true; }
  virtual void CurrentCellMoved(const TGridCoord& oldCurrent) { Q_UNUSED(oldCurrent); }
  virtual void SizeChanged(int oldColCount, int oldRowCount) { Q_UNUSED(oldColCount); Q_UNUSED(oldRowCount); }
  // Whether a new size stands when the top-left hook raises as the view follows it. A plain grid
  // takes its counts back as from any failure of the change; one whose counts are its data's keeps
  // them, since the rows are there.
  virtual bool SizeStandsOnViewFailure() const { return false; }
  virtual void ColumnMoved(int from, int to) { Q_UNUSED(from); Q_UNUSED(to); }
  virtual void RowMoved(int from, int to) { Q_UNUSED(from); Q_UNUSED(to); }
  virtual void FlatChanged() {}
  // Descendants with widgets painted in the fixed colour re-dress them.
  virtual void FixedColorChanged() { InvalidateGrid(); }
  virtual void FlatLayoutChanged() {}

  // Mouse, keyboard, hot tracking and the in-place editor: the mouse, keyboard and editor units
  // fill these; the base answers as its table says.
  virtual void HideMoveLine();
  virtual bool BeginColumnDrag(int& origin, int& destination, const QPoint& pt);
  virtual bool BeginRowDrag(int& origin, int& destination, const QPoint& pt);
  virtual bool CheckColumnDrag(int& origin, int& destination, const QPoint& pt);
  virtual bool CheckRowDrag(int& origin, int& destination, const QPoint& pt);
  virtual bool EndColumnDrag(int& origin, int& destination, const QPoint& pt);
  virtual bool EndRowDrag(int& origin, int& destination, const QPoint& pt);
  virtual bool CanEditAcceptKey(QChar key) { Q_UNUSED(key); return true; }
  virtual bool CanEditModify() { return canEditModifyFlag_; }
  void SetCanEditModifyFlag(bool value) { canEditModifyFlag_ = value; }
  virtual bool CanEditShow();
  virtual bool CanGridAcceptKey(int key, int shift) { Q_UNUSED(key); Q_UNUSED(shift); return true; }
  virtual bool CanReportCellClick(const QPoint& pos);
  virtual bool CellAcceptsDoubleClick(const TGridCoord& cell, TMouseButtonX button, int shift,
                                      const QPoint& gridPos, const QPoint& cellPos);
  virtual bool AcceptsDoubleClick(TMouseButtonX button, int shift, const QPoint& pos);
  virtual int GetEditLimit() { return 0; }
  virtual QString GetEditMask(int col, int row) { Q_UNUSED(col); Q_UNUSED(row); return {}; }
  virtual int GetEditStyle(int col, int row) { Q_UNUSED(col); Q_UNUSED(row); return 0; }
  virtual QString GetEditText(int col, int row) { Q_UNUSED(col); Q_UNUSED(row); return {}; }
  virtual void SetEditText(int col, int row, const QString& value) { Q_UNUSED(col); Q_UNUSED(row); Q_UNUSED(value); }
  virtual bool CanHotTrackCell(const TGridCoord& cell) { Q_UNUSED(cell); return false; }
  virtual std::unique_ptr<TGridHotTrackSpotX> CreateHotTrackSpot();
  virtual bool HotTrackSpotsEqual(const TGridHotTrackSpotX& a, const TGridHotTrackSpotX& b);
  virtual void CalcHotTrackSpot(TGridHotTrackSpotX& spot, int x, int y);
  virtual void InvalidateHotTrackSpot(const TGridHotTrackSpotX& spot);
  virtual void UpdateHotTrack(int x, int y);
  virtual bool EditorPassesKeyToGrid(int key, int shift);
  virtual void CancelMode();
  virtual void CellMouseClick(const TGridCoord& cell, TMouseButtonX button, int shift,
                              const QRect& cellRect, const QPoint& gridPos, const QPoint& cellPos);
  virtual void CellMouseDown(const TGridCoord& cell, TMouseButtonX button, int shift,
                             const QRect& cellRect, const QPoint& gridPos, const QPoint& cellPos);
  virtual void DefaultCellMouseClick(const TGridCoord& cell, TMouseButtonX button, int shift,
                                     const QRect& cellRect, const QPoint& gridPos,
                                     const QPoint& cellPos);
  virtual void DefaultCellMouseDown(const TGridCoord& cell, TMouseButtonX button, int shift,
                                    const QRect& cellRect, const QPoint& gridPos,
                                    const QPoint& cellPos);
  virtual void CalcSizingLineBounds(const TGridDrawInfoX& layout, int& from, int& to);
  virtual void DrawSizingLine(const TGridDrawInfoX& layout);
  virtual void StartColumnMoving(int col, int x, const TGridDrawInfoX& layout, int y);
  virtual void StartRowMoving(int row);
  virtual void TimedScroll(int directions);
  virtual void HideEditor();
  virtual void ShowEditor();
  virtual void InvalidateEditor();
  // Typed text a reload took out is gone for good (its record's edit ended): the same text loaded
  // later is the cell's own.
  void ForgetTypedText();
  // The shown editor goes only for a moment and comes back over the same cell: its typed text
  // waits unchecked, as a reload keeps it, and comes back as typed.
  void KeepTypedTextPending();
  // A step about to take the shown editor from its cell checks the typed text against its mask
  // first: a refusal stops the step and keeps the editor with its text and the focus.
  void CheckEditorBeforeLeavingCell();
  virtual void UpdateEdit();
  virtual void UpdateText();
  // Creates the editor when there is none; true when it did.
  bool EnsureInplaceEditor();
  // Hands the editor's text to the grid, forgets its cell and hides it.
  void HideEdit();
  TInplaceEdit* InplaceEditor() const { return inplaceEditor_.get(); }
  int InplaceCol() const { return inplaceCol_; }
  int InplaceRow() const { return inplaceRow_; }
  bool EditorMode() const { return editorMode_; }
  // The key event the grid is handling now (its character steps see its modifiers); none outside.
  const QKeyEvent* CurrentKeyEvent() const { return currentKey_; }
  void SetEditorMode(bool value);
  TGridStateX GridState() const { return gridState_; }
  int SizingIndex() const { return sizingIndex_; }
  int SizingPos() const { return sizingPos_; }
  bool SizingLineShown() const { return sizingLineShown_; }
  int MoveIndex() const { return moveIndex_; }
  int MovePos() const { return movePos_; }
  bool MoveAfter() const { return moveAfter_; }
  TGridCoord MouseDownCell() const { return mouseDownCell_; }
  TGridCoord HotCell() const { return hotCell_; }
  QPoint HotCellOffset() const { return hotCellOffset_; }
  QPoint LastHitTestPoint() const { return lastHitTestPoint_; }
  // Timer 1 of the selecting and moving states: its tick, and whether it runs.
  void WMTimer();
  bool TimerActive() const { return timer_.isActive(); }
  int TimerInterval() const { return timerInterval_; }

  // The Part handlers Qt's events arrive at.
  virtual void MouseDown(TMouseButtonX button, int shift, int x, int y);
  virtual void MouseMove(int shift, int x, int y);
  virtual void MouseUp(TMouseButtonX button, int shift, int x, int y);
  virtual void DblClick();
  virtual void KeyDown(int& key, int shift);
  virtual void KeyUp(int& key, int shift);
  virtual void KeyPress(QChar& key);
  virtual void WMChar(QChar& key);
  virtual void DoExit();
  virtual void Click();

  TGridXCellMouseEvent OnCellMouseClick;
  TGridXCellMouseEvent OnCellMouseDown;
  // The control's own events; a handler may change the key or character it is given.
  std::function<void(TCustomGridX* grid, TMouseButtonX button, int shift, int x, int y)> OnMouseDown;
  std::function<void(TCustomGridX* grid, int& key, int shift)> OnKeyDown;
  std::function<void(TCustomGridX* grid, QChar& key)> OnKeyPress;
  std::function<void(TCustomGridX* grid)> OnClick;
  std::function<void(TCustomGridX* grid)> OnDblClick;
  std::function<void(TCustomGridX* grid)> OnExit;
  // A wheel notch, before the grid's own move; a handler that sets handled keeps it. (The data
  // grid turns its wheel itself, with a pair of its own.)
  std::function<void(TCustomGridX* grid, bool& handled)> OnMouseWheelDown;
  std::function<void(TCustomGridX* grid, bool& handled)> OnMouseWheelUp;

  // Scroll-bar actions arrive here: a QAbstractSlider action on one bar.
  void ScrollBarAction(int bar, int action);
  void ScrollBarReleased(int bar);

 protected:
  // The size a released sizing line gives the cell at index along the axis.
  int NewCellSize(const TGridAxisLayoutX& axis, int index, int pos) const;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // The wheel's deltas added up to whole notches, shared with descendants that step by them.
  WheelNotchesX& WheelNotches() { return wheelNotches_; }
  void timerEvent(QTimerEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool viewportEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The menu of a bar the grid watches (its own, an outside or a panel's), "Scroll here" included.
  void RunScrollBarMenu(QScrollBar* bar, QEvent* event);
  // Focus arriving, leaving and leaving the grid with its editor altogether.
  virtual void FocusChanged(QWidget* old, QWidget* now);
  // Shows the editor and gives it the character typed on the grid.
  void ShowEditorChar(QChar key);
  void LoadEditorForCurrentCell();
  // The grid moves its view itself; the bars' values are its own.
  void scrollContentsBy(int dx, int dy) override;

 private:
  QScrollBar* Bar(int bar) const;
  int AxisLineWidth(bool horz) const;
  int ClampCellAxis(int value, int count) const;
  void UpdateBarRange(int bar, int w, int h);
  void PixelExtentChange(bool horz, int index, int oldValue, int newValue);
  // The editor's cell is gone: its text goes nowhere and the editor is hidden.
  void ForgetEditorCell();
  void PlaceEditorAfterShapeChange();
  // An editor loaded for its cell goes where the cell is now drawn.
  void RelocateEditorToItsCell();
  void PlaceEditorAfterFailure();
  void EditorAfterCurrentReset();
  int ClampPixelDelta(const TGridAxisLayoutX& a, int delta, int offset) const;
  void ApplyPixelDelta(const TGridAxisLayoutX& a, int delta, int& first, int& offset) const;
  bool AxisMoveDistance(const TGridAxisLayoutX& a, int o, int n, int oo, int no, int& move) const;
  int WholeCellScroll(int bar, int code, int pos, int dir, const TGridDrawInfoX& info);
  void ScrollRect(int dx, int dy, const QRect& rect);
  // Painting pieces.
  void DrawLines(const TGridDrawInfoX& info, bool horzOn, TColor background, TColor lineColor,
                 const QRect& rect, int startRow, int startCol, bool vertOn);
  void DrawCells(const TGridDrawInfoX& info, int startCol, int startRow, int startX, int startY,
                 int stopX, int stopY, TColor color, TGridDrawState includeState);
  void DrawContraCells(const TGridDrawInfoX& info);
  // The raised edge of a fixed cell, widened over the line space the fixed-line options leave.
  void DrawFixedCellEdge(const QRect& rect, int lineW, int lineH);
  void ExtendLinesIntoEmptyArea(const TGridDrawInfoX& info, int left, int right, TColor fillColor);
  void FillRect(const QRect& rect, TColor color);
  // DrawCell on an unmirrored canvas, so descendants' texts read the right way round.
  void CallDrawCell(int col, int row, const QRect& rect, TGridDrawState state);
  bool InClip(const QRect& rect) const;
  // Mouse pieces.
  void ButtonDown(QMouseEvent* event, int extraShift);
  void ReportCellMouse(bool click, const TGridCoord& cell, TMouseButtonX button, int shift,
                       const QPoint& pos);
  void StartTimer(int interval);
  void StopTimer();
  void FlushPaints();
  void UpdateCursor();
  void ShowMoveMarker();
  bool ColumnDropSide(const TGridAxisLayoutX& axis, int target, int p) const;
  void DragStep(bool columns, const QPoint& point);
  int ColumnMoveInterval(int x, const TGridDrawInfoX& info, bool movedForward) const;
  void DrawSizingLineOn(QPainter& painter);

  TGridCoord anchor_{1, 1};
  bool canEditModifyFlag_ = true;
  int colCount_ = 5;
  int singleColScrollPos_ = 0;
  TGridExtentsX colWidths_{64, 5};
  int contraColCount_ = 0;
  int contraRowCount_ = 0;
  TGridCoord current_{1, 1};
  bool defaultCellDrawing_ = true;
  TGridExtentsX rowHeights_{24, 5};
  bool editorMode_ = false;
  TColor fixedColor_ = clBtnFace;
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  bool flat_ = false;
  int frozenColCount_ = 0;
  int frozenRowCount_ = 0;
  mutable std::unique_ptr<TGridLineColorsX> gridLineColors_;
  int gridLineWidth_ = 1;
  QPoint lastHitTestPoint_;
  int inplaceCol_ = -1;
  // The cell and text of typed text a reload of the editor took out (-1: none).
  int typedCol_ = -1;
  int typedRow_ = -1;
  QString typedText_;
  int inplaceRow_ = -1;
  std::unique_ptr<TInplaceEdit> inplaceEditor_;
  TGridOptionsX options_ = kDefaultGridOptions;
  QPoint gestureOrigin_;
  int rowCount_ = 5;
  TScrollStyle scrollBars_ = ssBoth;
  TGridExtentsX tabStops_{1, 5};
  TGridCoord topLeft_{1, 1};
  std::unique_ptr<TGridOutBoundaryDataX> outBoundaryData_;
  mutable std::unique_ptr<TGridBackgroundDataX> backgroundData_;
  int horzScrollLockCount_ = 0;
  bool bufferedPaintLatched_ = false;
  TGridDrawStyleX* drawStyle_ = nullptr;
  std::unique_ptr<TGridSelectionDrawParamsX> selectionDrawParams_;
  int scrollRangeUpdateCount_ = 0;
  TGridOptionsX designTimeOptions_ = kDefaultDesignTimeOptions;
  bool designing_ = false;
  int leftColOffset_ = 0;
  int topRowOffset_ = 0;
  int horzPageSize_ = 0;
  int vertPageSize_ = 0;
  int horzScrollExtent_ = 0;
  int vertScrollExtent_ = 0;
  int horzScrollPos_ = 0;
  int vertScrollPos_ = 0;
  TGridStateX gridState_ = TGridStateX::Normal;
  int scrollBarUpdateLockCount_ = 0;
  TGridCoord mouseDownCell_{-1, -1};
  bool saveCellExtents_ = true;
  bool fullRepaintOnResize_ = false;
  int sizingIndex_ = -1;
  int sizingPos_ = 0;
  int sizingOfs_ = 0;
  TGridCoord hotCell_{-1, -1};
  QPoint hotCellOffset_{-1, -1};
  TGridLinesCacheX linesCache_;
  QMetaObject::Connection focusConnection_;
  // Where the focus was before a press gave it to the grid, until that press is handled.
  QPointer<QWidget> focusBeforePress_;
  // A press gave the grid the focus (from focusBeforePress_, or from no widget at all).
  bool focusTakenByPress_ = false;
  // The focus left the grid with its window: coming back to another control of that window is
  // the grid's leaving, which no focus change told.
  bool leftWithWindow_ = false;
  QBasicTimer timer_;
  int timerInterval_ = 0;
  bool sizingLineShown_ = false;
  QRect sizingLineRect_;
  QPoint lastMousePos_;
  const QKeyEvent* currentKey_ = nullptr;
  bool loadingEditor_ = false;
  // The shown editor is being hidden to be loaded again for the same cell.
  bool hidingToReload_ = false;
  int moveIndex_ = -1;
  int movePos_ = -1;
  bool moveAfter_ = false;
  std::array<TColor, 4> styleColors_{};
  mutable std::unique_ptr<TGridHotTrackSpotX> hotTrackSpot_;
  mutable std::unique_ptr<TGridHotTrackSpotX> newHotTrackSpot_;
  TGridDrawInfoX drawInfo_;

  TColor color_ = clWindow;
  QPainter* canvas_ = nullptr;
  bool mirroredCanvas_ = false;
  QTransform cellTransform_;
  QRect clipRect_;
  QRegion lockedPaintRegion_;
  WheelNotchesX wheelNotches_;
  bool inBarWrite_ = false;
  QPoint panStart_;
  ScrollInfoX barInfo_[2];
};

// Holds a grid's scroll-range update open for a scope (also when an exception passes).
class ScopedScrollRangeUpdateX {
 public:
  explicit ScopedScrollRangeUpdateX(TCustomGridX& grid) : grid_(grid) { grid_.BeginScrollRangeUpdate(); }
  ~ScopedScrollRangeUpdateX() { grid_.EndScrollRangeUpdate(); }
  ScopedScrollRangeUpdateX(const ScopedScrollRangeUpdateX&) = delete;
  ScopedScrollRangeUpdateX& operator=(const ScopedScrollRangeUpdateX&) = delete;

 private:
  TCustomGridX& grid_;
};

}  // namespace velmora::grid
