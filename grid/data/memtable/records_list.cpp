// The record list: inserting, loading, deleting and freeing records with the notification
// codes around each step, cached updates (pending and deleted lists), the shadow hand-over of
// single changes, and carrying the records over to a new structure.
#include "grid/data/memtable/records_list.h"

#include "grid/data/memtable/mem_table_data.h"
#include "grid/data/memtable/mt_data_struct.h"
#include "grid/data/memtable/mt_filer.h"

#include <QDataStream>

#include <algorithm>
#include <cmath>
#include <exception>

namespace velmora::grid {

namespace {

// Switches cached updates off for one load and back afterwards.
class CachedUpdatesOff {
 public:
  explicit CachedUpdatesOff(TRecordsListX& list) : list_(list), was_(list.CachedUpdates()) {
    list_.SetCachedUpdates(false);
  }
  ~CachedUpdatesOff() { list_.SetCachedUpdates(was_); }
  CachedUpdatesOff(const CachedUpdatesOff&) = delete;
  CachedUpdatesOff& operator=(const CachedUpdatesOff&) = delete;

 private:
  TRecordsListX& list_;
  bool was_;
};

const TRecDataValues& OldestValues(const TMemoryRecordX& r) {
  return !r.OldData.empty() ? r.OldData : (!r.EditData.empty() ? r.EditData : r.Data);
}

// Whether every two keys of the index have an order that agrees with every other: each part of
// the keys holds values of one type (or Null), doubles without NaN. Numbers beside texts do
// not: a text reads as a number beside a number and as text beside a text.
bool KeysInOneOrder(const TMTIndexX& index) {
  std::vector<Variant::Type> types;
  const auto fits = [](const Variant& v, Variant::Type& type) {
    if (v.IsNull()) return true;
    if (v.IsArray()) return false;
    if (v.type() == Variant::Type::Double && std::isnan(v.AsDouble())) return false;
    if (v.type() == Variant::Type::DateTime && std::isnan(v.AsDateTime())) return false;
    if (type == Variant::Type::Null) type = v.type();
    return v.type() == type;
  };
  for (int k = 0; k < index.Count(); ++k) {
    const Variant& key = index.GetItems(k).KeyValue;
    if (!key.IsArray()) {
      types.resize(1, Variant::Type::Null);
      if (!fits(key, types[0])) return false;
      continue;
    }
    const auto& parts = key.Elements();
    if (types.empty()) types.resize(parts.size(), Variant::Type::Null);
    if (parts.size() != types.size()) return false;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (!fits(parts[i], types[i])) return false;
    }
  }
  return true;
}

}  // namespace

TRecordsListX::TRecordsListX(TMemTableDataX& owner) : owner_(owner), indexes_(*this) {}

TRecordsListX::~TRecordsListX() {
  for (const auto& r : records_) r->UpdateIndex = -1;
  suspendCount_ = 1;  // nobody is left to tell
  Clear();
}

TMTDataStructX& TRecordsListX::DataStruct() const { return owner_.DataStruct(); }

int TRecordsListX::FieldCount() const { return DataStruct().FieldCount(); }

void TRecordsListX::Notify(TMemoryRecordX* record, int index, int code) {
  if (suspendCount_ > 0) return;
  if (code != 7) {
    indexes_.RecordChanged(record, index, code);
    owner_.NotifyRecord(record, index, code);
    return;
  }
  // Consumers hear that everything changed even when an index could not rebuild.
  std::exception_ptr failure;
  try {
    indexes_.RecordChanged(record, index, code);
  } catch (...) {
    failure = std::current_exception();
  }
  owner_.NotifyRecord(record, index, code);
  if (failure) std::rethrow_exception(failure);
}

void TRecordsListX::NotifyRecordMoved(TMemoryRecordX* record, int fromIndex, int toIndex) {
  indexes_.RecordMoved(record, fromIndex, toIndex);
  owner_.NotifyRecordMoved(fromIndex, toIndex, 0);
}

void TRecordsListX::EndUpdate() {
  if (suspendCount_ == 0) return;
  if (--suspendCount_ == 0) Notify(nullptr, -1, 7);
}

TMemoryRecordX* TRecordsListX::NewRecord() {
  fresh_.push_back(std::make_unique<TMemoryRecordX>(*this, nextRecordId_++, FieldCount()));
  return fresh_.back().get();
}

