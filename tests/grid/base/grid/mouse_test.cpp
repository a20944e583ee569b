// The grid worked with the mouse: sizing with the inverted line, range and single-cell drags
// with the auto-scroll tick, rows and columns moved with the marker, double clicks a cell
// refuses, cell clicks only on the pressed cell, presses a grid without the focus ignores, and
// drags ended by a focus change.
#include "grid/base/grid/drag_windows.h"
#include "grid/base/tools/error_reporter.h"
#include "tests/grid/base/grid/input_grid.h"
#include "tests/support/active_window.h"

#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace velmora::grid;
using velmora::grid::testing::CellCentre;
using velmora::grid::testing::Grab;
using velmora::grid::testing::ShownGrid;

namespace {

struct CellEvents {
  int downs = 0;
  int clicks = 0;
  int lastShift = 0;
  TGridCoord lastCell;
  void Attach(TCustomGridX& grid) {
    grid.OnCellMouseDown = [this](TCustomGridX*, TGridCoord cell, TMouseButtonX, int shift, int,
                                  int, bool&) {
      ++downs;
      lastCell = cell;
      lastShift = shift;
    };
    grid.OnCellMouseClick = [this](TCustomGridX*, TGridCoord cell, TMouseButtonX, int shift, int,
                                   int, bool&) {
      ++clicks;
      lastCell = cell;
      lastShift = shift;
    };
  }
};

// A move with no button held, sent as the window system delivers it (moving the cursor itself
// reaches the widget only later on some platforms).
void Hover(QWidget* viewport, QPoint p) {
  QMouseEvent move(QEvent::MouseMove, p, viewport->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
}

TEST(GridMouse, ColumnSizingLineAndRelease) {
  ShownGrid s(kDefaultGridOptions | goColSizing);
  int mouseDowns = 0;
  s.grid->OnMouseDown = [&](TCustomGridX*, TMouseButtonX, int, int, int) { ++mouseDowns; };
  const QImage before = Grab(*s.grid);
  // Column 1 spans 65..128; its border is its line's first pixel, 129.
  s.Press(QPoint(129, 10));
  EXPECT_EQ(s.grid->GridState(), TGridStateX::ColSizing);
  EXPECT_EQ(s.grid->SizingIndex(), 1);
  EXPECT_EQ(mouseDowns, 0);
  ASSERT_TRUE(s.grid->SizingLineShown());
  // The line inverts the pixels beneath it, all the way down.
  QImage shown = Grab(*s.grid);
  for (int y : {5, 60, 110}) {
    const QRgb under = before.pixel(129, y);
    EXPECT_EQ(shown.pixel(129, y) & 0xFFFFFF, ~under & 0xFFFFFF) << y;
    EXPECT_EQ(shown.pixel(130, y), before.pixel(130, y)) << y;
  }
  s.Move(QPoint(150, 10));
  EXPECT_EQ(s.grid->SizingPos(), 150);
  shown = Grab(*s.grid);
  EXPECT_EQ(shown.pixel(129, 60), before.pixel(129, 60));
  EXPECT_EQ(shown.pixel(150, 60) & 0xFFFFFF, ~before.pixel(150, 60) & 0xFFFFFF);
  // Released one pixel into the column: a slip, nothing changes.
  s.Move(QPoint(66, 10));
  s.Release(QPoint(66, 10));
  EXPECT_EQ(s.grid->GridState(), TGridStateX::Normal);
  EXPECT_FALSE(s.grid->SizingLineShown());
  EXPECT_EQ(s.grid->GetColWidths(1), 64);
  EXPECT_EQ(Grab(*s.grid), before);
  // Released further: the border goes where the mouse let go.
  s.Press(QPoint(130, 10));
  s.Move(QPoint(180, 10));
  s.Release(QPoint(180, 10));
  // Pressed a pixel past the border, so the line lands a pixel before the mouse.
  EXPECT_EQ(s.grid->GetColWidths(1), 114);
  EXPECT_EQ(s.grid->GetSizingStateAt(180, 10), TGridStateX::ColSizing);
  EXPECT_EQ(mouseDowns, 0);
}

// Every pixel of a column's grid line grabs it, whatever the line's width; an unmoved click
// changes nothing, and a drag sets the width the line is dragged to. Contra columns are sized
// from their left line, the second one as the first.
TEST(GridMouse, EveryPixelOfTheLineSizesAndAnUnmovedClickKeepsTheSize) {
  for (const int w : {1, 3, 8}) {
    SCOPED_TRACE(w);
    ShownGrid s(kDefaultGridOptions | goColSizing, QSize(600, 130));
    s.grid->SetGridLineWidth(w);
    s.grid->SetContraColCount(2);
    s.grid->SetColWidths(5, 40);
    s.grid->SetColWidths(6, 40);
    const QRect r = s.grid->CellRect(1, 0);
    for (int x = r.right() + 1; x <= r.right() + w; ++x) {
      s.Press(QPoint(x, 10));
      EXPECT_EQ(s.grid->GridState(), TGridStateX::ColSizing) << x;
      EXPECT_EQ(s.grid->SizingIndex(), 1) << x;
      EXPECT_EQ(s.grid->SizingPos(), r.right() + 1) << x;
      s.Release(QPoint(x, 10));
      EXPECT_EQ(s.grid->GetColWidths(1), 64) << x;
    }
    s.Press(QPoint(r.right() + 1, 10));
    s.Move(QPoint(r.right() + 11, 10));
    s.Release(QPoint(r.right() + 11, 10));
    EXPECT_EQ(s.grid->GetColWidths(1), 74);
    for (const int contra : {5, 6}) {
      SCOPED_TRACE(contra);
      const int line = s.grid->CellRect(contra, 0).left() - w;
      s.Press(QPoint(line, 10));
      EXPECT_EQ(s.grid->GridState(), TGridStateX::ColSizing);
      EXPECT_EQ(s.grid->SizingIndex(), contra);
      s.Release(QPoint(line, 10));
      EXPECT_EQ(s.grid->GetColWidths(contra), 40);
      s.Press(QPoint(line, 10));
      s.Move(QPoint(line - 10, 10));
      s.Release(QPoint(line - 10, 10));
      EXPECT_EQ(s.grid->GetColWidths(contra), 50);
    }
  }
}

TEST(GridMouse, RowSizingInTheFixedColumnAndTheSplitCursors) {
  ShownGrid s(kDefaultGridOptions | goRowSizing | goColSizing);
  Hover(s.Viewport(), QPoint(10, 50));
  EXPECT_EQ(s.grid->LastHitTestPoint(), QPoint(10, 50));
  EXPECT_EQ(s.Viewport()->cursor().shape(), Qt::SplitVCursor);
  Hover(s.Viewport(), QPoint(130, 10));
  EXPECT_EQ(s.Viewport()->cursor().shape(), Qt::SplitHCursor);
  Hover(s.Viewport(), QPoint(100, 60));
  EXPECT_EQ(s.Viewport()->cursor().shape(), Qt::ArrowCursor);
  // Row 1 spans 25..48, its border is its line, 49.
  s.Press(QPoint(10, 49));
  EXPECT_EQ(s.grid->GridState(), TGridStateX::RowSizing);
  s.Move(QPoint(10, 69));
  s.Release(QPoint(10, 69));
  EXPECT_EQ(s.grid->GetRowHeights(1), 44);
}

TEST(GridMouse, RangeDragAndTheAutoScrollTick) {
  ShownGrid s;
  s.grid->SetRowCount(20);
  s.Press(CellCentre(1, 1));
  EXPECT_EQ(s.grid->GridState(), TGridStateX::Selecting);
  EXPECT_TRUE(s.grid->TimerActive());
  s.Move(CellCentre(2, 3));
  s.Move(CellCentre(3, 4));
  EXPECT_EQ(s.grid->Current(), GridCoordX(1, 1));
  EXPECT_EQ(s.grid->Anchor(), GridCoordX(3, 4));
  // Below the last row shown: each tick takes one more row and scrolls it in.
  const int lastShown = s.grid->CalcDrawInfo().Vert.LastFullCell;
  ASSERT_EQ(lastShown, 4);
  s.Move(QPoint(CellCentre(3, 4).x(), 140));
  EXPECT_EQ(s.grid->Anchor(), GridCoordX(3, 4));
  for (int tick = 1; tick <= 3; ++tick) {
    s.grid->WMTimer();
    EXPECT_EQ(s.grid->Anchor(), GridCoordX(3, 4 + tick)) << tick;
    EXPECT_EQ(s.grid->CalcDrawInfo().Vert.LastFullCell, 4 + tick) << tick;
  }
  EXPECT_EQ(s.grid->Current(), GridCoordX(1, 1));
  s.Release(QPoint(CellCentre(3, 4).x(), 140));
  EXPECT_EQ(s.grid->GridState(), TGridStateX::Normal);
  EXPECT_FALSE(s.grid->TimerActive());
  EXPECT_EQ(s.grid->GetSelection(), MakeGridRectX(1, 1, 3, 7));
}

TEST(GridMouse, DragWithoutRangeSelectMakesEachCellCurrent) {
  ShownGrid s(kDefaultGridOptions & ~goRangeSelect);
  s.Press(CellCentre(1, 1));
  s.Move(CellCentre(2, 1));
  s.Move(CellCentre(2, 2));
  s.Move(CellCentre(3, 3));
  s.Release(CellCentre(3, 3));
  EXPECT_EQ(s.grid->Current(), GridCoordX(3, 3));
  EXPECT_EQ(s.grid->Anchor(), GridCoordX(3, 3));
  // Each move reports the cell it left.
  const std::vector<TGridCoord> visited{GridCoordX(1, 1), GridCoordX(1, 1), GridCoordX(2, 1),
                                        GridCoordX(2, 2)};
  EXPECT_EQ(s.grid->moves, visited);
}

TEST(GridMouse, RowMovedTwoPlacesDownTakesTheCurrentRow) {
  ShownGrid s(kDefaultGridOptions | goRowMoving, QSize(330, 230));
  s.grid->SetRowCount(8);
  s.grid->SetRow(2);
  s.grid->SetRowHeights(2, 30);
  s.Press(CellCentre(0, 2));
  EXPECT_EQ(s.grid->GridState(), TGridStateX::RowMoving);
  TGridMoveLineX* marker = GridMoveLineX();
  EXPECT_TRUE(marker->isVisible());
  EXPECT_EQ(marker->CapturedBy(), s.grid);
  EXPECT_FALSE(marker->Vertical());
  const QPoint target(10, 4 * 25 + 5 + 12);  // row 4, after the taller row 2
  s.Move(target);
  s.grid->WMTimer();
  EXPECT_EQ(s.grid->MovePos(), 4);
  // Moving down, the marker lies under the target row: at 5 * 25 + 5, less 4 for the arrows.
  EXPECT_EQ(marker->geometry().topLeft(), s.Viewport()->mapTo(&s.window, QPoint(-3, 126)));
  s.Release(target);
  EXPECT_FALSE(marker->isVisible());
  EXPECT_EQ(marker->CapturedBy(), nullptr);
  const std::vector<std::pair<int, int>> moved{{2, 4}};
  EXPECT_EQ(s.grid->rowMoves, moved);
  EXPECT_EQ(s.grid->Row(), 4);
  EXPECT_EQ(s.grid->GetRowHeights(4), 30);
}

TEST(GridMouse, ColumnDroppedOnEitherSideWithItsMarker) {
  struct Case {
    int target;
    bool after;
    int markerX;  // in viewport coordinates
    int movedTo;
  };
  // Column 3 ends at 259; column 1 starts at 65, so its marker line is at 64.
  const Case cases[] = {{3, true, 259, 3}, {1, false, 64, 1}};
  for (const Case& c : cases) {
    ShownGrid s(kDefaultGridOptions | goColMoving, QSize(420, 130));
    s.grid->SetColCount(6);
    s.Press(CellCentre(2, 0));
    ASSERT_EQ(s.grid->GridState(), TGridStateX::ColMoving) << c.target;
    TGridMoveLineX* marker = GridMoveLineX();
    EXPECT_TRUE(marker->Vertical());
    s.Move(CellCentre(c.target, 0));
    s.grid->WMTimer();
    EXPECT_EQ(s.grid->MovePos(), c.target);
    EXPECT_EQ(s.grid->MoveAfter(), c.after);
    EXPECT_EQ(marker->geometry(),
              QRect(s.Viewport()->mapTo(&s.window, QPoint(c.markerX - 3, -4)), QSize(7, 125 + 8)))
        << c.target;
    s.Release(CellCentre(c.target, 0));
    const std::vector<std::pair<int, int>> moved{{2, c.movedTo}};
    EXPECT_EQ(s.grid->columnMoves, moved) << c.target;
    EXPECT_FALSE(marker->isVisible());
  }
}

// A descendant that drags hidden column 2 whichever title is pressed.
class HiddenColumnDrag : public velmora::grid::testing::TextGrid {
 public:
  bool BeginColumnDrag(int& origin, int&, const QPoint&) override {
    origin = 2;
    return true;
  }
};

TEST(GridMouse, ZeroWidthColumnDropsBeforeTheNextShownOneFromItsLeftHalf) {
  // Columns 2 and 3 have no width; column 4 spans 132..195.
  struct Case {
    int x;
    bool after;
    int movedTo;
  };
  const Case cases[] = {{140, false, 3}, {180, true, 4}};
  for (const Case& c : cases) {
    QWidget window;
    auto* grid = new HiddenColumnDrag;
    grid->setParent(&window);
    grid->resize(420, 130);
    grid->SetColCount(6);
    grid->SetOptions(kDefaultGridOptions | goColMoving);
    grid->SetColWidths(2, 0);
    grid->SetColWidths(3, 0);
    EXPECT_TRUE(velmora::ShowActive(grid));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(c.x, 10));
    ASSERT_EQ(grid->GridState(), TGridStateX::ColMoving);
    EXPECT_EQ(grid->MoveIndex(), 2);
    EXPECT_EQ(grid->MovePos(), 4);
    EXPECT_EQ(grid->MoveAfter(), c.after) << c.x;
    // The marker stands before column 4 (at 131) or after it (at 196).
    EXPECT_EQ(GridMoveLineX()->geometry().x(), grid->viewport()->mapTo(&window, QPoint(c.after ? 196 - 3 : 131 - 3, 0)).x());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(c.x, 10));
    const std::vector<std::pair<int, int>> moved{{2, c.movedTo}};
    EXPECT_EQ(grid->columnMoves, moved) << c.x;
  }
}

