// The grid's geometry at its edges on real widgets: every pixel of a border clicked, thick lines,
// scrolled and frozen cells, columns wider than the view, hidden columns, a client smaller than
// the fixed cells, and a grid resized while hidden.
#include "tests/grid/base/grid/input_grid.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <algorithm>

using namespace velmora::grid;
using velmora::grid::testing::ShownGrid;
using velmora::grid::testing::TextGrid;

namespace {

// The column a click at x (in row 1) makes current; -1 when the click leaves the current cell.
int ColumnClicked(ShownGrid& s, int x) {
  s.grid->SetCol(s.grid->LeftCol());
  s.grid->SetRow(2);
  s.Click(QPoint(x, 30));
  return s.grid->Row() == 1 ? s.grid->Col() : -1;
}

TEST(GridGeometryEdges, EveryPixelOfABorderClicksTheCellBeforeIt) {
  struct Case {
    const char* what;
    int lineWidth;
    int x;
    int col;
  };
  // Lines of 2: column 1 covers 66..129 and its line 130..131; lines of 0: 64..127.
  const Case cases[] = {
      {"first pixel, line 1", 1, 65, 1},     {"last pixel, line 1", 1, 128, 1},
      {"the line, line 1", 1, 129, 1},       {"after the line, line 1", 1, 130, 2},
      {"first pixel, line 2", 2, 66, 1},     {"the line, line 2", 2, 131, 1},
      {"after the line, line 2", 2, 132, 2}, {"last pixel, line 0", 0, 127, 1},
      {"first pixel, line 0", 0, 128, 2},
  };
  for (const Case& c : cases) {
    ShownGrid s;
    s.grid->SetGridLineWidth(c.lineWidth == 0 ? 1 : c.lineWidth);
    if (c.lineWidth == 0) s.grid->SetOptions(s.grid->GridOptions() & ~(goVertLines | goFixedVertLines));
    EXPECT_EQ(ColumnClicked(s, c.x), c.col) << c.what;
  }
}

TEST(GridGeometryEdges, ScrolledAndFrozenColumnsAreHitWhereTheyShow) {
  ShownGrid s(kDefaultGridOptions, QSize(300, 130));
  s.grid->SetScrollBars(ssNone);
  s.grid->SetColCount(12);
  s.grid->SetFixedCols(2);
  s.grid->SetFrozenColCount(1);
  s.grid->SetLeftCol(5);
  // Fixed columns 0..1 end at 130; column 5 starts there.
  const QRect first = s.grid->CellRect(5, 1);
  EXPECT_EQ(first, QRect(130, 25, 64, 24));
  EXPECT_EQ(s.grid->MouseCoord(129, 30), (TGridCoord{1, 1}));
  EXPECT_EQ(s.grid->MouseCoord(130, 30), (TGridCoord{5, 1}));
  // The last, partly shown column: 260..299 of 325.
  EXPECT_EQ(s.grid->CellRect(7, 1), QRect(260, 25, 40, 24));
  EXPECT_EQ(s.grid->MouseCoord(299, 30), (TGridCoord{7, 1}));
  // Scrolled-out columns have no rectangle.
  EXPECT_TRUE(s.grid->CellRect(3, 1).isEmpty());
  EXPECT_TRUE(s.grid->CellRect(8, 1).isEmpty());
  EXPECT_EQ(ColumnClicked(s, 299), 7);
}

TEST(GridGeometryEdges, AColumnWiderThanTheViewIsCutAtItsEnd) {
  ShownGrid s(kDefaultGridOptions, QSize(300, 130));
  s.grid->SetScrollBars(ssNone);
  s.grid->SetColWidths(1, 500);
  const QRect r = s.grid->CellRect(1, 1);
  EXPECT_EQ(r, QRect(65, 25, 235, 24));
  EXPECT_TRUE(s.grid->CellRect(2, 1).isEmpty());
  EXPECT_EQ(s.grid->GetVisibleColCount(), 1);
  EXPECT_EQ(ColumnClicked(s, 299), 1);
  EXPECT_EQ(ColumnClicked(s, 65), 1);
}

TEST(GridGeometryEdges, HiddenColumnsAndRowsTakeOnlyTheirLines) {
  ShownGrid s;
  s.grid->SetColWidths(2, 0);
  s.grid->SetRowHeights(2, 0);
  // Column 2 is its line at 130; column 3 starts at 131.
  EXPECT_TRUE(s.grid->CellRect(2, 1).isEmpty());
  EXPECT_TRUE(s.grid->CellRect(1, 2).isEmpty());
  EXPECT_EQ(s.grid->CellRect(3, 1).left(), 131);
  EXPECT_EQ(s.grid->CellRect(1, 3).top(), 51);
  EXPECT_EQ(s.grid->MouseCoord(129, 30), (TGridCoord{1, 1}));
  EXPECT_EQ(s.grid->MouseCoord(131, 30), (TGridCoord{3, 1}));
  EXPECT_EQ(s.grid->MouseCoord(30, 51), (TGridCoord{0, 3}));
}

TEST(GridGeometryEdges, FixedCellsPastASmallClientHaveNoRectangle) {
  ShownGrid s(kDefaultGridOptions, QSize(100, 130));
  s.grid->SetScrollBars(ssNone);
  s.grid->SetFixedCols(3);
  // Fixed column 2 would start at 130, past the client's 100.
  EXPECT_EQ(s.grid->CellRect(1, 1), QRect(65, 25, 64, 24));
  EXPECT_TRUE(s.grid->CellRect(2, 1).isEmpty()) << s.grid->CellRect(2, 1).left();
  EXPECT_EQ(s.grid->MouseCoord(99, 30), (TGridCoord{1, 1}));
  // Exactly at the end: column 2 starts at 130 in a client of 130.
  s.grid->setFixedSize(130, 130);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.grid->viewport()->width() == 130; }));
  EXPECT_TRUE(s.grid->CellRect(2, 1).isEmpty()) << s.grid->CellRect(2, 1).left();
  EXPECT_EQ(s.grid->CellRect(1, 1), QRect(65, 25, 64, 24));
  s.grid->setFixedSize(131, 130);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.grid->viewport()->width() == 131; }));
  EXPECT_EQ(s.grid->CellRect(2, 1), QRect(130, 25, 64, 24));
}

