// The data grid's bars while the cells stand scrolled by pixels: the horizontal bar's value
// against the columns in sight, left to right and right to left, as the grid is resized and its
// columns change; an outside bar attached and detached mid-scroll; a tilt of the wheel over the
// vertical bar; pixels switched to whole rows under a held thumb; one column
// in whole cells.
#include "tests/grid/base/wheel_turn.h"
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/column.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/db_grid_scroll_bar.h"

#include <QMouseEvent>
#include <QScrollBar>

#include <string>

namespace velmora::grid {
namespace {

class PixelColumnsBar : public ::testing::Test {
 protected:
  void Open(int records, int columns, int width = 400, int height = 240) {
    static const char* const names[] = {"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9"};
    std::vector<memtable_test::MtFieldRow> fields;
    for (int c = 0; c < columns; ++c) fields.push_back({names[c], mfcNumeric, ftInteger});
    memtable_test::AddFields(data, fields);
    for (int i = 1; i <= records; ++i) {
      std::vector<Variant> row;
      for (int c = 0; c < columns; ++c) row.push_back(i * 100 + c);
      memtable_test::AddRow(data, row);
    }
    source.SetDataSet(&ds);
    ds.Open();
    ShowGrid(grid, source, width, height);
    for (int c = 0; c < grid.Columns().Count(); ++c) grid.GetColumn(c)->SetWidth(90);
    grid.setFocus();
    QApplication::processEvents();
  }
  // Pixels scrolled along the columns: the columns before the first one in sight and the part of
  // that one out of sight.
  int ScrolledAcross() {
    const int line = grid.CalcDrawInfo().Horz.LineWidth;
    int sum = 0;
    for (int c = grid.FixedCols(); c < grid.LeftCol(); ++c)
      if (grid.GetColWidths(c) > 0) sum += grid.GetColWidths(c) + line;
    return sum + grid.GetLeftColOffset();
  }
  int ScrolledDown() {
    const int line = grid.CalcDrawInfo().Vert.LineWidth;
    int sum = 0;
    for (int r = grid.FixedRows(); r < grid.TopRow(); ++r) sum += grid.GetRowHeights(r) + line;
    return sum + grid.GetTopRowOffset();
  }
  // What a horizontal bar should show for the columns in sight: the pixels scrolled, counted from
  // the right end right to left.
  int ExpectedHorzValue(const QScrollBar* bar) {
    return grid.isRightToLeft() ? bar->maximum() - ScrolledAcross() : ScrolledAcross();
  }
  // The trough and the arrow that lead further along the columns: at the left end right to left,
  // where the grid's horizontal bar runs mirrored.
  QPoint FurtherPage(QScrollBar* bar) {
    return ScrollBarPart(bar, grid.isRightToLeft() ? QStyle::SC_ScrollBarSubPage : QStyle::SC_ScrollBarAddPage).center();
  }
  QPoint FurtherArrow(QScrollBar* bar) {
    return ScrollBarPart(bar, grid.isRightToLeft() ? QStyle::SC_ScrollBarSubLine : QStyle::SC_ScrollBarAddLine).center();
  }
  // The columns a few arrow clicks and a trough click along, away from a column's edge.
  void ScrollAcrossByPixels(QScrollBar* bar) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, FurtherPage(bar));
    for (int i = 0; i < 3; ++i) QTest::mouseClick(bar, Qt::LeftButton, {}, FurtherArrow(bar));
    QApplication::processEvents();
  }
  void DragThumbTo(QScrollBar* bar, QPoint to, bool release = true) {
    const QRect thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    ASSERT_TRUE(thumb.isValid());
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
    for (int step = 1; step <= 4; ++step) {
      const QPoint at = thumb.center() + (to - thumb.center()) * step / 4;
      QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(bar, &move);
      QApplication::processEvents();
    }
    if (release) QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
    QApplication::processEvents();
  }

  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
};

