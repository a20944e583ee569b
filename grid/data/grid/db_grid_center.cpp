// The default-behaviour centre: events first, then the dataset features of the grid's dataset.
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/find_dialog.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/st_column_filter.h"

#include "grid/base/axis/lookup_data.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/popup_menu.h"
#include "grid/base/tools/value_helpers.h"

#include "data/data_link.h"
#include "data/dataset.h"
#include "data/field.h"
#include "data/first_error.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>

namespace velmora::grid {
namespace {

DataSet* GridDataSet(TCustomDBGridX* grid) { return grid ? grid->DataLinkX().GetDataSet() : nullptr; }

}  // namespace

bool IsSortableFieldType(FieldType type) {
  switch (type) {
    case ftString: case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat: case ftCurrency:
    case ftBCD: case ftDate: case ftTime: case ftDateTime: case ftAutoInc: case ftMemo: case ftFmtMemo:
    case ftFixedChar: case ftWideString: case ftLargeint: case ftADT: case ftVariant: case ftGuid:
    case ftTimeStamp: case ftFMTBcd: case ftFixedWideChar: case ftWideMemo: case ftOraTimeStamp:
    case ftOraInterval: case ftLongWord: case ftShortint: case ftByte: case ftExtended:
      return true;
    default:
      return false;
  }
}

TDBGridXCenter& GridCenter(TCustomDBGridX* grid) {
  TDBGridXCenter* center = grid ? grid->Center() : nullptr;
  return center ? *center : *TDBGridXCenter::Global();
}

TDBGridXCenter::~TDBGridXCenter() {
  const std::vector<TCustomDBGridX*> grids = grids_;
  // A grid's relayout that raises must not end the program from here, nor keep the others; a
  // grid freed or moved on by another's relayout has left the list meanwhile.
  for (TCustomDBGridX* grid : grids)
    if (IsGridRegistered(grid)) GuardedCall([grid] { grid->DetachCenter(); });
}

TDBGridXCenter* TDBGridXCenter::Global() {
  static TDBGridXCenter global;
  return &global;
}

void TDBGridXCenter::RegisterGrid(TCustomDBGridX* grid) {
  if (!grid) return;
  // One centre at a time: the grid leaves its former centre, which would otherwise keep it
  // after it is freed.
  if (grid->Center() != this) {
    grid->SetCenter(this);
    return;
  }
  if (!IsGridRegistered(grid)) grids_.push_back(grid);
}

void TDBGridXCenter::UnregisterGrid(TCustomDBGridX* grid) {
  grids_.erase(std::remove(grids_.begin(), grids_.end(), grid), grids_.end());
  // A grid still pointing here would reach this centre after it is freed.
  if (grid && grid->Center() == this) grid->DetachCenter();
}

bool TDBGridXCenter::IsGridRegistered(const TCustomDBGridX* grid) const {
  return std::find(grids_.begin(), grids_.end(), grid) != grids_.end();
}

void TDBGridXCenter::SetMemTableModeAllowed(bool value) {
  if (memTableModeAllowed_ == value) return;
  memTableModeAllowed_ = value;
  // Every grid is laid out for its mode, also after one of them raised; the first error then
  // reaches the caller. The global centre also answers for the grids whose own centre went (none
  // is registered with it). The grids are held weakly, as one's relayout may free another, and
  // one moved on to another centre or to none by an earlier one's relayout is laid out all the
  // same: it was still laid out for this centre's former mode, which its move could not see.
  std::vector<QPointer<TCustomDBGridX>> grids(grids_.begin(), grids_.end());
  if (this == Global())
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* grid = dynamic_cast<TCustomDBGridX*>(widget); grid && !grid->Center()) grids.emplace_back(grid);
  FirstError first;
  for (const QPointer<TCustomDBGridX>& grid : grids)
    if (grid) first.Run([&grid] { grid->MemTableModeChanged(); });
  first.RethrowIfAny();
}

QString TDBGridXCenter::GetColumnTitleCaption(TCustomDBGridX*, TColumnX* column) {
  return column ? column->Title().Caption() : QString();
}

bool TDBGridXCenter::LocateText(TCustomDBGridX* grid, const QString& fieldName, const QString& text, unsigned options,
                                TLocateTextDirectionX direction, TLocateTextMatchingX matching,
                                TLocateTextTreeFindRangeX treeRange, int timeOutMs) {
  if (OnLocateText)
    return OnLocateText(this, grid, fieldName, text, options, direction, matching, treeRange, timeOutMs);
  return DefaultLocateText(grid, fieldName, text, options, direction, matching, treeRange, timeOutMs);
}