TEST(GridMouse, ColumnMoveTickIntervalFollowsTheCursor) {
  ShownGrid s(kDefaultGridOptions | goColMoving, QSize(330, 130));
  s.grid->SetColCount(12);
  s.Press(CellCentre(2, 0));
  EXPECT_EQ(s.grid->TimerInterval(), 60);
  // Inside and the view not moving: the plain tick.
  s.Move(CellCentre(3, 0));
  s.grid->WMTimer();
  EXPECT_EQ(s.grid->TimerInterval(), 60);
  // 50 pixels past the scrolling area, with more than 200 pixels of desktop to its right:
  // 60 + 1.5 * 200 / 40.
  const TGridDrawInfoX info = s.grid->CalcDrawInfo();
  ASSERT_LT(s.Viewport()->mapToGlobal(QPoint(info.Horz.ScrollAreaEnd, 0)).x() + 200,
            s.grid->screen()->virtualGeometry().right());
  s.Move(QPoint(info.Horz.ScrollAreaEnd + 50, 10));
  s.grid->WMTimer();
  EXPECT_EQ(s.grid->TimerInterval(), 67);
  s.Release(QPoint(info.Horz.ScrollAreaEnd + 50, 10));
  EXPECT_FALSE(s.grid->TimerActive());
}

TEST(GridMouse, RefusedDoubleClickArrivesAsAPress) {
  ShownGrid s(kDefaultGridOptions | goEditing);
  CellEvents events;
  events.Attach(*s.grid);
  int doubleClicks = 0;
  s.grid->OnDblClick = [&](TCustomGridX*) { ++doubleClicks; };
  s.grid->refusesDoubleClick = GridCoordX(2, 2);
  s.Click(CellCentre(3, 1));
  QTest::mouseDClick(s.Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(3, 1));
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(events.clicks, 2);
  EXPECT_TRUE(events.lastShift & ssDoubleX);
  // The refusing cell gets a press: it becomes current and reports a plain cell press.
  events = CellEvents();
  events.Attach(*s.grid);
  QTest::mouseDClick(s.Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 2));
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(s.grid->Current(), GridCoordX(2, 2));
  EXPECT_EQ(events.downs, 1);
  EXPECT_EQ(events.lastCell, GridCoordX(2, 2));
  EXPECT_FALSE(events.lastShift & ssDoubleX);
  // The double click's own release, so no button stays held for later tests.
  QTest::mouseRelease(s.Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 2));
  EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
}

