// The lookup list grid: a data grid over a list data source whose chosen record is the one
// whose key fields hold the key value, not the dataset's current record. It may show a special
// first row (an extra choice such as "none"), always holds a whole number of rows (1 to 100),
// and its keys, mouse and incremental search change the key value directly.
#pragma once

#include "grid/data/grid/custom_db_grid.h"

#include "data/data_source.h"
#include "data/life_token.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace velmora::grid {

class TSpecRowX;

enum TDBLookupGridXOption : quint8 {
  dlgColumnResizeX = 1 << 0,
  dlgColLinesX = 1 << 1,
  dlgRowLinesX = 1 << 2,
  dlgAutoSortMarkingX = 1 << 3,
  dlgMultiSortMarkingX = 1 << 4,
};
using TDBLookupGridXOptions = quint8;

// The list's limits: rows it may hold and characters of one search.
inline constexpr int kLookupMaxRows = 100;
inline constexpr int kLookupMaxSearchLength = 32;
// A pause longer than this starts a new search.
inline constexpr qint64 kLookupSearchPauseMs = 2000;
// The tracking timer while the mouse is held outside the rows: 200 ms, 15 ms quicker per pixel.
inline constexpr int kLookupTrackBaseMs = 200;
inline constexpr int kLookupTrackStepMs = 15;
// The colour of the filter text highlighted in the first column (red 255, green 255, blue 150).
inline constexpr TColor kLookupFilterHighlightColor{0x0096FFFFu};

class TDBLookupGridX : public TCustomDBGridX {
  Q_OBJECT

 public:
  explicit TDBLookupGridX(QWidget* parent = nullptr);
  ~TDBLookupGridX() override;

  // ---- the list
  DataSource* ListSource() const { return GridDataSource(); }
  void SetListSource(DataSource* source);
  const QString& KeyFieldNames() const { return keyFieldNames_; }
  void SetKeyFieldNames(const QString& names);
  const QString& ListFieldNames() const { return listFieldNames_; }
  void SetListFieldNames(const QString& names);
  int ListFieldIndex() const { return listFieldIndex_; }
  void SetListFieldIndex(int index) { listFieldIndex_ = index; }
  // The resolved fields; a dataset reopened unheard (its controls disabled) made new ones, which
  // are bound again by name.
  std::vector<Field*> KeyFields();
  std::vector<Field*> ListFields();
  Field* ListField();
  bool ListActive() const { return listActive_; }

  // ---- the choice
  const Variant& KeyValue() const { return keyValue_; }
  void SetKeyValue(const Variant& value);
  // Whether a list record has the key value; that record becomes the list's current one.
  virtual bool LocateKey();
  // Whether the key may be looked up in the list at all; a descendant may refuse.
  virtual bool CanLocateKeyValue(const QString& keyFieldNames, const Variant& keyValue) const {
    (void)keyFieldNames;
    (void)keyValue;
    return true;
  }
  const QString& SelectedItemText() const { return selectedItemText_; }
  const QString& SearchText() const { return searchText_; }
  // Incremental search by the list field, for an owner that forwards typed characters.
  virtual void ProcessSearchKey(QChar key);
  // The clock of the search pauses, shared by every lookup grid; none goes back to the system's.
  static void SetSearchClock(std::function<qint64()> clock);

  // ---- the special row
  TSpecRowX& SpecRow() const { return *specRow_; }
  void SetSpecRow(const TSpecRowX& specRow);
  int SpecRowHeight() const { return specRowHeight_; }

  // ---- size in whole rows
  // Rows the client area holds (at least 1); the grid's own row count is TCustomGridX's.
  int RowCount() const { return rowCount_; }
  void SetRowCount(int rows);
  // Every size change passes here: the height is cut to whole rows.
  void SetBounds(int left, int top, int width, int height);
  bool ShowTitles() const;
  void SetShowTitles(bool show);
  void SetUseMultiTitle(bool value);
  bool AutoFitColWidths() const { return autoFit_; }
  void SetAutoFitColWidths(bool value);
  // The visible columns' widths (their fitted widths while fitting) plus a line per column.
  int GetColumnsWidth();
  int RowPitch() const;
  int TitleHeight() const;
  virtual int GetBorderSize() const;
  // The special row's and a data row's height in the list's size: both the row pitch.
  virtual int GetSpecRowHeight() const { return RowPitch(); }
  virtual int GetDataRowHeight() const { return RowPitch(); }

  TDBLookupGridXOptions Options() const { return lookupOptions_; }
  void SetOptions(TDBLookupGridXOptions value);
  // The filter text painted in the first column (empty: none).
  const QString& HighlightText() const { return highlightText_; }
  void SetHighlightText(const QString& text);

