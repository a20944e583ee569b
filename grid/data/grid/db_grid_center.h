// The data grid's default-behaviour centre: a grid hands sorting, filtering and the column
// questions of sorting to its centre, which offers each request to an event of its own and
// otherwise passes it to the dataset features registered for the grid's dataset. One global
// centre serves every grid unless a grid is given another.
#pragma once

#include "grid/data/grid/dataset_features.h"
#include "grid/data/grid/db_grid_types.h"
#include "grid/data/grid/locate_grid_text.h"
#include "grid/data/grouping/sort_order.h"
#include "grid/data/grid/st_filter_expression.h"

#include "grid/base/axis/axis_types.h"
#include "grid/base/grid/grid_types.h"

#include "data/data_types.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

namespace velmora::grid {

class TCustomDBGridX;
class TColumnX;
class TAxisColCellParamsX;
class TPopupMenuX;
struct TFilterListItemX;

// The built-in items of the indicator title menu, in the menu's order.
enum TIndicatorTitleMenuItemX : quint8 {
  itmVisibleColumnsX = 1 << 0,
  itmCutX = 1 << 1,
  itmCopyX = 1 << 2,
  itmPasteX = 1 << 3,
  itmDeleteX = 1 << 4,
  itmSelectAllX = 1 << 5,
};
using TIndicatorTitleMenuItemsX = quint8;
inline constexpr TIndicatorTitleMenuItemsX kAllIndicatorTitleMenuItems = 0x3F;


class TDBGridXCenter {
 public:
  TDBGridXCenter() = default;
  // Detaches every registered grid (their centre becomes none).
  virtual ~TDBGridXCenter();
  TDBGridXCenter(const TDBGridXCenter&) = delete;
  TDBGridXCenter& operator=(const TDBGridXCenter&) = delete;

  bool ApplyFilterOnCloseUp = false;
  bool NumbersAsDataText = false;
  // Whether a grid over an in-memory table may show every record as a row of its own; a change
  // lays out the rows of every grid of this centre again.
  bool MemTableModeAllowed() const { return memTableModeAllowed_; }
  void SetMemTableModeAllowed(bool value);
  int ColumnFitRecordLimit = 2000;
  // The operator a filter text that starts with a bare value takes, per data kind (0: the
  // parser's own choice). String also serves every other kind.
  struct TSTFilterDefaultOperatorsX {
    int String = 0;
    int Number = 0;
    int Boolean = 0;
    int DateTime = 0;
  } STFilterDefaultOperators;
  TIndicatorTitleMenuItemsX IndicatorTitleMenuItems = kAllIndicatorTitleMenuItems;

  // Events that take a request over.
  std::function<void(TDBGridXCenter*, TCustomDBGridX*)> OnApplyFilter;
  std::function<void(TDBGridXCenter*, TCustomDBGridX*)> OnApplySorting;
  std::function<bool(TDBGridXCenter*, TCustomDBGridX*, const QString& fieldName, const QString& text,
                     unsigned options, TLocateTextDirectionX, TLocateTextMatchingX, TLocateTextTreeFindRangeX,
                     int timeOutMs)>
      OnLocateText;

  // OnLocateText when assigned, else DefaultLocateText: the features' search, else the grid's.
  bool LocateText(TCustomDBGridX* grid, const QString& fieldName, const QString& text, unsigned options,
                  TLocateTextDirectionX direction, TLocateTextMatchingX matching, TLocateTextTreeFindRangeX treeRange,
                  int timeOutMs);
  virtual bool DefaultLocateText(TCustomDBGridX* grid, const QString& fieldName, const QString& text,
                                 unsigned options, TLocateTextDirectionX direction, TLocateTextMatchingX matching,
                                 TLocateTextTreeFindRangeX treeRange, int timeOutMs);

  // The features' record move; false without a dataset or features.
  bool MoveRecords(TCustomDBGridX* grid, const std::vector<Bookmark>& bookmarks, int toRecNo, bool checkOnly) {
    return DefaultMoveRecords(grid, bookmarks, toRecNo, checkOnly);
  }
  virtual bool DefaultMoveRecords(TCustomDBGridX* grid, const std::vector<Bookmark>& bookmarks, int toRecNo,
                                  bool checkOnly);
  virtual QString GetColumnTitleCaption(TCustomDBGridX* grid, TColumnX* column);
  virtual void ApplyFilter(TCustomDBGridX* grid);
  virtual void ApplySorting(TCustomDBGridX* grid);
  // One "like" term per listed field (every field the features accept for an empty list or
  // "*"), joined by OR, as the dataset's filter; an empty text clears the filter.
  virtual void ApplyTextFilter(TCustomDBGridX* grid, const QString& fieldNames, const QString& text,
                               bool fromAnywhere);
  // Raises "SortOrder for SortMarker None is not defined." for smNoneX.
  virtual TSortOrderX SortMarkerToSortOrder(TCustomDBGridX* grid, TColumnX* column, TSortMarkerX marker);
  // Text columns start ascending, every other column descending.
  virtual TSortMarkerX GetDefaultSortMarker(TCustomDBGridX* grid, TColumnX* column);
  // "=" for a lookup column or a filter with a KeyField (keys match exactly), else the default
  // of the expression's data kind.
  virtual int GetSTFilterDefaultOperator(TCustomDBGridX* grid, TColumnX* column,
                                         const TSTFilterExpressionX& expression);
  virtual bool IsColumnSearchable(TCustomDBGridX* grid, TColumnX* column);
  virtual bool IsColumnSortable(TCustomDBGridX* grid, TColumnX* column);
  virtual void DefaultApplyFilter(TCustomDBGridX* grid);
  virtual void DefaultApplySorting(TCustomDBGridX* grid);

