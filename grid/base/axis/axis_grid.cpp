// The axis grid core: brackets and the column layout, the data link's reactions, writing the
// edited cell back, and the edit permissions of the current cell.
#include "grid/base/axis/axis_grid.h"

#include "grid/base/axis/axis_inplace_edit.h"

#include "grid/base/axis/axis_routines.h"
#include "grid/base/axis/grid_line_params.h"
#include "grid/base/axis/lookup_data.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/mask_edit.h"
#include "grid/base/tools/scoped_flag.h"
#include "grid/base/tools/value_helpers.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "data/field.h"
#include "data/mem_table_interface.h"

#include <QPainter>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace velmora::grid {

namespace {

constexpr int kMaxMappedFields = 0x0FFFFFFF;

// Holds back scroll-bar updates for one scope.
class ScopedScrollBarLock {
 public:
  explicit ScopedScrollBarLock(TCustomGridX& grid) : grid_(&grid) { grid_->LockScrollBarUpdate(); }
  // A handler run inside may free the grid: nothing is left to unlock then.
  ~ScopedScrollBarLock() {
    if (grid_) grid_->UnlockScrollBarUpdate();
  }
  ScopedScrollBarLock(const ScopedScrollBarLock&) = delete;
  ScopedScrollBarLock& operator=(const ScopedScrollBarLock&) = delete;

 private:
  QPointer<TCustomGridX> grid_;
};

}  // namespace

// ---- data link -----------------------------------------------------------------------------------

bool TAxisGridDataLinkX::GetDefaultFields() const {
  if (!GetDataSet()) return true;
  if (sparse_) {
    for (const int entry : fieldMap_) {
      if (entry < 0) return false;
    }
  }
  return true;
}

Field* TAxisGridDataLinkX::GetFields(int index) const {
  if (index < 0 || index >= MappedCount()) return nullptr;
  const int entry = fieldMap_[size_t(index)];
  DataSet* ds = GetDataSet();
  if (entry < 0 || !ds || !ds->Active() || entry >= ds->FieldCount()) return nullptr;
  return ds->Fields(entry);
}

void TAxisGridDataLinkX::AddMapping(const QString& fieldName) {
  if (MappedCount() >= kMaxMappedFields) {
    RaiseInvalidGridOperationX(QStringLiteral("Grid requested to display more than 256 columns"));
  }
  DataSet* ds = GetDataSet();
  int entry = -1;
  if (sparse_) {
    const Field* field = ds ? ds->FindField(fieldName) : nullptr;
    if (field) entry = field->Index();
  } else if (ds) {
    entry = ds->FieldByName(fieldName)->Index();
  }
  if (fieldMap_.size() == fieldMap_.capacity()) {
    fieldMap_.reserve(std::min<size_t>(std::max<size_t>(fieldMap_.capacity() * 2, 8), kMaxMappedFields));
  }
  fieldMap_.push_back(entry);
}

void TAxisGridDataLinkX::SaveBookmark() {
  if (Active() && GetDataSet()) savedBookmark_ = GetDataSet()->GetBookmark();
}

void TAxisGridDataLinkX::ActiveChanged() {
  // A handler the grid runs (a detail panel's hide) may free the grid, and this link with it.
  const QPointer<TCustomDBAxisGridX> alive(grid_);
  grid_->LinkActive(Active());
  if (!alive) return;
  modified_ = false;
  SaveBookmark();
}

void TAxisGridDataLinkX::DataSetChanged() {
  // The record the dataset stands on is the one seen last, also when the grid's handling raised.
  // That handling may free the grid, and this link with it.
  const QPointer<TCustomDBAxisGridX> alive(grid_);
  const auto seen = qScopeGuard([this, &alive] {
    if (alive) SaveBookmark();
  });
  grid_->DataChanged();
  if (alive) modified_ = false;
}

void TAxisGridDataLinkX::DataSetScrolled(int distance) {
  // The grid's scroll may free the grid, and this link with it.
  const QPointer<TCustomDBAxisGridX> alive(grid_);
  const auto seen = qScopeGuard([this, &alive] {
    if (alive) SaveBookmark();
  });
  grid_->Scroll(distance);
}

void TAxisGridDataLinkX::DataEvent(DataEventKind event, qintptr info) {
  DataLink::DataEvent(event, info);
  // Controls switched off or on: fields may come and go meanwhile, so no column keeps one.
  if (event == deDisabledStateChange) grid_->Columns().ClearFieldBindings();
}

