// The data-aware grid: it shows the records of a data source's dataset as rows and its fields
// (or designed columns) as columns, with a title row, an indicator column and footer rows. It
// never copies records: its data link keeps one record buffer per whole data row that fits,
// and every dataset notification re-reads that window. Painting of data cells, titles and
// footers, keys and mouse, selection, sorting and filtering come with their own units.
#pragma once

#include "grid/data/grid/columns_list.h"
#include "grid/data/grid/data_hint_params.h"
#include "grid/data/grid/db_grid_columns.h"
#include "grid/data/grid/db_grid_parts.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grid/db_grid_types.h"
#include "grid/data/grid/grid_footer_params.h"
#include "grid/data/grid/grid_gesture.h"
#include "grid/data/grid/grid_indicator_params.h"
#include "grid/data/grid/grid_paint_rules.h"
#include "grid/data/grid/grid_style.h"
#include "grid/data/grid/head_tree.h"
#include "grid/data/grid/locate_grid_text.h"
#include "grid/data/grid/panel_parts.h"
#include "grid/data/grid/tool_parts.h"
#include "grid/data/grid/grid_title_params.h"
#include "grid/data/grid/grid_tree_view_params.h"

#include "grid/base/axis/axis_grid.h"
#include "grid/base/axis/grid_line_params.h"

#include "data/item_grid_query.h"
#include "data/mem_table_interface.h"

#include <QBasicTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCursor;
class QMimeData;

namespace velmora::grid {

class FormData;
class TBookmarkListX;
class TDBGridXSumList;
class TGridDataLinkX;
class TDBGridXCenter;
class TDBGridXSelection;
class FitFontCacheX;
class TGridToolTipsWindowX;
class TPopupMenuX;
class TSTDBGridXFilter;
class THorzDBGridXScrollBar;
class TVertDBGridXScrollBar;
class TDBGridSearchPanelX;
class TDBGridBackgroundDataX;
class TDBGridXDataGroupsX;
class TGroupDataTreeNodeX;
class TGridDataGroupLevelX;
class TGridDataGroupFooterColumnItemX;
class TColumnTitleX;
struct FixedCellTextX;

// What one title cell is painted with: filled per cell by the title painter and handed to the
// content painter.
struct TDBGirdDrawTitleStateX {
  bool Down = false;
  bool Multiline = false;
  bool Highlighted = false;
  TTextOrientationX Orientation = tohHorizontal;
  bool Draw3D = false;
  bool ThemedFill = false;
  bool SplitButtonFill = false;
  QString Caption;
  TColor BackColor = clBtnFace;
  bool ShowFilterButton = false;
  bool Selected = false;
  TSortMarkerX SortMarker = smNoneX;
  bool ShowSortIndex = true;
  TFontX Font;
  bool BorderInFillStyleCell = false;
  bool BorderInFillStyle = false;
  bool MultilineLayout = false;
};

// The cell-parameters record of a data cell: refilled per cell, handed to the cell events.
class TColCellParamsX : public TAxisColCellParamsX {
 public:
  bool NoCurrentCellHighlight = false;
  QRect CellRect;
  bool Draw3D = false;
  int TextHorzMargin = 2;
  int TextVertMargin = 2;
  bool ThemedFill = false;
};

enum TEditButtonsShowOptionX : quint8 {
  sebShowOnlyForCurCellX = 1 << 0,
  sebShowOnlyForCurRowX = 1 << 1,
  sebShowOnlyWhenGridActiveX = 1 << 2,
  sebShowOnlyWhenDataEditingX = 1 << 3,
};
using TEditButtonsShowOptionsX = quint8;

class TCustomDBGridX : public TCustomDBAxisGridX, public ItemGridParts {
  Q_OBJECT

 public:
  explicit TCustomDBGridX(QWidget* parent = nullptr);
  ~TCustomDBGridX() override;

  // ---- owned parts
  TDBGridColumnsX& DBColumns() const { return static_cast<TDBGridColumnsX&>(Columns()); }
  TColumnX* GetColumn(int index) const { return DBColumns().GetColumn(index); }
  TGridDataLinkX& GridDataLink() const;
  TDBGridTitleParamsX& TitleParams() const { return *titleParams_; }
  TDBGridIndicatorParamsX& IndicatorParams() const { return *indicatorParams_; }
  TDBGridFooterParamsX& FooterParams() const { return *footerParams_; }
  // Setting a part copies the given one's settings into the grid's own.
  void SetTitleParams(const TDBGridTitleParamsX& value) { titleParams_->Assign(value); }
  void SetIndicatorParams(const TDBGridIndicatorParamsX& value) { indicatorParams_->Assign(value); }
  void SetFooterParams(const TDBGridFooterParamsX& value) { footerParams_->Assign(value); }
  TImageListX* TitleImages() const { return titleParams_->Images(); }
  void SetTitleImages(TImageListX* images) { titleParams_->SetImages(images); }
  TDBGridXSumList& SumList() const { return *sumList_; }
  TColumnsXList& SortMarkedColumns() { return sortMarkedColumns_; }
  TColumnsXList& VisibleColumnsList() { return visibleList_; }
  // Grid columns follow the collection: a hidden column keeps its grid column at zero width.
  // The column a grid column shows (none for the indicator and past the columns), and back.
  TColumnX* ColumnAtGridCol(int col) const;
  int GridColOf(const TColumnX* column) const;
  // The leaf's own part of a column's title cell with multi-level titles (the bands above it
  // are not the title's button), else the cell.
  QRect TitleLeafRect(int columnIndex, const QRect& cell) const;
  TBookmarkListX& SelectedRows() const { return *selectedRows_; }
  TDBGridXSelection& Selection() const { return *selection_; }
  TDBGridXDataGroupsX& DataGrouping() const { return *dataGrouping_; }
  TGridTreeViewParamsX& TreeViewParams() const { return *treeViewParams_; }
  void SetTreeViewParams(const TGridTreeViewParamsX& value);
  TDBGridBackgroundDataX& BackgroundData() const;
  void SetBackgroundData(const TDBGridBackgroundDataX& value);
  // The panels and tools as their own classes, for the grid's users; the assembly of the data
  // grid, which makes them, answers these. The core itself works through their parts.
  THorzDBGridXScrollBar& HorzScrollBar() const;
  TVertDBGridXScrollBar& VertScrollBar() const;
  // The vertical bar's part, for a descendant that sets the bar's values its own way.
  TScrollBarPartX* VertScrollBarPart() const { return vertScrollBar_.get(); }
  TSTDBGridXFilter& STFilter() const;
  TDBGridSearchPanelX& SearchPanel() const;
  TSearchPanelPartX* SearchPanelPart() const { return searchPanel_.get(); }
  TGridRowPanelX& RowPanel() const;
  TDBGridXIndicatorTitle& IndicatorTitle() const;
  TRowDetailPanelX& RowDetailPanel() const;
  TGridEmptyDataInfoX& EmptyDataInfo() const;
  TRowPanelPartX& RowPanelPart() const { return *rowPanel_; }
  TRowDetailPartX& RowDetailPart() const { return *rowDetailPanel_; }
  TIndicatorTitlePartX& IndicatorTitlePart() const { return *indicatorTitle_; }
  TFilterRowPartX& STFilterPart() const { return *stFilter_; }

  // ---- options and settings
  TDBGridOptions Options() const { return options_; }
  void SetOptions(TDBGridOptions value);
  TDBGridXOptions OptionsX() const { return optionsX_; }
  void SetOptionsX(TDBGridXOptions value);
  TDBGridXIndicatorOptions IndicatorOptions() const { return indicatorOptions_; }
  void SetIndicatorOptions(TDBGridXIndicatorOptions value);
  TDBGridXAllowedSelections AllowedSelections() const { return allowedSelections_; }
  // Clears the selection when its kind is no longer allowed.
  void SetAllowedSelections(TDBGridXAllowedSelections value);
  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int value);
  int RowLines() const { return rowLines_; }
  void SetRowLines(int value);
  bool RowSizingAllowed() const { return rowSizingAllowed_; }
  void SetRowSizingAllowed(bool value);
  int FooterRowCount() const { return footerRowCount_; }
  void SetFooterRowCount(int value);
  int FrozenCols() const { return frozenCols_; }
  void SetFrozenCols(int value);
  int ContraColCountSetting() const { return contraColCountSetting_; }
  void SetContraColCountSetting(int value);
  bool AutoFitColWidths() const { return autoFitColWidths_; }
  void SetAutoFitColWidths(bool value);
  int MinAutoFitWidth() const { return minAutoFitWidth_; }
  void SetMinAutoFitWidth(int value);
  bool SortLocal = false;
  TDBAxisGridLineParamsX& GridLineParams() const;
  void SetDataSource(DataSource* value);

