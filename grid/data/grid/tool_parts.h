// What the grid core asks of the tools it owns and draws (grid/data/tools, built on the core):
// the scroll bars' settings, the filter row and its title lists, and the search panel. Each tool derives from its part
// here; the core holds and calls the part and never includes a tool, and the data grid's
// assembly (grid/data/grid_parts.cpp) makes the tools.
#pragma once

#include "grid/data/grid/db_grid_parts.h"
#include "grid/data/grid/st_column_filter.h"

#include "grid/base/grid/grid_types.h"
#include "grid/base/tools/color.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <QString>

#include <optional>

class QPainter;
class QWheelEvent;

namespace velmora::grid {

class TColumnX;
struct TCellTypeX;

enum TScrollBarVisibleModeX : quint8 { sbAlwaysShowX = 0, sbNeverShowX = 1, sbAutoShowX = 2 };

// The vertical bar's values in the platform's terms: the range runs min..max and the thumb
// covers page positions of it.
struct TVertScrollParamsX {
  int Pos = 0;
  int Min = 0;
  int Max = 0;
  int Page = 0;
  friend bool operator==(const TVertScrollParamsX&, const TVertScrollParamsX&) = default;
};

// What the dataset's position gives the bar. Sequenced: 1..count + rows - 1 with page rows and
// the record number (the bar's own position kept while inserting); not sequenced: 0..4 at
// 0, 2 or 4; closed: nothing to scroll.
struct TDataSetScrollStateX {
  bool Open = false;
  bool Sequenced = false;
  bool Inserting = false;
  bool Bof = false;
  bool Eof = false;
  int RecNo = 0;
  int RecordCount = 0;
  int VisibleRows = 0;
  int CurrentPos = 0;
};
TVertScrollParamsX CalcDataSetScrollParams(const TDataSetScrollStateX& state);

// What a bar beside the grid shows of the grid's own horizontal values: enabled with page,
// range (at least the page) and position (mirrored for right-to-left) when the range is wider
// than the page, else disabled.
void WriteOutsideHorzBar(QScrollBar& bar, int min, int max, int page, int pos);

// A scroll bar's settings as the grid reads them; the tools' bar classes set them and write
// the values to a bar.
class TScrollBarPartX : public TDBGridPartX {
 public:
  TScrollBarPartX(TCustomDBGridX* grid, int kind) : TDBGridPartX(grid), kind_(kind) {}

  // 0 horizontal, 1 vertical (SB_HORZ, SB_VERT).
  int Kind() const { return kind_; }
  bool Tracking = true;
  // True sets the visible mode to sbAutoShowX, False to sbNeverShowX.
  bool Visible() const { return visibleMode_ != sbNeverShowX; }
  TScrollBarVisibleModeX VisibleMode() const { return visibleMode_; }
  bool SmoothStep() const { return smoothStep_; }
  QScrollBar* ExtScrollBar() const { return extBar_; }
  virtual bool IsPanelShown() const { return false; }
  // The panel in the bar's place shows the record count (the indicator's footer then does not).
  virtual bool ShowsRecordsInfo() const { return false; }
  // The vertical bar's values: written where the bar shows, and the values last written.
  virtual void SetVertParams(const TVertScrollParamsX&) {}
  virtual const TVertScrollParamsX& Applied() const { return applied_; }

 protected:
  int kind_;
  TScrollBarVisibleModeX visibleMode_ = sbAutoShowX;
  bool smoothStep_ = false;
  QPointer<QScrollBar> extBar_;
  TVertScrollParamsX applied_;
};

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
  // The column index the filter editor serves; -1 none.
  virtual int FilterEditColumn() const { return -1; }
  // The filter editor's widget once made, for focus decisions of the grid.
  virtual QWidget* FilterEditWidget() const { return nullptr; }
  virtual void UpdateFilterEdit(bool focus) = 0;
  virtual void ColumnDeleting(TColumnX* column) = 0;
  virtual void DrawFilterCell(QPainter& canvas, const TCellTypeX& type, TGridDrawState state, const QRect& rect) = 0;
  virtual void DropDownTitleFilterList(TColumnX* column, std::optional<QRect> owner = std::nullopt) = 0;
  virtual void CloseTitleFilterList(bool accept) = 0;
  virtual bool TitleFilterListOpen() const = 0;
  virtual TColumnX* TitleListColumn() const = 0;
  // The editor takes the row's font, text colour and background.
  virtual void DressFilterEdit() {}
  // The grid left its mouse mode: the editor's list closes, and the title list unless this is
  // its own opening or the mouse is on its title button.
  virtual void CancelMode() {}
  // The wheel, offered to the filter row's editor while it is edited: true when it took it.
  virtual bool OfferWheel(QWheelEvent* event) { (void)event; return false; }
};

// The search panel: the text it searches for, its height over the grid and its editor mode.
class TSearchPanelPartX : public TDBGridPartX {
 public:
  using TDBGridPartX::TDBGridPartX;

  virtual const QString& SearchingText() const = 0;
  virtual void SetSearchEditorMode(bool active) = 0;
  // The find edit has the focus (or an outside editor says it is active).
  virtual bool IsSearchEditorActive() const = 0;
  // The column the panel's search stands in (-1: none yet); the text location starts there
  // while the editor is active and moves it to the column it found.
  virtual int SearchColumn() const = 0;
  virtual void SetSearchColumn(int index) = 0;
  virtual int GetTopPanelHeight() const = 0;
  // Places the panel over the grid's client, beside the vertical bar when that shows.
  virtual void PlaceSearchPanel() = 0;
  // The data link became inactive or shows another dataset: a search filter applied to any
  // dataset but `current` is released (none: whatever is installed).
  virtual void ReleaseSearchFilterUnless(const DataSet* current) = 0;
};

}  // namespace velmora::grid
