// The data grid's keyboard: the library-wide shortcuts first, then the navigation and editing
// keys over records (not the base grid's fixed cells), with Shift extending the selection.
#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/grid_data_link.h"
#include "grid/data/grid/grid_startup.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/grouping/grouping_cursor.h"

#include "data/mem_table_interface.h"

#include "grid/base/tools/graphics.h"

#include "data/field.h"
#include "data/first_error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyCombination>
#include <QKeyEvent>
#include <QLocale>
#include <QPointer>

namespace velmora::grid {

namespace {

bool IsShortCut(int key, int shift, quint16 shortCut) { return MatchesShortCutX(key, shift, shortCut); }

bool OnlyCtrl(int shift) { return (shift & (ssCtrlX | ssShiftX | ssAltX)) == ssCtrlX; }

// The keys of the key map that take the current cell elsewhere: another cell, another record or
// a new one.
bool LeavesTheCell(int key, int shift, TDBGridXOptions options) {
  const bool ctrl = shift & ssCtrlX;
  switch (key) {
    case Qt::Key_Tab:
      return !(shift & ssAltX) && !ctrl;
    case Qt::Key_Return:
      return (options & dghEnterAsTab) && !(shift & ssAltX) && !ctrl;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
      return true;
    case Qt::Key_Insert:
      return !(shift & (ssCtrlX | ssShiftX));
    default:
      return false;
  }
}

}  // namespace

// The columns' own current mark follows column moves only, so a grid nobody moved in yet has
// none there: the selected index answers.
TColumnX* TCustomDBGridX::SelectedColumn() {
  const int index = GetSelectedIndex();
  return index >= 0 && index < DBColumns().Count() ? GetColumn(index) : nullptr;
}

bool TCustomDBGridX::CanGridAcceptKey(int key, int shift) { return TCustomDBAxisGridX::CanGridAcceptKey(key, shift); }

void TCustomDBGridX::KeyDown(int& key, int shift) {
  keepSelection_ = (shift & ssCtrlX) || !(optionsX_ & dghClearSelection);
  // The handler, or a window a key's action closes (a confirmation open meanwhile), may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  if (OnKeyDown) OnKeyDown(this, key, shift);
  if (!alive) key = 0;
  if (key == 0) return;
  if (key == Qt::Key_Up && EnterFilterRowByKey(shift)) {
    key = 0;
    return;
  }
  if (UseRightToLeftAlignment()) {
    if (key == Qt::Key_Left) key = Qt::Key_Right;
    else if (key == Qt::Key_Right) key = Qt::Key_Left;
  }
  if (!DataLinkX().Active() || !CanGridAcceptKey(key, shift)) return;
  if (GroupOrFooterRowKeyDown(key, shift)) return;

  const DBGridGlobalsX& globals = DBGridGlobals();
  TColumnX* current = SelectedColumn();
  if (IsShortCut(key, shift, globals.TitleFilterDropDownShortCut) && stFilter_ && stFilter_->Visible() &&
      stFilter_->Location() == stflInTitleFilterX && current && current->STFilter().Visible()) {
    stFilter_->DropDownTitleFilterList(current);
  } else if (IsShortCut(key, shift, globals.CopyPriorValueShortCut)) {
    CopyPriorValue();
  } else if ((optionsX_ & dghIncSearch) && IsShortCut(key, shift, globals.IncSearchShortCut)) {
    if (IncrementalSearchActive() && (optionsX_ & dghDialogFind) &&
        globals.FindDialogShortCut == globals.IncSearchShortCut) {
      StopIncrementalSearch();
      ShowFindDialog(QString());
    } else {
      IncrementalSearch(QString(), -1, ldAll);
    }
  } else if ((optionsX_ & dghDialogFind) && IsShortCut(key, shift, globals.FindDialogShortCut)) {
    ShowFindDialog(QString());
  } else if (IncrementalSearchActive()) {
    const bool plain = (shift & (ssCtrlX | ssShiftX | ssAltX)) == 0;
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Escape || key == Qt::Key_F2)) {
      StopIncrementalSearch();
    } else if (plain && key == Qt::Key_Backspace) {
      // A surrogate pair is one character to the user.
      int drop = 1;
      if (incSearchText_.size() >= 2 && incSearchText_.back().isLowSurrogate()) drop = 2;
      incSearchText_.chop(std::min<int>(drop, int(incSearchText_.size())));
      InvalidateRow(Row());
      if (incSearchPauseMs_ >= 0) incSearchTimer_.start(incSearchPauseMs_, this);
    } else if (IsShortCut(key, shift, globals.IncSearchNextShortCut)) {
      IncrementalSearch(QString(), incSearchPauseMs_, ldDown);
    } else if (IsShortCut(key, shift, globals.IncSearchPriorShortCut)) {
      IncrementalSearch(QString(), incSearchPauseMs_, ldUp);
    }
  }
  if (!alive) {
    key = 0;
    return;
  }
  if (rowDetailPanel_->KeyDown(key, shift)) {
    key = 0;
    return;
  }
  KeyMap(key, shift);
  if (!alive) key = 0;
  if (key != 0) ClearSteppedCellByKey(key, shift);
}

