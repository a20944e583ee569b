// Paint faults of strips a few pixels wide that the grid walks found, each as a plain test: what
// the screen shows of the grid after the steps equals a fresh paint of the same grid.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/walks/fresh_paint_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/grid_sum_list.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/data/tools/st_grid_filter.h"

#include <QScrollBar>

namespace velmora::grid {
namespace strip_paint_faults {

// A filter row over four columns 90 wide and a contra column in a grid too narrow for them: the
// filter cells' drop-down buttons are drawn translucent over the row colour.
class FilterRowButtons : public ::testing::Test {
 protected:
  FilterRowButtons() {
    grid_.SetOptionsX(grid_.OptionsX() | dghColumnMove | dghColumnResize | dghHotTrack);
    grid_.STFilter().SetVisible(true);
    for (const char* field : {"Name", "ID", "Price", "Qty", "Name"}) {
      TColumnX* column = grid_.DBColumns().AddColumn();
      column->SetFieldName(QString::fromLatin1(field));
      column->SetWidth(90);
    }
    ShowGrid(grid_, d_.source, 256, 70);
    d_.items.Open();
    grid_.SetContraColCountSetting(1);
    QApplication::processEvents();
  }
  // Two strips of the first column's filter cell: one at its left, one over its button's right
  // edge, where the outline is darkest.
  QRegion TwoStripsOfTheFirstFilterCell() {
    const QRect cell = grid_.CellRect(grid_.IndicatorOffset(), grid_.TitleOffset() - 1);
    return QRegion(cell.left() + 2, 0, 5, grid_.viewport()->height()) +
           QRegion(cell.right() - 1, 0, 7, grid_.viewport()->height());
  }

  GridDb d_{3};
  RecordingGrid grid_;
};

// A repaint whose region is two strips of one cell (the columns scrolled a few pixels: the strip
// they uncovered and a pending one moved with the pixels) blends the button as a whole paint
// does (drawn translucent under a clip of several rectangles it came out a grey level darker).
TEST_F(FilterRowButtons, RepaintOfSeveralStripsBlendsTheButtonsAsAWholePaint) {
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "data open" : "data closed");
    if (!open) d_.items.Close();
    QApplication::processEvents();
    ASSERT_EQ(OffFreshPaint(grid_), 0) << "shown";
    grid_.viewport()->update(TwoStripsOfTheFirstFilterCell());
    EXPECT_EQ(OffFreshPaint(grid_), 0);
  }
}

// As the walk met it: a title dragged down into the filter row scrolls the columns a few
// pixels, and the button moved with them matches a fresh paint.
TEST_F(FilterRowButtons, TitleDraggedIntoTheFilterRowLeavesTheButtonsAsAFreshPaint) {
  d_.items.Close();
  QApplication::processEvents();
  ASSERT_EQ(OffFreshPaint(grid_), 0) << "closed";
  const QPoint from(64, 18), to(137, 32);
  QTest::mousePress(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(grid_.viewport(), to);
  EXPECT_GT(grid_.horizontalScrollBar()->value(), 0) << "the columns scrolled";
  EXPECT_EQ(OffFreshPaint(grid_), 0);
  QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_EQ(OffFreshPaint(grid_), 0) << "released";
}

// Ten records (ID, Cat, Sub, Qty) with a footer row in a grid low enough for the footer to cut
// the third row: ID 66 wide, Sub hidden, Qty 90 wide and Cat a contra column 90 wide, so the
// scrolled columns are wider than their room.
class ContraColumnOverAFooter : public InMemoryTableGrid {
 protected:
  ContraColumnOverAFooter() {
    AddCatSubRecords(data_, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}, {"c", "x"},
                             {"a", "y"}, {"b", "x"}, {"a", "x"}, {"b", "y"}, {"a", "x"}}, 10);
    OpenTable();
    grid_.SetOptionsX(grid_.OptionsX() | dghHotTrack);
    const struct {
      const char* field;
      int width;
    } columns[] = {{"ID", 66}, {"Sub", 0}, {"Qty", 90}, {"Cat", 90}};
    for (const auto& c : columns) {
      TColumnX* column = grid_.DBColumns().AddColumn();
      column->SetFieldName(QString::fromLatin1(c.field));
      if (c.width > 0) column->SetWidth(c.width);
      else column->SetVisible(false);
    }
    grid_.SetFooterRowCount(1);
    grid_.SumList().SetActive(true);
    ShowGrid(grid_, source_, 256, 104);
    grid_.SetContraColCountSetting(1);
    grid_.setFocus();
    QApplication::processEvents();
  }
};

