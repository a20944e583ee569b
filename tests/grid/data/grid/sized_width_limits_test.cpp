// A border dragged past a column's minimum or maximum: the width the column may take is what the
// weights and the shown cell follow, under fitting and without it, left to right and mirrored.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/data/grid/column.h"

#include <QTest>

namespace velmora::grid {
namespace {

class SizedWidthLimits : public ::testing::Test {
 protected:
  SizedWidthLimits() {
    d.items.Open();
    ShowGrid(grid, d.source, 520, 200);
  }
  void Mirror(bool rtl) {
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QApplication::processEvents();
  }
  int Raw(int dataCol) const { return dataCol + grid.IndicatorOffset(); }
  // The title border of a data column as the user grabs it: its right edge, its left one mirrored.
  QPoint Border(int dataCol) {
    const QRect title = grid.CellRect(Raw(dataCol), 0);
    return grid.isRightToLeft() ? QPoint(title.left() - 1, title.center().y())
                                : QPoint(title.right() + 1, title.center().y());
  }
  // Drags the border by dx pixels outwards (wider) with the mouse.
  void Drag(int dataCol, int dx) {
    const QPoint from = Border(dataCol);
    const QPoint to = from + QPoint(grid.isRightToLeft() ? -dx : dx, 0);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid.viewport(), from + (to - from) / 2);
    QTest::mouseMove(grid.viewport(), to);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
  }
  int Sum() {
    int total = grid.IndicatorOffset() ? grid.GetColWidths(0) : 0;
    for (int i = 0; i < grid.DBColumns().Count(); ++i) total += grid.GetColWidths(Raw(i));
    return total;
  }