// A group row and a group footer row stand on a record they do not show: they take their own keys
// and nothing else, so no shortcut, typed character or editing key reaches that record. Of the
// grid's keys a group row keeps Esc, a footer row the moves between columns.
bool TCustomDBGridX::GroupOrFooterRowKeyDown(int& key, int shift) {
  if (!GroupRowsShown()) return false;
  const TGroupDataTreeNodeX* node = CurrentDataNode();
  if (!node || (node->NodeType != gntGroup && node->NodeType != gntFooter)) return false;
  // The move may post a record whose new key empties this row's group: the node goes with it.
  const bool groupRow = node->NodeType == gntGroup;
  if (groupRow) GroupRowKeyDown(key, shift);
  else FooterRowKeyDown(key, shift);
  const bool plain = !(shift & (ssCtrlX | ssShiftX | ssAltX));
  const bool gridKey = groupRow
                           ? key == Qt::Key_Escape
                           : plain && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home ||
                                       key == Qt::Key_End);
  if (gridKey) KeyMap(key, shift);
  // Esc goes on to the window as on any row.
  if (key != Qt::Key_Escape) key = 0;
  return true;
}

bool TCustomDBGridX::SelectCell(int col, int row) {
  if (!TCustomDBAxisGridX::SelectCell(col, row)) return false;
  if (!stFilter_ || !IsFilterRowVisible() || row != TitleOffset() - 1) return true;
  TColumnX* column = ColumnAtGridCol(col);
  return !column || column->STFilter().Visible();
}

bool TCustomDBGridX::EnterFilterRowByKey(int shift) {
  if (!(shift & ssCtrlX) && !IsBof()) return false;
  if (!stFilter_ || !IsFilterRowVisible() || stFilter_->Location() != stflUnderTitleFilterX || !DataLinkX().Active())
    return false;
  int index = GetSelectedIndex();
  if (options_ & dgRowSelect) {
    // No current column in a row: the first visible column that takes a filter.
    index = -1;
    for (int i = 0; i < visibleList_.Count() && index < 0; ++i) {
      const int candidate = visibleList_.GetColumn(i)->Index();
      if (stFilter_->CanFilterColumn(candidate)) index = candidate;
    }
  }
  if (!stFilter_->CanFilterColumn(index)) return false;
  stFilter_->ShowFilterEdit(index);
  return true;
}

