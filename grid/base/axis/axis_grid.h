// The data-aware layer over the base cell grid: it owns the columns and their defaults, links
// the grid to a data source, keeps the columns in step with the dataset's fields (the layout,
// rebuilt at the end of the outermost bracket or later through a posted message) and writes
// the editor's text back into fields. Descendants supply the selected column and title font.
#pragma once

#include "grid/base/axis/axis_bar.h"
#include "grid/base/axis/axis_cell_paint.h"
#include "grid/base/axis/column_title.h"
#include "grid/base/grid/custom_grid.h"
#include "grid/base/tools/private_messages.h"

#include "data/data_link.h"
#include "data/dataset.h"
#include "data/life_token.h"
#include "data/variant.h"

#include <exception>
#include <memory>
#include <vector>

namespace velmora { class IMemTableX; }

namespace velmora::grid {

class FormData;
class TControlBorderX;
class TCustomDBAxisGridX;
class TDBAxisGridInplaceEdit;
class TGridToolTipsWindowX;

class TAxisGridDataLinkX : public DataLink {
 public:
  explicit TAxisGridDataLinkX(TCustomDBAxisGridX* grid) : grid_(grid) {}

  TCustomDBAxisGridX* Grid() const { return grid_; }
  // True without a dataset; else false only in a sparse map with a missing field (every
  // dataset of this layer makes its fields itself).
  bool GetDefaultFields() const;
  // The mapped field, null outside the map or for a missing one.
  Field* GetFields(int index) const;
  int MappedCount() const { return int(fieldMap_.size()); }
  int MapEntry(int index) const { return fieldMap_.at(size_t(index)); }
  bool Sparse() const { return sparse_; }
  void SetSparse(bool sparse) { sparse_ = sparse; }
  void AddMapping(const QString& fieldName);
  void ClearMapping() { fieldMap_.clear(); }
  bool IsModified() const { return modified_; }
  // The current cell's text was edited: it belongs to the grid's current column.
  void Modified();
  bool InUpdateData() const { return updating_; }
  void SetInUpdateData(bool value) { updating_ = value; }
  const Bookmark& SavedBookmark() const { return savedBookmark_; }
  DataSetState SavedState() const { return savedState_; }
  void Reset();
  // A change of the current cell's value by the grid itself (a step, an emptying) leaves no
  // typed text behind: a mark still standing after it (nothing changed, the write refused or
  // kept by the update hook) would post the grid's last edit text, of another cell or record,
  // into this cell, so it is taken back unless text was typed before. The change's own failure
  // is what goes on, not a failing reload after it.
  template <typename Change>
  void ChangeLeavingNoText(bool textPending, Change&& change) {
    // The change's write handler may free the grid, and this link with it: nothing is left to
    // take back then.
    const std::weak_ptr<const void> alive = life_.Watch();
    const auto unmark = [&] {
      if (!alive.expired() && !textPending && modified_) Reset();
    };
    try {
      change();
    } catch (...) {
      try {
        unmark();
      } catch (...) {
      }
      throw;
    }
    unmark();
  }
  // The data link's UpdateData, also for the grid's own use.
  void WriteBack() { UpdateData(); }

 protected:
  void ActiveChanged() override;
  void CheckBrowseMode() override;
  void DataEvent(DataEventKind event, qintptr info) override;
  void DataSetChanged() override;
  void DataSetScrolled(int distance) override;
  void EditingChanged() override;
  void FocusControl(Field*& field) override;
  void LayoutChanged() override;
  void RecordChanged(Field* field) override;
  void UpdateData() override;

 private:
  // The grid sends its own layout changes the link's way (allowed operations).
  friend class TCustomDBAxisGridX;
  void SaveBookmark();

  TCustomDBAxisGridX* grid_;
  std::vector<int> fieldMap_;
  bool updating_ = false;
  bool sparse_ = false;
  bool modified_ = false;
  Bookmark savedBookmark_;
  DataSetState savedState_ = dsInactive;
  LifeToken life_;
};

class TCustomDBAxisGridX : public TCustomGridX {
  Q_OBJECT

