// The grid's column filter settings and the operations that fill a column's value list, act on
// its rows and apply the filters. Applying never filters in the grid: it goes through the
// default-behaviour centre to the dataset features (the dataset's filter text or its
// statement's filter line).
#pragma once

#include "grid/data/grid/filter_text_builders.h"
#include "grid/data/grid/st_column_filter.h"
#include "grid/data/grid/tool_parts.h"

#include "grid/base/axis/axis_types.h"
#include "grid/base/grid/grid_types.h"
#include "grid/base/tools/color.h"

#include "data/life_token.h"

#include <QPointer>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora::grid {

class TColumnX;
class TCustomDBGridX;
class TPopupListboxX;
class TFilterListItemObjectX;
class TInplaceFilterEditX;
class TDBComboBoxX;
struct TCellTypeX;

class TSTDBGridXFilter : public TFilterRowPartX {
 public:
  explicit TSTDBGridXFilter(TCustomDBGridX* grid);
  ~TSTDBGridXFilter() override;

  // ---- settings
  bool Visible() const override { return visible_; }
  void SetVisible(bool value);
  bool Local() const override { return local_; }
  void SetLocal(bool value);
  // Follows Local until set.
  bool InstantApply() const { return instantApply_.value_or(local_); }
  void SetInstantApply(bool value) { instantApply_ = value; }
  bool IsInstantApplyStored() const { return instantApply_.has_value(); }
  TSTFilterLocationX Location() const override { return location_; }
  void SetLocation(TSTFilterLocationX value);
  TDBGridFilterButtonDrawTimeX FilterButtonDrawTime() const override { return buttonDrawTime_; }
  void SetFilterButtonDrawTime(TDBGridFilterButtonDrawTimeX value);