void TCustomDBGridX::KeyMap(int& key, int shift) {
  const bool ctrl = shift & ssCtrlX, shifted = shift & ssShiftX;
  const bool multi = options_ & dgMultiSelect;
  DataSet* ds = DataLinkX().GetDataSet();
  // A key's step may run handlers (the selection's, the record's, the column's) that free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  // Checked before the move: hidden first, the editor would take the focus back as it goes.
  if (LeavesTheCell(key, shift, optionsX_) && !(options_ & dgRowSelect)) CheckEditorBeforeLeavingCell();
  switch (key) {
    case Qt::Key_Tab:
      if (!(shift & ssAltX) && !ctrl) TabStep(shifted);
      break;
    case Qt::Key_Return:
      // Enter moves as Tab does, so not with Alt held either.
      if ((optionsX_ & dghEnterAsTab) && !(shift & ssAltX) && !ctrl) TabStep(shifted);
      break;
    case Qt::Key_Escape: {
      const TGridStateX state = GridState();
      // The dropped record's handlers may free the grid.
      const auto editing = [this] {
        const DataSet* set = DataLinkX().GetDataSet();
        return set && (set->State() == dsEdit || set->State() == dsInsert);
      };
      const bool wasEditing = editing();
      FirstError dropped;
      dropped.Run([this] { DataLinkX().Reset(); });
      if (!alive) {
        dropped.RethrowIfAny();
        return;
      }
      // A refused cancel leaves the grid as it was; a handler raising once the record's edit was
      // dropped leaves the rest of Esc to hold, its error coming after.
      if (dropped.Raised() && !(wasEditing && !editing())) dropped.RethrowIfAny();
      ClearSelection();
      if (!alive) {
        dropped.RethrowIfAny();
        return;
      }
      if (!(options_ & dgAlwaysShowEditor)) HideEditor();
      if (state == TGridStateX::ColSizing || state == TGridStateX::RowSizing || state == TGridStateX::ColMoving ||
          state == TGridStateX::RowMoving || gesture_.LiveSizing || gesture_.State == MouseStateX::RecordMoving ||
          gesture_.State == MouseStateX::GroupingPanelDrag)
        CancelMode();
      dropped.RethrowIfAny();
      break;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      const int dir = key == Qt::Key_PageUp ? -1 : 1;
      if (ctrl) {
        // To the first or last record of the visible window.
        const int target = DistanceToWindowEdge(dir);
        if (shifted && multi) ExtendSelectionByMove(true, target, !CanSelectType(gstRectangle), false);
        else {
          ClearSelectionByOption();
          if (alive) MoveBy(target);
        }
      } else {
        PageMove(shift, dir);
      }
      break;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
      HomeEnd(key, shift);
      break;
    case Qt::Key_Up:
      if (!ctrl && RowPanelArrowKey(key, shift)) break;
      if (ctrl) {
        const int target = DistanceToWindowEdge(-1);
        if (shifted && multi) ExtendSelectionByMove(true, target, !CanSelectType(gstRectangle), false);
        else {
          ClearSelectionByOption();
          if (alive) MoveBy(target);
        }
      } else {
        MoveUp(shift);
      }
      break;
    case Qt::Key_Down:
      if (!ctrl && RowPanelArrowKey(key, shift)) break;
      if (ctrl) {
        const int target = DistanceToWindowEdge(1);
        if (shifted && multi) ExtendSelectionByMove(true, target, !CanSelectType(gstRectangle), false);
        else {
          ClearSelectionByOption();
          if (alive) MoveBy(target);
        }
      } else {
        MoveDown(shift);
      }
      break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const int dir = key == Qt::Key_Left ? -1 : 1;
      if (options_ & dgRowSelect) {
        ScrollByPixels(dir * GetHorzScrollStep(), 0);
        break;
      }
      if (ctrl) {
        MoveCol(dir < 0 ? 0 : DBColumns().Count() - 1, dir < 0 ? 1 : -1, false);
        break;
      }
      if (RowPanelArrowKey(key, shift)) break;
      const int from = GetSelectedIndex();
      const Bookmark row = ds ? ds->GetBookmark() : Bookmark();
      // The selection's handler, the column's, or the view's as it scrolls to the column, may
      // free the grid.
      if (shifted && multi && CanSelectType(gstRectangle)) {
        if (selection_->SelectionType() != gstRectangle) selection_->Rect().Select(from, row, false);
        if (!alive) break;
        MoveCol(from + dir, dir, false);
        if (alive) selection_->Rect().Select(GetSelectedIndex(), row, true);
      } else {
        ClearSelectionByOption();
        if (alive) MoveCol(from + dir, dir, false);
      }
      break;
    }
    case Qt::Key_Insert:
      if (ctrl) {
        RunEditAction(TGridEditActionRoleX::Copy);
      } else if (shifted) {
        if (IncrementalSearchActive()) IncrementalSearch(QGuiApplication::clipboard()->text(), incSearchPauseMs_, ldAll);
        else RunEditAction(TGridEditActionRoleX::Paste);
      } else if (ds && ds->CanModify() && !ReadOnly() && (options_ & dgEditing)) {
        ClearSelectionByOption();
        if (!alive) break;
        if ((AllowedOperations() & alopInsertX) && GroupRowsShown()) InsertWithGroupKeys();
        else if (AllowedOperations() & alopInsertX) ds->Insert();
        else if (AllowedOperations() & alopAppendX) ds->Append();
      }
      break;
    case Qt::Key_Delete:
      if (ctrl) DeleteRecordsByKey();
      else if (shifted) RunEditAction(TGridEditActionRoleX::Cut);
      break;
    case Qt::Key_F2:
      if (!ctrl) SetEditorMode(true);
      break;
    case Qt::Key_C:
      if (ctrl) RunEditAction(TGridEditActionRoleX::Copy);
      break;
    case Qt::Key_V:
      if (ctrl && IncrementalSearchActive()) IncrementalSearch(QGuiApplication::clipboard()->text(), incSearchPauseMs_, ldAll);
      else if (ctrl) RunEditAction(TGridEditActionRoleX::Paste);
      break;
    case Qt::Key_X:
      if (ctrl) RunEditAction(TGridEditActionRoleX::Cut);
      break;
    case Qt::Key_A:
      if (!OnlyCtrl(shift)) break;
      // An empty list has nothing to select: records added later would show selected.
      if (CanSelectType(gstAll) && CanSelectAll() && (editActions_ & geaSelectAllX)) SelectAllByUser(true);
      else if (DataLinkX().Active() && CanSelectType(gstRecordBookmarks)) SelectAllByUser(false);
      break;
    default:
      return;
  }
}