// A grid with its frame and bars, as the program shows it.
class FramedGrid : public TCustomGridX {
 public:
  void DrawCell(int, int, const QRect&, TGridDrawState) override {}
};

TEST(GridGeometryEdges, AGridResizedWhileHiddenMeasuresItsNewClient) {
  QWidget window;
  auto* grid = new FramedGrid;
  grid->setParent(&window);
  grid->SetColCount(20);
  grid->SetRowCount(40);
  grid->setGeometry(0, 0, 400, 300);
  window.resize(700, 600);
  ASSERT_TRUE(velmora::ShowActive(grid));
  grid->hide();
  grid->setGeometry(0, 0, 600, 500);
  const int colsHidden = grid->GetVisibleColCount();
  const int rowsHidden = grid->GetVisibleRowCount();
  const QRect lastHidden = grid->CellRect(grid->LeftCol() + colsHidden, 1);
  grid->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->viewport()->width() > 500; }));
  EXPECT_EQ(colsHidden, grid->GetVisibleColCount());
  EXPECT_EQ(rowsHidden, grid->GetVisibleRowCount());
  EXPECT_EQ(lastHidden, grid->CellRect(grid->LeftCol() + colsHidden, 1));
}

}  // namespace

namespace {

TEST(GridGeometryEdges, SizingBordersWithFrozenColumnsAndMirrored) {
  struct Case {
    const char* what;
    Qt::LayoutDirection direction;
    int x, y;  // logical x: the test mirrors it for right to left
    TGridStateX state;
  };
  // Two fixed columns, the second frozen (65..129, its border at 129); rows of 25.
  const Case cases[] = {
      {"frozen column's border", Qt::LeftToRight, 129, 10, TGridStateX::ColSizing},
      {"fixed column's border left of the frozen ones", Qt::LeftToRight, 64, 10, TGridStateX::Normal},
      {"column border below the titles", Qt::LeftToRight, 129, 35, TGridStateX::Normal},
      {"row border in the fixed columns", Qt::LeftToRight, 30, 49, TGridStateX::RowSizing},
      {"row border in the frozen column", Qt::LeftToRight, 100, 49, TGridStateX::Normal},
      {"frozen border mirrored", Qt::RightToLeft, 129, 10, TGridStateX::ColSizing},
      {"row border mirrored", Qt::RightToLeft, 30, 49, TGridStateX::RowSizing},
      {"row border mirrored in the frozen column", Qt::RightToLeft, 100, 49, TGridStateX::Normal},
  };
  for (const Case& c : cases) {
    ShownGrid s(kDefaultGridOptions | goColSizing | goRowSizing, QSize(400, 200), c.direction);
    s.grid->SetScrollBars(ssNone);
    s.grid->SetColCount(6);
    s.grid->SetFixedCols(2);
    s.grid->SetFrozenColCount(1);
    const int x = c.direction == Qt::RightToLeft ? 400 - c.x : c.x;
    EXPECT_EQ(s.grid->GetSizingStateAt(x, c.y), c.state) << c.what;
    // A press there starts that sizing (or none), and the release ends it.
    s.Press(QPoint(x, c.y));
    const TGridStateX pressed = s.grid->GridState();
    if (c.state == TGridStateX::Normal)
      EXPECT_TRUE(pressed != TGridStateX::ColSizing && pressed != TGridStateX::RowSizing) << c.what;
    else
      EXPECT_EQ(pressed, c.state) << c.what;
    s.Release(QPoint(x, c.y));
    EXPECT_EQ(s.grid->GridState(), TGridStateX::Normal) << c.what;
  }
}

TEST(GridGeometryEdges, TheLastPartlyShownRowAndColumnPaintWhereTheyAreHit) {
  ShownGrid s(kDefaultGridOptions, QSize(300, 110));
  s.grid->SetScrollBars(ssNone);
  s.grid->SetColCount(8);
  s.grid->SetRowCount(8);
  // Rows 1..3 fit to 100; row 4 shows 100..109. Columns 1..3 fit to 260; column 4 shows 260..299.
  EXPECT_EQ(s.grid->GetVisibleRowCount(), 3);
  EXPECT_EQ(s.grid->CellRect(4, 4), QRect(260, 100, 40, 10));
  EXPECT_EQ(s.grid->MouseCoord(299, 109), (TGridCoord{4, 4}));
  // Selecting it paints its fill where its rectangle is.
  s.grid->SetOptions(s.grid->GridOptions() | goDrawFocusSelected);
  const QImage before = s.grid->viewport()->grab().toImage();
  s.grid->SetCol(4);
  s.grid->SetRow(4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.grid->viewport()->grab().toImage() != before; }));
  const QImage after = s.grid->viewport()->grab().toImage();
  const QRect r = s.grid->CellRect(s.grid->Col(), s.grid->Row());
  ASSERT_FALSE(r.isEmpty());
  EXPECT_NE(after.pixel(r.center()), before.pixel(r.center()));
}

}  // namespace

