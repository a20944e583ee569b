// Paint faults of grouped rows (and a table's tree) the grid walks found, each as a plain test:
// what the screen shows of the grid after the steps equals a fresh paint of the same grid, and
// the current row stands where the steps put it.
#include "tests/grid/base/wheel_turn.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/walks/fresh_paint_fixture.h"
#include "tests/support/pointer.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/tools/db_grid_scroll_bar.h"

#include <QMouseEvent>
#include <QScrollBar>

#include <functional>
#include <utility>

namespace velmora::grid {
namespace group_paint_faults {

// Ten records in three groups a, b, c of Cat, grouped and expanded, in a multi-select grid that
// shows every row.
class GroupedMultiSelect : public InMemoryTableGrid {
 protected:
  GroupedMultiSelect() {
    AddCatSubRecords(data_, {{"a", "x"}, {"b", "y"}, {"a", "x"}, {"c", "y"}, {"b", "x"},
                             {"a", "y"}, {"c", "x"}, {"a", "x"}, {"b", "y"}, {"c", "x"}}, 10);
    OpenTable();
    grid_.SetOptions(grid_.Options() | dgMultiSelect | dgAlwaysShowSelection);
    grid_.SetOptionsX(grid_.OptionsX() | dghHotTrack);
    ShowGrid(grid_, source_, 500, 320);
    for (int i = 0; i < grid_.Columns().Count(); ++i) grid_.GetColumn(i)->SetWidth(90);
    Grouping().SetGroupPanelVisible(true);
    Grouping().SetDefaultStateExpanded(true);
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
    Grouping().SetActive(true);
    grid_.setFocus();
    QApplication::processEvents();
  }
  // A click on the last column's cell of a shown row.
  void ClickRow(int flat, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QRect cell = grid_.CellRect(grid_.IndicatorOffset() + grid_.DBColumns().Count() - 1, grid_.TitleOffset() + flat);
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, modifiers, cell.center());
    QApplication::processEvents();
  }
};

// Grouped rows do not stand in the records' order: a rectangle of cells from a record of one
// group to a record of another holds every record between the two in the data, scattered over
// the groups. A rectangle changed by a Shift click or Shift+Right repaints every record it takes
// in or lets go, also those between its old and new rows on screen (its repaint went by strips,
// as if the records between its rows were the rows between).
TEST_F(GroupedMultiSelect, RectangleAcrossGroupsRepaintsTheRecordsItTakesInOrLetsGo) {
  ASSERT_EQ(Rows(), "a #1 #3 #6 #8 b #2 #5 #9 c #4 #7 #10");
  const struct {
    const char* what;
    int to;  // the flat row the rectangle is last taken to
    bool key;  // by Shift+Right from the record the code moved to, else by a Shift click
  } cases[] = {
      {"a Shift click on the first record", 1, false},
      {"a Shift click on the last record", 12, false},
      {"Shift+Right on the first record", 1, true},
      {"Shift+Right on the last record", 12, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClickRow(6);
    ClickRow(4, Qt::ShiftModifier);
    ASSERT_EQ(grid_.Selection().SelectionType(), gstRectangle);
    ASSERT_EQ(OffFreshPaint(grid_), 0) << "from #2 to #8";
    if (c.key) {
      GoToFlat(c.to);
      Key(Qt::Key_Right, Qt::ShiftModifier);
    } else {
      ClickRow(c.to, Qt::ShiftModifier);
    }
    ASSERT_EQ(grid_.Selection().SelectionType(), gstRectangle);
    EXPECT_EQ(OffFreshPaint(grid_), 0);
  }
}

// A table's tree shows its rows out of the records' order too: r1 (1) with its children c1 (3)
// and c2 (4), then r2 (2). A rectangle from r1 grown to r2 holds r1 and r2 only; taken to c2
// it takes in c1 and c2 between them, and back to r2 it lets them go.
TEST(RectangleOverATree, RepaintsTheRecordsItTakesInOrLetsGo) {
  TagTreeGrid tree({"r1", "r2", "c1", "c2"}, {0, 0, 1, 1});
  tree.grid.SetOptions(tree.grid.Options() | dgMultiSelect | dgAlwaysShowSelection);
  ASSERT_TRUE(tree.OpenFirstRootAndItsFirstNode(4));
  const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
    const QRect cell = tree.grid.CellRect(tree.grid.IndicatorOffset() + 1, tree.grid.TitleOffset() + row);
    QTest::mouseClick(tree.grid.viewport(), Qt::LeftButton, modifiers, cell.center());
    QApplication::processEvents();
  };
  click(0, Qt::NoModifier);
  for (const auto& [row, what] : {std::pair{3, "r1 to r2"}, std::pair{2, "r1 to c2"}, std::pair{3, "r1 to r2 again"}}) {
    click(row, Qt::ShiftModifier);
    ASSERT_EQ(tree.grid.Selection().SelectionType(), gstRectangle) << what;
    EXPECT_EQ(OffFreshPaint(tree.grid), 0) << what;
  }
}

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x grouped by Cat and Sub: "a x #1 #4 y #2 b x #3".
class TwoLevelGroups : public CatSubTableGrid {
 protected:
  TwoLevelGroups() {
    ShowGrid(grid_, source_, 500, 320);
    Group(2);
  }
};

// A new record pending in group b, a press with any button on a group row of group a drops it
// and the pressed row becomes current (the drop was left to the move, which lost the current row:
// the first row looked current, the dataset stood on the pressed group's record, and the look
// stayed behind when the next click moved on).
TEST_F(TwoLevelGroups, GroupRowPressedWhileANewRecordIsPendingBecomesCurrent) {
  ASSERT_EQ(Rows(), "a x #1 #4 y #2 b x #3");
  for (const auto button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    for (const int pressed : {1, 5}) {
      SCOPED_TRACE(testing::Message() << "button " << int(button) << ", row " << pressed);
      GoToFlat(8);
      Key(Qt::Key_Insert);
      ASSERT_EQ(dataSet_.State(), dsInsert);
      const QRect group = grid_.CellRect(grid_.IndicatorOffset() + 2, grid_.TitleOffset() + pressed);
      QTest::mouseClick(grid_.viewport(), button, Qt::NoModifier, group.center());
      QApplication::processEvents();
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      QApplication::processEvents();
      EXPECT_EQ(dataSet_.State(), dsBrowse);
      ASSERT_EQ(Rows(), "a x #1 #4 y #2 b x #3");
      EXPECT_EQ(CurrentFlat(), pressed);
      EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + pressed);
      EXPECT_EQ(CurrentId(), pressed == 1 ? 1 : 2);
      EXPECT_EQ(OffFreshPaint(grid_), 0) << "pressed";
      const QRect record = grid_.CellRect(grid_.IndicatorOffset() + 2, grid_.TitleOffset() + 8);
      QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, record.center());
      QApplication::processEvents();
      EXPECT_EQ(CurrentFlat(), 8);
      EXPECT_EQ(OffFreshPaint(grid_), 0) << "moved on";
    }
  }
}