bool TCustomDBGridX::RowPanelArrowKey(int key, int shift) {
  if (!rowPanel_->Active() || (options_ & dgRowSelect)) return false;
  const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
  if (vertical && rowPanel_->NavKeysNavigationType != rpntCellToCellX) return false;
  TColumnX* current = SelectedColumn();
  if (!current) return false;
  TDBGridColumnsX& columns = DBColumns();
  const bool onward = key == Qt::Key_Right || key == Qt::Key_Down;
  TColumnX* next = vertical ? columns.ColumnBelow(current, onward) : columns.InRowNeighbour(current, onward, false, true);
  if (next != current || !vertical) {
    // The selection's handler may free the grid.
    const QPointer<TCustomDBGridX> alive(this);
    ClearSelectionByOption();
    if (alive && next != current) MoveCol(next->Index(), 0, false);
    return true;
  }
  // Past the panel's top or bottom line: the neighbouring record, entered at the far end of
  // the current cell's column of cells.
  DataSet* ds = DataLinkX().GetDataSet();
  if (!ds) return true;
  const int recNo = ds->RecNo();
  const DataSetState state = ds->State();
  // The record's handlers may free the grid: the key ends there.
  const QPointer<TCustomDBGridX> alive(this);
  if (onward) MoveDown(shift);
  else MoveUp(shift);
  if (!alive) return true;
  if (ds->RecNo() == recNo && ds->State() == state) return true;
  TColumnX* entry = onward ? columns.TopColumn(current) : columns.BottomColumn(current);
  if (entry != current) MoveCol(entry->Index(), 0, false);
  return true;
}

void TCustomDBGridX::TabStep(bool back) {
  // The selection's handler may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  ClearSelectionByOption();
  if (!alive) return;
  TColumnX* current = SelectedColumn();
  TColumnX* next = current ? DBColumns().NextEditableColumn(current, !back) : nullptr;
  if (next == current) next = nullptr;
  if (!next) {
    // Past the last tab stop the walk wraps into the next or previous record, whose handlers may
    // free the grid: the key ends there.
    const QPointer<TCustomDBGridX> alive(this);
    if (back) MoveUp(0);
    else MoveDown(0);
    if (!alive) return;
    // A group row reached backwards keeps the column, as any move onto it does.
    const TGroupDataTreeNodeX* now = GroupRowsShown() ? CurrentDataNode() : nullptr;
    if (back && now && now->NodeType == gntGroup) return;
    next = back ? DBColumns().LastEditableColumn() : DBColumns().FirstEditableColumn();
  }
  if (next) SetSelectedIndex(next->Index());
}

int TCustomDBGridX::VisibleDataRowCount() const {
  const TGridDrawInfoX info = CalcDrawInfo();
  // Counted from the top row shown: the in-memory mode scrolls its rows, partly too.
  const int first = std::max(TitleOffset(), info.Vert.FirstShownCell) + (info.Vert.FirstCellOffset > 0 ? 1 : 0);
  return std::max(1, info.Vert.LastFullCell - first + 1);
}

