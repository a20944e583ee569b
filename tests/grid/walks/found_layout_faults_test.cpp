// Faults of the cells' geometry the grid walks found, each as a plain test: a real grid over a
// real SQLite file, judged by what the screen shows against a fresh paint and by the mouse.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/walks/fresh_paint_fixture.h"

#include "grid/data/grid/column.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora::grid::found_layout_faults {

// items (ID, Name, Price, Qty) with the columns Price (hidden: a column without width, first of
// the scrolled ones), Name (wider than the view) and Qty: the view's end cuts Name, the current
// cell, and no scrolled column shows whole.
class CutColumnBehindAHiddenOne : public ItemsGridOfFour {
 protected:
  CutColumnBehindAHiddenOne() : ItemsGridOfFour([](RecordingGrid& g) {
    g.GetColumn(1)->SetIndex(0);
    g.GetColumn(0)->SetVisible(false);
    g.GetColumn(1)->SetWidth(600);
  }) {
    name_ = grid.IndicatorOffset() + 1;
  }
  void SetUp() override {
    ASSERT_EQ(grid.GetColWidths(name_ - 1), 0) << "the hidden column keeps its place";
    ASSERT_EQ(grid.Col(), name_);
    ASSERT_EQ(grid.GetSelectedField(), d.F("Name"));
    ASSERT_GT(grid.GetColWidths(name_), grid.viewport()->width());
    ASSERT_EQ(OffFreshPaint(grid), 0) << "shown";
  }
  // Drags the title row from `from` by dx pixels, as a hand does.
  void DragTitleBorder(const QPoint& from, int dx) {
    const QPoint to = from + QPoint(dx, 0);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid.viewport(), (from + to) / 2);
    QTest::mouseMove(grid.viewport(), to);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
  }
  // Name got narrower; the hidden column stays hidden and without width.
  void ExpectNameSizedAlone() {
    EXPECT_EQ(grid.GetColWidths(name_ - 1), 0);
    EXPECT_FALSE(grid.GetColumn(0)->Visible());
    EXPECT_LT(grid.GetColumn(1)->GetWidth(), 600);
  }
  int name_ = 0;
};

// Other code writes the current record's Name, once and again: the cell shows each text (the
// hidden column counted as a whole one, so the cut one had no place and was not repainted).
TEST_F(CutColumnBehindAHiddenOne, TextWrittenByCodeShowsInTheCutCell) {
  d.items.Edit();
  for (const char* text : {"癨 new™", "code 21"}) {
    d.F("Name")->SetValue(Variant(QString::fromUtf8(text)));
    QApplication::processEvents();
    EXPECT_EQ(OffFreshPaint(grid), 0) << text;
  }
  d.items.Cancel();
  QApplication::processEvents();
  EXPECT_EQ(OffFreshPaint(grid), 0) << "cancelled";
}

// The border at the view's end belongs to the column it cuts: a drag there sizes Name, and the
// hidden column stays without width.
TEST_F(CutColumnBehindAHiddenOne, DragOnTheViewsEndSizesTheCutColumn) {
  DragTitleBorder(QPoint(grid.CalcDrawInfo().Horz.ScrollAreaEnd - 1, grid.CellRect(0, 0).center().y()), -40);
  ExpectNameSizedAlone();
}

// Right to left the border at the view's end is mirrored to its left side and still sizes the cut
// column (dragged to the right there: narrower).
TEST_F(CutColumnBehindAHiddenOne, DragOnTheViewsEndSizesTheCutColumnRightToLeft) {
  grid.setLayoutDirection(Qt::RightToLeft);
  QApplication::processEvents();
  DragTitleBorder(QPoint(grid.viewport()->width() - grid.CalcDrawInfo().Horz.ScrollAreaEnd, grid.CellRect(0, 0).center().y()), 40);
  ExpectNameSizedAlone();
}

}  // namespace velmora::grid::found_layout_faults