  // ---- layout state
  int IndicatorOffset() const { return indicatorOffset_; }
  int TitleOffset() const;
  // The filter row under the titles (the column filters' editor row).
  virtual bool IsFilterRowVisible() const;
  int DataRowHeight() const { return dataRowHeight_; }
  int TextLineHeight() const { return textLineHeight_; }
  // Whether the default data row is taller than one line of the grid font with the room above
  // its characters and the cell margin: footers wrap only then.
  bool RowsHoldSeveralLines() const;
  // Every record's row has the height its content needs (in-memory mode with auto-fit).
  bool RowsFitTheirRecords() const;
  int TitleRowHeight() const { return titleRowHeight_; }
  int IndicatorWidth() const { return indicatorWidth_; }
  // The grid-line width that rows carry with horizontal row lines on, else 0.
  int RowLineWidth() const;
  int ColLineWidth() const;
  bool InDataLinkLayout() const { return inDataLinkLayout_; }
  bool HasIndicatorColumn() const;
  int CalcRecNoColWidth() const;
  int CalcIndicatorWidth() const;
  int CalcTitleTextHeight() const;
  virtual int GetTotalFooterRowCount() const { return footerRowCount_ + GroupFooterRowCount(); }
  bool IsDestroyingGrid() const { return destroyingGrid_; }

  // ---- record window and position
  virtual void UpdateRowCount();
  virtual void UpdateActive();
  void UpdateIndicatorWidth();
  int MoveBy(int distance);
  bool IsEof() const;
  bool IsBof() const;
  void MoveCol(int index, int direction, bool select);
  void SaveCurrentPosition();
  void RestoreCurrentPosition();
  void SaveCurrentRecordKey(const QString& fieldNames);
  void RestoreCurrentRecordByKey(const QString& fieldNames);
  void TimedScroll(int directions) override;

  // ---- columns
  TColumnX* GetFieldColumns(const QString& fieldName) const;
  void RebuildSortMarkedColumns();
  // The marker a first title click gives the column: text columns start ascending.
  virtual TSortMarkerX GetDefaultSortMarker(TColumnX* column) const;
  // With dghAutoSortMarking: OnSortMarkingChanged when assigned, else DefaultApplySorting.
  virtual void SortMarkingChanged();
  // Asks the centre to apply the sorting of the marked columns.
  virtual void DefaultApplySorting();
  // A released title-button click on a column: TitleBtnClick, then (unless the centre refuses
  // the column) the marker cycle and, without Ctrl, the sorting. With Ctrl the sorting waits
  // for EndMultiSort (Ctrl released, or focus gone elsewhere than the grid's own editors).
  // Row panel titles cycle the marker without asking the centre (askSortable false).
  void TitleSortClick(TColumnX* column, bool ctrl, bool askSortable = true);
  bool MultiSortPending() const { return multiSortPending_; }
  void EndMultiSort();

  // ---- the default-behaviour centre (the global one unless set)
  TDBGridXCenter* Center() const { return center_; }
  void SetCenter(TDBGridXCenter* center);
  // The centre went away: the grid keeps none (the global one answers for it).
  void DetachCenter();
  // The centre's in-memory-table permission changed: rows are laid out again for the mode the
  // grid is in now.
  void MemTableModeChanged();

  // ---- data grouping
  // The pixels the first visible column is widened by: 18 per active level (one level fewer
  // without ShiftFolldataGroupRow) while grouping is active, else 0.
  int GroupIndent() const { return groupIndent_; }
  // The level bands before a group footer's first cell: one per enclosing level (0 or less for none).
  int GroupFooterIndent(const TGroupDataTreeNodeX& node) const;
  void UpdateGroupIndent();
  // The rows grouping shows changed: one grid row per shown tree node.
  virtual void GroupDataTreeChanged();
  // A group or footer row's height (0 before the grid has a window).
  int CalcGroupNodeRowHeight(TGroupDataTreeNodeX& node);
  // The group footer rows above the grid's own footers: one height per shown group footer row.
  virtual void CalcGroupFooterHeights();
  const std::vector<int>& GroupFooterHeights() const { return groupFooterHeights_; }
  // Moving in grouping mode: the grid's doors to its grouping cursor.
  TGroupDataTreeNodeX* CurrentDataNode() const;
  void GotoRecordRow(int recordIndex, bool expand);
  int GroupModeMoveBy(int distance, bool mayAppend);
  void SyncDataSetToNode();
  void SelectShownNode(TGroupDataTreeNodeX* node, bool select);
  void SetCurrentNode(TGroupDataTreeNodeX* node, bool select);
  bool GroupModeVerticalKey(int& key);
  void GroupRowKeyDown(int& key, int shift);
  void FooterRowKeyDown(int& key, int shift);
  void InsertWithGroupKeys();
  virtual void GroupRowMouseDown(TMouseButtonX button, int shift, TGroupDataTreeNodeX* node, int x, int y);
  // Esc's cancel: a new record at the end of its group is dropped before the group's last
  // record becomes current again.
  virtual void CancelDataSetEdit();
  // Grouping shows rows: it works and has at least one active level.
  bool GroupRowsShown() const;
  // The current row is a group row or a group footer row of the grouping tree.
  bool CurrentRowIsGroupNode() const;
  // Whether a data row shows a group row or a group footer (not a record).
  bool DataRowIsGroupNode(int dataRow) const;
  // Up on the first record, or Ctrl+Up: the filter editor starts in the filter row.
  bool EnterFilterRowByKey(int shift);
  bool GroupOrFooterRowKeyDown(int& key, int shift);
  // The grouping cursor moved its row (flat positions, -1 for none): the current cell follows.
  void GroupCurrentRowChanged(int oldRow, int newRow, TGroupDataTreeNodeX* node);
  void GroupCurrentNodeSettled(TGroupDataTreeNodeX* node, bool nodeChanged);
  // Data link active, dataset modifiable, grid not read-only, editing on.
  bool CanEditGroupData() const;
  // A press on a grouped data row; true when the group row took it whole.
  bool GroupedRowMouseDown(TMouseButtonX button, int shift, int dataRow, int x, int y);
  // The row clicked once the pending record is posted or dropped (none when it went with it).
  TGroupDataTreeNodeX* PendingRecordLeft(TGroupDataTreeNodeX* node, int dataRow);
  // Whether collapsing the group (or, whole level, every group of its level) hides the current row.
  bool CollapseHidesCurrentRow(const TGroupDataTreeNodeX* group, bool wholeLevel);
  // A clicked record, group or footer row by what it stands for, which survives the tree changing.
  struct ClickedRowX {
    Bookmark record;
    int footer = -1;
    int groupLevel = 0;
  };
  ClickedRowX RememberClickedRow(const TGroupDataTreeNodeX* node) const;
  TGroupDataTreeNodeX* FindClickedRow(const ClickedRowX& clicked, int dataRow) const;

  // ---- rows: the record window, or every record of an in-memory table's view
  // The dataset offers the in-memory table interface and the centre allows it.
  bool IsMemTableScrollEnabled() const { return MemTableMode() != nullptr; }
  // In the in-memory mode a top row past the last possible one stops there.
  void SetTopRow(int value) override;
  // In the in-memory mode: scrolls so that the grid row stands in the middle of the rows shown.
  void ScrollRowToMiddle(int row);
  // Opens and closes the read of one data row's record without moving the dataset. Reads nest.
  virtual void BeginRowRead(int dataRow);
  virtual void EndRowRead();
  // The tree node of the innermost open read in grouping mode, else none.
  TGroupDataTreeNodeX* GetReadRowNode() const;
  int GetRecordRowCount() const;
  bool IsCurrentRecordRow(int dataRow) const;
  // The data row that shows the dataset's current record (-1 for none).
  int CurrentRecordRow() const;
  // The in-memory mode's row count and fixed rows.
  void UpdateMemTableRowCount();
  void MemTableScrolled(int distance);
  // A change of the in-memory table's record view (kinds as RecordViewChange).
  void RecordViewChanged(int index, RecordViewChange kind, int oldIndex = -1);
  // The current column a move by the program keeps current (none while the user drags one: the
  // base grid moves the current cell then), and putting the current cell back on it.
  TColumnX* ColumnKeptByMove();
  void KeepCurrentColumn(TColumnX* column);
  void MoveCurrentCellToColumn(TColumnX* column);
  // The table whose records the lookup columns keep their texts for (none in its tree mode).
  IMemTableX* LookupValuesTable() const;
  // The table index of the record the fields show: the innermost row read, else the cursor.
  int ReadRecordIndex() const;
  // Empties a lookup column's kept texts, one empty entry per record, and repaints.
  void RefreshColumnLookupValues(TColumnX* column);
  void ResetColumnLookupCache(TAxisBarX* column) override;
  virtual int CalcRowHeight(int dataRow);
  // The height of the record the fields show now.
  virtual int CalcRecordHeight();
  // A text's height in that width, with the fonts of the running fitting pass.
  int FitTextHeight(const QFont& font, int width, bool wordWrap, const QString& text);
  virtual void UpdateRowHeight(int dataRow);
  virtual void UpdateAllRowHeights();
  virtual void RecalcRowHeights();
  int GetCellRowHeights(int index) const { return GetRowHeights(index) - RowLineWidth(); }
  void SetCellRowHeights(int index, int value) { SetRowHeights(index, value + RowLineWidth()); }
  // A column's width without its vertical grid line, and the default row height without the
  // horizontal one (setting it drops every row's own height).
  int GetCellColWidths(int index) const { return GetColWidths(index) - ColLineWidth(); }
  void SetCellColWidths(int index, int value) { SetColWidths(index, value + ColLineWidth()); }
  int DefaultCellRowHeight() const { return DefaultRowHeight() - RowLineWidth(); }
  void SetDefaultCellRowHeight(int value) { SetDefaultRowHeight(value + RowLineWidth()); }