 public:
  explicit TCustomDBAxisGridX(QWidget* parent = nullptr);
  ~TCustomDBAxisGridX() override;

  // ---- data
  DataSource* GetDataSource() const { return DataLinkX().GetDataSource(); }
  void SetDataSource(DataSource* value);
  // The factory-made parts come on first use, so a descendant's factory is the one used.
  TAxisGridDataLinkX& DataLinkX() const;
  Field* GetSelectedField();
  TAxisBarX* GetFieldAxisBars(const QString& fieldName) const;
  // The first shown column bound to the field becomes current.
  void SelectColumnByFieldX(Field* field);
  TGridAxisBarsX& Columns() const;
  void SetColumns(const TGridAxisBarsX& value) { Columns().Assign(value); }
  TAxisBarDefValuesX& ColumnDefValues() const;
  void SetColumnDefValues(const TAxisBarDefValuesX& value) { ColumnDefValues().Assign(value); }
  TAxisColCellParamsX& ColCellParams() const;
  std::vector<TAxisBarX*>& VisibleColumns() { return visibleColumns_; }

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  quint8 AllowedOperations() const { return allowedOperations_; }
  void SetAllowedOperations(quint8 value);
  bool DrawMemoText() const { return drawMemoText_; }
  void SetDrawMemoText(bool value);
  bool DrawGraphicData() const { return drawGraphicData_; }
  void SetDrawGraphicData(bool value);
  bool DefaultDrawing = true;
  TFontX GridFont() const;
  TImeModeX ImeMode = imDontCare;
  QString ImeName;
  TBiDiModeX BiDiMode() const;
  // While the grid reads its saved form.
  bool Loading() const { return loading_; }
  void SetLoading(bool value) { loading_ = value; }
  void Loaded();
  bool Destroying() const { return destroying_; }
  int CellTextMargin() const { return cellTextMargin_; }
  int EditButtonWidth = 16;
  int EditButtonHeight = 16;

  // ---- edit text and value of the in-place editor's cell
  const QString& EditText() const { return editText_; }
  void SetGridEditText(const QString& text) { editText_ = text; }
  const Variant& EditValue() const { return editValue_; }
  void SetEditValue(const Variant& value) { editValue_ = value; }
  // The column being removed takes its pending edit with it (see UpdateData).
  void ForgetEditedColumn(const TAxisBarX* column) {
    if (editedColumn_ == column) editedColumn_ = nullptr;
  }

  // ---- brackets
  bool AcquireLayoutLock();
  void BeginLayout();
  void EndLayout();
  void CancelLayout();
  void DeferLayout();
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }
  int LayoutCount() const { return layoutCount_; }
  bool DeferredLayoutWaiting() const { return deferredLayout_.Waiting(); }
  void LockEditorUpdate() { ++editorUpdateLock_; }
  void UnlockEditorUpdate() { if (editorUpdateLock_ > 0) --editorUpdateLock_; }
  bool IsEditorVisible() const;
  bool IsMemTableLinked() const { return memTable_ != nullptr; }
  bool MemTableSupported() const { return IsMemTableLinked(); }
  // How often the columns were laid out (a bracket's end runs it once).
  int LayoutRuns() const { return layoutRuns_; }

  TControlBorderX& Border() const { return *border_; }
  // Applies the border's edges and extended drawing to the frame (the grid's own window frame).
  void UpdateOwnBorder();
  // The own border's room on the sides it is drawn on, around the viewport and scroll bars.
  QMargins OwnBorderMargins() const;
  int OwnBorderWidth() const { return ownBorderWidth_; }