void TAxisGridDataLinkX::LayoutChanged() {
  const bool old = grid_->dataLinkLayout_;
  grid_->SetDataLinkLayout(true);
  // The data change after the layout loads the editor anew, all its text selected: the editor
  // comes back as it was only once both are done.
  grid_->HoldEditorAcrossLayout();
  // The layout's handlers (a selection dropped with its column, the view moved) may free the
  // grid, and this link with it.
  struct Restore {
    QPointer<TCustomDBAxisGridX> grid;
    bool old;
    bool done = false;
    ~Restore() {
      if (!grid) return;
      grid->SetDataLinkLayout(old);
      if (!done && grid->ReleaseEditorHold()) grid->editorBeforeLayout_ = {};
    }
  } restore{grid_, old};
  grid_->LayoutChanged();
  if (!restore.grid) return;
  DataLink::LayoutChanged();
  if (!restore.grid) return;
  restore.done = true;
  grid_->SetDataLinkLayout(old);
  if (grid_->ReleaseEditorHold()) grid_->ShowEditorAfterLayout();
}

void TAxisGridDataLinkX::FocusControl(Field*& field) {
  if (!field) return;
  grid_->SelectColumnByFieldX(field);
  // Handled only once the grid holds the focus (or may not take it): the editor then opens.
  if (grid_->GetSelectedField() == field && grid_->AcquireFocus()) {
    field = nullptr;
    grid_->ShowEditor();
  }
}

void TAxisGridDataLinkX::EditingChanged() {
  const DataSet* ds = GetDataSet();
  if (ds && ds->State() == dsBrowse) {
    modified_ = false;
    // The record's edit ended, posted or cancelled: nothing typed into it comes back as typed.
    grid_->ForgetTypedText();
  }
  grid_->EditingChanged();
}

void TAxisGridDataLinkX::RecordChanged(Field* field) {
  // A field the shown editor does not show leaves its typed text pending: the editor keeps
  // showing it, and leaving the cell or posting writes it.
  const TInplaceEdit* editor = grid_->InplaceEditor();
  const bool stillTyped =
      modified_ && field && editor && editor->GetWindowVisible() && !grid_->EditorFollowsField(field);
  {
    // Typed text the record's own change replaces is dropped: the editor reloading meanwhile
    // (hidden and shown again) must not write it back over the new value as its focus leaves.
    const bool wasUpdating = updating_;
    if (modified_ && !stillTyped) updating_ = true;
    const auto restore = qScopeGuard([&] { updating_ = wasUpdating; });
    grid_->RecordChanged(field);
  }
  modified_ = stillTyped;
}

void TAxisGridDataLinkX::Modified() {
  modified_ = true;
  const int index = grid_->GetSelectedIndex();
  grid_->editedColumn_ = index >= 0 && index < grid_->Columns().Count() ? grid_->Columns().At(index) : nullptr;
}

void TAxisGridDataLinkX::UpdateData() {
  if (!Active() || updating_) return;
  updating_ = true;
  // A handler of the write (a "not in the list" question) may free the grid, and this link with it.
  const QPointer<TCustomDBAxisGridX> alive(grid_);
  struct Done {
    TAxisGridDataLinkX* link;
    const QPointer<TCustomDBAxisGridX>& alive;
    ~Done() {
      if (alive) link->updating_ = false;
    }
  } done{this, alive};
  if (modified_ && grid_->TypedCellNowReadOnly()) {
    // Nothing may go in any more: the editor shows the record's value again.
    modified_ = false;
    grid_->RecordChanged(nullptr);
  } else if (modified_) {
    grid_->UpdateData();
    // Nothing was written: what asked for the write (a move, a post) stops, silently.
    if (!alive) throw DataSetAbort();
  }
  // Cleared only once written: text the field refused stays pending, so the next write (leaving
  // the grid, posting) refuses it again instead of dropping it.
  modified_ = false;
}

void TAxisGridDataLinkX::CheckBrowseMode() {
  if (const DataSet* ds = GetDataSet()) savedState_ = ds->State();
}

void TAxisGridDataLinkX::Reset() {
  if (modified_) {
    // The editor reloads from the record meanwhile; its focus leaving must not write back the
    // text being discarded.
    const ScopedFlagX quiet(updating_);
    // Discarded also when the reload fails: the text would otherwise be written later.
    const auto discard = qScopeGuard([this] { modified_ = false; });
    RecordChanged(nullptr);
  } else {
    grid_->CancelEdit();
  }
}

// ---- grid ---------------------------------------------------------------------------------------------

TCustomDBAxisGridX::TCustomDBAxisGridX(QWidget* parent) : TCustomGridX(parent) {
  SetDefaultCellDrawing(false);
  SetFullRepaintOnResize(true);
  SetColCount(2);
  SetRowCount(2);
  SetColor(clWindow);
  border_ = std::make_unique<TControlBorderX>(this);
  ApplyImeMode();
}

TCustomDBAxisGridX::~TCustomDBAxisGridX() {
  destroying_ = true;
  if (dataLink_) dataLink_->SetDataSource(nullptr);
  memTable_ = nullptr;
  columns_.reset();
  dataLink_.reset();
}

TAxisGridDataLinkX& TCustomDBAxisGridX::DataLinkX() const {
  if (!dataLink_) dataLink_ = const_cast<TCustomDBAxisGridX*>(this)->CreateDataLink();
  return *dataLink_;
}

