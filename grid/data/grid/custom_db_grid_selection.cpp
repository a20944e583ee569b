// The grid's side of its selection: which kinds input may start, which cells are selected,
// clearing, the Shift+move extension over records, the delete confirmation and the edit
// actions with their predicates.
#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/grid_data_link.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grid/grid_part_hooks.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/grid/db_grid_grouping.h"

#include <QAction>
#include <QApplication>
#include <QPointer>

#include <optional>

namespace velmora::grid {

Bookmark TCustomDBGridX::RowBookmark(int dataRow) {
  DataSet* ds = DataLinkX().GetDataSet();
  if (!ds || !DataLinkX().Active() || dataRow < 0 || dataRow >= GetRecordRowCount()) return {};
  ScopedRowReadX read(*this, dataRow);
  return ds->GetBookmark();
}

bool TCustomDBGridX::CanSelectType(TDBGridXSelectionType type) const {
  if (type == gstNon) return true;
  if (!(options_ & dgMultiSelect) || !(allowedSelections_ & type)) return false;
  if ((type == gstRectangle || type == gstColumns) && (options_ & dgRowSelect)) return false;
  return true;
}

void TCustomDBGridX::SetAllowedSelections(TDBGridXAllowedSelections value) {
  allowedSelections_ = value;
  if (!selection_) return;
  const TDBGridXSelectionType kind = selection_->SelectionType();
  if (kind != gstNon && !(value & kind)) selection_->Clear();
}

bool TCustomDBGridX::IsDataCellSelected(int areaCol, int areaRow) const {
  if (!selection_ || selection_->SelectionType() == gstNon) return false;
  auto* self = const_cast<TCustomDBGridX*>(this);
  return selection_->DataCellSelected(areaCol, self->RowBookmark(areaRow));
}

bool TCustomDBGridX::IsCellSelected(int col, int row, const Bookmark& bookmark, int dataCol) {
  const TDBGridXSelectionType kind = selection_->SelectionType();
  if (kind == gstAll) return true;
  const int top = TitleOffset();
  if (row >= top) {
    if (col < indicatorOffset_) {
      int index = 0;
      return kind == gstRecordBookmarks && selectedRows_->Find(bookmark, index);
    }
    return selection_->DataCellSelected(dataCol, bookmark);
  }
  return kind == gstColumns && dataCol >= 0 && dataCol < DBColumns().Count() &&
         selection_->Columns().Contains(GetColumn(dataCol));
}

void TCustomDBGridX::ClearSelection() {
  // The selection's handler may free the grid: callers check a token of their own after.
  const QPointer<TCustomDBGridX> alive(this);
  if (options_ & dgMultiSelect) selectedRows_->Clear();
  if (!alive) return;
  keySelecting_ = false;
  keyAnchor_ = Bookmark();
  if (selection_->SelectionType() != gstNon) {
    selection_->Clear();
    if (!alive) return;
    InvalidateGrid();
    InvalidateEditor();
  }
}

void TCustomDBGridX::ClearSelectionByOption() {
  const QPointer<TCustomDBGridX> alive(this);
  if (optionsX_ & dghClearSelection) ClearSelection();
  if (!alive) return;
  keySelecting_ = false;
  keyAnchor_ = Bookmark();
}

void TCustomDBGridX::SelectionChanged() {
  if (destroyingGrid_) return;
  // The navigator's records count and selection aggregates follow the selection.
  if (IsExtScrollBarUsed()) {
    UpdateGridNavigatorInfoX(*this);
  }
  if (OnSelectionChanged) OnSelectionChanged(this);
}

bool TCustomDBGridX::SelectRowByKey(bool select) {
  selectedRows_->SetCurrentRowSelected(select);
  return true;
}

// Where the current row stands from the Shift range's anchor: by the records' order, or by the
// rows' when grouped rows stand in another order; none when the anchor's row is not shown.
std::optional<int> TCustomDBGridX::CompareWithKeyAnchor() {
  DataSet* ds = DataLinkX().GetDataSet();
  if (!ds->BookmarkValid(keyAnchor_)) return std::nullopt;
  IMemTableX* table = MemTableMode();
  if (!GroupRowsShown() || !table) return ds->CompareBookmarks(ds->GetBookmark(), keyAnchor_);
  const TGridGroupDataTreeX& tree = dataGrouping_->GroupDataTree();
  const int here = tree.IndexOfFlatVisibleItem(CurrentDataNode());
  // The anchor's record row: its group row reads the same record when it is the group's first.
  const int there = tree.IndexOfFlatVisibleItem(tree.FindRecordNode(table->IndexOfBookmark(keyAnchor_)));
  if (here < 0 || there < 0) return std::nullopt;
  return (here > there) - (here < there);
}

void TCustomDBGridX::ExtendSelectionByMove(bool select, int distance, bool rowMode, bool toTheEnd) {
  TAxisGridDataLinkX& link = DataLinkX();
  DataSet* ds = link.GetDataSet();
  // A group or footer row stands the dataset on a record it does not show: it marks nothing.
  auto onRecordRow = [&] {
    const TGroupDataTreeNodeX* node = GroupRowsShown() ? CurrentDataNode() : nullptr;
    return !node || node->NodeType == gntRecord;
  };
  // The record's scroll may free the grid (a handler closed its window): the move ends there.
  const QPointer<TCustomDBGridX> alive(this);
  if (rowMode || (options_ & dgRowSelect)) {
    const bool extend = select && CanSelectType(gstRecordBookmarks);
    const int step = distance < 0 || (toTheEnd && distance <= 0) ? -1 : 1;
    int left = toTheEnd ? -1 : std::abs(distance);
    // The state a row the move passes or reaches takes.
    auto reachState = [&] { return keepSelection_ ? !keyAnchorSelected_ : true; };
    // A move to the end walks every record: the controls follow once, afterwards. Grouped rows
    // stand in another order than the records: the walk goes row by row through the grid.
    std::optional<ScopedDisableControls> quiet;
    if (toTheEnd && ds && !GroupRowsShown()) quiet.emplace(*ds);
    while (left != 0) {
      bool markReached = false;
      if ((options_ & dgMultiSelect) && link.Active()) {
        // A range whose anchor record was deleted, filtered away or folded into its group starts
        // afresh from here.
        const std::optional<int> anchorSide = keySelecting_ ? CompareWithKeyAnchor() : std::nullopt;
        if (!anchorSide) keySelecting_ = false;
        const int toAnchor = anchorSide.value_or(0);
        // The selection's handler may free the grid as well.
        if (!extend) {
          ClearSelectionByOption();
        } else if (!onRecordRow()) {
          // Nothing to start or leave here; the range goes on, or starts, at the row after it.
          markReached = true;
        } else if (keySelecting_) {
          // A step back toward the anchor leaves the current row.
          if ((toAnchor > 0 && step < 0) || (toAnchor < 0 && step > 0))
            SelectRowByKey(keepSelection_ ? keyAnchorSelected_ : false);
          else
            markReached = true;
        } else {
          keyAnchor_ = ds->GetBookmark();
          keyAnchorSelected_ = selectedRows_->GetCurrentRowSelected();
          SelectRowByKey(reachState());
          if (!alive) return;
          keySelecting_ = true;
          markReached = true;
        }
        if (!alive) return;
      }
      if ((quiet ? ds->MoveBy(step) : MoveBy(step)) == 0 || !alive) break;
      if (markReached && onRecordRow()) {
        // A walk from a group row starts its range on the first record row it reaches.
        if (!keySelecting_) {
          keyAnchor_ = ds->GetBookmark();
          keyAnchorSelected_ = selectedRows_->GetCurrentRowSelected();
          keySelecting_ = true;
        }
        SelectRowByKey(reachState());
        if (!alive) return;
      }
      if (left > 0) --left;
    }
    return;
  }
  if (select && CanSelectType(gstRectangle)) {
    const int col = GetSelectedIndex();
    if (selection_->SelectionType() != gstRectangle && onRecordRow()) {
      selection_->Rect().Select(col, ds->GetBookmark(), false);
      if (!alive) return;
    }
    if (toTheEnd && GroupRowsShown()) {
      // Grouped rows stand in another order than the records: the first or last record row shown.
      MoveToEdgeRecordRow(distance < 0 ? -1 : 1);
    } else if (toTheEnd) {
      if (distance < 0) ds->First();
      else ds->Last();
    } else {
      MoveBy(distance);
    }
    if (alive && onRecordRow()) selection_->Rect().Select(GetSelectedIndex(), ds->GetBookmark(), true);
    return;
  }
  if (toTheEnd) {
    if (distance < 0) ds->First();
    else ds->Last();
  } else {
    MoveBy(distance);
  }
}

void TCustomDBGridX::SelectAllByUser(bool viaAllKind) {
  if (viaAllKind) {
    selection_->SelectAll();
    return;
  }
  selectedRows_->SelectAll();
}

bool TCustomDBGridX::ConfirmDelete() {
  const QString text = selectedRows_->Count() < 2 ? QStringLiteral("Delete record?")
                                                  : QStringLiteral("Delete all selected records?");
  if (!(options_ & dgConfirmDelete)) return true;
  // The window may be closed, and the grid freed, while the question is open.
  const QPointer<QWidget> had = QApplication::focusWidget();
  const bool ok = GridConfirm(this, text);
  if (had) had->setFocus();
  return ok;
}

// ---- edit actions ----------------------------------------------------------------------------------

bool TCustomDBGridX::CanCopy() const { return DataLinkX().Active(); }

bool TCustomDBGridX::CanPaste() const {
  DataSet* ds = DataLinkX().GetDataSet();
  if (!DataLinkX().Active() || ReadOnly() || !ds || !ds->CanModify()) return false;
  const TDBGridXClipboardOps& ops = GridClipboardOps();
  if (!ops.HasPasteFormat || !ops.HasPasteFormat()) return false;
  // Without a selection the paste starts at the current row's record, which a group or footer
  // row does not show.
  if (selection_->SelectionType() == gstNon && CurrentRowIsGroupNode()) return false;
  return ds->State() == dsInsert || (AllowedOperations() & alopUpdateX);
}

bool TCustomDBGridX::CanDelete() const {
  DataSet* ds = DataLinkX().GetDataSet();
  if (!DataLinkX().Active() || ReadOnly() || !ds || ds->IsEmpty() || !ds->CanModify()) return false;
  switch (selection_->SelectionType()) {
    case gstRecordBookmarks:
    case gstAll:
      return AllowedOperations() & alopDeleteX;
    case gstRectangle:
    case gstColumns:
      return AllowedOperations() & alopUpdateX;
    case gstNon:
      break;
  }
  return false;
}

bool TCustomDBGridX::CanSelectAll() const {
  DataSet* ds = DataLinkX().GetDataSet();
  return DataLinkX().Active() && ds && !ds->IsEmpty() && (allowedSelections_ & gstAll);
}

void TCustomDBGridX::TagEditAction(QAction* action, TGridEditActionRoleX role) {
  action->setData(QVariant::fromValue(int(role)));
}

namespace {

struct EditActionRuleX {
  TGridEditActionRoleX role;
  TDBGridXEditAction flag;
  bool (TCustomDBGridX::*can)() const;
  std::function<void(TCustomDBGridX&, bool)> TDBGridXClipboardOps::*op;
};

const EditActionRuleX kEditActionRules[] = {
    {TGridEditActionRoleX::Copy, geaCopyX, &TCustomDBGridX::CanCopy, &TDBGridXClipboardOps::Copy},
    {TGridEditActionRoleX::Paste, geaPasteX, &TCustomDBGridX::CanPaste, &TDBGridXClipboardOps::Paste},
    {TGridEditActionRoleX::Cut, geaCutX, &TCustomDBGridX::CanCut, &TDBGridXClipboardOps::Cut},
    {TGridEditActionRoleX::SelectAll, geaSelectAllX, &TCustomDBGridX::CanSelectAll, nullptr},
    {TGridEditActionRoleX::Delete, geaDeleteX, &TCustomDBGridX::CanDelete, &TDBGridXClipboardOps::Delete},
};

const EditActionRuleX* RuleOf(TGridEditActionRoleX role) {
  for (const EditActionRuleX& rule : kEditActionRules)
    if (rule.role == role) return &rule;
  return nullptr;
}

const EditActionRuleX* RuleOf(const QAction* action) {
  return action ? RuleOf(TGridEditActionRoleX(action->data().toInt())) : nullptr;
}

}  // namespace

bool TCustomDBGridX::CanRunEditAction(TGridEditActionRoleX role) const {
  const EditActionRuleX* rule = RuleOf(role);
  return rule && (editActions_ & rule->flag) && (this->*rule->can)();
}

bool TCustomDBGridX::RunEditAction(TGridEditActionRoleX role) {
  if (!CanRunEditAction(role)) return false;
  const EditActionRuleX* rule = RuleOf(role);
  if (!rule->op) {
    selection_->SelectAll();
    return true;
  }
  const auto& op = GridClipboardOps().*(rule->op);
  if (op) op(*this, false);
  return true;
}

// Dataset actions go to the data link first, focus or not.
bool TCustomDBGridX::ExecuteAction(QAction* action) {
  if (auto* link = dynamic_cast<TGridDataLinkX*>(&DataLinkX()); link && link->ExecuteAction(action)) return true;
  const EditActionRuleX* rule = RuleOf(action);
  if (!rule || !hasFocus()) return false;
  return RunEditAction(rule->role);
}

bool TCustomDBGridX::UpdateAction(QAction* action) {
  if (auto* link = dynamic_cast<TGridDataLinkX*>(&DataLinkX()); link && link->UpdateAction(action)) return true;
  const EditActionRuleX* rule = RuleOf(action);
  if (!rule || !hasFocus() || !(editActions_ & rule->flag)) return false;
  action->setEnabled((this->*rule->can)());
  return true;
}

}  // namespace velmora::grid
