// The in-memory table's data object: its field structure, record list and automatic-value
// counter, the consumers (dataset-like objects) it tells of every change, and restructuring.
// A shadow data object carries one changed record to the consumers that apply changes elsewhere.
#pragma once

#include "grid/data/memtable/mt_data_struct.h"

#include <QString>

#include <memory>
#include <vector>

namespace velmora::grid {

class TMemoryRecordX;
class TRecordsListX;
class TMemTableDataX;
class TMemTableDataShadowX;

// New automatic values: CurValue, then CurValue += Step. Defaults give −1, −2, −3, ...
class TAutoIncrementX {
 public:
  int Step() const { return step_; }
  void SetStep(int step) { step_ = step; }
  int InitValue() const { return initValue_; }
  // Moves CurValue along while the counter has not been used.
  void SetInitValue(int value);
  int CurValue() const { return curValue_; }
  void SetCurValue(int value) { curValue_ = value; }
  int NextValue();
  void Reset() { curValue_ = initValue_; }
  void Assign(const TAutoIncrementX& source);

 private:
  int step_ = -1;
  int initValue_ = -1;
  int curValue_ = -1;
};

// What the data object tells a consumer. Codes: 0 before insert, 1 after insert, 2 before an
// edited record is posted, 3 after, 4 before a record leaves the active list, 5 after, 6 the
// consumer is about to change its data object, 7 everything changed (no record, index −1), 9 a
// record was marked deleted under cached updates.
class TMemTableDataConsumerX {
 public:
  TMemTableDataConsumerX() = default;
  // Detaches without telling (a derived consumer is gone by then).
  virtual ~TMemTableDataConsumerX();
  TMemTableDataConsumerX(const TMemTableDataConsumerX&) = delete;
  TMemTableDataConsumerX& operator=(const TMemTableDataConsumerX&) = delete;

  TMemTableDataX* MemTableData() const { return data_; }
  // Tells itself 6, leaves the old data object, joins the new one, tells itself 7.
  void SetMemTableData(TMemTableDataX* data);

  virtual void DataRecordChanged(TMemoryRecordX* record, int index, int code) = 0;
  virtual void DataRecordMoved(int fromIndex, int toIndex, int flag) {
    (void)fromIndex;
    (void)toIndex;
    (void)flag;
  }
  virtual void DataStructChanged(TMemTableDataX& data) { (void)data; }
  virtual int ConsumerCount(int value) {
    (void)value;
    return 0;
  }
  // A consumer that applies changes elsewhere answers true and takes the shadows.
  virtual bool HasApplyHandler() const { return false; }
  virtual void ApplyShadow(TMemTableDataShadowX& shadow) { (void)shadow; }

 private:
  friend class TMemTableDataX;
  TMemTableDataX* data_ = nullptr;
};

class TMemTableDataX {
 public:
  TMemTableDataX();
  virtual ~TMemTableDataX();
  TMemTableDataX(const TMemTableDataX&) = delete;
  TMemTableDataX& operator=(const TMemTableDataX&) = delete;

  // The component name database errors are raised under.
  const QString& Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }

  TAutoIncrementX& AutoIncrement() { return autoIncrement_; }
  virtual TMTDataStructX& DataStruct() { return *dataStruct_; }
  TRecordsListX& RecordsList() { return *recordsList_; }
  const std::vector<TMemTableDataConsumerX*>& Consumers() const { return consumers_; }
  const std::vector<int>& AutoIncFieldIndexes() const { return autoIncFieldIndexes_; }
  bool InRestructMode() const { return restruct_ != nullptr; }
  // Whether streaming writes the structure and the records.
  bool StoreStructure = false;
  bool StoreRecords = false;

  void AttachConsumer(TMemTableDataConsumerX* consumer);
  void DetachConsumer(TMemTableDataConsumerX* consumer);
  void ApplyShadow(TMemTableDataShadowX& shadow);
  bool AnyApplyHandler() const;
  // Called before a field is renamed.
  virtual void StructChanging() {}
  void NotifyRecord(TMemoryRecordX* record, int index, int code);
  void NotifyRecordMoved(int fromIndex, int toIndex, int flag);
  void AssignAutoIncrement(const TAutoIncrementX& source) { autoIncrement_.Assign(source); }
  // Every automatic field of the record gets the counter's next value: one per record.
  virtual void SetAutoIncValues(TMemoryRecordX& record);
  void DataStructChanged();
  int SumConsumerCounts(int value);

  // Raises "MemTableData already in RestructMode."; answers the copy to edit, whose fields keep
  // their identifiers so that the records follow them on commit.
  TMTDataStructX& BeginRestruct();
  void CancelRestruct();
  // Assigns the edited copy to the live structure: records converted by identifier (new
  // fields Null, removed ones dropped, strings cut to a smaller size).
  void CommitRestruct();

  // Records, indexes' entries, the counter and the fields; ClearRecords keeps the fields.
  void Clear();
  void ClearRecords();

 protected:
  struct ShadowTag {};
  TMemTableDataX(ShadowTag, TMemTableDataX& owner);

 private:
  QString name_;
  TAutoIncrementX autoIncrement_;
  std::unique_ptr<TMTDataStructX> dataStruct_;
  std::unique_ptr<TMTDataStructX> restruct_;
  std::unique_ptr<TRecordsListX> recordsList_;
  std::vector<TMemTableDataConsumerX*> consumers_;
  std::vector<int> autoIncFieldIndexes_;
};

// A throw-away data object on its owner's structure, with cached updates on, that never
// assigns automatic values: it holds the one record a change is about.
class TMemTableDataShadowX : public TMemTableDataX {
 public:
  explicit TMemTableDataShadowX(TMemTableDataX& owner);
  TMTDataStructX& DataStruct() override { return owner_.DataStruct(); }
  void SetAutoIncValues(TMemoryRecordX&) override {}
  TMemTableDataX& ShadowOwner() const { return owner_; }

 private:
  TMemTableDataX& owner_;
};

}  // namespace velmora::grid
