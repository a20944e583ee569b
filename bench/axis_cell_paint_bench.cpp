// One frame of the axis grid's data cells: 40 rows of 10 text columns painted by
// DrawColumnDataCell, the data link's active record pointed at each row, over a 100,000-row
// SQLite table scrolled a page between frames (goal: at most 6 ms a frame).
#include "bench/widget_bench.h"

#include "grid/base/axis/axis_grid.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "foundation/store/sql_connection.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;
using namespace velmora::grid;

namespace {

// Rows in the SQLite table; the frame loop pages through them 40 at a time, so 2,500 frames cover
// the table before it wraps.
constexpr int kRecords = 100000;
constexpr int kRows = 40;
constexpr int kColumns = 10;
constexpr int kColWidth = 90;
constexpr int kRowHeight = 20;

// A column whose GetColCellParams override does nothing, so no per-cell handler changes the
// parameters that FillColCellParams prepares before each draw.
class FrameColumn : public TAxisBarX {
 public:
  using TAxisBarX::TAxisBarX;
  void GetColCellParams(bool, TAxisColCellParamsX&) override {}
};

// Paints only the data cells, as the data grid's cell drawing calls them.
class FrameGrid : public TCustomDBAxisGridX {
 public:
  // The column collection builds every column as a FrameColumn through this factory, so
  // Columns().At(col) in Paint returns one.
  std::unique_ptr<TGridAxisBarsX> CreateColumns() override {
    return std::make_unique<TGridAxisBarsX>(this, [](TGridAxisBarsX* c) { return std::make_unique<FrameColumn>(c); });
  }
  // Left empty so the base cell drawing paints nothing; only the DrawColumnDataCell calls in Paint
  // are timed.
  void DrawCell(int, int, const QRect&, TGridDrawState) override {}
  TFontX GetTitleFont() const override { return TFontX{font(), clWindowText}; }
  void SetTitleFont(const TFontX&) override {}
  // Draws up to kRows rows, fewer if the link holds fewer records, and makes each row the link's
  // active record for its inner loop. Cell (col 2, row 3) gets the rect x 180, y 60, 89 x 19,
  // which leaves a one-pixel gap to its neighbours. The grid coordinate passed twice is (3, 4),
  // each index shifted by one.
  void Paint(QPainter&) override {
    TAxisGridDataLinkX& link = DataLinkX();
    TAxisColCellParamsX& p = ColCellParams();
    for (int row = 0; row < kRows && row < link.RecordCount(); ++row) {
      ScopedActiveRecord record(link, row);
      for (int col = 0; col < kColumns; ++col) {
        TAxisBarX* column = Columns().At(col);
        column->FillColCellParams(p);
        const QRect rect(col * kColWidth, row * kRowHeight, kColWidth - 1, kRowHeight - 1);
        // A default draw info, built fresh for every cell.
        const TAxisCellDrawInfoX info;
        DrawColumnDataCell(GridCoordX(col + 1, row + 1), GridCoordX(col + 1, row + 1), info, rect, column);
      }
    }
  }
};

void BM_AxisDataCellFrame(benchmark::State& state) {
  QTemporaryDir dir;
  // The database lives in the temporary directory, which QTemporaryDir removes when the benchmark
  // returns.
  SqlConnection db(QDir(dir.path()).filePath(QStringLiteral("bench.db")), SqlConnection::OpenMode::CreateIfMissing);
  QString columns;
  QString values;
  for (int c = 0; c < kColumns; ++c) {
    columns += QStringLiteral(", T%1 VARCHAR(40)").arg(c);
    // For c = 3 this adds ", printf('商品 %d 列 %d', i, 3)", so every column's text carries the
    // record number and the column index.
    values += QStringLiteral(", printf('商品 %d 列 %d', i, %1)").arg(c);
  }
  db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY%1)").arg(columns));
  // The recursive CTE yields i = 1..kRecords. Each i is inserted as the ID, followed by the ten
  // printf expressions.
  db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "INSERT INTO items SELECT i%2 FROM n")
              .arg(kRecords)
              .arg(values));
  SqliteQueryDataSet ds(&db);
  QString select = QStringLiteral("SELECT T0");
  for (int c = 1; c < kColumns; ++c) select += QStringLiteral(", T%1").arg(c);
  ds.SetSql(select + QStringLiteral(" FROM items ORDER BY ID"));
  DataSource source;
  source.SetDataSet(&ds);
  FrameGrid grid;
  grid.SetDataSource(&source);
  ds.Open();
  // Lets the link buffer a full page of 40 records, so RecordCount() in Paint can reach kRows.
  grid.DataLinkX().SetBufferCount(kRows);
  // The 20-pixel margin leaves room around the 900 x 800 cell area.
  grid.resize(kColumns * kColWidth + 20, kRows * kRowHeight + 20);
  QImage frame(grid.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&frame);
    grid.PaintTo(painter, frame.rect());
    painter.end();
    // Paging to the next 40 records is kept out of the timing.
    state.PauseTiming();
    // The next frame shows the next page of the table.
    ds.MoveBy(kRows);
    // When the move reaches the end of the table, the loop restarts at the first record, so any
    // number of iterations keeps finding rows.
    if (ds.Eof()) ds.First();
    state.ResumeTiming();
  }
  // Reports 40 x 10 = 400 cells per frame.
  state.counters["cells"] = kRows * kColumns;
  ds.Close();
}
BENCHMARK(BM_AxisDataCellFrame)->Unit(benchmark::kMillisecond);

// The floor on this machine: the same 400 texts filled and drawn straight with QPainter.
void BM_PlainTextFrame(benchmark::State& state) {
  QImage frame(kColumns * kColWidth + 20, kRows * kRowHeight + 20, QImage::Format_ARGB32_Premultiplied);
  QStringList texts;
  // Builds 400 texts in the table's format; for i = 12 the text is "商品 13 列 2".
  for (int i = 0; i < kRows * kColumns; ++i) texts << QStringLiteral("商品 %1 列 %2").arg(i + 1).arg(i % kColumns);
  for (auto _ : state) {
    QPainter painter(&frame);
    for (int row = 0; row < kRows; ++row) {
      for (int col = 0; col < kColumns; ++col) {
        const QRect rect(col * kColWidth, row * kRowHeight, kColWidth - 1, kRowHeight - 1);
        painter.fillRect(rect, Qt::white);
        // Inset by 3 and 2 pixels from the cell's top-left corner.
        painter.drawText(rect.adjusted(3, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, texts.at(row * kColumns + col));
      }
    }
  }
}
BENCHMARK(BM_PlainTextFrame)->Unit(benchmark::kMillisecond);

}  // namespace

// All benchmarks run through RunWidgetBenchmarks.
int main(int argc, char** argv) { return velmora::RunWidgetBenchmarks(argc, argv); }