void TRecordsListX::CheckCanFree(const TMemoryRecordX& record) const {
  auto holds = [&record](const std::vector<std::unique_ptr<TMemoryRecordX>>& list) {
    return std::any_of(list.begin(), list.end(), [&record](const auto& r) { return r.get() == &record; });
  };
  if (holds(deleted_)) throw DataSetError(QStringLiteral("Can not delete Record if it present in DeletedList."));
  if (record.UpdateIndex >= 0)
    throw DataSetError(QStringLiteral("Can not delete Record if it present in CachedUpdate pending list."));
  if (record.Index >= 0) throw DataSetError(QStringLiteral("Can not delete Record if it present in active list."));
}

void TRecordsListX::DiscardRecord(TMemoryRecordX* record) {
  CheckCanFree(*record);
  fresh_.erase(std::remove_if(fresh_.begin(), fresh_.end(), [record](const auto& r) { return r.get() == record; }),
               fresh_.end());
}

void TRecordsListX::Renumber(int from) {
  for (size_t i = size_t(std::max(from, 0)); i < records_.size(); ++i) records_[i]->Index = int(i);
}

void TRecordsListX::AddPending(TMemoryRecordX& record) {
  if (record.UpdateIndex >= 0) return;
  record.UpdateIndex = int(pending_.size());
  pending_.push_back(&record);
}

void TRecordsListX::DropPending(TMemoryRecordX& record) {
  if (record.UpdateIndex < 0) return;
  if (size_t(record.UpdateIndex) < pending_.size()) pending_[size_t(record.UpdateIndex)] = nullptr;
  record.UpdateIndex = -1;
}

int TRecordsListX::InsertRecord(TMemoryRecordX* record, int index, bool loading, bool append) {
  if (&record->RecordsList() != this) throw DataSetError(QStringLiteral("Record.RecordsList is not the same."));
  const auto freshOf = [this, record] {
    return std::find_if(fresh_.rbegin(), fresh_.rend(), [record](const auto& r) { return r.get() == record; });
  };
  if (record->Index >= 0 || freshOf() == fresh_.rend())
    throw DataSetError(QStringLiteral("The record is already attached to RecordsList."));
  int target = append ? Count() : std::clamp(index, 0, Count());
  Notify(record, target, 0);
  if (!loading) {
    owner_.SetAutoIncValues(*record);
    // An automatic value may repeat a key a unique index holds: ask the indexes again before
    // anybody applies the record elsewhere.
    if (suspendCount_ == 0) indexes_.RecordChanged(record, target, 0);
    // A handler that inserted or freed the record itself leaves nothing to insert.
    if (!cachedUpdates_ && owner_.AnyApplyHandler() && !HandOver(*record, rusInserted))
      throw DataSetError(QStringLiteral("The record is already attached to RecordsList."));
  }
  // The steps above may have made or inserted records of this list: look again.
  const auto fresh = freshOf();
  if (fresh == fresh_.rend() || record->Index >= 0)
    throw DataSetError(QStringLiteral("The record is already attached to RecordsList."));
  target = append ? Count() : std::clamp(target, 0, Count());
  std::unique_ptr<TMemoryRecordX> owned = std::move(*fresh);
  fresh_.erase(std::next(fresh).base());
  records_.insert(records_.begin() + target, std::move(owned));
  if (target == Count() - 1) {
    record->Index = target;
  } else {
    Renumber(target);
  }
  byId_.insert(record->ID, record);
  if (cachedUpdates_) {
    record->UpdateStatus = rusInserted;
    AddPending(*record);
  } else {
    record->UpdateStatus = rusUnmodified;
  }
  record->EditState = resBrowse;
  Notify(record, target, 1);
  return target;
}

int TRecordsListX::LoadRecord(TMemoryRecordX* record) {
  CachedUpdatesOff off(*this);
  return InsertRecord(record, Count(), true, true);
}

void TRecordsListX::DeleteRecord(int index) {
  TMemoryRecordX* record = GetRec(index);
  if (!cachedUpdates_) {
    FreeRecord(index);
    return;
  }
  if (record->UpdateStatus == rusDeleted) throw DataSetError(QStringLiteral("Can't MarkDel the Deleted record"));
  if (record->UpdateStatus == rusInserted) {
    DropPending(*record);
    FreeRecord(index);
    return;
  }
  record->MergeChanges();
  record->UpdateStatus = rusDeleted;
  AddPending(*record);
  Notify(record, index, 9);
}