  // The find dialog for the grid with an initial text; modal keeps the rest of the program
  // from input while it shows.
  virtual void ExecuteFindDialog(TCustomDBGridX* grid, const QString& text, bool modal);
  // A completed cell click: OnCellMouseClick unless it processed the click, else the default,
  // which does nothing.
  std::function<void(TDBGridXCenter*, TCustomDBGridX*, QPoint cell, int button, int shift, QPoint pos,
                     bool& processed)>
      OnCellMouseClick;
  void CellMouseClick(TCustomDBGridX* grid, QPoint cell, int button, int shift, QPoint pos);
  virtual void DefaultCellMouseClick(TCustomDBGridX*, QPoint, int, int, QPoint) {}

  // The indicator title's menu: OnBuildIndicatorTitleMenu when assigned, else the default, the
  // one menu all grids share.
  std::function<void(TDBGridXCenter*, TCustomDBGridX*, TPopupMenuX*& menu)> OnBuildIndicatorTitleMenu;
  void BuildIndicatorTitleMenu(TCustomDBGridX* grid, TPopupMenuX*& menu);
  // "Visible columns" and the edit items the centre offers, then a copy of the grid's
  // IndicatorTitle.DropdownMenu.
  virtual void DefaultBuildIndicatorTitleMenu(TCustomDBGridX* grid, TPopupMenuX*& menu);
  // A press on the indicator title: OnIndicatorTitleMouseDown unless it processed the press,
  // else the default, which offers it to the grid's own event and then to the grid.
  std::function<void(TDBGridXCenter*, TCustomDBGridX*, TGridCoord cell, TMouseButtonX button, int shift, int x,
                     int y, bool& processed)>
      OnIndicatorTitleMouseDown;
  virtual void IndicatorTitleMouseDown(TCustomDBGridX* grid, const TGridCoord& cell, TMouseButtonX button, int shift,
                                       int x, int y);
  virtual void DefaultIndicatorTitleMouseDown(TCustomDBGridX* grid, const TGridCoord& cell, TMouseButtonX button,
                                              int shift, int x, int y);

  // The width record numbers take in the indicator: the grid's own measure.
  virtual int GetRecNoColumnWidth(TCustomDBGridX* grid);
  // Hooks a descendant centre may fill: a column's cell parameters before the column's own
  // event, and a title's font, colour and marker between the two OnGetBtnParams calls.
  virtual void ColumnCellParamsHook(TCustomDBGridX*, TColumnX*, bool /*editMode*/, TAxisColCellParamsX&) {}
  virtual void TitleDrawParamsHook(TCustomDBGridX*, TColumnX*, TGridDrawState, TFontX&, TColor&, TSortMarkerX&) {}
  // A filter drop-down list: the special rows, then the column's distinct values (the
  // dataset features' filler when registered, else the default).
  virtual void FillSTFilterListDefaultValues(TCustomDBGridX* grid, TColumnX* column,
                                             std::vector<TFilterListItemX>& items);
  virtual void FillSTFilterListDataValues(TCustomDBGridX* grid, TColumnX* column, std::vector<TFilterListItemX>& items);
  virtual void DefaultFillSTFilterListDataValues(TCustomDBGridX* grid, TColumnX* column,
                                                 std::vector<TFilterListItemX>& items);

  void RegisterGrid(TCustomDBGridX* grid);
  void UnregisterGrid(TCustomDBGridX* grid);
  bool IsGridRegistered(const TCustomDBGridX* grid) const;

  // The centre every new grid gets (made on first use, lives to shutdown).
  static TDBGridXCenter* Global();

 private:
  std::vector<TCustomDBGridX*> grids_;
  bool memTableModeAllowed_ = true;
};

// The menu every indicator title shares; none before the first one was built.
TPopupMenuX* SharedIndicatorTitleMenuX();

// The types a column's field must have to be sorted, grouped or searched.
bool IsSortableFieldType(FieldType type);
// The grid's centre, or the global one for a grid whose centre went away.
TDBGridXCenter& GridCenter(TCustomDBGridX* grid);

}  // namespace velmora::grid