  // ---- painting grouped rows
  // The tree node data row r shows while grouping is active (none otherwise).
  TGroupDataTreeNodeX* GroupNodeOfDataRow(int dataRow) const;
  // The cell painters of grouped rows: a group row is painted whole by the first of its cells
  // that asks in a paint pass; a record row's first visible column gets the level bands.
  virtual void DrawGroupDataRow(int col, int row, const TCellTypeX& type, TGridDrawState state, const QRect& rect);
  virtual void DrawDataRowGroupIndent(QPainter& canvas, TGroupDataTreeNodeX* node, const QRect& indent,
                                      TGroupDataTreeNodeX* next);
  virtual void DrawGroupFooterCell(int col, int row, const TCellTypeX& type, TGridDrawState state, const QRect& rect);
  virtual void DrawGroupFooterIndent(QPainter& canvas, TGroupDataTreeNodeX* node, const QRect& indent);
  // One group row across rowRect (the data area's width): bands, expand sign, text, the first
  // footer's values, bottom line and focus frame.
  void PaintGroupRow(QPainter& canvas, TGroupDataTreeNodeX* node, const QRect& rowRect, int row,
                     TGridDrawState state);
  // Row panel mode: where a column's in-row footer value sits in a group row (empty for none).
  QRect RowPanelGroupRowCell(TColumnX* column, const QRect& rowRect) const;
  // In row panel mode: the group row shows footer values of cells below the panel's first line,
  // so it takes the panel's lines.
  bool GroupRowTakesPanelLines(const TGroupDataTreeNodeX& node) const;
  // A group row's span in client pixels: from the first data column's start (also when scrolled
  // out) to the end of the shown columns; mirrored right to left.
  QRect GroupRowSpan(int row) const;
  // The level bands at the leading edge of a grouped record's first cell; answers the rest of
  // the rectangle (all of it for any other cell).
  QRect PaintRecordGroupIndent(const TCellTypeX& type, const QRect& rect);
  // A group footer cell of a column (also the first footer's values inside a group row).
  // groupRow: the data row of the group row the value sits in (highlighted with it), -1 for a
  // footer row.
  void PaintGroupFooterValue(QPainter& canvas, TGroupDataTreeNodeX* footerNode, TColumnX* column,
                             const QRect& rect, TGridDrawState state, int groupRow);
  // The highlight of group rows and group footer cells: the current row always, another only
  // when selected and shown so; outside an update bracket. True when highlighted.
  virtual bool GetCellHighlightParams(int col, int areaRow, const QString& text, TGridDrawState& state,
                                      TColor& background, TFontX& font);
  // A selected title, indicator or footer cell takes the style's selection colours (darkLook:
  // the cell wears the fixed colour). True when it is selected.
  virtual bool GetSelectionColors(bool selected, bool darkLook, TColor& background, TColor& fontColor);
  // A data cell of a grouped grid: group rows, footer rows and the indent of a record row's first
  // column; false when the cell is a plain data cell.
  bool DrawGroupedDataCell(int col, int row, const TCellTypeX& type, TGridDrawState state, const QRect& rect);
  // The level's group-row text of a node.
  QString GetGroupRowText(TGroupDataTreeNodeX* node) const;
  // Visible group footers: as many grand-total rows lead the grid's footer rows.
  int GroupFooterRowCount() const;
  std::function<void(TCustomDBGridX*, TGroupDataTreeNodeX*, TGroupRowParamsX&)> OnDataGroupGetRowParams;
  std::function<void(TCustomDBGridX*, TGroupDataTreeNodeX*, TGridDataGroupFooterColumnItemX*, TGroupFooterParamsX&)>
      OnDataGroupGetFooterParams;
  // Grouping went on or off, or its active levels changed.
  std::function<void(TCustomDBGridX*)> OnActiveGroupingStructChanged;

  // ---- the grouping panel above the titles, below the search panel
  // Relayout: the boxes (when shown) and the top out-boundary height.
  void UpdateGroupingPanel();
  // Every active level's box, in panel coordinates, as a staircase.
  void CalcGroupingPanelLayout();
  // Sets the top out-boundary height (search panel plus grouping panel); true when it changed.
  virtual bool UpdateGroupingPanelHeight();
  void PaintTopOutBoundary(const QRect& rect) override;
  virtual void DrawGroupingPanelLevel(QPainter& canvas, const QRect& rect, int activeIndex);
  // A left press on a box: its filter button, a drag of the box, or its title button held.
  virtual bool GroupingPanelMouseDown(TMouseButtonX button, int shift, int x, int y);
  virtual void StartGroupingPanelDrag(int shift, int x, int y);
  void TrackGroupingPanelDrag(int shift, int x, int y);
  // Hides the marker; with drop the title or box lands at the drop position.
  void EndGroupingPanelDrag(int x, bool drop, int y);
  struct GroupingPanelDropX {
    int Index = 0;
    int MarkerHeight = 0;
    QPoint Point;
  };
  GroupingPanelDropX CalcGroupingPanelDropPosition(int x, int y) const;
  void GroupingPanelTitleButtonUp();
  // The title list opened from a level box sorts that level instead of marking the column; the
  // list forgets the level when it closes. Answers whether it took the order.
  bool SortTitleListGroupLevel(bool ascending);
  void ForgetTitleListGroupLevel() {
    panelFilterLevel_ = -1;
    panelFilterLevelRef_.reset();
  }
  // lines x (text height + external leading) + extra.
  int GetFontLinesHeight(const QFont& font, int lines, int extra) const;
  // The panel's client rectangle below the search panel; empty while it is hidden.
  QRect GroupingPanelRect() const;
  // A level box in client coordinates, and the box under a point (-1 for none).
  QRect GroupingPanelBoxRect(int activeIndex) const;
  int GroupingPanelBoxAt(int x, int y) const;
  // The level box being dragged (-1 for a column title or none).
  int GroupingPanelDragLevel() const { return groupDragLevel_; }
  bool EndColumnDrag(int& origin, int& destination, const QPoint& pt) override;

  // ---- footers
  virtual void GetFooterValue(int row, TColumnX* column, QString& text);
  void InvalidateFooter();

  // ---- the item list's parts
  void RecalcFooterSums() override;
  int SelectedRowCount() const override;
  Bookmark SelectedRow(int index) const override;

  // ---- selection (the selection object holds the kinds; these are the grid's doors to it)
  // None while the grid is still being made.
  TDBGridXSelection* SelectionOrNull() const { return selection_.get(); }
  // The bookmark of the record a data row shows.
  Bookmark RowBookmark(int dataRow);
  bool CanSelectType(TDBGridXSelectionType type) const;
  virtual bool IsCellSelected(int col, int row, const Bookmark& bookmark, int dataCol);
  void ClearSelection();
  void ClearSelectionByOption();
  // Moves the current record by distance (or to the end) and, when select allows it, extends
  // the row selection (rows mode) or the rectangle.
  void ExtendSelectionByMove(bool select, int distance, bool rowMode, bool toTheEnd);
  virtual void SelectionChanged();
  // "Delete record?" or "Delete all selected records?" with OK and Cancel under dgConfirmDelete.
  virtual bool ConfirmDelete();
  // Every record into SelectedRows, or the all selection (the indicator title and Ctrl+A).
  void SelectAllByUser(bool viaAllKind);
  std::function<void(TCustomDBGridX*)> OnSelectionChanged;

  // ---- edit actions on the selection
  TDBGridXEditActions EditActions() const { return editActions_; }
  void SetEditActions(TDBGridXEditActions value) { editActions_ = value; }
  bool CanCopy() const;
  bool CanPaste() const;
  bool CanDelete() const;
  bool CanCut() const { return CanCopy() && CanDelete(); }
  bool CanSelectAll() const;
  // An edit operation the user may run now: its EditActions member is set and the grid can.
  bool CanRunEditAction(TGridEditActionRoleX role) const;
  // Runs it on the selection when it may run (the keys, the actions and the indicator title
  // menu all come here); false when it may not.
  bool RunEditAction(TGridEditActionRoleX role);
  // A standard edit action (tagged with its role) while the grid has the focus: whether the
  // grid ran it, or updated its enabled state.
  bool ExecuteAction(QAction* action);
  bool UpdateAction(QAction* action);
  static void TagEditAction(QAction* action, TGridEditActionRoleX role);

