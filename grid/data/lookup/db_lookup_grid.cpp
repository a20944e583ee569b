// The lookup list grid: the key value and the special row, the size in whole rows, the keys,
// the mouse with its tracking timer, the wheel, the incremental search and the painting of the
// chosen row, the special row and the filter highlight.
#include "grid/data/lookup/db_lookup_grid.h"

#include "grid/data/lookup/db_lookup_grid_column.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_columns.h"
#include "grid/data/grid/grid_data_link.h"
#include "grid/data/grid/grid_title_params.h"
#include "grid/data/grid/tool_parts.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/scoped_flag.h"
#include "grid/base/tools/extra_row.h"
#include "grid/base/tools/text_draw.h"
#include "grid/base/tools/value_helpers.h"

#include "data/dataset.h"
#include "data/field.h"

#include <QDateTime>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace velmora::grid {
namespace {

// One clock and one time stamp for the searches of all lookup grids.
struct SearchClock {
  std::function<qint64()> now;
  qint64 last = 0;
};

SearchClock& Clock() {
  static SearchClock clock;
  return clock;
}

qint64 NowMs() { return Clock().now ? Clock().now() : QDateTime::currentMSecsSinceEpoch(); }

bool IsMemoType(FieldType type) { return type == ftMemo || type == ftOraClob || type == ftWideMemo; }

std::unique_ptr<TAxisBarX> MakeLookupColumn(TGridAxisBarsX* collection) {
  return std::make_unique<TDBLookupGridColumnX>(collection);
}

}  // namespace

// Raises the position lock for a scope.
class TDBLookupGridX::LockX {
 public:
  explicit LockX(TDBLookupGridX& grid) : grid_(&grid) { ++grid.lockCount_; }
  // A handler inside may free the list.
  ~LockX() {
    if (grid_) --grid_->lockCount_;
  }
  LockX(const LockX&) = delete;
  LockX& operator=(const LockX&) = delete;

 private:
  QPointer<TDBLookupGridX> grid_;
};

TDBLookupGridX::TDBLookupGridX(QWidget* parent) : TCustomDBGridX(parent) {
  // The data grid made its collection while it was being built: its columns are lookup columns.
  Columns().SetItemFactory(&MakeLookupColumn);
  specRow_ = std::make_unique<TSpecRowX>(this);
  // The row paints in the grid's colour, as the data rows do, until its own is set.
  specRow_->OwnerColor = [this] { return Color(); };
  specRow_->OnChange = [this](TSpecRowX*) { GuardedCall([this] { SpecRowChanged(); }); };
  TCustomDBGridX::SetOptions(dgColLines | dgRowSelect);
  SetOptionsX(OptionsX() | dghTraceColSizing);
  SetFlat(true);
  SetDrawMemoText(true);
  setFocusPolicy(Qt::ClickFocus);
  TitleParams().SetVTitleMargin(5);
  QObject::connect(&trackTimer_, &QTimer::timeout, this, [this] { GuardedCall([this] { TrackStep(); }); });
}

TDBLookupGridX::~TDBLookupGridX() {
  trackTimer_.stop();
  specRow_->OnChange = nullptr;
}

void TDBLookupGridX::SetSearchClock(std::function<qint64()> clock) {
  Clock().now = std::move(clock);
  Clock().last = 0;
}

DataSource* TDBLookupGridX::GridDataSource() const { return DataLinkX().GetDataSource(); }

DataSet* TDBLookupGridX::ListDataSet() const {
  DataSet* ds = DataLinkX().GetDataSet();
  return ds && ds->Active() ? ds : nullptr;
}

void TDBLookupGridX::SetListSource(DataSource* source) { SetDataSource(source); }

void TDBLookupGridX::BindListDataSet(DataSet* dataSet) {
  // Through none, so that the old dataset's fields are let go before the new ones resolve.
  SetListSource(nullptr);
  ownSource_.SetDataSet(dataSet);
  if (dataSet) SetListSource(&ownSource_);
}

// ---- list fields ---------------------------------------------------------------------------------------------

void TDBLookupGridX::SetKeyFieldNames(const QString& names) {
  if (names == keyFieldNames_) return;
  keyFieldNames_ = names;
  UpdateListFields();
  UpdateColumnsWidths();
}

void TDBLookupGridX::SetListFieldNames(const QString& names) {
  if (names == listFieldNames_) return;
  listFieldNames_ = names;
  UpdateListFields();
  UpdateColumnsWidths();
}

void TDBLookupGridX::UpdateListFields() {
  listActive_ = false;
  listField_.reset();
  listFields_.clear();
  keyFields_.clear();
  struct Finally {
    TDBLookupGridX& g;
    ~Finally() {
      GuardedCall([this] {
        if (g.listActive_) g.KeyValueChanged();
        else g.UpdateListPosition();
        g.LayoutChanged();
      });
    }
  } finally{*this};
  DataSet* ds = DataLinkX().Active() ? DataLinkX().GetDataSet() : nullptr;
  if (!ds || keyFieldNames_.isEmpty()) return;
  ResolveListFields(*ds);
  listActive_ = true;
}

void TDBLookupGridX::ResolveListFields(DataSet& ds) {
  keyFields_ = WeakRefs(GetFieldsArrayX(ds, QString(), keyFieldNames_));
  try {
    listFields_.clear();
    if (!listFieldNames_.isEmpty()) listFields_ = WeakRefs(GetFieldsArrayX(ds, QString(), listFieldNames_));
  } catch (const std::exception&) {
    listFields_.clear();
    throw DataSetError(QStringLiteral("Field '%1' not found").arg(listFieldNames_));
  }
  if (listFields_.empty()) listFields_ = keyFields_;
  const bool inRange = listFieldIndex_ >= 0 && listFieldIndex_ < int(listFields_.size());
  listField_ = listFields_[size_t(inRange ? listFieldIndex_ : 0)];
}