  // ---- virtual operations
  virtual bool InplaceEditCanModify() { return true; }
  virtual bool IsRecordEditAllowed();
  virtual bool CanEditColumn(int index) { (void)index; return false; }
  virtual bool CanModifyCellData();
  virtual bool AlwaysShowEditor() { return false; }
  virtual void ColumnDeleting(TAxisBarX* column) { (void)column; }
  virtual void DataChanged() {}
  // The outermost update bracket has just ended (after its pending layout change).
  virtual void UpdateEnded() {}
  virtual void BuildFieldMap();
  virtual void DrawBorder(QPainter& painter);
  virtual void EditButtonClick() { if (OnEditButtonClick) OnEditButtonClick(this); }
  virtual void LayoutChanged();
  virtual void LinkActive(bool value);
  virtual void Scroll(int distance) { (void)distance; }
  virtual void ReadOnlyChanged() {}
  virtual void EditingChanged();
  virtual void InternalLayout();
  virtual void RecordChanged(Field* field);
  // The current column's editor shows this field (a lookup's text, any of its key fields); a null
  // field is the whole record.
  bool EditorFollowsField(Field* field);
  virtual void GetCellPosition(TAxisBarX* column, int& col, int& row);
  virtual int GetInplaceEditLeftMargin(TAxisBarX* column) { (void)column; return 3; }
  virtual int GetSelectedIndex() { return -1; }
  virtual void SetSelectedIndex(int index);
  virtual TFontX GetTitleFont() const;
  virtual void SetTitleFont(const TFontX& font);
  virtual FieldAlignment DefaultTitleAlignment() const { return taLeftJustify; }
  virtual TColor DefaultTitleColor() const { return FixedColor(); }
  virtual void ResetColumnLookupCache(TAxisBarX* column) { (void)column; }
  virtual void CancelEdit() {}
  virtual void UpdateData();
  // The cell the pending text was typed in may no longer change (the grid or column made
  // read-only since, a cell hook that now locks it).
  bool TypedCellNowReadOnly();
  virtual int GetDeferredLayoutParam() { return 0; }
  // The deferred layout message has arrived: the layout is rebuilt now.
  virtual void WMDeferredLayout();
  virtual void GetCellParams(TAxisBarX* column, TFontX& font, TColor& background, TGridDrawState state) {
    (void)column; (void)font; (void)background; (void)state;
  }
  virtual int LimitTopRow(int row);

  bool CanEditAcceptKey(QChar key) override;
  bool CanEditModify() override { return false; }
  bool CanEditShow() override;
  void UpdateEdit() override;
  int GetEditLimit() override;
  // The data grid answers these two; the axis grid has nothing to edit by itself.
  QString GetEditMask(int col, int row) override;
  QString GetEditText(int col, int row) override;
  void SetEditText(int col, int row, const QString& value) override;
  void InvalidateEditor() override;
  bool NeedsBufferedPaint() override { return true; }
  void FlatLayoutChanged() override;
  std::unique_ptr<TGridLineColorsX> CreateGridLineColors() override;

  std::function<void(TCustomDBAxisGridX*)> OnEditButtonClick;

