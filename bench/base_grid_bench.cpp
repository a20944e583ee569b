// The cell grid over 100,000 rows x 20 columns in a 1280 x 800 view, with a descendant writing
// "col,row" in every cell. Goals: a full frame in at most 4 ms at the first and the last rows
// and with 100,000 custom heights alike (within 10 %); a one-row scroll (shift plus the new
// strip) in at most 1 ms; a hit test in at most 2 us.
#include "bench/widget_bench.h"

#include "grid/base/grid/custom_grid.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace velmora::grid;

constexpr int kRows = 100000;
constexpr int kCols = 20;

class TextGrid : public TCustomGridX {
 public:
  TextGrid() {
    setFrameStyle(QFrame::NoFrame);
    SetColCount(kCols);
    SetRowCount(kRows);
    resize(1280, 800);
  }
  void DrawCell(int col, int row, const QRect& rect, TGridDrawState) override {
    ++cells;
    if (blank) return;
    Canvas()->drawText(rect.left() + 2, rect.bottom() - 6,
                       QString::number(col) + QLatin1Char(',') + QString::number(row));
  }
  void CustomHeights() {
    for (int r = 0; r < kRows; ++r) SetRowHeights(r, 20 + r % 9);
  }
  void ToLastRows() { SetTopRow(CalcMaxTopLeft(CalcDrawInfo().Vert, kRows - 1)); }
  qint64 cells = 0;
  bool blank = false;
};

// Arg 0: first rows; 1: last rows; 2 and 3 the same with a custom height on every row; 4 and 5
// first and last rows with blank cells, the grid's own share of a frame (the texts at the last
// rows are longer).
void BM_FullFrame(benchmark::State& state) {
  TextGrid grid;
  grid.blank = state.range(0) >= 4;
  if (state.range(0) == 2 || state.range(0) == 3) grid.CustomHeights();
  if (state.range(0) % 2 == 1) grid.ToLastRows();
  QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    grid.PaintTo(painter, image.rect());
  }
  state.counters["cells"] = benchmark::Counter(double(grid.cells), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// A shown grid scrolled one row through its bar: the viewport shifts its pixels and only the
// uncovered strip is painted.
void BM_OneRowScroll(benchmark::State& state) {
  TextGrid grid;
  grid.show();
  QApplication::processEvents();
  for (auto _ : state) {
    grid.ModifyScrollBar(SB_VERT, SB_LINEDOWN, true, 0);
    QApplication::processEvents();
  }
  grid.cells = 0;
  for (int i = 0; i < 100; ++i) {
    grid.ModifyScrollBar(SB_VERT, SB_LINEDOWN, true, 0);
    QApplication::processEvents();
  }
  state.counters["cells"] = double(grid.cells) / 100;
}
BENCHMARK(BM_OneRowScroll)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
  TextGrid grid;
  grid.CustomHeights();
  grid.SetTopRow(kRows / 2);
  int i = 0;
  for (auto _ : state) {
    const int x = (i * 37) % 1280, y = (i * 53) % 800;
    benchmark::DoNotOptimize(grid.MouseCoord(x, y));
    ++i;
  }
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) { return velmora::RunWidgetBenchmarks(argc, argv); }