  GridDb d{10};
  RecordingGrid grid;
};

// Under fitting, a border dragged past the column's limit changes the weights by the width the
// column may take, not by where the pointer went: the next column gives exactly that much.
TEST_F(SizedWidthLimits, UnderFittingTheWeightsFollowTheLimitedWidth) {
  struct Case {
    const char* what;
    bool rtl, trace;
    int minWidth, maxWidth;
    int dx;  // outwards
  } const cases[] = {
      {"below the minimum", false, false, 90, 0, -80},
      {"above the maximum", false, false, 0, 140, 90},
      {"below the minimum, mirrored", true, false, 90, 0, -80},
      {"above the maximum, mirrored", true, false, 0, 140, 90},
      {"live, below the minimum", false, true, 90, 0, -80},
      {"live, above the maximum, mirrored", true, true, 0, 140, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid.SetAutoFitColWidths(false);
    grid.SetOptionsX(c.trace ? grid.OptionsX() | dghTraceColSizing : grid.OptionsX() & ~dghTraceColSizing);
    for (int i = 0; i < 4; ++i) {
      grid.GetColumn(i)->SetMinWidth(0);
      grid.GetColumn(i)->SetMaxWidth(0);
      grid.GetColumn(i)->SetWidth(100);
    }
    Mirror(c.rtl);
    grid.SetAutoFitColWidths(true);
    QApplication::processEvents();
    TColumnX* sized = grid.GetColumn(1);
    sized->SetMinWidth(c.minWidth);
    sized->SetMaxWidth(c.maxWidth);
    ASSERT_EQ(sized->PropWidth(), 100);
    ASSERT_EQ(grid.GetColumn(2)->PropWidth(), 100);
    const int old = sized->GetWidth();
    const int limit = c.minWidth > 0 ? c.minWidth : c.maxWidth;
    ASSERT_TRUE(c.minWidth > 0 ? old > limit && old + c.dx < limit : old < limit && old + c.dx > limit) << old;
    Drag(1, c.dx);
    const int base = MulDivX(100, limit, old);
    EXPECT_EQ(sized->PropWidth(), base);
    EXPECT_EQ(grid.GetColumn(2)->PropWidth(), 100 - (base - 100));
    EXPECT_EQ(grid.GetColumn(0)->PropWidth(), 100);
    EXPECT_EQ(grid.GetColumn(3)->PropWidth(), 100);
    EXPECT_EQ(Sum(), grid.viewport()->width());
  }
}

// Without fitting, a border dragged past the limit leaves the column at its limit, and the cell
// shows that width, not the one the pointer asked for.
TEST_F(SizedWidthLimits, WithoutFittingTheCellShowsTheLimitedWidth) {
  struct Case {
    const char* what;
    bool rtl, trace;
    int minWidth, maxWidth, dx;
  } const cases[] = {
      {"below the minimum", false, false, 80, 0, -60},
      {"above the maximum", false, false, 0, 130, 80},
      {"below the minimum, mirrored", true, false, 80, 0, -60},
      {"above the maximum, mirrored", true, false, 0, 130, 80},
      {"live, above the maximum", false, true, 0, 130, 80},
      {"live, below the minimum, mirrored", true, true, 80, 0, -60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid.SetOptionsX(c.trace ? grid.OptionsX() | dghTraceColSizing : grid.OptionsX() & ~dghTraceColSizing);
    TColumnX* sized = grid.GetColumn(1);
    sized->SetMinWidth(0);
    sized->SetMaxWidth(0);
    sized->SetWidth(100);
    Mirror(c.rtl);
    sized->SetMinWidth(c.minWidth);
    sized->SetMaxWidth(c.maxWidth);
    Drag(1, c.dx);
    const int limit = c.minWidth > 0 ? c.minWidth : c.maxWidth;
    EXPECT_EQ(sized->GetWidth(), limit);
    EXPECT_EQ(grid.GetColWidths(Raw(1)), limit);
  }
}

// Hiding a fitted column lets the others fill the client; shown again it takes its share back,
// the weights as they were.
TEST_F(SizedWidthLimits, AFittedColumnHiddenAndShownKeepsTheWeights) {
  for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(60 + 20 * i);
  grid.SetAutoFitColWidths(true);
  QApplication::processEvents();
  std::vector<int> widths, bases;
  for (int i = 0; i < 4; ++i) {
    widths.push_back(grid.GetColumn(i)->GetWidth());
    bases.push_back(grid.GetColumn(i)->PropWidth());
  }
  grid.GetColumn(1)->SetVisible(false);
  QApplication::processEvents();
  EXPECT_EQ(Sum(), grid.viewport()->width());
  EXPECT_GT(grid.GetColumn(2)->GetWidth(), widths[2]);
  grid.GetColumn(1)->SetVisible(true);
  QApplication::processEvents();
  EXPECT_EQ(Sum(), grid.viewport()->width());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(grid.GetColumn(i)->PropWidth(), bases[size_t(i)]) << i;
    EXPECT_EQ(grid.GetColumn(i)->GetWidth(), widths[size_t(i)]) << i;
  }
}

// A cell-parameter hook that fails halfway through the measuring walk: the grid stays on the
// record it was on, the dataset's controls come back and no width is half set.
TEST_F(SizedWidthLimits, AHookFailingHalfwayThroughMeasuringLeavesTheRecordAndWidths) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  grid.SetOptionsX(grid.OptionsX() | dghDblClickOptimizeColWidth);
  TColumnX* name = grid.GetColumn(1);
  for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(150);
  d.items.MoveBy(6);
  ASSERT_EQ(d.F("ID")->AsLargeInt(), 7);
  grid.OnGetCellParams = [&](TCustomDBGridX*, TColumnX*, TFontX&, TColor&, TGridDrawState) {
    if (d.F("ID")->AsLargeInt() == 9) throw DataSetError(QStringLiteral("no parameters here"));
  };
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Border(1));
  grid.OnGetCellParams = nullptr;
  SetErrorReporter(previous);
  EXPECT_EQ(errors.size(), 1);
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 7);
  EXPECT_FALSE(d.items.ControlsDisabled());
  EXPECT_EQ(name->GetWidth(), 150);
  // The grid still follows the dataset: a move shows at once.
  d.items.Next();
  EXPECT_EQ(grid.Row() - grid.TitleOffset(), grid.DataLinkX().ActiveRecord());
}

