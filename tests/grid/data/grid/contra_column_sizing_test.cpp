// Columns fixed at the far side are sized from their near border: a click there keeps the width,
// a drag outwards widens the column by the distance, with the inverted line and with the width
// following the pointer alike, whatever lines the grid draws.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/data/grid/column.h"

#include <QTest>

#include <string>

namespace velmora::grid {
namespace {

class ContraColumnSizing : public ::testing::Test {
 protected:
  ContraColumnSizing() {
    d.items.Open();
    ShowGrid(grid, d.source, 560, 200);
  }
  int Raw(int dataCol) const { return dataCol + grid.IndicatorOffset(); }
  // The near border of a contra column as the user grabs it: the title's first pixel on that
  // side, inside the zone whether or not a line stands before the column.
  QPoint NearBorder(int dataCol) {
    const QRect title = grid.CellRect(Raw(dataCol), 0);
    return QPoint(grid.isRightToLeft() ? title.right() : title.left(), title.center().y());
  }
  void Drag(const QPoint& from, int outwards) {
    const QPoint to = from + QPoint(grid.isRightToLeft() ? outwards : -outwards, 0);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid.viewport(), from + (to - from) / 2);
    QTest::mouseMove(grid.viewport(), to);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
  }

  GridDb d{10};
  RecordingGrid grid;
};

TEST_F(ContraColumnSizing, EachContraColumnSizesFromItsNearBorderUnderEveryLineSetting) {
  grid.SetContraColCountSetting(2);
  for (const bool colLines : {true, false}) {
    for (const bool boundaries : {false, true}) {
      for (const bool rtl : {false, true}) {
        for (const bool trace : {false, true}) {
          for (const int dataCol : {2, 3}) {
            for (const int dx : {0, 20, -30}) {
              SCOPED_TRACE(std::string(colLines ? "lines" : "no lines") + (boundaries ? ", boundaries" : "") +
                           (rtl ? ", mirrored" : "") + (trace ? ", live" : ", line") + ", column " +
                           std::to_string(dataCol) + ", by " + std::to_string(dx));
              grid.SetOptions(colLines ? grid.Options() | dgColLines : grid.Options() & ~dgColLines);
              grid.GridLineParams().SetGridBoundaries(boundaries);
              grid.SetOptionsX(trace ? grid.OptionsX() | dghTraceColSizing : grid.OptionsX() & ~dghTraceColSizing);
              grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
              for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(80);
              QApplication::processEvents();
              ASSERT_EQ(grid.ContraColCount(), 2);
              const int other = dataCol == 2 ? 3 : 2;
              Drag(NearBorder(dataCol), dx);
              EXPECT_EQ(grid.GetColumn(dataCol)->GetWidth(), 80 + dx);
              EXPECT_EQ(grid.GetColumn(other)->GetWidth(), 80);
              EXPECT_EQ(grid.GridState(), TGridStateX::Normal);
            }
          }
        }
      }
    }
  }
}

// The width following the pointer ends where the released line would have put it, inside the
// column's limits, mirrored too.
TEST_F(ContraColumnSizing, TheLiveDragEndsWhereTheLineWouldHave) {
  grid.SetContraColCountSetting(2);
  struct Case {
    const char* what;
    int dataCol, dx;
    int minWidth, maxWidth;
    int expected;
  } const cases[] = {
      {"first, wider", 2, 20, 0, 0, 100},
      {"second, narrower", 3, -30, 0, 0, 50},
      {"second, below its minimum", 3, -40, 70, 0, 70},
      {"first, above its maximum", 2, 40, 0, 95, 95},
      {"first, far over the scrolled columns", 2, 150, 0, 0, 230},
  };
  for (const Case& c : cases) {
    for (const bool rtl : {false, true}) {
      for (const bool trace : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (rtl ? ", mirrored" : "") + (trace ? ", live" : ", line"));
        grid.SetOptionsX(trace ? grid.OptionsX() | dghTraceColSizing : grid.OptionsX() & ~dghTraceColSizing);
        grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        for (int i = 0; i < 4; ++i) {
          grid.GetColumn(i)->SetMinWidth(0);
          grid.GetColumn(i)->SetMaxWidth(0);
          grid.GetColumn(i)->SetWidth(80);
        }
        grid.GetColumn(c.dataCol)->SetMinWidth(c.minWidth);
        grid.GetColumn(c.dataCol)->SetMaxWidth(c.maxWidth);
        QApplication::processEvents();
        Drag(NearBorder(c.dataCol), c.dx);
        EXPECT_EQ(grid.GetColumn(c.dataCol)->GetWidth(), c.expected);
        EXPECT_EQ(grid.GetColWidths(Raw(c.dataCol)), c.expected);
        for (int i = 0; i < 4; ++i) {
          if (i == c.dataCol) continue;
          EXPECT_EQ(grid.GetColumn(i)->GetWidth(), 80) << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace velmora::grid