void TDBLookupGridX::RebindFreedFields() {
  if (!listActive_ || (listField_ && !AnyFreed(keyFields_))) return;
  DataSet* ds = ListDataSet();
  // Still closed: nothing to read until it opens again.
  if (!ds || !ds->Active()) return;
  try {
    ResolveListFields(*ds);
    return;
  } catch (const std::exception&) {
  }
  // The fields are not there again: the list is inactive until the link says otherwise.
  listActive_ = false;
  listField_.reset();
  listFields_.clear();
  keyFields_.clear();
}

std::vector<Field*> TDBLookupGridX::KeyFields() {
  RebindFreedFields();
  std::vector<Field*> fields;
  for (const WeakRef<Field>& field : keyFields_) fields.push_back(field.get());
  return fields;
}

std::vector<Field*> TDBLookupGridX::ListFields() {
  RebindFreedFields();
  std::vector<Field*> fields;
  for (const WeakRef<Field>& field : listFields_) fields.push_back(field.get());
  return fields;
}

Field* TDBLookupGridX::ListField() {
  RebindFreedFields();
  return listField_.get();
}

std::unique_ptr<TGridAxisBarsX> TDBLookupGridX::CreateColumns() {
  return std::make_unique<TDBGridColumnsX>(this, &MakeLookupColumn);
}

void TDBLookupGridX::BuildFieldMap() {
  if (Columns().GetState() == csCustomizedX) {
    TCustomDBGridX::BuildFieldMap();
    return;
  }
  // The default columns are the list fields, in their order; by name, so that no field of a
  // dataset the list was bound to before is touched.
  TAxisGridDataLinkX& link = DataLinkX();
  link.SetSparse(false);
  DataSet* ds = link.GetDataSet();
  const QString names = listFieldNames_.isEmpty() ? keyFieldNames_ : listFieldNames_;
  if (!ds || names.isEmpty()) return;
  for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    if (ds->FindField(name.trimmed())) link.AddMapping(name.trimmed());
  }
}

// ---- the choice ----------------------------------------------------------------------------------------------

void TDBLookupGridX::SetKeyValue(const Variant& value) {
  if (VarEqualsX(value, keyValue_)) return;
  keyValue_ = value;
  KeyValueChanged();
}

bool TDBLookupGridX::CanModify() const { return listActive_ && !ReadOnly(); }

bool TDBLookupGridX::LocateKey() {
  LockX lock(*this);
  bool found = false;
  try {
    DataSet* ds = ListDataSet();
    if (!keyValue_.IsEmpty() && ds && CanLocateKeyValue(keyFieldNames_, keyValue_)) {
      const Variant kept = keyValue_;
      found = ds->Locate(keyFieldNames_, keyValue_, 0);
      // A handler of the move may have changed the key: it stays what was located.
      if (found) keyValue_ = kept;
      if (found) ScrollRowToMiddle(Row());
    }
  } catch (...) {
    found = false;
  }
  UpdateSelectedItemText(found);
  return found;
}

void TDBLookupGridX::KeyValueChanged() {
  bool found = false;
  if (specRow_->Visible()) {
    specRow_->Selected = VarEqualsX(keyValue_, specRow_->Value());
    if (!specRow_->Selected && !selectingInternally_ && specRow_->ShowIfNotInKeyList()) {
      found = LocateKey();
      if (found) UpdateListPosition();
      else specRow_->Selected = true;
    }
  } else {
    specRow_->Selected = false;
  }
  {
    LockX lock(*this);
    if (listActive_ && !selectingInternally_) {
      found = LocateKey();
      if (found || specRow_->Selected) {
        UpdateListPosition();
      } else if (DataSet* ds = ListDataSet()) {
        ds->First();
      }
    }
  }
  DataSet* ds = ListDataSet();
  bool current = false;
  if (ds && listActive_ && !keyValue_.IsEmpty()) {
    try {
      current = VarEqualsX(ds->FieldValues(keyFieldNames_), keyValue_);
    } catch (...) {
      current = false;
    }
  }
  UpdateSelectedItemText(ds ? current : found);
  UpdateActive();
  InvalidateGrid();
}

void TDBLookupGridX::UpdateSelectedItemText(bool found) {
  Field* listField = ListField();
  if (!listField) {
    selectedItemText_.clear();
  } else if (specRow_->Visible() && specRow_->Selected) {
    selectedItemText_ = specRow_->CellText(listFieldIndex_);
  } else if (found && DrawMemoText() && IsMemoType(listField->DataType())) {
    selectedItemText_ = listField->AsString();
  } else if (found) {
    selectedItemText_ = listField->DisplayText();
  } else {
    selectedItemText_.clear();
  }
}

void TDBLookupGridX::SelectKeyValue(const Variant& value) {
  // The drop-down's handler of a key the user changed may free the list.
  const QPointer<TDBLookupGridX> alive(this);
  SetKeyValue(value);
  if (!alive) return;
  UpdateActive();
  InvalidateGrid();
  Click();
}

void TDBLookupGridX::SelectCurrent() {
  // The choice's click handler may free the list: the flag goes back only on a list still there.
  const QPointer<TDBLookupGridX> alive(this);
  ScopedFlagX internal(selectingInternally_, [&alive] { return !alive.isNull(); });
  DataSet* ds = ListDataSet();
  if (!ds || !listActive_) return;
  const Variant key = ds->FieldValues(keyFieldNames_);
  specRow_->Selected = false;
  if (!VarEqualsX(key, keyValue_)) SelectKeyValue(key);
  else InvalidateGrid();
}