// Live sizing follows the pointer on the mirrored grid as on the usual one: the border goes out,
// the column grows; under fitting it stops where the later columns would lose their room.
TEST_F(SizedWidthLimits, LiveSizingFollowsThePointerMirroredToo) {
  grid.SetOptionsX(grid.OptionsX() | dghTraceColSizing);
  for (const bool fit : {false, true}) {
    for (const bool rtl : {false, true}) {
      SCOPED_TRACE(testing::Message() << (fit ? "fitted" : "free") << (rtl ? ", mirrored" : ""));
      grid.SetAutoFitColWidths(false);
      for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(100);
      Mirror(rtl);
      grid.SetAutoFitColWidths(fit);
      QApplication::processEvents();
      const int old = grid.GetColWidths(Raw(1));
      const QPoint from = Border(1);
      const int out = rtl ? -1 : 1;
      QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
      QTest::mouseMove(grid.viewport(), from + QPoint(out * 15, 0));
      QTest::mouseMove(grid.viewport(), from + QPoint(out * 30, 0));
      EXPECT_EQ(grid.GetColWidths(Raw(1)), old + 30);
      if (fit) {
        // Near the far edge the two later columns would have no room: the width stays.
        const QPoint edge(rtl ? 2 : grid.viewport()->width() - 3, from.y());
        QTest::mouseMove(grid.viewport(), edge);
        EXPECT_EQ(grid.GetColWidths(Raw(1)), old + 30);
      }
      QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(out * 30, 0));
      QApplication::processEvents();
    }
  }
}

// A double click on a border fits the column whose border it is, on the mirrored grid too (its
// border is at the column's left there), with the mouse as with the column's own call.
TEST_F(SizedWidthLimits, ADoubleClickedBorderFitsItsOwnColumnMirroredToo) {
  grid.SetOptionsX(grid.OptionsX() | dghDblClickOptimizeColWidth);
  TColumnX* name = grid.GetColumn(1);
  name->OptimizeWidth();
  const int fitted = name->GetWidth();
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "mirrored" : "left to right");
    for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(150);
    Mirror(rtl);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Border(1));
    EXPECT_EQ(name->GetWidth(), fitted);
    for (const int other : {0, 2, 3}) EXPECT_EQ(grid.GetColumn(other)->GetWidth(), 150) << other;
  }
}

// Grouped rows: the first column's cell carries the group indent beside the column's width. A
// border dragged there changes the weights by the column's own width, its limit included, and the
// cell keeps the indent beside that width.
class GroupedSizedWidths : public CatSubTableGrid {
 protected:
  GroupedSizedWidths() {
    ShowGrid(grid_, source_, 520, 240);
    Group(2);
  }
  int Raw(int dataCol) const { return dataCol + grid_.IndicatorOffset(); }
};

