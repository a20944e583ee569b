// The vertical bar of an in-memory table scrolled by pixels, wherever it stands: the grid's own
// bar, an outside bar, the scroll-bar panel's bar. Each takes the pixel range, moves the rows by
// pixels and reaches the last row, while the grid's own bar keeps out of the way of the others;
// a held thumb stays held; the wheel over a bar turns as over the cells.
#include "tests/grid/base/wheel_turn.h"
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/scroll_bar_panel.h"

#include <QMouseEvent>
#include <QScrollBar>

#include <string>

namespace velmora::grid {
namespace {

class PixelRowsBar : public ::testing::Test {
 protected:
  void Open(int records, int width = 400, int height = 240) {
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 200}});
    for (int i = 1; i <= records; ++i) memtable_test::AddRow(data, {i, QStringLiteral("item %1").arg(i)});
    source.SetDataSet(&ds);
    ds.Open();
    grid.VertScrollBar().SetSmoothStep(true);
    ShowGrid(grid, source, width, height);
    grid.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid.IsSmoothVertScroll());
  }
  // Pixels scrolled: the rows above the top row and the part of the top row out of sight.
  int Scrolled() {
    const int line = grid.CalcDrawInfo().Vert.LineWidth;
    int sum = 0;
    for (int r = grid.FixedRows(); r < grid.TopRow(); ++r) sum += grid.GetRowHeights(r) + line;
    return sum + grid.GetTopRowOffset();
  }
  // The last row stands whole at the bottom of the rows' area.
  bool AtTheEnd() {
    const TGridDrawInfoX info = grid.CalcDrawInfo();
    return info.Vert.LastFullCell == grid.RowCount() - 1 && grid.VertScrollPos() + grid.VertPageSize() >= grid.VertScrollExtent();
  }
  void DragThumb(QScrollBar* bar, int by, bool release = true) {
    const QRect thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    ASSERT_TRUE(thumb.isValid());
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
    for (int step = 1; step <= 4; ++step) {
      const QPoint at = thumb.center() + QPoint(0, by * step / 4);
      QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(bar, &move);
    }
    if (release) QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb.center() + QPoint(0, by));
    QApplication::processEvents();
  }

  // The first record and the first rows in sight, as the keys bring them.
  void ToTheTop() {
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
  }

  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
};

// Every place the bar can stand: the bar serving the user is the only one shown, it holds the
// pixel range, its thumb dragged to the bottom brings the last row whole, its trough pages by
// the rows' area, and the wheel over it turns as over the cells.
TEST_F(PixelRowsBar, EveryBarTakesThePixelsAndServesTheUser) {
  enum class Where { Own, Outside, Panel };
  struct Case {
    const char* name;
    Where where;
    Qt::LayoutDirection direction;
  };
  Open(60);
  QWidget holder;
  auto* outside = new QScrollBar(Qt::Vertical, &holder);
  outside->setObjectName(QStringLiteral("OutsideBar"));
  outside->resize(20, 300);
  for (const Case& c : {Case{"its own bar", Where::Own, Qt::LeftToRight}, Case{"an outside bar", Where::Outside, Qt::LeftToRight},
                        Case{"the panel's bar", Where::Panel, Qt::LeftToRight},
                        Case{"its own bar, right to left", Where::Own, Qt::RightToLeft},
                        Case{"the panel's bar, right to left", Where::Panel, Qt::RightToLeft}}) {
    SCOPED_TRACE(c.name);
    grid.setLayoutDirection(c.direction);
    grid.VertScrollBar().SetExtScrollBar(c.where == Where::Outside ? outside : nullptr);
    grid.HorzScrollBar().ExtraPanel().SetVisible(c.where == Where::Panel);
    QApplication::processEvents();
    ToTheTop();
    ASSERT_EQ(grid.VertScrollPos(), 0);
    QScrollBar* bar = c.where == Where::Own       ? grid.verticalScrollBar()
                      : c.where == Where::Outside ? outside
                                                  : VertPanelControl(grid)->ScrollBar();
    if (c.where != Where::Outside) {
      ASSERT_TRUE(bar->isVisible());
    }
    EXPECT_EQ(grid.verticalScrollBar()->isVisible(), c.where == Where::Own) << "the grid's own bar";
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), grid.VertScrollExtent() - grid.VertPageSize()) << "the pixel range";
    EXPECT_EQ(bar->pageStep(), grid.VertPageSize());
    EXPECT_EQ(bar->value(), 0);

    // The trough below the thumb: a page of pixels.
    if (c.where != Where::Outside) {
      QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarAddPage).center());
    } else {
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    }
    QApplication::processEvents();
    EXPECT_EQ(grid.VertScrollPos(), grid.VertPageSize()) << "a page down";
    EXPECT_EQ(Scrolled(), grid.VertScrollPos());
    EXPECT_EQ(bar->value(), grid.VertScrollPos());

    // The wheel over the bar, as over the cells.
    if (c.where != Where::Outside) {
      const int before = grid.VertScrollPos();
      TurnWheelOver(grid.viewport(), -1, 1, grid.viewport()->rect().center());
      QApplication::processEvents();
      const int overCells = grid.VertScrollPos() - before;
      ASSERT_GT(overCells, 0);
      TurnWheelOver(bar, -1, 1, bar->rect().center());
      QApplication::processEvents();
      EXPECT_EQ(grid.VertScrollPos() - before, 2 * overCells) << "a notch over the bar";
      EXPECT_EQ(bar->value(), grid.VertScrollPos());
    }

    // The thumb dragged past the bottom: the last row whole at the bottom.
    if (c.where != Where::Outside) {
      DragThumb(bar, bar->height());
    } else {
      bar->triggerAction(QAbstractSlider::SliderToMaximum);
      QApplication::processEvents();
    }
    EXPECT_TRUE(AtTheEnd());
    EXPECT_EQ(Scrolled(), grid.VertScrollPos());
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(bar->value(), grid.VertScrollPos());
    EXPECT_FALSE(bar->isSliderDown());
    EXPECT_EQ(grid.verticalScrollBar()->isVisible(), c.where == Where::Own) << "the grid's own bar, at the end";
  }
  grid.VertScrollBar().SetExtScrollBar(nullptr);
}