void TDBLookupGridX::SelectSpecRow() {
  // The choice's click handler may free the list: the choice ends there.
  const QPointer<TDBLookupGridX> alive(this);
  ScopedFlagX internal(selectingInternally_, [&alive] { return !alive.isNull(); });
  if (!VarEqualsX(specRow_->Value(), keyValue_)) SelectKeyValue(specRow_->Value());
  if (!alive) return;
  specRow_->Selected = true;
  UpdateSelectedItemText(false);
  InvalidateGrid();
}

Variant TDBLookupGridX::RowKey(int windowRow) {
  ScopedRowReadX read(*this, windowRow);
  DataSet* ds = ListDataSet();
  return ds ? ds->FieldValues(keyFieldNames_) : Variant::Null();
}

int TDBLookupGridX::ChosenWindowIndex() {
  DataSet* ds = ListDataSet();
  if (!listActive_ || keyValue_.IsEmpty() || !ds || (specRow_->Visible() && specRow_->Selected)) return -1;
  // Every record is a row of its own there, and the chosen one is the current record.
  if (IsMemTableScrollEnabled()) return VarEqualsX(ds->FieldValues(keyFieldNames_), keyValue_) ? ds->RecNo() - 1 : -1;
  const int records = DataLinkX().RecordCount();
  for (int i = 0; i < records; ++i) {
    if (VarEqualsX(RowKey(i), keyValue_)) return i;
  }
  return -1;
}

void TDBLookupGridX::UpdateListPosition() {
  TAxisGridDataLinkX& link = DataLinkX();
  DataSet* ds = ListDataSet();
  if (listActive_ && link.Active() && ds && IsMemTableScrollEnabled()) {
    recordIndex_ = ds->RecNo() - 1;
    recordCount_ = ds->RecordCount();
  } else if (listActive_ && link.Active()) {
    recordIndex_ = link.ActiveRecord();
    recordCount_ = link.RecordCount();
  } else {
    recordIndex_ = 0;
    recordCount_ = 0;
  }
  UpdateScrollBar();
  InvalidateGrid();
}

void TDBLookupGridX::UpdateActive() {
  if (IncrementalSearchActive()) StopIncrementalSearch();
  rowFocusShown_ = false;
  if (!DataLinkX().Active() || Loading()) return;
  const int index = ChosenWindowIndex();
  // The in-memory mode's current row follows the current record already.
  if (IsMemTableScrollEnabled()) {
    rowFocusShown_ = index >= 0;
    return;
  }
  const int target = index + TitleOffset();
  if (index >= 0 && index < VisibleDataRowCount() && target < TCustomGridX::RowCount()) {
    if (!(TCustomDBGridX::Options() & dgAlwaysShowEditor)) HideEditor();
    if (target != Row()) MoveCurrentCell(Col(), target, false, false, false);
    rowFocusShown_ = true;
  }
}

// ---- the special row ------------------------------------------------------------------------------------------

void TDBLookupGridX::SetSpecRow(const TSpecRowX& specRow) { specRow_->Assign(specRow); }

void TDBLookupGridX::SpecRowChanged() {
  if (Loading()) return;
  // The row takes or gives back its pitch: the layout and the height follow.
  LayoutChanged();
  SetRowCount(rowCount_);
  KeyValueChanged();
}

bool TDBLookupGridX::IsFilterRowVisible() const {
  return TCustomDBGridX::IsFilterRowVisible() || (specRow_ && specRow_->Visible());
}

// ---- size in whole rows -----------------------------------------------------------------------------------------

int TDBLookupGridX::RowPitch() const { return std::max(1, DataRowHeight() + RowLineWidth()); }

int TDBLookupGridX::TitleHeight() const {
  return (TCustomDBGridX::Options() & dgTitles) && TCustomGridX::RowCount() > 0 ? GetRowHeights(0) : 0;
}

int TDBLookupGridX::GetBorderSize() const {
  // The frame and a shown horizontal bar, whether the window shows yet or not.
  const QScrollBar* bar = horizontalScrollBar();
  return 2 * frameWidth() + (bar && bar->isVisibleTo(this) ? bar->height() : 0);
}

void TDBLookupGridX::SetRowCount(int rows) {
  rows = std::clamp(rows, 1, kLookupMaxRows);
  const int specialRow = specRow_->Visible() ? GetSpecRowHeight() : 0;
  const int h = TitleHeight() + RowLineWidth() + rows * GetDataRowHeight() + GetBorderSize() + specialRow;
  SetBounds(x(), y(), width(), h);
}

void TDBLookupGridX::SetBounds(int left, int top, int w, int h) {
  const int pitch = GetDataRowHeight();
  specRowHeight_ = specRow_->Visible() ? GetSpecRowHeight() : 0;
  const int border = GetBorderSize();
  const int title = TitleHeight();
  rowCount_ = std::max(1, (h - border - title - specRowHeight_) / pitch);
  const int applied = title + border + rowCount_ * pitch + specRowHeight_ + RowLineWidth();
  const QSize size = ClampSize(QSize(w, applied));
  ScopedFlagX setting(settingBounds_);
  setGeometry(left, top, size.width(), size.height());
}

