// The grid's mouse steps cut short or carried to the edges: a column dragged past either end of
// the grid, handlers that free the grid in the middle of a press, and a drag whose grid is hidden
// or disabled before the button comes up.
#include "grid/base/grid/drag_windows.h"
#include "grid/base/tools/error_reporter.h"
#include "tests/grid/base/grid/input_grid.h"
#include "tests/support/active_window.h"

#include <QMouseEvent>
#include <QPointer>

#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

using namespace velmora::grid;
using velmora::grid::testing::CellCentre;
using velmora::grid::testing::ShownGrid;
using velmora::grid::testing::TextGrid;

namespace {

// A column dragged by its title beyond the last column drops after it, whether the pointer rests
// in the empty room right of the columns or outside the window, and whether the view has to
// scroll to reach the last column; beyond the first it drops before the first scrolling column.
TEST(GridMouseDrops, AColumnDraggedPastEitherEndDropsAtThatEnd) {
  const struct Case {
    const char* name;
    int cols;
    Qt::LayoutDirection direction;
    int beyond;  // pixels past the grid's far (1) or near (-1) side, in the reading direction
    int side;
    int movedTo;
  } cases[] = {
      {"all shown, room after the last", 6, Qt::LeftToRight, -20, 1, 5},
      {"all shown, outside the window", 6, Qt::LeftToRight, 40, 1, 5},
      {"scrolled to the last", 12, Qt::LeftToRight, 30, 1, 11},
      {"before the first", 12, Qt::LeftToRight, 20, -1, 1},
      {"on the fixed column", 12, Qt::LeftToRight, -5, -1, 1},
      {"right to left, all shown", 6, Qt::RightToLeft, 40, 1, 5},
      {"right to left, scrolled", 12, Qt::RightToLeft, 30, 1, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownGrid s(kDefaultGridOptions | goColMoving, QSize(420, 130), c.direction);
    s.grid->SetColCount(c.cols);
    const bool rtl = c.direction == Qt::RightToLeft;
    auto screenX = [&](int logical) { return rtl ? 420 - 1 - logical : logical; };
    // Column 2's title.
    s.Press(QPoint(screenX(2 * 65 + 32), 10));
    ASSERT_EQ(s.grid->GridState(), TGridStateX::ColMoving);
    // The far side: 420 pixels in; with six columns 30 of them are room after the last one.
    const int logical = c.side > 0 ? 420 + c.beyond : -c.beyond;
    const QPoint at(screenX(logical), 10);
    s.Move(at);
    const int last = c.cols - 1;
    const int target = c.side > 0 ? last : 1;
    const bool after = c.side > 0;
    // The timer carries the drag on while the pointer rests there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.grid->MovePos() == target && s.grid->MoveAfter() == after; }, 5000))
        << s.grid->MovePos() << " after " << s.grid->MoveAfter();
    // The marker stands on the far edge of the last column, or before the first.
    const QRect cell = s.grid->CellRect(target, 0);
    const int edge = after ? (rtl ? cell.left() - 1 : cell.right() + 1) : (rtl ? cell.right() + 1 : cell.left() - 1);
    EXPECT_EQ(GridMoveLineX()->geometry().x(), s.Viewport()->mapTo(&s.window, QPoint(edge - 3, 0)).x());
    s.Release(at);
    const std::vector<std::pair<int, int>> moved{{2, c.movedTo}};
    EXPECT_EQ(s.grid->columnMoves, moved);
    EXPECT_FALSE(GridMoveLineX()->isVisible());
  }
}

// A handler the press, the double click or the click runs may free the grid (its window closed
// there): nothing of the grid is touched afterwards. Run under AddressSanitizer too.
TEST(GridMouseHandlers, AHandlerThatFreesTheGridEndsTheStep) {
  using Free = std::function<void()>;
  const struct Case {
    const char* name;
    TGridOptionsX options;
    std::function<void(TextGrid&, const Free&)> arm;
    bool doubleClick;
  } cases[] = {
      {"the click of a press that moves the editing cell", kDefaultGridOptions | goEditing,
       [](TextGrid& g, const Free& free) { g.OnClick = [free](TCustomGridX*) { free(); }; }, false},
      {"the double click", kDefaultGridOptions | goEditing,
       [](TextGrid& g, const Free& free) { g.OnDblClick = [free](TCustomGridX*) { free(); }; }, true},
      {"the cell press", kDefaultGridOptions,
       [](TextGrid& g, const Free& free) {
         g.OnCellMouseDown = [free](TCustomGridX*, TGridCoord, TMouseButtonX, int, int, int, bool&) { free(); };
       },
       false},
      {"the cell click", kDefaultGridOptions | goEditing,
       [](TextGrid& g, const Free& free) {
         g.OnCellMouseClick = [free](TCustomGridX*, TGridCoord, TMouseButtonX, int, int, int, bool&) { free(); };
       },
       false},
      {"the mouse-down event", kDefaultGridOptions,
       [](TextGrid& g, const Free& free) { g.OnMouseDown = [free](TCustomGridX*, TMouseButtonX, int, int, int) { free(); }; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownGrid s(c.options);
    QPointer<TextGrid> grid(s.grid);
    c.arm(*s.grid, [grid] { delete grid.data(); });
    QWidget* viewport = s.Viewport();
    const QPoint at = CellCentre(2, 2);
    if (c.doubleClick) QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    if (c.doubleClick) QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    else QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
    if (grid) QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(grid);
    // The button up again, wherever the release went.
    if (QApplication::mouseButtons() != Qt::NoButton) QTest::mouseRelease(&s.window, Qt::LeftButton);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
  }
}

// A descendant whose drag hooks, or the scroll a drag makes, run `free` at the step asked for:
// a hook that closes the grid's window and still answers yes.
class FreeingDragGrid : public TextGrid {
 public:
  enum Step { kBegin, kCheck, kScroll, kSelectScroll };
  bool BeginColumnDrag(int&, int&, const QPoint&) override { return Run(kBegin); }
  bool BeginRowDrag(int&, int&, const QPoint&) override { return Run(kBegin); }
  bool CheckColumnDrag(int&, int&, const QPoint&) override { return Run(kCheck); }
  bool CheckRowDrag(int&, int&, const QPoint&) override { return Run(kCheck); }
  void TopLeftChanged() override {
    TextGrid::TopLeftChanged();
    const TGridStateX state = GridState();
    if (state == TGridStateX::ColMoving || state == TGridStateX::RowMoving) Run(kScroll);
    else if (state == TGridStateX::Selecting) Run(kSelectScroll);
  }
  bool Run(Step at) {
    if (at == step && free) std::exchange(free, nullptr)();
    return true;
  }
  Step step = kBegin;
  std::function<void()> free;
};

// A column or row drag whose hook, or the scroll of the view it or a range selection makes,
// frees the grid: the step ends there, touching nothing of it, whether a move or the timer took
// it. Run under AddressSanitizer too.
TEST(GridMouseHandlers, ADragHookThatFreesTheGridEndsTheStep) {
  const struct Case {
    const char* name;
    FreeingDragGrid::Step step;
    bool rows;
    QPoint to;  // where the pointer goes after the press
  } cases[] = {
      {"a column's beginning", FreeingDragGrid::kBegin, false, CellCentre(3, 0)},
      {"a row's beginning", FreeingDragGrid::kBegin, true, CellCentre(0, 3)},
      {"a column's check", FreeingDragGrid::kCheck, false, CellCentre(3, 0)},
      {"a row's check", FreeingDragGrid::kCheck, true, CellCentre(0, 3)},
      {"the view a column drag scrolls", FreeingDragGrid::kScroll, false, QPoint(330 + 30, 12)},
      {"the view a row drag scrolls", FreeingDragGrid::kScroll, true, QPoint(10, 130 + 30)},
      // A press on a data cell selects a range; held below the rows it scrolls the view.
      {"the view a range selection scrolls", FreeingDragGrid::kSelectScroll, true, QPoint(100, 130 + 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto* made = new FreeingDragGrid;
    made->setParent(&window);
    made->resize(330, 130);
    made->SetColCount(12);
    made->SetRowCount(12);
    made->SetOptions(kDefaultGridOptions | goColMoving | goRowMoving);
    QPointer<FreeingDragGrid> grid(made);
    made->step = c.step;
    made->free = [grid] { delete grid.data(); };
    ASSERT_TRUE(velmora::ShowActive(made));
    QWidget* viewport = made->viewport();
    const QPoint from = c.step == FreeingDragGrid::kSelectScroll ? CellCentre(2, 2)
                        : c.rows                                 ? CellCentre(0, 2)
                                                                 : CellCentre(2, 0);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    if (grid) QTest::mouseMove(viewport, c.to);
    // A scroll comes with a tick of the drag's timer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.isNull(); }, 5000));
    EXPECT_FALSE(GridMoveLineX()->isVisible());
    EXPECT_EQ(GridMoveLineX()->CapturedBy(), nullptr);
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, c.to);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    delete grid.data();
  }
}

// A grid that takes no focus has none to lose: hidden or disabled while a drag holds the button,
// it hears no release, and the drag ends there as a focus loss ends it. No marker is left
// standing or claimed, no timer runs, a size is not applied, and the next move of another grid
// shows its marker without an error.
TEST(GridMouseCutShort, ADragWhoseGridIsHiddenOrDisabledEndsUnapplied) {
  enum Drag { Sizing, Moving, Selecting };
  enum Cut { Hidden, Disabled };
  for (const Cut cut : {Hidden, Disabled}) {
    for (const Drag drag : {Sizing, Moving, Selecting}) {
      SCOPED_TRACE(std::to_string(cut) + " " + std::to_string(drag));
      QStringList errors;
      const ErrorReporter previous = SetErrorReporter([&](const QString& m) { errors << m; });
      {
        ShownGrid s(kDefaultGridOptions | goColSizing | goColMoving);
        s.grid->setFocusPolicy(Qt::NoFocus);
        s.other->setFocus();
        const QPoint from = drag == Sizing ? QPoint(129, 10) : drag == Moving ? CellCentre(2, 0) : CellCentre(1, 1);
        const QPoint to = drag == Sizing ? QPoint(180, 10) : drag == Moving ? CellCentre(3, 0) : CellCentre(3, 3);
        s.Press(from);
        s.Move(to);
        ASSERT_NE(s.grid->GridState(), TGridStateX::Normal);
        if (cut == Hidden) s.grid->hide();
        else s.grid->setEnabled(false);
        QApplication::processEvents();
        EXPECT_EQ(s.grid->GridState(), TGridStateX::Normal);
        EXPECT_FALSE(s.grid->TimerActive());
        EXPECT_FALSE(s.grid->SizingLineShown());
        EXPECT_FALSE(GridMoveLineX()->isVisible());
        EXPECT_EQ(GridMoveLineX()->CapturedBy(), nullptr);
        // The button comes up wherever the pointer is then.
        QTest::mouseRelease(&s.window, Qt::LeftButton, Qt::NoModifier, to);
        if (cut == Hidden) s.grid->show();
        else s.grid->setEnabled(true);
        QApplication::processEvents();
        EXPECT_EQ(s.grid->GetColWidths(1), 64);
        EXPECT_TRUE(s.grid->columnMoves.empty());
        // Another grid's column move claims the marker.
        ShownGrid next(kDefaultGridOptions | goColMoving);
        next.Press(CellCentre(2, 0));
        next.Move(CellCentre(3, 0));
        EXPECT_EQ(next.grid->GridState(), TGridStateX::ColMoving);
        EXPECT_EQ(GridMoveLineX()->CapturedBy(), next.grid);
        // Over the titles the timer carries the move on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return next.grid->MovePos() == 3; }, 5000));
        next.Release(CellCentre(3, 0));
        const std::vector<std::pair<int, int>> moved{{2, 3}};
        EXPECT_EQ(next.grid->columnMoves, moved);
      }
      SetErrorReporter(previous);
      EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
      EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    }
  }
}

// A cell that refuses to be entered, by raising.
class RaisingCellGrid : public TextGrid {
 public:
  bool SelectCell(int col, int row) override {
    if (GridCoordX(col, row) == raisingCell) throw std::runtime_error("the cell refuses");
    return true;
  }
  TGridCoord raisingCell{3, 3};
};

// A release whose last move raises still ends the selection whole: the grid is back to normal
// and its timer no longer runs.
TEST(GridMouseHandlers, ARaiseInTheReleasesLastMoveStillStopsTheTimer) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& m) { errors << m; });
  QWidget window;
  auto* grid = new RaisingCellGrid;
  grid->setParent(&window);
  grid->resize(330, 130);
  grid->SetOptions(kDefaultGridOptions & ~goRangeSelect);
  ASSERT_TRUE(velmora::ShowActive(grid));
  QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 1));
  ASSERT_TRUE(grid->TimerActive());
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(3, 3));
  EXPECT_EQ(errors.size(), 1);
  EXPECT_EQ(grid->GridState(), TGridStateX::Normal);
  EXPECT_FALSE(grid->TimerActive());
  EXPECT_EQ(grid->Current(), GridCoordX(1, 1));
  SetErrorReporter(previous);
}