namespace {

// Counts the layout, visibility and paint events reaching the grid, its client and its bars.
class LayoutEventCounter : public QObject {
 public:
  explicit LayoutEventCounter(TCustomGridX* grid) {
    for (QWidget* w : std::initializer_list<QWidget*>{grid, grid->viewport(), grid->horizontalScrollBar(),
                       grid->verticalScrollBar()})
      w->installEventFilter(this);
  }
  int events = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Resize:
      case QEvent::Move:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::LayoutRequest:
      case QEvent::UpdateRequest:
      case QEvent::Paint:
        ++events;
        break;
      default:
        break;
    }
    return false;
  }
};

// A grid shown at 400 by 300 in a window, hidden, then set to 600 by 500.
struct HiddenResizedGrid {
  QWidget window;
  FramedGrid* grid = new FramedGrid;
  bool ready = false;
  HiddenResizedGrid() {
    grid->setParent(&window);
    grid->SetColCount(20);
    grid->SetRowCount(40);
    grid->setGeometry(0, 0, 400, 300);
    window.resize(700, 600);
    ready = velmora::ShowActive(grid);
    grid->hide();
    grid->setGeometry(0, 0, 600, 500);
  }
  // Shows the grid again and lets every event of the showing arrive.
  bool Show() {
    grid->show();
    return QTest::qWaitFor([&] { return grid->viewport()->width() > 500; }) &&
           QTest::qWaitFor([&] { return !grid->viewport()->testAttribute(Qt::WA_PendingResizeEvent); });
  }
};