int TCustomDBGridX::DistanceToWindowEdge(int dir) const {
  const TAxisGridDataLinkX& link = DataLinkX();
  if (!MemTableMode()) return dir < 0 ? -link.ActiveRecord() : link.RecordCount() - 1 - link.ActiveRecord();
  // The in-memory mode scrolls its own rows: the window is the rows the client shows whole.
  const TGridDrawInfoX info = CalcDrawInfo();
  const int first = std::max(TitleOffset(), info.Vert.FirstShownCell) + (info.Vert.FirstCellOffset > 0 ? 1 : 0);
  const int last = std::max(first, std::min(info.Vert.LastFullCell, TitleOffset() + GetRecordRowCount() - 1));
  return (dir < 0 ? first : last) - TitleOffset() - CurrentRecordRow();
}

int TCustomDBGridX::DistanceToEdgeRecordRow(int dir) {
  const TGridGroupDataTreeX& tree = dataGrouping_->GroupDataTree();
  const int count = tree.FlatVisibleCount();
  int edge = dir < 0 ? 0 : count - 1;
  for (int r = edge; r >= 0 && r < count; r -= dir) {
    if (tree.GetFlatVisibleItem(r)->NodeType == gntRecord) {
      edge = r;
      break;
    }
  }
  return edge - dataGrouping_->Cursor().MoveStartRow();
}

void TCustomDBGridX::MoveToEdgeRecordRow(int dir) {
  // An open detail panel closes first, as for any move; one that stays open keeps the record.
  if (rowDetailPanel_->Visible() && !rowDetailPanel_->SetVisible(false)) return;
  // The record edited is posted or, untouched and new, dropped before the edge row is looked
  // for: a new record's row may be that row, and the rows after it move up when it goes.
  dataGrouping_->Cursor().LeaveEditForMove();
  if (GroupRowsShown()) MoveBy(DistanceToEdgeRecordRow(dir));
}

void TCustomDBGridX::PageMove(int shift, int dir) {
  const int page = std::max(1, VisibleDataRowCount());
  if ((shift & ssShiftX) && (options_ & dgMultiSelect)) {
    ExtendSelectionByMove(true, dir * page, !CanSelectType(gstRectangle), false);
    return;
  }
  // The selection's handler may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  ClearSelectionByOption();
  if (alive) MoveBy(dir * page);
}

void TCustomDBGridX::HomeEnd(int& key, int shift) {
  const bool end = key == Qt::Key_End, ctrl = shift & ssCtrlX, shifted = shift & ssShiftX;
  const bool multi = options_ & dgMultiSelect;
  // The selection's handler, the column's, or the view's as it scrolls to the column, may free
  // the grid.
  const QPointer<TCustomDBGridX> alive(this);
  if (!ctrl && DBColumns().Count() > 1 && !(options_ & dgRowSelect)) {
    const int target = end ? DBColumns().Count() - 1 : 0;
    if (shifted && multi && CanSelectType(gstRectangle)) {
      DataSet* ds = DataLinkX().GetDataSet();
      const Bookmark row = ds->GetBookmark();
      if (selection_->SelectionType() != gstRectangle) selection_->Rect().Select(GetSelectedIndex(), row, false);
      if (!alive) return;
      MoveCol(target, end ? -1 : 1, false);
      if (alive) selection_->Rect().Select(GetSelectedIndex(), row, true);
    } else {
      ClearSelectionByOption();
      if (alive) MoveCol(target, end ? -1 : 1, false);
    }
    return;
  }
  if (shifted && multi) {
    ExtendSelectionByMove(true, end ? 1 : -1, !CanSelectType(gstRectangle), true);
    return;
  }
  ClearSelectionByOption();
  if (!alive) return;
  // Grouped rows stand in another order than the records: the first or last record row shown.
  if (GroupRowsShown()) {
    MoveToEdgeRecordRow(end ? 1 : -1);
    return;
  }
  DataSet* ds = DataLinkX().GetDataSet();
  if (end) ds->Last();
  else ds->First();
}