void TDBLookupGridX::resizeEvent(QResizeEvent* event) {
  TCustomDBGridX::resizeEvent(event);
  // Every new size refits the columns while the list fits them.
  GuardedCall([this] { FitColumns(); });
  if (settingBounds_) return;
  // A size from outside (the size grip, a layout) is cut to whole rows too.
  GuardedCall([this] {
    const int before = height();
    SetBounds(x(), y(), width(), before);
  });
}

void TDBLookupGridX::showEvent(QShowEvent* event) {
  TCustomDBGridX::showEvent(event);
  // The border is known once the window shows.
  GuardedCall([this] { SetRowCount(rowCount_); });
}

void TDBLookupGridX::hideEvent(QHideEvent* event) {
  TCustomDBGridX::hideEvent(event);
  // A press still held when the list hides gets no release here: its tracking ends now, or the
  // list shown again would walk its choice with no button held.
  sizingColumn_ = false;
  if (!mouseTracking_) return;
  mouseTracking_ = false;
  trackTimer_.stop();
  GuardedCall([this] { StopMouseTracking(); });
}

void TDBLookupGridX::focusInEvent(QFocusEvent* event) {
  // A search goes on only while the list keeps the focus. A menu over the list hands the focus
  // back as it closes; no other control had it meanwhile, so the search goes on.
  if (event->reason() != Qt::PopupFocusReason) searchText_.clear();
  TCustomDBGridX::focusInEvent(event);
}

bool TDBLookupGridX::ShowTitles() const { return (TCustomDBGridX::Options() & dgTitles) != 0; }

void TDBLookupGridX::SetShowTitles(bool show) {
  if (show == ShowTitles()) return;
  const TDBGridOptions o = TCustomDBGridX::Options();
  TCustomDBGridX::SetOptions(show ? (o | dgTitles) : (o & ~dgTitles));
  LayoutChanged();
  // The first row was the title row: it takes the data rows' height again.
  if (!show && TCustomGridX::RowCount() > 0) SetRowHeights(0, RowPitch());
  const int h = GetDataRowHeight() * rowCount_ + GetBorderSize() + TitleHeight() +
                (specRow_->Visible() ? GetSpecRowHeight() : 0);
  SetBounds(x(), y(), width(), h);
}

void TDBLookupGridX::SetUseMultiTitle(bool value) {
  TitleParams().SetMultiTitle(value);
  SetRowCount(rowCount_);
}

void TDBLookupGridX::SetAutoFitColWidths(bool value) {
  if (value == autoFit_) return;
  autoFit_ = value;
  SetScrollBars(value ? ssVertical : ssBoth);
  SetRowCount(rowCount_);
  UpdateScrollBar();
  UpdateColumnsWidths();
}

void TDBLookupGridX::UpdateColumnsWidths() {
  if (sizingGuard_) return;
  FitColumns();
  SetRowCount(rowCount_);
}

void TDBLookupGridX::FitColumns() {
  if (!autoFit_ || sizingGuard_) return;
  // The grid fits the columns to its width while its own fitting is on; they keep those widths.
  ScopedFlagX guard(sizingGuard_);
  TCustomDBGridX::SetAutoFitColWidths(true);
  fittedWidths_.clear();
  for (int i = 0; i < Columns().Count(); ++i) fittedWidths_.push_back(GetColumn(i)->GetWidth());
  TCustomDBGridX::SetAutoFitColWidths(false);
  // Switching the grid's fitting off gives the columns their earlier widths back.
  for (int i = 0; i < Columns().Count() && i < int(fittedWidths_.size()); ++i) {
    GetColumn(i)->SetWidth(fittedWidths_[size_t(i)]);
  }
}

void TDBLookupGridX::ColWidthsChanged() {
  // The widths handler may free the list (its owner closed it as a column was sized).
  const QPointer<TDBLookupGridX> alive(this);
  TCustomDBGridX::ColWidthsChanged();
  if (!alive || !autoFit_ || sizingGuard_ || (GridState() != TGridStateX::ColSizing && !sizingColumn_)) return;
  // Sizing a column grows or shrinks the list.
  ScopedFlagX guard(sizingGuard_);
  int total = 0;
  fittedWidths_.clear();
  for (int i = 0; i < Columns().Count(); ++i) {
    TColumnX* column = GetColumn(i);
    fittedWidths_.push_back(column->GetWidth());
    // A column line is drawn inside its cell: the widths alone make the list's client.
    if (column->Visible()) total += column->GetWidth();
  }
  resize(total + (width() - ClientSize().width()), height());
}

void TDBLookupGridX::ColumnMoved(int from, int to) {
  from -= IndicatorOffset();
  to -= IndicatorOffset();
  const int count = Columns().Count();
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
  if (!DataLinkX().Active()) {
    Columns().Move(from, to);
    if (OnColumnMoved) OnColumnMoved(this, from, to);
    return;
  }
  // The move's handler may free the list (its owner closed it): the move ends there.
  const QPointer<TDBLookupGridX> alive(this);
  BeginUpdate();
  struct End {
    const QPointer<TDBLookupGridX>& g;
    ~End() {
      if (g) g->EndUpdate();
    }
  } end{alive};
  if (listFieldIndex_ == from) {
    listFieldIndex_ = to;
  } else {
    if (listFieldIndex_ > from) --listFieldIndex_;
    if (listFieldIndex_ >= to) ++listFieldIndex_;
  }
  QStringList texts;
  for (int i = 0; i < count; ++i) texts << specRow_->CellText(i);
  texts.move(from, to);
  specRow_->SetCellsText(texts.join(QLatin1Char(';')));
  Columns().Move(from, to);
  if (OnColumnMoved) OnColumnMoved(this, from, to);
  if (!alive) return;
  QStringList names;
  for (int i = 0; i < count; ++i) names << GetColumn(i)->FieldName();
  SetListFieldNames(names.join(QLatin1Char(';')));
}