TEST(GridMouse, CellClickOnlyWhenReleasedOnThePressedCell) {
  ShownGrid s(kDefaultGridOptions | goEditing);
  CellEvents events;
  events.Attach(*s.grid);
  s.Click(CellCentre(2, 1));
  EXPECT_EQ(events.downs, 1);
  EXPECT_EQ(events.clicks, 1);
  EXPECT_EQ(s.grid->MouseDownCell(), GridCoordX(2, 1));
  s.Press(CellCentre(2, 2));
  s.Release(CellCentre(3, 2));
  EXPECT_EQ(events.downs, 2);
  EXPECT_EQ(events.clicks, 1);
  // Without Editing the press starts a selection, and a selecting grid reports no click.
  s.grid->SetOptions(kDefaultGridOptions);
  s.Click(CellCentre(1, 1));
  EXPECT_EQ(events.downs, 3);
  EXPECT_EQ(events.clicks, 1);
}

// The mouse's Back and Forward buttons are no left button: they neither select, size, move, edit
// nor report anything; the right and middle buttons report a press and a click and nothing else.
TEST(GridMouse, ExtraButtonsDoNothingAndRightOrMiddleOnlyReport) {
  const struct {
    Qt::MouseButton button;
    int reports;  // cell presses and clicks expected for one click
  } cases[] = {{Qt::BackButton, 0}, {Qt::ForwardButton, 0}, {Qt::RightButton, 1}, {Qt::MiddleButton, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.button));
    ShownGrid s(kDefaultGridOptions | goColSizing | goRowMoving | goEditing);
    CellEvents events;
    events.Attach(*s.grid);
    int mouseDowns = 0, doubleClicks = 0;
    s.grid->OnMouseDown = [&](TCustomGridX*, TMouseButtonX, int, int, int) { ++mouseDowns; };
    s.grid->OnDblClick = [&](TCustomGridX*) { ++doubleClicks; };
    // A click elsewhere does not move the current cell.
    QTest::mouseClick(s.Viewport(), c.button, Qt::NoModifier, CellCentre(3, 3));
    EXPECT_EQ(s.grid->Current(), GridCoordX(1, 1));
    EXPECT_EQ(events.downs, c.reports);
    EXPECT_EQ(events.clicks, c.reports);
    // A press on a column border sizes nothing.
    QTest::mousePress(s.Viewport(), c.button, Qt::NoModifier, QPoint(129, 10));
    EXPECT_EQ(s.grid->GridState(), TGridStateX::Normal);
    EXPECT_FALSE(s.grid->SizingLineShown());
    QTest::mouseMove(s.Viewport(), QPoint(200, 10));
    QTest::mouseRelease(s.Viewport(), c.button, Qt::NoModifier, QPoint(200, 10));
    EXPECT_EQ(s.grid->GetColWidths(1), 64);
    // A press on a row's fixed cell moves no row.
    QTest::mousePress(s.Viewport(), c.button, Qt::NoModifier, CellCentre(0, 2));
    EXPECT_EQ(s.grid->GridState(), TGridStateX::Normal);
    EXPECT_FALSE(GridMoveLineX()->isVisible());
    QTest::mouseRelease(s.Viewport(), c.button, Qt::NoModifier, CellCentre(0, 4));
    EXPECT_TRUE(s.grid->rowMoves.empty());
    // A double press on the current cell neither opens the editor nor double-clicks.
    QTest::mouseDClick(s.Viewport(), c.button, Qt::NoModifier, CellCentre(1, 1));
    // The double click's own release: without it the button stays held for later tests.
    QTest::mouseRelease(s.Viewport(), c.button, Qt::NoModifier, CellCentre(1, 1));
    EXPECT_FALSE(s.EditorShown());
    EXPECT_EQ(doubleClicks, 0);
    EXPECT_EQ(mouseDowns > 0, c.reports > 0);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
  }
}

