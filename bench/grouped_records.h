// The in-memory table the grouping benchmarks share: ID, Region (30 values), Shop (34 values),
// Price and Qty, with the keys spread over the records so that groups interleave.
#pragma once

#include "data/field.h"
#include "grid/data/memtable/mem_table_data.h"
#include "grid/data/memtable/mt_data_struct.h"
#include "grid/data/memtable/records_list.h"

namespace velmora::grid {

inline void FillGroupedRecords(TMemTableDataX& data, int records) {
  TMTDataStructX& s = data.DataStruct();
  const std::pair<const char*, FieldType> fields[] = {
      {"ID", ftInteger}, {"Region", ftWideString}, {"Shop", ftInteger}, {"Price", ftCurrency}, {"Qty", ftInteger}};
  for (const auto& [name, type] : fields) {
    TMTDataFieldX* f = s.CreateField(type == ftWideString ? mfcString : mfcNumeric);
    f->AssignDataType(type);
    f->SetFieldName(QString::fromLatin1(name));
    if (type == ftWideString) f->SetSize(40);
  }
  TRecordsListX& list = data.RecordsList();
  list.BeginUpdate();
  for (int i = 0; i < records; ++i) {
    const int key = int((qint64(i) * 7919) % records);
    TMemoryRecordX* r = list.NewRecord();
    r->SetDataValue(0, dvvValueX, i);
    r->SetDataValue(1, dvvValueX, QStringLiteral("地区 %1").arg(key % 30));
    r->SetDataValue(2, dvvValueX, key % 34);
    r->SetDataValue(3, dvvValueX, Currency::FromCents(key % 10000));
    r->SetDataValue(4, dvvValueX, key % 17);
    list.LoadRecord(r);
  }
  list.EndUpdate();
}

}  // namespace velmora::grid
