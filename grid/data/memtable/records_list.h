// The record list of an in-memory table: the active records in order, the pending and deleted
// lists of cached updates, the shadow hand-over of single changes to consumers, notification
// with suspension for bulk loads, and the indexes kept in step with every change.
#pragma once

#include "grid/data/memtable/memory_record.h"
#include "grid/data/memtable/mt_index.h"

#include <QHash>

#include <memory>
#include <vector>

namespace velmora::grid {

class TMemTableDataX;
class TMTDataStructX;

class TRecordsListX {
 public:
  explicit TRecordsListX(TMemTableDataX& owner);
  virtual ~TRecordsListX();
  TRecordsListX(const TRecordsListX&) = delete;
  TRecordsListX& operator=(const TRecordsListX&) = delete;

  TMemTableDataX& Owner() const { return owner_; }
  TMTDataStructX& DataStruct() const;
  TMTIndexesX& Indexes() { return indexes_; }

  // Tells the indexes, then the data object's consumers; nothing while suspended.
  virtual void Notify(TMemoryRecordX* record, int index, int code);
  virtual void NotifyRecordMoved(TMemoryRecordX* record, int fromIndex, int toIndex);
  // Suspends notifications; the outermost EndUpdate sends one code 7 (indexes rebuilt).
  virtual void BeginUpdate() { ++suspendCount_; }
  virtual void EndUpdate();

  // A new record (ID from the counter, every value Null), held by the list until it is
  // inserted or discarded.
  TMemoryRecordX* NewRecord();
  // Frees a record that never entered the list (raises while it is in one of the lists).
  void DiscardRecord(TMemoryRecordX* record);
  // Answers the index. Unless loading: automatic values and, without cached updates, the
  // shadow hand-over. A unique-key violation raises before the record enters the list.
  int InsertRecord(TMemoryRecordX* record, int index, bool loading, bool append);
  int AddRecord(TMemoryRecordX* record) { return InsertRecord(record, Count(), false, true); }
  // Appends as stored: no automatic values, no shadow, no cached-update marks.
  int LoadRecord(TMemoryRecordX* record);
  void DeleteRecord(int index);
  void FreeRecord(int index);
  void MoveToDeletedList(int index);
  // Moves an active record to another place; the indexes renumber their entries.
  void MoveRecord(int fromIndex, int toIndex);

  TMemoryRecordX* GetRec(int index) const { return records_.at(size_t(index)).get(); }
  int Count() const { return int(records_.size()); }
  int FieldCount() const;
  // The active record with this ID, or null.
  TMemoryRecordX* FindRecordByID(qint64 id) const { return byId_.value(id, nullptr); }
  const std::vector<std::unique_ptr<TMemoryRecordX>>& DeletedList() const { return deleted_; }
  // Records with unapplied changes; freed slots stay as nulls.
  const std::vector<TMemoryRecordX*>& PendingList() const { return pending_; }

  void Clear();
  bool CachedUpdates() const { return cachedUpdates_; }
  void SetCachedUpdates(bool on) { cachedUpdates_ = on; }
  void FreeDeletedRecords() { deleted_.clear(); }
  // Raises when the record is still in the deleted, pending or active list.
  void CheckCanFree(const TMemoryRecordX& record) const;

  // The "Data" property: every active record's values, in list order.
  void WriteData(QDataStream& out) const;
  bool HasData() const { return !records_.empty(); }
  // The stored records' values, read against a structure (the live one or one read beside
  // them), without touching the list.
  static std::vector<TRecDataValues> ReadData(const TMTDataStructX& dataStruct, QDataStream& in);
  // Replaces the records by stored ones, loaded as stored: no automatic values, no shadow, no
  // cached-update marks.
  void LoadData(std::vector<TRecDataValues> rows);

  // Converts every record's values from one structure to another (see TMTDataStructX::Assign).
  void ConvertRecords(const TMTDataStructX& from, const TMTDataStructX& to);

 private:
  friend class TMemoryRecordX;
  void AddPending(TMemoryRecordX& record);
  void DropPending(TMemoryRecordX& record);
  void Renumber(int from);
  // Hands one change to the consumers that apply changes: kinds of TRecordUpdateStatusX.
  // False when a handler removed the record meanwhile (it must not be touched then).
  bool HandOver(TMemoryRecordX& record, TRecordUpdateStatusX kind);

  TMemTableDataX& owner_;
  std::vector<std::unique_ptr<TMemoryRecordX>> records_;
  std::vector<std::unique_ptr<TMemoryRecordX>> fresh_;  // made, not yet inserted
  std::vector<std::unique_ptr<TMemoryRecordX>> deleted_;
  std::vector<TMemoryRecordX*> pending_;
  QHash<qint64, TMemoryRecordX*> byId_;
  qint64 nextRecordId_ = 1;
  bool cachedUpdates_ = false;
  int suspendCount_ = 0;
  TMTIndexesX indexes_;
};

}  // namespace velmora::grid