int TDBLookupGridX::GetColumnsWidth() {
  // The column lines lie inside the cells and take no width beside them.
  int total = 0;
  for (int i = 0; i < Columns().Count(); ++i) {
    TColumnX* column = GetColumn(i);
    if (column->Visible()) total += autoFit_ && i < int(fittedWidths_.size()) ? fittedWidths_[size_t(i)] : column->GetWidth();
  }
  return total;
}

void TDBLookupGridX::SetOptions(TDBLookupGridXOptions value) {
  if (value == lookupOptions_) return;
  lookupOptions_ = value;
  struct MapX {
    TDBLookupGridXOption from;
    quint32 to;
    bool extended;
  };
  static constexpr MapX kMap[] = {
      {dlgColumnResizeX, dgColumnResize, false},    {dlgColLinesX, dgColLines, false},
      {dlgRowLinesX, dgRowLines, false},            {dlgAutoSortMarkingX, dghAutoSortMarking, true},
      {dlgMultiSortMarkingX, dghMultiSortMarking, true},
  };
  TDBGridOptions o = TCustomDBGridX::Options();
  for (const MapX& m : kMap) {
    if (!m.extended) o = (value & m.from) ? (o | m.to) : (o & ~m.to);
  }
  TCustomDBGridX::SetOptions(o);
  // Read after the grid options: column sizing carries its own extended flags along.
  TDBGridXOptions ox = OptionsX();
  for (const MapX& m : kMap) {
    if (m.extended) ox = (value & m.from) ? (ox | m.to) : (ox & ~m.to);
  }
  SetOptionsX(ox);
}

void TDBLookupGridX::SetHighlightText(const QString& text) {
  if (text == highlightText_) return;
  highlightText_ = text;
  InvalidateGrid();
}

// ---- record window -------------------------------------------------------------------------------------------

void TDBLookupGridX::UpdateRowCount() {
  TCustomDBGridX::UpdateRowCount();
  UpdateListPosition();
}

void TDBLookupGridX::LinkActive(bool value) {
  if (!value) {
    listActive_ = false;
    listField_.reset();
    listFields_.clear();
    keyFields_.clear();
  }
  TCustomDBGridX::LinkActive(value);
  if (value) GuardedCall([this] { UpdateListFields(); });
  else UpdateListPosition();
}

void TDBLookupGridX::DataChanged() {
  TCustomDBGridX::DataChanged();
  UpdateListPosition();
}

void TDBLookupGridX::Scroll(int distance) {
  BeginUpdate();
  struct End {
    TDBLookupGridX& g;
    ~End() { g.EndUpdate(); }
  } end{*this};
  TCustomDBGridX::Scroll(distance);
  UpdateListPosition();
}

void TDBLookupGridX::UpdateScrollBar() {
  TScrollBarPartX* bar = VertScrollBarPart();
  if (IsMemTableScrollEnabled() || !bar || IsDestroyingGrid()) {
    TCustomDBGridX::UpdateScrollBar();
    return;
  }
  TAxisGridDataLinkX& link = DataLinkX();
  DataSet* ds = ListDataSet();
  TVertScrollParamsX p;
  if (!listActive_ || !link.Active() || !ds) {
    p.Max = 2;
  } else if (ds->IsSequenced()) {
    p.Page = VisibleDataRowCount();
    p.Max = ds->RecordCount() - 1;
    const DataSetState state = ds->State();
    p.Pos = state == dsBrowse || state == dsEdit || state == dsInsert ? ds->RecNo() - link.ActiveRecord() - 1 : 0;
  } else if (link.RecordCount() < VisibleDataRowCount()) {
    p.Max = 0;
  } else {
    p.Max = 4;
    // A record found by a search leaves BOF and EOF clear: where it stands is asked instead.
    p.Pos = ds->Eof() || ds->AtLastRecord() ? 4 : ds->Bof() || ds->AtFirstRecord() ? 0 : 2;
  }
  bar->SetVertParams(p);
}

void TDBLookupGridX::ModifyScrollBar(int bar, int code, bool mirror, int pos) {
  if (bar != SB_VERT) {
    TCustomDBGridX::ModifyScrollBar(bar, code, mirror, pos);
    return;
  }
  searchText_.clear();
  DataSet* ds = ListDataSet();
  if (!listActive_ || !DataLinkX().Active() || !ds) return;
  if (IsMemTableScrollEnabled()) {
    TCustomDBGridX::ModifyScrollBar(bar, code, mirror, pos);
    return;
  }
  LockX lock(*this);
  // The window's rows and where the current record stands among them.
  const int index = DataLinkX().ActiveRecord();
  const int count = DataLinkX().RecordCount();
  const auto pageUp = [&] { ds->MoveBy(1 - index - count); };
  const auto pageDown = [&] { ds->MoveBy(2 * count - index - 2); };
  const auto toFirstRow = [&](int target) {
    // The window's first row goes to the record the thumb stands at (counted from 0).
    const int first = ds->RecNo() - 1 - index;
    if (target < first) ds->MoveBy(target - first - index);
    else if (target > first) ds->MoveBy(count + target - first - 1 - index);
  };
  switch (code) {
    case SB_LINEUP: ds->MoveBy(-index - 1); break;
    case SB_LINEDOWN: ds->MoveBy(count - index); break;
    case SB_PAGEUP: pageUp(); break;
    case SB_PAGEDOWN: pageDown(); break;
    case SB_TOP: ds->First(); break;
    case SB_BOTTOM: ds->Last(); break;
    case SB_THUMBTRACK:
      if (ds->IsSequenced() && VertScrollBarPart()->Tracking) toFirstRow(pos);
      break;
    case SB_THUMBPOSITION:
      // A sequenced bar counts records: the released thumb is a record, as while tracking.
      if (ds->IsSequenced()) {
        toFirstRow(pos);
        break;
      }
      switch (pos) {
        case 0: ds->First(); break;
        case 1: pageUp(); break;
        case 3: pageDown(); break;
        case 4: ds->Last(); break;
        default: break;
      }
      break;
    default: break;
  }
  UpdateScrollBar();
}