bool TDBGridXCenter::DefaultLocateText(TCustomDBGridX* grid, const QString& fieldName, const QString& text,
                                       unsigned options, TLocateTextDirectionX direction,
                                       TLocateTextMatchingX matching, TLocateTextTreeFindRangeX treeRange,
                                       int timeOutMs) {
  if (TDatasetFeaturesX* features = FindDatasetFeaturesClass(GridDataSet(grid)))
    return features->LocateText(grid, fieldName, text, options, direction, matching, treeRange, timeOutMs);
  return LocateGridText(grid, fieldName, text, options, direction, matching, timeOutMs);
}

bool TDBGridXCenter::DefaultMoveRecords(TCustomDBGridX* grid, const std::vector<Bookmark>& bookmarks, int toRecNo,
                                        bool checkOnly) {
  DataSet* dataSet = GridDataSet(grid);
  TDatasetFeaturesX* features = FindDatasetFeaturesClass(dataSet);
  return features && features->MoveRecords(grid, bookmarks, toRecNo, checkOnly);
}

void TDBGridXCenter::ApplyFilter(TCustomDBGridX* grid) {
  if (OnApplyFilter)
    OnApplyFilter(this, grid);
  else
    DefaultApplyFilter(grid);
}

void TDBGridXCenter::ApplySorting(TCustomDBGridX* grid) {
  if (OnApplySorting)
    OnApplySorting(this, grid);
  else
    DefaultApplySorting(grid);
}

void TDBGridXCenter::DefaultApplyFilter(TCustomDBGridX* grid) {
  DataSet* dataSet = GridDataSet(grid);
  if (TDatasetFeaturesX* features = FindDatasetFeaturesClass(dataSet))
    features->ApplyFilter(grid, dataSet, dataSet->Active());
}

void TDBGridXCenter::DefaultApplySorting(TCustomDBGridX* grid) {
  DataSet* dataSet = GridDataSet(grid);
  if (TDatasetFeaturesX* features = FindDatasetFeaturesClass(dataSet))
    features->ApplySorting(grid, dataSet, dataSet->Active());
}

void TDBGridXCenter::ApplyTextFilter(TCustomDBGridX* grid, const QString& fieldNames, const QString& text,
                                     bool fromAnywhere) {
  DataSet* dataSet = GridDataSet(grid);
  if (TDatasetFeaturesX* features = FindDatasetFeaturesClass(dataSet))
    features->ApplyTextFilter(dataSet, fieldNames, text, fromAnywhere ? lsftContainsX : lsftBeginsWithX);
}

TSortOrderX TDBGridXCenter::SortMarkerToSortOrder(TCustomDBGridX*, TColumnX*, TSortMarkerX marker) {
  switch (marker) {
    case smDownX: return soDescX;
    case smUpX: return soAscX;
    case smNoneX: break;
  }
  throw GridLibraryError(QStringLiteral("SortOrder for SortMarker None is not defined."));
}

TSortMarkerX TDBGridXCenter::GetDefaultSortMarker(TCustomDBGridX*, TColumnX* column) {
  const Field* field = column ? column->GetField() : nullptr;
  if (!field) return smDownX;
  const FieldType type = field->DataType();
  // A GUID is kept as text: it is a string field.
  const bool text = type == ftString || type == ftWideString || type == ftFixedChar || type == ftFixedWideChar ||
                    type == ftGuid || type == ftMemo || type == ftFmtMemo || type == ftWideMemo;
  return text ? smUpX : smDownX;
}

int TDBGridXCenter::GetSTFilterDefaultOperator(TCustomDBGridX*, TColumnX* column,
                                               const TSTFilterExpressionX& expression) {
  if (column && (column->LookupParams().GetLookupActive() || !column->STFilter().KeyField.isEmpty()))
    return fopEqualX;
  switch (expression.DataKind) {
    case fdkNumberX: return STFilterDefaultOperators.Number;
    case fdkDateTimeX: return STFilterDefaultOperators.DateTime;
    case fdkBooleanX: return STFilterDefaultOperators.Boolean;
    default: return STFilterDefaultOperators.String;
  }
}

bool TDBGridXCenter::IsColumnSearchable(TCustomDBGridX*, TColumnX* column) {
  const Field* field = column ? column->GetField() : nullptr;
  return !field || IsSortableFieldType(field->DataType());
}

bool TDBGridXCenter::IsColumnSortable(TCustomDBGridX* grid, TColumnX* column) {
  return IsColumnSearchable(grid, column);
}