// The same new record pending, its group or subgroup collapsed by its sign: the record is
// dropped and the collapsed group's row becomes current (the drop lost the current row, and the
// first row looked current), giving its look up when a click moves on.
TEST_F(TwoLevelGroups, CollapsingTheGroupOfAPendingNewRecordLeavesItsGroupRowCurrent) {
  const struct {
    int group;
    const char* rows;
  } cases[] = {{6, "a x #1 #4 y #2 b"}, {7, "a x #1 #4 y #2 b x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    GoToFlat(8);
    Key(Qt::Key_Insert);
    ASSERT_EQ(dataSet_.State(), dsInsert);
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, SignPoint(c.group));
    QApplication::processEvents();
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    ASSERT_EQ(Rows(), c.rows);
    EXPECT_EQ(CurrentFlat(), c.group);
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + c.group);
    EXPECT_EQ(CurrentId(), 3);
    EXPECT_EQ(OffFreshPaint(grid_), 0) << "collapsed";
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, SignPoint(c.group));
    const QRect record = grid_.CellRect(grid_.IndicatorOffset() + 2, grid_.TitleOffset() + 2);
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, record.center());
    QApplication::processEvents();
    EXPECT_EQ(CurrentFlat(), 2);
    EXPECT_EQ(OffFreshPaint(grid_), 0) << "moved on";
  }
}