QRect TDBLookupGridX::DataRect() {
  const int firstRow = ShowTitles() ? 1 : 0;
  const int lastRow = std::max(firstRow, TCustomGridX::RowCount() - 1);
  const QRect first = CellRect(IndicatorOffset(), firstRow);
  const QRect last = CellRect(ColCount() - 1, lastRow);
  return first.united(last).intersected(QRect(QPoint(0, 0), ClientSize()));
}

void GetLookupGridDataRectX(TDBLookupGridX& grid, QRect& rect) { rect = grid.DataRect(); }

// ---- keys --------------------------------------------------------------------------------------------------

bool TDBLookupGridX::AtFirstRecord() const {
  DataSet* ds = ListDataSet();
  return ds && (ds->RecNo() <= 1 || ds->Bof());
}

void TDBLookupGridX::KeyDown(int& key, int shift) {
  LockX lock(*this);
  if (!CanModify()) {
    TCustomDBGridX::KeyDown(key, shift);
    return;
  }
  const bool horzBar = horizontalScrollBar() && horizontalScrollBar()->isVisible();
  int distance = 0;
  switch (key) {
    case Qt::Key_PageUp: distance = -VisibleDataRowCount(); break;
    case Qt::Key_PageDown: distance = VisibleDataRowCount(); break;
    case Qt::Key_End: distance = INT_MAX; break;
    case Qt::Key_Home: distance = -INT_MAX; break;
    case Qt::Key_Left: distance = horzBar ? 0 : -1; break;
    case Qt::Key_Right: distance = horzBar ? 0 : 1; break;
    case Qt::Key_Up: distance = -1; break;
    case Qt::Key_Down: distance = 1; break;
    default: break;
  }
  if (distance == 0) {
    TCustomDBGridX::KeyDown(key, shift);
    return;
  }
  searchText_.clear();
  DataSet* ds = ListDataSet();
  if (!ds) return;
  if (distance < 0 && specRow_->Visible() && (AtFirstRecord() || specRow_->Selected)) {
    SelectSpecRow();
    ds->First();
    return;
  }
  // Each record move runs the list dataset's scroll handler, which may free the list: the key
  // ends there.
  const QPointer<TDBLookupGridX> alive(this);
  bool fromSpecRow = false;
  if (distance > 0 && specRow_->Visible() && specRow_->Selected) {
    ds->First();
    if (!alive) return;
    fromSpecRow = true;
  }
  if (key == Qt::Key_Home) {
    ds->First();
  } else if (key == Qt::Key_End) {
    ds->Last();
  } else if (!fromSpecRow) {
    // The cursor goes to the chosen record first; a choice out of the window scrolls it in.
    // In the in-memory mode the chosen record is the current one already.
    if (!IsMemTableScrollEnabled()) {
      const int index = ChosenWindowIndex();
      if (index < 0) {
        KeyValueChanged();
        distance = 0;
      } else {
        ds->MoveBy(index - DataLinkX().ActiveRecord());
      }
      if (!alive) return;
    }
    const int moved = distance != 0 ? ds->MoveBy(distance) : 0;
    if (!alive) return;
    if (moved == 0 && distance < 0 && specRow_->Visible() && !specRow_->Selected) {
      SelectSpecRow();
      return;
    }
  }
  if (alive) SelectCurrent();
}

// ---- mouse ---------------------------------------------------------------------------------------------------

bool TDBLookupGridX::IsOwnArea(int x, int y) const {
  const TGridCoord cell = MouseCoord(x, y);
  if (cell.X < 0 || cell.Y < 0 || cell.Y >= TCustomGridX::RowCount()) return false;
  const TCellTypeX type = GetCellType(cell.X, cell.Y);
  if (type.ColArea != 1) return false;
  return type.RowArea == 2 || (type.RowArea == 1 && specRow_->Visible());
}

bool TDBLookupGridX::IsCurrentRecordRow(int x, int y) const {
  if (y < TitleHeight() + specRowHeight_) return false;
  DataSet* ds = ListDataSet();
  if (IsMemTableScrollEnabled() && ds) {
    // Every record is a grid row: the row under the mouse holds the current record.
    const TGridCoord cell = MouseCoord(x, y);
    if (cell.X < 0 || cell.Y < 0) return false;
    const TCellTypeX type = GetCellType(cell.X, cell.Y);
    return type.RowArea == 2 && type.AreaRow == ds->RecNo() - 1;
  }
  return (y - TitleHeight() - specRowHeight_) / RowPitch() == DataLinkX().ActiveRecord();
}

bool TDBLookupGridX::ShowsRowFocusRect() {
  bool shown = rowFocusShown_;
  if (shown && IsMemTableScrollEnabled()) {
    // The rows scroll without a new choice: the chosen record must still be in sight.
    const int top = TopRow() - FixedRows();
    const int index = ChosenWindowIndex();
    shown = index >= top && index < top + VisibleDataRowCount();
  }
  return shown && !Designing() && (TCustomDBGridX::Options() & dgRowSelect) && DefaultDrawing && Focused();
}