// Columns scrolled by pixels, then the grid or its columns change: the bar's value stays the
// columns in sight, both ways round, and the thumb dragged to the far end brings the last column
// whole.
TEST_F(PixelColumnsBar, TheHorizontalBarFollowsTheColumnsInSightAsTheyChange) {
  struct Case {
    const char* name;
    Qt::LayoutDirection direction;
    void (*change)(RecordingGrid&);
  };
  const Case cases[] = {
      {"narrower", Qt::LeftToRight, [](RecordingGrid& g) { g.resize(g.width() - 70, g.height()); }},
      {"narrower, right to left", Qt::RightToLeft, [](RecordingGrid& g) { g.resize(g.width() - 70, g.height()); }},
      {"wider", Qt::LeftToRight, [](RecordingGrid& g) { g.resize(g.width() + 90, g.height()); }},
      {"wider, right to left", Qt::RightToLeft, [](RecordingGrid& g) { g.resize(g.width() + 90, g.height()); }},
      {"first column wider", Qt::LeftToRight, [](RecordingGrid& g) { g.GetColumn(0)->SetWidth(150); }},
      {"first column wider, right to left", Qt::RightToLeft, [](RecordingGrid& g) { g.GetColumn(0)->SetWidth(150); }},
      {"last column narrower", Qt::LeftToRight, [](RecordingGrid& g) { g.GetColumn(g.Columns().Count() - 1)->SetWidth(40); }},
      {"last column narrower, right to left", Qt::RightToLeft,
       [](RecordingGrid& g) { g.GetColumn(g.Columns().Count() - 1)->SetWidth(40); }},
      {"first column hidden", Qt::LeftToRight, [](RecordingGrid& g) { g.GetColumn(0)->SetVisible(false); }},
      {"first column hidden, right to left", Qt::RightToLeft, [](RecordingGrid& g) { g.GetColumn(0)->SetVisible(false); }},
      {"last column hidden", Qt::LeftToRight, [](RecordingGrid& g) { g.GetColumn(g.Columns().Count() - 1)->SetVisible(false); }},
      {"last column hidden, right to left", Qt::RightToLeft,
       [](RecordingGrid& g) { g.GetColumn(g.Columns().Count() - 1)->SetVisible(false); }},
  };
  Open(30, 9);
  const QSize size = grid.size();
  QScrollBar* bar = grid.horizontalScrollBar();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.resize(size);
    grid.setLayoutDirection(c.direction);
    for (int i = 0; i < grid.Columns().Count(); ++i) {
      grid.GetColumn(i)->SetVisible(true);
      grid.GetColumn(i)->SetWidth(90);
    }
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QApplication::processEvents();
    ASSERT_TRUE(grid.IsSmoothHorzScroll());
    ASSERT_TRUE(bar->isVisible());
    ScrollAcrossByPixels(bar);
    ASSERT_GT(grid.GetLeftColOffset(), 0) << "away from a column's edge";
    ASSERT_EQ(bar->value(), ExpectedHorzValue(bar));

    c.change(grid);
    QApplication::processEvents();
    EXPECT_EQ(ScrolledAcross(), grid.HorzScrollPos()) << "the view";
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), grid.HorzScrollExtent() - grid.HorzPageSize()) << "the pixel range";
    EXPECT_EQ(bar->pageStep(), grid.HorzPageSize());
    EXPECT_EQ(bar->value(), ExpectedHorzValue(bar)) << "the bar against the columns in sight";

    // The trough beyond the thumb: a page further along.
    const int before = ScrolledAcross();
    QTest::mouseClick(bar, Qt::LeftButton, {}, FurtherPage(bar));
    QApplication::processEvents();
    EXPECT_EQ(ScrolledAcross(), std::min(before + grid.HorzPageSize(), grid.HorzScrollExtent() - grid.HorzPageSize()));
    EXPECT_EQ(bar->value(), ExpectedHorzValue(bar));

    // The thumb dragged past the far end: the last column whole at the end.
    const QPoint far = c.direction == Qt::RightToLeft ? QPoint(-40, bar->height() / 2) : QPoint(bar->width() + 40, bar->height() / 2);
    DragThumbTo(bar, far);
    EXPECT_EQ(grid.CalcDrawInfo().Horz.LastFullCell, grid.ColCount() - 1);
    EXPECT_EQ(ScrolledAcross(), grid.HorzScrollExtent() - grid.HorzPageSize());
    EXPECT_EQ(bar->value(), ExpectedHorzValue(bar));
  }
}

