// The default-behaviour centre: events first, then the dataset features of the grid's dataset.
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/find_dialog.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/tools/st_column_filter.h"

#include "grid/base/axis/lookup_data.h"
#include "grid/base/tools/value_helpers.h"

#include "data/data_link.h"
#include "data/dataset.h"
#include "data/field.h"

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
  for (TCustomDBGridX* grid : grids) grid->DetachCenter();
}

TDBGridXCenter* TDBGridXCenter::Global() {
  static TDBGridXCenter global;
  return &global;
}

void TDBGridXCenter::RegisterGrid(TCustomDBGridX* grid) {
  if (grid && !IsGridRegistered(grid)) grids_.push_back(grid);
}

void TDBGridXCenter::UnregisterGrid(TCustomDBGridX* grid) {
  grids_.erase(std::remove(grids_.begin(), grids_.end(), grid), grids_.end());
}

bool TDBGridXCenter::IsGridRegistered(const TCustomDBGridX* grid) const {
  return std::find(grids_.begin(), grids_.end(), grid) != grids_.end();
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
  const bool text = type == ftString || type == ftWideString || type == ftFixedChar || type == ftFixedWideChar ||
                    type == ftMemo || type == ftFmtMemo || type == ftWideMemo;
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
  TDBGridXFindDlg& dialog = SharedFindDialogX();
  dialog.setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
  dialog.Execute(grid, text);
}

void TDBGridXCenter::CellMouseClick(TCustomDBGridX* grid, QPoint cell, int button, int shift, QPoint pos) {
  bool processed = false;
  if (OnCellMouseClick) OnCellMouseClick(this, grid, cell, button, shift, pos, processed);
  if (!processed) DefaultCellMouseClick(grid, cell, button, shift, pos);
}

}  // namespace velmora::grid
