// What the grid core asks of the tools it owns and draws (grid/data/tools, built on the core):
// the filter row and its title lists, and the search panel. Each tool derives from its part
// here; the core holds and calls the part and never includes a tool, and the data grid's
// assembly (grid/data/grid_parts.cpp) makes the tools.
#pragma once

#include "grid/data/grid/db_grid_parts.h"
#include "grid/data/grid/st_column_filter.h"

#include "grid/base/grid/grid_types.h"
#include "grid/base/tools/color.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class QPainter;

namespace velmora::grid {

class TColumnX;
struct TCellTypeX;

enum TSTFilterLocationX : quint8 { stflUnderTitleFilterX, stflInTitleFilterX };
enum TDBGridFilterButtonDrawTimeX : quint8 { fbdtAlwaysX, fbdtWhenRowHotX, fbdtWhenCellHotX };

// The column filters' row (under the titles or in them): its settings the layout and painting
// read, its editor, the title lists and the value lists the centre fills.
class TFilterRowPartX : public TDBGridPartX {
 public:
  using TDBGridPartX::TDBGridPartX;

  virtual bool Visible() const = 0;
  virtual bool Local() const = 0;
  virtual TSTFilterLocationX Location() const = 0;
  virtual TDBGridFilterButtonDrawTimeX FilterButtonDrawTime() const = 0;
  virtual int CalcRowHeight() const = 0;
  virtual void RowLineParams(bool vertical, TColor& color, bool& drawn) const = 0;
  virtual void FillSpecialItems(TColumnX* column, TFilterListItemsX& items) = 0;
  virtual void FillDataValues(TColumnX* column, TFilterListItemsX& items) = 0;
  virtual bool CanFilterColumn(int index) const = 0;
  virtual void ShowFilterEdit(int index) = 0;
  virtual void HideFilterEdit() = 0;
  virtual bool FilterEditActive() const = 0;
  virtual void DrawFilterCell(QPainter& canvas, const TCellTypeX& type, TGridDrawState state, const QRect& rect) = 0;
  virtual void DropDownTitleFilterList(TColumnX* column, std::optional<QPoint> below = std::nullopt) = 0;
  virtual void CloseTitleFilterList(bool accept) = 0;
  virtual bool TitleFilterListOpen() const = 0;
  virtual TColumnX* TitleListColumn() const = 0;
};

// The search panel: the text it searches for, its height over the grid and its editor mode.
class TSearchPanelPartX : public TDBGridPartX {
 public:
  using TDBGridPartX::TDBGridPartX;

  virtual const QString& SearchingText() const = 0;
  virtual void SetSearchEditorMode(bool active) = 0;
  virtual int GetTopPanelHeight() const = 0;
  // The data link became inactive or shows another dataset: a search filter applied to any
  // dataset but `current` is released (none: whatever is installed).
  virtual void ReleaseSearchFilterUnless(const DataSet* current) = 0;
};

}  // namespace velmora::grid