void TDBLookupGridX::MouseDown(TMouseButtonX button, int shift, int x, int y) {
  TGridStateX sizing = TGridStateX::Normal;
  int index = 0, pos = 0, ofs = 0;
  CalcSizingState(x, y, CalcDrawInfo(), sizing, index, pos, ofs);
  sizingColumn_ = button == mbLeft && sizing == TGridStateX::ColSizing;
  if (!IsOwnArea(x, y)) {
    TCustomDBGridX::MouseDown(button, shift, x, y);
    return;
  }
  if (OnMouseDown) {
    // The handler may free the list.
    const QPointer<TDBLookupGridX> alive(this);
    OnMouseDown(this, button, shift, x, y);
    if (!alive) return;
  }
  if (button != mbLeft) return;
  searchText_.clear();
  if (!isDropDown_) {
    setFocus(Qt::MouseFocusReason);
    if (!hasFocus()) return;
  }
  if (!CanModify()) return;
  if ((shift & ssDoubleX) && IsCurrentRecordRow(x, y) && !(specRow_->Visible() && specRow_->Selected)) {
    DblClick();
    return;
  }
  mouseTracking_ = true;
  trackY_ = y;
  if (y >= TitleHeight()) SelectItemAt(x, y);
}

void TDBLookupGridX::MouseMove(int shift, int x, int y) {
  if (!mouseTracking_) {
    TCustomDBGridX::MouseMove(shift, x, y);
    return;
  }
  const QPointer<TDBLookupGridX> alive(this);
  SelectItemAt(x, y);
  if (!alive) return;
  trackY_ = y;
  TrackStep();
}

void TDBLookupGridX::MouseUp(TMouseButtonX button, int shift, int x, int y) {
  if (!mouseTracking_) {
    const QPointer<TDBLookupGridX> alive(this);
    TCustomDBGridX::MouseUp(button, shift, x, y);
    if (alive) sizingColumn_ = false;
    return;
  }
  mouseTracking_ = false;
  trackTimer_.stop();
  StopMouseTracking();
  if (y >= TitleHeight()) SelectItemAt(x, y);
}

void TDBLookupGridX::SelectItemAt(int x, int y) {
  LockX lock(*this);
  const int title = TitleHeight();
  if (specRow_->Visible() && y >= title && y < title + specRowHeight_) {
    SelectSpecRow();
    return;
  }
  if (y < title) return;
  y = std::min(y, ClientSize().height() - 1);
  const TGridCoord cell = MouseCoord(x, y);
  if (cell.X < 0 || cell.Y < 0) return;
  const TCellTypeX type = GetCellType(cell.X, cell.Y);
  if (type.ColArea != 1 || type.RowArea != 2) return;
  DataSet* ds = ListDataSet();
  if (!ds) return;
  // The record's scroll handler may free the list.
  const QPointer<TDBLookupGridX> alive(this);
  ds->MoveBy(type.AreaRow - (IsMemTableScrollEnabled() ? ds->RecNo() - 1 : DataLinkX().ActiveRecord()));
  if (alive) SelectCurrent();
}

void TDBLookupGridX::TrackStep() {
  LockX lock(*this);
  const int h = ClientSize().height();
  int direction = 0;
  int distance = 0;
  if (trackY_ < 0) {
    direction = -1;
    distance = -trackY_;
  } else if (trackY_ >= h) {
    direction = 1;
    distance = trackY_ - h + 1;
  } else {
    trackTimer_.stop();
    return;
  }
  DataSet* ds = ListDataSet();
  // The record's scroll handler may free the list: the tracking ends there.
  const QPointer<TDBLookupGridX> alive(this);
  if (direction < 0 && specRow_->Visible() && AtFirstRecord()) {
    SelectSpecRow();
  } else if (ds && ds->MoveBy(direction) != 0) {
    if (!alive) return;
    SelectCurrent();
  }
  if (!alive) return;
  trackTimer_.start(std::max(0, kLookupTrackBaseMs - kLookupTrackStepMs * distance));
}

void TDBLookupGridX::wheelEvent(QWheelEvent* event) {
  event->accept();
  GuardedCall([&] {
    LockX lock(*this);
    DataSet* ds = ListDataSet();
    if (!ds) return;
    // The in-memory mode scrolls its own rows as the data grid does; the key stays.
    if (IsMemTableScrollEnabled()) {
      if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return;
      TCustomDBGridX::wheelEvent(event);
      return;
    }
    // The window scrolls by one record per notch; the key stays. A notch's scroll handler may
    // free the list: the notches after it go nowhere.
    const QPointer<TDBLookupGridX> alive(this);
    WheelNotches().Turn(event->angleDelta().y(), [&](bool up) {
      if (!alive) return;
      const TAxisGridDataLinkX& link = DataLinkX();
      if (up) ds->MoveBy(-link.ActiveRecord() - 1);
      else ds->MoveBy(link.RecordCount() - link.ActiveRecord());
    });
  });
}

// ---- incremental search -----------------------------------------------------------------------------------