  // ---- data cells
  virtual void DrawColumnDataCell(const TGridCoord& cell, const TGridCoord& dataCell, const TAxisCellDrawInfoX& info,
                                  const QRect& rect, TAxisBarX* column);
  // Answers whether the background is filled already.
  virtual bool DrawCellBackground(const TGridCoord& cell, const TGridCoord& dataCell, const TAxisCellDrawInfoX& info,
                                  const QRect& rect, TAxisBarX* column);
  virtual void FillCellBackground(TGridCellFillStyleX style, const QRect& rect, TColor color, bool highlighted,
                                  bool hot, const QRect& clipRect);
  virtual void DrawBlankCellBackground(const QRect& rect, bool highlighted, const TAxisCellDrawInfoX& info, bool framed);
  virtual bool GetSelectedCellColors(int col, int row, TFontX& font, TColor& color, TGridDrawState state,
                                     const QString& text);
  virtual bool IsCellFramed3D(const TGridCoord& cell, TGridDrawState state, const QRect& rect);
  virtual bool UseFixed3DFrame() { return true; }
  virtual void ExpandCellRectForFrame(QRect& rect, bool right, bool bottom);
  virtual int GetEditButtonTransparency(int col, int row, TAxisColCellParamsX& params, const QRect& rect);
  // The column's edit buttons' part taken off the content: its right end, left right to left.
  void RemoveEditButtonsArea(QRect& content, TAxisBarX* column);
  // Where the column's edit buttons stand in a cell: [0] the main one (empty without one), then
  // each visible extra one, side by side from the content's right edge (mirrored right to left).
  std::vector<QRect> CellEditButtonRects(TAxisBarX* column, TEditStyleX editStyle, const QRect& content,
                                         const QRect& cell, bool framed);
  // The column's main and extra edit buttons from the content's right edge on, clipped to the
  // cell; the strip under buttons lower than the cell takes the background.
  void DrawCellEditButtons(QPainter& painter, TAxisBarX* column, TEditStyleX editStyle, const QRect& content,
                           const QRect& cell, bool framed, int transparency, TColor background);
  virtual TGridCellFillStyleX GetFixedCellFillStyle();
  virtual TColor GetHighlightGrayColor() { return clBtnFace; }
  virtual void DrawGraphicCellData(TAxisBarX* column, const QRect& rect, bool fill);
  virtual void GetDataHintParams(TDataHintInfoX& hintInfo, TAxisBarX* column);
  // The column a cell shows, with the record made current for it; none for cells without a
  // data hint. The data grid answers it.
  virtual TAxisBarX* DataHintColumn(int col, int row) { (void)col; (void)row; return nullptr; }
  void WriteCellText(TAxisBarX* column, QPainter& painter, const QRect& rect, bool fill, int dx, int dy,
                     const QString& text, FieldAlignment alignment, TTextLayoutX layout, bool wordWrap,
                     bool endEllipsis, int leftMargin, int rightMargin);
  void DrawButtonElement(QPainter& painter, const QRect& rect, ButtonFaceKindX kind, TColor color, bool flat,
                         bool hot, bool pressed, bool enabled, int checkState);
  bool IsCursorInRect(const QRect& rect) const;
  // Shown with the data hint of the cell under the mouse; created on first use.
  TGridToolTipsWindowX* DataHintWindow() const { return dataHintWindow_; }
  const TFontX& DataHintFont() const { return dataHintFont_; }

  // ---- window and focus
  bool IsFocusInside() const;
  void DoExit() override;
  bool FocusInside() const { return focusInside_; }
  virtual void FocusStateChanged();
  // Gives the grid the focus when allowed; answers whether the grid or its editor has it.
  virtual bool AcquireFocus();
  bool AcquireFocusAllowed = true;
  // The grid's own window timer (one interval at a time; the same interval keeps it running).
  void StartTimer(int interval);
  void StopTimer();
  bool AxisTimerRunning() const { return axisTimer_.isActive(); }
  int AxisTimerInterval() const { return axisTimerInterval_; }
  int AxisTimerStarts() const { return axisTimerStarts_; }
  std::function<void(TCustomDBAxisGridX*)> OnAxisTimer;
  // Scales the title font and every assigned column and title font by m/d.
  virtual void ChangeScale(int m, int d);
  bool ParentFont = false;
  // The input-method settings the grid had when made, and the ones handed to its editor.
  virtual void UpdateImeSettings();
  virtual void UpdateIme();
  TImeModeX SavedImeMode() const { return savedImeMode_; }
  const QString& SavedImeName() const { return savedImeName_; }
  virtual QString GetColumnsPropertyName() const { return QStringLiteral("Columns"); }
  // The columns go into the form data only when customised (or unlike the ancestor's).
  void DefineColumnProperties(FormData& data, const TCustomDBAxisGridX* ancestor = nullptr) const;
  void ReadColumnProperties(const FormData& data);
  TDBAxisGridInplaceEdit* AxisEditor() const;
  std::unique_ptr<TInplaceEdit> CreateEditor() override;
  virtual int GetTreeIndent() const { return 0; }
  virtual bool TreeShown() const { return false; }
  // The look of the sort markers in its titles, as the data grid numbers its looks; 0 is the
  // default look. A lookup cell's list takes it for its own titles.
  virtual int GetSortMarkerStyle() const { return 0; }