TEST(GridGeometryEdges, MeasuringAHiddenResizedGridChangesNothingItShows) {
  HiddenResizedGrid control;
  ASSERT_TRUE(control.ready);
  HiddenResizedGrid probed;
  ASSERT_TRUE(probed.ready);
  const bool horzBar = probed.grid->horizontalScrollBar()->isVisibleTo(probed.grid);
  const bool vertBar = probed.grid->verticalScrollBar()->isVisibleTo(probed.grid);
  {
    LayoutEventCounter counter(probed.grid);
    for (int i = 0; i < 50; ++i) {
      probed.grid->CellRect(1 + i % 5, 1 + i % 7);
      probed.grid->MouseCoord(10 * i, 5 * i);
      probed.grid->GetVisibleRowCount();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.events, 0);
  }
  EXPECT_EQ(probed.grid->horizontalScrollBar()->isVisibleTo(probed.grid), horzBar);
  EXPECT_EQ(probed.grid->verticalScrollBar()->isVisibleTo(probed.grid), vertBar);

  // Shown again, it hears what a grid nobody measured while hidden hears, and ends the same.
  LayoutEventCounter heardControl(control.grid), heardProbed(probed.grid);
  ASSERT_TRUE(control.Show());
  ASSERT_TRUE(probed.Show());
  QCoreApplication::processEvents();
  EXPECT_GT(heardControl.events, 0);
  EXPECT_EQ(heardProbed.events, heardControl.events);
  EXPECT_EQ(probed.grid->viewport()->geometry(), control.grid->viewport()->geometry());
  EXPECT_EQ(probed.grid->GetVisibleRowCount(), control.grid->GetVisibleRowCount());
  EXPECT_EQ(probed.grid->GetVisibleColCount(), control.grid->GetVisibleColCount());
}

TEST(GridGeometryEdges, AGridMeasuredFromItsOwnResizeWhileShownAgainSettlesOnce) {
  HiddenResizedGrid s;
  ASSERT_TRUE(s.ready);
  // What a handler of the grid's resize reads, as a subclass or a watcher would read it.
  struct Watcher : QObject {
    TCustomGridX* grid;
    int depth = 0, deepest = 0, calls = 0;
    QSize lastClient;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Resize) {
        ++calls;
        deepest = std::max(deepest, ++depth);
        grid->CellRect(1, 1);
        lastClient = grid->ClientSize();
        --depth;
      }
      return false;
    }
  } watcher;
  watcher.grid = s.grid;
  s.grid->installEventFilter(&watcher);
  ASSERT_TRUE(s.Show());
  QCoreApplication::processEvents();
  s.grid->removeEventFilter(&watcher);
  EXPECT_EQ(watcher.deepest, 1);
  EXPECT_GT(watcher.calls, 0);
  EXPECT_EQ(watcher.lastClient, s.grid->viewport()->size());
}

}  // namespace