void TCustomDBGridX::MoveDown(int shift) {
  DataSet* ds = DataLinkX().GetDataSet();
  if (!ds) return;
  // The record's scroll may free the grid (a handler closed its window).
  const QPointer<TCustomDBGridX> alive(this);
  // An appended record nobody touched: at the end nothing happens, elsewhere it goes.
  if (ds->State() == dsInsert && !ds->Modified() && !GridDataLink().IsModified()) {
    if (ds->Eof()) return;
    ds->Cancel();
  } else if ((shift & ssShiftX) && (options_ & dgMultiSelect)) {
    ExtendSelectionByMove(true, 1, !CanSelectType(gstRectangle), false);
  } else if (GroupRowsShown()) {
    // From the last record row the new record goes into that record's group.
    if (options_ & dgMultiSelect) ClearSelectionByOption();
    if (!alive || (rowDetailPanel_->Visible() && !rowDetailPanel_->SetVisible(false))) return;
    const bool mayAppend =
        ds->CanModify() && !ReadOnly() && (options_ & dgEditing) && (AllowedOperations() & alopAppendX);
    GroupModeMoveBy(1, mayAppend);
    return;
  } else {
    if (options_ & dgMultiSelect) ClearSelectionByOption();
    if (alive) MoveBy(1);
  }
  if (!alive) return;
  if (DataLinkX().Eof() && ds->CanModify() && !ReadOnly() && (options_ & dgEditing) &&
      (AllowedOperations() & alopAppendX))
    ds->Append();
}

void TCustomDBGridX::MoveUp(int shift) {
  DataSet* ds = DataLinkX().GetDataSet();
  if (!ds) return;
  if (ds->State() == dsInsert && !ds->Modified() && !GridDataLink().IsModified() && ds->Eof()) {
    ds->Cancel();
    return;
  }
  if ((shift & ssShiftX) && (options_ & dgMultiSelect)) {
    ExtendSelectionByMove(true, -1, !CanSelectType(gstRectangle), false);
    return;
  }
  // The selection's handler may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  if (options_ & dgMultiSelect) ClearSelectionByOption();
  if (alive) MoveBy(-1);
}

void TCustomDBGridX::DeleteRecordsByKey() {
  DataSet* ds = DataLinkX().GetDataSet();
  if (!ds) return;
  if ((editActions_ & geaDeleteX) && selection_->SelectionType() != gstNon) {
    RunEditAction(TGridEditActionRoleX::Delete);
    return;
  }
  if (ReadOnly() || ds->IsEmpty() || !ds->CanModify() || !(AllowedOperations() & alopDeleteX)) return;
  const QPointer<TCustomDBGridX> alive(this);
  if (!ConfirmDelete() || !alive) return;
  if (selectedRows_->Count() == 0) {
    ds->Delete();
  } else {
    selectedRows_->DeleteRecords();
    // A handler of a delete may free the grid (its window closed).
    if (alive) selection_->UpdateState();
  }
}

void TCustomDBGridX::CopyPriorValue() {
  DataSet* ds = DataLinkX().GetDataSet();
  TColumnX* column = SelectedColumn();
  if (!ds || !DataLinkX().Active() || !column || !column->GetField()) return;
  // A new record has no number of its own: the record above is the one before it in the
  // dataset's order, whether its row is shown, scrolled out or under group rows.
  const bool newRecord = ds->State() == dsInsert;
  if (newRecord ? ds->AtFirstRecord() : (DataLinkX().Bof() || ds->RecNo() <= 1)) return;
  if (!CanEditModify()) return;
  Field* field = column->GetField();
  Variant value;
  if (newRecord) {
    // Moving would post or cancel the new record: read the record above where it stands.
    // The link's rows count from its window, which need not hold the record above.
    ScopedActiveRecord read(DataLinkX(), DataLinkX().ActiveRecord() - 1);
    value = field->Value();
  } else {
    // Read the record above and come back.
    ScopedDisableControls quiet(*ds);
    if (ds->MoveBy(-1) == 0) return;
    value = field->Value();
    ds->MoveBy(1);
  }
  // The selection's handler may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  ClearSelection();
  if (!alive) return;
  if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
  field->SetValue(value);
  ShowEditor();
}

