// Building in-memory tables for the tests: a structure from a short list of (name, class, type,
// size) and records from rows of values.
#pragma once

#include "grid/data/memtable/mem_table_data.h"
#include "grid/data/memtable/records_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace memtable_test {

using namespace velmora;
using namespace velmora::grid;

struct MtFieldRow {
  const char* name;
  TMTFieldClassX fieldClass;
  FieldType type;
  int size = -1;  // -1: the class's own
};

inline void AddFields(TMemTableDataX& data, const std::vector<MtFieldRow>& defs) {
  TMTDataStructX& s = data.DataStruct();
  ScopedStructUpdate update(s);
  for (const MtFieldRow& def : defs) {
    TMTDataFieldX* f = s.CreateField(def.fieldClass);
    f->AssignDataType(def.type);
    f->SetFieldName(QString::fromUtf8(def.name));
    if (def.size >= 0) f->SetSize(def.size);
  }
}

// The message of the data error f raises, or "<no error>".
inline QString ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const DataSetError& e) {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}

// Appends a record with the values in field order; answers it.
inline TMemoryRecordX* AddRow(TMemTableDataX& data, const std::vector<Variant>& values) {
  TRecordsListX& list = data.RecordsList();
  TMemoryRecordX* r = list.NewRecord();
  for (size_t i = 0; i < values.size(); ++i) r->SetDataValue(int(i), dvvValueX, values[i]);
  list.AddRecord(r);
  return r;
}

// The values of one field over the active records, in list order.
inline std::vector<Variant> Column(TMemTableDataX& data, int field) {
  std::vector<Variant> values;
  for (int i = 0; i < data.RecordsList().Count(); ++i) values.push_back(data.RecordsList().GetRec(i)->Data[size_t(field)]);
  return values;
}

}  // namespace memtable_test
