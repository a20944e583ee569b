// A cell grid for the tests: it draws nothing into its cells, so the base grid's own fills,
// lines and frames are what a grabbed image shows, and it counts the hooks a test watches.
#pragma once

#include "grid/base/grid/custom_grid.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace velmora::grid::testing {

class TestGrid : public TCustomGridX {
 public:
  explicit TestGrid(QWidget* parent = nullptr) : TCustomGridX(parent) {
    setFrameStyle(QFrame::NoFrame);
  }
  void DrawCell(int col, int row, const QRect& rect, TGridDrawState state) override {
    ++drawnCells;
    lastState = state;
    lastCell = GridCoordX(col, row);
    lastRect = rect;
  }
  void DrawStyleChanged() override {
    ++styleChanges;
    TCustomGridX::DrawStyleChanged();
  }
  void CurrentCellMoved(const TGridCoord& old) override { moves.push_back(old); }

  int drawnCells = 0;
  int styleChanges = 0;
  TGridDrawState lastState = 0;
  TGridCoord lastCell;
  QRect lastRect;
  std::vector<TGridCoord> moves;
};

// The viewport as the user sees it.
inline QImage Grab(TCustomGridX& grid) {
  return grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the screen holds of the viewport, scrolled pixels and all, against a fresh paint of the
// whole grid: how many pixels differ, and the first of them. The desktop's window system shows a
// paint a little after it is made, so the screen is read again until it has caught up or a time
// has passed in which it did not: pixels a scroll left stale stay different and are counted.
inline int ScreenPixelsOffAFullPaint(TCustomGridX& g, QPoint& first) {
  int n = 0;
  const auto caughtUp = [&] {
    QApplication::processEvents();
    QWidget* view = g.viewport();
    const QImage screen = view->screen()
                              ->grabWindow(g.window()->winId())
                              .toImage()
                              .copy(QRect(view->mapTo(g.window(), QPoint(0, 0)), view->size()))
                              .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = Grab(g);
    n = 0;
    for (int y = 0; y < fresh.height(); ++y)
      for (int x = 0; x < fresh.width(); ++x)
        if (screen.pixel(x, y) != fresh.pixel(x, y) && n++ == 0) first = QPoint(x, y);
    return n == 0;
  };
  if (!caughtUp()) (void)QTest::qWaitFor(caughtUp, 2000);
  return n;
}

}  // namespace velmora::grid::testing