// An outside horizontal bar counts whole columns: attached while the columns stand scrolled by
// pixels, the first column in sight shows whole and the outside bar takes the columns; detached
// again, the grid's own bar takes the pixels where the view stands. An outside vertical bar
// attached mid-scroll takes the pixels where the rows stand.
TEST_F(PixelColumnsBar, OutsideBarsAttachedAndDetachedMidScroll) {
  Open(60, 9);
  grid.VertScrollBar().SetSmoothStep(true);
  QApplication::processEvents();
  ASSERT_TRUE(grid.IsSmoothVertScroll());
  QWidget holder;
  auto* across = new QScrollBar(Qt::Horizontal, &holder);
  across->setObjectName(QStringLiteral("AcrossBar"));
  across->resize(300, 20);
  auto* down = new QScrollBar(Qt::Vertical, &holder);
  down->setObjectName(QStringLiteral("DownBar"));
  down->resize(20, 300);
  holder.show();

  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    grid.setLayoutDirection(direction);
    QApplication::processEvents();
    QScrollBar* own = grid.horizontalScrollBar();
    own->triggerAction(QAbstractSlider::SliderToMinimum);
    QApplication::processEvents();
    ScrollAcrossByPixels(own);
    ASSERT_GT(grid.GetLeftColOffset(), 0);
    const int left = grid.LeftCol();

    grid.HorzScrollBar().SetExtScrollBar(across);
    QApplication::processEvents();
    EXPECT_FALSE(own->isVisible()) << "the grid's own bar";
    EXPECT_EQ(grid.GetLeftColOffset(), 0) << "the first column in sight whole";
    EXPECT_EQ(grid.LeftCol(), left);
    EXPECT_TRUE(across->isEnabled());
    // The outside bar moves whole columns; it runs mirrored right to left, as the grid's own does.
    across->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QApplication::processEvents();
    EXPECT_EQ(grid.LeftCol(), left + (direction == Qt::RightToLeft ? -1 : 1));
    EXPECT_EQ(grid.GetLeftColOffset(), 0);

    grid.HorzScrollBar().SetExtScrollBar(nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(grid.IsSmoothHorzScroll());
    ASSERT_TRUE(own->isVisible());
    EXPECT_EQ(ScrolledAcross(), grid.HorzScrollPos()) << "the view";
    EXPECT_EQ(own->maximum(), grid.HorzScrollExtent() - grid.HorzPageSize());
    EXPECT_EQ(own->value(), ExpectedHorzValue(own)) << "the own bar against the columns in sight";
    QTest::mouseClick(own, Qt::LeftButton, {}, FurtherArrow(own));
    QApplication::processEvents();
    EXPECT_EQ(own->value(), ExpectedHorzValue(own)) << "an arrow after";
  }
  grid.setLayoutDirection(Qt::LeftToRight);

  // Rows scrolled by pixels, then an outside vertical bar and back.
  QScrollBar* ownDown = grid.verticalScrollBar();
  for (int i = 0; i < 5; ++i) TurnWheelOver(grid.viewport(), -1, 1, grid.viewport()->rect().center());
  QApplication::processEvents();
  ASSERT_GT(grid.GetTopRowOffset() + grid.TopRow() - grid.FixedRows(), 0);
  const int scrolled = ScrolledDown();
  grid.VertScrollBar().SetExtScrollBar(down);
  QApplication::processEvents();
  EXPECT_FALSE(ownDown->isVisible()) << "the grid's own bar";
  EXPECT_EQ(ScrolledDown(), scrolled) << "the rows stay";
  EXPECT_EQ(down->maximum(), grid.VertScrollExtent() - grid.VertPageSize());
  EXPECT_EQ(down->value(), scrolled);
  down->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QApplication::processEvents();
  EXPECT_EQ(down->value(), ScrolledDown());
  EXPECT_GT(ScrolledDown(), scrolled);
  // The wheel over the outside bar, as over the cells.
  const int before = ScrolledDown();
  TurnWheelOver(grid.viewport(), -1, 1, grid.viewport()->rect().center());
  QApplication::processEvents();
  const int overCells = ScrolledDown() - before;
  ASSERT_GT(overCells, 0);
  TurnWheelOver(down, -1, 1, down->rect().center());
  QApplication::processEvents();
  EXPECT_EQ(ScrolledDown() - before, 2 * overCells) << "a notch over the outside bar";
  EXPECT_EQ(down->value(), ScrolledDown());
  grid.VertScrollBar().SetExtScrollBar(nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(ownDown->isVisible());
  EXPECT_EQ(ownDown->value(), ScrolledDown());
  EXPECT_EQ(ownDown->maximum(), grid.VertScrollExtent() - grid.VertPageSize());
}

// A tilt of the wheel over the vertical bar of pixels moves what the same tilt moves over the
// cells, and a turn with a little tilt in it moves the rows as over the cells.
TEST_F(PixelColumnsBar, ATiltOverTheVerticalBarIsTheCellsTilt) {
  Open(60, 9);
  grid.VertScrollBar().SetSmoothStep(true);
  QApplication::processEvents();
  QScrollBar* bar = grid.verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const auto tilt = [&](QWidget* over, QPoint delta) {
    QWidget* window = over->window();
    const QPoint at = over->rect().center();
    QWheelEvent event(over->mapTo(window, QPointF(at)), over->mapToGlobal(QPointF(at)), QPoint(), delta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->windowHandle(), &event);
    QApplication::processEvents();
  };
  struct Case {
    const char* name;
    QPoint delta;
  };
  for (const Case& c : {Case{"a tilt", QPoint(-120, 0)}, Case{"a tilt the other way", QPoint(120, 0)},
                        Case{"a turn with a tilt", QPoint(-40, -120)}}) {
    SCOPED_TRACE(c.name);
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    grid.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    for (int i = 0; i < 2; ++i) TurnWheelOver(grid.viewport(), -1, 1, grid.viewport()->rect().center());
    QApplication::processEvents();
    const int down = ScrolledDown(), across = ScrolledAcross();
    tilt(grid.viewport(), c.delta);
    const int overCellsDown = ScrolledDown() - down, overCellsAcross = ScrolledAcross() - across;
    tilt(bar, c.delta);
    EXPECT_EQ(ScrolledDown() - down, 2 * overCellsDown) << "the rows";
    EXPECT_EQ(ScrolledAcross() - across, 2 * overCellsAcross) << "the columns";
    EXPECT_EQ(bar->value(), ScrolledDown());
  }
}

// Pixels switched to whole rows, and back, while the user holds the thumb: the thumb stays held,
// the rows follow it in the way now in use, and let go, the bar and the rows agree.
TEST_F(PixelColumnsBar, SmoothStepSwitchedUnderAHeldThumb) {
  Open(80, 3);
  QScrollBar* bar = grid.verticalScrollBar();
  for (const bool toPixels : {false, true}) {
    SCOPED_TRACE(toPixels ? "rows to pixels" : "pixels to rows");
    grid.VertScrollBar().SetSmoothStep(!toPixels);
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(bar->isVisible());
    const QRect thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
    const auto moveTo = [&](int y) {
      const QPoint at(thumb.center().x(), y);
      QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(bar, &move);
      QApplication::processEvents();
    };
    moveTo(thumb.center().y() + bar->height() / 7);
    ASSERT_TRUE(bar->isSliderDown());
    grid.VertScrollBar().SetSmoothStep(toPixels);
    QApplication::processEvents();
    EXPECT_EQ(grid.IsSmoothVertScroll(), toPixels);
    EXPECT_TRUE(bar->isVisible());
    if (!toPixels) {
      EXPECT_EQ(grid.GetTopRowOffset(), 0) << "whole rows";
    }
    const int top = grid.TopRow();
    moveTo(thumb.center().y() + bar->height() / 3);
    EXPECT_TRUE(bar->isSliderDown());
    EXPECT_GT(grid.TopRow(), top) << "the rows follow the thumb";
    const QPoint release(thumb.center().x(), thumb.center().y() + bar->height() / 3);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, release);
    QApplication::processEvents();
    EXPECT_FALSE(bar->isSliderDown());
    if (toPixels) {
      EXPECT_EQ(bar->minimum(), 0);
      EXPECT_EQ(bar->maximum(), grid.VertScrollExtent() - grid.VertPageSize());
      EXPECT_EQ(bar->value(), ScrolledDown());
    } else {
      EXPECT_EQ(grid.GetTopRowOffset(), 0);
      EXPECT_EQ(bar->minimum(), 1);
      EXPECT_EQ(bar->value(), grid.TopRow() - grid.FixedRows() + 1);
    }
  }
}

