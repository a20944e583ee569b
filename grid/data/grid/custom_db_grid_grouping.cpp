// The data grid's part in data grouping: the group indent of the first column, one grid row
// per shown node of the group tree with the heights of group and footer rows, and the keys
// and clicks of grouped rows. What a move does lives in the grouping cursor; the grid turns
// its keys and clicks into the cursor's operations and moves its current cell after it.
#include "grid/data/grid/custom_db_grid.h"

#include "grid/data/grid/column.h"

#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/grid_data_link.h"
#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/grid/grid_part_hooks.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/grouping/instant_read.h"
#include "grid/base/tools/image_list.h"

#include "grid/base/tools/scoped_flag.h"

#include "data/dataset.h"
#include "data/first_error.h"
#include "data/field.h"
#include "data/mem_table_interface.h"

#include <QKeyEvent>
#include <QPointer>

#include <optional>

namespace velmora::grid {

namespace {
// The width of one level's band in the first column and of the expand sign.
constexpr int kGroupLevelIndent = 18;

// The first record of a group, at any depth, other than the one given.
const TGroupDataTreeNodeX* FirstRecordLeftInGroup(const TGroupDataTreeNodeX* group, const TGroupDataTreeNodeX* besides) {
  for (int i = 0; i < group->DataCount(); ++i) {
    const TGroupDataTreeNodeX* item = group->GetDataItem(i);
    if (item->NodeType == gntGroup) {
      if (const TGroupDataTreeNodeX* record = FirstRecordLeftInGroup(item, besides)) return record;
    } else if (item->NodeType == gntRecord && item != besides) {
      return item;
    }
  }
  return nullptr;
}

TGroupRowKeyX GroupRowKeyOf(int key, bool keypad, bool& known) {
  known = true;
  switch (key) {
    case Qt::Key_Left: return grkLeft;
    case Qt::Key_Right: return grkRight;
    case Qt::Key_Asterisk: known = keypad; return grkNumStar;
    case Qt::Key_Plus: known = keypad; return grkNumPlus;
    case Qt::Key_Minus: known = keypad; return grkNumMinus;
    case Qt::Key_Insert: return grkInsert;
    default: known = false; return grkLeft;
  }
}

// A footer row takes its tallest cell, each measured in its own font (the footer's, and the
// grid's footer parameters' until set). A grand-total row adds the line width to a set height too.
int FooterRowHeight(const TGridDataGroupFooterX& footer, const TDBGridFooterParamsX& params, int plainExtra,
                    int lineWidth, bool grandTotal = false) {
  int height = 0;
  for (int i = 0; i < footer.ColumnItemsCount(); ++i) {
    const auto* item = dynamic_cast<const TDBGridXDataGroupFooterColumnItemX*>(footer.ColumnItem(i));
    const int wg = MeasureGridFontX(item ? item->Font().Font : params.Font().Font).WgHeight;
    const int h = params.RowLines() != 0 || params.RowHeight() != 0
                      ? params.RowLines() * wg + params.RowHeight() + (grandTotal ? lineWidth : 0)
                      : wg + plainExtra + lineWidth;
    height = std::max(height, h);
  }
  return height;
}

}  // namespace

void TCustomDBGridX::UpdateGroupIndent() {
  int indent = 0;
  if (dataGrouping_ && dataGrouping_->IsGroupingActive()) {
    const int levels = dataGrouping_->ActiveGroupLevelsCount();
    indent = kGroupLevelIndent * (dataGrouping_->ShiftFolldataGroupRow() ? levels : levels - 1);
  }
  if (indent == groupIndent_) return;
  groupIndent_ = indent;
  LayoutChanged();
}

void TCustomDBGridX::GroupDataTreeChanged() {
  if (destroyingGrid_ || Loading()) return;
  UpdateGroupIndent();
  if (!GroupRowsShown()) {
    // Grouping went off: every record is a plain row again. Switched off, grouping no longer
    // works, so this comes before that test; the rows keep the grouped count otherwise.
    if (MemTableMode() && groupRowsLaidOut_) {
      groupRowsLaidOut_ = false;
      RecordViewChanged(-1, rvcReset);
      UpdateRowCount();
    }
    if (dataGrouping_->IsGroupingWorks()) dataGrouping_->Cursor().TreeChanged();
    // A group row hid the editor; its record's row shows it where the grid always does.
    if (IsEditorAlwaysShown() && !EditorMode()) ShowEditor();
    return;
  }
  if (!dataGrouping_->IsGroupingWorks()) return;
  groupRowsLaidOut_ = true;
  const TGridGroupDataTreeX& tree = dataGrouping_->GroupDataTree();
  const int rows = TitleOffset() + tree.FlatVisibleCount() + (tree.FlatVisibleCount() == 0 ? 1 : 0);
  if (Row() >= rows) MoveCurrentCell(Col(), rows - 1, false, false, false);
  // A top-left handler that raises as the view is pulled back does not keep the rows of the old
  // groups: its error comes once the rows stand for the groups shown.
  FirstError closing;
  {
    // Fewer or lower rows pull the view back, whose top-left handler may free the grid; so may
    // the cursor's new row, closing the detail panel through its hide handler.
    const QPointer<TCustomDBGridX> alive(this);
    closing.Run([&] { SetRowCount(rows); });
    if (!alive) {
      closing.RethrowIfAny();
      return;
    }
    ApplyContraRowHeights();
    if (!alive) return;
    closing.Run([this] { RecalcRowHeights(); });
    if (!alive) {
      closing.RethrowIfAny();
      return;
    }
    dataGrouping_->Cursor().TreeChanged();
    if (!alive) {
      closing.RethrowIfAny();
      return;
    }
  }
  // The current cell stands on the cursor's row, also when the cursor kept its node.
  const int current = dataGrouping_->Cursor().CurrentRow();
  const int target = TitleOffset() + std::max(0, current);
  if (target != Row() && target < RowCount() && Col() < ColCount()) {
    // The panel opened under the current row does not stay under the row that takes its place;
    // one the application keeps open goes with the current row, as does one whose hide handler
    // raises: its error comes once the rows are laid out. The hide handler may free the grid.
    const QPointer<TCustomDBGridX> alive(this);
    if (rowDetailPanel_->Visible() && !panelHideRaised_) closing.Run([this] { rowDetailPanel_->SetVisible(false); });
    if (!alive) {
      closing.RethrowIfAny();
      return;
    }
    MoveCurrentCell(Col(), target, false, false, false);
  }
  // A panel still open stands under the current row as the rows above it are now high; the move
  // that kept the row inside the fewer rows placed it before they took their heights.
  if (rowDetailPanel_->Visible()) rowDetailPanel_->UpdateRowDetailPanel();
  UpdateScrollBar();
  InvalidateAllRows();
  closing.RethrowIfAny();
}

int TCustomDBGridX::CalcGroupNodeRowHeight(TGroupDataTreeNodeX& node) {
  if (!testAttribute(Qt::WA_WState_Created)) return 0;
  const int plainExtra = Flat() ? 1 : 3;
  if (node.NodeType == gntGroup) {
    const TGridDataGroupLevelX* level = node.DataGroupLevel;
    // The row's text is drawn in its level's font.
    const int wg = MeasureGridFontX(level ? static_cast<const TDBGridXDataGroupLevelX*>(level)->Font().Font : font()).WgHeight;
    const int rowHeight = level ? level->RowHeight() : 0;
    const int rowLines = level ? level->RowLines() : 0;
    const int lineWidth = (options_ & dgRowLines) || GridLineParams().GetDataHorzLines() ? GridLineWidth() : 0;
    int height = rowHeight == 0 && rowLines == 0 ? wg + plainExtra + lineWidth
                                                  : (rowLines > 0 ? rowLines * wg : 0) + rowHeight;
    if (OnDataGroupGetRowParams && level) {
      // The application may give the row an image: the row grows to hold it.
      IMemTableX* table = MemTableMode();
      std::optional<ScopedInstantRead> reading;
      if (table && node.RecIndex >= 0) reading.emplace(table, node.RecIndex);
      TGroupRowParamsX& params = *groupRowParams_;
      params.ImageIndex = 0;
      params.Images = nullptr;
      params.Color = static_cast<const TDBGridXDataGroupLevelX*>(level)->Color();
      params.GroupRowText = GetGroupRowText(&node);
      params.Font = static_cast<const TDBGridXDataGroupLevelX*>(level)->Font();
      OnDataGroupGetRowParams(this, &node, params);
      if (params.Images) height = std::max(height, params.Images->Height() + 2);
    }
    if (GroupRowTakesPanelLines(node)) height = std::max(height, rowPanel_->RowPanelHeight());
    return height;
  }
  if (node.NodeType == gntFooter) {
    const TGridDataGroupFooterX* footer = node.DataGroupFooter;
    if (!footer || footer->ColumnItemsCount() == 0) return 0;
    // In row panel mode a footer row repeats the panel's lines.
    if (rowPanel_->Active()) return rowPanel_->RowPanelHeight();
    return FooterRowHeight(*footer, *footerParams_, plainExtra, RowLineWidth());
  }
  return CalcRecordHeight();
}

void TCustomDBGridX::CalcGroupFooterHeights() {
  groupFooterHeights_.clear();
  if (!dataGrouping_ || !GroupRowsShown()) return;
  for (int i = 0; i < dataGrouping_->FootersCount(); ++i) {
    const TGridDataGroupFooterX* footer = dataGrouping_->Footer(i);
    if (!footer->Visible()) continue;
    const int height = rowPanel_->Active() ? rowPanel_->RowPanelHeight()
                                           : FooterRowHeight(*footer, *footerParams_, Flat() ? 1 : 3, RowLineWidth(), true);
    groupFooterHeights_.push_back(std::max(1, height));
  }
}

// ---- moving in grouping mode ------------------------------------------------------------------------------------

TGroupDataTreeNodeX* TCustomDBGridX::CurrentDataNode() const { return dataGrouping_->Cursor().CurrentDataNode(); }

void TCustomDBGridX::GotoRecordRow(int recordIndex, bool expand) {
  dataGrouping_->Cursor().GotoRecordRow(recordIndex, expand);
}

int TCustomDBGridX::GroupModeMoveBy(int distance, bool mayAppend) {
  // A handler of the move may free the grid.
  ScopedFlagX moving(movingRecordItself_, [alive = QPointer<TCustomDBGridX>(this)] { return !alive.isNull(); });
  return dataGrouping_->Cursor().GroupModeMoveBy(distance, mayAppend);
}

void TCustomDBGridX::SyncDataSetToNode() { dataGrouping_->Cursor().SyncDataSetToNode(); }

void TCustomDBGridX::SelectShownNode(TGroupDataTreeNodeX* node, bool select) {
  dataGrouping_->Cursor().SelectShownNode(node, select);
}

void TCustomDBGridX::SetCurrentNode(TGroupDataTreeNodeX* node, bool select) {
  dataGrouping_->Cursor().SetCurrentNode(node, select);
}

void TCustomDBGridX::InsertWithGroupKeys() { dataGrouping_->Cursor().InsertWithGroupKeys(); }

void TCustomDBGridX::GroupCurrentRowChanged(int oldRow, int newRow, TGroupDataTreeNodeX* node) {
  const int title = TitleOffset();
  if (oldRow >= 0) InvalidateRow(title + oldRow);
  // The row painted as current: the cursor may have lost its own row (a dropped new record took
  // its node) while the grid still shows this one highlighted.
  if (Row() != title + oldRow && Row() < RowCount()) InvalidateRow(Row());
  if (node && node->NodeType != gntRecord) HideEditor();
  const int target = newRow >= 0 && title + newRow < RowCount() ? title + newRow : title;
  // A hide handler that raises keeps the panel, as one that refuses does: the current row still
  // follows the cursor, and the error comes after.
  FirstError closing;
  if (target != Row() && target < RowCount() && Col() < ColCount()) {
    // The hide handler may free the grid; the cursor finds that out itself.
    const QPointer<TCustomDBGridX> alive(this);
    if (rowDetailPanel_->Visible() && !panelHideRaised_) closing.Run([this] { rowDetailPanel_->SetVisible(false); });
    if (!alive) {
      closing.RethrowIfAny();
      return;
    }
    const bool panelKept = rowDetailPanel_->Visible();
    // A group or footer row never extends a selection. The view's top-left handler may free the
    // grid as the row is brought into view.
    MoveCurrentCell(Col(), target, true, false, true);
    if (!alive) {
      closing.RethrowIfAny();
      return;
    }
    if (panelKept) rowDetailPanel_->UpdateRowDetailPanel();
  }
  InvalidateRow(Row());
  // A footer may show a value of the record now current.
  InvalidateFooter();
  closing.RethrowIfAny();
}

void TCustomDBGridX::GroupCurrentNodeSettled(TGroupDataTreeNodeX* node, bool nodeChanged) {
  if (node && node->NodeType == gntRecord && IsEditorAlwaysShown()) ShowEditor();
  if (IsEditorVisible()) {
    TColumnX* column = SelectedColumn();
    if (column && column->GetField() && column->GetField()->Text() != EditText()) InvalidateEditor();
  }
  if (nodeChanged) UpdateGridNavigatorButtonsX(*this);
}

bool TCustomDBGridX::CanEditGroupData() const {
  const TAxisGridDataLinkX& link = DataLinkX();
  const DataSet* ds = link.GetDataSet();
  return link.Active() && ds && ds->CanModify() && !ReadOnly() && (options_ & dgEditing);
}

// Up, Down and the page keys move through the flat list alike on group and footer rows.
bool TCustomDBGridX::GroupModeVerticalKey(int& key) {
  int distance = 0;
  switch (key) {
    case Qt::Key_Up: distance = -1; break;
    case Qt::Key_Down: distance = 1; break;
    case Qt::Key_PageUp: distance = -VisibleDataRowCount(); break;
    case Qt::Key_PageDown: distance = VisibleDataRowCount(); break;
    default: return false;
  }
  GroupModeMoveBy(distance, false);
  key = 0;
  return true;
}

void TCustomDBGridX::GroupRowKeyDown(int& key, int shift) {
  const QKeyEvent* event = CurrentKeyEvent();
  const bool keypad = event && (event->modifiers() & Qt::KeypadModifier);
  const bool ctrl = shift & ssCtrlX;
  if (GroupModeVerticalKey(key)) return;
  switch (key) {
    case Qt::Key_Tab: {
      const bool back = shift & ssShiftX;
      // The record's handlers may free the grid: the key ends there.
      const QPointer<TCustomDBGridX> alive(this);
      GroupModeMoveBy(back ? -1 : 1, false);
      key = 0;
      if (!alive) return;
      const TGroupDataTreeNodeX* now = CurrentDataNode();
      if (now && now->NodeType != gntGroup) {
        TColumnX* column = back ? DBColumns().LastEditableColumn() : DBColumns().FirstEditableColumn();
        if (column) SetSelectedIndex(column->Index());
      }
      return;
    }
    case Qt::Key_Escape:
      return;  // the grid's own Esc handling
    default: break;
  }
  bool known = false;
  const TGroupRowKeyX groupKey = GroupRowKeyOf(key, keypad, known);
  if (!known) return;
  // Arrows and Insert are the group's own only without modifiers: Ctrl+Insert still copies,
  // Ctrl+Left still goes to the first column.
  const bool pad = groupKey == grkNumStar || groupKey == grkNumPlus || groupKey == grkNumMinus;
  if (!pad && (shift & (ssCtrlX | ssShiftX | ssAltX))) return;
  const TGroupRowKeyResultX result = dataGrouping_->Cursor().GroupRowKeyDown(groupKey, ctrl);
  if (result == grrScrollLeft || result == grrScrollRight)
    ScrollByPixels((result == grrScrollLeft ? -1 : 1) * GetHorzScrollStep(), 0);
  if (result != grrNotHandled) key = 0;
}

void TCustomDBGridX::FooterRowKeyDown(int& key, int shift) {
  if (GroupModeVerticalKey(key)) return;
  const bool back = shift & ssShiftX;
  switch (key) {
    case Qt::Key_Insert: {
      // Insert with a modifier is not the footer's key.
      if (shift & (ssCtrlX | ssShiftX | ssAltX)) return;
      // The first footer of a group of the deepest level inserts at that group's end.
      TGroupDataTreeNodeX* footer = CurrentDataNode();
      TGroupDataTreeNodeX* group = footer ? footer->GroupParent() : nullptr;
      const bool firstFooter = group && group->NodeType == gntGroup && group->FooterCount() > 0 &&
                               group->GetFooterItem(0) == footer;
      if (firstFooter && group->Level() == dataGrouping_->ActiveGroupLevelsCount() && CanEditGroupData())
        dataGrouping_->Cursor().InsertRecordInGroup(group);
      key = 0;
      return;
    }
    case Qt::Key_Tab: {
      TColumnX* current = SelectedColumn();
      TColumnX* next = current ? DBColumns().NextEditableColumn(current, !back) : nullptr;
      if (next == current) next = nullptr;
      if (!next) {
        // The record's handlers may free the grid: the key ends there.
        const QPointer<TCustomDBGridX> alive(this);
        GroupModeMoveBy(back ? -1 : 1, false);
        key = 0;
        if (!alive) return;
        next = back ? DBColumns().LastEditableColumn() : DBColumns().FirstEditableColumn();
      }
      if (next) SetSelectedIndex(next->Index());
      key = 0;
      return;
    }
    default:
      // Left, Right, Home and End move between columns as on any row.
      return;
  }
}

void TCustomDBGridX::GroupRowMouseDown(TMouseButtonX button, int shift, TGroupDataTreeNodeX* node, int x, int y) {
  (void)button;
  if (!node) return;
  const TGridCoord cell = MouseCoord(x, y);
  // The sign sits after one band per enclosing level, at the row's leading edge (the data
  // area's left, its right right to left), where the row paints it.
  const QRect span = GroupRowSpan(cell.Y);
  const int left = (node->Level() - 1) * kGroupLevelIndent;
  const int px = UseRightToLeftAlignment() ? RightOf(span) - 1 - x : x - span.left();
  const int flat = cell.Y - TitleOffset();
  if (px >= left && px < left + kGroupLevelIndent) {
    // A collapse that hides the current row leaves its pending record first, as a press on
    // another row does: a refused post keeps the group open and the grid on that record.
    if (CollapseHidesCurrentRow(node, shift & ssCtrlX) && !(node = PendingRecordLeft(node, flat))) return;
    const bool panelWasOpen = rowDetailPanel_->Visible();
    TGroupDataTreeNodeX* before = CurrentDataNode();
    // The hide handler may free the grid, and so may the view's handler as the rows fold.
    const QPointer<TCustomDBGridX> alive(this);
    if (panelWasOpen) {
      rowDetailPanel_->SetVisible(false);
      if (!alive) return;
    }
    dataGrouping_->Cursor().ExpandSignClicked(node, shift & ssCtrlX);
    if (!alive) return;
    if (panelWasOpen && CurrentDataNode() == before) rowDetailPanel_->SetVisible(true);
    return;
  }
  const TGridGroupDataTreeX& tree = dataGrouping_->GroupDataTree();
  if (flat >= 0 && flat < tree.FlatVisibleCount()) {
    // A handler of the move may free the grid.
    ScopedFlagX moving(movingRecordItself_, [alive = QPointer<TCustomDBGridX>(this)] { return !alive.isNull(); });
    if (TGroupDataTreeNodeX* row = PendingRecordLeft(tree.GetFlatVisibleItem(flat), flat)) SetCurrentNode(row, true);
  }
}

bool TCustomDBGridX::CollapseHidesCurrentRow(const TGroupDataTreeNodeX* group, bool wholeLevel) {
  if (!group->Expanded()) return false;
  for (const TGroupDataTreeNodeX* up = CurrentDataNode(); up; up = up->GroupParent()) {
    if (up != CurrentDataNode() && (wholeLevel ? up->Level() == group->Level() : up == group)) return true;
  }
  return false;
}

TGroupDataTreeNodeX* TCustomDBGridX::PendingRecordLeft(TGroupDataTreeNodeX* node, int dataRow) {
  if (node == CurrentDataNode()) return node;
  DataSet* ds = DataLinkX().GetDataSet();
  if (!ds || (ds->State() != dsEdit && ds->State() != dsInsert)) return node;
  // Posting or dropping the pending record moves rows and may free the clicked node: the row is
  // found again by the record it stands for. Left to the move, the drop lost the current row.
  const ClickedRowX clicked = RememberClickedRow(node);
  if (ds->Modified()) ds->Post();
  else ds->Cancel();
  return FindClickedRow(clicked, dataRow);
}

// A press on a grouped row: group rows take it whole, other rows move the cursor first and
// then go on to the ordinary handling (the column, the editor, the selection).
bool TCustomDBGridX::GroupedRowMouseDown(TMouseButtonX button, int shift, int dataRow, int x, int y) {
  const TGridGroupDataTreeX& tree = dataGrouping_->GroupDataTree();
  if (dataRow < 0 || dataRow >= tree.FlatVisibleCount()) return true;
  TGroupDataTreeNodeX* node = tree.GetFlatVisibleItem(dataRow);
  GridDataLink().WriteBack();
  if (node->NodeType == gntGroup) {
    GroupRowMouseDown(button, shift, node, x, y);
    return true;
  }
  if (node != CurrentDataNode()) {
    // A handler of the move may free the grid.
    ScopedFlagX moving(movingRecordItself_, [alive = QPointer<TCustomDBGridX>(this)] { return !alive.isNull(); });
    if ((node = PendingRecordLeft(node, dataRow))) SetCurrentNode(node, true);
  }
  return false;
}

TCustomDBGridX::ClickedRowX TCustomDBGridX::RememberClickedRow(const TGroupDataTreeNodeX* node) const {
  ClickedRowX clicked;
  IMemTableX* table = dataGrouping_->MemTable();
  const TGroupDataTreeNodeX* group = node->NodeType == gntFooter  ? node->GroupParent()
                                     : node->NodeType == gntGroup ? node
                                                                  : nullptr;
  // A group or footer row is found through a record of its group, not the current one where
  // another is there: posting the current record may file it in another group.
  const TGroupDataTreeNodeX* record = node;
  if (group) {
    for (int i = 0; i < group->FooterCount(); ++i)
      if (group->GetFooterItem(i) == node) clicked.footer = i;
    record = FirstRecordLeftInGroup(group, CurrentDataNode());
    if (!record) record = FirstRecordLeftInGroup(group, nullptr);
    clicked.groupLevel = group->Level();
  }
  if (table && record && record->NodeType == gntRecord && record->RecIndex >= 0 &&
      record->RecIndex < table->VisibleRecordCount())
    clicked.record = table->RecordBookmark(record->RecIndex);
  return clicked;
}

TGroupDataTreeNodeX* TCustomDBGridX::FindClickedRow(const ClickedRowX& clicked, int dataRow) const {
  const TGridGroupDataTreeX& tree = dataGrouping_->GroupDataTree();
  IMemTableX* table = dataGrouping_->MemTable();
  const int index = table && !clicked.record.IsNull() ? table->IndexOfBookmark(clicked.record) : -1;
  TGroupDataTreeNodeX* node = index >= 0 ? tree.FindRecordNode(index) : nullptr;
  if (node && clicked.groupLevel > 0) {
    TGroupDataTreeNodeX* group = node->GroupParent();
    while (group && group->Level() > clicked.groupLevel) group = group->GroupParent();
    if (!group || group->NodeType != gntGroup || group->Level() != clicked.groupLevel) node = nullptr;
    else if (clicked.footer < 0) node = group;
    else node = clicked.footer < group->FooterCount() ? group->GetFooterItem(clicked.footer) : nullptr;
  }
  if (node) return node;
  // The record went with the change: the row at the clicked place.
  return dataRow < tree.FlatVisibleCount() ? tree.GetFlatVisibleItem(dataRow) : nullptr;
}

void TCustomDBGridX::CancelDataSetEdit() {
  DataSet* ds = DataLinkX().GetDataSet();
  if (!ds) return;
  if (dataGrouping_->IsGroupingWorks() && GroupRowsShown())
    dataGrouping_->Cursor().CancelDataSetEdit();
  else
    ds->Cancel();
}

}  // namespace velmora::grid