// The same records grouped by Cat and collapsed, in a multi-select grid with a footer showing the
// current record's Sub; the code moved the dataset to the second record of group a, whose row
// stands current for it.
class CollapsedGroupWithAFieldFooter : public CatSubTableGrid {
 protected:
  CollapsedGroupWithAFieldFooter() {
    grid_.SetOptions(grid_.Options() | dgMultiSelect);
    ShowGrid(grid_, source_, 500, 240);
    grid_.SetFooterRowCount(1);
    TColumnFooterX& footer = grid_.GetColumn(2)->Footer();
    footer.SetValueType(fvtFieldValue);
    footer.SetFieldName(QStringLiteral("Sub"));
    grid_.SumList().SetActive(true);
    Group(1, false, false);
  }
};

// A key that keeps the group row current puts the dataset on the group's first record: the
// footer shows that record's value (the move repainted no footer, as the row stayed).
TEST_F(CollapsedGroupWithAFieldFooter, KeyOnTheGroupRowRepaintsTheFooterOfTheRecordItPutsTheDataSetOn) {
  ASSERT_EQ(Rows(), "a b");
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {{Qt::Key_Up, Qt::NoModifier}, {Qt::Key_Up, Qt::ShiftModifier}, {Qt::Key_PageUp, Qt::NoModifier}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << QKeySequence(c.key | c.modifiers).toString().toStdString());
    dataSet_.Locate(QStringLiteral("ID"), Variant(2), 0);
    QApplication::processEvents();
    ASSERT_EQ(CurrentFlat(), 0);
    ASSERT_EQ(OffFreshPaint(grid_), 0) << "the code moved";
    Key(c.key, c.modifiers);
    EXPECT_EQ(CurrentFlat(), 0);
    EXPECT_EQ(CurrentId(), 1);
    EXPECT_EQ(OffFreshPaint(grid_), 0);
  }
}

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x (ID, Cat, Sub, Qty) grouped by Cat, with ID and Cat frozen
// in a grid so narrow that Sub, the first scrolled column, shows only in part and Qty not at all.
class GroupedBehindFrozenColumns : public InMemoryTableGrid {
 protected:
  GroupedBehindFrozenColumns() {
    AddCatSubRecords(data_, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}}, 10);
    OpenTable();
    ShowGrid(grid_, source_, 240, 200);
    for (int i = 0; i < grid_.DBColumns().Count(); ++i) grid_.GetColumn(i)->SetWidth(90);
    grid_.SetFrozenCols(2);
    Grouping().SetDefaultStateExpanded(true);
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
    Grouping().SetActive(true);
    grid_.setFocus();
    QApplication::processEvents();
  }
};

