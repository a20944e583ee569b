// The data grid's grouping settings (its DataGrouping property): the core grouping model tied
// to the grid. The grid answers the model's questions (its columns, row heights, repaints),
// hears the in-memory table's record-view notices for the tree, and keeps the current group
// node. Grouping takes effect only over a dataset with the in-memory table interface; over any
// other the grid shows plain rows, silently.
#pragma once

#include "data/mem_table_interface.h"
#include "grid/base/grid/grid_types.h"
#include "grid/data/grid/db_grid_parts.h"
#include "grid/base/axis/axis_types.h"
#include "grid/base/tools/color.h"
#include "grid/data/grouping/data_groups.h"
#include "grid/data/grouping/grouping_cursor.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace velmora::grid {

class TColumnX;
class TCustomDBGridX;
class TImageListX;

// What OnDataGroupGetRowParams sees and may change for a group row; one record per grid.
class TGroupRowParamsX : public TDBGridPartX {
 public:
  using TDBGridPartX::TDBGridPartX;
  TColor Color = clWindow;
  TFontX Font;
  int ImageIndex = 0;
  const TImageListX* Images = nullptr;
  QString GroupRowText;
  TGridDrawState State = 0;
};

// What OnDataGroupGetFooterParams sees for a group footer cell: the colour it leaves is used;
// the text written is the one computed before the event.
class TGroupFooterParamsX : public TDBGridPartX {
 public:
  using TDBGridPartX::TDBGridPartX;
  TColor Color = clWindow;
  TFontX Font;
  QString DisplayText;
  Variant FooterValue;
  TGridDrawState State = 0;
};

// The line under group rows (GroupRowDefValues.BottomLine): clDefault takes the grid's line colour.
struct TGridGroupLinePenX {
  TColor Color = clDefault;
  int Width = 1;
};

// A grid column as grouping sees it.
class TDBGridGroupColumnX : public IGroupColumnX {
 public:
  explicit TDBGridGroupColumnX(TColumnX* column) : column_(column) {}
  TColumnX* GridColumn() const { return column_; }
  Field* GroupField() const override;
  QString GroupTitleCaption() const override;
  QString GroupDisplayText() const override;
  // A footer item without a format of its own writes its values in the column's.
  QString GroupDisplayFormat() const override;

 private:
  TColumnX* column_;
};

class TDBGridXDataGroupsX;

// A colour and a font that follow a parent's until set: reading answers the parent's while the
// Parent flag holds; setting a value clears the flag. The setters answer whether anything changed.
class TParentedLookX {
 public:
  TColor Color(TColor parent) const { return parentColor_ ? parent : color_; }
  bool SetColor(TColor value);
  bool ParentColor() const { return parentColor_; }
  bool SetParentColor(bool value);
  TFontX Font(const TFontX& parent) const { return parentFont_ ? parent : font_; }
  void SetFont(const TFontX& value);
  bool ParentFont() const { return parentFont_; }
  // Turning the flag off keeps the parent's font as the own one.
  bool SetParentFont(bool value, const TFontX& parent);

 private:
  TColor color_ = clWindow;
  bool parentColor_ = true;
  TFontX font_;
  bool parentFont_ = true;
};

// The grouping panel's own settings (DataGrouping.GroupPanel).
class TDBGridXGroupingPanelX {
 public:
  explicit TDBGridXGroupingPanelX(TDBGridXDataGroupsX& settings) : settings_(settings) {}
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  // Color, or the style's grouping-panel colour for this grid while it is clDefault.
  TColor EffectiveColor() const;

 private:
  TDBGridXDataGroupsX& settings_;
  TColor color_ = clDefault;
};

// A grouping level of the data grid: its column by persist name, and the colour and font of its
// group rows, which follow the grouping settings until set.
class TDBGridXDataGroupLevelX : public TGridDataGroupLevelX {
 public:
  explicit TDBGridXDataGroupLevelX(TDBGridXDataGroupsX& settings);

  TDBGridXDataGroupsX& GridSettings() const { return gridSettings_; }
  TColumnX* GridColumn() const;
  // "Column_" + index + "_" + field name of the level's column; empty without one.
  QString ColumnName() const;
  // While the grid loads the name waits for ResolvePendingColumnName.
  void SetColumnName(const QString& name);
  void ResolvePendingColumnName();

  TColor Color() const;
  void SetColor(TColor value);
  bool ParentColor() const { return look_.ParentColor(); }
  void SetParentColor(bool value);
  TFontX Font() const;
  void SetFont(const TFontX& value);
  bool ParentFont() const { return look_.ParentFont(); }
  void SetParentFont(bool value);
  // From another grid's level the column is found by name among this grid's columns, and the
  // colour and font come with their parent flags.
  void Assign(const TGridDataGroupLevelX& other) override;

 private:
  TDBGridXDataGroupsX& gridSettings_;
  QString pendingColumnName_;
  bool hasPendingName_ = false;
  TParentedLookX look_;
};

// A group footer of the data grid: its row's colour and font follow the grid's footer
// parameters until set, and its cells' follow the footer's.
class TDBGridXDataGroupFooterX : public TGridDataGroupFooterX {
 public:
  explicit TDBGridXDataGroupFooterX(TDBGridXDataGroupsX& settings);