  // ---- position in the record window
  int RecordIndex() const { return recordIndex_; }
  int WindowRecordCount() const { return recordCount_; }
  bool Locked() const { return lockCount_ > 0; }
  // A press on the rows is being tracked until its release.
  bool MouseTrackingActive() const { return mouseTracking_; }
  virtual bool CanModify() const;
  // The window row whose key equals the key value, or -1.
  int ChosenWindowIndex();
  // The client rectangle of the data cells and the special row.
  QRect DataRect();

  // ---- grid overrides
  void KeyDown(int& key, int shift) override;
  void MouseDown(TMouseButtonX button, int shift, int x, int y) override;
  void MouseMove(int shift, int x, int y) override;
  void MouseUp(TMouseButtonX button, int shift, int x, int y) override;
  void UpdateActive() override;
  // The frame marks the chosen record, and only while it is on screen and the list paints as
  // focused.
  bool ShowsRowFocusRect() override;
  // Whether the list paints as focused: when it has the focus (the drop-down always).
  virtual bool Focused() const { return hasFocus(); }
  bool RowFocusShown() const { return rowFocusShown_; }
  void UpdateRowCount() override;
  // Over a query the bar shows the window's first record among all of them, and its arrows,
  // pages and thumb scroll the window without changing the choice; in the in-memory mode the
  // data grid's own.
  void UpdateScrollBar() override;
  void ModifyScrollBar(int bar, int code, bool mirror, int pos) override;
  bool IsFilterRowVisible() const override;
  void LinkActive(bool value) override;
  void DataChanged() override;
  void Scroll(int distance) override;
  void BuildFieldMap() override;
  // The columns are lookup columns: a special-row cell each, widths that stay with the list.
  std::unique_ptr<TGridAxisBarsX> CreateColumns() override;
  void DrawCell(int col, int row, const QRect& rect, TGridDrawState state) override;
  void DefaultDrawColumnDataCell(int col, int row, const TCellTypeX& type, TColCellParamsX& params,
                                 const QRect& rect, TColumnX* column) override;
  TColor GetColumnFontColor(TColumnX* column, TGridDrawState state) override;
  void ColWidthsChanged() override;
  // A moved column keeps the list field, the special row's texts and the list field names in
  // step, and never reorders the list dataset's fields.
  void ColumnMoved(int from, int to) override;

 protected:
  virtual void KeyValueChanged();
  virtual void UpdateListPosition();
  virtual void SelectKeyValue(const Variant& value);
  virtual void SpecRowChanged();
  virtual void UpdateColumnsWidths();
  // While the list fits its columns: fits them to its width now and records the widths.
  void FitColumns();
  virtual void UpdateListFields();
  virtual void UpdateSelectedItemText(bool found);
  // Height limits a descendant adds (the drop-down's minimum size).
  virtual QSize ClampSize(const QSize& size) const { return size; }
  void SelectCurrent();
  void SelectSpecRow();
  void SelectItemAt(int x, int y);
  void TrackStep();
  bool IsOwnArea(int x, int y) const;
  // The row under (x, y) holds the list's current record.
  bool IsCurrentRecordRow(int x, int y) const;
  bool AtFirstRecord() const;
  DataSet* ListDataSet() const;
  void BindListDataSet(DataSet* dataSet);

  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

  bool isDropDown_ = false;

 private:
  class LockX;
  DataSource* GridDataSource() const;
  Variant RowKey(int windowRow);
  // Resolves the key and list fields by name in the open list dataset (throws for a missing one).
  void ResolveListFields(DataSet& ds);
  void RebindFreedFields();
  void DrawSpecRowCell(int col, const TCellTypeX& type, const QRect& rect);
  void GetSelectedCellColors(TColor& fontColor, TColor& background) const;

  QString keyFieldNames_;
  QString listFieldNames_;
  // Fields live from their dataset's open to its close: held weakly.
  std::vector<WeakRef<Field>> keyFields_;
  std::vector<WeakRef<Field>> listFields_;
  WeakRef<Field> listField_;
  int listFieldIndex_ = 0;
  bool listActive_ = false;
  Variant keyValue_ = Variant::Null();
  QString searchText_;
  QString selectedItemText_;
  std::unique_ptr<TSpecRowX> specRow_;
  int specRowHeight_ = 0;
  int rowCount_ = 1;
  int recordIndex_ = 0;
  int recordCount_ = 0;
  TDBLookupGridXOptions lookupOptions_ = dlgColLinesX;
  bool autoFit_ = false;
  std::vector<int> fittedWidths_;
  QString highlightText_;
  int lockCount_ = 0;
  bool selectingInternally_ = false;
  bool sizingGuard_ = false;
  bool settingBounds_ = false;
  bool rowFocusShown_ = false;
  bool mouseTracking_ = false;
  // A column border is being dragged (live sizing leaves the grid's state normal).
  bool sizingColumn_ = false;
  int trackY_ = 0;
  QTimer trackTimer_;
  DataSource ownSource_;
};

// The client rectangle of the list's data cells and special row: a press inside it is a press
// on the list.
void GetLookupGridDataRectX(TDBLookupGridX& grid, QRect& rect);

}  // namespace velmora::grid