void TRecordsListX::FreeRecord(int index) {
  TMemoryRecordX* record = GetRec(index);
  Notify(record, index, 4);
  // A handler may have removed the record itself (then nothing is left to do), or added or
  // removed records before it.
  if (!cachedUpdates_ && owner_.AnyApplyHandler() && !HandOver(*record, rusDeleted)) return;
  index = record->Index;
  std::unique_ptr<TMemoryRecordX> owned = std::move(records_[size_t(index)]);
  records_.erase(records_.begin() + index);
  Renumber(index);
  byId_.remove(record->ID);
  record->Index = -1;
  DropPending(*record);
  Notify(record, index, 5);
}

void TRecordsListX::MoveToDeletedList(int index) {
  TMemoryRecordX* record = GetRec(index);
  Notify(record, index, 4);
  deleted_.push_back(std::move(records_[size_t(index)]));
  records_.erase(records_.begin() + index);
  Renumber(index);
  byId_.remove(record->ID);
  record->Index = -1;
  Notify(record, index, 5);
}

void TRecordsListX::MoveRecord(int fromIndex, int toIndex) {
  if (fromIndex == toIndex) return;
  std::unique_ptr<TMemoryRecordX> moving = std::move(records_[size_t(fromIndex)]);
  TMemoryRecordX* record = moving.get();
  records_.erase(records_.begin() + fromIndex);
  records_.insert(records_.begin() + toIndex, std::move(moving));
  Renumber(std::min(fromIndex, toIndex));
  NotifyRecordMoved(record, fromIndex, toIndex);
}

void TRecordsListX::WriteData(QDataStream& out) const {
  out << quint8(FilerTag::List);
  for (const auto& r : records_) r->WriteData(out);
  out << quint8(FilerTag::EndOfList);
}

std::vector<TRecDataValues> TRecordsListX::ReadData(const TMTDataStructX& dataStruct, QDataStream& in) {
  ExpectFilerTag(FilerTag::List, in);
  std::vector<TRecDataValues> rows;
  for (FilerTag tag = ReadFilerTag(in); tag != FilerTag::EndOfList; tag = ReadFilerTag(in)) {
    if (tag != FilerTag::List) InvalidPropertyValue();
    rows.push_back(TMemoryRecordX::ReadValues(dataStruct, in));
  }
  return rows;
}

void TRecordsListX::LoadData(std::vector<TRecDataValues> rows) {
  Clear();
  const auto indexed = [this] {
    for (int i = 0; i < indexes_.Count(); ++i) {
      const TMTIndexX& index = *indexes_.GetItem(i);
      if (index.Active() && !index.FieldNames().trimmed().isEmpty()) return true;
    }
    return false;
  };
  if (suspendCount_ == 0 && indexed()) {
    // Placing an index entry per record shifts the entries each time: many records with
    // scrambled keys took quadratic time. Load them all and rebuild once instead; when an
    // index refuses that result, load again record by record so that the read stops at the
    // record refused, as it would have.
    const qint64 firstId = nextRecordId_;
    BeginUpdate();
    for (TRecDataValues& values : rows) {
      TMemoryRecordX* r = NewRecord();
      r->Data = std::move(values);
      LoadRecord(r);
    }
    bool refused = false;
    try {
      EndUpdate();
    } catch (...) {
      refused = true;
    }
    // Keys without one order may be refused record by record where sorting saw no fault.
    for (int i = 0; i < indexes_.Count() && !refused; ++i) {
      const TMTIndexX& index = *indexes_.GetItem(i);
      if (!index.Active()) continue;
      refused = !KeysInOneOrder(index);
      if (!index.Unique()) continue;
      for (int k = 1; k < index.Count() && !refused; ++k)
        refused = CompareKeys(index.GetItems(k - 1).KeyValue, index.GetItems(k).KeyValue) == 0;
    }
    if (!refused) return;
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = std::move(records_[i]->Data);
    Clear();
    nextRecordId_ = firstId;  // the records loaded again keep the numbers they would have had
  }
  for (TRecDataValues& values : rows) {
    TMemoryRecordX* r = NewRecord();
    r->Data = std::move(values);
    try {
      LoadRecord(r);
    } catch (...) {
      DiscardRecord(r);  // a unique key stored twice stops the load here
      throw;
    }
  }
}