  virtual std::unique_ptr<TAxisBarDefValuesX> CreateColumnDefValues();
  virtual std::unique_ptr<TGridAxisBarsX> CreateColumns();
  virtual std::unique_ptr<TAxisGridDataLinkX> CreateDataLink();
  virtual std::unique_ptr<TAxisColCellParamsX> CreateColCellParams();

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void FocusChanged(QWidget* old, QWidget* now) override;
  void changeEvent(QEvent* event) override;
  // Committed text goes the way of typed characters; a composition opens the editor.
  void inputMethodEvent(QInputMethodEvent* event) override;
  // A character the grid takes as a key of its own rather than as text for a cell.
  virtual bool TakesCharacterAsKey(QChar ch) { Q_UNUSED(ch); return false; }
  // A typed character the grid takes as its own text (not the editor's), as a search does.
  virtual bool TakesTypedCharacter(QChar ch) { Q_UNUSED(ch); return false; }
  // The rows stand for the data's records.
  bool SizeStandsOnViewFailure() const override { return true; }

  // The current record of the dataset the grid shows (null when none).
  Bookmark EditedRecord() const;
  // Whether the current row is still the one edited before a layout: by its record where there
  // was one (fewer rows may move it up), else by `row`, counted below the fixed rows.
  bool StillOnEditedRow(const Bookmark& record, int row) const;
 private:
  // Input methods on or off by ImeMode, the only part of it the platform takes.
  void ApplyImeMode();
  bool ShowDataHint(const QPoint& pos);
  // Esc is the grid's while the dataset holds changes.
  bool WantsEscape() const;
  friend class TAxisGridDataLinkX;
  void SetDataLinkLayout(bool value) { dataLinkLayout_ = value; }

  mutable std::unique_ptr<TAxisBarDefValuesX> columnDefValues_;
  mutable std::unique_ptr<TGridAxisBarsX> columns_;
  mutable std::unique_ptr<TAxisGridDataLinkX> dataLink_;
  mutable std::unique_ptr<TAxisColCellParamsX> colCellParams_;
  std::unique_ptr<TControlBorderX> border_;
  std::vector<TAxisBarX*> visibleColumns_;
  quint8 allowedOperations_ = kAllOperations;
  bool readOnly_ = false;
  bool drawMemoText_ = false;
  bool drawGraphicData_ = false;
  bool layoutChangePending_ = false;
  int layoutCount_ = 0;
  // The editor shown when the outermost layout began: its cell, text and selection.
  struct EditorBeforeLayout {
    bool shown = false;
    int col = -1, row = -1;  // the row counted below the fixed rows
    Bookmark record;  // the record edited: fewer rows may put it on another row
    const TAxisBarX* column = nullptr;  // compared only: the layout may have freed it
    const Field* field = nullptr;
    QString text;
    bool typed = false;  // the text is the user's, checked against its mask on leaving
    int selStart = 0, selLength = 0, caret = 0;
  } editorBeforeLayout_;
  void ShowEditorAfterLayout();
  // Held by the data link across its layout and the data change that follows it: the editor is
  // put back once both are done.
  int editorHold_ = 0;
  void CaptureEditorBeforeLayout();
  void HoldEditorAcrossLayout();
  bool ReleaseEditorHold();
  const TAxisBarX* SelectedColumn();
  const Field* SelectedColumnField();
  int updateCount_ = 0;
  int editorUpdateLock_ = 0;
  int ownBorderWidth_ = 0;
  int cellTextMargin_ = 4;
  bool dataLinkLayout_ = false;
  bool loading_ = false;
  bool destroying_ = false;
  int layoutRuns_ = 0;
  QString editText_;
  Variant editValue_;
  // The column that was current when the edit text was typed.
  TAxisBarX* editedColumn_ = nullptr;
  IMemTableX* memTable_ = nullptr;
  PostedMessageX deferredLayout_{pmDropDownDirectionX};
  TGridToolTipsWindowX* dataHintWindow_ = nullptr;
  TFontX dataHintFont_;
  bool focusInside_ = false;
  QBasicTimer axisTimer_;
  int axisTimerInterval_ = -1;
  int axisTimerStarts_ = 0;
  TImeModeX savedImeMode_ = imDontCare;
  QString savedImeName_;
  bool imeSaved_ = false;
};