void TDBGridXCenter::ExecuteFindDialog(TCustomDBGridX* grid, const QString& text, bool modal) {
  if (TDatasetFeaturesX* features = FindDatasetFeaturesClass(GridDataSet(grid))) {
    features->ExecuteFindDialog(grid, text, modal, QString());
    return;
  }
  ExecuteSharedFindDialogX(grid, text, modal);
}

void TDBGridXCenter::CellMouseClick(TCustomDBGridX* grid, QPoint cell, int button, int shift, QPoint pos) {
  bool processed = false;
  if (OnCellMouseClick) OnCellMouseClick(this, grid, cell, button, shift, pos, processed);
  if (!processed) DefaultCellMouseClick(grid, cell, button, shift, pos);
}

}  // namespace velmora::grid

// ---- the indicator title -----------------------------------------------------------------------------

namespace velmora::grid {
namespace {

// The one menu every grid's indicator title shares, its "Visible columns" submenu and the edit
// items it keeps from one opening to the next; all go with the application.
struct IndicatorTitleMenuX {
  TPopupMenuX* menu = nullptr;
  // A child of the menu: clear() takes the menu's actions out, never a submenu.
  QMenu* columns = nullptr;
  QObject* keeper = nullptr;
  QPointer<TCustomDBGridX> grid;
  struct EditItemX {
    TGridEditActionRoleX role;
    TIndicatorTitleMenuItemX item;
    const char* caption;
    QKeyCombination keys;
    TMenuItemX* action = nullptr;
  };
  EditItemX edits[5] = {
      {TGridEditActionRoleX::Cut, itmCutX, "Cut", Qt::CTRL | Qt::Key_X},
      {TGridEditActionRoleX::Copy, itmCopyX, "Copy", Qt::CTRL | Qt::Key_C},
      {TGridEditActionRoleX::Paste, itmPasteX, "Paste", Qt::CTRL | Qt::Key_V},
      {TGridEditActionRoleX::Delete, itmDeleteX, "Delete", Qt::CTRL | Qt::Key_D},
      {TGridEditActionRoleX::SelectAll, itmSelectAllX, "Select All", Qt::CTRL | Qt::Key_A},
  };
};

IndicatorTitleMenuX& IndicatorTitleMenuStorage() {
  static IndicatorTitleMenuX shared;
  return shared;
}

IndicatorTitleMenuX& SharedIndicatorTitleMenu() {
  IndicatorTitleMenuX& shared = IndicatorTitleMenuStorage();
  if (!shared.menu) {
    shared.menu = new TPopupMenuX();
    shared.menu->setObjectName(QStringLiteral("DBGridXIndicatorTitlePopupMenu"));
    shared.keeper = new QObject();
    for (auto& edit : shared.edits) {
      edit.action = new TMenuItemX(QString::fromLatin1(edit.caption), shared.keeper);
      edit.action->setShortcut(edit.keys);
      // Shown as the keys that do the same in the grid; the grid's keys run them.
      edit.action->setShortcutContext(Qt::WidgetShortcut);
      edit.action->setShortcutVisibleInContextMenu(true);
      const TGridEditActionRoleX role = edit.role;
      QObject::connect(edit.action, &QAction::triggered, [role] {
        if (TCustomDBGridX* grid = SharedIndicatorTitleMenu().grid) GuardedCall([&] { grid->RunEditAction(role); });
      });
    }
    static const bool once = [] {
      QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        IndicatorTitleMenuX& shared = IndicatorTitleMenuStorage();
        delete shared.menu;
        delete shared.keeper;
        shared.menu = nullptr;
        shared.columns = nullptr;
        shared.keeper = nullptr;
      });
      return true;
    }();
    (void)once;
  }
  return shared;
}

// A caption of the visible-columns list: the levels of a multi-level title joined by " - ".
QString VisibleColumnCaption(TCustomDBGridX* grid, TColumnX* column) {
  QString caption = column->Title().Caption();
  if (grid->TitleParams().MultiTitle()) caption.replace(QLatin1Char('|'), QStringLiteral(" - "));
  return caption;
}

void ToggleColumnVisible(TCustomDBGridX* grid, TColumnX* column) {
  if (column->Visible()) {
    // The last visible column stays.
    int visible = 0;
    for (int i = 0; i < grid->DBColumns().Count(); ++i) visible += grid->GetColumn(i)->Visible() ? 1 : 0;
    if (visible <= 1) return;
  }
  const bool editing = grid->EditorMode();
  const QPointer<TCustomDBGridX> alive(grid);
  if (editing) grid->HideEditor();
  else grid->STFilterPart().HideFilterEdit();
  if (!alive) return;
  column->SetVisible(!column->Visible());
  // The current column's exit and enter handlers may free the grid with its columns.
  if (editing && alive) grid->ShowEditor();
}

}  // namespace

