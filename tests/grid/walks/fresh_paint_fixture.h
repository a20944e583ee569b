// What the walks' paint check asks of a grid, for the plain tests of the paint faults they found.
#pragma once

#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/db_grid.h"

#include <QPainter>

namespace velmora::grid {

// Pixels where the screen and a fresh paint of the grid differ; the shown editor (its caret
// blinks) is left out.
inline int OffFreshPaint(TDBGridX& grid) {
  QImage screen = OnScreen(&grid).convertToFormat(QImage::Format_RGB32);
  QImage fresh = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (screen.size() != fresh.size()) return screen.width() * screen.height();
  if (auto* editor = grid.InplaceEditor(); editor && editor->isVisible()) {
    const QRect area = QRect(editor->mapTo(&grid, QPoint(0, 0)), editor->size()).adjusted(-2, -2, 2, 2);
    for (QImage* image : {&screen, &fresh}) QPainter(image).fillRect(area, Qt::black);
  }
  int off = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) off += screen.pixel(x, y) != fresh.pixel(x, y);
  return off;
}

}  // namespace velmora::grid