// A group row's current look reaches the grid's right edge: the row repaints up to there when it
// becomes current or gives way, also where the view cuts the first scrolled column (the repaint
// stopped at the frozen columns: the cut column was placed at the start of the grid).
TEST_F(GroupedBehindFrozenColumns, GroupRowRepaintsUpToTheEdgeThatCutsTheFirstScrolledColumn) {
  const TGridAxisLayoutX columns = grid_.CalcDrawInfo().Horz;
  ASSERT_EQ(columns.FirstShownCell, columns.FixedCount);
  ASSERT_EQ(columns.LastFullCellEnd, columns.FixedEnd) << "no scrolled column shows whole";
  ASSERT_GT(columns.ScrollAreaEnd, columns.FixedEnd) << "the first scrolled column shows in part";
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  ASSERT_EQ(OffFreshPaint(grid_), 0) << "shown";
  for (const int flat : {0, 1, 5, 4}) {
    SCOPED_TRACE(testing::Message() << "row " << flat);
    const QRect cell = grid_.CellRect(grid_.IndicatorOffset(), grid_.TitleOffset() + flat);
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QApplication::processEvents();
    ASSERT_EQ(CurrentFlat(), flat);
    EXPECT_EQ(OffFreshPaint(grid_), 0);
  }
}

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x grouped by Cat, hot tracked, the first column 60 wide and
// the columns scrolled left by pixels, so far the first column still shows in part: the group
// rows' sign and text start where that column starts, out of the view's start.
class GroupedScrolledByPixels : public CatSubTableGrid {
 protected:
  GroupedScrolledByPixels() {
    grid_.SetOptionsX(grid_.OptionsX() | dghHotTrack);
    ShowGrid(grid_, source_, 300, 200);
    for (int i = 0; i < grid_.DBColumns().Count(); ++i) grid_.GetColumn(i)->SetWidth(i == 0 ? 60 : 120);
    Group(1);
    QScrollBar* bar = grid_.horizontalScrollBar();
    while (grid_.LeftCol() == grid_.FixedCols() && grid_.GetLeftColOffset() < 16)
      bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QApplication::processEvents();
  }
  // Where the first column starts: left of the view's start.
  int RowStart() { return grid_.CalcDrawInfo().Horz.FixedEnd - grid_.GetLeftColOffset(); }
};

// The mouse over a group row's cells repaints those cells alone: they show what a paint of the
// whole row shows (a repaint that began after the first column placed the row at the view's
// start, its text beside the text of the paints before).
TEST_F(GroupedScrolledByPixels, GroupRowRepaintedInPartShowsWhatAWholePaintShows) {
  ASSERT_EQ(grid_.LeftCol(), grid_.FixedCols());
  ASSERT_GT(grid_.GetLeftColOffset(), 0);
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  ASSERT_EQ(OffFreshPaint(grid_), 0) << "scrolled";
  for (const int flat : {0, 4}) {
    for (const int column : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "row " << flat << ", column " << column);
      MovePointer(grid_.viewport(), grid_.CellRect(grid_.FixedCols() + column, grid_.TitleOffset() + 1).center());
      MovePointer(grid_.viewport(), grid_.CellRect(grid_.FixedCols() + column, grid_.TitleOffset() + flat).center());
      EXPECT_EQ(OffFreshPaint(grid_), 0);
    }
  }
}

// A click takes the sign where the row draws it: scrolled out of the view, a click at the view's
// start lands on the row's text and collapses nothing (it was taken as the sign, as if the row
// started at the view's start).
TEST_F(GroupedScrolledByPixels, ClickBesideTheSignWhereItIsDrawnCollapsesNothing) {
  ASSERT_EQ(grid_.LeftCol(), grid_.FixedCols());
  const int viewStart = grid_.CalcDrawInfo().Horz.FixedEnd;
  const int x = std::max(viewStart, RowStart() + 18) + 2;
  ASSERT_LT(x, viewStart + 16) << "where a row at the view's start has its sign";
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(x, grid_.CellRect(grid_.FixedCols(), grid_.TitleOffset()).center().y()));
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
  EXPECT_EQ(CurrentFlat(), 0);
  EXPECT_EQ(OffFreshPaint(grid_), 0);
}

