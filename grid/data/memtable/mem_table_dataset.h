// A dataset over an in-memory table: it reads the table's records at open (the record ID is
// the bookmark key), writes posted inserts, edits and deletes through the record list, and
// offers the in-memory table interface over its sorted and filtered view, with a tree mode
// built from a key field and a parent-key field.
#pragma once

#include "data/dataset.h"
#include "data/mem_table_interface.h"
#include "grid/data/memtable/mem_table_data.h"

#include <QSet>

#include <vector>

namespace velmora::grid {

class MemTableDataSet : public DataSet, public TMemTableDataConsumerX, public IMemTableX {
 public:
  explicit MemTableDataSet(TMemTableDataX* data = nullptr);
  ~MemTableDataSet() override;

  // Closes first; the dataset reads the new table at the next open.
  void SetData(TMemTableDataX* data);
  bool CanModify() const override { return MemTableData() != nullptr; }
  IMemTableX* MemTable() override { return destroying_ ? nullptr : this; }

  // Tree mode: records whose parent-key value is another record's key value are its children;
  // the others are roots (level 1). Only the children of expanded records are in the view.
  // Empty names switch it off. Takes effect at once on an open dataset.
  void SetTreeMode(const QString& keyField, const QString& parentKeyField);

  // --- IMemTableX
  void RegisterListener(RecordViewListener* listener) override;
  void UnregisterListener(RecordViewListener* listener) override;
  int VisibleRecordCount() const override { return RecordCount(); }
  int CurrentIndex() const override;
  void SetCurrentIndex(int index) override { SetRecNo(index + 1); }
  Bookmark RecordBookmark(int index) const override;
  int IndexOfBookmark(const Bookmark& bookmark) const override;
  void GotoRecord(const Bookmark& bookmark) override { GotoBookmark(bookmark); }
  void BeginInstantRead(int index) override;
  void EndInstantRead() override;
  void BeginUpdate() override { ++updateDepth_; }
  void EndUpdate(bool refresh) override;
  int FetchRecords(int count) override {
    (void)count;
    return 0;
  }
  AggregateValues Aggregates(const QString& fieldName, quint8 kinds) override;
  AggregateValues Aggregates(const QString& fieldName, const std::vector<Bookmark>& records) override;
  std::vector<Variant> DistinctValues(const QString& fieldName, const QString& filterText) override;
  int InstallRecordFilter(RecordFilter filter) override;
  void UpdateRecordFilter(int handle, RecordFilter filter) override;
  void UninstallRecordFilter(int handle) override;
  bool MoveRecords(const std::vector<Bookmark>& records, int toRecNo, int treeLevel, bool checkOnly) override;
  bool TreeViewMode() const override { return !treeKey_.isEmpty(); }
  int TreeLevel(int index) const override;
  bool Expanded(int index) const override;
  bool HasChildren(int index) const override;
  bool ParentHasNextSibling(int index, int level) const override;
  void LevelBounds(int index, int& upper, int& dropLevel) const override;
  int SetExpanded(int index, bool expanded) override;

 protected:
  void InternalOpen(std::vector<FieldDef>& defs, std::vector<LoadedRecord>& records) override;
  qint64 InternalInsert(std::vector<Variant>& values) override;
  void InternalUpdate(qint64 key, const std::vector<Variant>& oldValues, std::vector<Variant>& values) override;
  void InternalDelete(qint64 key) override;
  void RecordViewChanged(int index, int kind) override;
  void ArrangeView(std::vector<int>& order) override;

  // Changes through other consumers appear at the next Requery, as a query's snapshot does.
  void DataRecordChanged(TMemoryRecordX*, int, int) override {}

 private:
  struct Node {
    int level = 0;  // 0: not placed by the tree
    int parentSlot = -1;
    int firstChild = -1, lastChild = -1;
    int prevSibling = -1, nextSibling = -1;
  };
  // What a post or delete did to the tree, seen in the store calls and laid out when the view
  // change is told.
  enum class TreeChange : quint8 { None, Inserted, Relinked, Deleted };

  // Lays the tree over the sorted and filtered slots: fills nodes_, answers the view.
  std::vector<int> ArrangeTree(const std::vector<int>& input);
  // Lays the tree again over the kept input after a change of its links, with the current
  // record's ancestors expanded so that it stays in view.
  void RelayTree();
  TRecordsListX& Records() const;
  const Node* NodeAt(int index) const;
  // The column of the records' values, which a moved field keeps.
  int FieldIndexOf(const QString& name) const { return FieldByName(name)->FieldNo() - 1; }
  AggregateValues Aggregate(int field, const std::vector<int>& picked, quint8 kinds) const;

  std::vector<RecordViewListener*> listeners_;
  std::vector<int> readStack_;
  int updateDepth_ = 0;
  bool resetPending_ = false;
  bool fieldsFresh_ = false;
  QString treeKey_;
  QString treeParent_;
  QSet<qint64> expanded_;
  std::vector<Node> nodes_;     // by slot
  std::vector<int> treeInput_;  // the slots the tree is laid over, sorted and filtered
  TreeChange treeChange_ = TreeChange::None;
  int deletedSlot_ = -1;
  bool destroying_ = false;
};

}  // namespace velmora::grid
