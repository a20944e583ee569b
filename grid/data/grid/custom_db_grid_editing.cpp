// The data grid's side of editing in place: the editor it makes, when that editor shows and may
// change data, the text it starts with, stepped check-box and image cells, and what leaving the
// grid does to a record being inserted or edited.
#include "grid/base/tools/mask_edit.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_inplace_edit.h"
#include "grid/data/grid/grid_data_link.h"
#include "grid/data/grouping/group_data_tree.h"


#include "data/dataset.h"
#include "data/field.h"

#include <QApplication>
#include <QPointer>

namespace velmora::grid {

std::unique_ptr<TInplaceEdit> TCustomDBGridX::CreateEditor() { return std::make_unique<TDBGridInplaceEdit>(this); }

bool TCustomDBGridX::CanEditShow() {
  if (!TCustomDBAxisGridX::CanEditShow()) return false;
  // A selection a rectangle could still grow from keeps the cells visible under it.
  if (selection_ && selection_->SelectionType() != gstNon && (optionsX_ & dghClearSelection) &&
      (allowedSelections_ & gstRectangle))
    return false;
  return !IncrementalSearchActive() && !CurrentRowIsGroupNode();
}

bool TCustomDBGridX::CurrentRowIsGroupNode() const { return DataRowIsGroupNode(Row() - TitleOffset()); }

bool TCustomDBGridX::DataRowIsGroupNode(int dataRow) const {
  if (!GroupRowsShown()) return false;
  const TGroupDataTreeNodeX* node = GroupNodeOfDataRow(dataRow);
  return node && node->NodeType != gntRecord;
}

bool TCustomDBGridX::CanEditModify() {
  const int index = GetSelectedIndex();
  if (index >= 0 && index < DBColumns().Count() && GetColumn(index)->GetValueDisplayKind() == vkCheckboxX) return false;
  if (IncrementalSearchActive()) return false;
  return CanModifyCellData();
}

// Every way into the field asks here, also the editor's own (a typed character a pick list
// completes, a pick from its list): a group row or a group footer shows no field of its own.
bool TCustomDBGridX::CanModifyCellData() {
  if (CurrentRowIsGroupNode()) return false;
  return TCustomDBAxisGridX::CanModifyCellData();
}

bool TCustomDBGridX::CanEditColumn(int index) {
  if (index < 0 || index >= DBColumns().Count()) return false;
  return GetColumn(index)->CanModify(false) && (options_ & dgEditing);
}

bool TCustomDBGridX::IsEditorAlwaysShown() {
  return (options_ & dgAlwaysShowEditor) && !(stFilter_ && stFilter_->FilterEditActive());
}

bool TCustomDBGridX::CanEditByAllowedOperations() {
  const TAxisGridDataLinkX& link = DataLinkX();
  const DataSet* ds = link.GetDataSet();
  if (!link.Active() || !ds) return false;
  const quint8 allowed = AllowedOperations();
  if (!(allowed & alopUpdateX) && ds->State() != dsInsert) return false;
  // Typing into an empty dataset starts a new record.
  if (ds->IsEmpty() && !(allowed & (alopInsertX | alopAppendX))) return false;
  return true;
}

void TCustomDBGridX::ShowEditor() {
  // New options ask for the editor only while the filter row's editor is not in use.
  if (applyingBaseOptions_ && stFilter_ && stFilter_->FilterEditActive()) return;
  if (stFilter_ && stFilter_->FilterEditActive()) stFilter_->HideFilterEdit();
  TCustomDBAxisGridX::ShowEditor();
}

// The filter-row editor keeps to its column's cell when the cells move under it.
void TCustomDBGridX::InvalidateEditor() {
  TCustomDBAxisGridX::InvalidateEditor();
  if (!stFilter_ || !stFilter_->FilterEditActive() || movingColumn_ || destroyingGrid_) return;
  const QWidget* focus = QApplication::focusWidget();
  stFilter_->UpdateFilterEdit(focus && (focus == this || isAncestorOf(focus)));
}

void TCustomDBGridX::UpdateEditorVisibility() {
  if (IsEditorAlwaysShown() && !destroyingGrid_ && !(stFilter_ && stFilter_->FilterEditActive())) ShowEditor();
  else HideEditor();
}

QString TCustomDBGridX::GetEditText(int col, int) {
  const int index = col - indicatorOffset_;
  if (!DataLinkX().Active() || index < 0 || index >= DBColumns().Count()) return QString();
  return GetColumnEditTextX(GetColumn(index));
}

QString TCustomDBGridX::GetEditMask(int col, int) {
  const int index = col - indicatorOffset_;
  if (index < 0 || index >= DBColumns().Count()) return QString();
  return GetColumnEditMaskX(GetColumn(index));
}

void TCustomDBGridX::DoExit() {
  TAxisGridDataLinkX& link = DataLinkX();
  DataSet* ds = link.GetDataSet();
  // A dataset handler run by the cancel or the write-back may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  if (link.Active() && ds) {
    if ((options_ & dgCancelOnExit) && ds->State() == dsInsert && !ds->Modified() && !link.IsModified()) {
      ds->Cancel();
    } else {
      // The control the focus is going to, before the refusal takes the focus back.
      const QPointer<QWidget> goingTo = QApplication::focusWidget();
      try {
        link.WriteBack();
      } catch (...) {
        // The focus change fails: back into the cell, where the user can put the text right.
        if (alive) {
          LetHeldPressGoX(goingTo);
          setFocus(Qt::OtherFocusReason);
          ShowEditor();
        }
        throw;
      }
    }
  }
  if (!alive) return;
  TCustomDBAxisGridX::DoExit();
}

void TCustomDBGridX::CancelEdit() {
  DataSet* ds = DataLinkX().GetDataSet();
  if (DataLinkX().Active() && ds) CancelDataSetEdit();
}

}  // namespace velmora::grid