// Twenty records in groups a, b, c of Cat, with a footer row per group, the first column frozen:
// the top row is the group row of a, and group rows and footer rows stand among the records.
class GroupedWithFootersBesideAFrozenColumn : public InMemoryTableGrid {
 protected:
  GroupedWithFootersBesideAFrozenColumn() {
    AddCatSubRecords(data_, {{"a", "x"}, {"b", "y"}, {"a", "x"}, {"c", "y"}, {"b", "x"}, {"a", "y"}, {"c", "x"},
                             {"a", "x"}, {"b", "y"}, {"c", "x"}, {"a", "x"}, {"b", "y"}, {"a", "x"}, {"c", "y"},
                             {"b", "x"}, {"a", "y"}, {"c", "x"}, {"a", "x"}, {"b", "y"}, {"c", "x"}},
                     10);
    OpenTable();
    ShowGrid(grid_, source_, 500, 260);
    for (int i = 0; i < grid_.DBColumns().Count(); ++i) grid_.GetColumn(i)->SetWidth(90);
    grid_.SetFrozenCols(1);
    Grouping().SetDefaultStateExpanded(true);
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
    Grouping().AddFooter()->SetVisible(true);
    Grouping().SetActive(true);
    grid_.setFocus();
    QApplication::processEvents();
  }
  bool GroupRowOnTop() { return Flat(grid_.TopRow() - grid_.TitleOffset())->NodeType == gntGroup; }
};

// The frozen column's edge beside the rows is drawn whole when the top row has it (a record) and
// left to each row when it has not (a group row): rows scrolled under a top row of the other kind
// show what a fresh paint shows, on every way the rows scroll, down and back up (a footer row
// scrolled by kept the edge the top row before it had given it).
TEST_F(GroupedWithFootersBesideAFrozenColumn, RowsScrolledUnderATopRowOfAnotherKindShowAFreshPaint) {
  QScrollBar* bar = grid_.verticalScrollBar();
  QPoint held;
  const auto moveHeld = [&](int dy) {
    held += QPoint(0, dy);
    QMouseEvent move(QEvent::MouseMove, held, bar->mapToGlobal(held), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
  };
  const auto clickBar = [&](QStyle::SubControl part) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, part).center());
  };
  struct Way {
    const char* name;
    bool smooth;
    bool rightToLeft;
    std::function<void()> begin;
    std::function<void(bool down)> step;
    std::function<void()> end;
  };
  const Way ways[] = {
      {"the thumb held", false, false,
       [&] {
         held = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
         QTest::mousePress(bar, Qt::LeftButton, {}, held);
       },
       [&](bool down) { moveHeld(down ? 3 : -3); }, [&] { QTest::mouseRelease(bar, Qt::LeftButton, {}, held); }},
      {"the thumb held, right to left", false, true,
       [&] {
         held = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
         QTest::mousePress(bar, Qt::LeftButton, {}, held);
       },
       [&](bool down) { moveHeld(down ? 3 : -3); }, [&] { QTest::mouseRelease(bar, Qt::LeftButton, {}, held); }},
      {"the bar's arrows", false, false, [] {},
       [&](bool down) { clickBar(down ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine); }, [] {}},
      {"the wheel", false, false, [] {},
       [&](bool down) { TurnWheelOver(grid_.viewport(), down ? -1 : 1, 1, grid_.viewport()->rect().center()); }, [] {}},
      {"the keys", false, false, [] {}, [&](bool down) { Key(down ? Qt::Key_Down : Qt::Key_Up); }, [] {}},
      {"the wheel by pixels", true, false, [] {},
       [&](bool down) { TurnWheelOver(grid_.viewport(), down ? -1 : 1, 4, grid_.viewport()->rect().center()); }, [] {}},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    grid_.setLayoutDirection(way.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    grid_.VertScrollBar().SetSmoothStep(way.smooth);
    GoToFlat(0);
    grid_.SetTopRow(grid_.FixedRows());
    QApplication::processEvents();
    ASSERT_TRUE(GroupRowOnTop());
    ASSERT_EQ(OffFreshPaint(grid_), 0) << "at the start";
    way.begin();
    for (int i = 0; i < 40 && GroupRowOnTop(); ++i) {
      way.step(true);
      QApplication::processEvents();
    }
    EXPECT_FALSE(GroupRowOnTop()) << "a record on top";
    EXPECT_EQ(OffFreshPaint(grid_), 0) << "scrolled down to a record on top";
    for (int i = 0; i < 40 && (grid_.TopRow() > grid_.FixedRows() || grid_.GetTopRowOffset() > 0); ++i) {
      way.step(false);
      QApplication::processEvents();
    }
    EXPECT_TRUE(GroupRowOnTop());
    EXPECT_EQ(OffFreshPaint(grid_), 0) << "scrolled back up to the group row on top";
    way.end();
    QApplication::processEvents();
  }
}