  // ---- keyboard and mouse
  void KeyDown(int& key, int shift) override;
  void KeyUp(int& key, int shift) override;
  void KeyPress(QChar& key) override;
  void WMChar(QChar& key) override;
  bool TakesCharacterAsKey(QChar ch) override;
  bool TakesTypedCharacter(QChar ch) override;
  void MouseDown(TMouseButtonX button, int shift, int x, int y) override;
  void MouseMove(int shift, int x, int y) override;
  void MouseUp(TMouseButtonX button, int shift, int x, int y) override;
  void CancelMode() override;
  bool CanGridAcceptKey(int key, int shift) override;
  void DefaultCellMouseClick(const TGridCoord& cell, TMouseButtonX button, int shift, const QRect& cellRect,
                             const QPoint& gridPos, const QPoint& cellPos) override;
  // Whole data rows the client shows: one page of PgUp and PgDn.
  int VisibleDataRowCount() const;
  // Rows from the current row to the first (dir < 0) or last whole row the client shows.
  int DistanceToWindowEdge(int dir) const;
  // Grouped rows: rows from the current row to the first (dir < 0) or last record row shown.
  int DistanceToEdgeRecordRow(int dir);
  // Ctrl+Home or Ctrl+End over grouped rows: to the first or last record row shown.
  void MoveToEdgeRecordRow(int dir);
  void TimedSelectionScroll();
  // One auto-scroll step; a refused one ends the drag.
  void AutoScrollStep();
  void StopMouseTracking();
  // ---- the indicator title: with a title button it pops up its menu (or tracks the press
  // when there is none), else it selects everything or clears the selection.
  virtual void IndicatorTitleMouseDown(const TGridCoord& cell, TMouseButtonX button, int shift, int x, int y);
  // The centre's menu for the indicator title.
  virtual void IndicatorTitleMenuHook(TPopupMenuX*& menu);
  // The indicator title shows pressed: its button held with the mouse over it, or its menu open.
  bool IndicatorTitleDown() const;
  std::function<void(TCustomDBGridX*, TPopupMenuX*& menu)> OnBuildIndicatorTitleMenu;
  std::function<void(TCustomDBGridX*, TGridCoord cell, TMouseButtonX button, int shift, int x, int y,
                     bool& processed)>
      OnIndicatorTitleMouseDown;
  void TrackTitleButton(int x, int y);
  bool IsOverSizingLine(int x, int y) override;
  void CalcSizingState(int x, int y, const TGridDrawInfoX& info, TGridStateX& state, int& index, int& pos,
                       int& ofs) override;
  TColumnX* GetTitleButtonColumnAt(int x, int y);
  // Entry points of later units; they do nothing until those land.
  virtual void StartFilterRowEditing() {}
  virtual void ShowFindDialog(const QString& text);
  virtual bool IsFindDialogModal() const { return true; }
  std::function<void(TCustomDBGridX*, bool& handled)> OnMouseWheelDown;
  std::function<void(TCustomDBGridX*, bool& handled)> OnMouseWheelUp;
  // The find dialog's opener, the grid's own unless a test or form replaces it.
  std::function<void(TCustomDBGridX*, const QString& text)> OnShowFindDialog;
  // Automatic: a left press on a selected record waits for the mouse to move past the
  // platform's threshold and then starts the platform's drag, with the grid as its source and
  // the data OnStartDrag puts in; a release before that acts on the selection instead.
  TDragModeX DragMode() const { return dragMode_; }
  void SetDragMode(TDragModeX value) { dragMode_ = value; }
  bool DragPending() const { return gesture_.DragPending; }
  std::function<void(TCustomDBGridX*, QMimeData* data)> OnStartDrag;
  std::function<void(TCustomDBGridX*, Qt::DropAction result)> OnEndDrag;
  using MouseStateX = TGridMouseStateX;
  MouseStateX GridMouseState() const { return gesture_.State; }
  bool Tracking() const { return gesture_.Tracking; }
  int PressedTitleCol() const { return gesture_.PressedTitleCol; }
  bool TitlePressedLook() const { return gesture_.TitlePressedLook; }
  bool KeySelecting() const { return keySelecting_; }
  int SelectionTimerInterval() const { return selTimerInterval_; }
  // Every search of the grid goes here: the wait cursor shows while it runs (nested searches
  // share one), the centre searches, and with data grouping the found record's row becomes
  // current.
  virtual bool LocateText(const QString& fieldName, const QString& text, unsigned options,
                          TLocateTextDirectionX direction, TLocateTextMatchingX matching,
                          TLocateTextTreeFindRangeX treeRange, int timeOutMs);
  // Typing while the grid has the focus extends a prefix searched at once from the start of
  // the cells; a pause of pauseMs (-1: none) ends it.
  virtual void IncrementalSearch(const QString& text, int pauseMs, TLocateTextDirectionX direction);
  virtual void StopIncrementalSearch();
  bool IncrementalSearchActive() const { return incSearchActive_; }
  const QString& IncrementalSearchText() const { return incSearchText_; }

  // ---- record moving by the indicator and the tree of an in-memory table
  // The in-memory table the grid addresses directly, when its dataset offers one and the
  // centre allows it; else none.
  IMemTableX* MemTableMode() const;
  bool TreeShown() const override;
  // The current record's tree indentation: its level times the tree element width.
  int GetTreeIndent() const override;
  int GetSortMarkerStyle() const override { return int(titleParams_->SortMarkerStyle(style_)); }
  // In tree mode a record's first-column cell paints the row line below itself, so that the
  // line can stop under the indentation; the last record row keeps the grid's line.
  bool TreeCellOwnsRowLine(const TCellTypeX& type) const;
  // The grid column of the last data column that has a width (the grid boundary closes it).
  int LastShownColumnCell() const;
  // A press on a selected record's indicator (any record without bookmark selection) starts a
  // drag of the records; checkOnly only answers whether it would.
  bool CheckBeginRecordMoving(int x, int y, int shift, bool checkOnly);
  virtual bool CanBeginRecordMoving(int startRow, int targetRow, const QPoint& pos);
  // A press on a row's tree indentation: true; on its button the node opens or closes.
  bool CheckTreeElementClick(int x, int y, bool checkOnly);
  void TrackRecordMoving(int x, int y);
  void StopRecordMoving(int x, int y, bool apply);
  // Where the move line starts for a data row and pointer, counted from the start side (the
  // right of a mirrored grid); the tree level the drop takes (-1 without a tree).
  virtual int CalcRecordMovingTarget(int dataRow, int x, int& treeLevel);
  // The records to the record of a data row: OnMoveRecords when assigned, else the default.
  virtual bool MoveRecords(const std::vector<Bookmark>& bookmarks, int targetDataRow, int treeLevel, bool checkOnly);
  // SelectedRows, or the record the drag started on.
  bool MoveSelectedRecords(int targetDataRow, int treeLevel, bool checkOnly);
  // The in-memory table's own move, else the centre's.
  virtual bool DefaultMoveRecords(const std::vector<Bookmark>& bookmarks, int toRecNo, int treeLevel,
                                  bool checkOnly);
  std::function<bool(TCustomDBGridX*, const std::vector<Bookmark>&, int toRecNo, int treeLevel, bool checkOnly)>
      OnMoveRecords;
  int RecordMovingTargetRow() const { return moveTargetRow_; }
  int RecordMovingTargetLevel() const { return moveTargetLevel_; }
  bool RecordMovingLineShown() const { return moveLineShown_; }
  // Where the move line shows, in client coordinates.
  QRect RecordMovingLine() const { return moveLine_; }
  bool CellAcceptsDoubleClick(const TGridCoord& cell, TMouseButtonX button, int shift, const QPoint& pos,
                              const QPoint& cellPos) override;
  // A filter-row cell whose column shows no filter is no place for the current cell.
  bool SelectCell(int col, int row) override;

  // ---- column widths
  void ColWidthsChanged() override;
  // Shows a column's own width in its cell. Not a resize: nothing is read back into the
  // columns and no new layout follows (that would drop default columns whose fields are gone).
  void ShowColumnWidth(int raw, int width);
  virtual void FitColumnWidths();
  // The measuring pass: the widths of the columns over the records up to toRecNo (-1: all)
  // within timeLimitMs (0: none), read on the grid's clock.
  void OptimizeColsWidth(const std::vector<TColumnX*>& columns, int toRecNo, int timeLimitMs);
  void OptimizeColumnsWidth(TColumnX* column, int timeLimitMs);
  void ChangeScale(int m, int d) override;
  // What the measuring pass reads: the title, the current record's cell and the footer rows.
  int TitleWidthOf(TColumnX* column);
  int DataWidthOf(TColumnX* column);
  int FooterWidthOf(TColumnX* column);
  std::function<qint64()> ClockMs;
  // The grid's clock in milliseconds: ClockMs when set (tests inject one), else a steady clock.
  qint64 ClockNowMs() const;
  std::function<void(TCustomDBGridX*)> OnColWidthsChanged;
  // After every scroll that moved the left column or the top row, the new ones already set.
  std::function<void(TCustomDBGridX*)> OnTopLeftChanged;