// A grid that cannot take the focus skips the focus step and still selects; the focus stays
// where it was.
TEST(GridMouse, GridThatCannotTakeTheFocusStillTakesThePress) {
  ShownGrid s;
  int mouseDowns = 0;
  s.grid->OnMouseDown = [&](TCustomGridX*, TMouseButtonX, int, int, int) { ++mouseDowns; };
  s.grid->setFocusPolicy(Qt::NoFocus);
  s.other->setFocus();
  s.Press(CellCentre(3, 3));
  s.Release(CellCentre(3, 3));
  EXPECT_EQ(s.grid->Current(), GridCoordX(3, 3));
  EXPECT_EQ(s.grid->GridState(), TGridStateX::Normal);
  EXPECT_EQ(mouseDowns, 1);
  EXPECT_EQ(QApplication::focusWidget(), s.other);
}

TEST(GridMouse, FailingMouseDownHandlerIsAbsorbedAndTheMarkerGoes) {
  ShownGrid s(kDefaultGridOptions | goRowMoving);
  QStringList reports;
  const ErrorReporter previous = SetErrorReporter([&](const QString& m) { reports << m; });
  s.grid->OnMouseDown = [](TCustomGridX*, TMouseButtonX, int, int, int) {
    throw std::runtime_error("handler failed");
  };
  s.Press(CellCentre(0, 2));
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_FALSE(GridMoveLineX()->isVisible());
  EXPECT_EQ(GridMoveLineX()->CapturedBy(), nullptr);
  s.Release(CellCentre(0, 2));
  SetErrorReporter(previous);
}

