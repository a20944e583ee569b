// Hot paths of the in-memory table: a bulk load under one unique index, reading stored records
// with scrambled keys into a table with two indexes, one insert into a large table with two
// indexes, sorting the dataset over it by a text field, a post that reshapes its tree, and
// distinct values. Goals: load 100,000 <= 400 ms; read 100,000 stored <= 500 ms; one insert
// <= 1 ms; sort 100,000 <= 150 ms; a tree post over 100,000 <= 50 ms; distinct <= 100 ms.
#include "data/field.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/memtable/mem_table_streaming.h"
#include "grid/data/memtable/records_list.h"

#include <QDataStream>
#include <QIODevice>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace velmora;
using namespace velmora::grid;

constexpr int kRecords = 100000;

std::unique_ptr<TMemTableDataX> Table() {
  auto data = std::make_unique<TMemTableDataX>();
  TMTDataStructX& s = data->DataStruct();
  TMTDataFieldX* id = s.CreateField(mfcNumeric);
  id->AssignDataType(ftInteger);
  id->SetFieldName(QStringLiteral("ID"));
  TMTDataFieldX* name = s.CreateField(mfcString);
  name->AssignDataType(ftWideString);
  name->SetFieldName(QStringLiteral("Name"));
  name->SetSize(40);
  TMTDataFieldX* group = s.CreateField(mfcNumeric);
  group->AssignDataType(ftInteger);
  group->SetFieldName(QStringLiteral("Grp"));
  return data;
}

TMTIndexX* AddIndex(TMemTableDataX& data, const char* fields, bool unique) {
  TMTIndexX* index = data.RecordsList().Indexes().Add();
  index->SetFieldNames(QString::fromLatin1(fields));
  index->UniqueKey = unique;
  index->SetActive(true);
  return index;
}

// Scrambled but repeatable: record i gets ID (i * 7919) mod n and a name from it.
void Load(TMemTableDataX& data, int n) {
  TRecordsListX& list = data.RecordsList();
  list.BeginUpdate();
  for (int i = 0; i < n; ++i) {
    const int key = int((qint64(i) * 7919) % n);
    TMemoryRecordX* r = list.NewRecord();
    r->SetDataValue(0, dvvValueX, key);
    r->SetDataValue(1, dvvValueX, QStringLiteral("商品 %1").arg(key * 31 % n));
    r->SetDataValue(2, dvvValueX, key % 97);
    list.LoadRecord(r);
  }
  list.EndUpdate();
}

void BM_LoadWithUniqueIndex(benchmark::State& state) {
  for (auto _ : state) {
    auto data = Table();
    AddIndex(*data, "ID", true);
    Load(*data, kRecords);
    benchmark::DoNotOptimize(data->RecordsList().Count());
  }
}
BENCHMARK(BM_LoadWithUniqueIndex)->Unit(benchmark::kMillisecond);

void BM_ReadStoredWithTwoIndexes(benchmark::State& state) {
  auto source = Table();
  Load(*source, kRecords);
  source->StoreRecords = true;
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    WriteMemTableData(*source, out);
  }
  for (auto _ : state) {
    auto data = Table();
    AddIndex(*data, "ID", true);
    AddIndex(*data, "Name", false);
    QDataStream in(bytes);
    ReadMemTableData(*data, in);
    benchmark::DoNotOptimize(data->RecordsList().Count());
  }
}
BENCHMARK(BM_ReadStoredWithTwoIndexes)->Unit(benchmark::kMillisecond);

void BM_InsertWithTwoIndexes(benchmark::State& state) {
  auto data = Table();
  AddIndex(*data, "ID", true);
  AddIndex(*data, "Name", false);
  Load(*data, kRecords);
  TRecordsListX& list = data->RecordsList();
  int next = kRecords;
  for (auto _ : state) {
    TMemoryRecordX* r = list.NewRecord();
    r->SetDataValue(0, dvvValueX, next);
    r->SetDataValue(1, dvvValueX, QStringLiteral("商品 %1").arg(next % 5000));
    ++next;
    list.AddRecord(r);
  }
}
BENCHMARK(BM_InsertWithTwoIndexes)->Unit(benchmark::kMicrosecond);

void BM_SortByText(benchmark::State& state) {
  auto data = Table();
  Load(*data, kRecords);
  MemTableDataSet ds(data.get());
  ds.Open();
  bool descending = false;
  for (auto _ : state) {
    ds.SetSort(descending ? QStringLiteral("Name DESC") : QStringLiteral("Name"));
    descending = !descending;
  }
}
BENCHMARK(BM_SortByText)->Unit(benchmark::kMillisecond);

// Tree of 100,000: 97 roots (the records whose group is their own ID) with about 1,000 children
// each; every post moves one record between two roots, so the tree is laid out again.
void BM_TreePostMovesNode(benchmark::State& state) {
  auto data = Table();
  Load(*data, kRecords);
  MemTableDataSet ds(data.get());
  ds.Open();
  ds.SetTreeMode(QStringLiteral("ID"), QStringLiteral("Grp"));
  ds.MemTable()->SetExpanded(0, true);
  Field* group = ds.FieldByName(QStringLiteral("Grp"));
  int toGroup = 5;
  for (auto _ : state) {
    ds.SetRecNo(3);
    ds.Edit();
    group->SetAsInteger(toGroup);
    ds.Post();
    toGroup = toGroup == 5 ? 6 : 5;
  }
}
BENCHMARK(BM_TreePostMovesNode)->Unit(benchmark::kMillisecond);

void BM_DistinctValues(benchmark::State& state) {
  auto data = Table();
  Load(*data, kRecords);
  MemTableDataSet ds(data.get());
  ds.Open();
  for (auto _ : state) benchmark::DoNotOptimize(ds.DistinctValues(QStringLiteral("Name"), QString()));
}
BENCHMARK(BM_DistinctValues)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