  // ---- window messages: hints, menus, focus
  // The hint of a point: its text, the cursor rectangle it belongs to, the place of the tool
  // tip and the pause before it shows (0 at once); false for no hint.
  struct HintX {
    QString Text;
    QRect CursorRect;
    QPoint Pos;
    int Pause = 0;
    TFontX Font;
    // Drawn over the cell text in the cell's font; otherwise a plain tool tip (a title's Hint).
    bool CellTip = false;
    TColor Color = clInfoBk;
    int MaxWidth = 0;
    // A cell tip asks again after ReshowTimeout ms (0: never) while the mouse stays in its
    // cursor rectangle, and goes after HideTimeout ms (-1: when the mouse leaves).
    int ReshowTimeout = 0;
    int HideTimeout = -1;
    // Pos.x is where the tip's right edge ends (a tip placed right to left).
    bool PosIsRightEdge = false;
  };
  // A data cell's tip and the pause before any tip of a data column's cell: the grid's event,
  // then the column's, may take them over.
  TDBGridXDataHintShowEventX OnDataHintShow;
  TDBGridXHintShowPauseEventX OnHintShowPause;
  void ShowHint(const HintX& hint);
  virtual bool CalcHint(const QPoint& pos, HintX& hint);
  // A title's or footer's tip over its text (the cell's caption or footer value).
  bool CalcTitleHint(TColumnX* column, const QRect& cell, const QPoint& pos, HintX& hint);
  bool CalcFooterHint(TColumnX* column, int footerRow, const QRect& cell, HintX& hint);
  // A data cell's tip: the hint events, else the column's default tip with ToolTips.
  bool CalcDataHint(TColumnX* column, const TGridCoord& cell, const TCellTypeX& type, const QRect& rect,
                    const QPoint& pos, HintX& hint);
  bool FixedCellTip(const FixedCellTextX& cell, HintX& hint);
  // The rectangle at its mirrored place across the viewport.
  QRect MirroredX(const QRect& rect);
  // The title's filter button while the filters sit in the titles, else 0.
  int TitleFilterButtonWidth();
  // A footer cell's font, colour, alignment and text as the footer-parameters event leaves them.
  void GetFooterParams(int footerRow, TColumnX* column, TFontX& font, TColor& background, FieldAlignment& alignment,
                       TGridDrawState state, QString& text);
  int CalcHintPause(const QPoint& pos);
  // The context menu of a point (an invalid one: the current cell's centre); true when handled.
  bool DoContextPopup(QPoint pos);
  QPoint LastPopupPoint() const { return lastPopupPoint_; }
  TPopupMenuX* LastPopupMenu() const { return lastPopupMenu_; }
  // Pops a menu (a test replaces it to look at the menu without running it); with wait the
  // call returns when the menu has closed.
  std::function<void(TPopupMenuX*, const QPoint& globalPos)> OnPopupMenu;
  void PopupMenuAt(TPopupMenuX* menu, const QPoint& globalPos, bool wait);
  // The value menu of a run-time customisable group footer item: one row per aggregate its
  // column offers, "(Empty)" last; made on first use, rebuilt per opening.
  virtual TPopupMenuX* BuildGroupFooterValueMenu(TGridDataGroupFooterColumnItemX* item);
  // A row of that menu chosen: the item takes its aggregate.
  virtual void ApplyGroupFooterMenuChoice(QAction* sender);
  TPopupMenuX* PopupMenu = nullptr;
  std::function<void(TCustomDBGridX*, const QPoint&, bool& handled)> OnContextPopup;

  // ---- form data: the five values older forms stored and newer ones no longer write
  void ReadLegacyProperties(const FormData& data);
  void Loaded();
  // The grid's stored values: its drag mode when automatic and its customised columns; reading
  // also takes the older forms' values.
  void WriteFormData(FormData& data) const;
  void ReadFormData(const FormData& data);

  // ---- events
  virtual void CellClick(TColumnX* column);
  virtual void TitleClick(TColumnX* column);
  virtual void TitleBtnClick(int col, TColumnX* column);
  virtual void CheckButton(int col, bool& enabled);
  virtual void ColEnter();
  virtual void ColExit();
  std::function<void(TColumnX*)> OnCellClick;
  std::function<void(TColumnX*)> OnTitleClick;
  std::function<void(TCustomDBGridX*, int col, TColumnX*)> OnTitleBtnClick;
  std::function<void(TCustomDBGridX*, int col, TColumnX*, bool& enabled)> OnCheckButton;
  std::function<void(TCustomDBGridX*)> OnColEnter;
  std::function<void(TCustomDBGridX*)> OnColExit;
  std::function<void(TCustomDBGridX*, int from, int to)> OnColumnMoved;
  std::function<void(TCustomDBGridX*)> OnSortMarkingChanged;
  std::function<void(TDBGridXSumList*)> OnSumListRecalcAll;
  std::function<void(TDBGridXSumList*)> OnSumListAfterRecalcAll;
  std::function<void(TCustomDBGridX*, int& rowHeight)> OnGetRowHeight;
  // The row detail panel's events: a handler may refuse opening or closing, or deny a row its panel.
  std::function<void(TCustomDBGridX*, bool& canShow)> OnRowDetailPanelShow;
  std::function<void(TCustomDBGridX*, bool& canHide)> OnRowDetailPanelHide;
  std::function<void(TCustomDBGridX*, bool& rowHaveDetailPanel)> OnCheckRowHaveDetailPanel;

  // ---- look: the linked style and the painters
  TDBGridXStyle* Style() const { return style_; }
  // None links the grid to the default style.
  void SetStyle(TDBGridXStyle* style);
  void UseDefaultStyle();
  void DrawStyleChanged() override;
  void FixedColorChanged() override;
  void FlatChanged() override;
  TColor EvenRowColor() const { return evenRowColor_ == clDefault ? Color() : evenRowColor_; }
  void SetEvenRowColor(TColor value);
  TColor OddRowColor() const { return oddRowColor_ == clDefault ? Color() : oddRowColor_; }
  void SetOddRowColor(TColor value);
  TEditButtonsShowOptionsX EditButtonsShowOptions() const { return editButtonsShowOptions_; }
  void SetEditButtonsShowOptions(TEditButtonsShowOptionsX value);
  TCellTypeX GetCellType(int col, int row) const;
  // The band tree of multi-level titles, rebuilt by the layout; empty without them.
  const THeadTreeNode& HeadTree() const { return headTree_; }
  bool IsCellDrawn3D(const TCellTypeX& type, TGridDrawState state) const;
  TGridCellFillStyleX TitleFillStyle() const;
  // The fill of a fixed cell the parameter classes do not style (a blank data cell): a flat grid
  // shades it with 3-D fixed cells, else solid; otherwise themed where the platform themes.
  virtual TGridCellFillStyleX GetDefaultFixedFillStyle() const;
  TGridCellFillStyleX IndicatorFillStyle() const;
  TGridCellFillStyleX FooterFillStyle() const;
  TColCellParamsX& GetDrawCellParams() { return drawParams_; }
  virtual TColor GetColumnFontColor(TColumnX* column, TGridDrawState state);
  virtual TColor GetColumnBackColor(TColumnX* column);
  // Whether the record of a data row is in the grid's selection; the selection unit answers.
  virtual bool IsDataCellSelected(int areaCol, int areaRow) const;
  // Buttons shown in this cell by the column and EditButtonsShowOptions.
  bool CellShowsEditButtons(TColumnX* column, int col, int row);
  // How see-through a cell's edit buttons are (percent): solid on the focused cell or row.
  int GetEditButtonTransparency(int col, int row, TAxisColCellParamsX& params, const QRect& rect) override;
  // The standard content of a data cell in the canvas colours a handler set.
  void GridDefaultDrawColumnCell(const QRect& rect, int dataCol, TColumnX* column, TGridDrawState state);
  virtual void DrawColumnDataCell(int col, int row, const TCellTypeX& type, TGridDrawState state, const QRect& rect);
  virtual void DefaultDrawColumnDataCell(int col, int row, const TCellTypeX& type, TColCellParamsX& params,
                                         const QRect& rect, TColumnX* column);
  virtual void DrawTitleCell(int col, int row, const TCellTypeX& type, TGridDrawState state, const QRect& rect);
  // A filter-row cell: its filter, or the title's look framed as the titles are.
  void DrawFilterRowCell(const TCellTypeX& type, TGridDrawState state, const QRect& rect);
  // A title's background and content: caption, image, sort marker and index, filter button and mark.
  virtual void DrawTitleCellData(TColumnX* column, const QRect& rect, TDBGirdDrawTitleStateX& title,
                                 TGridDrawState state);
  virtual void DrawIndicatorCell(int col, int row, const TCellTypeX& type, TGridDrawState state, const QRect& rect);
  virtual void DrawFooterCell(int col, int row, const TCellTypeX& type, TGridDrawState state, const QRect& rect);

  // ---- the look: hot tracking, the themed selection, focus frames, glyphs and title buttons
  bool CanHotTrackCell(const TGridCoord& cell) override;
  void UpdateHotTrack(int x, int y) override;
  void InvalidateHotTrackSpot(const TGridHotTrackSpotX& spot) override;
  // The grid style's choice.
  bool GetDefaultDrawFocusFrame() override;
  // The grid row under the mouse while dghHotTrack is on, else -1.
  int HotTrackRow() const;
  bool AnyColumnHidesDuplicates() const;
  // Special backgrounds of a data cell: the current and hot rows' gradients and the fixed
  // look of 3-D cells on a flat grid; true when it painted.
  virtual bool DrawDataCellBackground(const TColCellParamsX& params, int row, bool draw3D, const QRect& rect);
  virtual void DrawThemedSelectionCellBackground(int col, int row, TGridDrawState state, const QRect& rect);
  // The frame around the current row is drawn in row-select mode.
  virtual bool ShowsRowFocusRect();
  // Glyph kinds as the indicator knows them (TIndicatorGlyphKindX).
  virtual void DrawIndicatorImage(QPainter& canvas, int kind, const QRect& rect);
  virtual void DrawDropDownSign(QPainter& canvas, bool highlighted, const QRect& rect);
  virtual void DrawFilterMark(QPainter& canvas, const QRect& rect, bool selected);
  // Where a title's filter drop-down button sits in its title cell (its leaf part with
  // multi-level titles).
  QRect TitleFilterButtonRect(const QRect& cell);
  // The column whose title filter button lies under a client point, where the title paints it;
  // none without filters in the titles.
  TColumnX* TitleFilterButtonColumnAt(int x, int y);
  // In row panel mode: the column whose panel cell (title or data, by the row) lies under a
  // client point, with that cell's rectangle; -1 elsewhere and outside the mode.
  int RowPanelColumnAt(int x, int y, QRect* rect);
  // Whether a title shows its filter drop-down button now.
  bool TitleShowsFilterButton(TColumnX* column, TGridDrawState state);