// An open editor over cells scrolled by pixels, then whole cells from there on (the setting
// switched, an outside bar of whole columns attached): the part of the first cell scrolled out
// shows again and the editor moves with its cell.
TEST_F(PixelColumnsBar, AnOpenEditorFollowsItsCellWhenThePixelsGo) {
  struct Case {
    const char* name;
    void (*toWholeCells)(RecordingGrid&, QScrollBar*);
    void (*back)(RecordingGrid&);
  };
  const Case cases[] = {
      {"columns: setting switched", [](RecordingGrid& g, QScrollBar*) { g.HorzScrollBar().SetSmoothStep(false); },
       [](RecordingGrid& g) { g.HorzScrollBar().SetSmoothStep(true); }},
      {"columns: outside bar", [](RecordingGrid& g, QScrollBar* outside) { g.HorzScrollBar().SetExtScrollBar(outside); },
       [](RecordingGrid& g) { g.HorzScrollBar().SetExtScrollBar(nullptr); }},
      {"rows: setting switched", [](RecordingGrid& g, QScrollBar*) { g.VertScrollBar().SetSmoothStep(false); },
       [](RecordingGrid& g) { g.VertScrollBar().SetSmoothStep(true); }},
  };
  Open(60, 9);
  QWidget holder;
  auto* outside = new QScrollBar(Qt::Horizontal, &holder);
  outside->setObjectName(QStringLiteral("EditorAcrossBar"));
  outside->resize(300, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool rows = std::string(c.name).rfind("rows", 0) == 0;
    grid.VertScrollBar().SetSmoothStep(true);
    QApplication::processEvents();
    ASSERT_TRUE(grid.IsSmoothVertScroll());
    ASSERT_TRUE(grid.IsSmoothHorzScroll());
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    grid.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    QApplication::processEvents();
    if (rows) {
      for (int i = 0; i < 3; ++i) TurnWheelOver(grid.viewport(), -1, 1, grid.viewport()->rect().center());
      QApplication::processEvents();
      ASSERT_GT(grid.GetTopRowOffset(), 0);
    } else {
      ScrollAcrossByPixels(grid.horizontalScrollBar());
      ASSERT_GT(grid.GetLeftColOffset(), 0);
    }
    // The cell after the first one in sight, both ways, takes the editor.
    const int col = grid.LeftCol() + 1, row = grid.TopRow() + 1;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(col, row).center());
    QApplication::processEvents();
    ASSERT_EQ(grid.Col(), col);
    ASSERT_EQ(grid.Row(), row);
    QTest::keyClick(&grid, Qt::Key_F2);
    QApplication::processEvents();
    QWidget* editor = grid.InplaceEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    const QPoint toCell = editor->geometry().topLeft() - grid.CellRect(col, row).topLeft();

    c.toWholeCells(grid, outside);
    QApplication::processEvents();
    EXPECT_EQ(rows ? grid.GetTopRowOffset() : grid.GetLeftColOffset(), 0) << "whole cells";
    ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
    EXPECT_EQ(grid.InplaceEditor()->geometry().topLeft() - grid.CellRect(grid.Col(), grid.Row()).topLeft(), toCell)
        << "the editor over its cell";
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Escape);
    c.back(grid);
    QApplication::processEvents();
  }
}