TGridAxisBarsX& TCustomDBAxisGridX::Columns() const {
  if (!columns_) columns_ = const_cast<TCustomDBAxisGridX*>(this)->CreateColumns();
  return *columns_;
}

TAxisBarDefValuesX& TCustomDBAxisGridX::ColumnDefValues() const {
  if (!columnDefValues_) columnDefValues_ = const_cast<TCustomDBAxisGridX*>(this)->CreateColumnDefValues();
  return *columnDefValues_;
}

TAxisColCellParamsX& TCustomDBAxisGridX::ColCellParams() const {
  if (!colCellParams_) colCellParams_ = const_cast<TCustomDBAxisGridX*>(this)->CreateColCellParams();
  return *colCellParams_;
}

std::unique_ptr<TAxisBarDefValuesX> TCustomDBAxisGridX::CreateColumnDefValues() {
  return std::make_unique<TAxisBarDefValuesX>(this);
}

std::unique_ptr<TGridAxisBarsX> TCustomDBAxisGridX::CreateColumns() {
  return std::make_unique<TGridAxisBarsX>(this);
}

std::unique_ptr<TAxisGridDataLinkX> TCustomDBAxisGridX::CreateDataLink() {
  return std::make_unique<TAxisGridDataLinkX>(this);
}

std::unique_ptr<TAxisColCellParamsX> TCustomDBAxisGridX::CreateColCellParams() {
  return std::make_unique<TAxisColCellParamsX>();
}

std::unique_ptr<TGridLineColorsX> TCustomDBAxisGridX::CreateGridLineColors() {
  return std::make_unique<TDBAxisGridLineParamsX>(this);
}

TFontX TCustomDBAxisGridX::GridFont() const { return TFontX{font(), clWindowText}; }

TBiDiModeX TCustomDBAxisGridX::BiDiMode() const {
  return layoutDirection() == Qt::RightToLeft ? bdRightToLeft : bdLeftToRight;
}

void TCustomDBAxisGridX::SetDataSource(DataSource* value) {
  if (value == GetDataSource()) return;
  DataLinkX().SetDataSource(value);
  LinkActive(DataLinkX().Active());
}

Field* TCustomDBAxisGridX::GetSelectedField() {
  const int index = GetSelectedIndex();
  if (index < 0 || index >= Columns().Count()) return nullptr;
  return Columns().At(index)->GetField();
}

TAxisBarX* TCustomDBAxisGridX::GetFieldAxisBars(const QString& fieldName) const {
  for (int i = 0; i < Columns().Count(); ++i) {
    TAxisBarX* column = Columns().At(i);
    if (column->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return column;
  }
  RaiseInvalidGridOperationX(QStringLiteral("Field name '%1' not found").arg(fieldName));
}

void TCustomDBAxisGridX::SelectColumnByFieldX(Field* field) {
  // A hidden column is never made current: typing would change a value nobody sees.
  for (int i = 0; i < Columns().Count(); ++i) {
    if (Columns().At(i)->Visible() && Columns().At(i)->GetField() == field) {
      SetSelectedIndex(i);
      return;
    }
  }
}

void TCustomDBAxisGridX::SetSelectedIndex(int) {
  throw GridLibraryError(QStringLiteral(" TCustomDBAxisGridX.SetSelectedIndex must be realized in the inherited class."));
}

TFontX TCustomDBAxisGridX::GetTitleFont() const {
  throw GridLibraryError(QStringLiteral("Write TCustomDBAxisGridX.GetTitleFont in the inherited class"));
}

void TCustomDBAxisGridX::SetTitleFont(const TFontX&) {
  throw GridLibraryError(QStringLiteral("Write TCustomDBAxisGridX.SetTitleFont in the inherited class"));
}

void TCustomDBAxisGridX::SetReadOnly(bool value) {
  if (value == readOnly_) return;
  readOnly_ = value;
  InvalidateGrid();
  if (!loading_) ReadOnlyChanged();
}

void TCustomDBAxisGridX::SetAllowedOperations(quint8 value) {
  if (value == allowedOperations_) return;
  allowedOperations_ = value;
  // Through the link: the rows are read again and the cell's pending edit mark goes.
  if (!destroying_) DataLinkX().LayoutChanged();
}

void TCustomDBAxisGridX::SetDrawMemoText(bool value) {
  if (value == drawMemoText_) return;
  drawMemoText_ = value;
  LayoutChanged();
}

void TCustomDBAxisGridX::SetDrawGraphicData(bool value) {
  if (value == drawGraphicData_) return;
  drawGraphicData_ = value;
  LayoutChanged();
}

void TCustomDBAxisGridX::Loaded() {
  loading_ = false;
  LayoutChanged();
  DeferLayout();
}

bool TCustomDBAxisGridX::IsEditorVisible() const { return InplaceEditor() && InplaceEditor()->isVisible(); }

// ---- brackets ------------------------------------------------------------------------------------------

void TCustomDBAxisGridX::BeginUpdate() {
  if (updateCount_ == 0) layoutChangePending_ = false;
  ++updateCount_;
}

void TCustomDBAxisGridX::EndUpdate() {
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ != 0) return;
  if (layoutChangePending_) {
    layoutChangePending_ = false;
    LayoutChanged();
  }
  UpdateEnded();
}