void TCustomDBGridX::KeyUp(int& key, int shift) {
  // Released Ctrl ends a gathering of Ctrl-clicked titles: the sorting runs once.
  if (key == Qt::Key_Control || !(shift & ssCtrlX)) EndMultiSort();
  TCustomDBAxisGridX::KeyUp(key, shift);
}

void TCustomDBGridX::KeyPress(QChar& key) {
  if ((optionsX_ & dghEnterAsTab) && key == QChar(13)) key = QChar(9);
  if (key == QChar(13) && !(options_ & dgAlwaysShowEditor)) {
    // The write's handlers may free the grid: the key is used up then.
    const QPointer<TCustomDBGridX> alive(this);
    GridDataLink().WriteBack();
    if (!alive) {
      key = QChar();
      return;
    }
  }
  TCustomDBAxisGridX::KeyPress(key);
}

void TCustomDBGridX::WMChar(QChar& key) {
  TColumnX* column = SelectedColumn();
  if (!(options_ & dgRowSelect) && key == QChar(' ') && IsSteppedColumn(column)) {
    // The key-press event sees the space first; what it leaves steps the cell. Its handler may
    // free the grid.
    const QPointer<TCustomDBGridX> alive(this);
    if (OnKeyPress) OnKeyPress(this, key);
    if (!alive) return;
    const QKeyEvent* event = CurrentKeyEvent();
    if (!key.isNull()) StepCurrentCell(event && (event->modifiers() & Qt::ShiftModifier));
    return;
  }
  const ushort ch = key.unicode();
  if (TakesTypedCharacter(key)) {
    // Backspace was handled as a key; a typed character extends the running search with its
    // pause, or starts one with the default pause.
    if (ch != 8) {
      // A character beyond the first plane is searched whole, both halves of its pair.
      QString typed(key);
      const QKeyEvent* event = CurrentKeyEvent();
      if (key.isHighSurrogate() && event && event->text().size() == 2 && event->text().at(0) == key)
        typed = event->text();
      IncrementalSearch(typed, IncrementalSearchActive() ? incSearchPauseMs_ : DBGridGlobals().IncSearchTimeoutMs,
                        ldAll);
    }
    return;
  }
  if (TakesCharacterAsKey(key)) return;
  TCustomDBAxisGridX::WMChar(key);
}

// A typed character goes to the incremental search: the running one, or one started on a column
// that cannot be edited, or in preference to the editor.
bool TCustomDBGridX::TakesTypedCharacter(QChar key) {
  const ushort ch = key.unicode();
  const bool printable = ch >= 32 || ch == 8;
  DataSet* ds = DataLinkX().GetDataSet();
  const bool browsing = ds && ds->State() != dsEdit && ds->State() != dsInsert;
  return DataLinkX().Active() && browsing && printable &&
         (IncrementalSearchActive() || ((optionsX_ & dghIncSearch) && !CanEditColumn(GetSelectedIndex())) ||
          ((optionsX_ & dghPreferIncSearch) && !(options_ & dgAlwaysShowEditor) && !EditorMode()));
}

bool TCustomDBGridX::TakesCharacterAsKey(QChar ch) {
  // A tree or an active detail panel takes *, + and - as its own keys: they never start the editor.
  return (ch == u'*' || ch == u'+' || ch == u'-') && (TreeShown() || rowDetailPanel_->Active());
}