void TRecordsListX::Clear() {
  deleted_.clear();
  for (TMemoryRecordX* r : pending_) {
    if (r) r->UpdateIndex = -1;
  }
  pending_.clear();
  indexes_.ClearAll();
  for (const auto& r : records_) r->Index = -1;
  records_.clear();
  byId_.clear();
  Notify(nullptr, -1, 7);
}

bool TRecordsListX::HandOver(TMemoryRecordX& record, TRecordUpdateStatusX kind) {
  const qint64 id = record.ID;
  TMemTableDataShadowX shadow(owner_);
  TRecordsListX& list = shadow.RecordsList();
  TMemoryRecordX* copy = list.NewRecord();
  switch (kind) {
    case rusModified:
      copy->Data = OldestValues(record);
      list.LoadRecord(copy);
      copy->Edit();
      copy->Data = record.Data;
      copy->Post();
      break;
    case rusInserted:
      copy->Data = record.Data;
      copy->Post();
      break;
    default:
      copy->Data = OldestValues(record);
      list.LoadRecord(copy);
      list.DeleteRecord(0);
      break;
  }
  owner_.ApplyShadow(shadow);
  // A handler may have removed the record: it is looked for by pointer and ID, never read first.
  const bool kept =
      kind == rusInserted
          ? std::any_of(fresh_.begin(), fresh_.end(), [&](const auto& r) { return r.get() == &record && r->ID == id; })
          : FindRecordByID(id) == &record;
  if (!kept) return false;
  if (kind == rusDeleted) return true;
  record.Data = copy->Data;
  // A handler may have given the record a key another record holds: ask the indexes again, as
  // before the hand-over (an insert's check, or a post's).
  if (suspendCount_ == 0) indexes_.RecordChanged(&record, record.Index, kind == rusInserted ? 0 : 2);
  return true;
}

void TRecordsListX::ConvertRecords(const TMTDataStructX& from, const TMTDataStructX& to) {
  struct Pairing {
    int oldIndex;  // −1: a new field, Null everywhere
    const TMTDataFieldX* oldField;
    const TMTDataFieldX* newField;
  };
  std::vector<Pairing> pairs;
  for (int j = 0; j < to.FieldCount(); ++j) {
    const TMTDataFieldX* target = to.GetDataField(j);
    Pairing p{-1, nullptr, target};
    for (int i = 0; i < from.FieldCount(); ++i) {
      if (from.GetDataField(i)->Identifier() == target->Identifier()) {
        p = {i, from.GetDataField(i), target};
        break;
      }
    }
    pairs.push_back(p);
  }
  auto convert = [&pairs](TRecDataValues& values, bool present) {
    if (!present) return;
    TRecDataValues out;
    out.reserve(pairs.size());
    for (const Pairing& p : pairs) {
      if (p.oldIndex < 0 || size_t(p.oldIndex) >= values.size() || values[size_t(p.oldIndex)].IsNull()) {
        out.push_back(Variant::Null());
        continue;
      }
      Variant v;
      try {
        v = CastValue(values[size_t(p.oldIndex)], p.newField->ValueVarType());
      } catch (const DataSetError&) {
        out.push_back(Variant::Null());
        continue;
      }
      // Text going into a smaller string field, or any value turned into text, is cut to size.
      const bool intoString = p.newField->FieldClass() == mfcString;
      const bool fromString = p.oldField->FieldClass() == mfcString;
      if (intoString && v.type() == Variant::Type::String &&
          (!fromString || p.newField->Size() < p.oldField->Size()) &&
          v.AsStringRef().size() > p.newField->Size()) {
        v = Variant(v.AsStringRef().left(p.newField->Size()));
      }
      out.push_back(std::move(v));
    }
    values = std::move(out);
  };
  auto convertAll = [&convert](const std::vector<std::unique_ptr<TMemoryRecordX>>& list) {
    for (const auto& r : list) {
      convert(r->Data, true);
      convert(r->EditData, !r->EditData.empty());
      convert(r->OldData, !r->OldData.empty());
    }
  };
  convertAll(records_);
  convertAll(deleted_);
  convertAll(fresh_);
}

}  // namespace velmora::grid