// Closes a bracket from the end of a scope (a destructor that may throw). Closing may fail (the
// layout can write the editor's text into a field that refuses it): the failure goes on to the
// scope's caller, unless the scope is already left by another one, which then goes on alone.
template <typename Close>
void CloseAtScopeEnd(int failuresAtOpen, const Close& close) {
  if (std::uncaught_exceptions() == failuresAtOpen) {
    close();
    return;
  }
  try {
    close();
  } catch (...) {
  }
}

// Opens the grid's layout bracket for one scope.
class ScopedGridLayout {
 public:
  explicit ScopedGridLayout(TCustomDBAxisGridX* grid) : grid_(grid), inFlight_(std::uncaught_exceptions()) {
    if (grid_) grid_->BeginLayout();
  }
  ~ScopedGridLayout() noexcept(false) {
    if (grid_) CloseAtScopeEnd(inFlight_, [this] { grid_->EndLayout(); });
  }
  ScopedGridLayout(const ScopedGridLayout&) = delete;
  ScopedGridLayout& operator=(const ScopedGridLayout&) = delete;

 private:
  TCustomDBAxisGridX* grid_;
  int inFlight_;
};

// Opens a column collection's update bracket for one scope; its close lays the grid out.
class ScopedCollectionUpdate {
 public:
  explicit ScopedCollectionUpdate(TGridAxisBarsX* collection)
      : collection_(collection), inFlight_(std::uncaught_exceptions()) {
    if (collection_) collection_->BeginUpdate();
  }
  ~ScopedCollectionUpdate() noexcept(false) {
    if (collection_) CloseAtScopeEnd(inFlight_, [this] { collection_->EndUpdate(); });
  }
  ScopedCollectionUpdate(const ScopedCollectionUpdate&) = delete;
  ScopedCollectionUpdate& operator=(const ScopedCollectionUpdate&) = delete;

 private:
  TGridAxisBarsX* collection_;
  int inFlight_;
};

// The kind of the column's main cell button.
TEditStyleX GetColumnEditStyleX(TAxisBarX* column);
QString FormatFieldDisplayTextX(const Field& field, const QString& format);
int GetColumnCheckboxStateX(TAxisBarX* column);
void SetColumnCheckboxStateX(TAxisBarX* column, int state);
bool MatchKeyListValueX(const QString& values, const QString& text);
QString GetColumnEditMaskX(TAxisBarX* column);
QString GetColumnEditTextX(TAxisBarX* column);
void SetGridEditTextX(TAxisBarX* column, const QString& text);
DataSet* GetColumnListDataSetX(TAxisBarX* column);
DataSet* GetColumnFieldLookupDataSetX(TAxisBarX* column);
bool LookupKeyFoundX(TAxisBarX* column);
bool LookupFieldHasValueX(Field* field);
// The filter text of the list's auto filter: the data layer's filter language.
QString DropDownListFilterTextX(const QString& listFieldName, const QString& text,
                                TLSAutoFilterTypeX filterType, const QString& wildcard = QStringLiteral("*"));

}  // namespace velmora::grid
