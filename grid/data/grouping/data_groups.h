// The grouping settings of a data grid: the levels (a level with a column groups the records
// by that column's value), the footers shared by all levels, the defaults, the active-level
// bookkeeping and the group data tree. Everything the grid must do in answer goes through
// IGroupingHostX; the dataset is reached through its in-memory table interface.
#pragma once

#include "data/event.h"
#include "data/life_token.h"
#include "data/mem_table_interface.h"
#include "data/variant.h"
#include "grid/data/grouping/group_column.h"
#include "grid/data/grouping/group_footers.h"
#include "grid/data/grouping/grouping_host.h"
#include "grid/data/grouping/sort_order.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace velmora {
class DataSet;
}

namespace velmora::grid {

class TGridDataGroupsX;
class TGridGroupDataTreeX;
class TGroupDataTreeNodeX;

// Made shared by the settings, so that a caller whose handler may delete the level can keep it.
class TGridDataGroupLevelX : public std::enable_shared_from_this<TGridDataGroupLevelX> {
 public:
  explicit TGridDataGroupLevelX(TGridDataGroupsX& settings);
  virtual ~TGridDataGroupLevelX() = default;
  TGridDataGroupLevelX(const TGridDataGroupLevelX&) = delete;
  TGridDataGroupLevelX& operator=(const TGridDataGroupLevelX&) = delete;

  TGridDataGroupsX& Settings() const { return settings_; }
  int Index() const;
  IGroupColumnX* Column() const { return column_; }
  void SetColumn(IGroupColumnX* column);
  TSortOrderX SortOrder() const { return sortOrder_; }
  void SetSortOrder(TSortOrderX order);
  int RowHeight() const;
  void SetRowHeight(int height);
  bool RowHeightStored() const { return rowHeightStored_; }
  void SetRowHeightStored(bool stored);
  int RowLines() const;
  void SetRowLines(int lines);
  bool RowLinesStored() const { return rowLinesStored_; }
  void SetRowLinesStored(bool stored);
  bool FooterInGroupRow() const;

  // The level's box in the grouping panel, laid out by the grid.
  QRect PanelBox;

  // Events: a record's key at this level, a group's key text, a group row's text.
  std::function<void(TGridDataGroupLevelX& level, Variant& keyValue)> OnGetKeyValue;
  std::function<void(TGroupDataTreeNodeX* node, const Variant& keyValue, QString& text)> OnGetKeyValueAsText;
  std::function<void(TGroupDataTreeNodeX* node, QString& text)> OnGetGroupRowText;

  // The key of the record being read: the column field's value, then the column's and the
  // level's events. A column without field gives Null unless an event says otherwise.
  void GetKeyValue(Variant& keyValue);
  void GetKeyValueAsText(TGroupDataTreeNodeX* node, QString& text);
  // Title caption, ": ", the key text, " (", the number of data children, ")".
  void GetGroupRowText(TGroupDataTreeNodeX* node, QString& text);
  void CollapseAll();
  void ExpandAll();
  void Changed();
  // Copies column, sort order, row height and row lines with their stored flags, and the events.
  virtual void Assign(const TGridDataGroupLevelX& other);

 protected:
  // Assign without the column and without telling the settings.
  void AssignValues(const TGridDataGroupLevelX& other);

 private:
  TGridDataGroupsX& settings_;
  IGroupColumnX* column_ = nullptr;
  TSortOrderX sortOrder_ = soAscX;
  int rowHeight_ = 0;
  bool rowHeightStored_ = false;
  int rowLines_ = 0;
  bool rowLinesStored_ = false;
};

class TGridDataGroupRowDefValuesX {
 public:
  explicit TGridDataGroupRowDefValuesX(TGridDataGroupsX& settings) : settings_(settings) {}
  bool FooterInGroupRow() const { return footerInGroupRow_; }
  void SetFooterInGroupRow(bool value);
  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int value);
  int RowLines() const { return rowLines_; }
  void SetRowLines(int value);