class HotDataGrid : public TextGrid {
 public:
  bool CanHotTrackCell(const TGridCoord& cell) override { return cell.X >= 1 && cell.Y >= 1; }
};

// While a border is dragged the hot cell still follows the pointer, over data cells and off them;
// a selection drag leaves it where it was.
TEST(GridMouseHot, TheHotCellFollowsTheSizingDragButNotTheSelection) {
  QWidget window;
  auto* grid = new HotDataGrid;
  grid->setParent(&window);
  grid->resize(330, 130);
  grid->SetOptions(kDefaultGridOptions | goColSizing | goRowSizing);
  ASSERT_TRUE(velmora::ShowActive(grid));
  QWidget* viewport = grid->viewport();
  const struct {
    QPoint border;
    TGridStateX state;
  } borders[] = {{QPoint(129, 10), TGridStateX::ColSizing}, {QPoint(10, 49), TGridStateX::RowSizing}};
  // The first drag widens column 1: cells are found where they are then.
  auto centre = [&](int col, int row) { return grid->CellRect(col, row).center(); };
  std::vector<QPoint> letGo;
  for (const auto& b : borders) {
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, b.border);
    ASSERT_EQ(grid->GridState(), b.state);
    QTest::mouseMove(viewport, centre(3, 3));
    EXPECT_EQ(grid->HotCell(), GridCoordX(3, 3));
    EXPECT_EQ(grid->HotTrackSpot().Col, 3);
    QTest::mouseMove(viewport, centre(0, 2));
    EXPECT_EQ(grid->HotCell(), GridCoordX(-1, -1));
    QTest::mouseMove(viewport, centre(2, 2));
    EXPECT_EQ(grid->HotCell(), GridCoordX(2, 2));
    letGo.push_back(centre(2, 2));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, letGo.back());
    EXPECT_EQ(grid->GridState(), TGridStateX::Normal);
  }
  // Each border went where the pointer let go.
  EXPECT_EQ(grid->GetColWidths(1), letGo[0].x() - 65);
  EXPECT_EQ(grid->GetRowHeights(1), letGo[1].y() - 25);
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, centre(1, 3));
  ASSERT_EQ(grid->GridState(), TGridStateX::Selecting);
  const TGridCoord hot = grid->HotCell();
  QTest::mouseMove(viewport, centre(2, 3));
  EXPECT_EQ(grid->HotCell(), hot);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, centre(2, 3));
}

