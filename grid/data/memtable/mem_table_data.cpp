// The data object: automatic values, consumers told of records, moves and structure changes,
// restructuring through an edited copy of the structure, and the shadow object.
#include "grid/data/memtable/mem_table_data.h"

#include "grid/data/memtable/records_list.h"

#include <algorithm>

namespace velmora::grid {

// --- automatic values

void TAutoIncrementX::SetInitValue(int value) {
  // The current value moves with the initial value only while the counter is unused. With the
  // defaults, SetInitValue(1) gives CurValue 1; after one NextValue (CurValue -2), SetInitValue(1)
  // leaves CurValue at -2.
  if (value == initValue_) return;
  if (curValue_ == initValue_) curValue_ = value;
  initValue_ = value;
}

int TAutoIncrementX::NextValue() {
  // Answers the value first, then steps: with the defaults, -1 is answered and CurValue becomes
  // -2.
  const int value = curValue_;
  curValue_ += step_;
  return value;
}

void TAutoIncrementX::Assign(const TAutoIncrementX& source) {
  // CurValue is not copied; it follows the source's initial value only if this counter was unused.
  step_ = source.step_;
  SetInitValue(source.initValue_);
}

// --- consumers

TMemTableDataConsumerX::~TMemTableDataConsumerX() {
  if (data_) data_->DetachConsumer(this);
}

void TMemTableDataConsumerX::SetMemTableData(TMemTableDataX* data) {
  if (data == data_) return;
  // Code 6 reaches the consumer while it is still on the old data object and code 7 once it is on
  // the new one; a null data object only leaves.
  DataRecordChanged(nullptr, -1, 6);
  if (data_) data_->DetachConsumer(this);
  if (data) data->AttachConsumer(this);
  DataRecordChanged(nullptr, -1, 7);
}

// --- data object

TMemTableDataX::TMemTableDataX()
    : dataStruct_(std::make_unique<TMTDataStructX>(this)),
      recordsList_(std::make_unique<TRecordsListX>(*this)) {}

TMemTableDataX::TMemTableDataX(ShadowTag, TMemTableDataX&)
    : dataStruct_(std::make_unique<TMTDataStructX>(nullptr)),
      recordsList_(std::make_unique<TRecordsListX>(*this)) {
  // The shadow's records keep their changes cached.
  recordsList_->SetCachedUpdates(true);
}

TMemTableDataX::~TMemTableDataX() {
  // Consumers leave the way they would leave for another data object.
  const std::vector<TMemTableDataConsumerX*> consumers = consumers_;
  for (TMemTableDataConsumerX* consumer : consumers) {
    try {
      consumer->SetMemTableData(nullptr);
    } catch (...) {
      consumer->data_ = nullptr;  // a consumer failing on its way out must not stop the rest
    }
  }
  // The records list goes while the structure and consumers list are still whole.
  recordsList_.reset();
}

void TMemTableDataX::AttachConsumer(TMemTableDataConsumerX* consumer) {
  // Attaching twice keeps one entry. Leaving a previous data object is up to SetMemTableData.
  if (std::find(consumers_.begin(), consumers_.end(), consumer) == consumers_.end())
    consumers_.push_back(consumer);
  consumer->data_ = this;
}

void TMemTableDataX::DetachConsumer(TMemTableDataConsumerX* consumer) {
  consumers_.erase(std::remove(consumers_.begin(), consumers_.end(), consumer), consumers_.end());
  // The consumer's link is cleared only if it points here.
  if (consumer->data_ == this) consumer->data_ = nullptr;
}

bool TMemTableDataX::AnyApplyHandler() const {
  return std::any_of(consumers_.begin(), consumers_.end(),
                     [](const TMemTableDataConsumerX* c) { return c->HasApplyHandler(); });
}

void TMemTableDataX::ApplyShadow(TMemTableDataShadowX& shadow) {
  const std::vector<TMemTableDataConsumerX*> consumers = consumers_;
  for (TMemTableDataConsumerX* consumer : consumers) {
    if (consumer->HasApplyHandler()) consumer->ApplyShadow(shadow);
  }
}

void TMemTableDataX::NotifyRecord(TMemoryRecordX* record, int index, int code) {
  // A copy, so consumers may attach or detach during the call.
  const std::vector<TMemTableDataConsumerX*> consumers = consumers_;
  for (TMemTableDataConsumerX* consumer : consumers) consumer->DataRecordChanged(record, index, code);
}

void TMemTableDataX::NotifyRecordMoved(int fromIndex, int toIndex, int flag) {
  const std::vector<TMemTableDataConsumerX*> consumers = consumers_;
  for (TMemTableDataConsumerX* consumer : consumers) consumer->DataRecordMoved(fromIndex, toIndex, flag);
}

void TMemTableDataX::SetAutoIncValues(TMemoryRecordX& record) {
  TMTDataStructX& s = DataStruct();
  bool any = false;
  int value = 0;
  for (int i = 0; i < s.FieldCount(); ++i) {
    const TMTDataFieldX& f = *s.GetDataField(i);
    // Fields typed ftAutoInc and fields flagged AutoIncrement both count. The first one draws one
    // value and the rest share it: two such fields with the defaults get -1 and -1, and the next
    // record gets -2. A record with no such field leaves the counter untouched.
    if (f.DataType() != ftAutoInc && !f.AutoIncrement()) continue;
    if (!any) value = autoIncrement_.NextValue();
    any = true;
    record.SetDataValue(i, dvvValueX, Variant(value));
  }
}

void TMemTableDataX::DataStructChanged() {
  autoIncFieldIndexes_.clear();
  TMTDataStructX& s = DataStruct();
  for (int i = 0; i < s.FieldCount(); ++i) {
    // Only ftAutoInc-typed fields are listed here, not those flagged AutoIncrement.
    if (s.GetDataField(i)->DataType() == ftAutoInc) autoIncFieldIndexes_.push_back(i);
  }
  // The indexes are brought up to date before any consumer hears of the change.
  if (recordsList_) recordsList_->Indexes().Restructured();
  const std::vector<TMemTableDataConsumerX*> consumers = consumers_;
  for (TMemTableDataConsumerX* consumer : consumers) consumer->DataStructChanged(*this);
}

int TMemTableDataX::SumConsumerCounts(int value) {
  int sum = 0;
  for (TMemTableDataConsumerX* consumer : consumers_) sum += consumer->ConsumerCount(value);
  return sum;
}

TMTDataStructX& TMemTableDataX::BeginRestruct() {
  // Only one restructure runs at a time.
  if (restruct_) throw DataSetError(QStringLiteral("MemTableData already in RestructMode."));
  auto copy = std::make_unique<TMTDataStructX>(nullptr);
  copy->Assign(DataStruct(), true);
  restruct_ = std::move(copy);
  return *restruct_;
}

void TMemTableDataX::CancelRestruct() { restruct_.reset(); }

void TMemTableDataX::CommitRestruct() {
  // Without a restructure in progress this does nothing.
  if (!restruct_) return;
  // The copy is moved out first, so InRestructMode answers false during the assign, and the copy
  // is freed even if the assign throws.
  std::unique_ptr<TMTDataStructX> edited = std::move(restruct_);
  DataStruct().Assign(*edited, true);
}

void TMemTableDataX::ClearRecords() {
  // The index entries are cleared before the records. The counter goes back to its initial value,
  // so the next record gets InitValue again.
  recordsList_->Indexes().ClearAll();
  recordsList_->Clear();
  autoIncrement_.Reset();
}

void TMemTableDataX::Clear() {
  // The records go before the fields they are laid out by.
  ClearRecords();
  DataStruct().Clear();
}

TMemTableDataShadowX::TMemTableDataShadowX(TMemTableDataX& owner)
    : TMemTableDataX(ShadowTag{}, owner), owner_(owner) {}

}  // namespace velmora::grid