TEST(GridMouse, FocusLossCancelsDragsWithoutApplyingThem) {
  ShownGrid s(kDefaultGridOptions | goColSizing | goColMoving);
  s.Press(QPoint(130, 10));
  ASSERT_EQ(s.grid->GridState(), TGridStateX::ColSizing);
  s.Move(QPoint(200, 10));
  s.other->setFocus();
  EXPECT_EQ(s.grid->GridState(), TGridStateX::Normal);
  EXPECT_FALSE(s.grid->SizingLineShown());
  s.Release(QPoint(200, 10));
  EXPECT_EQ(s.grid->GetColWidths(1), 64);

  s.grid->setFocus();
  s.Press(CellCentre(2, 0));
  ASSERT_EQ(s.grid->GridState(), TGridStateX::ColMoving);
  s.other->setFocus();
  EXPECT_EQ(s.grid->GridState(), TGridStateX::Normal);
  EXPECT_FALSE(s.grid->TimerActive());
  EXPECT_FALSE(GridMoveLineX()->isVisible());
  s.Release(CellCentre(3, 0));
  EXPECT_TRUE(s.grid->columnMoves.empty());
}

TEST(GridMouse, PopupOpeningCancelsTheSelectionDrag) {
  ShownGrid s;
  s.Press(CellCentre(1, 1));
  ASSERT_EQ(s.grid->GridState(), TGridStateX::Selecting);
  QMenu menu;
  menu.addAction(QStringLiteral("x"));
  menu.popup(s.window.mapToGlobal(QPoint(10, 10)));
  QApplication::processEvents();
  EXPECT_EQ(s.grid->GridState(), TGridStateX::Normal);
  EXPECT_FALSE(s.grid->TimerActive());
  menu.close();
}