 private:
  TGridDataGroupsX& settings_;
  bool footerInGroupRow_ = false;
  int rowHeight_ = 0;
  int rowLines_ = 0;
};

class TGridDataGroupsX {
 public:
  explicit TGridDataGroupsX(IGroupingHostX* host = nullptr);
  virtual ~TGridDataGroupsX();
  TGridDataGroupsX(const TGridDataGroupsX&) = delete;
  TGridDataGroupsX& operator=(const TGridDataGroupsX&) = delete;
  // Watched by the steps that run handlers, which may free the grid and its settings with it.
  const LifeToken& Life() const { return life_; }

  IGroupingHostX* Host() const { return host_; }
  // The dataset whose view is grouped; grouping works only when it offers the in-memory table
  // interface. The settings write a chosen group's keys into a new record's fields.
  void SetDataSet(DataSet* dataSet);
  DataSet* GetDataSet() const { return dataSet_; }
  IMemTableX* MemTable() const { return memTable_; }

  bool Active() const { return active_; }
  void SetActive(bool active);
  bool GroupPanelVisible() const { return groupPanelVisible_; }
  void SetGroupPanelVisible(bool visible);
  bool DefaultStateExpanded() const { return defaultStateExpanded_; }
  void SetDefaultStateExpanded(bool expanded) { defaultStateExpanded_ = expanded; }
  bool ShiftFolldataGroupRow() const { return shiftFolldataGroupRow_; }
  void SetShiftFolldataGroupRow(bool shift);
  TGridDataGroupRowDefValuesX& GroupRowDefValues() { return rowDefValues_; }
  TGridDataGroupFootersDefValuesX& FootersDefValues() { return footersDefValues_; }

  // --- levels (GroupLevels)
  int GroupLevelsCount() const { return int(levels_.size()); }
  TGridDataGroupLevelX* GroupLevel(int index) const { return levels_.at(size_t(index)).get(); }
  TGridDataGroupLevelX* AddGroupLevel(IGroupColumnX* column = nullptr);
  void DeleteGroupLevel(int index);
  void MoveGroupLevel(int from, int to);
  int IndexOfLevel(const TGridDataGroupLevelX* level) const;
  // Any change of the levels or of a level's column.
  void LevelsUpdate();
  // A column is going away: levels grouping by it lose it.
  void ColumnDeleted(IGroupColumnX* column);

  int ActiveGroupLevelsCount() const { return int(activeLevels_.size()); }
  // Counts the rebuilds of the active levels: a reader of keys sees a handler change them.
  quint64 ActiveLevelsGeneration() const { return levelsGeneration_; }
  TGridDataGroupLevelX* ActiveGroupLevels(int index) const { return activeLevels_.at(size_t(index)).get(); }
  int ActiveIndexOf(const TGridDataGroupLevelX* level) const;

  // --- footers (Footers)
  int FootersCount() const { return int(footers_.size()); }
  TGridDataGroupFooterX* Footer(int index) const { return footers_.at(size_t(index)).get(); }
  TGridDataGroupFooterX* AddFooter();
  void DeleteFooter(int index);
  int IndexOfFooter(const TGridDataGroupFooterX* footer) const;
  // The grid's own footer events.
  TGroupFooterEventsX FooterEvents;
  // Whether some column or the grid handles a footer step (then values take the record pass).
  bool HasFooterHandlers() const;

  // The grid's group-row text event.
  std::function<void(TGroupDataTreeNodeX* node, QString& text)> OnDataGroupGetRowText;

  TGridGroupDataTreeX& GroupDataTree() const { return *tree_; }

