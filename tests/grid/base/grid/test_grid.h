// A cell grid for the tests: it draws nothing into its cells, so the base grid's own fills,
// lines and frames are what a grabbed image shows, and it counts the hooks a test watches; such a
// grid laid out for a comparison with its own mirror, one in a window below a line edit, and what a
// grab and the screen hold.
#pragma once

#include "grid/base/grid/custom_grid.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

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

// A grid laid out to be painted in one direction and compared with its own mirror: the given
// style, columns of several widths (firstWidth + col % widthCycle * widthStep), contra cells,
// lines, and no focus frame, whose dotted pattern has a phase of its own.
struct MirrorLayout {
  int cols, rows, contraCols, contraRows, lineWidth;
  bool flat;
  int firstWidth, widthCycle, widthStep;
};
inline void LayOutForMirror(TCustomGridX& g, QStyle* style, Qt::LayoutDirection direction, const MirrorLayout& l) {
  g.setStyle(style);
  g.setLayoutDirection(direction);
  g.SetColCount(l.cols);
  g.SetRowCount(l.rows);
  g.SetContraColCount(l.contraCols);
  g.SetContraRowCount(l.contraRows);
  g.SetGridLineWidth(l.lineWidth);
  g.SetFlat(l.flat);
  for (int col = 0; col < l.cols + l.contraCols; ++col)
    g.SetColWidths(col, l.firstWidth + col % l.widthCycle * l.widthStep);
  g.setFocusPolicy(Qt::NoFocus);
}

// How many pixels of the right-to-left image differ from the left-to-right one mirrored, and the
// first of them.
inline int PixelsOffTheMirror(const QImage& ltr, const QImage& rtl, QPoint& first) {
  const QImage mirrored = ltr.mirrored(true, false);
  int differing = 0;
  for (int y = 0; y < rtl.height(); ++y)
    for (int x = 0; x < rtl.width(); ++x)
      if (rtl.pixel(x, y) != mirrored.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
  return differing;
}

// A window with a line edit above a grid in the classic style, 400 by 300, not yet shown.
struct EditAboveGrid {
  EditAboveGrid() {
    grid->setStyle(classic.get());
    layout->addWidget(edit);
    layout->addWidget(grid);
    window.resize(400, 300);
  }

  std::unique_ptr<QStyle> classic{QStyleFactory::create(QStringLiteral("windows"))};
  QWidget window;
  QVBoxLayout* layout = new QVBoxLayout(&window);
  QLineEdit* edit = new QLineEdit(&window);
  TestGrid* grid = new TestGrid(&window);
};

// Twenty columns laid out right to left, 400 by 200, shown.
inline void ShowTwentyColumnsRightToLeft(TestGrid& g) {
  g.setLayoutDirection(Qt::RightToLeft);
  g.SetColCount(20);
  g.resize(400, 200);
  g.show();
  QApplication::processEvents();
}

// Buttons an earlier test left held would turn a press into a chord a scroll bar ignores.
inline void ReleaseButtonsHeldBeforeBarPress(QWidget* w) {
  for (Qt::MouseButton held : {Qt::BackButton, Qt::ForwardButton, Qt::RightButton, Qt::MiddleButton, Qt::LeftButton})
    if (QApplication::mouseButtons() & held) QTest::mouseRelease(w, held);
}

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