// A row dragged by its fixed cell beyond the last row drops after it, with room below the rows
// or the pointer outside the window, and when the view has to scroll to reach it; beyond the
// first it drops on the first scrolling row.
TEST(GridMouseDrops, ARowDraggedPastEitherEndDropsAtThatEnd) {
  const struct Case {
    const char* name;
    int rows;
    int y;  // where the pointer rests
    int movedTo;
  } cases[] = {
      {"all shown, room below the last", 5, 200, 4},
      {"all shown, outside the window", 5, 260, 4},
      {"scrolled to the last", 12, 260, 11},
      {"on the fixed row", 12, 5, 1},
      {"above the window", 12, -30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownGrid s(kDefaultGridOptions | goRowMoving, QSize(330, 230));
    s.grid->SetRowCount(c.rows);
    s.Press(CellCentre(0, 2));
    ASSERT_EQ(s.grid->GridState(), TGridStateX::RowMoving);
    const QPoint at(10, c.y);
    s.Move(at);
    // The timer carries the drag on while the pointer rests there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.grid->MovePos() == c.movedTo; }, 5000)) << s.grid->MovePos();
    // The marker lies under the last row when moving down, over the first when moving up.
    const QRect cell = s.grid->CellRect(0, c.movedTo);
    const int edge = c.movedTo > 2 ? cell.bottom() + 1 : cell.top();
    // Less 4 for the marker's arrows.
    EXPECT_EQ(GridMoveLineX()->geometry().y(), s.Viewport()->mapTo(&s.window, QPoint(0, edge - 4)).y());
    s.Release(at);
    const std::vector<std::pair<int, int>> moved{{2, c.movedTo}};
    EXPECT_EQ(s.grid->rowMoves, moved);
    EXPECT_FALSE(GridMoveLineX()->isVisible());
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
  }
}

// A selection dragged below the rows scrolls on its timer; the grid hidden there and shown again
// under the still held button selects and scrolls no more, and the release clicks nothing.
TEST(GridMouseCutShort, ASelectionScrollingWhenTheGridHidesStopsThere) {
  for (const bool focused : {true, false}) {
    SCOPED_TRACE(focused);
    ShownGrid s(kDefaultGridOptions, QSize(330, 130));
    s.grid->SetRowCount(40);
    if (!focused) {
      s.grid->setFocusPolicy(Qt::NoFocus);
      s.other->setFocus();
    }
    int clicks = 0;
    s.grid->OnClick = [&](TCustomGridX*) { ++clicks; };
    s.Press(CellCentre(1, 1));
    s.Move(QPoint(CellCentre(1, 1).x(), 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.grid->TopRow() > 2; }, 5000));
    s.grid->hide();
    QApplication::processEvents();
    EXPECT_EQ(s.grid->GridState(), TGridStateX::Normal);
    EXPECT_FALSE(s.grid->TimerActive());
    const TGridCoord anchor = s.grid->Anchor();
    const int top = s.grid->TopRow();
    s.grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.grid));
    // The button is still held: a move below the rows neither selects nor starts the timer.
    s.Move(QPoint(CellCentre(2, 1).x(), 210));
    QApplication::processEvents();
    EXPECT_FALSE(s.grid->TimerActive());
    EXPECT_EQ(s.grid->Anchor(), anchor);
    EXPECT_EQ(s.grid->TopRow(), top);
    s.Release(QPoint(CellCentre(2, 1).x(), 210));
    EXPECT_EQ(s.grid->GridState(), TGridStateX::Normal);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
  }
}