  // ---- painting events
  std::function<void(TCustomDBGridX*, TColumnX*, TFontX& font, TColor& background, TGridDrawState)> OnGetCellParams;
  std::function<void(TCustomDBGridX*, QPoint cell, QPoint areaCell, TColumnX*, const QRect&, TColCellParamsX&,
                     bool& processed)>
      OnAdvDrawDataCell;
  std::function<void(TCustomDBGridX*, const QRect&, Field*, TGridDrawState)> OnDrawDataCell;
  std::function<void(TCustomDBGridX*, const QRect&, int dataCol, TColumnX*, TGridDrawState)> OnDrawColumnCell;
  std::function<void(TCustomDBGridX*, TColumnX*, TFontX& font, TColor& background, TSortMarkerX& marker, bool down)>
      OnGetBtnParams;
  std::function<void(TCustomDBGridX*, int dataCol, int row, TColumnX*, TFontX& font, TColor& background,
                     FieldAlignment& alignment, TGridDrawState, QString& text)>
      OnGetFooterParams;
  std::function<void(TCustomDBGridX*, int dataCol, int row, TColumnX*, const QRect&, TGridDrawState)>
      OnDrawFooterCell;
  std::function<void(TColumnX*, const QString& text, bool& drawState)> OnCheckDrawRequiredState;

  // ---- cell editing: the in-place editor, when it shows and when it may change data
  std::unique_ptr<TInplaceEdit> CreateEditor() override;
  bool CanEditShow() override;
  // Puts the dataset into edit mode when the cell may change.
  bool CanEditModify() override;
  // Never on a group row or a group footer row: they show no record's cell.
  bool CanModifyCellData() override;
  // Whether typing may edit the column (without entering edit mode) rather than search.
  bool CanEditColumn(int index) override;
  bool IsEditorAlwaysShown();
  bool AlwaysShowEditor() override { return IsEditorAlwaysShown(); }
  // AllowedOperations against the dataset's state: asked before the editor lets the user type.
  virtual bool CanEditByAllowedOperations();
  bool IsRecordEditAllowed() override { return CanEditByAllowedOperations(); }
  void ShowEditor() override;
  void InvalidateEditor() override;
  void UpdateEditorVisibility();
  QString GetEditText(int col, int row) override;
  QString GetEditMask(int col, int row) override;
  // Leaving the grid: an untouched new record goes with dgCancelOnExit, else the edit is
  // written; a refused write shows the editor again and passes on.
  void DoExit() override;
  // Esc on a cell nobody changed: the dataset's edit or insert is cancelled.
  void CancelEdit() override;

  // ---- axis grid and base grid overrides
  int GetSelectedIndex() override;
  void SetSelectedIndex(int index) override;
  TFontX GetTitleFont() const override;
  TColor DefaultTitleColor() const override { return titleParams_ ? titleParams_->Color() : FixedColor(); }
  void SetTitleFont(const TFontX& font) override;
  void InternalLayout() override;
  void LinkActive(bool value) override;
  void DataChanged() override;
  void UpdateEnded() override;
  void Scroll(int distance) override;
  // The record window's rows after the dataset moved by distance records (not in-memory).
  void ScrollRecordWindow(int distance);
  void EditingChanged() override;
  void RecordChanged(Field* field) override;
  void UpdateData() override;
  // Repaints where the current record shows beyond the current row: its own row under a current
  // group row, and the footers.
  void InvalidateCurrentRecordElsewhere();
  void ColumnDeleting(TAxisBarX* column) override;
  void ColumnMoved(int from, int to) override;
  void FlatLayoutChanged() override;
  void RowHeightsChanged() override;
  void TopLeftChanged() override;
  void ScrollDataArea(int dx, int dy, const TGridDrawInfoX& layout) override;
  // The indicator marks the current row: a move of the current cell to another row repaints
  // both marks.
  void CurrentCellMoved(const TGridCoord& oldCurrent) override;
  void DrawCell(int col, int row, const QRect& rect, TGridDrawState state) override;
  // The row panel's cell of the selected column, or the cell without the detail sign and panel.
  QRect CalcCellDrawRect(int col, int row) override;
  // The line before the footer rows (or the contra columns) comes with the grid's lines or
  // its boundaries.
  bool HasBoundaryLine(bool horz) override;
  void GetCellLineParams(int col, int row, bool& fullLength, TColor& color, bool& drawn, int side) override;
  // One side's line; below the content of a grouped record's first cell (the line the cell
  // draws itself after its level bands) when told so.
  void DecideCellLine(int col, int row, int side, bool belowIndentedContent, bool& drawn, TColor& color);
  // The visible column in which a group row's text ends (its index in the visible list).
  int GroupRowTextEndColumn(TGroupDataTreeNodeX* node);
  // The grid lines a painted group row keeps, drawn over its fill.
  void DrawGroupRowKeptLines(int row, const QRect& rect);
  // The row line under a grouped row's first cell, right of its level bands (indent pixels).
  void DrawFirstCellRowLine(int col, int row, const QRect& rect, int indent);
  void Paint(QPainter& painter) override;
  // The data background right of and below the cells, with the extended vertical lines.
  void PaintEmptyArea(int col, int row, int left, int top, int right, int bottom,
                      const TGridDrawInfoX& layout) override;
  // The columns' lines and coloured strips continued below the last row.
  virtual void DrawExtendedVertLines(int left, int top, int right, int bottom);
  std::unique_ptr<TGridAxisBarsX> CreateColumns() override;
  std::unique_ptr<TAxisGridDataLinkX> CreateDataLink() override;
  // Horizontal first, then vertical; an override returns a descendant of the same class.
  virtual std::unique_ptr<TScrollBarPartX> CreateScrollBar(bool horizontal);
  std::unique_ptr<TGridLineColorsX> CreateGridLineColors() override;
  std::unique_ptr<TGridBackgroundDataX> CreateBackgroundData() override;

  // ---- scroll bars: the vertical bar follows the dataset position, not the rows
  virtual void UpdateScrollBar();
  void SetScrollBarInfo(int bar, int mask, int min, int max, int page, int pos) override;
  int GetScrollBarSize(int kind) override;
  bool IsSmoothVertScroll() override;
  // The row panel scrolls by pixels: its one column is wider than the client.
  bool IsSmoothHorzScroll() override;
  void ModifyScrollBar(int bar, int code, bool mirror, int pos) override;
  void WMDeferredLayout() override;
  // A vertical scroll action in the in-memory mode: it moves the top row.
  void MemTableVertScroll(int code, int pos);
  // Writes the grid window's own vertical bar.
  void WriteVertScrollBar(int min, int max, int page, int pos);
  // Panel mode: a scroll-bar panel takes a bar's place.
  bool IsExtScrollBarUsed() const;
  // Shows, hides and places the panel-mode controls in the right and bottom out-boundary areas.
  virtual void UpdateScrollBarPanels();
  // An outside horizontal bar or the horizontal panel takes the grid's horizontal values.
  virtual void UpdateHorzExtScrollBar();
  // The grid's own horizontal bar back when neither of them serves.
  void RestoreOwnHorzScrollBar();

  // ---- repaint requests of the record window (a descendant may watch them)
  virtual void InvalidateArea(const QRect& rect);
  virtual void InvalidateAllRows();
  virtual void ScrollRows(int dy, const QRect& rect);
  // The rectangle of a grid row across the client width.
  QRect RowRect(int row) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // The wheel over a bar the grid watches turns as over the cells.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void FocusChanged(QWidget* old, QWidget* now) override;
  // A new grid font reaches the titles and footers that keep to it.
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // A press or drag of the grid, its row panel's or the base grid's, is under way.
  bool GestureRuns() const;

