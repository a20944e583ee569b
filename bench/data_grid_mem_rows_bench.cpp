// The data grid's in-memory mode over 100,000 records of an in-memory table: opening the table
// (every record becomes a row), with and without fitted per-record heights; scrolling one row
// by the bar and moving the record one row by the keys, each with its repaint; and laying out
// the rows of a two-level grouping (30 x 34 groups); a rectangle grown by Shift+Down and the
// focus leaving and coming back with records selected (both find the selection's shown rows).
// No goal is set: the figures are reported.
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid.h"
#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/memtable/records_list.h"

#include "data/data_source.h"
#include "data/field.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace velmora::grid {
namespace {

constexpr int kRecords = 100000;

struct Bench {
  Bench() {
    TMTDataStructX& s = data.DataStruct();
    const std::pair<const char*, FieldType> fields[] = {
        {"ID", ftInteger}, {"Region", ftWideString}, {"Shop", ftInteger}, {"Name", ftWideString}};
    for (const auto& [name, type] : fields) {
      TMTDataFieldX* f = s.CreateField(type == ftWideString ? mfcString : mfcNumeric);
      f->AssignDataType(type);
      f->SetFieldName(QString::fromLatin1(name));
      if (type == ftWideString) f->SetSize(40);
    }
    TRecordsListX& list = data.RecordsList();
    for (int i = 0; i < kRecords; ++i) {
      TMemoryRecordX* r = list.NewRecord();
      r->SetDataValue(0, dvvValueX, Variant(i + 1));
      r->SetDataValue(1, dvvValueX, Variant(QStringLiteral("region %1").arg(i % 30)));
      r->SetDataValue(2, dvvValueX, Variant((i / 30) % 34));
      r->SetDataValue(3, dvvValueX, Variant(QStringLiteral("item %1").arg(i)));
      list.AddRecord(r);
    }
    source.SetDataSet(&ds);
    grid.resize(1280, 800);
    grid.SetDataSource(&source);
    grid.show();
    ds.Open();
    QApplication::processEvents();
  }
  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  TDBGridX grid;
};

std::unique_ptr<Bench> bench;

Bench& Get() {
  if (!bench) bench = std::make_unique<Bench>();
  return *bench;
}

void BM_OpenInMemoryMode(benchmark::State& state) {
  Bench& b = Get();
  const bool fitted = state.range(0) != 0;
  b.grid.SetOptionsX(fitted ? b.grid.OptionsX() | dghAutoFitRowHeight : b.grid.OptionsX() & ~dghAutoFitRowHeight);
  for (auto _ : state) {
    b.ds.Close();
    b.ds.Open();
    benchmark::DoNotOptimize(b.grid.RowCount());
  }
  if (b.grid.RowCount() - b.grid.TitleOffset() != kRecords) state.SkipWithError("not every record is a row");
  b.grid.SetOptionsX(b.grid.OptionsX() & ~dghAutoFitRowHeight);
}
BENCHMARK(BM_OpenInMemoryMode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One row by the bar, down and back, each with its repaint.
void BM_ScrollOneRowByTheBar(benchmark::State& state) {
  Bench& b = Get();
  b.ds.SetRecNo(kRecords / 2);
  QApplication::processEvents();
  bool down = true;
  for (auto _ : state) {
    b.grid.verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderSingleStepAdd
                                                   : QAbstractSlider::SliderSingleStepSub);
    b.grid.viewport()->repaint();
    down = !down;
  }
}
BENCHMARK(BM_ScrollOneRowByTheBar)->Unit(benchmark::kMicrosecond);

// The record one row down and back: the current row follows and the view scrolls with it.
void BM_MoveTheRecordOneRow(benchmark::State& state) {
  Bench& b = Get();
  b.ds.SetRecNo(kRecords / 2);
  QApplication::processEvents();
  int step = 1;
  for (auto _ : state) {
    b.ds.MoveBy(step);
    b.grid.viewport()->repaint();
    step = -step;
  }
}
BENCHMARK(BM_MoveTheRecordOneRow)->Unit(benchmark::kMicrosecond);

// Shift+Down in cell mode grows a rectangle by one record, down and back with Shift+Up.
void BM_ShiftDownGrowsARectangle(benchmark::State& state) {
  Bench& b = Get();
  b.grid.SetOptions((b.grid.Options() | dgMultiSelect) & ~dgRowSelect);
  b.ds.SetRecNo(kRecords / 2);
  QApplication::processEvents();
  bool down = true;
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
    QApplication::sendEvent(&b.grid, &press);
    down = !down;
  }
  b.grid.ClearSelection();
}
BENCHMARK(BM_ShiftDownGrowsARectangle)->Unit(benchmark::kMicrosecond);

// The focus leaves and comes back while 1,000 records are selected: the selected rows repaint.
void BM_FocusChangeWithSelectedRecords(benchmark::State& state) {
  Bench& b = Get();
  b.grid.SetOptions(b.grid.Options() | dgMultiSelect | dgRowSelect);
  b.grid.ClearSelection();
  b.ds.SetRecNo(kRecords / 2);
  for (int i = 0; i < 1000; ++i) {
    b.grid.SelectedRows().SetCurrentRowSelected(true);
    b.ds.Next();
  }
  QApplication::processEvents();
  for (auto _ : state) {
    // The application's notice, as when the window gives the focus away and takes it back.
    Q_EMIT qApp->focusChanged(&b.grid, nullptr);
    Q_EMIT qApp->focusChanged(nullptr, &b.grid);
  }
  b.grid.ClearSelection();
  b.grid.SetOptions(b.grid.Options() & ~(dgMultiSelect | dgRowSelect));
}
BENCHMARK(BM_FocusChangeWithSelectedRecords)->Unit(benchmark::kMicrosecond);

// Grouping switched on over every record: the tree is built and the rows laid out from it.
void BM_GroupedRowsLayout(benchmark::State& state) {
  Bench& b = Get();
  TDBGridXDataGroupsX& grouping = b.grid.DataGrouping();
  if (grouping.GroupLevelsCount() == 0) {
    grouping.SetDefaultStateExpanded(true);
    grouping.AddGroupLevel(grouping.GroupColumnOf(b.grid.GetColumn(1)));
    grouping.AddGroupLevel(grouping.GroupColumnOf(b.grid.GetColumn(2)));
  }
  for (auto _ : state) {
    grouping.SetActive(true);
    benchmark::DoNotOptimize(b.grid.RowCount());
    state.PauseTiming();
    grouping.SetActive(false);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GroupedRowsLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace velmora::grid

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  velmora::grid::bench.reset();  // widgets go before the application object
  return 0;
}