// A thumb held while the rows move under it by pixels: the bar stays, the thumb stays held and
// the rows follow it; let go at the bottom, the last row stands whole. In every mode that shows
// the bar.
TEST_F(PixelRowsBar, AHeldThumbStaysHeldAndTheRowsFollowIt) {
  Open(80);
  QScrollBar* bar = grid.verticalScrollBar();
  for (const TScrollBarVisibleModeX mode : {sbAutoShowX, sbAlwaysShowX}) {
    SCOPED_TRACE(mode == sbAutoShowX ? "as needed" : "always");
    grid.VertScrollBar().SetVisibleMode(mode);
    ToTheTop();
    ASSERT_TRUE(bar->isVisible());
    const QRect thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
    int last = 0;
    for (int step = 1; step <= 5; ++step) {
      const QPoint at = thumb.center() + QPoint(0, step * bar->height() / 12);
      QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(bar, &move);
      QApplication::processEvents();
      EXPECT_TRUE(bar->isVisible()) << step;
      EXPECT_TRUE(bar->isSliderDown()) << step;
      EXPECT_GT(grid.VertScrollPos(), last) << step;
      EXPECT_EQ(grid.VertScrollPos(), bar->sliderPosition()) << step;
      last = grid.VertScrollPos();
    }
    const QPoint bottom(thumb.center().x(), bar->height() + 40);
    QMouseEvent move(QEvent::MouseMove, bottom, bar->mapToGlobal(bottom), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bottom);
    QApplication::processEvents();
    EXPECT_FALSE(bar->isSliderDown());
    EXPECT_TRUE(AtTheEnd());
    EXPECT_EQ(bar->value(), grid.VertScrollPos());
  }
}

// Pixels and whole rows swapped at run time, away from a row's edge: the bar takes the values of
// the way in use and the rows stand where it says.
TEST_F(PixelRowsBar, SwitchingPixelsAndRowsKeepsTheBarOnTheRows) {
  Open(60);
  QScrollBar* bar = grid.verticalScrollBar();
  const int row = grid.GetRowHeights(grid.FixedRows()) + 1;
  for (int i = 0; i < 6; ++i) TurnWheelOver(grid.viewport(), -1, 1, grid.viewport()->rect().center());
  QApplication::processEvents();
  ASSERT_GT(grid.VertScrollPos(), row);
  grid.VertScrollBar().SetSmoothStep(false);
  QApplication::processEvents();
  EXPECT_EQ(grid.GetTopRowOffset(), 0) << "whole rows";
  EXPECT_EQ(bar->minimum(), 1);
  EXPECT_EQ(bar->value(), grid.TopRow() - grid.FixedRows() + 1);
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(bar->value(), grid.TopRow() - grid.FixedRows() + 1);
  grid.VertScrollBar().SetSmoothStep(true);
  QApplication::processEvents();
  EXPECT_TRUE(AtTheEnd());
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), grid.VertScrollExtent() - grid.VertPageSize());
  EXPECT_EQ(bar->value(), Scrolled());
  EXPECT_EQ(bar->value(), bar->maximum());
}

// Rows deleted and added while the rows stand at the very end by pixels: the last row stays whole
// at the bottom, the bar at its end, and it goes as needed once every row fits.
TEST_F(PixelRowsBar, RowsChangedAtTheEndKeepTheLastRowDown) {
  Open(40);
  QScrollBar* bar = grid.verticalScrollBar();
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  ASSERT_TRUE(AtTheEnd());
  for (int i = 0; i < 10; ++i) {
    ds.Last();
    ds.Delete();
    QApplication::processEvents();
    SCOPED_TRACE(i);
    if (!bar->isVisible()) break;
    EXPECT_TRUE(AtTheEnd());
    EXPECT_EQ(Scrolled(), grid.VertScrollPos());
    EXPECT_EQ(bar->value(), grid.VertScrollPos());
    EXPECT_EQ(bar->maximum(), grid.VertScrollExtent() - grid.VertPageSize());
  }
  while (ds.RecordCount() > 3) {
    ds.Last();
    ds.Delete();
  }
  QApplication::processEvents();
  EXPECT_FALSE(bar->isVisible()) << "every row fits";
  EXPECT_EQ(grid.VertScrollPos(), 0);
  EXPECT_EQ(grid.TopRow(), grid.FixedRows());
  for (int i = 0; i < 30; ++i) {
    ds.Append();
    ds.FieldByName(QStringLiteral("ID"))->SetValue(500 + i);
    ds.Post();
  }
  QApplication::processEvents();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(grid.CalcDrawInfo().Vert.LastFullCell >= grid.RowCount() - 1 || bar->value() == grid.VertScrollPos());
  EXPECT_EQ(bar->maximum(), grid.VertScrollExtent() - grid.VertPageSize());
}

}  // namespace
}  // namespace velmora::grid
