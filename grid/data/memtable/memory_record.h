// One record of an in-memory table: its current values, the copy taken when editing starts
// and the values before the first change under cached updates, read and written by version.
#pragma once

#include "data/variant.h"

#include <QString>

class QDataStream;

#include <memory>
#include <vector>

namespace velmora::grid {

class TMTDataStructX;
class TRecordsListX;

using TRecDataValues = std::vector<Variant>;

enum TDataValueVersionX : quint8 {
  dvvOldValueX,
  dvvCurValueX,
  dvvEditValueX,
  dvvValueX,
  dvvOldestValue,
  dvvRefreshValue,
};

enum TRecordEditStateX : quint8 { resBrowse = 0, resEditing = 1, resNew = 2, resConsumer = 3 };
enum TRecordUpdateStatusX : quint8 { rusUnmodified = 0, rusModified = 1, rusInserted = 2, rusDeleted = 3 };

class TMemoryRecordX {
 public:
  TMemoryRecordX(TRecordsListX& list, qint64 id, int fieldCount);
  TMemoryRecordX(const TMemoryRecordX&) = delete;
  TMemoryRecordX& operator=(const TMemoryRecordX&) = delete;

  TRecDataValues Data;
  TRecDataValues EditData;  // empty unless editing
  TRecDataValues OldData;   // empty unless changed under cached updates
  qint64 ID;
  int Index = -1;
  TRecordEditStateX EditState = resNew;
  TRecordUpdateStatusX UpdateStatus = rusUnmodified;
  int UpdateIndex = -1;
  // Freed with the record or when its changes are merged.
  std::shared_ptr<void> Attachment;

  TRecordsListX& RecordsList() const { return *list_; }
  TMTDataStructX& DataStruct() const;

  // From browse only: keeps a copy of the values to compare and go back to.
  void Edit();
  // Appends a new record, or finishes an edit (indexes and consumers told before and after).
  void Post();
  // Puts the values from before the edit back (a consumer whose post failed).
  void CancelEdit();
  // Accepts the record's cached changes.
  void MergeChanges();

  // "List index out of bounds (n)" for a bad field index; old or edit values that are not
  // there raise their "not accessible" text.
  Variant GetDataValue(int fieldIndex, TDataValueVersionX version) const;
  // Stores through the field's conversion.
  void SetDataValue(int fieldIndex, TDataValueVersionX version, const Variant& value);
  // Several names (";"): an array of their values; one name: its value.
  Variant GetDataValues(const QString& fieldNames, TDataValueVersionX version) const;
  // Reads the values of fields by index (the index keys' fast path).
  Variant GetKey(const std::vector<int>& fields, TDataValueVersionX version) const;

  // The current values as one filer list, each written by its field definition.
  void WriteData(QDataStream& out) const;
  // One stored record's values, read after its list tag, in the types of the structure's
  // fields; "Invalid property value" when they do not fit it.
  static TRecDataValues ReadValues(const TMTDataStructX& dataStruct, QDataStream& in);

 private:
  const TRecDataValues& Values(int fieldIndex, TDataValueVersionX version) const;
  TRecordsListX* list_;
};

}  // namespace velmora::grid
