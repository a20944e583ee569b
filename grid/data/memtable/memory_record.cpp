// A record's value versions: which array each version reads, the edit and post steps with the
// cached-update bookkeeping, and merging accepted changes.
#include "grid/data/memtable/memory_record.h"

#include "grid/data/memtable/mem_table_data.h"
#include "grid/data/memtable/mt_filer.h"
#include "grid/data/memtable/records_list.h"

#include <QDataStream>

namespace velmora::grid {

namespace {

const QString kOldNotAccessible = QStringLiteral("TMemoryRecordX.GetDataValues: Old values is not accessible.");
const QString kEditNotAccessible = QStringLiteral("TMemoryRecordX.GetDataValues: Edit values is not accessible.");

}  // namespace

// Every value starts as Null, one per field, and a new record starts in resNew, so its first Post
// goes to AddRecord.
TMemoryRecordX::TMemoryRecordX(TRecordsListX& list, qint64 id, int fieldCount)
    : Data(size_t(fieldCount), Variant::Null()), ID(id), list_(&list) {}

TMTDataStructX& TMemoryRecordX::DataStruct() const { return list_->DataStruct(); }

const TRecDataValues& TMemoryRecordX::Values(int fieldIndex, TDataValueVersionX version) const {
  // The bound is checked against Data for every version, before that version's own check; e.g.
  // index 5 on a three-field record raises "List index out of bounds (5)".
  if (fieldIndex < 0 || fieldIndex >= int(Data.size()))
    throw DataSetError(QStringLiteral("List index out of bounds (%1)").arg(fieldIndex));
  switch (version) {
    case dvvOldValueX:
      if (OldData.empty()) throw DataSetError(kOldNotAccessible);
      return OldData;
    // The edit version reads Data, which holds the values being changed. It is only there while an
    // edit is in progress, when EditData holds the copy Edit took.
    case dvvEditValueX:
      if (EditData.empty()) throw DataSetError(kEditNotAccessible);
      return Data;
    case dvvValueX: return Data;
    case dvvCurValueX: return EditData.empty() ? Data : EditData;
    // Falls back from OldData to EditData to Data, taking the first array that is not empty.
    case dvvOldestValue: return !OldData.empty() ? OldData : (!EditData.empty() ? EditData : Data);
    case dvvRefreshValue: return OldData.empty() ? Data : OldData;
  }
  return Data;
}

Variant TMemoryRecordX::GetDataValue(int fieldIndex, TDataValueVersionX version) const {
  return Values(fieldIndex, version)[size_t(fieldIndex)];
}

void TMemoryRecordX::SetDataValue(int fieldIndex, TDataValueVersionX version, const Variant& value) {
  // Values returns one of this record's own arrays, so casting away const writes into it. An index
  // past the structure's field count is stored unconverted (Any).
  auto& target = const_cast<TRecDataValues&>(Values(fieldIndex, version));
  const TMTDataStructX& s = DataStruct();
  const TMTValueTypeX type =
      fieldIndex < s.FieldCount() ? s.GetDataField(fieldIndex)->ValueVarType() : TMTValueTypeX::Any;
  target[size_t(fieldIndex)] = CastValue(value, type);
}

Variant TMemoryRecordX::GetDataValues(const QString& fieldNames, TDataValueVersionX version) const {
  const TMTDataStructX& s = DataStruct();
  // A semicolon anywhere switches to the list form, whose values come back in GetFieldList's
  // order.
  if (fieldNames.contains(u';')) {
    std::vector<Variant> values;
    for (TMTDataFieldX* f : s.GetFieldList(fieldNames))
      values.push_back(GetDataValue(s.FieldIndex(f->FieldName()), version));
    return Variant(std::move(values));
  }
  return GetDataValue(s.FieldIndex(s.FieldByName(fieldNames.trimmed())->FieldName()), version);
}

Variant TMemoryRecordX::GetKey(const std::vector<int>& fields, TDataValueVersionX version) const {
  // One field gives its bare value rather than a one-element array.
  if (fields.size() == 1) return GetDataValue(fields[0], version);
  std::vector<Variant> values;
  values.reserve(fields.size());
  for (int f : fields) values.push_back(GetDataValue(f, version));
  return Variant(std::move(values));
}

void TMemoryRecordX::Edit() {
  // Only from browse: a second Edit keeps the first copy, and a new record (resNew) never gets
  // one.
  if (EditState != resBrowse) return;
  EditState = resEditing;
  EditData = Data;
}

void TMemoryRecordX::CancelEdit() {
  if (EditState != resEditing) return;
  Data = EditData;
  EditData.clear();
  EditState = resBrowse;
}

void TMemoryRecordX::Post() {
  switch (EditState) {
    case resBrowse: throw DataSetError(QStringLiteral("Dataset not in edit or insert mode"));
    case resNew: list_->AddRecord(this); return;
    case resEditing:
      // Notification 2 goes out before the change is accepted and 3 after it, both with the
      // record's current Index.
      list_->Notify(this, Index, 2);
      if (list_->CachedUpdates()) {
        if (UpdateStatus == rusUnmodified) UpdateStatus = rusModified;
        list_->AddPending(*this);
        // OldData is taken only on the first modification, so it keeps the values from before any
        // cached change. An inserted record (rusInserted) gets no OldData here.
        if (UpdateStatus == rusModified && OldData.empty()) OldData = EditData;
      } else if (!list_->HandOver(*this, rusModified)) {
        return;  // a handler removed this record: it is gone
      }
      EditData.clear();
      EditState = resBrowse;
      list_->Notify(this, Index, 3);
      return;
    case resConsumer:
      EditState = resBrowse;
      list_->Notify(this, Index, 3);
      return;
  }
}

void TMemoryRecordX::MergeChanges() {
  if (UpdateStatus == rusUnmodified) return;
  // A deleted record leaves the live list first; the rest of the reset still runs on it
  // afterwards.
  if (UpdateStatus == rusDeleted) {
    // The record moves to the deleted list, which owns it from there.
    TRecordsListX& list = *list_;
    list.MoveToDeletedList(Index);
  }
  OldData.clear();
  UpdateStatus = rusUnmodified;
  // With OldData and the attachment also cleared, the record reads as unmodified again.
  list_->DropPending(*this);
  Attachment.reset();
}

void TMemoryRecordX::WriteData(QDataStream& out) const {
  const TMTDataStructX& s = DataStruct();
  out << quint8(FilerTag::List);
  // Only Data is written, never EditData or OldData: one value per structure field between the
  // List and EndOfList tags.
  for (int i = 0; i < s.FieldCount(); ++i) s.GetDataField(i)->WriteValue(Data[size_t(i)], out);
  out << quint8(FilerTag::EndOfList);
}

TRecDataValues TMemoryRecordX::ReadValues(const TMTDataStructX& dataStruct, QDataStream& in) {
  TRecDataValues values;
  values.reserve(size_t(dataStruct.FieldCount()));
  for (int i = 0; i < dataStruct.FieldCount(); ++i) values.push_back(dataStruct.GetDataField(i)->ReadValue(in));
  // The number of values comes from the structure, so a stream written with more fields fails at
  // this EndOfList check.
  ExpectFilerTag(FilerTag::EndOfList, in);
  return values;
}

}  // namespace velmora::grid