// A press that starts a row move takes the always-shown editor down; the grid hidden under the
// drag ends it there, and shown and focused again it has its editor back on the current cell
// with the text typed before the press.
TEST(GridMouseCutShort, TheAlwaysShownEditorComesBackAfterADragEndedByHiding) {
  ShownGrid s(kDefaultGridOptions | goEditing | goRowMoving);
  s.grid->texts[{1, 1}] = QStringLiteral("abc");
  s.grid->SetOptions(s.grid->GridOptions() | goAlwaysShowEditor);
  ASSERT_TRUE(s.EditorShown());
  s.Editor()->setFocus();
  s.Editor()->SetCursorPosition(3);
  for (const QChar ch : QStringLiteral("de")) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
  s.Press(CellCentre(0, 2));
  ASSERT_EQ(s.grid->GridState(), TGridStateX::RowMoving);
  EXPECT_FALSE(s.EditorShown());
  s.grid->hide();
  QApplication::processEvents();
  EXPECT_EQ(s.grid->GridState(), TGridStateX::Normal);
  s.Release(CellCentre(0, 3));
  s.grid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(s.grid));
  s.grid->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.EditorShown(); }, 5000));
  EXPECT_EQ(s.Editor()->Text(), QStringLiteral("abcde"));
  EXPECT_EQ(s.grid->Text(1, 1), QStringLiteral("abcde"));
  EXPECT_TRUE(s.grid->rowMoves.empty());
  EXPECT_EQ(s.grid->Current(), GridCoordX(1, 1));
  EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
}

}  // namespace