void TCustomDBAxisGridX::BeginLayout() {
  BeginUpdate();
  if (layoutCount_ == 0) {
    Columns().BeginUpdate();
    if (editorHold_ == 0) CaptureEditorBeforeLayout();
  }
  ++layoutCount_;
}

void TCustomDBAxisGridX::CaptureEditorBeforeLayout() {
  editorBeforeLayout_ = {};
  TInplaceEdit* editor = InplaceEditor();
  if (!editor) return;
  // Hidden only because an earlier layout put its cell out of view, the editor is still open
  // over that cell with its typed text: this layout may bring the cell back.
  const bool outOfView = !editor->isVisible() && editor->isHidden() && EditorMode() && InplaceCol() == Col() &&
                         InplaceRow() == Row() && CalcCellDrawRect(Col(), Row()).isEmpty();
  if (editor->isVisible() || outOfView)
    editorBeforeLayout_ = {true,
                           Col(),
                           Row() - FixedRows(),
                           EditedRecord(),
                           SelectedColumn(),
                           SelectedColumnField(),
                           editor->Text(),
                           editor->Modified(),
                           editor->SelStart(),
                           editor->SelLength(),
                           editor->CaretPos()};
}

Bookmark TCustomDBAxisGridX::EditedRecord() const {
  const TAxisGridDataLinkX& link = DataLinkX();
  const DataSet* ds = link.Active() ? link.GetDataSet() : nullptr;
  return ds ? ds->GetBookmark() : Bookmark();
}

bool TCustomDBAxisGridX::StillOnEditedRow(const Bookmark& record, int row) const {
  if (record.IsNull()) return Row() - FixedRows() == row;
  return Row() >= FixedRows() && EditedRecord() == record;
}

void TCustomDBAxisGridX::HoldEditorAcrossLayout() {
  if (editorHold_++ == 0 && layoutCount_ == 0) CaptureEditorBeforeLayout();
}

bool TCustomDBAxisGridX::ReleaseEditorHold() {
  if (editorHold_ > 0) --editorHold_;
  return editorHold_ == 0 && layoutCount_ == 0;
}

const TAxisBarX* TCustomDBAxisGridX::SelectedColumn() {
  const int index = GetSelectedIndex();
  return index >= 0 && index < Columns().Count() ? Columns().At(index) : nullptr;
}

const Field* TCustomDBAxisGridX::SelectedColumnField() {
  const int index = GetSelectedIndex();
  return index >= 0 && index < Columns().Count() ? Columns().At(index)->GetField() : nullptr;
}

void TCustomDBAxisGridX::ShowEditorAfterLayout() {
  // The layout hid the open editor (no editor shows while the grid is laid out), or loaded it
  // anew with its whole text selected: over the same cell it comes back as it was, with its
  // caret and selection, so the keys typed next go on where they stopped instead of replacing
  // the whole text.
  const EditorBeforeLayout before = std::exchange(editorBeforeLayout_, {});
  // Columns made from the fields are made anew by a layout: a column of the same field is the
  // one the editor was shown for.
  const bool sameColumn = before.field ? SelectedColumnField() == before.field : SelectedColumn() == before.column;
  // The cell is the column and the row below the fixed ones: a title row or an indicator column
  // that came or went moved it, not the editor's place on it.
  const bool sameCell = (before.column || before.field ? sameColumn : Col() == before.col) &&
                        StillOnEditedRow(before.record, before.row);
  if (!before.shown || !EditorMode() || !sameCell) return;
  if (!IsEditorVisible()) UpdateEdit();
  TInplaceEdit* editor = InplaceEditor();
  if (!editor || editor->Text() != before.text) return;
  // Still open over its cell but out of view, the editor holds the typed text as the user's all
  // the same, for the layout or scroll that brings the cell back.
  const bool open = editor->isVisible() || (InplaceCol() == Col() && InplaceRow() == Row());
  // Also where the layout moved its cell (its column moved): still the user's typing.
  if (before.typed && open) editor->SetModified(true);
  if (!editor->isVisible()) return;
  if (before.selLength > 0) editor->SetSelection(before.selStart, before.selLength);
  else editor->SetCursorPosition(before.caret);
}