void TDBLookupGridX::ProcessSearchKey(QChar key) {
  Field* listField = ListField();
  if (!listField) return;
  const FieldKind kind = listField->Kind();
  if (kind != fkData && kind != fkCalculated && kind != fkInternalCalc) return;
  if (listField->DataType() != ftString && listField->DataType() != ftWideString) return;
  if (key.unicode() == 8 || key.unicode() == 27) {
    searchText_.clear();
    return;
  }
  if (key.unicode() < 32 || !CanModify()) return;
  const qint64 now = NowMs();
  if (now - Clock().last > kLookupSearchPauseMs) searchText_.clear();
  Clock().last = now;
  if (searchText_.size() >= kLookupMaxSearchLength) return;
  const QString candidate = searchText_ + key;
  DataSet* ds = ListDataSet();
  if (!ds) return;
  // The record's scroll handler, or the choice's click handler, may free the list: the key ends there.
  const QPointer<TDBLookupGridX> alive(this);
  try {
    LockX lock(*this);
    const bool found = ds->Locate(listField->FieldName(), Variant(candidate), loCaseInsensitive | loPartialKey);
    if (!alive) return;
    if (found) {
      SelectKeyValue(ds->FieldValues(keyFieldNames_));
      if (alive) searchText_ = candidate;
    }
  } catch (...) {
    if (alive) searchText_ = candidate;
  }
}

// ---- painting ------------------------------------------------------------------------------------------------

void TDBLookupGridX::GetSelectedCellColors(TColor& fontColor, TColor& background) const {
  background = clHighlight;
  fontColor = clHighlightText;
}

TColor TDBLookupGridX::GetColumnFontColor(TColumnX* column, TGridDrawState) { return column->Font().Color; }

void TDBLookupGridX::DrawCell(int col, int row, const QRect& rect, TGridDrawState state) {
  if (Canvas() && specRow_->Visible()) {
    const TCellTypeX type = GetCellType(col, row);
    if (type.RowArea == 1) {
      GuardedCall([&] { DrawSpecRowCell(col, type, rect); });
      return;
    }
  }
  TCustomDBGridX::DrawCell(col, row, rect, state);
}

void TDBLookupGridX::DrawSpecRowCell(int col, const TCellTypeX& type, const QRect& rect) {
  QPainter& canvas = *Canvas();
  if (type.ColArea != 1 || type.AreaCol >= Columns().Count()) {
    canvas.fillRect(rect, Resolve(FixedColor()));
    return;
  }
  TColumnX* column = GetColumn(type.AreaCol);
  const auto* lookupColumn = dynamic_cast<const TDBLookupGridColumnX*>(column);
  canvas.save();
  TColor font = lookupColumn ? lookupColumn->SpecCell().FontColor() : specRow_->GetFontColor();
  TColor brush = lookupColumn ? lookupColumn->SpecCell().Color() : specRow_->GetColor();
  if (specRow_->Selected) GetSelectedCellColors(font, brush);
  canvas.fillRect(rect, Resolve(brush));
  canvas.setFont(lookupColumn ? lookupColumn->SpecCell().Font() : specRow_->GetFont());
  canvas.setPen(Resolve(font));
  const int image = lookupColumn ? lookupColumn->SpecCell().ImageIndex() : -1;
  if (column->ImageList() && image >= 0) {
    DrawImageListImageCenteredX(canvas, rect, *column->ImageList(), image, false);
  } else {
    const FieldAlignment a = column->Alignment();
    const int alignment = a == taRightJustify ? 1 : (a == taCenter ? 2 : 0);
    const QString text = lookupColumn ? lookupColumn->SpecCell().Text() : specRow_->CellText(type.AreaCol);
    DrawAlignedTextX(canvas, rect, false, 2, 1, text, alignment, 0, false, false, 0, 0, UseRightToLeftAlignment(),
                     true);
  }
  if (specRow_->Selected) {
    // One focus frame around the whole row: each cell draws its part of it.
    QPen pen(Resolve(clWindowText));
    pen.setStyle(Qt::DotLine);
    canvas.setPen(pen);
    const int r = rect.right(), b = rect.bottom();
    canvas.drawLine(rect.left(), rect.top(), r, rect.top());
    canvas.drawLine(rect.left(), b, r, b);
    if (col == IndicatorOffset()) canvas.drawLine(rect.left(), rect.top(), rect.left(), b);
    if (col == ColCount() - 1) canvas.drawLine(r, rect.top(), r, b);
  }
  canvas.restore();
}

void TDBLookupGridX::DefaultDrawColumnDataCell(int col, int row, const TCellTypeX& type, TColCellParamsX& params,
                                               const QRect& rect, TColumnX* column) {
  // The chosen record is highlighted, not the dataset's current one.
  params.NoCurrentCellHighlight = true;
  const bool chosen = !keyValue_.IsEmpty() && listActive_ && UpdateCount() == 0 &&
                      !(specRow_->Visible() && specRow_->Selected) && VarEqualsX(RowKey(type.AreaRow), keyValue_);
  if (chosen && params.Font) {
    GetSelectedCellColors(params.Font->Color, params.Background);
    params.State |= gdSelected;
  }
  TCustomDBGridX::DefaultDrawColumnDataCell(col, row, type, params, rect, column);
  if (highlightText_.isEmpty() || type.AreaCol != 0 || params.Text.isEmpty()) return;
  QPainter& canvas = *Canvas();
  canvas.save();
  canvas.setFont(params.Font ? params.Font->Font : font());
  const TextMarginsX m = DataCellTextMarginsX(Style() ? Style()->GetDataCellHorzOffset() : 3, params.Draw3D, Flat(),
                                              TextLineHeight(), DataRowHeight());
  const FieldAlignment a = column->Alignment();
  const int alignment = a == taRightJustify ? 1 : (a == taCenter ? 2 : 0);
  DrawSearchTextHighlightsX(canvas, rect, m.horz, m.vert, params.Text, alignment, int(column->Layout()), false,
                            highlightText_, true, kLookupFilterHighlightColor, column->EndEllipsis());
  canvas.restore();
}

}  // namespace velmora::grid