class HotGrid : public velmora::grid::testing::TextGrid {
 public:
  bool CanHotTrackCell(const TGridCoord& cell) override { return cell.X >= 1 && cell.Y >= 1; }
};

TEST(GridMouse, HotCellFollowsTheMouseAndGoesOnLeave) {
  QWidget window;
  auto* grid = new HotGrid;
  grid->setParent(&window);
  grid->resize(330, 130);
  window.show();
  QApplication::processEvents();
  Hover(grid->viewport(), QPoint(70, 30));
  EXPECT_EQ(grid->HotCell(), GridCoordX(1, 1));
  EXPECT_EQ(grid->HotCellOffset(), QPoint(5, 5));
  EXPECT_EQ(grid->HotTrackSpot().Col, 1);
  EXPECT_EQ(grid->HotTrackSpot().X, 5);
  Hover(grid->viewport(), CellCentre(2, 3));
  EXPECT_EQ(grid->HotCell(), GridCoordX(2, 3));
  Hover(grid->viewport(), CellCentre(0, 3));
  EXPECT_EQ(grid->HotCell(), GridCoordX(-1, -1));
  EXPECT_EQ(grid->HotTrackSpot().Col, -1);
  Hover(grid->viewport(), CellCentre(2, 3));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(grid->viewport(), &leave);
  EXPECT_EQ(grid->HotCell(), GridCoordX(-1, -1));
}