  // --- the operations the tree and the grid call
  virtual bool IsGroupingWorks() const;
  bool IsGroupingActive() const { return IsGroupingWorks() && ActiveGroupLevelsCount() > 0; }
  // The record's key array: one key per active level, then the record index.
  std::vector<Variant> GetKeyValuesForRecord(int recordIndex);
  // The same for the record being read already. Levels a key handler changes meanwhile are read
  // again once, as they stand then.
  std::vector<Variant> KeysOfReadRecord(int recordIndex);
  const std::vector<Variant>& NewRecordKeyValues() const { return newRecordKeys_.keys; }
  // Keys read for the active levels as they stand now.
  void SetNewRecordKeyValues(std::vector<Variant> keys);
  // Hands the chosen group's keys to the record being inserted: `keys`, read from the record,
  // with the chosen ones in place for the levels they were read for (a handler may have changed
  // the levels meanwhile). They are written into its fields when the dataset makes it (OnNewRecord).
  std::vector<Variant> TakeNewRecordKeyValues(std::vector<Variant> keys);
  void ClearNewRecordKeyValues();
  // Forwarded by the grid from the table's record-view notices.
  void RecordViewChanged(int index, RecordViewChange kind);
  // While such a notice is being handled (the dataset is inside a post, insert or delete).
  bool InRecordViewChange() const { return inRecordViewChange_; }

  void CheckActiveLevelsChanged();
  void RebuildActiveGroupLevels();
  void LevelSortOrderChanged(TGridDataGroupLevelX& level);
  void RebuildGroupFooters();
  void RecalcFooterValues();
  void SyncFooterColumns();
  void InitFooters();
  void VisibleFootersChanged();
  void Changed();
  // Copies Active, the level definitions and GroupPanelVisible.
  void Assign(const TGridDataGroupsX& other);

 protected:
  // Makes one level; the grid's settings make their own level class.
  virtual std::shared_ptr<TGridDataGroupLevelX> CreateGroupLevel();
  // A new footer; a grid's footers have a colour and a font of their own.
  virtual std::unique_ptr<TGridDataGroupFooterX> CreateFooter();

 private:
  void WriteKeysIntoNewRecord();

  IGroupingHostX* host_;
  DataSet* dataSet_ = nullptr;
  IMemTableX* memTable_ = nullptr;
  Subscription newRecordSubscription_;
  Subscription afterOpenSubscription_;
  // An open's reset came before its records' keys could be read: the tree is built after it.
  bool buildAfterOpen_ = false;
  bool active_ = false;
  bool groupPanelVisible_ = false;
  bool defaultStateExpanded_ = false;
  bool shiftFolldataGroupRow_ = true;
  bool inRecordViewChange_ = false;
  // The levels changed and the grid builds the tree for the new structure: the table's refresh
  // just before builds nothing.
  bool structureFollows_ = false;
  TGridDataGroupRowDefValuesX rowDefValues_{*this};
  TGridDataGroupFootersDefValuesX footersDefValues_{*this};
  // Shared: a deleted level stays alive while the active list (and the tree) still name it.
  std::vector<std::shared_ptr<TGridDataGroupLevelX>> levels_;
  std::vector<std::shared_ptr<TGridDataGroupLevelX>> activeLevels_;
  std::vector<IGroupColumnX*> activeColumns_;
  quint64 levelsGeneration_ = 0;
  std::vector<std::unique_ptr<TGridDataGroupFooterX>> footers_;
  // A chosen group's keys with the active levels, and their columns, they were read for.
  struct ChosenKeys {
    std::vector<std::shared_ptr<TGridDataGroupLevelX>> levels;
    std::vector<IGroupColumnX*> columns;
    std::vector<Variant> keys;  // one per level, then the record's order in its group
    const Variant* KeyFor(const TGridDataGroupLevelX* level, const IGroupColumnX* column) const;
  };
  ChosenKeys newRecordKeys_;
  // The keys of a chosen group waiting for the new record's OnNewRecord.
  ChosenKeys pendingRecordKeys_;
  std::unique_ptr<TGridGroupDataTreeX> tree_;
  LifeToken life_;
};

}  // namespace velmora::grid