namespace {

// The wait cursor of searches: the outermost one sets it, its end takes it away again.
class ScopedWaitCursorX {
 public:
  ScopedWaitCursorX() {
    if (depth_++ == 0) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~ScopedWaitCursorX() {
    if (--depth_ == 0) QGuiApplication::restoreOverrideCursor();
  }
  ScopedWaitCursorX(const ScopedWaitCursorX&) = delete;
  ScopedWaitCursorX& operator=(const ScopedWaitCursorX&) = delete;

 private:
  static inline int depth_ = 0;
};

}  // namespace

bool TCustomDBGridX::LocateText(const QString& fieldName, const QString& text, unsigned options,
                                TLocateTextDirectionX direction, TLocateTextMatchingX matching,
                                TLocateTextTreeFindRangeX treeRange, int timeOutMs) {
  ScopedWaitCursorX wait;
  // A hook of the search (the center's, or one the moves run) may free the grid: a miss then.
  const QPointer<TCustomDBGridX> alive(this);
  const bool found =
      GridCenter(this).LocateText(this, fieldName, text, options, direction, matching, treeRange, timeOutMs);
  if (!alive) return false;
  if (found && dataGrouping_->IsGroupingWorks()) {
    if (IMemTableX* table = MemTableMode()) dataGrouping_->Cursor().GotoRecordRow(table->CurrentIndex(), true);
  }
  return found;
}

namespace {

// The beginning of the found cell that reads as the typed text, in the cell's letters; the typed
// text itself where none does, as "stras" in "Straße" whose "ß" is "SS" in capitals.
QString KeptSearchText(const QString& cell, const QString& typed, bool ignoreCase) {
  if (!ignoreCase) return cell.left(typed.size());
  const QLocale locale;
  const QString wanted = locale.toUpper(typed);
  if (locale.toUpper(cell.left(typed.size())) == wanted) return cell.left(typed.size());
  for (qsizetype length = 1; length <= cell.size(); ++length) {
    if (locale.toUpper(cell.left(length)) == wanted) return cell.left(length);
  }
  return typed;
}

}  // namespace

void TCustomDBGridX::IncrementalSearch(const QString& text, int pauseMs, TLocateTextDirectionX direction) {
  if (!DataLinkX().Active()) return;
  const QString candidate = incSearchText_ + text;
  bool found = false;
  if (!candidate.isEmpty()) {
    TColumnX* column = nullptr;
    if (options_ & dgRowSelect) {
      if (VisibleColumnsList().Count() > 0) column = VisibleColumnsList().GetColumn(0);
    } else if (GetSelectedIndex() >= 0 && GetSelectedIndex() < DBColumns().Count()) {
      column = GetColumn(GetSelectedIndex());
    }
    unsigned options = lfEscapeStops | lfDisplayText;
    if (column && column->CaseInsensitiveTextSearch) options |= lfIgnoreCase;
    const Field* field = column ? column->GetField() : nullptr;
    if (field && field->IsNumeric() && GridCenter(this).NumbersAsDataText) options &= ~unsigned(lfDisplayText);
    // A hook run by the search may free this grid: nothing of it is touched after that.
    const QPointer<TCustomDBGridX> alive(this);
    struct Restore {
      QPointer<TCustomDBGridX> grid;
      bool value;
      ~Restore() {
        if (grid) grid->insideIncSearch_ = value;
      }
    } restore{alive, insideIncSearch_};
    insideIncSearch_ = true;
    // Under row selection the search keeps to the first visible column.
    const QString fieldName = (options_ & dgRowSelect) && field ? field->FieldName() : QString();
    found = LocateText(fieldName, candidate, options, direction, lmFromBeginning, ltrAllNodes, 0);
    if (!alive) return;
    if (found) {
      // The kept text takes the found value's letter case.
      const QString cell = !column                     ? candidate
                           : (options & lfDisplayText) ? column->GetDisplayText()
                                                       : column->GetDataText();
      incSearchText_ = KeptSearchText(cell, candidate, options & lfIgnoreCase);
      ScrollRowToMiddle(Row());
    }
  }
  HideEditor();
  incSearchActive_ = true;
  InvalidateRow(Row());
  incSearchPauseMs_ = pauseMs;
  incSearchTimer_.stop();
  if (pauseMs >= 0) incSearchTimer_.start(pauseMs, this);
}

void TCustomDBGridX::StopIncrementalSearch() {
  if (!incSearchActive_) return;
  incSearchTimer_.stop();
  incSearchActive_ = false;
  incSearchText_.clear();
  InvalidateRow(Row());
  if (options_ & dgAlwaysShowEditor) ShowEditor();
}

void TCustomDBGridX::ShowFindDialog(const QString& text) {
  if (OnShowFindDialog) {
    OnShowFindDialog(this, text);
    return;
  }
  GridCenter(this).ExecuteFindDialog(this, text, IsFindDialogModal());
}

bool TCustomDBGridX::focusNextPrevChild(bool next) {
  // Tab belongs to the grid while dgTabs is on and it is shown (a hidden grid hands the focus on).
  if ((options_ & dgTabs) && isVisible()) return false;
  return TCustomDBAxisGridX::focusNextPrevChild(next);
}

}  // namespace velmora::grid