// In the form designer the borders of columns and rows size them although the grid's own
// options leave sizing off; outside it the same drag sizes nothing.
TEST(GridMouse, TheDesignerSizesBordersThatTheOptionsLeaveFixed) {
  for (const bool designing : {false, true}) {
    SCOPED_TRACE(designing ? "designing" : "running");
    ShownGrid s(kDefaultGridOptions);
    s.grid->SetDesigning(designing);
    const int colBorder = s.grid->CellRect(1, 0).right() + 1;
    s.Press(QPoint(colBorder, 10));
    EXPECT_EQ(s.grid->GridState() == TGridStateX::ColSizing, designing);
    s.Move(QPoint(colBorder + 10, 10));
    s.Release(QPoint(colBorder + 10, 10));
    EXPECT_EQ(s.grid->GetColWidths(1), designing ? 74 : 64);
    const int rowBorder = s.grid->CellRect(0, 1).bottom() + 1;
    s.Press(QPoint(10, rowBorder));
    EXPECT_EQ(s.grid->GridState() == TGridStateX::RowSizing, designing);
    s.Move(QPoint(10, rowBorder + 10));
    s.Release(QPoint(10, rowBorder + 10));
    EXPECT_EQ(s.grid->GetRowHeights(1), designing ? 34 : 24);
    EXPECT_EQ(s.grid->GridState(), TGridStateX::Normal);
  }
}

}  // namespace