// The data grid's bar of one scrolled column set invisible with the editor open, then visible
// again: the editor stays over its cell, the bar comes back at the column's start with its whole
// run, and it reaches the column's end.
TEST_F(PixelColumnsBar, OneScrolledColumnsBarSetInvisibleAndVisibleAgain) {
  Open(30, 1);
  grid.SetOptions(grid.Options() & ~TDBGridOptions(dgIndicator));
  grid.HorzScrollBar().SetSmoothStep(false);
  grid.GetColumn(0)->SetWidth(900);
  QApplication::processEvents();
  ASSERT_FALSE(grid.IsSmoothHorzScroll());
  QScrollBar* bar = grid.horizontalScrollBar();
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  ASSERT_GT(grid.GetLeftColOffset(), 0);
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_F2);
  QApplication::processEvents();
  ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
  const QPoint toCell = grid.InplaceEditor()->geometry().topLeft() - grid.CellRect(grid.Col(), grid.Row()).topLeft();
  grid.HorzScrollBar().SetVisible(false);
  QApplication::processEvents();
  EXPECT_EQ(grid.GetLeftColOffset(), 0);
  ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
  EXPECT_EQ(grid.InplaceEditor()->geometry().topLeft() - grid.CellRect(grid.Col(), grid.Row()).topLeft(), toCell);
  grid.HorzScrollBar().SetVisible(true);
  QApplication::processEvents();
  ASSERT_TRUE(bar->isVisible());
  const int client = grid.viewport()->width();
  EXPECT_EQ(bar->maximum(), 900 - client);
  EXPECT_EQ(bar->value(), 0);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(grid.GetLeftColOffset(), 900 - client);
  EXPECT_EQ(grid.InplaceEditor()->geometry().topLeft() - grid.CellRect(grid.Col(), grid.Row()).topLeft(), toCell);
}

