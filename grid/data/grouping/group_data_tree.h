// The group data tree: one group node per distinct key at each active level, one record node
// per record of the in-memory table's view under its deepest group, and footer nodes last
// among every group's children. Built from the view, kept in step with single-record changes,
// and flattened into the rows a grouped grid shows.
#pragma once

#include "data/variant.h"
#include "grid/data/grouping/tree_list.h"

#include <QHash>

#include <algorithm>
#include <functional>

#include <vector>

namespace velmora::grid {

class TGridDataGroupsX;
class TGridDataGroupLevelX;
class TGridDataGroupFooterX;

enum TGroupDataTreeNodeTypeX : int { gntRecord = 0, gntGroup = 1, gntFooter = 2 };

class TGroupDataTreeNodeX : public TBaseTreeNodeX {
 public:
  using TBaseTreeNodeX::TBaseTreeNodeX;

  TGroupDataTreeNodeTypeX NodeType = gntRecord;
  TGridDataGroupLevelX* DataGroupLevel = nullptr;    // group nodes
  TGridDataGroupFooterX* DataGroupFooter = nullptr;  // footer nodes
  // Record nodes: the record's view index; group nodes: the first record filed into the group
  // since the last rebuild (-1 until then).
  int RecIndex = -1;
  std::vector<Variant> FooterValues;  // footer nodes: one per column item
  std::vector<Variant> KeyValues;     // record nodes: level keys, then the record index
  Variant KeyValue;                   // group nodes: the key; record nodes: the record index

  TGroupDataTreeNodeX* GroupParent() const { return static_cast<TGroupDataTreeNodeX*>(Parent()); }
  TGroupDataTreeNodeX* Child(int index) const { return static_cast<TGroupDataTreeNodeX*>(GetItem(index)); }
  int FooterCount() const { return footerCount_; }
  int DataCount() const { return std::max(0, Count() - footerCount_); }
  TGroupDataTreeNodeX* GetDataItem(int index) const { return Child(index); }
  TGroupDataTreeNodeX* GetFooterItem(int index) const { return Child(DataCount() + index); }
  std::vector<Variant> GetFooterValues(int index) const { return GetFooterItem(index)->FooterValues; }
  bool IsLastRecordInGroup() const;

  int GetRowHeight();
  int CalcRowHeight();
  void SetRowHeight(int height);
  void SetHeightObsolete() { heightObsolete_ = true; }

  // Sorts the data children only: the footer nodes stay last.
  void SortData(qintptr parameter, bool recurse, const Comparison& comparison) override;

 private:
  friend class TGridGroupDataTreeX;

  int footerCount_ = 0;
  int rowHeight_ = 0;
  bool heightObsolete_ = true;
  bool footersDirty_ = false;
  // Footer nodes: the values accumulated before finalising.
  std::vector<Variant> accumulated_;
};

class TGridGroupDataTreeX : public TTreeListX {
 public:
  explicit TGridGroupDataTreeX(TGridDataGroupsX& settings);

  TGridDataGroupsX& Settings() const { return settings_; }
  TGroupDataTreeNodeX* GroupRoot() const { return static_cast<TGroupDataTreeNodeX*>(Root()); }

  // Full build from the record view; groups that still get records keep their expanded state.
  void Rebuild();
  void RecordInserted(int index);
  void RecordChanged(int index);
  void RecordDeleted(int index);

  void RecalcFooterValues();
  void RebuildFooters();
  void BuildFlatList();
  void UpdateAllNodeHeights();
  void CollapseLevel(int treeLevel);
  void ExpandLevel(int treeLevel);
  // Re-sorts the groups of one active level.
  void ResortLevel(int activeIndex, int order);
  void DeleteLevelNodes(int treeLevel);
  TGroupDataTreeNodeX* FindRecordNode(int recordIndex) const;
  int FlatVisibleCount() const { return int(flat_.size()); }
  TGroupDataTreeNodeX* GetFlatVisibleItem(int index) const { return flat_.at(size_t(index)); }
  int IndexOfFlatVisibleItem(const TGroupDataTreeNodeX* node) const;
  int FlatIndexOfRecIndex(int recordIndex) const;
  void ExpandParents(TGroupDataTreeNodeX* node);
  void BeginUpdate() { ++updateCount_; }
  // `failed`: the change ended by an exception and may have freed shown nodes; the last end
  // builds the flat list again from what the tree holds.
  void EndUpdate(bool failed = false);
  bool Updating() const { return updateCount_ > 0; }