TPopupMenuX* SharedIndicatorTitleMenuX() { return IndicatorTitleMenuStorage().menu; }

void TDBGridXCenter::BuildIndicatorTitleMenu(TCustomDBGridX* grid, TPopupMenuX*& menu) {
  if (OnBuildIndicatorTitleMenu) OnBuildIndicatorTitleMenu(this, grid, menu);
  else DefaultBuildIndicatorTitleMenu(grid, menu);
}

void TDBGridXCenter::DefaultBuildIndicatorTitleMenu(TCustomDBGridX* grid, TPopupMenuX*& menu) {
  IndicatorTitleMenuX& shared = SharedIndicatorTitleMenu();
  // clear() takes the kept edit items and the submenu out; the submenu frees its own items.
  shared.menu->clear();
  shared.grid = grid;
  menu = shared.menu;
  if (grid->IndicatorTitlePart().UseGlobalMenu()) {
    if (IndicatorTitleMenuItems & itmVisibleColumnsX) {
      if (!shared.columns) shared.columns = new QMenu(QStringLiteral("Visible columns"), shared.menu);
      QMenu* columns = shared.columns;
      columns->clear();
      shared.menu->addMenu(columns);
      for (int i = 0; i < grid->DBColumns().Count(); ++i) {
        TColumnX* column = grid->GetColumn(i);
        const QString caption = VisibleColumnCaption(grid, column);
        if (caption.isEmpty()) continue;
        auto* item = new TMenuItemX(caption, columns);
        item->setCheckable(true);
        item->setChecked(column->Visible());
        QPointer<TCustomDBGridX> target(grid);
        QObject::connect(item, &QAction::triggered, item, [target, i, item] {
          GuardedCall([&] {
            if (!target || i >= target->DBColumns().Count()) return;
            TColumnX* column = target->GetColumn(i);
            ToggleColumnVisible(target, column);
            if (target) item->setChecked(column->Visible());
          });
        });
        columns->addAction(item);
      }
    }
    for (const auto& edit : shared.edits) {
      if (!(IndicatorTitleMenuItems & edit.item)) continue;
      edit.action->setEnabled(grid->CanRunEditAction(edit.role));
      shared.menu->addAction(edit.action);
    }
  }
  if (TPopupMenuX* own = grid->IndicatorTitlePart().DropdownMenu()) {
    // The grid's own items join as they are: one action may sit in several menus.
    if (!shared.menu->actions().isEmpty()) shared.menu->addSeparator();
    shared.menu->addActions(own->actions());
  }
}

void TDBGridXCenter::IndicatorTitleMouseDown(TCustomDBGridX* grid, const TGridCoord& cell, TMouseButtonX button,
                                             int shift, int x, int y) {
  bool processed = false;
  if (OnIndicatorTitleMouseDown) OnIndicatorTitleMouseDown(this, grid, cell, button, shift, x, y, processed);
  if (!processed) DefaultIndicatorTitleMouseDown(grid, cell, button, shift, x, y);
}

void TDBGridXCenter::DefaultIndicatorTitleMouseDown(TCustomDBGridX* grid, const TGridCoord& cell,
                                                    TMouseButtonX button, int shift, int x, int y) {
  bool processed = false;
  if (grid->OnIndicatorTitleMouseDown) grid->OnIndicatorTitleMouseDown(grid, cell, button, shift, x, y, processed);
  if (!processed) grid->IndicatorTitleMouseDown(cell, button, shift, x, y);
}

int TDBGridXCenter::GetRecNoColumnWidth(TCustomDBGridX* grid) { return grid->CalcRecNoColWidth(); }

// ---- filter lists --------------------------------------------------------------------------------------

void TDBGridXCenter::FillSTFilterListDefaultValues(TCustomDBGridX* grid, TColumnX* column,
                                                   std::vector<TFilterListItemX>& items) {
  grid->STFilterPart().FillSpecialItems(column, items);
}

void TDBGridXCenter::FillSTFilterListDataValues(TCustomDBGridX* grid, TColumnX* column,
                                                std::vector<TFilterListItemX>& items) {
  if (TDatasetFeaturesX* features = FindDatasetFeaturesClass(GridDataSet(grid)))
    features->FillSTFilterListDataValues(grid, column, items);
  else
    DefaultFillSTFilterListDataValues(grid, column, items);
}

void TDBGridXCenter::DefaultFillSTFilterListDataValues(TCustomDBGridX* grid, TColumnX* column,
                                                       std::vector<TFilterListItemX>& items) {
  grid->STFilterPart().FillDataValues(column, items);
}

}  // namespace velmora::grid