  // ---- the filter row's look
  // clDefault: the window colour moved toward the grid's fixed colour (FilterRowColor).
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  // The grid's font drawn in blue while ParentFont is on; an own font turns it off.
  TFontX Font() const;
  void SetFont(const TFontX& value);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool value);
  // clDefault: the grid's line colour; clNone: no line.
  TColor HorzLineColor() const { return horzLineColor_; }
  void SetHorzLineColor(TColor value);
  TColor VertLineColor() const { return vertLineColor_; }
  void SetVertLineColor(TColor value);
  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int value);
  int RowLines() const { return rowLines_; }
  void SetRowLines(int value);
  // The filter row's height without its line: both settings 0 give the data row height for a
  // filter font of the grid font's size, else "Wg" in the filter font plus the title margin.
  int CalcRowHeight() const override;
  // The line colours of a filter-row cell over what the grid decided.
  void RowLineParams(bool vertical, TColor& color, bool& drawn) const override;
  // Where the drop-down button of a filter cell is painted now (fbdtAlwaysX, the hot row or
  // the hot cell); the mouse over the filter row is tracked here. The index is a column of the
  // grid's collection.
  bool ShowsCellButton(int index) const;
  int HotFilterColumn() const { return hotColumn_; }

  // ---- events that take a step over
  std::function<void(TCustomDBGridX*)> OnApplyFilter;
  std::function<void(TCustomDBGridX*, TColumnX*, TFilterListItemsX&, bool& processed)> OnFillSTFilterListValues;
  // The custom filter dialog; a test or a descendant may put its own in. Answers OK.
  std::function<bool(TColumnX*)> ShowCustomDialog;

  // ---- applying
  // Scroll-bar updates held, the centre asked, then bars and paint brought up to date, also
  // when the centre failed.
  void ApplyFilter();
  // The user's one entry: OnApplyFilter or ApplyFilter, keeping the first scrollable column
  // and recalculating the sums afterwards, also on failure.
  void ApplyFilterNow();
  // Every column's filter text emptied; nothing applied.
  void ClearFilter();

  // ---- value lists
  // The special rows, then the column's distinct values (the other columns' filters applied).
  TFilterListItemsX BuildFilterListItems(TColumnX* column);
  // The special rows: the sort rows (automatic sort marking on a title button), clear, apply
  // (unless applied at once), custom, all, not empty, empty.
  void FillSpecialItems(TColumnX* column, TFilterListItemsX& items) override;
  // The column's distinct values the other columns' filters leave.
  void FillDataValues(TColumnX* column, TFilterListItemsX& items) override;
  // A row of the column's list chosen: sort, clear, all, empty, not empty, custom, apply or a
  // value's check toggled.
  void ChooseListItem(TColumnX* column, const TFilterListItemsX& items, int row);
  // A list closed accepting: its selected row is chosen, except the value row the user has just
  // checked or unchecked (the checks stand as they left them).
  void AcceptListRow(TColumnX* column, const TFilterListItemsX& items, int row);

  // ---- the filter row and its editor
  // The index is a column of the grid's collection.
  bool CanFilterColumn(int index) const override;
  void ShowFilterEdit(int index) override;
  void HideFilterEdit() override;
  // The editor goes to its column's cell (the column may have moved or changed width); with
  // focus it also takes the focus. The text stays as typed.
  void UpdateFilterEdit(bool focus) override;
  // While an update runs the editor is neither moved nor hidden.
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate() { updateCount_ = std::max(0, updateCount_ - 1); }
  int UpdateCount() const { return updateCount_; }
  // The editor is active and no selection asks it away (a selection with dghClearSelection).
  bool IsFilterEditActive() const;
  // A column going away closes the editor when it edits that column.
  void ColumnDeleting(TColumnX* column) override;
  // The editor's text goes to its column's filter; a parse error is raised and nothing changes.
  void FilterEditTextToColumn();
  bool FilterEditActive() const override { return filterEditActive_; }
  int FilterEditColumn() const override { return EditCol(); }
  // The editor, made on first use; none before.
  TDBComboBoxX* FilterEdit() const;
  QWidget* FilterEditWidget() const override;
  QString GetFilterCellText(int index) const;
  // The filter row's background: the window colour moved toward the grid's fixed colour.
  QColor FilterRowColor() const;
  void DrawFilterCell(QPainter& canvas, const TCellTypeX& type, TGridDrawState state, const QRect& rect) override;
  // A filter-row key the editor hands over; true when taken.
  bool FilterEditKey(int key, Qt::KeyboardModifiers shift);

  // ---- the title list (the filters sit in the titles)
  // Beside the column's title, or beside a given screen rectangle (a grouping panel box): under
  // it, or above it when the screen has no room below.
  void DropDownTitleFilterList(TColumnX* column, std::optional<QRect> owner = std::nullopt) override;
  void CloseTitleFilterList(bool accept) override;
  // The title list went away by itself (a press outside it): the grid no longer shows it open.
  void TitleListHidden();
  // The user's press on a filter cell goes on as a left press to the editor's part under it.
  void ClickFilterEditAt(const QMouseEvent& press);
  bool TitleFilterListOpen() const override { return titleListOpen_; }
  TPopupListboxX* TitleList() const { return titleList_.get(); }
  TColumnX* TitleListColumn() const override { return titleListColumn_.get(); }
  void CancelMode() override;
  bool OfferWheel(QWheelEvent* event) override;
  const TFilterListItemsX& TitleListItems() const { return titleItems_; }
  // The column and rows a value list serves: the title list's, else the filter editor's.
  TColumnX* ListColumn(const TPopupListboxX* list) const;
  const TFilterListItemsX& ListItems(const TPopupListboxX* list) const;
  const TFilterListItemsX& EditItems() const { return editItems_; }
  // The editor's open list takes the rows with their item objects and the checks.
  void FillEditList(TPopupListboxX* list);
  void DressFilterEdit() override;
  // Ctrl+Space in the editor's open list: the value row toggles, later ones keep the others.
  void ToggleEditListRow(int row);

 private:
  class MouseWatcher;
  void SetExpressionAndApply(TColumnX* column, const QString& text, bool apply);
  void ShowTextInEditor(TColumnX* column);
  // The filter row went or moved into the titles: the editor goes and the grid is laid out.
  void HideFilterEditThenLayOut();

  void SetHotColumn(int index);
  void LookChanged(bool relayout);

  bool visible_ = false;
  bool local_ = false;
  TDBGridFilterButtonDrawTimeX buttonDrawTime_ = fbdtAlwaysX;
  TColor color_ = clDefault;
  TFontX font_;
  bool parentFont_ = true;
  TColor horzLineColor_ = clDefault;
  TColor vertLineColor_ = clDefault;
  int rowHeight_ = 0;
  int rowLines_ = 0;
  int hotColumn_ = -1;
  std::optional<bool> instantApply_;
  TSTFilterLocationX location_ = stflUnderTitleFilterX;

  int NextFilterColumn(int from, int step) const;
  QRect FilterCellRect(int index) const;
  // A column's cell in a fixed row: its title's place inside a row panel.
  QRect PanelCellRect(int index, int row) const;
  // The column whose filter cell lies under a client point; none off the filter row.
  TColumnX* FilterRowColumnAt(const QPoint& p) const;

  // The edited column is followed as an object: its index changes when columns move.
  int EditCol() const;
  // The editor is open, also while the grid is hidden with it: what it holds still counts.
  bool EditorShown() const;
  TColumnX* filterEditColumn_ = nullptr;
  int updateCount_ = 0;
  bool filterEditActive_ = false;
  TInplaceFilterEditX* filterEdit_ = nullptr;
  std::unique_ptr<MouseWatcher> mouseWatcher_;
  std::unique_ptr<TPopupListboxX> titleList_;
  std::vector<std::unique_ptr<TFilterListItemObjectX>> itemObjects_;
  // The list stays open while the grid may remake its columns: held weakly.
  WeakRef<TColumnX> titleListColumn_;
  TFilterListItemsX titleItems_;
  TFilterListItemsX editItems_;
  bool titleListOpen_ = false;
  bool openingTitleList_ = false;
  // The column whose list a press closed, until that press is handled: a press on its own
  // button closes the list and does not open it again.
  WeakRef<TColumnX> closedByPress_;
  // The editor's text box a press on the cell went on to: the moves and the release of that
  // press follow it there, as they would had the press landed on the box.
  QPointer<QWidget> pressedBody_;
  bool FollowPressIntoEditor(QEvent* event);
};

}  // namespace velmora::grid