 private:
  friend class TGridDataLinkX;
  // It paints the tree's indentation of the current record and opens its nodes.
  friend class TDBGridInplaceEdit;
  // A row panel's press moves the record as the grid's own does, opens the editor and hands itself
  // on to the editor's button.
  friend class TGridRowPanelX;
  void SetInDataLinkLayout(bool value) { inDataLinkLayout_ = value; }
  void SyncColumnSizing(TDBGridOptions newOptions, TDBGridXOptions newOptionsX);
  // The base grid's column sizing and moving follow the stored OptionsX.
  void ApplyColumnSizingToBase();
  void ApplyBaseOptions(TDBGridOptions value);
  void UpdateColWidths();
  void ComputeRowMetrics();
  void ComputeTitleRowHeight();
  void SumListChanged();
  int DefaultRowHeightFromFont() const;
  bool FocusInsideGrid() const;
  // The searched cell of the current row while incremental search runs.
  bool IncSearchPrefixShown(int col, int row, TColumnX* column);
  // Record moving and the tree.
  int RowRecNo(int dataRow);
  int TreeIndexOfCurrent() const;
  void DrawTreeElement(QPainter& canvas, const QRect& indent, int dataRow);
  // The row line under a tree cell (line: its pixels): under the content, and under each
  // indentation level whose subtree ends at this row.
  void DrawTreeRowLine(QPainter& canvas, const QRect& line, int col, int row);
  // Below an open detail panel's row (part: the cell's rectangle under the row's own height) the
  // tree's lines run on down to the next row, and the row line is cut as under any tree row.
  void DrawTreeBelowOwnHeight(QPainter& canvas, const QRect& part, const TCellTypeX& type, int col, int row);
  void PaintRecordMovingLine(QPainter& canvas);
  // The line is given from the start side (the left, or the right of a mirrored grid) and kept
  // where it shows.
  void SetRecordMovingLine(const QRect& logicalLine);
  QRect RecordMovingScreenLine(const QRect& line) const;
  void StepTreeNode(int key);
  // The grouping panel's drag marker, held box button and hot box.
  void ShowGroupingPanelMarker(int x, int y);
  void TrackGroupingPanelButton(int shift, int x, int y);
  void TrackGroupingPanelHotLevel(int x, int y);
  void InvalidateGroupingPanel();
  void SetGroupDragLevel(int activeIndex);
  int GroupDragLevelNow() const;
  TColumnX* groupDragColumn_ = nullptr;
  int groupDragLevel_ = -1;
  // The dragged box's level itself: the levels may change under the drag.
  std::weak_ptr<TGridDataGroupLevelX> groupDragLevelRef_;
  // The held box's level itself, which must still stand at its box when released.
  std::weak_ptr<TGridDataGroupLevelX> pressedLevelRef_;
  bool PressedLevelStands() const;
  // The level whose box opened the title list, kept itself: the levels may change meanwhile.
  std::weak_ptr<TGridDataGroupLevelX> panelFilterLevelRef_;
  int PanelFilterLevelNow() const;
  // Where a level kept by a box stands among the active levels now; -1 once it groups no more.
  int ActiveIndexNow(const std::weak_ptr<TGridDataGroupLevelX>& kept) const;
  int pressedLevel_ = -1;
  bool pressedLevelOver_ = false;
  int panelFilterLevel_ = -1;
  int moveStartRecNo_ = 0;
  int moveStartLevel_ = -1;
  Bookmark moveStartBookmark_;
  int moveTargetRow_ = -1;
  int moveTargetRecNo_ = 0;
  int moveTargetLevel_ = -1;
  QRect moveLine_;
  bool moveLineShown_ = false;
  QBasicTimer moveTimer_;
  bool IsDuplicateOfNeighbour(TColumnX* column, int areaRow, int direction, const QString& text);
  // The text a cell of the row being read shows once the cell-parameter hooks ran.
  QString HookedCellText(TColumnX* column, int dataRow);
  void WriteDataText(QPainter& canvas, TColumnX* column, const QRect& rect, const QString& text, int horz,
                     int vert, bool fill);
  void DrawRequiredMark(QPainter& canvas, TColumnX* column, int areaRow, const QRect& content, const QString& text);
  void DrawDataCellFocusFrame(QPainter& canvas, const TColCellParamsX& params, const QRect& rect);
  void PaintRowFocusRect(QPainter& painter);
  // press: the held title's offset, the button moves with its content.
  void DrawTitleFilterButton(QPainter& canvas, TColumnX* column, const QRect& cell, TGridDrawState state,
                             int press = 0);
  // A title's image in a strip two pixels in beside its caption; the text rectangle gives it up.
  void DrawTitleImageStrip(QPainter& canvas, const TColumnTitleX& title, QRect& textRect, int press);
  bool titleButtonHot_ = false;
  bool titleRowHot_ = false;
  // The data cell whose edit button is under the mouse and that button (0 the main one, n the
  // n-th visible extra one, -1 none); the mouse over the indicator title's drop-down sign.
  TGridCoord hotEditButtonCell_{-1, -1};
  int hotEditButton_ = -1;
  // In row panel mode, the panel's column holding that button.
  int hotEditButtonPanelColumn_ = -1;
  bool indicatorSignHot_ = false;
  // panelColumn: in row panel mode, the panel's column under the point.
  int EditButtonAt(int col, int row, int x, int y, int* panelColumn = nullptr);
  void TrackHotButtons(int x, int y);

  // In the order they are made; the later units give them behaviour.
  std::unique_ptr<TRowPanelPartX> rowPanel_;
  std::unique_ptr<TDBGridTitleParamsX> titleParams_;
  std::unique_ptr<TDBGridIndicatorParamsX> indicatorParams_;
  std::unique_ptr<TDBGridFooterParamsX> footerParams_;
  std::unique_ptr<TBookmarkListX> selectedRows_;
  std::unique_ptr<TDBGridXSumList> sumList_;
  std::unique_ptr<TScrollBarPartX> horzScrollBar_;
  std::unique_ptr<TScrollBarPartX> vertScrollBar_;
  std::unique_ptr<TDBGridXSelection> selection_;
  std::unique_ptr<TDBGridXSelection> savedSelection_;
  std::unique_ptr<TGroupRowParamsX> groupRowParams_;
  std::unique_ptr<TGroupFooterParamsX> groupFooterParams_;
  std::unique_ptr<TFilterRowPartX> stFilter_;
  std::unique_ptr<TIndicatorTitlePartX> indicatorTitle_;
  std::unique_ptr<TDBGridXDataGroupsX> dataGrouping_;
  std::unique_ptr<TRowDetailPartX> rowDetailPanel_;
  std::unique_ptr<TEmptyDataInfoPartX> emptyDataInfo_;
  std::unique_ptr<TGridTreeViewParamsX> treeViewParams_;
  std::unique_ptr<TSearchPanelPartX> searchPanel_;
  TColumnsXList sortMarkedColumns_;
  TColumnsXList visibleList_;

  TDBGridOptions options_ = kDefaultDBGridOptions;
  TDBGridXOptions optionsX_ = kDefaultDBGridXOptions;
  TDBGridXIndicatorOptions indicatorOptions_ = gioShowRowIndicatorX;
  TDBGridXAllowedSelections allowedSelections_ = kAllSelections;
  int rowHeight_ = 0;
  int rowLines_ = 0;
  bool rowSizingAllowed_ = false;
  // The grid itself gives the record window's rows their height: no row sized by the user.
  bool restoringRowHeights_ = false;
  int footerRowCount_ = 0;
  int frozenCols_ = 0;
  int contraColCountSetting_ = 0;
  bool autoFitColWidths_ = false;
  int minAutoFitWidth_ = 0;

  int indicatorOffset_ = 1;
  int dataRowHeight_ = 0;
  int textLineHeight_ = 0;
  int titleRowHeight_ = 0;
  int indicatorWidth_ = 0;
  // A size change that came inside an update: carried out when the update ends.
  bool deferredResize_ = false;
  // The thumb's release after tracking repeats where tracking already went.
  bool thumbTracked_ = false;
  bool inDeferredResize_ = false;
  // The filter-row editor went with its column: the cell editor it hid shows once the column is gone.
  bool editorAfterColumnGoes_ = false;
  int groupIndent_ = 0;
  bool inDataLinkLayout_ = false;
  bool inDataChanged_ = false;
  // The detail panel's hide handler raised in the notification being handled: the panel stays
  // with the record there, and is not asked again until that notification ends.
  bool panelHideRaised_ = false;
  // The hide handler raised as an in-memory table told its records were rebuilt: the data change
  // the table tells next, in the same step, does not ask again. Only that one: the record then
  // current is kept, and any other notice of the records ends the mark.
  bool panelHideRaisedInReset_ = false;
  Bookmark panelHideRaisedInResetOn_;
  bool inColExit_ = false;
  // A dragged column is being moved: the filter-row editor waits for the move to end.
  bool movingColumn_ = false;
  // The editor open when the program moved the current column, and the text typed into it.
  struct EditorKeptByMove {
    bool open = false;
    bool typed = false;
    QString text;
  } editorKeptByMove_;
  // The base grid takes new options: the editor it shows for the always-shown option waits
  // while the filter row's editor is in use.
  bool applyingBaseOptions_ = false;
  bool destroyingGrid_ = false;
  bool showingColumnWidth_ = false;
  bool multiSortPending_ = false;
  bool writingVertBar_ = false;
  bool placingPanels_ = false;
  TDBGridXCenter* center_ = nullptr;

