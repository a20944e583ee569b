// The data grid's selection beyond the current cell: whole records (a sorted bookmark list), a
// rectangle of cells (two corners, each a column and a record), a set of columns, or all. One
// object per grid holds the kind and the three containers, keeps the kind in step with the
// containers' emptiness and tells the grid what to repaint. The edit actions a grid offers on
// its selection, their predicates and the clipboard entry points live here too.
#pragma once

#include "grid/data/grid/columns_list.h"
#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/db_grid_types.h"

#include "grid/base/grid/grid_types.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace velmora::grid {

class TColumnX;
class TCustomDBGridX;
class TDBGridXSelection;

// One corner of a rectangle: a data column index and a record; column -1 means unset.
struct TDBGridXSelectionCell {
  int Col = -1;
  Bookmark Row;
  bool IsSet() const { return Col >= 0 && !Row.IsNull(); }
  friend bool operator==(const TDBGridXSelectionCell&, const TDBGridXSelectionCell&) = default;
};

class TDBGridXSelectionRect {
 public:
  explicit TDBGridXSelectionRect(TDBGridXSelection& owner) : owner_(owner) {}
  TDBGridXSelectionRect(const TDBGridXSelectionRect&) = delete;
  TDBGridXSelectionRect& operator=(const TDBGridXSelectionRect&) = delete;

  // Starts (or, with extend and an anchor, extends) the rectangle to the cell; a rectangle of
  // one cell is no selection.
  void Select(int col, const Bookmark& row, bool extend);
  void Clear();
  // The corner queries need a grid with an active dataset; otherwise they raise.
  bool DataCellSelected(int col, const Bookmark& row) const;
  int LeftCol() const;
  int RightCol() const;
  Bookmark TopRow() const;
  Bookmark BottomRow() const;
  const TDBGridXSelectionCell& Anchor() const { return anchor_; }
  const TDBGridXSelectionCell& ShiftCell() const { return shift_; }
  // Grid columns of the corners over the visible rows the rectangle covers; empty (all -1)
  // when none of them shows.
  TGridCellRectX SelectionToGridRect() const;

 private:
  friend class TDBGridXSelection;
  void CheckActive(const char* message) const;
  // Pixel rectangle of a cell rectangle, empty when it is not shown.
  QRect PixelRect(const TGridCellRectX& cells) const;
  TDBGridXSelection& owner_;
  TDBGridXSelectionCell anchor_;
  TDBGridXSelectionCell shift_;
};

// The selected columns in the order of their index in the grid's Columns.
class TDBGridXSelectionCols : public TColumnsXList {
 public:
  explicit TDBGridXSelectionCols(TDBGridXSelection& owner) : owner_(owner) {}
  TDBGridXSelectionCols(const TDBGridXSelectionCols&) = delete;
  TDBGridXSelectionCols& operator=(const TDBGridXSelectionCols&) = delete;

  void Add(TColumnX* column);
  void Select(TColumnX* column, bool add);
  void InvertSelect(TColumnX* column);
  // Range extension from the anchor to the column: the range takes the anchor's state and a
  // shrinking range gives the columns it passed their former state back.
  void SelectShift(TColumnX* column);
  void Clear();
  void Refresh();
  // A column on its way out of the grid leaves the list, the anchor, the shift column and the
  // last range extension; nothing is repainted (the grid lays itself out anew).
  void Forget(const TColumnX* column);
  bool Contains(const TColumnX* column) const { return IndexOf(column) >= 0; }
  TColumnX* AnchorColumn() const { return anchor_; }
  TColumnX* ShiftColumn() const { return shift_; }
  TGridCellRectX SelectionToGridRect() const;

 private:
  // Both answer false once a handler of the change freed the grid, and this list with it.
  bool Toggle(TColumnX* column, bool select);
  bool BecomeColumns();
  TDBGridXSelection& owner_;
  TColumnX* anchor_ = nullptr;
  TColumnX* shift_ = nullptr;
  // Columns the last range extension changed, with the state they had before.
  std::vector<std::pair<TColumnX*, bool>> extension_;
};

class TDBGridXSelection {
 public:
  // A selection without a grid keeps a bookmark list of its own.
  explicit TDBGridXSelection(TCustomDBGridX* grid);
  virtual ~TDBGridXSelection();
  TDBGridXSelection(const TDBGridXSelection&) = delete;
  TDBGridXSelection& operator=(const TDBGridXSelection&) = delete;

  TCustomDBGridX* Grid() const { return grid_; }
  TDBGridXSelectionType SelectionType() const { return type_; }
  TBookmarkListX& Rows() const { return *rows_; }
  TDBGridXSelectionRect& Rect() { return rect_; }
  const TDBGridXSelectionRect& Rect() const { return rect_; }
  TDBGridXSelectionCols& Columns() { return columns_; }
  const TDBGridXSelectionCols& Columns() const { return columns_; }

  void Clear();
  void SelectAll();
  void SetSelectionType(TDBGridXSelectionType type);
  bool DataCellSelected(int col, const Bookmark& row) const;
  void UpdateState();
  TGridCellRectX SelectionToGridRect() const;
  void LinkActive(bool active);
  // A column is being removed from the grid: no selection keeps it, nor a corner past the
  // columns that remain.
  void ColumnDeleting(const TColumnX* column);
  // The grid's columns changed (moved, added): a columns selection follows their order.
  void ColumnsChanged();
  // Copies the source's kind and content; records only from a grid over an in-memory table.
  void Assign(const TDBGridXSelection& source);
  virtual void SelectionChanged();

 private:
  friend class TDBGridXSelectionRect;
  friend class TDBGridXSelectionCols;
  friend class TBookmarkListX;
  void RepaintGrid();
  void RepaintEditor();
  TCustomDBGridX* grid_;
  std::unique_ptr<TBookmarkListX> ownRows_;
  TBookmarkListX* rows_;
  TDBGridXSelectionType type_ = gstNon;
  TDBGridXSelectionRect rect_{*this};
  TDBGridXSelectionCols columns_{*this};
};

// ---- edit actions -----------------------------------------------------------------------------

enum TDBGridXEditAction : quint8 {
  geaCutX = 1 << 0,
  geaCopyX = 1 << 1,
  geaPasteX = 1 << 2,
  geaDeleteX = 1 << 3,
  geaSelectAllX = 1 << 4,
};
using TDBGridXEditActions = quint8;

// The role a standard edit action carries (QAction::data()), so that a grid with the focus can
// answer it.
enum class TGridEditActionRoleX : int { None = 0, Cut, Copy, Paste, Delete, SelectAll };

// The clipboard operations a grid's keys and actions call: the clipboard unit's, unless a
// program replaces them. allRecords off means: the current selection.
struct TDBGridXClipboardOps {
  std::function<void(TCustomDBGridX&, bool allRecords)> Copy;
  std::function<void(TCustomDBGridX&, bool allRecords)> Cut;
  std::function<void(TCustomDBGridX&, bool allRecords)> Paste;
  std::function<void(TCustomDBGridX&, bool allRecords)> Delete;
  // Whether the clipboard holds a format the grid can paste.
  std::function<bool()> HasPasteFormat;
};
TDBGridXClipboardOps& GridClipboardOps();

// The one question with OK and Cancel the grids ask (delete confirmations): true for OK. The
// program routes it through its prompt service; unset, a message box asks.
using TGridConfirmX = std::function<bool(QWidget* owner, const QString& text)>;
TGridConfirmX SetGridConfirm(TGridConfirmX confirm);
bool GridConfirm(QWidget* owner, const QString& text);

}  // namespace velmora::grid
