// Automatic values of records entered through the in-memory dataset: every automatic field of a
// new record takes the counter's one next value, the counter starts again when the records are
// cleared, and a field made automatic by a restructure takes part from then on.
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "data/field.h"
#include "grid/data/memtable/mem_table_data.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/memtable/mt_data_struct.h"

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

std::vector<int> Ids(MemTableDataSet& ds, const char* field) {
  std::vector<int> ids;
  for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(ds.FieldByName(QString::fromLatin1(field))->AsInteger());
  return ids;
}

void AppendNamed(MemTableDataSet& ds, const char* name) {
  ds.Append();
  ds.FieldByName(QStringLiteral("Name"))->SetValue(QString::fromLatin1(name));
  ds.Post();
}

TEST(AutoValuesThroughDataset, NewRecordsCountDownAndStartAgainAfterClearing) {
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftAutoInc}, {"Name", mfcString, ftWideString, 20}});
  MemTableDataSet ds(&data);
  ds.Open();
  AppendNamed(ds, "a");
  AppendNamed(ds, "b");
  EXPECT_EQ(Ids(ds, "ID"), (std::vector<int>{-1, -2}));
  ds.Close();
  data.ClearRecords();
  EXPECT_EQ(data.DataStruct().FieldCount(), 2);
  ds.Open();
  AppendNamed(ds, "c");
  EXPECT_EQ(Ids(ds, "ID"), (std::vector<int>{-1}));
}

TEST(AutoValuesThroughDataset, AFieldMadeAutomaticByARestructureTakesTheSameNumber) {
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftAutoInc},
                                  {"Name", mfcString, ftWideString, 20},
                                  {"Serial", mfcNumeric, ftInteger}});
  data.AutoIncrement().SetInitValue(1);
  data.AutoIncrement().SetStep(1);
  MemTableDataSet ds(&data);
  ds.Open();
  AppendNamed(ds, "a");
  ds.Close();
  TMTDataStructX& copy = data.BeginRestruct();
  copy.GetDataField(2)->SetAutoIncrement(true);
  data.CommitRestruct();
  ds.Open();
  AppendNamed(ds, "b");
  EXPECT_EQ(Ids(ds, "ID"), (std::vector<int>{1, 2}));
  ds.Last();
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Serial"))->AsInteger(), 2);
  ds.First();
  EXPECT_TRUE(ds.FieldByName(QStringLiteral("Serial"))->IsNull());
}

}  // namespace
}  // namespace velmora::grid