// One column wider than the view in whole cells: the bar runs over the hidden part by pixels,
// keeps its place as rows change, and gets its whole run back after a spell of pixel steps.
TEST_F(PixelColumnsBar, OneColumnInWholeCellsScrollsItsHiddenPartByPixels) {
  Open(30, 1);
  grid.SetOptions(grid.Options() & ~TDBGridOptions(dgIndicator));
  grid.HorzScrollBar().SetSmoothStep(false);
  grid.GetColumn(0)->SetWidth(900);
  QApplication::processEvents();
  ASSERT_EQ(grid.ColCount(), 1);
  ASSERT_FALSE(grid.IsSmoothHorzScroll());
  QScrollBar* bar = grid.horizontalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const int client = grid.viewport()->width();
  EXPECT_EQ(bar->maximum(), 900 - client);
  QTest::mouseClick(bar, Qt::LeftButton, {}, FurtherPage(bar));
  QApplication::processEvents();
  EXPECT_GT(grid.GetLeftColOffset(), 0);
  EXPECT_EQ(bar->value(), grid.GetLeftColOffset());
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  const int end = grid.GetLeftColOffset();
  EXPECT_GE(end, 900 - client);
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(grid.GetLeftColOffset(), end);
  grid.HorzScrollBar().SetSmoothStep(true);
  QApplication::processEvents();
  EXPECT_EQ(bar->value(), ScrolledAcross());
  grid.HorzScrollBar().SetSmoothStep(false);
  QApplication::processEvents();
  EXPECT_EQ(bar->maximum(), 900 - client);
  EXPECT_EQ(bar->value(), grid.GetLeftColOffset());
  grid.GetColumn(0)->SetWidth(600);
  QApplication::processEvents();
  EXPECT_EQ(grid.GetLeftColOffset(), 600 - client);
  EXPECT_EQ(bar->value(), 600 - client);
  // The bar switched off: nothing could scroll the column back, so its start shows.
  grid.HorzScrollBar().SetVisible(false);
  QApplication::processEvents();
  EXPECT_EQ(grid.GetLeftColOffset(), 0);
}

}  // namespace
}  // namespace velmora::grid