void TCustomDBAxisGridX::EndLayout() {
  if (layoutCount_ <= 0) return;
  // The brackets close also when the layout or what closing them sets off fails (the columns'
  // update moves the current column, which writes the editor's text); the first failure goes on
  // once they are closed. Thrown from a closing destructor, it would end the program.
  std::exception_ptr failure;
  const auto run = [&failure](const auto& step) {
    try {
      step();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  };
  // The layout moves the view and the current column, whose handlers (top-left, column exit and
  // enter) may free the grid: its brackets went with it.
  const QPointer<TCustomDBAxisGridX> alive(this);
  const auto gone = [&] {
    if (alive) return false;
    if (failure) std::rethrow_exception(failure);
    return true;
  };
  if (layoutCount_ == 1) {
    run([this] { InternalLayout(); });
    if (gone()) return;
    run([this] { Columns().EndUpdate(); });
    if (gone()) return;
    layoutChangePending_ = false;
  }
  --layoutCount_;
  run([this] { EndUpdate(); });
  if (gone()) return;
  // A layout that failed (a field refusing the editor's text) leaves the editor where it was.
  if (layoutCount_ == 0 && editorHold_ == 0 && !failure) run([this] { ShowEditorAfterLayout(); });
  if (failure) std::rethrow_exception(failure);
}

void TCustomDBAxisGridX::CancelLayout() {
  if (layoutCount_ <= 0) return;
  if (layoutCount_ == 1) Columns().EndUpdate();
  --layoutCount_;
  EndUpdate();
}

bool TCustomDBAxisGridX::AcquireLayoutLock() {
  if (layoutCount_ != 0 || updateCount_ != 0) return false;
  BeginLayout();
  return true;
}

void TCustomDBAxisGridX::LayoutChanged() {
  if (AcquireLayoutLock()) {
    EndLayout();
  } else {
    layoutChangePending_ = true;
  }
}

void TCustomDBAxisGridX::DeferLayout() {
  if (!deferredLayout_.Waiting()) deferredLayout_.Post(this, GetDeferredLayoutParam());
  CancelLayout();
  EndUpdate();
}

void TCustomDBAxisGridX::WMDeferredLayout() {
  if (AcquireLayoutLock()) {
    EndLayout();
  } else {
    // The brackets open now belong to someone else: their end lays out.
    layoutChangePending_ = true;
  }
}

bool TCustomDBAxisGridX::event(QEvent* e) {
  if (deferredLayout_.Delivered(e)) {
    GuardedCall([this] { WMDeferredLayout(); });
    return true;
  }
  if (e->type() == QEvent::Paint && ownBorderWidth_ > 0) {
    GuardedCall([this] {
      QPainter painter(this);
      DrawBorder(painter);
    });
    return true;
  }
  // A deferred deletion frees the grid inside the base handling, and so may a handler of any
  // other event (a menu the keys open whose item closes the window): nothing of it is left to read.
  if (e->type() == QEvent::DeferredDelete) return TCustomGridX::event(e);
  const QPointer<TCustomDBAxisGridX> alive(this);
  const bool result = TCustomGridX::event(e);
  if (!alive) return result;
  // The frame puts its own widths back as contents margins when polished or restyled.
  if (ownBorderWidth_ > 0 && contentsMargins() != OwnBorderMargins()) setContentsMargins(OwnBorderMargins());
  return result;
}

// ---- layout -----------------------------------------------------------------------------------------------

void TCustomDBAxisGridX::BuildFieldMap() {
  TAxisGridDataLinkX& link = DataLinkX();
  TGridAxisBarsX& columns = Columns();
  link.SetSparse(columns.GetState() == csCustomizedX);
  if (link.Sparse()) {
    for (int i = 0; i < columns.Count(); ++i) link.AddMapping(columns.At(i)->FieldName());
    return;
  }
  DataSet* ds = link.GetDataSet();
  if (!ds) return;
  for (int i = 0; i < ds->FieldCount(); ++i) {
    if (ds->Fields(i)->Visible()) link.AddMapping(ds->Fields(i)->FieldName());
  }
}

void TCustomDBAxisGridX::InternalLayout() {
  if (loading_ || destroying_) return;
  ++layoutRuns_;
  deferredLayout_.Remove(this);
  ScopedScrollBarLock lock(*this);
  TGridAxisBarsX& columns = Columns();
  TAxisGridDataLinkX& link = DataLinkX();
  // A grid-made column that goes may take the selection with it, whose handler may free the grid.
  const QPointer<TCustomDBAxisGridX> alive(this);

  // Designed columns after grid-made ones: the grid-made ones go.
  bool seenDefault = false;
  bool mixed = false;
  for (int i = 0; i < columns.Count() && !mixed; ++i) {
    if (!columns.At(i)->Stored()) {
      seenDefault = true;
    } else if (seenDefault) {
      mixed = true;
    }
  }
  if (mixed) {
    for (int i = columns.Count() - 1; i >= 0; --i) {
      if (columns.At(i)->Stored()) continue;
      columns.Delete(i);
      if (!alive) return;
    }
  }

  link.ClearMapping();
  if (link.Active()) BuildFieldMap();
  DataSet* ds = link.GetDataSet();

  if (columns.GetState() == csCustomizedX) {
    for (int i = 0; i < columns.Count(); ++i) {
      TAxisBarX* column = columns.At(i);
      Field* byName = ds && ds->Active() && !column->FieldName().isEmpty() ? ds->FindField(column->FieldName()) : nullptr;
      if (column->GetField() != byName) column->SetField(nullptr);
    }
  } else {
    const int mapped = link.MappedCount();
    const auto isMapped = [&link, mapped](const Field* field) {
      for (int k = 0; k < mapped; ++k) {
        if (link.GetFields(k) == field) return true;
      }
      return false;
    };
    if (link.Active()) {
      for (int i = columns.Count() - 1; i >= 0; --i) {
        const Field* field = columns.At(i)->GetField();
        if (field && isMapped(field)) continue;
        columns.Delete(i);
        if (!alive) return;
      }
    } else {
      columns.Clear();
      if (!alive) return;
    }
    const int passes = mapped > 0 ? mapped : (columns.Count() == 0 ? 1 : 0);
    for (int i = 0; i < passes; ++i) {
      Field* field = mapped > 0 ? link.GetFields(i) : nullptr;
      int found = -1;
      if (field) {
        for (int j = i; j < columns.Count(); ++j) {
          if (columns.At(j)->GetField() == field) {
            found = j;
            break;
          }
        }
      }
      TAxisBarX* column = found >= 0 ? columns.At(found) : columns.AddDefault();
      if (found < 0 && field) column->SetField(field);
      columns.Move(columns.IndexOf(column), i);
    }
  }
  visibleColumns_.clear();
}

void TCustomDBAxisGridX::LinkActive(bool value) {
  TAxisGridDataLinkX& link = DataLinkX();
  DataSet* ds = link.GetDataSet();
  memTable_ = value && ds && !destroying_ ? ds->MemTable() : nullptr;
  if (!value) HideEditor();
  LayoutChanged();
  if (value && AlwaysShowEditor()) ShowEditor();
  Columns().ClearFieldBindings();
}

void TCustomDBAxisGridX::EditingChanged() {
  if (destroying_) return;
  const DataSet* ds = DataLinkX().GetDataSet();
  if (!ds) return;
  if (ds->State() == dsBrowse && DataLinkX().SavedState() == dsEdit) {
    for (int i = 0; i < Columns().Count(); ++i) Columns().At(i)->FieldValueChanged(nullptr);
  }
}

void TCustomDBAxisGridX::RecordChanged(Field* field) {
  if (field) {
    for (int i = 0; i < Columns().Count(); ++i) {
      TAxisBarX* column = Columns().At(i);
      column->FieldValueChanged(field);
      if (column->GetField() == field) InvalidateRowCellsX(this, Row());
    }
  } else {
    InvalidateGrid();
  }
  if (!EditorFollowsField(field)) return;
  Field* selected = GetSelectedField();
  TAxisBarX* column = Columns().At(GetSelectedIndex());
  QString text;
  if (IsMemoFieldTypeX(selected->DataType()) && drawMemoText_) {
    text = CrLfLineBreaksX(selected->AsString());
  } else if (column->GetValueDisplayKind() == vkKeyPickListX || column->GetValueDisplayKind() == vkLookupX) {
    // The editor shows a lookup's title, not its key.
    text = column->GetDisplayText();
  } else {
    text = selected->Text();
    // A stored text longer than its field is kept cut to the limit where the editor's text is
    // the grid's: that is no change of the record, and reloading would move the caret and drop
    // the selection.
    if (const int limit = GetEditLimit(); limit > 0 && text != editText_) {
      const QString cut = WholeCharactersLeft(text, limit);
      if (cut == editText_) text = cut;
    }
  }
  if (text != editText_) {
    InvalidateEditor();
    if (TInplaceEdit* editor = InplaceEditor()) editor->SetSelection(editor->SelStart(), 0);
  }
}

bool TCustomDBAxisGridX::EditorFollowsField(Field* field) {
  Field* selected = GetSelectedField();
  const int index = GetSelectedIndex();
  if (index < 0 || index >= Columns().Count() || !selected) return false;
  if (!field || field == selected) return true;
  // A lookup's text follows every one of its key fields, and a key of several fields is written
  // one field at a time.
  const TDBLookupDataX& lookup = Columns().At(index)->LookupParams();
  if (!lookup.GetLookupActive()) return false;
  const std::vector<Field*>& keys = lookup.GetKeyFields();
  return std::find(keys.begin(), keys.end(), field) != keys.end();
}

void TCustomDBAxisGridX::InvalidateEditor() {
  // A refresh under an open list keeps it open.
  TDBAxisGridInplaceEdit* editor = AxisEditor();
  if (!editor || !editor->ListVisible()) {
    TCustomGridX::InvalidateEditor();
    return;
  }
  ScopedFlagX locked(editor->LockCloseUp);
  TCustomGridX::InvalidateEditor();
}

void TCustomDBAxisGridX::UpdateEdit() {
  // No editor shows while the grid is laid out, and the layout's end shows it again over its
  // cell: hidden for that, it is not left, and typed text is not checked against its mask.
  if (layoutCount_ > 0 && IsEditorVisible() && InplaceCol() == Col() && InplaceRow() == Row())
    KeepTypedTextPending();
  TCustomGridX::UpdateEdit();
}

void TCustomDBAxisGridX::GetCellPosition(TAxisBarX*, int& col, int& row) {
  col = Col();
  row = Row();
}

// ---- editing ---------------------------------------------------------------------------------------------------

bool TCustomDBAxisGridX::IsRecordEditAllowed() {
  TAxisGridDataLinkX& link = DataLinkX();
  const DataSet* ds = link.GetDataSet();
  if (!link.Active() || !ds) return false;
  if (!(allowedOperations_ & alopUpdateX) && ds->State() != dsInsert) return false;
  // A record appended at the end.
  const bool appending = ds->State() == dsInsert && ds->Eof();
  if (appending && !(allowedOperations_ & alopInsertX)) return (allowedOperations_ & alopAppendX) != 0;
  return true;
}

bool TCustomDBAxisGridX::CanModifyCellData() {
  TAxisGridDataLinkX& link = DataLinkX();
  // A dataset that cannot be written is never put in edit mode, whatever a hook says.
  if (!link.Active() || link.ReadOnly()) return false;
  const int index = GetSelectedIndex();
  if (index < 0 || index >= Columns().Count()) return false;
  TAxisBarX* column = Columns().At(index);
  TDBLookupDataX& lookup = column->LookupParams();
  const Field* field = column->GetField();
  // The field's own answer: a lookup column's key fields, else a field that may change and is no
  // blob (a memo that the grid draws as text excepted).
  const auto fieldAllows = [&] {
    if (lookup.GetLookupActive()) return AllFieldsCanModifyX(lookup.GetKeyFields());
    return field && field->CanModify() && !IsFieldOrLookupKeysReadOnlyX(field) &&
           (!field->IsBlob() || (IsMemoFieldTypeX(field->DataType()) && drawMemoText_));
  };
  // A handler of the edit's start may free the grid (its window closed).
  const QPointer<TCustomDBAxisGridX> alive(this);
  const auto startEdit = [&] {
    link.Edit();
    if (!alive) return false;
    const bool editing = link.Editing();
    if (editing) link.Modified();
    return editing;
  };
  const TDBAxisGridInplaceEdit* editor = AxisEditor();
  if (editor && editor->ReadOnlyStored() && editor->isVisible()) {
    // The cell hooks decided this cell, also in a read-only grid: the editor holds their answer.
    // A field that cannot change stays so: every write to it would fail with the record in edit.
    if (editor->ReadOnly()) return false;
    if ((field || lookup.GetLookupActive()) && !fieldAllows()) return false;
    return startEdit();
  }
  if (readOnly_) return false;
  // A read-only column or a refusing column never lets the cell change.
  if (!fieldAllows() || column->ReadOnly() || !column->CanModify(false)) return false;
  return startEdit();
}

bool TCustomDBAxisGridX::CanEditAcceptKey(QChar key) {
  const int index = GetSelectedIndex();
  TAxisBarX* column = index >= 0 && index < Columns().Count() ? Columns().At(index) : nullptr;
  // A cell hook that decided the editor's read-only state also decides whether it takes keys,
  // an unbound column's cell included.
  const TDBAxisGridInplaceEdit* editor = AxisEditor();
  const bool hookDecided = editor && editor->ReadOnlyStored();
  const bool answer = hookDecided ? !editor->ReadOnly() : true;
  if (!DataLinkX().Active() || !column || !column->GetField()) return hookDecided && answer;
  if (column->HasKeyItems()) return answer;
  return answer && column->GetField()->IsValidChar(key);
}

bool TCustomDBAxisGridX::CanEditShow() {
  if (layoutCount_ > 0 || !TCustomGridX::CanEditShow()) return false;
  const int index = GetSelectedIndex();
  if (index < 0 || index >= Columns().Count()) return false;
  return Columns().At(index)->IsTextEditingAllowed();
}

int TCustomDBAxisGridX::GetEditLimit() {
  const int index = GetSelectedIndex();
  if (index < 0 || index >= Columns().Count()) return 0;
  TAxisBarX* column = Columns().At(index);
  const Field* field = column->GetField();
  // A cell showing a list's title takes the title typed: the key field's size bounds the key
  // written, not that text.
  if (column->HasKeyItems() || !field || column->GetValueDisplayKind() == vkLookupX) return 0;
  return field->DataType() == ftString || field->DataType() == ftWideString ? field->Size() : 0;
}

void TCustomDBAxisGridX::SetEditText(int, int, const QString& value) { editText_ = value; }

bool TCustomDBAxisGridX::TypedCellNowReadOnly() {
  TAxisBarX* column = editedColumn_;
  if (!column || Columns().IndexOf(column) < 0) return false;
  const Field* field = column->GetField();
  // A read-only field refuses the write itself, with its own message.
  if (field && field->ReadOnly()) return false;
  // An unbound column is open only while its cell hook opens it: the handler gets no text the
  // hook has locked since.
  return !column->CanModify(false);
}

void TCustomDBAxisGridX::UpdateData() {
  // A composition still standing over the editor's selection took out no text the user typed:
  // the text comes back before it is written (the program posting or moving the record).
  if (TInplaceEdit* editor = InplaceEditor()) editor->RestoreComposedOver();
  // Text the data link holds as typed goes to the column it was typed in, even when other code
  // has made another column current since (a column deleted before it, the row panel switched
  // on); when that column is gone, nowhere. Otherwise the current column takes it.
  TAxisBarX* column = nullptr;
  if (DataLinkX().IsModified()) {
    column = editedColumn_;
  } else if (const int index = GetSelectedIndex(); index >= 0 && index < Columns().Count()) {
    column = Columns().At(index);
  }
  if (!column || Columns().IndexOf(column) < 0) return;
  // A "not in the list" handler may free the grid (its question's window closed meanwhile), or
  // read the records again, which ends the edit the text was typed in: the text then goes into
  // no record (a reopen makes another record current).
  const QPointer<TCustomDBAxisGridX> alive(this);
  const bool typed = DataLinkX().IsModified();
  const auto editGone = [&] { return !alive || !DataLinkX().Active() || (typed && !DataLinkX().IsModified()); };
  const QString text = editText_;
  Variant value = editValue_;
  TDBLookupDataX& lookup = column->LookupParams();
  DataSet* ds = DataLinkX().GetDataSet();
  if (lookup.GetLookupActive()) {
    DataSet* list = lookup.GetLookupDataSet();
    if (value.IsEmpty() && !text.isEmpty() && column->OnNotInList && list) {
      const QString display = lookup.GetLookupDisplayFieldName();
      bool found = list->Locate(display, Variant(text), loCaseInsensitive);
      if (!found) {
        bool recheck = false;
        column->OnNotInList(column, text, recheck);
        if (editGone()) return;
        found = recheck && list->Locate(display, Variant(text), loCaseInsensitive);
      }
      // The text names a list record: its key is what the cell takes.
      if (found) value = list->FieldValues(lookup.GetLookupKeyFieldNames());
    }
    if (ds && AllFieldsCanModifyX(lookup.GetKeyFields())) {
      DataLinkX().Edit();
      column->UpdateDataValues(text, value, false);
    }
    return;
  }
  if (!column->GetField()) {
    column->UpdateDataText(text);
    return;
  }
  switch (column->GetValueDisplayKind()) {
    case vkPickListX:
      if (column->OnNotInList && IndexOfTextInStringsX(column->PickList(), text, itoIgnoreCaseX) < 0) {
        bool recheck = false;
        column->OnNotInList(column, text, recheck);
        if (editGone()) return;
      }
      column->UpdateDataText(text);
      return;
    case vkKeyPickListX: {
      const auto keyOf = [column](const QString& t) {
        const int i = IndexOfTextInStringsX(column->PickList(), t, itoIgnoreCaseX);
        return i >= 0 && i < column->KeyList().size() ? Variant(column->KeyList().at(i)) : Variant::Null();
      };
      Variant keyValue = Variant::Null();
      const int i = IndexOfTextInStringsX(column->PickList(), text, itoIgnoreCaseX);
      if (i >= 0) {
        keyValue = keyOf(text);
      } else if (column->OnNotInList && !text.isEmpty()) {
        bool recheck = false;
        column->OnNotInList(column, text, recheck);
        if (editGone()) return;
        if (recheck) keyValue = keyOf(text);
      }
      column->UpdateDataValues(text, keyValue, false);
      return;
    }
    default:
      column->UpdateDataText(text);
      return;
  }
}

QString TCustomDBAxisGridX::GetEditMask(int, int) { return QStringLiteral("Must be rewrited in the inherited class"); }

QString TCustomDBAxisGridX::GetEditText(int, int) { return QStringLiteral("Must be rewrited in the inherited class"); }

int TCustomDBAxisGridX::LimitTopRow(int row) {
  row = std::max(FixedRows(), std::min(row, RowCount() - 1));
  const TGridCoord last{ColCount() - 1, RowCount() - 1};
  return std::max(FixedRows(), std::min(row, CalcMaxTopLeftCellX(last, CalcDrawInfo()).Y));
}

void TCustomDBAxisGridX::FlatLayoutChanged() {
  cellTextMargin_ = Flat() ? 2 : 4;
  // Flat is part of the own border's default decision.
  if (border_) UpdateOwnBorder();
}

}  // namespace velmora::grid