  TColor Color() const;
  void SetColor(TColor value);
  bool ParentColor() const { return look_.ParentColor(); }
  void SetParentColor(bool value);
  TFontX Font() const;
  void SetFont(const TFontX& value);
  bool ParentFont() const { return look_.ParentFont(); }
  void SetParentFont(bool value);

 protected:
  std::unique_ptr<TGridDataGroupFooterColumnItemX> CreateColumnItem(IGroupColumnX* column) override;

 private:
  TDBGridXDataGroupsX& gridSettings_;
  TParentedLookX look_;
};

// A group footer's cell in one column: colour and font follow the footer until set.
class TDBGridXDataGroupFooterColumnItemX : public TGridDataGroupFooterColumnItemX {
 public:
  TDBGridXDataGroupFooterColumnItemX(TDBGridXDataGroupFooterX& footer, IGroupColumnX* column)
      : TGridDataGroupFooterColumnItemX(footer, column), gridFooter_(footer) {}

  TColor Color() const { return look_.Color(gridFooter_.Color()); }
  void SetColor(TColor value);
  bool ParentColor() const { return look_.ParentColor(); }
  void SetParentColor(bool value);
  TFontX Font() const { return look_.Font(gridFooter_.Font()); }
  void SetFont(const TFontX& value);
  bool ParentFont() const { return look_.ParentFont(); }
  void SetParentFont(bool value);

 private:
  TDBGridXDataGroupFooterX& gridFooter_;
  TParentedLookX look_;
};

class TDBGridXDataGroupsX : public IGroupingHostX, public IMemTableX::RecordViewListener, public TGridDataGroupsX {
 public:
  explicit TDBGridXDataGroupsX(TCustomDBGridX* grid);
  ~TDBGridXDataGroupsX() override;

  TCustomDBGridX* Grid() const { return grid_; }
  TGroupingCursorX& Cursor() { return cursor_; }
  // The level box under the mouse in the grouping panel, -1 for none.
  int HotLevelIndex = -1;

  // Active, the grid holds the dataset's in-memory table interface and its link is active.
  bool IsGroupingWorks() const override;
  // The grouping counterpart of a grid column.
  TDBGridGroupColumnX* GroupColumnOf(TColumnX* column);
  // The grid's link changed: the settings follow its dataset and build the tree again.
  void LinkChanged();
  // A grid column is going away.
  void GridColumnDeleting(TColumnX* column);
  // After the grid has loaded: the levels' pending column names, then the footers' columns.
  void ResolveColumnNames();
  TDBGridXDataGroupLevelX* GridLevel(int activeIndex) const {
    return static_cast<TDBGridXDataGroupLevelX*>(ActiveGroupLevels(activeIndex));
  }
  // The active level grouping by a grid column, -1 for none.
  int ActiveIndexOfColumn(const TColumnX* column) const;

  // Group rows' colour and font; they follow the grid until set.
  TColor Color() const;
  void SetColor(TColor value);
  bool ParentColor() const { return look_.ParentColor(); }
  void SetParentColor(bool value);
  TFontX Font() const;
  void SetFont(const TFontX& value);
  bool ParentFont() const { return look_.ParentFont(); }
  void SetParentFont(bool value);

  TDBGridXGroupingPanelX& GroupPanel() { return groupPanel_; }
  const TGridGroupLinePenX& BottomLine() const { return bottomLine_; }
  void SetBottomLine(const TGridGroupLinePenX& pen);
  // The grouping panel's top below the search panel.
  int PanelTop = 0;

  // --- IGroupingHostX
  bool IsLoading() const override;
  void GroupDataTreeChanged() override;
  void GroupingChanged() override;
  void ActiveChanged() override;
  void ActiveGroupingStructChanged() override;
  void LevelSortOrderChanged() override;
  void GroupPanelVisibleChanged() override;
  void GroupPanelLevelsChanged() override;
  void ActiveGroupLevelsRebuilt() override;
  std::vector<IGroupColumnX*> GroupColumns() const override;
  int CalcGroupNodeRowHeight(TGroupDataTreeNodeX& node) override;
  int CalcRecordHeight() override;
  void UpdateRowHeight(int flatIndex) override;
  void CurrentRowChanged(int oldRow, int newRow, TGroupDataTreeNodeX* node) override;
  void CurrentNodeSettled(TGroupDataTreeNodeX* node, bool nodeChanged) override;
  void UpdateEditedData() override;
  bool CanEditData() const override;

  // --- the in-memory table's record-view notices: the grid hears them first and hands the
  // tree its part.
  void RecordViewChanged(int index, RecordViewChange kind) override;
  void TreeRecordViewChanged(int index, RecordViewChange kind) { TGridDataGroupsX::RecordViewChanged(index, kind); }

 protected:
  std::shared_ptr<TGridDataGroupLevelX> CreateGroupLevel() override;
  std::unique_ptr<TGridDataGroupFooterX> CreateFooter() override;

 private:
  void Relink();

  TCustomDBGridX* grid_;
  TGroupingCursorX cursor_{*this};
  IMemTableX* listenedTable_ = nullptr;
  TDBGridXGroupingPanelX groupPanel_{*this};
  TGridGroupLinePenX bottomLine_;
  TParentedLookX look_;
  mutable std::unordered_map<const TColumnX*, std::unique_ptr<TDBGridGroupColumnX>> columns_;
};

}  // namespace velmora::grid