  TDBGridXStyle* style_ = nullptr;
  TColor evenRowColor_ = clDefault;
  TColor oddRowColor_ = clDefault;
  TEditButtonsShowOptionsX editButtonsShowOptions_ = 0;
  TColCellParamsX drawParams_;
  // Filled for a neighbour row by the hidden-duplicates comparison.
  TColCellParamsX duplicateParams_;
  // Group nodes painted in this pass: a group row is painted once, by its first cell.
  std::vector<const TGroupDataTreeNodeX*> paintedGroups_;
  // A footer node's item for a column (its value's index in the node is the item's index).
  TGridDataGroupFooterColumnItemX* GroupFooterItemOf(TGroupDataTreeNodeX* footerNode, TColumnX* column,
                                                     int* itemIndex = nullptr);
  // The text margins of a footer cell, grand totals included: narrower inside a 3-D frame.
  int FooterTextHorzMargin(bool draw3D) const;
  int FooterTextVertMargin(bool draw3D) const { return Flat() ? FooterTextHorzMargin(draw3D) - 1 : FooterTextHorzMargin(draw3D); }
  // The grand-total row of a footer row, painted from the root's footer node. A 3-D footer
  // cell's state carries gdFixed.
  void DrawGrandTotalFooterCell(int col, int row, int footerRow, TColumnX* column, TGridDrawState state,
                                const QRect& rect);
  // Fills the footer parameters of a column's footer cell (the item's value and text, the
  // footer colour and font) and fires OnDataGroupGetFooterParams; the text is the one computed
  // before the event. Answers the column's item, none when the footer has none for it.
  TGridDataGroupFooterColumnItemX* GroupFooterParams(TGroupDataTreeNodeX* footerNode, TGroupDataTreeNodeX* eventNode,
                                                     TColumnX* column, TGridDrawState state, QString& text,
                                                     const std::function<void(TGroupFooterParamsX&)>& before = {});
  // Grid rows whose line above was covered by a hidden duplicate in this paint pass.
  std::vector<int> coveredLines_;
  // The first error a cell painter raised in this pass; the pass skips the remaining cells.
  std::optional<QString> paintError_;
  THeadTreeNode headTree_;
  std::vector<THeadTreeNode*> headLeaves_;
  // A column's leaf while its title shows levels: none in row panel mode, whose cells show
  // whole captions (the tree stays built for the exports).
  THeadTreeNode* TitleLeafOf(int columnIndex) const;
  void BuildHeadTree();
  void CalcFooterRowHeights();
  void DrawTitleBands(QPainter& canvas, THeadTreeNode* leaf, const QRect& leafRect, int cellTop);

  // Input state.
  void StartMouseTracking();
  void KeyMap(int& key, int shift);
  // A press, found once by area and handled per area; the handler says whether OnMouseDown
  // fires at the end, stays silent, or the base grid fired it already.
  enum class PressAreaX : quint8 {
    DoubleClick,
    Sizing,
    OutsideCells,
    ColumnSelect,
    IndicatorTitle,
    TitleRows,
    Inactive,
    DataRows,
    FooterRows,
  };
  enum class PressEndX : quint8 { Fire, Silent, ByBase };
  PressAreaX PressAreaAt(TMouseButtonX button, int shift, int x, int y, const TGridCoord& cell,
                         const TCellTypeX& type);
  PressEndX DoubleClickPress(int shift, int x, int y, const TGridCoord& cell, const TCellTypeX& type);
  // Ends a live column sizing: the horizontal scroll held while sizing is let go.
  void EndLiveSizing();
  PressEndX SizingPress(TMouseButtonX button, int shift, int x, int y);
  PressEndX ColumnSelectPress(int shift, const TCellTypeX& type);
  PressEndX IndicatorTitlePress(TMouseButtonX button, int shift, int x, int y, const TGridCoord& cell);
  PressEndX TitleRowPress(TMouseButtonX button, int shift, int x, int y, const TGridCoord& cell,
                          const TCellTypeX& type);
  PressEndX FixedRowsToBase(TMouseButtonX button, int shift, int x, int y);
  PressEndX DataRowPress(TMouseButtonX button, int shift, int x, int y, const TGridCoord& cell,
                         const TCellTypeX& type);
  // The press at (x, y) handed on to the editor's control there, or `shift` further when the
  // press scrolled that control from under the mouse.
  void ForwardPress(int x, int y, QPoint shift = {});
  void FooterRowPress(TMouseButtonX button, const TCellTypeX& type);
  void RowSelectionPress(TMouseButtonX button, int shift, int pressedRow, bool otherRow, bool onIndicator);
  // The open indicator title menu: pressed look on, the menu until it closes, the look off.
  void RunIndicatorTitleMenu(TPopupMenuX* menu, const TGridCoord& cell);
  void MoveDown(int shift);
  void MoveUp(int shift);
  void TabStep(bool back);
  // Row panel mode's arrow keys between the panel's cells; false leaves the key to the rest.
  bool RowPanelArrowKey(int key, int shift);
  void PageMove(int shift, int rows);
  void HomeEnd(int& key, int shift);
  void DeleteRecordsByKey();
  void CopyPriorValue();
  // The column of the current cell, or none.
  TColumnX* SelectedColumn();
  // Check-box and image cells change by stepping, not through the editor.
  static bool IsSteppedColumn(TColumnX* column);
  void StepCurrentCell(bool back);
  bool ClearSteppedCellByKey(int key, int shift);
  void SteppedCellReleased(const TGridCoord& cell, TMouseButtonX button, int shift);
  void RowDragTo(int dataRow, bool leftButton);
  void WheelStep(bool down, int shift);
  bool SelectRowByKey(bool select);
  void StartSelectionTimer(int interval);
  // A pressed selected record: the release or the drag decides.
  bool StartsPendingDrag(TMouseButtonX button, int shift);
  void StartPlatformDrag();
  void EndPendingDrag(int shift);
  QCursor* CursorAt(int x, int y);
  void UpdateGridCursor(int x, int y);
  TDBGridXEditActions editActions_ = 0;
  TDragModeX dragMode_ = dmManualX;
  TGridGestureX gesture_;
  // The current row against the Shift range's anchor (below, equal or above zero); none when the
  // anchor's record or row is gone.
  std::optional<int> CompareWithKeyAnchor();
  bool keySelecting_ = false;
  Bookmark keyAnchor_;
  bool keyAnchorSelected_ = false;
  bool keepSelection_ = false;
  QBasicTimer selTimer_;
  int selTimerInterval_ = 0;
  QPoint lastPopupPoint_{-1, -1};
  TGridCoord hintCell_{-1, -1};
  TGridToolTipsWindowX* hintWindow_ = nullptr;
  // The shown cell tip's cursor rectangle, the mouse's last place over the cells and the tip's
  // reshow and hide timers.
  QRect hintCursorRect_;
  QPoint hintMousePos_{-1, -1};
  QBasicTimer hintReshowTimer_;
  QBasicTimer hintHideTimer_;
  void HideCellTip();
  void ReshowCellTip();
  TPopupMenuX* lastPopupMenu_ = nullptr;
  TPopupMenuX* groupFooterMenu_ = nullptr;
  void timerEvent(QTimerEvent* event) override;
  // Incremental search: the typed prefix, the pause after which it ends (-1: none) and its timer.
  bool incSearchActive_ = false;
  bool insideIncSearch_ = false;
  QString incSearchText_;
  int incSearchPauseMs_ = -1;
  QBasicTimer incSearchTimer_;

  // Row reads: per open read, the record window's active record it replaced, or the group
  // node read and whether the table's instant read was entered for it.
  struct RowReadX {
    int SavedActive = -1;
    int Index = -1;
    TGroupDataTreeNodeX* Node = nullptr;
    bool Instant = false;
  };
  std::vector<RowReadX> rowReads_;
  std::vector<int> groupFooterHeights_;
  // The fonts measured by the running row-fitting pass; none outside a pass.
  FitFontCacheX* fitFonts_ = nullptr;
  // Set while the grid moves the record itself (its keys and clicks): the row is not
  // scrolled into view by the table's scroll notice then.
  bool movingRecordItself_ = false;
  bool rowHeightsPending_ = true;
  bool fetching_ = false;
  int memTopRow_ = -1;
  bool inViewReset_ = false;
  bool groupRowsLaidOut_ = false;
  // The in-memory mode follows the table's current record.
  void FollowCurrentRecord(int targetRow, bool scroll);
  int MemTableTargetRow(IMemTableX& table) const;
  void FetchMissingRecords();
  void ApplyContraRowHeights();

  // The saved position: a bookmark or key values and the distance to the reference row.
  Bookmark savedBookmark_;
  Variant savedKey_;
  int savedDistance_ = 0;
};

// The selection cursors, loaded from the resources at start-up; a missing one raises "Cannot
// load cursor resource".
void LoadGridCursorsX();
QCursor& ColumnSelectCursorX();
QCursor& RowSelectCursorX(bool rightToLeft);

// Makes one data row's record readable through the dataset's fields without moving it.
class ScopedRowReadX {
 public:
  ScopedRowReadX(TCustomDBGridX& grid, int dataRow);
  ~ScopedRowReadX();
  ScopedRowReadX(const ScopedRowReadX&) = delete;
  ScopedRowReadX& operator=(const ScopedRowReadX&) = delete;

 private:
  TCustomDBGridX& grid_;
};

}  // namespace velmora::grid
