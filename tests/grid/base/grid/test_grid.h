// A cell grid for the tests: it draws nothing into its cells, so the base grid's own fills,
// lines and frames are what a grabbed image shows, and it counts the hooks a test watches.
#pragma once

#include "grid/base/grid/custom_grid.h"

#include <QImage>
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

}  // namespace velmora::grid::testing
