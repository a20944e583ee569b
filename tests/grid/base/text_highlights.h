// Search highlights judged against the text a cell drew: drawn again over two copies of the
// picture, once in white, which changes no pixel when each match is written exactly on its
// glyphs, and once in yellow, which must show.
#pragma once

#include "data/data_types.h"
#include "grid/base/tools/graphics.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace velmora::grid {

// highlight draws the cell's highlights in the colour given with the painter's pen already set
// to the window text.
inline void ExpectHighlightsOnTheDrawnGlyphs(const QImage& drawn,
                                             const std::function<void(QPainter&, TColor)>& highlight) {
  QImage same = drawn, marked = drawn;
  for (auto [image, colour] : {std::pair{&same, clWhite}, std::pair{&marked, clYellow}}) {
    QPainter p(image);
    p.setPen(ToQColor(clWindowText));
    highlight(p, colour);
  }
  int yellow = 0, changed = 0;
  for (int y = 0; y < marked.height(); ++y)
    for (int x = 0; x < marked.width(); ++x) {
      yellow += marked.pixel(x, y) == qRgb(255, 255, 0);
      changed += same.pixel(x, y) != drawn.pixel(x, y);
    }
  EXPECT_GT(yellow, 0);
  EXPECT_EQ(changed, 0);
}

}  // namespace velmora::grid
