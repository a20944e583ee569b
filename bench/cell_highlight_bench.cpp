// A grid cell holding a 10,000-character description with the search panel's text marked in
// it: the highlights alone, the cell's text and highlights together, and beside them the floor,
// the same text filled and drawn straight with QPainter (goal: the highlights under 5 ms).
#include "bench/widget_bench.h"

#include "grid/base/tools/text_draw.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace velmora;
using namespace velmora::grid;

namespace {

constexpr int kCellLength = 10000;

QString Description() {
  QString text;
  while (text.size() < kCellLength) {
    text += QStringLiteral("Wireless mouse 2.4G silent 无线鼠标 静音 商品 for laptop, USB receiver ™ 😀 ");
  }
  text.truncate(kCellLength);
  return text;
}

struct CellCase {
  QSize size;
  bool wordWrap;
};

// One line in a wide cell, or the text wrapped in a tall one.
const CellCase kCases[] = {{{400, 20}, false}, {{400, 200}, true}};

void SetUpCell(benchmark::State& state, QImage& image, QRect& cell, bool& wrap) {
  const CellCase& c = kCases[state.range(0)];
  image = QImage(c.size + QSize(4, 4), QImage::Format_ARGB32_Premultiplied);
  cell = QRect(QPoint(2, 2), c.size);
  wrap = c.wordWrap;
  state.SetLabel(wrap ? "wrapped 400x200" : "one line 400x20");
}

void DrawCellText(QPainter& painter, const QRect& cell, const QString& text, bool wrap) {
  painter.fillRect(cell, Qt::white);
  painter.setPen(Qt::black);
  DrawAlignedTextX(painter, cell, false, 2, 2, text, 0, 0, wrap, false, 0, 0, false, !wrap);
}

void MarkSearchText(QPainter& painter, const QRect& cell, const QString& text, bool wrap) {
  DrawSearchTextHighlightsX(painter, cell, 2, 2, text, 0, 0, wrap, QStringLiteral("mouse"), true,
                            TColor::Rgb(255, 255, 0));
}

// withText: the cell's text is drawn in every iteration too, else once before.
void PaintCell(benchmark::State& state, bool withText) {
  const QString text = Description();
  QImage image;
  QRect cell;
  bool wrap = false;
  SetUpCell(state, image, cell, wrap);
  if (!withText) {
    QPainter painter(&image);
    DrawCellText(painter, cell, text, wrap);
  }
  for (auto _ : state) {
    QPainter painter(&image);
    if (withText) DrawCellText(painter, cell, text, wrap);
    MarkSearchText(painter, cell, text, wrap);
  }
}

void BM_CellHighlights(benchmark::State& state) { PaintCell(state, false); }
BENCHMARK(BM_CellHighlights)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_CellTextAndHighlights(benchmark::State& state) { PaintCell(state, true); }
BENCHMARK(BM_CellTextAndHighlights)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The floor on this machine: the same cell filled and its text drawn straight by QPainter.
void BM_PlainCellText(benchmark::State& state) {
  const QString text = Description();
  QImage image;
  QRect cell;
  bool wrap = false;
  SetUpCell(state, image, cell, wrap);
  const int flags = Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.fillRect(cell, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(cell.adjusted(2, 2, 0, 0), flags, text);
  }
}
BENCHMARK(BM_PlainCellText)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return velmora::RunWidgetBenchmarks(argc, argv); }