TEST_F(GroupedSizedWidths, TheFirstColumnsDraggedBorderCountsWithoutTheIndent) {
  ASSERT_GT(grid_.GroupIndent(), 0);
  const int indent = grid_.GroupIndent();
  const struct {
    const char* what;
    int minWidth;
    int dx;
    bool fit;
  } cases[] = {
      {"wider, fitted", 0, 40, true},
      {"below the minimum, fitted", 90, -70, true},
      {"below the minimum", 90, -70, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TColumnX* first = grid_.GetColumn(0);
    grid_.SetAutoFitColWidths(false);
    first->SetMinWidth(0);
    for (int i = 0; i < grid_.DBColumns().Count(); ++i) grid_.GetColumn(i)->SetWidth(120);
    grid_.SetAutoFitColWidths(c.fit);
    QApplication::processEvents();
    first->SetMinWidth(c.minWidth);
    const int old = first->GetWidth();
    ASSERT_EQ(grid_.GetColWidths(Raw(0)), old + indent);
    const QRect title = grid_.CellRect(Raw(0), 0);
    const QPoint from(title.right() + 1, title.center().y());
    QTest::mousePress(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid_.viewport(), from + QPoint(c.dx / 2, 0));
    QTest::mouseMove(grid_.viewport(), from + QPoint(c.dx, 0));
    QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(c.dx, 0));
    QApplication::processEvents();
    const int taken = std::max(old + c.dx, c.minWidth);
    if (c.fit) {
      EXPECT_EQ(first->PropWidth(), MulDivX(120, taken, old));
      EXPECT_EQ(grid_.GetColumn(1)->PropWidth(), 240 - MulDivX(120, taken, old));
    } else {
      EXPECT_EQ(first->GetWidth(), taken);
    }
    EXPECT_EQ(grid_.GetColWidths(Raw(0)), first->GetWidth() + indent);
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A limit set by code while the user still drags a border live under fitting (a program that
// answers each width change): the dragged column stops at its limit as the pointer goes on, the
// columns it does not touch keep their weights, and the shown columns fill the client, mirrored too.
TEST_F(SizedWidthLimits, ALimitSetDuringALiveDragHoldsTheDraggedColumn) {
  grid.SetOptionsX(grid.OptionsX() | dghTraceColSizing);
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "mirrored" : "left to right");
    grid.SetAutoFitColWidths(false);
    for (int i = 0; i < 4; ++i) {
      grid.GetColumn(i)->SetMaxWidth(0);
      grid.GetColumn(i)->SetWidth(100);
    }
    Mirror(rtl);
    grid.SetAutoFitColWidths(true);
    QApplication::processEvents();
    TColumnX* sized = grid.GetColumn(1);
    const int old = grid.GetColWidths(Raw(1));
    const QPoint from = Border(1);
    const int out = rtl ? -1 : 1;
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid.viewport(), from + QPoint(out * 10, 0));
    QTest::mouseMove(grid.viewport(), from + QPoint(out * 20, 0));
    ASSERT_EQ(grid.GetColWidths(Raw(1)), old + 20);
    sized->SetMaxWidth(old + 30);
    QApplication::processEvents();
    EXPECT_EQ(grid.GetColWidths(Raw(1)), old + 20);
    QTest::mouseMove(grid.viewport(), from + QPoint(out * 40, 0));
    QTest::mouseMove(grid.viewport(), from + QPoint(out * 60, 0));
    EXPECT_EQ(grid.GetColWidths(Raw(1)), old + 30);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(out * 60, 0));
    QApplication::processEvents();
    EXPECT_EQ(grid.GetColWidths(Raw(1)), old + 30);
    EXPECT_EQ(grid.GetColumn(0)->PropWidth(), 100);
    EXPECT_EQ(grid.GetColumn(3)->PropWidth(), 100);
    EXPECT_GT(grid.GetColWidths(Raw(2)), 0);
    EXPECT_EQ(Sum(), grid.viewport()->width());
  }
  grid.GetColumn(1)->SetMaxWidth(0);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The column fixed at the far side is sized from its near border, the boundary line before it:
// a click there keeps its width and a drag outwards widens it by the distance, with the inverted
// line or with the width following the pointer, mirrored too.
TEST_F(SizedWidthLimits, TheFarFixedColumnSizesFromItsNearBorder) {
  grid.SetContraColCountSetting(1);
  for (const bool rtl : {false, true}) {
    for (const bool trace : {false, true}) {
      for (const int dx : {0, 20}) {
        SCOPED_TRACE(testing::Message() << (trace ? "live" : "line") << (rtl ? ", mirrored" : "") << ", by " << dx);
        grid.SetOptionsX(trace ? grid.OptionsX() | dghTraceColSizing : grid.OptionsX() & ~dghTraceColSizing);
        Mirror(rtl);
        for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(80);
        QApplication::processEvents();
        const QRect title = grid.CellRect(Raw(3), 0);
        const QPoint from = rtl ? QPoint(title.right() + 1, title.center().y()) : QPoint(title.left() - 1, title.center().y());
        const QPoint out(rtl ? dx : -dx, 0);
        QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(grid.viewport(), from + out / 2);
        QTest::mouseMove(grid.viewport(), from + out);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from + out);
        QApplication::processEvents();
        EXPECT_EQ(grid.GetColumn(3)->GetWidth(), 80 + dx);
      }
    }
  }
  // Fitted, the width followed while dragging is the one the line would give, not refused.
  Mirror(false);
  grid.SetOptionsX(grid.OptionsX() | dghTraceColSizing);
  grid.SetAutoFitColWidths(true);
  QApplication::processEvents();
  const int before = grid.GetColWidths(Raw(3));
  const QRect title = grid.CellRect(Raw(3), 0);
  const QPoint from(title.left() - 1, title.center().y());
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(grid.viewport(), from - QPoint(10, 0));
  EXPECT_EQ(grid.GetColWidths(Raw(3)), before + 10);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from - QPoint(10, 0));
  QApplication::processEvents();
  EXPECT_GT(grid.GetColWidths(Raw(3)), before);
  EXPECT_EQ(grid.CellRect(Raw(3), 0).right() + 1, grid.viewport()->width());
}

}  // namespace
}  // namespace velmora::grid