  // Every group and record node in pre-order (for walks that must see collapsed groups too).
  TGroupDataTreeNodeX* NextNode(TGroupDataTreeNodeX* node) const {
    return static_cast<TGroupDataTreeNodeX*>(GetNext(node));
  }

  void ExpandedChanged(TBaseTreeNodeX* node) override;
  // Every node but the root, and with them the root's footer nodes, the shown rows and the
  // groups marked for the footer pass: the next build starts from nothing.
  void Clear() override;

 private:
  struct KeyPlace {
    TGroupDataTreeNodeX* node = nullptr;
    TTreeNodeAttachModeX mode = namAddChildLast;
    bool found = false;
  };

  // Calls a handler of the application while nodes are held: when the handler took nodes out of
  // the tree (closing the dataset empties it), those held may be gone and the change stops.
  template <typename F>
  auto CallOut(F&& call) -> decltype(call());
  // Runs a public change; one stopped by CallOut ends quietly, the flat list built from what the
  // tree holds by the update bracket it left.
  template <typename F>
  void Change(F&& change);

  void RebuildNodes();
  void InsertRecord(int index);
  void ChangeRecord(int index);
  void DeleteRecord(int index);
  void RebuildFooterNodes();
  KeyPlace FindKeyNode(TGroupDataTreeNodeX* parent, const Variant& key, int sortOrder) const;
  void AttachGroupNode(TGroupDataTreeNodeX* node, TGroupDataTreeNodeX* target, TTreeNodeAttachModeX mode);
  TGroupDataTreeNodeX* AddChildBeforeFooters(TGroupDataTreeNodeX* parent);
  // Files the record being read; answers its node with the record fields set.
  TGroupDataTreeNodeX* AddRecordNode(const std::vector<Variant>& keys, int recordIndex);
  void MoveRecordNode(TGroupDataTreeNodeX* node);
  // Removes a record node and the groups it leaves empty; answers the nearest group left.
  TGroupDataTreeNodeX* DeleteRecordNode(TGroupDataTreeNodeX* node);
  void ShiftRecIndexes(int from, int delta);
  void CreateFooters(TGroupDataTreeNodeX* node);
  void SetFooterCount(TGroupDataTreeNodeX* node, int count);
  // Marks a group and its ancestors for the next footer pass.
  void MarkFootersDirty(TGroupDataTreeNodeX* group);
  // Recomputes the footer values of the marked groups (all when everything is marked). When it
  // raises, every footer value is cleared and the next pass takes every group.
  void ComputeFooterValues(bool all);
  void ClearFooterValues();
  void ComputeFootersByRecords();
  void ComputeFootersByGroups(bool all);
  void FinalizeFooters(TGroupDataTreeNodeX* group);
  void FooterValuesChanged();
  std::vector<TGroupDataTreeNodeX*> NodesAtLevel(int treeLevel) const;
  // Every node but the root, in pre-order, straight over the child lists.
  void ForEachNode(const std::function<void(TGroupDataTreeNodeX*)>& visit) const;

  TGridDataGroupsX& settings_;
  std::vector<TGroupDataTreeNodeX*> flat_;
  mutable QHash<const TGroupDataTreeNodeX*, int> flatIndex_;
  mutable bool flatIndexFresh_ = false;
  std::vector<TGroupDataTreeNodeX*> dirtyGroups_;
  int updateCount_ = 0;
  bool footersStale_ = false;
};

}  // namespace velmora::grid