// The columns scrolled sideways (by a press into the contra column, which brings the last
// scrolled column into view, and by the scroll bar) repaint the pixel where the contra
// column's line meets the footer's, whose colour takes after the columns beside it (it kept
// the line's end of the columns as they stood).
TEST_F(ContraColumnOverAFooter, ColumnsScrolledSidewaysRepaintWhereTheContraLineMeetsTheFooter) {
  const TGridAxisLayoutX rows = grid_.CalcDrawInfo().Vert;
  ASSERT_EQ(rows.ShownEnd, rows.ContraStart) << "the footer cuts a row";
  ASSERT_EQ(OffFreshPaint(grid_), 0) << "shown";
  QScrollBar* bar = grid_.horizontalScrollBar();
  const QRect contraCell = grid_.CellRect(grid_.ColCount(), grid_.TitleOffset() + 1);
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, contraCell.center());
  QApplication::processEvents();
  ASSERT_GT(bar->value(), 0) << "the columns scrolled";
  EXPECT_EQ(OffFreshPaint(grid_), 0) << "pressed into the contra column";
  for (const int value : {0, bar->maximum()}) {
    bar->setValue(value);
    QApplication::processEvents();
    EXPECT_EQ(OffFreshPaint(grid_), 0) << "the bar at " << value;
  }
}

// Three items under a filter row, the reported errors kept.
class FilterRowEditor : public ::testing::Test {
 protected:
  FilterRowEditor() : previous_(SetErrorReporter([this](const QString& message) { errors_ << message; })) {
    grid_.STFilter().SetVisible(true);
    ShowGrid(grid_, d_.source, 500, 220);
    d_.items.Open();
    grid_.setFocus();
    QApplication::processEvents();
  }
  ~FilterRowEditor() override { SetErrorReporter(previous_); }
  void ClickAt(int dataCol, int row) {
    const QRect cell = grid_.CellRect(dataCol + grid_.IndicatorOffset(), row);
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QApplication::processEvents();
  }

  GridDb d_{3};
  RecordingGrid grid_;
  QStringList errors_;
  ErrorReporter previous_;
};

// The filter editor left, with the focus given back to the grid, for another cell of the record
// with a text its number column cannot take (the error is reported after the editor is gone):
// the filter row loses the editor's look, its buttons drawn translucent again (the error
// skipped the repaint; only the editor's place was painted).
TEST_F(FilterRowEditor, EditorLeftWithATextThatDoesNotParseRepaintsTheFilterRow) {
  const int qty = grid_.GetFieldColumns(QStringLiteral("Qty"))->Index();
  // Up from the first record goes into the filter row, in the current column.
  ClickAt(qty, grid_.TitleOffset());
  QTest::keyClick(&grid_, Qt::Key_Up);
  QApplication::processEvents();
  ASSERT_TRUE(grid_.STFilter().FilterEditActive());
  QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QStringLiteral("癨"), Qt::NoModifier);
  QApplication::processEvents();
  ASSERT_EQ(OffFreshPaint(grid_), 0) << "typed";
  grid_.setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  ClickAt(1, grid_.TitleOffset());
  ASSERT_FALSE(grid_.STFilter().FilterEditActive());
  EXPECT_FALSE(errors_.isEmpty()) << "the text is refused";
  EXPECT_EQ(OffFreshPaint(grid_), 0);
}

}  // namespace strip_paint_faults
}  // namespace velmora::grid