// The same edge under other layouts: a contra column at the far side, rows as panels, and rows
// scrolled together with the columns (the thumb held in both bars in turn, and the keys that move
// down and across at once); in both directions.
TEST_F(GroupedWithFootersBesideAFrozenColumn, RowsScrolledUnderATopRowOfAnotherKindShowAFreshPaintInOtherLayouts) {
  struct Layout {
    const char* name;
    int contra;
    bool rowPanel;
    bool acrossToo;
  };
  QScrollBar* bar = grid_.verticalScrollBar();
  // The cells only: the held or hovered thumb draws itself apart from a fresh grab.
  const auto offFreshCells = [this] {
    const QRect cells = grid_.viewport()->geometry();
    const QImage screen = OnScreen(&grid_).convertToFormat(QImage::Format_RGB32).copy(cells);
    const QImage fresh = grid_.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(cells);
    int off = 0;
    for (int y = 0; y < screen.height(); ++y)
      for (int x = 0; x < screen.width(); ++x) off += screen.pixel(x, y) != fresh.pixel(x, y);
    return off;
  };
  for (const Layout& layout : {Layout{"a contra column", 1, false, false}, Layout{"rows as panels", 0, true, false},
                               Layout{"across too", 0, false, true}, Layout{"a contra column, across too", 1, false, true}}) {
    for (const bool rightToLeft : {false, true}) {
      SCOPED_TRACE(std::string(layout.name) + (rightToLeft ? ", right to left" : ""));
      grid_.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
      grid_.SetContraColCountSetting(layout.contra);
      grid_.RowPanel().SetActive(layout.rowPanel);
      grid_.resize(layout.acrossToo ? 300 : 500, 260);
      GoToFlat(0);
      grid_.SetTopRow(grid_.FixedRows());
      grid_.SetLeftCol(grid_.FixedCols());
      QApplication::processEvents();
      ASSERT_TRUE(GroupRowOnTop());
      ASSERT_EQ(offFreshCells(), 0) << "at the start";
      QPoint held = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
      QTest::mousePress(bar, Qt::LeftButton, {}, held);
      for (int i = 0; i < 40 && GroupRowOnTop(); ++i) {
        held += QPoint(0, 3);
        QMouseEvent move(QEvent::MouseMove, held, bar->mapToGlobal(held), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QApplication::processEvents();
        EXPECT_EQ(offFreshCells(), 0) << "step " << i;
      }
      QTest::mouseRelease(bar, Qt::LeftButton, {}, held);
      QApplication::processEvents();
      EXPECT_FALSE(GroupRowOnTop()) << "a record on top";
      EXPECT_EQ(offFreshCells(), 0) << "scrolled down to a record on top";
      if (layout.acrossToo) {
        // Down and across at once: the top row goes back to the group row and the columns move.
        const int left = grid_.LeftCol();
        grid_.MoveTopLeft(grid_.FixedCols() + 1, grid_.FixedRows());
        QApplication::processEvents();
        EXPECT_NE(grid_.LeftCol(), left);
        EXPECT_TRUE(GroupRowOnTop());
        EXPECT_EQ(offFreshCells(), 0) << "scrolled up and across to the group row on top";
      }
    }
  }
  grid_.setLayoutDirection(Qt::LeftToRight);
}

}  // namespace group_paint_faults
}  // namespace velmora::grid
